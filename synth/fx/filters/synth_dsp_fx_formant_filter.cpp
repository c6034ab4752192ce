/*
 * Smooths the vowel and age controls once per chunk, retunes the formant bank when either has
 * moved, and filters the bus through the slot's send and dry/wet stages.
 */
#include "synth/fx/filters/synth_dsp_fx_formant_filter.h"

#include "synth/dsp_smooth.h"

void synth_dsp_fx_formant_filter::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    vowel = dsp_smooth_step(vowel, synth_dsp_fx_unit(p, SYNTH_DSP_FX_FORMANT_FILTER_BYTE_VOWEL), DSP_SMOOTH_CHUNK);
    age = dsp_smooth_step(age, synth_dsp_fx_unit(p, SYNTH_DSP_FX_FORMANT_FILTER_BYTE_AGE), DSP_SMOOTH_CHUNK);
    // A settled vowel and age leave the bank's tuning as it is.
    if (vowel != tuned_vowel || age != tuned_age) {
        // The tuned values start as NaN, which equals nothing, so the first chunk sets the bank.
        tuned_vowel = vowel;
        tuned_age = age;
        filter.set(vowel, age);
    }
    slot.process(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_FORMANT_FILTER_BYTE_SEND),
                 synth_dsp_fx_unit(p, SYNTH_DSP_FX_FORMANT_FILTER_BYTE_DRY_WET),
                 [this](float* block, size_t n) { filter.process_fx(block, n); });
}
