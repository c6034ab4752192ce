// Recirculating effect state decays towards zero and would end in subnormal
// floats, which are slow and mean nothing audible; such values become 0.
#pragma once

constexpr float DSP_FX_FLUSH_THRESHOLD = 1e-20f; // about -400 dB

inline float dsp_fx_flush(float x) {
    return (x < DSP_FX_FLUSH_THRESHOLD && x > -DSP_FX_FLUSH_THRESHOLD) ? 0.0f : x;
}
