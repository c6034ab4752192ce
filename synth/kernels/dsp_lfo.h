// The LFO shared by the modulators, effects and sound generators: a 32-bit
// phase advanced once per 48-sample chunk, read through one of five shapes.
#pragma once

#include <cstdint>

#include "synth/tables/dsp_lfo_sine_tables.h"
#include "synth/tables/dsp_lfo_tables.h"

enum dsp_lfo_shape_t : int {
    dsp_lfo_shape_sine = 0,
    dsp_lfo_shape_triangle = 1,
    dsp_lfo_shape_square = 2,
    dsp_lfo_shape_stepped_triangle = 3,
    dsp_lfo_shape_noise = 4,
};

// Fields start as the modulators start them: a free-running sine from phase 0
// with a random first noise value.
struct dsp_lfo {
    float rate = 0.5f;     // 0..1, used when no increment is given
    int shape = dsp_lfo_shape_sine;
    float variation = 0.5f; // 0..1, the shape's morph
    float reset_phase = 0.0f; // 0..1, where a reset puts the phase
    uint32_t phase = 0;    // a full cycle is 2^32
    uint32_t increment = 0;
    // The triangle's breakpoint and slopes, cached for the variation key that
    // they were computed for (the initial key matches no variation).
    uint32_t triangle_breakpoint = 0;
    uint32_t triangle_rise = 0;
    uint32_t triangle_fall = 0;
    int32_t triangle_key = INT32_MAX;
    float noise_previous = 0.0f;
    float noise_next = noise_value();
    uint32_t noise_previous_doubled_phase = 0xFFFFFFFFu;
    // The increment of the rate last read from the table.
    float table_rate = -1.0f;
    uint32_t table_increment = 0;

    // Advances one chunk and returns the value, about -1..1. `wrapped`, when
    // given, is set (never cleared) on a wrap or a reset; a null `increment`
    // takes the increment from the rate.
    float process(bool reset, bool* wrapped, const unsigned* increment);

    // The morphing sine at the current phase: variation below 0 blends towards
    // a spiky power curve, above 0 towards a folded sine.
    short sine(short variation) const;

    // A fresh random value in -1..1 for the noise shape.
    static float noise_value();

private:
    short triangle(int v, short key);
    short square(int v) const;
    short stepped_triangle(int v) const;
    float noise(short key);
};

// The LFO's inline parts: read once per chunk by every modulator that has an
// LFO, where a call would cost as much as the read.
namespace dsp_lfo_detail {

inline constexpr float DSP_LFO_SAMPLE_SCALE = 3.0518509e-5f; // 1 / 32767
inline constexpr uint32_t DSP_LFO_TOP_BIT = 0x80000000u;
inline constexpr uint32_t DSP_LFO_QUARTER = 0x40000000u;
inline constexpr uint32_t DSP_LFO_SLOPE_UNIT = 0x8000000u;

// 10-bit index and 16-bit fraction of a 32-bit position.
inline int dsp_lfo_table_read(const short* table, uint32_t x) {
    const uint32_t i = x >> 22;
    const int64_t fraction = (x >> 6) & 0xFFFFu;
    const int64_t a = table[i];
    const int64_t b = table[i + 1];
    return static_cast<int>(a + ((fraction * (b - a)) >> 16));
}

inline float dsp_lfo_clamp(float x, float lo, float hi) {
    if (!(x > lo)) return lo; // also catches NaN
    return x > hi ? hi : x;
}

// The morphing sine, inline where the LFO reads it every chunk.
inline short dsp_lfo_sine_at(uint32_t phase, short variation) {
    const int s = dsp_lfo_table_read(dsp_lfo_sine_wave, phase);
    const int a = variation;
    if (a <= 0) {
        // A triangle in offset form: middle at phase 0, top at a quarter,
        // bottom at three quarters.
        const uint32_t shifted = phase + DSP_LFO_QUARTER;
        const uint32_t folded = (shifted & DSP_LFO_TOP_BIT) ? ~shifted : shifted;
        const int p = dsp_lfo_table_read(dsp_lfo_sine_fold_power, folded << 1);
        return static_cast<short>(s + (((s - p) * a) >> 15));
    }
    const int g = ((a * 63487) >> 15) + 2048;
    const uint32_t y = static_cast<uint32_t>(g * s);
    const int f = dsp_lfo_table_read(dsp_lfo_sine_fold_sine, y ^ DSP_LFO_TOP_BIT);
    return static_cast<short>(s + (((f - s) * a) >> 15));
}

} // namespace dsp_lfo_detail

inline float dsp_lfo::process(bool reset, bool* wrapped, const unsigned* given_increment) {
    if (reset) {
        const double start = static_cast<double>(dsp_lfo_detail::dsp_lfo_clamp(reset_phase, 0.0f, 1.0f)) * DSP_LFO_CYCLE;
        phase = static_cast<uint32_t>(static_cast<uint64_t>(start));
        if (wrapped != nullptr) *wrapped = true;
    }
    if (given_increment != nullptr) {
        increment = *given_increment;
    } else {
        if (rate != table_rate) {
            table_rate = rate;
            table_increment = dsp_lfo_increment_at(dsp_lfo_increments, dsp_lfo_position(rate));
        }
        increment = table_increment;
    }
    phase += increment;
    if (phase < increment && wrapped != nullptr) *wrapped = true;

    const int v = static_cast<int>(dsp_lfo_detail::dsp_lfo_clamp(variation, 0.0f, 1.0f) * 65535.0f);
    const short key = static_cast<short>(static_cast<uint16_t>(v ^ 0x8000));
    short e;
    switch (shape) {
    case dsp_lfo_shape_sine: e = dsp_lfo_detail::dsp_lfo_sine_at(phase, key); break;
    case dsp_lfo_shape_triangle: e = triangle(v, key); break;
    case dsp_lfo_shape_square: e = square(v); break;
    case dsp_lfo_shape_stepped_triangle: e = stepped_triangle(v); break;
    case dsp_lfo_shape_noise: return noise(key);
    default: return 0.0f;
    }
    // -32768 would read as a hair below -1.
    return static_cast<float>(e > -32767 ? e : -32767) * dsp_lfo_detail::DSP_LFO_SAMPLE_SCALE;
}
