#include "synth/osc/synth_dsp_osc_va.h"

#include "synth/dsp_smooth_block.h"

namespace {

constexpr float INCREMENT_MAX = 1.0f;

constexpr float MEOW_INCREMENT_SMOOTH = 0.93055028f;
constexpr float MEOW_CONTROL_SMOOTH = 0.99712497f;
constexpr float MEOW_RATIO_BASE = 3.0f;

// One sample of a ramp with a corrected wrap, at increment g >= 0; returns
// the ramp's value 0..1 (one sample late) and keeps its phase in 0..1.
inline float ramp(float& phase, float& next, float g) {
    phase += g;
    float current = next;
    if (phase >= 1.0f) {
        phase -= 1.0f;
        // Past one whole cycle only if g did; the phase still ends in range.
        if (phase >= 1.0f) phase -= float(int(phase));
        float x = phase / g;
        if (!(x < 1.0f)) x = 1.0f; // also NaN
        current -= 0.5f * x * x;
        next = phase + 0.5f * (1.0f - x) * (1.0f - x);
    } else {
        next = phase;
    }
    return current;
}

} // namespace

void synth_dsp_osc_va::process(synth_dsp_osc_process_param_t& p) {
    float increment = synth_dsp_osc_increment(p);
    if (increment > INCREMENT_MAX) increment = INCREMENT_MAX;
    synth_dsp_osc_ramp_t r = synth_dsp_osc_ramp_begin(previous_increment_, increment);
    float* const position = p.scratch[0];
    dsp_smooth_block(position, position_, synth_dsp_osc_unit(p, SYNTH_DSP_OSC_VA_BYTE_WAVEFORM));
    dsp_va k = kernel_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) p.output[i] = k.process<false>(r.next(), dsp_va_waveform_at(position[i]));
    kernel_ = k;
}

void dsp_meow::process(float* out, size_t count, float f, float index, float feedback, float crossfade_target) {
    const float ratio_target = index + MEOW_RATIO_BASE;
    for (size_t i = 0; i < count; ++i) {
        increment = dsp_smooth_step(increment, f, MEOW_INCREMENT_SMOOTH);
        ratio = dsp_smooth_step(ratio, ratio_target, MEOW_CONTROL_SMOOTH);
        depth = dsp_smooth_step(depth, feedback, MEOW_CONTROL_SMOOTH);
        crossfade = dsp_smooth_step(crossfade, crossfade_target, MEOW_CONTROL_SMOOTH);
        const float F = increment;
        const float m = 2.0f * ramp(modulator, modulator_next, F) - 1.0f;
        // Bounded both ways: a modulator sample below -1 (a correction) must
        // not run the ramp backwards, and a high note must not run it past
        // what one wrap per sample can hold.
        float g = F * (1.0f + ratio * (1.0f + depth * m));
        if (!(g > 0.0f)) g = 0.0f;
        if (g > DSP_MEOW_INCREMENT_MAX) g = DSP_MEOW_INCREMENT_MAX;
        const float a = ramp(modulated, modulated_next, g);
        const float b = ramp(plain, plain_next, F);
        out[i] = 0.5f * ((2.0f * b - 1.0f) + crossfade * (2.0f * a - 2.0f * b));
    }
}

void synth_dsp_osc_meow::process(synth_dsp_osc_process_param_t& p) {
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p), synth_dsp_osc_unit(p, SYNTH_DSP_OSC_MEOW_BYTE_INDEX),
                    synth_dsp_osc_unit(p, SYNTH_DSP_OSC_MEOW_BYTE_FEEDBACK),
                    synth_dsp_osc_unit(p, SYNTH_DSP_OSC_MEOW_BYTE_CROSSFADE));
}
