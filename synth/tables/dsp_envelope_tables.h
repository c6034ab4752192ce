// Segment speed of the multistage envelope: the per-chunk phase increment for a
// time value t in 0..1, from 2 ms at t = 0 to 8 s at t = 1.
#pragma once

#include <array>

#include "synth/tables/dsp_table_read.h"

constexpr unsigned DSP_ENVELOPE_TABLE_STEPS = 256;
constexpr unsigned DSP_ENVELOPE_TABLE_SIZE = 258; // entries 256 and 257 are equal

extern const std::array<float, DSP_ENVELOPE_TABLE_SIZE> dsp_envelope_increment;

// The increment for time value t (clamped to 0..1): the table read at t * 256,
// linear between entries i and i + 1.
inline float dsp_envelope_increment_at(float t) {
    return dsp_table_read(dsp_envelope_increment, t * float(DSP_ENVELOPE_TABLE_STEPS));
}
