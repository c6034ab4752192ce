/*
 * Turns an oscillator's note, level, bend and control bytes into one builder engine run per
 * process call. Each oscillator picks its model and play() runs it on the member builder_. The two
 * brass oscillators go through play_smoothed(), which keeps gliding macro values in macros_; the
 * others pass the values of the bytes straight on.
 */
#include "synth/osc/physical/synth_dsp_osc_builder.h"

namespace {

constexpr unsigned MACRO_BYTES = 4;

dsp_phybuilder_macros_t unit_macros(const synth_dsp_osc_process_param_t& p, unsigned count) {
    dsp_phybuilder_macros_t m{};
    for (unsigned k = 0; k < count; ++k) m.values[k] = synth_dsp_osc_unit(p, SYNTH_DSP_OSC_BYTE_PARAM + k);
    return m;
}

} // namespace

void synth_dsp_osc_builder_base::play(synth_dsp_osc_process_param_t& p, const dsp_phybuilder_model_t& model,
                                      const dsp_phybuilder_macros_t& macros) {
    const float note = synth_dsp_osc_note(p);
    // The cast drops the note's fraction, 60.9 becoming 60; the exact note goes in beside it.
    const dsp_phybuilder_in_t in{p.level, note, p.pitch_bend, static_cast<unsigned char>(note),
                                 static_cast<unsigned char>(p.builder_input ? 1 : 0)};
    builder_.process(model, in, macros, p.output);
}

void synth_dsp_osc_brass_family::play_smoothed(synth_dsp_osc_process_param_t& p, const dsp_phybuilder_model_t& model) {
    dsp_phybuilder_macros_t m = unit_macros(p, MACRO_BYTES);
    for (unsigned k = 0; k < MACRO_BYTES; ++k) {
        // Each call moves one step, so this must run once per chunk or the glide changes speed.
        macros_[k] = dsp_smooth_step(macros_[k], m.values[k], DSP_SMOOTH_CHUNK_SLOW);
        m.values[k] = macros_[k];
    }
    play(p, model, m);
}

void synth_dsp_osc_brass::process(synth_dsp_osc_process_param_t& p) { play_smoothed(p, dsp_phybuilder_model_brass); }
void synth_dsp_osc_bass_brass::process(synth_dsp_osc_process_param_t& p) {
    play_smoothed(p, dsp_phybuilder_model_bass_brass);
}
// The flute's mappings use macro 0 alone, so one byte is read and the other macros stay 0.
void synth_dsp_osc_flute::process(synth_dsp_osc_process_param_t& p) {
    play(p, dsp_phybuilder_model_flute, unit_macros(p, 1));
}
void synth_dsp_osc_pocketsax::process(synth_dsp_osc_process_param_t& p) {
    play(p, dsp_phybuilder_model_pocketsax, unit_macros(p, MACRO_BYTES));
}
void synth_dsp_osc_cylysax::process(synth_dsp_osc_process_param_t& p) {
    play(p, dsp_phybuilder_model_cylysax, unit_macros(p, MACRO_BYTES));
}
