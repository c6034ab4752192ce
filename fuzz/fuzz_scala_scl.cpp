// Any bytes as a Scala scale file: the reader and the import agree on what
// reads, and whatever imports is a playable table.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editor/tuning/scala_reader.h"
#include "editor/tuning/tuning_import.h"

namespace {
// A null message matches nothing; it is tested first because strcmp must not be given a null
// pointer.
bool is(const char* message, const char* expected) { return message != nullptr && std::strcmp(message, expected) == 0; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    scala_scale_t scale;
    scala_error_t error;
    const bool read = scala_read_scale(text, scale, error);
    if (read ? scale.cents.empty() : error.what == nullptr) std::abort();
    if (read) {
        for (double c : scale.cents)
            if (!std::isfinite(c)) std::abort();
        scala_tuning_t tuning;
        // A false result is accepted: only a table that was built has its frequencies checked.
        if (scala_tuning_build(scale, scala_mapping_default(), tuning, error))
            for (double f : tuning.frequency_hz)
                if (!std::isfinite(f) || !(f > 0.0)) std::abort();
    }

    const tuning_import_file_t file{"fuzz.scl", text};
    const tuning_import_t imported = tuning_import_scala(&file, nullptr);
    // The two sides must differ. A text that reads (true) must not bring the bad-file error
    // (false), and one that does not read (false) must bring exactly that error (true). After a
    // successful read any other import error passes, and empty input is exempt from the
    // comparison.
    if (size > 0 && read == is(imported.error, TUNING_IMPORT_BAD_SCL)) std::abort();
    if (imported) {
        if (imported.name != "fuzz") std::abort();
        const tuning_table_t table = imported.definition.tuning_table();
        for (unsigned n = 0; n < TUNING_NOTES; ++n)
            if (table.semitone[n] > 127 || table.fraction[n] >= TUNING_FRACTION_STEPS) std::abort();
    }
    return 0;
}
