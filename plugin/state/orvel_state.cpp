/*
 * Builds the default state in place and resolves which tuning the current patch plays. The patch's
 * byte, or the global index when that byte asks for it, leads to a slot or else to the built-in
 * table, so an out-of-range value still ends at a table.
 */
#include "plugin/state/orvel_state.h"

#include <cstring>

void OrvelStateSetDefault(OrvelState_t& state) {
    std::memset(&state, 0, sizeof state);
    for (OrvelTuning_t& t : state.tunings) t.table = tuning_table_identity();
    factory_bank_copy(state.bank);
    // Must follow the bank copy, which fills slot 0.
    state.currentPatch = state.bank[0];
    state.mapping = synth_mapping_default;
    state.internalClockTempo = ORVEL_TEMPO_DEFAULT;
    state.polyphony = ORVEL_POLYPHONY_MAX;
    state.masterVolume = ORVEL_MASTER_VOLUME_DEFAULT;
}

OrvelState_t OrvelStateDefault() {
    OrvelState_t state;
    OrvelStateSetDefault(state);
    return state;
}

unsigned long OrvelStateActiveTuningIndex(const OrvelState_t& state) {
    const unsigned char* byte = patch_param(state.currentPatch.param, ORVEL_PATCH_TUNING_COORDS);
    if (byte == nullptr) return ORVEL_TUNING_BUILTIN;
    if (*byte == ORVEL_PATCH_TUNING_GLOBAL) {
        // A global index out of range would name a slot that does not exist.
        return state.globalTuningIndex < ORVEL_TUNING_SLOTS ? state.globalTuningIndex : ORVEL_TUNING_BUILTIN;
    }
    // Zero was handled above, so the subtraction cannot wrap: 1 gives slot 0, 8 gives slot 7, and
    // 9 falls through.
    if (*byte <= ORVEL_TUNING_SLOTS) return *byte - 1ul;
    return ORVEL_TUNING_BUILTIN;
}

const tuning_table_t& OrvelStateTuningTable(const OrvelState_t& state, unsigned long index) {
    return index < ORVEL_TUNING_SLOTS ? state.tunings[index].table : tuning_table_default;
}
