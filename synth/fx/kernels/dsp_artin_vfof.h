// Five resonant band-pass filters in 16-bit fixed point, tuned to a vowel at a
// voice age. The effect sums them with 16-bit wrap and a soft clip, which
// gives its rough character; the vowel oscillator drives the same bank with a
// saw.
#pragma once

#include <cstddef>
#include <cstdint>

struct dsp_artin_vfof {
    static constexpr unsigned FORMANTS = 5;
    int16_t amplitude[FORMANTS] = {};   // Q15, 16384 = 0.5
    int16_t coefficient[FORMANTS] = {}; // Q15
    int16_t state[FORMANTS][2] = {};    // low-pass, band-pass

    // vowel 0..1 (A, E, I, O, U) and age 0..1 (old to young).
    void set(float vowel, float age);
    // Filters the block in place.
    void process_fx(float* block, size_t count);
    // The five filters over 16-bit inputs; each output is the sum of the
    // band-pass outputs, clipped, in output units (the oscillator's use).
    void filter_block(const int32_t* input, float* out, size_t count);
};

// The formant filter's clip curve: y (y^2 + 27) / (9 y^2 + 27) inside +-3.
float dsp_artin_vfof_clip(float y);
