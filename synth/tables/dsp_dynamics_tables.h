// Times, ratios and levels of the dynamics stages (compressor, noise gate and
// the drum trigger's band followers), shared by the kernels and the displays.
#pragma once

#include <array>

#include "synth/dsp_param.h"
#include "synth/tables/dsp_table_read.h"

constexpr unsigned DSP_DYNAMICS_TIME_TABLE_SIZE = 5; // positions 0..3 and a guard
constexpr float DSP_DYNAMICS_TIME_POSITION_MAX = 3.0f;

// Per-sample one-pole factors of the drum trigger's followers at positions 0..3:
// time constants of 1, 50, 100 and 150 ms at 48 kHz.
extern const std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> dsp_envelope_follower_table_attack_exponential_time_constant;

// Time constants in seconds. The gate's attack and release share the follower
// times above, so every control of that type means the same time.
extern const std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> dsp_noise_gate_table_attack_seconds;
inline const std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE>& dsp_noise_gate_table_release_seconds =
    dsp_noise_gate_table_attack_seconds;
extern const std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> dsp_noise_gate_table_hold_seconds;
extern const std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> dsp_compressor_table_attack_seconds;
extern const std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> dsp_compressor_table_release_seconds;

constexpr unsigned DSP_COMPRESSOR_RATIO_TABLE_SIZE = 6; // positions 0..4 and a guard
constexpr float DSP_COMPRESSOR_RATIO_POSITION_MAX = 4.0f;
constexpr float DSP_COMPRESSOR_RATIO_LIMIT = 64.0f; // the top entry: limiting
// Compression ratios from 1:1 up to the limit.
extern const std::array<float, DSP_COMPRESSOR_RATIO_TABLE_SIZE> dsp_compressor_table_ratio;

constexpr float DSP_COMPRESSOR_THRESHOLD_RANGE_DB = 60.0f;
constexpr float DSP_COMPRESSOR_KNEE_RANGE_DB = 18.0f;
constexpr float DSP_NOISE_GATE_HYSTERESIS_RANGE_DB = 24.0f;

// The time table position of a parameter value: 3 x its unit value.
inline float dsp_dynamics_time_position(float v) { return DSP_DYNAMICS_TIME_POSITION_MAX * dsp_param_unit_of(v); }
// The compressor's attack is immediate at 0 and otherwise follows its table.
inline float dsp_compressor_attack_seconds(float v) {
    return v > 0.0f ? dsp_table_read(dsp_compressor_table_attack_seconds, dsp_dynamics_time_position(v)) : 0.0f;
}
inline float dsp_compressor_ratio(float v) {
    return dsp_table_read(dsp_compressor_table_ratio, DSP_COMPRESSOR_RATIO_POSITION_MAX * dsp_param_unit_of(v));
}
// Threshold as dB below full scale: 60 dB at 0, 0 dB at the top, square law.
inline float dsp_compressor_threshold_db(float v) {
    const float r = 1.0f - dsp_param_unit_of(v);
    return DSP_COMPRESSOR_THRESHOLD_RANGE_DB * r * r;
}
inline float dsp_compressor_knee_db(float v) {
    const float u = dsp_param_unit_of(v);
    return DSP_COMPRESSOR_KNEE_RANGE_DB * u * u;
}
inline float dsp_noise_gate_hysteresis_db(float v) {
    const float u = dsp_param_unit_of(v);
    return DSP_NOISE_GATE_HYSTERESIS_RANGE_DB * u * u;
}
