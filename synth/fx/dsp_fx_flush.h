// Recirculating effect state decays towards zero and would end in subnormal
// floats, which are slow and mean nothing audible; such values become 0.
#pragma once

#include <cmath>

constexpr float DSP_FX_FLUSH_THRESHOLD = 1e-20f; // about -400 dB

// Written to compile without a branch: a branch on the sign would be
// mispredicted on every other sample of any real signal.
inline float dsp_fx_flush(float x) { return std::fabs(x) < DSP_FX_FLUSH_THRESHOLD ? 0.0f : x; }
