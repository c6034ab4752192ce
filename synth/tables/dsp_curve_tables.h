// The three response curves that level, mapping and shaping stages blend
// between: linear, logarithmic (fast start) and exponential (slow start).
#pragma once

#include <array>

#include "synth/tables/dsp_table_read.h"

constexpr unsigned DSP_CURVE_TABLE_SIZE = 65; // 64 steps and a guard entry for x = 1
constexpr unsigned DSP_CURVE_TABLE_STEPS = 63;

extern const std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_lin;
extern const std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_log;
extern const std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_exp;
// Two S-shaped curves, each symmetric about the middle: `sig` is a logistic
// curve, steep through 0.5 and flat at the ends; `sigplateau` is its opposite,
// steep at the ends with a plateau at 0.5.
extern const std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_sig;
extern const std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_sigplateau;

// Reads a curve at x in 0..1 (clamped): the table at x * 63.
inline float dsp_curve_read(const std::array<float, DSP_CURVE_TABLE_SIZE>& table, float x) {
    return dsp_table_read(table, x * float(DSP_CURVE_TABLE_STEPS));
}
