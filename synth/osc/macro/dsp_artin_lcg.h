// The linear congruential generator that the macro-oscillators' noise,
// percussion and grain models draw from, and its step taken many times at
// once, so that a chunk's draws can be computed side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/dsp_param.h"

constexpr uint32_t DSP_ARTIN_LCG_MUL = 1664525u, DSP_ARTIN_LCG_ADD = 1013904223u;

inline uint32_t dsp_artin_lcg(uint32_t& s) { return s = s * DSP_ARTIN_LCG_MUL + DSP_ARTIN_LCG_ADD; }

// The step taken k + 1 times at once: state' = mul[k] state + add[k].
struct dsp_artin_lcg_jumps_t {
    uint32_t mul[SYNTH_CHUNK], add[SYNTH_CHUNK];
};
constexpr dsp_artin_lcg_jumps_t dsp_artin_make_lcg_jumps() {
    dsp_artin_lcg_jumps_t j{};
    uint32_t m = 1, a = 0;
    for (size_t k = 0; k < SYNTH_CHUNK; ++k) {
        m *= DSP_ARTIN_LCG_MUL;
        a = a * DSP_ARTIN_LCG_MUL + DSP_ARTIN_LCG_ADD;
        j.mul[k] = m, j.add[k] = a;
    }
    return j;
}
inline constexpr dsp_artin_lcg_jumps_t DSP_ARTIN_LCG_JUMPS = dsp_artin_make_lcg_jumps();
