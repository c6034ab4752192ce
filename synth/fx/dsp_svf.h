// Trapezoidal (zero-delay-feedback) state-variable filter: two integrators
// discretised by the bilinear transform, solved without a delay in the loop.
// Chosen because its cutoff lands exactly where tan() puts it, its responses
// are the analog ones warped as the cookbook biquads are, and it stays stable
// however fast its coefficients move, which a direct-form biquad does not.
#pragma once

#include <cmath>

#include "synth/fx/dsp_fx_flush.h"

// Highest cutoff, in cycles per sample; tan() grows without bound towards
// half the rate.
constexpr float DSP_SVF_CUTOFF_MAX = 0.49f;
constexpr float DSP_SVF_PI = 3.14159265f;

struct dsp_svf_coefficients {
    float k;  // damping, 1 / Q
    float a1; // 1 / (1 + g (g + k))
    float a2; // g a1
    float a3; // g a2

    // `cutoff` in cycles per sample, clamped to 0..DSP_SVF_CUTOFF_MAX.
    static dsp_svf_coefficients make(float cutoff, float damping) {
        if (!(cutoff > 0.0f)) cutoff = 0.0f;
        if (cutoff > DSP_SVF_CUTOFF_MAX) cutoff = DSP_SVF_CUTOFF_MAX;
        const float g = std::tan(DSP_SVF_PI * cutoff);
        dsp_svf_coefficients c;
        c.k = damping;
        c.a1 = 1.0f / (1.0f + g * (g + damping));
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        return c;
    }
};

// The two integrator states; zero when built.
struct dsp_svf {
    float ic1;
    float ic2;

    // One sample: writes the band-pass (v1) and low-pass (v2) outputs; the
    // high-pass is x - k v1 - v2 and the notch x - k v1.
    void tick(const dsp_svf_coefficients& c, float x, float& v1, float& v2) {
        const float v3 = x - ic2;
        v1 = c.a1 * ic1 + c.a2 * v3;
        v2 = ic2 + c.a2 * ic1 + c.a3 * v3;
        ic1 = dsp_fx_flush(2.0f * v1 - ic1);
        ic2 = dsp_fx_flush(2.0f * v2 - ic2);
    }
};
