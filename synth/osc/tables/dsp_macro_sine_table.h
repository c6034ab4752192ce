// One period of a sine in 1,024 steps plus a quarter period more, so that a
// cosine is the same read a quarter of a cycle later.
#pragma once

#include <array>
#include <cstddef>

constexpr unsigned DSP_MACRO_SINE_STEPS = 1024;
constexpr unsigned DSP_MACRO_SINE_TABLE_SIZE = DSP_MACRO_SINE_STEPS + DSP_MACRO_SINE_STEPS / 4 + 1;

// sin(2 pi k / 1024) for k = 0..1280.
extern const std::array<float, DSP_MACRO_SINE_TABLE_SIZE> dsp_macro_sine_table;

// Linear read at a phase in cycles, 0 <= phase < 1.25.
inline float dsp_macro_sine_read(float phase) {
    const float j = phase * float(DSP_MACRO_SINE_STEPS);
    // Signed: j is never negative, and the signed conversion is one vector
    // instruction where the unsigned one is a long sequence.
    const int k = int(j);
    const float a = dsp_macro_sine_table[static_cast<size_t>(k)];
    return a + (dsp_macro_sine_table[static_cast<size_t>(k) + 1] - a) * (j - float(k));
}
