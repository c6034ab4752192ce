// Control smoothers that glide towards a target: the linear ramp lengths, their
// inverses and the one-pole factors with the same settling time, all indexed by
// a time position 0..127; and the times they take, for display.
#pragma once

#include <array>
#include <cstdint>

#include "synth/dsp_param.h"
#include "synth/tables/dsp_table_read.h"

constexpr unsigned DSP_SMOOTHER_TABLE_SIZE = 129; // positions 0..127 and a guard
constexpr float DSP_SMOOTHER_POSITION_MAX = 127.0f;

// Ramp length in chunks (milliseconds): 0 at position 0, 5000 at 127.
extern const std::array<float, DSP_SMOOTHER_TABLE_SIZE> dsp_smoother_table_linear_step_count;
// 1 / the step count; 1 at position 0.
extern const std::array<float, DSP_SMOOTHER_TABLE_SIZE> dsp_smoother_table_linear_inv_step_count;
// e^(-6.91 / step count): the per-chunk factor that leaves about a thousandth
// of the distance after the ramp length; 0 (a jump) at position 0.
extern const std::array<float, DSP_SMOOTHER_TABLE_SIZE> dsp_smoother_table_exponential_time_constant;

// The same factors per sample (the per-chunk factor to the power 1/48), for
// smoothers that run at the audio rate over the same times.
extern const std::array<float, DSP_SMOOTHER_TABLE_SIZE> dsp_smoother_sample_table_exponential_time_constant;

// Seconds a smoother takes for a time parameter byte 0..127: the truncated
// step count at the byte's position, as the linear ramp runs it. Filled during
// static initialisation from the step counts.
extern const std::array<float, 128> dsp_smoother_table_seconds;

constexpr unsigned DSP_SLEW_LIMITER_TABLE_SIZE = 6; // quarter points of the ramp curve and a guard
constexpr float DSP_SLEW_LIMITER_POSITION_MAX = 4.0f;
// The ramp length in seconds at x = 0, 1/4, 1/2, 3/4 and 1 of the time range:
// the corners of the step count curve, so that reading it at 4 x gives the
// same time as the step count table at 127 x.
extern const std::array<float, DSP_SLEW_LIMITER_TABLE_SIZE> dsp_slew_limiter_table_seconds;

// The table position of a time parameter value: 127 x its unit value.
inline float dsp_smoother_position_of(float v) { return DSP_SMOOTHER_POSITION_MAX * dsp_param_unit_of(v); }

// Whole chunks a linear ramp takes at a position.
inline uint64_t dsp_smoother_steps_at(float position) {
    return static_cast<uint64_t>(dsp_table_read(dsp_smoother_table_linear_step_count, position));
}
