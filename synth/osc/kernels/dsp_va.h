// Band-limited virtual-analog waveform kernel: one phase from which it
// derives a sine, a triangle, a sawtooth and a variable-width pulse, each
// step smoothed by two-sample polynomial corrections, with a continuous
// morph between neighbouring shapes. The through-zero instance lets the
// increment go negative, for frequency modulation, and runs the phase
// backwards then.
#pragma once

#include "synth/osc/tables/dsp_macro_sine_table.h"
#include "synth/osc/kernels/dsp_macro_slope.h"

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

    // The parts of one sample, each on the shifted phase s of the sample's
    // start; process() runs them all, a caller that needs fewer shapes may
    // run only those, and resync() brings the others back in step.

    // The phase moves on; returns the new phase, which the sine reads.
    template <bool through_zero> float advance(float f) {
        float n = phase + f;
        if (n > 1.0f)
            n -= 1.0f;
        else if (through_zero && n < 0.0f)
            n += 1.0f;
        phase = n;
        return n;
    }

    template <bool through_zero> float triangle(float s, float f) {
        using namespace dsp_va_private;
        float slope_phase = s;
        return dsp_macro_slope_process<through_zero>(slope_phase, slope_state, slope_rising, f, TRIANGLE_PW,
                                                     TRIANGLE_SLOPE, TRIANGLE_SLOPE);
    }

    template <bool through_zero> float sawtooth(float s, float f) {
        using namespace dsp_va_private;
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
        return 2.0f * cur - 1.0f;
    }

    // The pulse's width for a shape, kept two samples' worth of phase from
    // either end.
    static float pulse_width(float f, dsp_va_waveform_t w) {
        using namespace dsp_va_private;
        const float af = f < 0.0f ? -f : f;
        float width = HALF;
        if (w.shape == 3)
            width = HALF - SQUARE_NARROWING * w.morph;
        else if (w.shape >= 4)
            width = PULSE_WIDTH;
        if (width < 2.0f * af) width = 2.0f * af;
        if (width > 1.0f - 2.0f * af) width = 1.0f - 2.0f * af;
        return width;
    }

    template <bool through_zero> float pulse(float s, float f, float width) {
        using namespace dsp_va_private;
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
        return 2.0f * q - 1.0f;
    }

    static float shifted(float p) {
        using namespace dsp_va_private;
        return p + HALF < 1.0f ? p + HALF : p - HALF;
    }

    // The state each shape's part would have left at the current phase had
    // it run all along (its last correction aside).
    void resync_triangle() {
        using namespace dsp_va_private;
        const float s = shifted(phase);
        slope_rising = s < TRIANGLE_PW;
        slope_state = slope_rising ? TRIANGLE_SLOPE * s : 1.0f - (s - TRIANGLE_PW) * TRIANGLE_SLOPE;
    }
    void resync_sawtooth() { saw_next = shifted(phase); }
    void resync_pulse(float width) {
        pulse_high = shifted(phase) >= width;
        pulse_next = pulse_high ? 1.0f : 0.0f;
    }
    void resync() {
        resync_triangle();
        resync_sawtooth();
        resync_pulse(dsp_va_private::HALF);
    }

    // The pure sine alone (shape 0, no morph), as process() gives it.
    template <bool through_zero> float process_sine(float f) { return dsp_macro_sine_read(advance<through_zero>(f)); }

    // One sample at `f` cycles per sample (0..1, or of either sign for the
    // through-zero instance).
    template <bool through_zero> float process(float f, dsp_va_waveform_t w) {
        const float s = shifted(phase);
        const float n = advance<through_zero>(f);
        const float tri = triangle<through_zero>(s, f);
        const float saw = sawtooth<through_zero>(s, f);
        const float pul = pulse<through_zero>(s, f, pulse_width(f, w));
        switch (w.shape) {
        case 3:
        case 4:
            return pul;
        case 1:
            return tri + (saw - tri) * w.morph;
        case 2:
            return saw + (pul - saw) * w.morph;
        default: {
            const float sine = dsp_macro_sine_read(n);
            return sine + (tri - sine) * w.morph;
        }
        }
    }
};
