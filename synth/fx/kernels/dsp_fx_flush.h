// Recirculating effect state decays towards zero and would end in subnormal
// floats, which are slow and mean nothing audible; such values become 0.
#pragma once

#include <cmath>
#include <cstddef>

constexpr float DSP_FX_FLUSH_THRESHOLD = 1e-20f; // about -400 dB

// Written to compile without a branch: a branch on the sign would be
// mispredicted on every other sample of any real signal.
inline float dsp_fx_flush(float x) { return std::fabs(x) < DSP_FX_FLUSH_THRESHOLD ? 0.0f : x; }

// The same for a whole block: an effect's last step, so that the faint tail of
// a signal it mixes or scales never leaves it as subnormal samples.
inline void dsp_fx_flush_block(float* x, size_t n) {
    for (size_t i = 0; i < n; ++i) x[i] = dsp_fx_flush(x[i]);
}
