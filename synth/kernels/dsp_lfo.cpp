/*
 * Turns the phase, already advanced by process, into one shape's value for the chunk. Sine,
 * triangle, square and stepped triangle return 16-bit samples that process scales; noise returns
 * its float directly. Triangle and noise also keep state between calls.
 */
#include "synth/kernels/dsp_lfo.h"

#include "synth/dsp_random.h"

using dsp_lfo_detail::dsp_lfo_clamp;
using dsp_lfo_detail::dsp_lfo_sine_at;
using dsp_lfo_detail::DSP_LFO_SAMPLE_SCALE;
using dsp_lfo_detail::DSP_LFO_TOP_BIT;
using dsp_lfo_detail::DSP_LFO_SLOPE_UNIT;

short dsp_lfo::sine(short variation) const { return dsp_lfo_sine_at(phase, variation); }

float dsp_lfo::noise_value() {
    return static_cast<float>(static_cast<double>(dsp_random()) * (1.0 / 2147483648.0) - 1.0);
}

short dsp_lfo::triangle(int v, short key) {
    // Divides only when the variation changes. At v = 32768 both slopes are 4096, so a quarter
    // cycle gives m = 2^30 and an output of 0.
    if (key != triangle_key) {
        triangle_key = key;
        triangle_breakpoint = static_cast<uint32_t>(v) << 16;
        if (v > 1) {
            triangle_rise = DSP_LFO_SLOPE_UNIT / static_cast<uint32_t>(v);
            triangle_fall = DSP_LFO_SLOPE_UNIT / static_cast<uint32_t>(0x10000 - v);
        } else {
            triangle_rise = DSP_LFO_SLOPE_UNIT;
            triangle_fall = 2048;
        }
    }
    uint32_t m;
    if (phase < triangle_breakpoint)
        m = (phase >> 12) * triangle_rise;
    else
        m = ((phase - triangle_breakpoint) >> 12) * triangle_fall - DSP_LFO_TOP_BIT;
    // The top bit marks the fall; the rise stays below it because its slope is rounded down.
    const uint32_t e = (m & DSP_LFO_TOP_BIT) ? 0x7FFFu - (m >> 15) : (m >> 15) - 0x8000u;
    return static_cast<short>(static_cast<uint16_t>(e));
}

short dsp_lfo::square(int v) const {
    // Each half lasts at least two chunks, whatever the variation.
    const uint64_t twice = 2ull * increment;
    // The cap keeps lo <= hi however large the increment.
    const uint32_t lo = twice < DSP_LFO_TOP_BIT ? static_cast<uint32_t>(twice) : DSP_LFO_TOP_BIT - 1;
    const uint32_t hi = ~lo;
    uint32_t threshold = static_cast<uint32_t>(v) << 16;
    if (threshold < lo) threshold = lo;
    if (threshold > hi) threshold = hi;
    return phase < threshold ? 32767 : -32767;
}

short dsp_lfo::stepped_triangle(int v) const {
    // n is 0..14 and gives n + 2 levels, from two at v = 0 to sixteen at v = 65535.
    const uint32_t n = (static_cast<uint32_t>(v) * 15u) >> 16;
    const uint32_t doubled = phase << 1;
    const uint32_t t = ((phase & DSP_LFO_TOP_BIT) ? ~doubled : doubled) >> 16;
    const uint32_t e = (0xFFFFu / (n + 1)) * (((n + 2) * t) >> 16);
    return static_cast<short>(static_cast<uint16_t>(e ^ 0x8000u));
}

float dsp_lfo::noise(short key) {
    const uint32_t d = phase << 1;
    // The doubled phase wraps twice a cycle, so each half cycle draws a value.
    if (d < noise_previous_doubled_phase) {
        noise_previous = noise_next;
        noise_next = noise_value();
    }
    noise_previous_doubled_phase = d;
    const float r = dsp_lfo_clamp(static_cast<float>(key) * DSP_LFO_SAMPLE_SCALE, -1.0f, 1.0f);
    const float glide = r * static_cast<float>(static_cast<double>(d) / DSP_LFO_CYCLE);
    // A negative key glides away from the next value: from 1 with -1 next it heads for 3, hence
    // the clamp.
    return dsp_lfo_clamp(noise_previous + (noise_next - noise_previous) * glide, -1.0f, 1.0f);
}
