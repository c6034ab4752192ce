// Tuning slots: which table the current patch plays, and the MIDI Tuning
// Standard changes that fill the slots. Plain functions on caller-owned slots;
// they allocate nothing and lock nothing, so they may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/state/orvel_state.h"

// The MIDI Tuning Standard form of a table: three 7-bit bytes per note
// (semitone, upper and lower seven bits of the fraction).
constexpr size_t ORVEL_TUNING_NOTE_BYTES = 3;
constexpr size_t ORVEL_TUNING_TABLE_BYTES = ORVEL_TUNING_NOTE_BYTES * TUNING_NOTES;
// A note whose bytes carry this semitone and fraction keeps its entry.
constexpr unsigned char ORVEL_TUNING_KEEP_SEMITONE = 0x7F;
constexpr uint16_t ORVEL_TUNING_KEEP_FRACTION = 0x3FFF;
// A single-note change: a count byte, then groups of note, semitone and the
// two fraction bytes.
constexpr size_t ORVEL_TUNING_CHANGE_COUNT_BYTES = 1;
constexpr size_t ORVEL_TUNING_CHANGE_GROUP_BYTES = 4;

// What the engine plays: a slot 0..7, or ORVEL_TUNING_BUILTIN with the
// built-in table and no name.
struct OrvelTuningChoice {
    unsigned long index;
    const tuning_table_t* table;
    const char* name; // null for the built-in table
};

// The active tuning index for a patch's `tuning` byte: 1..8 a slot, 0 the
// global slot, anything else (and a global index out of range) the built-in table.
unsigned long OrvelTuningIndexFor(unsigned char patch_tuning, uint64_t global_tuning_index);
// The choice for the state's current patch.
OrvelTuningChoice OrvelTuningChoose(const OrvelState_t& state);

// Writes the 384-byte MIDI Tuning Standard form of `table` into `out`.
void OrvelTuningTableEncode(const tuning_table_t& table, unsigned char* out);
// Reads the 384-byte form into `table`; notes that carry the keep marker are
// left as they are.
void OrvelTuningTableDecode(tuning_table_t& table, const unsigned char* data);

// Sets the slot's name from a tuning message, filtered to the name characters.
void OrvelTuningSetName(OrvelTuning_t& slot, const char* name);
// A bulk dump: `name` NUL-terminated (null counts as empty), `data` the 384
// table bytes. The caller ignores slots above 7 and records the undo step.
void OrvelTuningApplyBulkDump(OrvelTuning_t& slot, const char* name, const unsigned char* data);
// A single-note change of `length` bytes (count byte first). Only whole
// groups are read, never past `length`. Returns the number of notes changed.
unsigned OrvelTuningApplyNoteChange(OrvelTuning_t& slot, const unsigned char* data, size_t length);

// Every slot back to the identity table with an empty name.
void OrvelTuningResetSlot(OrvelTuning_t& slot);
bool OrvelTuningSlotIsDefault(const OrvelTuning_t& slot);
