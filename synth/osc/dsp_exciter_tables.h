// Lookup tables of the exciters and resonators: the state-variable filter's
// coefficients over a control 0..1, and pitch ratios by semitone.
#pragma once

#include <array>

constexpr unsigned DSP_SVF_LUT_SIZE = 257; // read at (int)(x * 256), x in 0..1
constexpr unsigned DSP_SVF_LUT_STEPS = 256;

// g = tan(pi fc / 48 kHz), fc exponential from 32 Hz to 16 kHz.
extern const std::array<float, DSP_SVF_LUT_SIZE> lut_approx_svf_g;
// 1 / (1 + 2 g + g^2): the normalisation at damping 2.
extern const std::array<float, DSP_SVF_LUT_SIZE> lut_approx_svf_h;
// The gain that lets one impulse through the low-pass at g come out at a
// similar loudness whatever the cutoff.
extern const std::array<float, DSP_SVF_LUT_SIZE> lut_approx_svf_gain;

constexpr unsigned DSP_PITCH_RATIO_SIZE = 256;
// 2^((k - 128) / 12).
extern const std::array<float, DSP_PITCH_RATIO_SIZE> lut_pitch_ratio_high;
// 2^(k / (256 * 12)).
extern const std::array<float, DSP_PITCH_RATIO_SIZE> lut_pitch_ratio_low;

// Index of a control 0..1 into the filter tables; values outside read the
// ends.
inline unsigned dsp_svf_lut_index(float x) {
    if (!(x > 0.0f)) return 0;
    if (x >= 1.0f) return DSP_SVF_LUT_STEPS;
    return static_cast<unsigned>(x * float(DSP_SVF_LUT_STEPS));
}

// The frequency ratio of a semitone value s, 128 being unison; s is kept
// inside the table.
inline float dsp_pitch_ratio(float s) {
    if (!(s > 0.0f)) s = 0.0f;
    if (s > 255.99f) s = 255.99f;
    const unsigned whole = static_cast<unsigned>(s);
    const unsigned fraction = static_cast<unsigned>((s - float(whole)) * 256.0f);
    return lut_pitch_ratio_high[whole] * lut_pitch_ratio_low[fraction < 256u ? fraction : 255u];
}

constexpr float DSP_SVF_FLUSH = 1e-18f;

// Two-integrator state-variable low-pass with damping r, used by the bow and
// strike exciters.
struct dsp_exciter_svf {
    float s1 = 0.0f;
    float s2 = 0.0f;

    void lowpass(float* io, unsigned count, float g, float h, float r) {
        for (unsigned i = 0; i < count; ++i) {
            const float hpg = h * g * (io[i] - (r + g) * s1 - s2);
            const float bp = s1 + hpg;
            s1 = bp + hpg;
            const float lp = s2 + g * bp;
            s2 = lp + g * bp;
            // Adding and taking away a tiny constant rounds states far below
            // hearing to zero, so a dying filter never turns subnormal.
            s1 = (s1 + DSP_SVF_FLUSH) - DSP_SVF_FLUSH;
            s2 = (s2 + DSP_SVF_FLUSH) - DSP_SVF_FLUSH;
            io[i] = lp;
        }
    }
};
