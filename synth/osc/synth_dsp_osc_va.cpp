#include "synth/osc/synth_dsp_osc_va.h"

#include <array>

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

// c^(i + 1) for the smoothers of the saw-FM controls.
template <size_t n> constexpr std::array<float, n> powers_of(float c) {
    std::array<float, n> t{};
    double v = 1.0;
    for (size_t i = 0; i < n; ++i) {
        v *= double(c);
        t[i] = float(v);
    }
    return t;
}
constexpr std::array<float, SYNTH_CHUNK> meow_increment_powers = powers_of<SYNTH_CHUNK>(MEOW_INCREMENT_SMOOTH);
constexpr std::array<float, SYNTH_CHUNK> meow_control_powers = powers_of<SYNTH_CHUNK>(MEOW_CONTROL_SMOOTH);

} // namespace

void synth_dsp_osc_va::process(synth_dsp_osc_process_param_t& p) {
    float increment = synth_dsp_osc_increment(p);
    if (increment > INCREMENT_MAX) increment = INCREMENT_MAX;
    synth_dsp_osc_ramp_t r = synth_dsp_osc_ramp_begin(previous_increment_, increment);
    float* const position = p.scratch[0];
    float* const out = p.output;
    dsp_smooth_block(position, position_, synth_dsp_osc_unit(p, SYNTH_DSP_OSC_VA_BYTE_WAVEFORM));
    dsp_va k = kernel_;
    // The smoothed position moves one way through a chunk, so a chunk whose
    // ends share a shape stays on it and needs only that shape's parts; the
    // others wait, and come back in step from the phase when needed again.
    const int first = dsp_va_waveform_at(position[0]).shape;
    const int shape = first == dsp_va_waveform_at(position[SYNTH_CHUNK - 1]).shape ? first : -1;
    const bool tri = shape <= 1, saw = shape == -1 || shape == 1 || shape == 2, pulse = shape == -1 || shape >= 2;
    if (tri && !triangle_in_step_) k.resync_triangle();
    if (saw && !saw_in_step_) k.resync_sawtooth();
    if (pulse && !pulse_in_step_) k.resync_pulse(dsp_va::pulse_width(r.increment, dsp_va_waveform_at(position[0])));
    triangle_in_step_ = tri;
    saw_in_step_ = saw;
    pulse_in_step_ = pulse;
    switch (shape) {
    case 0:
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const float f = r.next();
            const float s = dsp_va::shifted(k.phase);
            const float sine = dsp_macro_sine_read(k.advance<false>(f));
            const float t = k.triangle<false>(s, f);
            out[i] = sine + (t - sine) * dsp_va_waveform_at(position[i]).morph;
        }
        break;
    case 1:
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const float f = r.next();
            const float s = dsp_va::shifted(k.phase);
            k.advance<false>(f);
            const float t = k.triangle<false>(s, f);
            out[i] = t + (k.sawtooth<false>(s, f) - t) * dsp_va_waveform_at(position[i]).morph;
        }
        break;
    case 2:
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const float f = r.next();
            const dsp_va_waveform_t w = dsp_va_waveform_at(position[i]);
            const float s = dsp_va::shifted(k.phase);
            k.advance<false>(f);
            const float a = k.sawtooth<false>(s, f);
            out[i] = a + (k.pulse<false>(s, f, dsp_va::pulse_width(f, w)) - a) * w.morph;
        }
        break;
    case 3:
    case 4:
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const float f = r.next();
            const float s = dsp_va::shifted(k.phase);
            k.advance<false>(f);
            out[i] = k.pulse<false>(s, f, dsp_va::pulse_width(f, dsp_va_waveform_at(position[i])));
        }
        break;
    default:
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) out[i] = k.process<false>(r.next(), dsp_va_waveform_at(position[i]));
        break;
    }
    kernel_ = k;
}

void dsp_meow::process(float* out, size_t count, float f, float index, float feedback, float crossfade_target) {
    const float ratio_target = index + MEOW_RATIO_BASE;
    // The four controls are smoothed per sample; in closed form (target +
    // distance c^(i + 1)) no sample waits on the one before for them.
    // The ramps live in locals: the output might alias the object, which
    // would send every member through memory on every sample.
    float mod_phase = modulator, mod_next = modulator_next;
    float a_phase = modulated, a_next = modulated_next;
    while (count > 0) {
        const size_t n = count < SYNTH_CHUNK ? count : SYNTH_CHUNK;
        const float f_from = increment - f, r_from = ratio - ratio_target;
        const float d_from = depth - feedback, x_from = crossfade - crossfade_target;
        // The controls first, as vectors: the increment F, and the
        // modulated ramp's increment F (1 + R (1 + D m)) split into
        // F (1 + R) and F R D, the part that m scales.
        alignas(16) float F[SYNTH_CHUNK], base[SYNTH_CHUNK], swing[SYNTH_CHUNK], X[SYNTH_CHUNK];
        for (size_t i = 0; i < n; ++i) {
            F[i] = f + f_from * meow_increment_powers[i];
            const float R = ratio_target + r_from * meow_control_powers[i];
            const float D = feedback + d_from * meow_control_powers[i];
            base[i] = F[i] * (1.0f + R);
            swing[i] = F[i] * R * D;
            X[i] = crossfade_target + x_from * meow_control_powers[i];
        }
        // The plain ramp starts where the modulator does and runs at the same
        // increment, so it is the modulator, sample for sample.
        for (size_t i = 0; i < n; ++i) {
            const float b = ramp(mod_phase, mod_next, F[i]);
            const float m = 2.0f * b - 1.0f;
            // Bounded both ways: a modulator sample below -1 (a correction)
            // must not run the ramp backwards, and a high note must not run
            // it past what one wrap per sample can hold.
            float g = base[i] + swing[i] * m;
            if (!(g > 0.0f)) g = 0.0f;
            if (g > DSP_MEOW_INCREMENT_MAX) g = DSP_MEOW_INCREMENT_MAX;
            const float a = ramp(a_phase, a_next, g);
            // 0.5 ((2b - 1) + X (2a - 2b))
            out[i] = (b - 0.5f) + X[i] * (a - b);
        }
        increment = f + f_from * meow_increment_powers[n - 1];
        ratio = ratio_target + r_from * meow_control_powers[n - 1];
        depth = feedback + d_from * meow_control_powers[n - 1];
        crossfade = crossfade_target + x_from * meow_control_powers[n - 1];
        out += n;
        count -= n;
    }
    modulator = mod_phase;
    modulator_next = mod_next;
    modulated = a_phase;
    modulated_next = a_next;
    plain = mod_phase;
    plain_next = mod_next;
}

void synth_dsp_osc_meow::process(synth_dsp_osc_process_param_t& p) {
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p), synth_dsp_osc_unit(p, SYNTH_DSP_OSC_MEOW_BYTE_INDEX),
                    synth_dsp_osc_unit(p, SYNTH_DSP_OSC_MEOW_BYTE_FEEDBACK),
                    synth_dsp_osc_unit(p, SYNTH_DSP_OSC_MEOW_BYTE_CROSSFADE));
}
