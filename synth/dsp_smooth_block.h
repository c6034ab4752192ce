// The per-sample control smoother, y = (y - x) c + x, run over a whole chunk
// in closed form: the i-th step is x + (y - x) c^i. The steps no longer wait
// on each other, so a chunk of gains costs a few vector instructions instead
// of a chain of 48 dependent multiply-adds.
#pragma once

#include <array>
#include <cstddef>

#include "synth/dsp_param.h"
#include "synth/dsp_smooth.h"

namespace dsp_smooth_block_private {

// c^(i + 1) for i = 0..SYNTH_CHUNK - 1.
constexpr std::array<float, SYNTH_CHUNK> powers() {
    std::array<float, SYNTH_CHUNK> t{};
    double v = 1.0;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        v *= double(DSP_SMOOTH_SAMPLE);
        t[i] = float(v);
    }
    return t;
}
// c + c^2 + ... + c^(i + 1): how far a smoothed increment has moved a phase.
constexpr std::array<float, SYNTH_CHUNK> power_sums() {
    std::array<float, SYNTH_CHUNK> t{};
    double v = 1.0, sum = 0.0;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        v *= double(DSP_SMOOTH_SAMPLE);
        sum += v;
        t[i] = float(sum);
    }
    return t;
}

// i + 1: how many steps the smoother has taken after step i.
constexpr std::array<float, SYNTH_CHUNK> steps() {
    std::array<float, SYNTH_CHUNK> t{};
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) t[i] = float(i + 1);
    return t;
}

} // namespace dsp_smooth_block_private

inline constexpr std::array<float, SYNTH_CHUNK> dsp_smooth_block_powers = dsp_smooth_block_private::powers();
inline constexpr std::array<float, SYNTH_CHUNK> dsp_smooth_block_steps = dsp_smooth_block_private::steps();
inline constexpr std::array<float, SYNTH_CHUNK> dsp_smooth_block_power_sums = dsp_smooth_block_private::power_sums();

// One chunk of the per-sample smoother from y towards target: out[i] is the
// value after step i + 1, and y ends on the last one.
inline void dsp_smooth_block(float* out, float& y, float target) {
    const float from = y - target;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) out[i] = target + from * dsp_smooth_block_powers[i];
    y = out[SYNTH_CHUNK - 1];
}
