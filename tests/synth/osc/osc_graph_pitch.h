// Pitch of an oscillator model heard through the whole engine: a patch with
// the model alone in oscillator 1, no mappings (so the level is a steady 1),
// the reverb bypassed, one note held.
#pragma once

#include <vector>

#include "support/signal_analysis.h"
#include "synth/graph/graph_rig.h"
#include "synth/synth_dsp_patch.h"

constexpr unsigned OSC_GRAPH_FADE_IN = SYNTH_DSP_FADE_HOLD_CHUNKS + 20;
constexpr unsigned OSC_GRAPH_SETTLE = 250; // chunks after the note-on
constexpr size_t OSC_GRAPH_WINDOW = 16384;

// Renders `note` on oscillator type `type`; `set` may change the slot's bytes.
template <class F>
std::vector<float> osc_graph_render(unsigned char type, unsigned char note, F set) {
    graph_rig rig;
    graph_clear_mappings(rig.patch);
    rig.patch[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS] = 1;
    unsigned char* slot = rig.slot(METAPATCH_SECTION_OSC, 0);
    slot[0] = type;
    set(slot);
    for (unsigned k = 1; k < SYNTH_DSP_OSC_SLOTS; ++k) rig.slot(METAPATCH_SECTION_OSC, k)[0] = 0;
    rig.render_left(OSC_GRAPH_FADE_IN);
    rig.note_on(note);
    rig.render_left(OSC_GRAPH_SETTLE);
    std::vector<float> x = rig.render_left(unsigned(OSC_GRAPH_WINDOW / SYNTH_CHUNK) + 1);
    x.resize(OSC_GRAPH_WINDOW); // the spectrum takes a power of two
    return x;
}

// Cents between the sounding fundamental and the note; the search spans a
// minor third either way, so a model an octave or a fifth off cannot pass.
inline double osc_graph_cents(const std::vector<float>& x, double note) {
    const double f = 440.0 * std::exp2((note - 69.0) / 12.0);
    const double m = signal_peak_frequency(x.data(), x.size(), GRAPH_RATE, f * 0.84, f * 1.19);
    return m > 0.0 ? signal_cents(m, f) : 1e9;
}
