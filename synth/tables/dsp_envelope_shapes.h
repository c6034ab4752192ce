// The three segment curves of the multistage envelope, each over x = k / 256
// (258 entries, the last two equal so an interpolated read at x = 1 is safe).
#pragma once

#include "synth/tables/dsp_envelope_tables.h"

// [0] linear (shape 0.5); [1] slow start, x^3.32 (shape 0);
// [2] fast start, (1 - e^(-4x)) / (1 - e^(-4)) (shape 1).
extern const float (&dsp_envelope_shapes)[3][DSP_ENVELOPE_TABLE_SIZE];
