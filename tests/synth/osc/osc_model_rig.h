// Shortcuts for model tests: a rig at a type's catalogue defaults with some
// bytes changed, its settled output, and one held note through the engine.
#pragma once

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "osc_rig.h"
#include "patch/metapatch.h"
#include "synth/graph/graph_rig.h"
#include "synth/synth_dsp_patch.h"

using osc_bytes = std::vector<std::pair<unsigned, unsigned char>>;

// A rig at the catalogue defaults of its type, with `bytes` (index, value) on top.
inline std::unique_ptr<osc_rig> osc_model(unsigned char type, float note, const osc_bytes& bytes = {}) {
    auto rig = make_osc_rig(type, note);
    const metapatch_module_t& m = metapatch_section_osc_module[type];
    for (unsigned k = 0; k < m.param_count; ++k) rig->bytes[m.params[k].index] = m.params[k].default_value;
    rig->bytes[0] = type;
    for (auto [k, v] : bytes) rig->bytes[k] = v;
    return rig;
}

// One held note of a patch with the model in oscillator 1 at its defaults
// with `bytes` on top, the other slots empty and the reverb bypassed (its
// moving delays smear the pitch); `settle` chunks are dropped first.
inline std::vector<float> osc_engine_note(unsigned type, const osc_bytes& bytes, unsigned char note,
                                          unsigned chunks = 2000, unsigned settle = 300) {
    graph_rig rig;
    unsigned char* slot = rig.slot(METAPATCH_SECTION_OSC, 0);
    const metapatch_module_t& m = metapatch_section_osc_module[type];
    std::memset(slot, 0, metapatch_section[METAPATCH_SECTION_OSC].stride);
    for (unsigned k = 0; k < m.param_count; ++k) slot[m.params[k].index] = m.params[k].default_value;
    slot[0] = static_cast<unsigned char>(type);
    for (auto [k, v] : bytes) slot[k] = v;
    for (unsigned k = 1; k < 3; ++k) rig.slot(METAPATCH_SECTION_OSC, k)[0] = metapatch_type_osc_type_none;
    rig.patch[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS] = 1;
    rig.render_left(SYNTH_DSP_FADE_HOLD_CHUNKS + 100);
    rig.note_on(note);
    rig.render_left(settle);
    return rig.render_left(chunks);
}
