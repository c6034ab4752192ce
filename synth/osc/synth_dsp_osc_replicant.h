// Which model each oscillator slot plays in a chunk, once replicants are
// resolved: a replicant plays its own instance of the nearest earlier
// non-replicant slot's model, with that slot's parameters and its own pitch.
#pragma once

#include "synth/osc/synth_dsp_osc.h"

struct synth_dsp_osc_slot_source_t {
    // The type to build and play in the slot. It names no model (and the
    // factory gives null) when the slot is empty, when its source is empty,
    // and, as the replicant type itself, when no earlier slot is a model slot.
    unsigned char type;
    // The slot whose 20 bytes the model reads as its parameters.
    unsigned char source;
    // The slot's own bytes go to the model as its replicant bytes.
    bool replicant;
};

// `types` holds the chunk's type byte of every oscillator slot; `slot` is
// 0..SYNTH_DSP_OSC_SLOTS - 1.
inline synth_dsp_osc_slot_source_t synth_dsp_osc_resolve_slot(const unsigned char* types, unsigned slot) {
    const unsigned char own = static_cast<unsigned char>(slot);
    if (types[slot] != SYNTH_DSP_OSC_TYPE_REPLICANT) return {types[slot], own, false};
    for (unsigned k = slot; k-- > 0;)
        if (types[k] != SYNTH_DSP_OSC_TYPE_REPLICANT) return {types[k], static_cast<unsigned char>(k), true};
    return {SYNTH_DSP_OSC_TYPE_REPLICANT, own, true};
}
