/*
 * Converts tunings between the note table and a form of three seven-bit bytes per note, and edits
 * slots from dumps, note changes and names. Both message routes write through set_note, so the
 * keep value that leaves a note alone works the same in each. Slots are edited in place and
 * nothing here takes a lock.
 */
#include "plugin/tuning/orvel_tuning.h"

#include <cstring>

#include "plugin/state/orvel_names.h"

namespace {

constexpr unsigned char SEVEN_BITS = 0x7F;
constexpr unsigned FRACTION_UPPER_SHIFT = 7;

// Upper 1 and lower 2 give 130 before the final mask, which is also the fraction that means keep.
uint16_t fraction_from(unsigned char upper, unsigned char lower) {
    return static_cast<uint16_t>(((unsigned(upper) << FRACTION_UPPER_SHIFT) | (lower & SEVEN_BITS)) &
                                 ORVEL_TUNING_KEEP_FRACTION);
}

void set_note(tuning_table_t& table, unsigned note, unsigned char semitone_byte, unsigned char upper,
              unsigned char lower) {
    const unsigned char semitone = semitone_byte & SEVEN_BITS;
    const uint16_t fraction = fraction_from(upper, lower);
    // Both parts must hold the keep value: the keep semitone with another fraction is an ordinary
    // pitch and is written.
    if (semitone == ORVEL_TUNING_KEEP_SEMITONE && fraction == ORVEL_TUNING_KEEP_FRACTION) return;
    table.semitone[note] = semitone;
    table.fraction[note] = fraction;
}

} // namespace

// Applies the same rule as OrvelStateActiveTuningIndex without needing a state, so the two must
// change together. Byte 3 gives slot 2; byte 9 gives the built-in table.
unsigned long OrvelTuningIndexFor(unsigned char patch_tuning, uint64_t global_tuning_index) {
    if (patch_tuning == ORVEL_PATCH_TUNING_GLOBAL)
        return global_tuning_index < ORVEL_TUNING_SLOTS ? static_cast<unsigned long>(global_tuning_index)
                                                        : ORVEL_TUNING_BUILTIN;
    if (patch_tuning <= ORVEL_TUNING_SLOTS) return patch_tuning - 1ul;
    return ORVEL_TUNING_BUILTIN;
}

OrvelTuningChoice OrvelTuningChoose(const OrvelState_t& state) {
    const unsigned long index = OrvelStateActiveTuningIndex(state);
    if (index >= ORVEL_TUNING_SLOTS) return {ORVEL_TUNING_BUILTIN, &tuning_table_default, nullptr};
    // These addresses point into the state itself, so they last only as long as it does.
    return {index, &state.tunings[index].table, state.tunings[index].name};
}

void OrvelTuningTableEncode(const tuning_table_t& table, unsigned char* out) {
    for (unsigned k = 0; k < TUNING_NOTES; ++k) {
        unsigned char* note = out + k * ORVEL_TUNING_NOTE_BYTES;
        note[0] = table.semitone[k] & SEVEN_BITS;
        note[1] = static_cast<unsigned char>((table.fraction[k] >> FRACTION_UPPER_SHIFT) & SEVEN_BITS);
        note[2] = static_cast<unsigned char>(table.fraction[k] & SEVEN_BITS);
    }
}

// Notes carrying the keep value stay as they were, so the table must be filled beforehand.
void OrvelTuningTableDecode(tuning_table_t& table, const unsigned char* data) {
    for (unsigned k = 0; k < TUNING_NOTES; ++k) {
        const unsigned char* note = data + k * ORVEL_TUNING_NOTE_BYTES;
        set_note(table, k, note[0], note[1], note[2]);
    }
}

void OrvelTuningSetName(OrvelTuning_t& slot, const char* name) {
    // Clearing the whole field leaves no old bytes behind a shorter name. It also means that
    // `name` must not point into this field.
    std::memset(slot.name, 0, sizeof slot.name);
    OrvelNameFilter(name, name != nullptr ? std::strlen(name) : 0, slot.name, sizeof slot.name);
}

void OrvelTuningApplyBulkDump(OrvelTuning_t& slot, const char* name, const unsigned char* data) {
    if (data != nullptr) OrvelTuningTableDecode(slot.table, data);
    OrvelTuningSetName(slot, name);
}

unsigned OrvelTuningApplyNoteChange(OrvelTuning_t& slot, const unsigned char* data, size_t length) {
    // The length test also keeps the unsigned subtraction below from wrapping.
    if (data == nullptr || length <= ORVEL_TUNING_CHANGE_COUNT_BYTES) return 0;
    // Groups are counted from the length, and a partial last one is dropped.
    const size_t groups = (length - ORVEL_TUNING_CHANGE_COUNT_BYTES) / ORVEL_TUNING_CHANGE_GROUP_BYTES;
    unsigned changed = 0;
    for (size_t g = 0; g < groups; ++g) {
        const unsigned char* group = data + ORVEL_TUNING_CHANGE_COUNT_BYTES + g * ORVEL_TUNING_CHANGE_GROUP_BYTES;
        const unsigned note = group[0] & SEVEN_BITS;
        const unsigned char before = slot.table.semitone[note];
        const uint16_t before_fraction = slot.table.fraction[note];
        set_note(slot.table, note, group[1], group[2], group[3]);
        // Counts groups, not notes: one that repeats the stored pitch adds 0, and a note altered
        // twice adds 2.
        changed += before != slot.table.semitone[note] || before_fraction != slot.table.fraction[note];
    }
    return changed;
}

void OrvelTuningResetSlot(OrvelTuning_t& slot) {
    std::memset(&slot, 0, sizeof slot);
    slot.table = tuning_table_identity();
}

bool OrvelTuningSlotIsDefault(const OrvelTuning_t& slot) {
    // The first byte is enough, because setting an empty name clears the whole field.
    return tuning_table_is_identity(slot.table) && slot.name[0] == '\0';
}
