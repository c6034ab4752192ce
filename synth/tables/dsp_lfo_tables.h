// Per-chunk phase increments of the LFO kernel (a full cycle is 2^32), and the
// mappings from parameter values to the kernel's 0..1 rate.
#pragma once

#include <array>
#include <cstdint>

#include "synth/dsp_param.h"
#include "synth/tables/dsp_engine_rate.h"

constexpr unsigned DSP_LFO_TABLE_SIZE = 257;
constexpr int DSP_LFO_POSITION_MAX = 65535; // 16-bit position: entry = p >> 8, fraction = p & 255
constexpr double DSP_LFO_CYCLE = 4294967296.0; // phase units per cycle (2^32)

// 2250^(k/256) / 15 Hz: 1/15 Hz at k = 0, 150 Hz at k = 256.
extern const std::array<uint32_t, DSP_LFO_TABLE_SIZE> dsp_lfo_increments;
// Periods from one day (k = 0) to one second (k = 256), for the slow LFO.
extern const std::array<uint32_t, DSP_LFO_TABLE_SIZE> dsp_lfo_slow_increments;

// Share of the LFO rate range that the chorus and phaser modulation covers.
constexpr float DSP_CHORUS_RATE_SPAN = 0.7f;

// Rate (0..1) of the LFO modulators from their parameter value.
inline float dsp_lfo_rate_of(float v) { return dsp_param_unit_of(v); }
// The slow LFO runs slowest at the top of its period parameter.
inline float dsp_slow_lfo_rate_of(float v) { return 1.0f - dsp_param_unit_of(v); }
inline float dsp_chorus_rate_of(float v) { return DSP_CHORUS_RATE_SPAN * dsp_param_unit_of(v); }

// The table position of a rate in 0..1 (clamped).
inline int dsp_lfo_position(float rate) {
    if (!(rate > 0.0f)) return 0;
    if (rate >= 1.0f) return DSP_LFO_POSITION_MAX;
    return static_cast<int>(rate * float(DSP_LFO_POSITION_MAX));
}

// The increment at a 16-bit position, interpolated in unsigned 32-bit
// arithmetic (half the step times the fraction, over 128).
inline uint32_t dsp_lfo_increment_at(const std::array<uint32_t, DSP_LFO_TABLE_SIZE>& table, int position) {
    if (position < 0) position = 0;
    if (position > DSP_LFO_POSITION_MAX) position = DSP_LFO_POSITION_MAX;
    const unsigned i = unsigned(position) >> 8;
    const uint32_t f = uint32_t(position) & 0xFFu;
    return table[i] + ((((table[i + 1] - table[i]) >> 1) * f) >> 7);
}

// Frequency in Hz of a per-chunk increment.
inline double dsp_lfo_increment_hz(uint32_t increment) { return double(increment) * DSP_CHUNKS_PER_SECOND / DSP_LFO_CYCLE; }
