// Band-limited slope kernel: a triangle (or any rise-and-fall shape) whose two
// corners are rounded by two-sample polynomial corrections, with one sample of
// latency. The oscillators run it forwards only; the through-zero instance
// also lets the phase run backwards, as frequency-modulated effects need.
#pragma once

namespace dsp_macro_slope_private {

// Residues of a corner where the slope rises by m per sample, reached a
// fraction 2t of a sample before the current one.
inline float rise_current(float t) {
    const float u = (0.5f - t) * (0.5f - t);
    return t - 0.3125f + (1.5f - u) * u;
}
inline float rise_next(float t) { return 0.1875f - t + (1.5f - t * t) * t * t; }

} // namespace dsp_macro_slope_private

// One output sample; phase, next_sample and rising are the kernel's state.
// The phase rises by slope_up per cycle below pw and falls by slope_down per
// cycle above it.
template <bool through_zero>
inline float dsp_macro_slope_process(float& phase, float& next_sample, bool& rising, float frequency,
                                     float pw, float slope_up, float slope_down) {
    using namespace dsp_macro_slope_private;
    const float f = frequency;
    // Running backwards turns the same corners in the same sense, so the
    // corrections scale with the size of the step, not its sign.
    const float m = (slope_up + slope_down) * (through_zero && f < 0.0f ? -f : f);
    // A phase that stands still crosses nothing; without this a corner at
    // f = 0 would divide by zero.
    const bool moving = f != 0.0f;

    phase += f;
    float d = phase - pw;
    const bool now_rising = d < 0.0f;
    float current = next_sample;
    float next = 0.0f;
    if (now_rising != rising) {
        if (moving) {
            const float t = d * 0.5f / f;
            current -= rise_current(t) * m;
            next = -rise_next(t) * m;
        }
        rising = now_rising;
    }

    float value;
    if (phase >= 1.0f) {
        phase -= 1.0f;
        if (moving) {
            const float t = phase * 0.5f / f;
            current += rise_current(t) * m;
            next += rise_next(t) * m;
        }
        rising = true;
        value = phase * slope_up;
    } else if (through_zero && phase < 0.0f) {
        const float t = phase * 0.5f / f;
        current += rise_current(t) * m;
        next += rise_next(t) * m;
        phase += 1.0f;
        rising = false;
        d = phase - pw;
        value = 1.0f - d * slope_down;
    } else {
        value = rising ? phase * slope_up : 1.0f - d * slope_down;
    }
    next_sample = next + value;
    return 2.0f * current - 1.0f;
}
