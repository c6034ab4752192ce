// Any bytes as a Scala keyboard-mapping file, over the default scale: the
// reader and the import agree on what reads, what reads stays within its
// ranges, and whatever imports is a playable table.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editor/tuning/scala_reader.h"
#include "editor/tuning/tuning_import.h"

namespace {
bool is(const char* message, const char* expected) { return message != nullptr && std::strcmp(message, expected) == 0; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    scala_mapping_t mapping;
    scala_error_t error;
    const bool read = scala_read_mapping(text, mapping, error);
    if (!read && error.what == nullptr) std::abort();
    if (read) {
        if (mapping.first_note > mapping.last_note || mapping.last_note > 127 || mapping.middle_note > 127 ||
            mapping.reference_note > 127 || !std::isfinite(mapping.reference_hz) || !(mapping.reference_hz > 0.0) ||
            mapping.keys.size() > mapping.map_size)
            std::abort();
        scala_tuning_t tuning;
        if (scala_tuning_build(scala_scale_default(), mapping, tuning, error))
            for (double f : tuning.frequency_hz)
                if (!std::isfinite(f) || !(f > 0.0)) std::abort();
    }

    const tuning_import_file_t file{"dir/fuzz.kbm", text};
    const tuning_import_t imported = tuning_import_scala(nullptr, &file);
    if (size > 0 && read == is(imported.error, TUNING_IMPORT_BAD_KBM)) std::abort();
    if (imported) {
        if (imported.name != "fuzz") std::abort();
        const tuning_table_t table = imported.definition.tuning_table();
        for (unsigned n = 0; n < TUNING_NOTES; ++n)
            if (table.semitone[n] > 127 || table.fraction[n] >= TUNING_FRACTION_STEPS) std::abort();
    }
    return 0;
}
