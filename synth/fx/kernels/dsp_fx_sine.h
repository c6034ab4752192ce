// The sine of a 32-bit phase (a full cycle is 2^32), read from the LFO's sine
// table: for the per-chunk rotors and sweeps of the modulation effects.
#pragma once

#include <cstdint>

#include "synth/tables/dsp_lfo_sine_tables.h"

inline float dsp_fx_sine(uint32_t phase) {
    const uint32_t i = phase >> 22;                      // 1,024 entries
    const float f = float((phase >> 6) & 0xFFFFu) * (1.0f / 65536.0f);
    const float a = float(dsp_lfo_sine_wave[i]), b = float(dsp_lfo_sine_wave[i + 1]);
    return (a + (b - a) * f) * (1.0f / 32767.0f);
}
inline float dsp_fx_cosine(uint32_t phase) { return dsp_fx_sine(phase + 0x40000000u); }

// A phase as a fraction of a cycle, in 32-bit units.
inline uint32_t dsp_fx_phase_of(double cycles) {
    const double f = cycles - double(static_cast<int64_t>(cycles));
    return static_cast<uint32_t>(static_cast<int64_t>((f < 0.0 ? f + 1.0 : f) * 4294967296.0));
}
