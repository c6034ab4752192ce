/*
 * Turns typed text, a bulk tuning dump or Scala files into a name and a definition, and writes
 * such a pair into a slot. The choice function only looks at file names and returns indices; the
 * import functions then work on contents handed to them. A failed import carries a message instead
 * of a tuning. Both file imports end in a raw-table definition, so the slot receives their pitches
 * without a further reference being applied.
 */
#include "editor/tuning/tuning_import.h"

#include <algorithm>
#include <cctype>

#include "editor/tuning/scala_reader.h"
#include "plugin/state/orvel_names.h"
#include "plugin/tuning/orvel_tuning.h"

namespace {

constexpr unsigned DECIMAL_BASE = 10;

// The bulk tuning dump: F0 7E <device> 08 01 <program> <16 name bytes>
// <3 bytes per note> <checksum> F7.
constexpr unsigned char SYSEX_START = 0xF0;
constexpr unsigned char SYSEX_END = 0xF7;
constexpr unsigned char REALTIME_FIRST = 0xF8;
constexpr unsigned char STATUS_BIT = 0x80;
constexpr unsigned char NON_REALTIME = 0x7E;
constexpr unsigned char SUB_ID_TUNING = 0x08;
constexpr unsigned char SUB_ID_BULK_DUMP = 0x01;
// Offsets count from the F0 byte, which is kept at index 0 of the collected message.
constexpr size_t DUMP_SUB_ID_1_AT = 3;
constexpr size_t DUMP_SUB_ID_2_AT = 4;
constexpr size_t DUMP_NAME_AT = 6;
constexpr size_t DUMP_NAME_BYTES = 16;
constexpr size_t DUMP_TABLE_AT = DUMP_NAME_AT + DUMP_NAME_BYTES;
constexpr size_t DUMP_SIZE = DUMP_TABLE_AT + ORVEL_TUNING_TABLE_BYTES + 2; // checksum and F7
// Together with F0 and F7 this makes a buffer of 512 bytes. A dump with three bytes for each of
// 128 notes takes 22 + 384 + 2 = 408, so it fits.
constexpr size_t SYSEX_DATA_MAX = 510;

// Compares without regard to case, so "A.SCL" matches ".scl". The cast to unsigned char is needed
// because tolower is undefined for negative char values.
bool has_extension(std::string_view name, std::string_view extension) {
    if (name.size() < extension.size()) return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Only the pointer is kept, so the message must outlive the result; the callers here pass the
// constant texts of the header.
tuning_import_t failure(const char* message) {
    tuning_import_t r;
    r.error = message;
    return r;
}

// The size is compared first, which keeps the indexed reads inside the message. The device and
// program bytes may hold any value.
bool is_dump(const unsigned char* m, size_t size) {
    return size == DUMP_SIZE && m[0] == SYSEX_START && m[1] == NON_REALTIME && m[DUMP_SUB_ID_1_AT] == SUB_ID_TUNING &&
           m[DUMP_SUB_ID_2_AT] == SUB_ID_BULK_DUMP;
}

} // namespace

// The tuning is built in a local and assigned last, so the slot changes in one step and a name
// that views the slot's own characters stays readable until then.
void tuning_slot_store(OrvelTuning_t& slot, std::string_view name, const tuning_definition_t& definition) {
    OrvelTuning_t stored{};
    const size_t length = OrvelNameFilter(name.data(), name.size(), stored.name, sizeof stored.name);
    // The filter may leave trimmed spaces behind the NUL; slots compare bytewise.
    std::fill(stored.name + length, stored.name + sizeof stored.name, '\0');
    stored.table = definition.tuning_table();
    slot = stored;
}

// Skips leading white space and stops at the first character that is not a digit, so "432 Hz"
// gives 432. Text without digits leaves 0, which the minimum refuses.
std::optional<tuning_import_t> tuning_reference_tone(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    unsigned long hz = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        hz = hz * DECIMAL_BASE + unsigned(text[i] - '0');
        // Testing after each digit keeps the value at 159999 or less before the test, so a long
        // run of digits cannot overflow.
        if (hz > TUNING_REFERENCE_TONE_MAX_HZ) return std::nullopt;
    }
    if (hz < TUNING_REFERENCE_TONE_MIN_HZ) return std::nullopt;
    tuning_import_t r;
    r.name = "A4=" + std::to_string(hz) + "Hz";
    r.definition = tuning_definition_t::equal_temperament(
        {static_cast<uint32_t>(hz * 1000), TUNING_REFERENCE_DEFAULT_NOTE});
    return r;
}

// The message depends on the order of the names: a scale followed by a dump reports the dump as
// the one that cannot be combined, a dump followed by a scale reports the scale.
tuning_import_choice_t tuning_import_choose(std::span<const std::string_view> file_names) {
    tuning_import_choice_t c;
    // Returns a fresh choice, so indices already found do not leave with the error.
    const auto refuse = [&](const char* message) {
        tuning_import_choice_t refused;
        refused.error = message;
        return refused;
    };
    for (size_t i = 0; i < file_names.size(); ++i) {
        const std::string_view name = file_names[i];
        if (has_extension(name, ".kbm")) {
            // These tests ask whether an index is set, not whether it is nonzero; a first file at
            // index 0 counts.
            if (c.kbm) return refuse(TUNING_IMPORT_TWO_KBM);
            if (c.syx) return refuse(TUNING_IMPORT_KBM_WITH_SYX);
            c.kbm = i;
        } else if (has_extension(name, ".scl")) {
            if (c.scl) return refuse(TUNING_IMPORT_TWO_SCL);
            if (c.syx) return refuse(TUNING_IMPORT_SCL_WITH_SYX);
            c.scl = i;
        } else if (has_extension(name, ".syx")) {
            if (c.syx) return refuse(TUNING_IMPORT_TWO_SYX);
            if (c.scl || c.kbm) return refuse(TUNING_IMPORT_SYX_WITH_OTHERS);
            c.syx = i;
        }
    }
    if (!c.syx && !c.scl && !c.kbm) return refuse(TUNING_IMPORT_NO_FILES);
    return c;
}

tuning_import_t tuning_import_sysex(std::span<const unsigned char> bytes) {
    // Outside a system-exclusive message the bytes can only form channel and
    // system-common messages, never a dump, so only the framing of
    // system-exclusive messages decides what is found: F0 opens one, F7 closes
    // it, any other status byte abandons it, real-time bytes pass unseen.
    unsigned char message[1 + SYSEX_DATA_MAX + 1];
    size_t size = 0;
    bool open = false;
    for (const unsigned char b : bytes) {
        if (b >= REALTIME_FIRST) continue;
        if (b == SYSEX_END) {
            if (!open) continue;
            open = false;
            // There is room for this byte: the data branch below stops at 511 bytes of the 512.
            message[size++] = b;
            // Another kind of message does not end the search; the next F0 starts collecting again
            // from size 0.
            if (!is_dump(message, size)) continue;
            tuning_import_t r;
            const unsigned char* name = message + DUMP_NAME_AT;
            // The name ends at its first zero byte, or takes all 16 bytes when there is none.
            r.name.assign(reinterpret_cast<const char*>(name),
                          std::find(name, name + DUMP_NAME_BYTES, 0) - name);
            tuning_table_t table = tuning_table_identity();
            OrvelTuningTableDecode(table, message + DUMP_TABLE_AT);
            r.definition = tuning_definition_t::table(table);
            return r;
        }
        if (b & STATUS_BIT) {
            // An F0 inside an open message drops what was collected and starts a new one.
            open = b == SYSEX_START;
            size = 0;
            if (open) message[size++] = b;
            continue;
        }
        // Excess bytes are dropped while the message stays open. It then closes at 512 bytes,
        // which is not the size of a dump, so a cut message is not taken for one.
        if (open && size < 1 + SYSEX_DATA_MAX) message[size++] = b;
    }
    return failure(TUNING_IMPORT_NOT_A_DUMP);
}

// Folders are removed first, so that a dot in a folder name is not taken for the extension:
// "my.scales/just" gives "just". Only the last extension goes, so "a.b.scl" gives "a.b". The
// result views the caller's characters.
std::string_view tuning_import_stem(std::string_view file_name) {
    const size_t slash = file_name.find_last_of("/\\");
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    const size_t dot = file_name.rfind('.');
    return dot == std::string_view::npos ? file_name : file_name.substr(0, dot);
}

tuning_import_t tuning_import_scala(const tuning_import_file_t* scl, const tuning_import_file_t* kbm) {
    if (scl != nullptr && scl->text.empty()) scl = nullptr;
    if (kbm != nullptr && kbm->text.empty()) kbm = nullptr;
    if (scl == nullptr && kbm == nullptr) return failure(TUNING_IMPORT_NO_SCALA);

    tuning_import_t r;
    scala_error_t error;
    // The defaults stand in for whichever file was not given.
    scala_scale_t scale = scala_scale_default();
    scala_mapping_t mapping = scala_mapping_default();
    if (scl != nullptr) {
        if (!scala_read_scale(scl->text, scale, error)) return failure(TUNING_IMPORT_BAD_SCL);
        r.name = tuning_import_stem(scl->name);
    }
    if (kbm != nullptr) {
        if (!scala_read_mapping(kbm->text, mapping, error)) return failure(TUNING_IMPORT_BAD_KBM);
        // The scale's name takes precedence; the mapping names the tuning when there is no scale
        // or its stem is empty.
        if (r.name.empty()) r.name = tuning_import_stem(kbm->name);
    }
    scala_tuning_t tuning;
    if (!scala_tuning_build(scale, mapping, tuning, error)) return failure(TUNING_IMPORT_NO_SCALA);

    tuning_table_t table{};
    // The frequencies become semitones and are clamped to 0..127, so a note tuned below the pitch
    // of note 0, about 8.18 Hz, is stored as 0.
    for (unsigned n = 0; n < TUNING_NOTES; ++n)
        tuning_table_set(table, n, tuning_semitones_of_hz(tuning.frequency_hz[n]));
    r.definition = tuning_definition_t::table(table);
    return r;
}
