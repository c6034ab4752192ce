// Any bytes as a MIDI Tuning Standard file: a dump that imports is a
// playable table whose own dump imports back to the same name and table.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/tuning/tuning_import.h"
#include "plugin/tuning/orvel_tuning.h"

namespace {
bool is(const char* message, const char* expected) { return message != nullptr && std::strcmp(message, expected) == 0; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const tuning_import_t imported = tuning_import_sysex({data, size});
    if (!imported) {
        if (!is(imported.error, TUNING_IMPORT_NOT_A_DUMP)) std::abort();
        return 0;
    }
    constexpr size_t NAME_BYTES = 16;
    if (imported.name.size() > NAME_BYTES || imported.name.find('\0') != std::string::npos) std::abort();
    const tuning_table_t table = imported.definition.tuning_table();
    for (unsigned n = 0; n < TUNING_NOTES; ++n)
        if (table.semitone[n] > 127 || table.fraction[n] >= TUNING_FRACTION_STEPS) std::abort();

    std::vector<unsigned char> dump = {0xF0, 0x7E, 0x00, 0x08, 0x01, 0x00};
    for (size_t i = 0; i < NAME_BYTES; ++i)
        dump.push_back(i < imported.name.size() ? static_cast<unsigned char>(imported.name[i]) : 0);
    unsigned char encoded[ORVEL_TUNING_TABLE_BYTES];
    OrvelTuningTableEncode(table, encoded);
    dump.insert(dump.end(), encoded, encoded + sizeof encoded);
    dump.push_back(0x00);
    dump.push_back(0xF7);
    const tuning_import_t again = tuning_import_sysex(dump);
    if (!again || again.name != imported.name) std::abort();
    const tuning_table_t back = again.definition.tuning_table();
    // Only an entry of semitone 127 with fraction 0x3FFF cannot travel: it is the keep marker.
    for (unsigned n = 0; n < TUNING_NOTES; ++n) {
        const bool marker = table.semitone[n] == 127 && table.fraction[n] == 0x3FFF;
        if (!marker && (back.semitone[n] != table.semitone[n] || back.fraction[n] != table.fraction[n])) std::abort();
    }
    return 0;
}
