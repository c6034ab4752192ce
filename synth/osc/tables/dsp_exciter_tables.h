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

constexpr float DSP_SVF_FLUSH = 1e-15f;

// Two-integrator state-variable low-pass with damping r, used by the bow and
// strike exciters.
struct dsp_exciter_svf {
    float s1 = 0.0f;
    float s2 = 0.0f;

    // The two integrator updates folded into one step of state-space form,
    // so that each sample waits on two multiply-adds instead of five.
    void lowpass(float* io, unsigned count, float g, float h, float r) {
        const float hg = h * g;
        const float a1 = hg * (r + g);
        const float g2 = 2.0f * g;
        float z1 = s1, z2 = s2;
        for (unsigned i = 0; i < count; ++i) {
            const float hpg = hg * io[i] - a1 * z1 - hg * z2;
            const float lp = z2 + g * (z1 + hpg);
            io[i] = lp > DSP_SVF_FLUSH || lp < -DSP_SVF_FLUSH ? lp : 0.0f;
            const float n1 = z1 + 2.0f * hpg;
            z2 = z2 + g2 * (z1 + hpg);
            z1 = n1;
        }
        // States far below hearing are cleared once per block, so that a
        // dying filter never turns subnormal.
        s1 = z1 > DSP_SVF_FLUSH || z1 < -DSP_SVF_FLUSH ? z1 : 0.0f;
        s2 = z2 > DSP_SVF_FLUSH || z2 < -DSP_SVF_FLUSH ? z2 : 0.0f;
    }
};

// The same low-pass worked eight samples at a time. Within a block every
// output is a fixed mix of the block's inputs and the state it started from,
// so the samples no longer wait on each other: only the state steps from
// block to block. Its coefficients are made once per table index, in double,
// and differ from the sample-by-sample recursion by rounding alone.
struct dsp_exciter_svf_block {
    static constexpr unsigned N = 8;
    // Per row: the block's N outputs, then the next block's two states and
    // two zeros. Rows 0..N-1 are the inputs', rows N and N+1 the states'.
    static constexpr unsigned ROW = N + 4;
    static constexpr unsigned NO_INDEX = ~0u;
    unsigned index = NO_INDEX; // the table index the coefficients belong to
    float g = 0.0f, h = 0.0f, r = 0.0f; // for samples past the last whole block
    alignas(16) float rows[N + 2][ROW];

    // Coefficients for table index k at the damping given, unless made.
    void prepare(unsigned k, float damping);
    // s1 and s2 are the filter's state, cleared below hearing at the end as
    // in the recursion; samples past the last whole block take the recursion.
    void lowpass(float* io, unsigned count, float& s1, float& s2) const;
};
