// The note-to-pitch table the engine plays: for each MIDI note a whole
// semitone and a fraction of one in 1/16384 steps.
#pragma once

#include <cstdint>

constexpr unsigned TUNING_NOTES = 128;
constexpr unsigned TUNING_FRACTION_STEPS = 16384; // fraction units per semitone

struct tuning_table_t {
    unsigned char semitone[TUNING_NOTES]; // 0..127
    uint16_t fraction[TUNING_NOTES];      // 0..16383
};
static_assert(sizeof(tuning_table_t) == 384);

// Equal temperament: every note plays its own semitone.
constexpr tuning_table_t tuning_table_identity() {
    tuning_table_t t{};
    for (unsigned k = 0; k < TUNING_NOTES; ++k) t.semitone[k] = static_cast<unsigned char>(k);
    return t;
}

// The built-in table, played when no tuning slot is chosen.
inline constexpr tuning_table_t tuning_table_default = tuning_table_identity();

constexpr bool tuning_table_is_identity(const tuning_table_t& t) {
    for (unsigned k = 0; k < TUNING_NOTES; ++k)
        if (t.semitone[k] != k || t.fraction[k] != 0) return false;
    return true;
}
