// The LFO shared by the modulators, effects and sound generators: a 32-bit
// phase advanced once per 48-sample chunk, read through one of five shapes.
#pragma once

#include <cstdint>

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
