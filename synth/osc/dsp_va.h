// Band-limited virtual-analog waveform kernel: one phase from which it
// derives a sine, a triangle, a sawtooth and a variable-width pulse, each
// step smoothed by two-sample polynomial corrections, with a continuous
// morph between neighbouring shapes. The through-zero instance lets the
// increment go negative, for frequency modulation, and runs the phase
// backwards then.
#pragma once

#include "synth/osc/dsp_macro_sine_table.h"
#include "synth/osc/dsp_macro_slope.h"

// Shape index (0 sine, 1 triangle, 2 sawtooth, 3 square, 4 pulse) and the
// morph 0..1 towards the next shape.
struct dsp_va_waveform_t {
    int shape;
    float morph;
};

namespace dsp_va_private {

constexpr float SQUARE_NARROWING = 0.49f; // the square's width at morph 1 is 0.01
constexpr float PULSE_WIDTH = 0.01f;
constexpr float HALF = 0.5f;
constexpr float TRIANGLE_PW = 0.5f;
constexpr float TRIANGLE_SLOPE = 2.0f;

// Where within the last sample a step happened, as a fraction of it. A
// pulse width that moves faster than the phase can put the crossing outside
// the sample (and a still phase makes it 0/0); the correction is then made
// as if the step had just happened, never larger than one step.
inline float position(float overshoot, float f) {
    const float x = overshoot / f;
    if (!(x > 0.0f)) return 0.0f; // also NaN
    return x < 1.0f ? x : 1.0f;
}
inline float before(float x) { return 0.5f * x * x; }
inline float after(float x) { return 0.5f * (1.0f - x) * (1.0f - x); }

} // namespace dsp_va_private

struct dsp_va {
    float phase = 0.0f;       // 0..1
    float slope_state = 0.0f; // the triangle kernel's next value
    float saw_next = 0.0f;
    float pulse_next = 0.0f;
    bool slope_rising = true;
    bool pulse_high = true;

    // The pure sine alone (shape 0, no morph), as process() gives it: only
    // the phase moves, so the other shapes' states fall behind until
    // resync() brings them back in line with the phase.
    template <bool through_zero> float process_sine(float f) {
        float n = phase + f;
        if (n > 1.0f)
            n -= 1.0f;
        else if (through_zero && n < 0.0f)
            n += 1.0f;
        phase = n;
        return dsp_macro_sine_read(n);
    }

    // The triangle, sawtooth and pulse states a steady run would have left
    // at the current phase (the pulse as a square).
    void resync() {
        using namespace dsp_va_private;
        const float s = phase + HALF < 1.0f ? phase + HALF : phase - HALF;
        slope_rising = s < TRIANGLE_PW;
        slope_state = slope_rising ? TRIANGLE_SLOPE * s : 1.0f - (s - TRIANGLE_PW) * TRIANGLE_SLOPE;
        saw_next = s;
        pulse_high = s >= HALF;
        pulse_next = pulse_high ? 1.0f : 0.0f;
    }

    // One sample at `f` cycles per sample (0..1, or of either sign for the
    // through-zero instance).
    template <bool through_zero> float process(float f, dsp_va_waveform_t w) {
        using namespace dsp_va_private;
        const float p = phase;
        const float s = p + HALF < 1.0f ? p + HALF : p - HALF;

        float n = p + f;
        if (n > 1.0f)
            n -= 1.0f;
        else if (through_zero && n < 0.0f)
            n += 1.0f;
        phase = n;

        float slope_phase = s;
        const float tri = dsp_macro_slope_process<through_zero>(slope_phase, slope_state, slope_rising, f, TRIANGLE_PW,
                                                                TRIANGLE_SLOPE, TRIANGLE_SLOPE);

        // Sawtooth on the shifted phase.
        float t = s + f;
        float cur = saw_next;
        if (t >= 1.0f) {
            t -= 1.0f;
            const float x = position(t, f);
            cur -= before(x);
            saw_next = t + after(x);
        } else if (!through_zero || t >= 0.0f) {
            saw_next = t;
        } else {
            const float x = position(t, f);
            cur += before(x);
            saw_next = (t + 1.0f) - after(x);
        }
        const float saw = 2.0f * cur - 1.0f;

        // Pulse width, kept two samples' worth of phase from either end.
        const float af = f < 0.0f ? -f : f;
        float width = HALF;
        if (w.shape == 3)
            width = HALF - SQUARE_NARROWING * w.morph;
        else if (w.shape >= 4)
            width = PULSE_WIDTH;
        if (width < 2.0f * af) width = 2.0f * af;
        if (width > 1.0f - 2.0f * af) width = 1.0f - 2.0f * af;

        // Pulse on the same shifted phase, before the sawtooth's wrap.
        float u = s + f;
        float q = pulse_next;
        float tail = 0.0f;
        const bool high = u - width >= 0.0f;
        if (high != pulse_high) {
            const float x = position(u - width, f);
            // The step's own direction: the phase crossing the width upwards
            // or downwards, or a moving width crossing a still phase.
            const float d = high ? 1.0f : -1.0f;
            q += d * before(x);
            tail = -d * after(x);
            pulse_high = high;
        }
        if (u >= 1.0f) {
            u -= 1.0f;
            const float x = position(u, f);
            q -= before(x);
            tail += after(x);
            pulse_high = false;
        } else if (through_zero && u < 0.0f) {
            const float x = position(u, f);
            q += before(x);
            tail -= after(x);
            pulse_high = true;
            u += 1.0f;
        }
        pulse_next = (u < width ? 0.0f : 1.0f) + tail;
        const float pulse = 2.0f * q - 1.0f;

        switch (w.shape) {
        case 3:
        case 4:
            return pulse;
        case 1:
            return tri + (saw - tri) * w.morph;
        case 2:
            return saw + (pulse - saw) * w.morph;
        default: {
            const float sine = dsp_macro_sine_read(n);
            return sine + (tri - sine) * w.morph;
        }
        }
    }
};
