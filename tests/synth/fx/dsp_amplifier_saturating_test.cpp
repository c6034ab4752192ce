/*
 * Checks the saturating amplifier at three levels: its transfer curve alone, the pre- and
 * post-gain tables, and whole signals run through the kernel. The signal tests share one helper
 * that renders with a fresh amplifier in chunks, then measure the level, the flat share or the
 * bounds of the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/kernels/dsp_amplifier_saturating.h"

namespace {

constexpr float POST_MAX = 3.33f; // largest make-up gain in the table

// The length of `in` must be a multiple of SYNTH_CHUNK, because the last call also handles a full
// chunk and would otherwise run past both vectors. A new amplifier per call keeps state from one
// gain out of the next.
std::vector<float> amplify(float gain, const std::vector<float>& in) {
    dsp_amplifier_saturating amp{};
    std::vector<float> out(in.size());
    for (size_t at = 0; at < in.size(); at += SYNTH_CHUNK)
        amp.process(in.data() + at, out.data() + at, SYNTH_CHUNK, gain);
    return out;
}

TEST(DspAmplifierSaturating, CurveIsContinuousAndFlatBeyondThree) {
    EXPECT_FLOAT_EQ(dsp_amplifier_saturating_curve(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(dsp_amplifier_saturating_curve(-3.0f), -1.0f);
    // This and the next check straddle the joint at 3, so a jump there would show.
    EXPECT_NEAR(dsp_amplifier_saturating_curve(2.9999f), 1.0f, 1e-6f);
    EXPECT_EQ(dsp_amplifier_saturating_curve(3.0001f), 1.0f);
    EXPECT_EQ(dsp_amplifier_saturating_curve(-1e30f), -1.0f);
    EXPECT_NEAR(dsp_amplifier_saturating_curve(0.001f), 0.001f, 1e-9f);
    float previous = -1.0f;
    for (float x = -3.0f; x <= 3.0f; x += 0.01f) {
        const float y = dsp_amplifier_saturating_curve(x);
        // The small allowance lets rounding dip the curve slightly without failing the test.
        EXPECT_GE(y, previous - 1e-6f) << x;
        previous = y;
    }
}

TEST(DspAmplifierSaturating, TablesRunFromSilenceToFullDrive) {
    EXPECT_EQ(dsp_amplifier_saturating_pre_gain.front(), 0.0f);
    EXPECT_EQ(dsp_amplifier_saturating_pre_gain.back(), 24.0f);
    EXPECT_FLOAT_EQ(dsp_amplifier_saturating_post_gain.front(), 3.1395125f);
    EXPECT_EQ(dsp_amplifier_saturating_post_gain.back(), 1.0f);
    for (size_t i = 1; i < DSP_AMPLIFIER_SATURATING_TABLE_SIZE; ++i)
        EXPECT_GT(dsp_amplifier_saturating_pre_gain[i], dsp_amplifier_saturating_pre_gain[i - 1]) << i;
    // Small-signal gain (pre times post) rises steadily with the gain.
    for (size_t i = 2; i < DSP_AMPLIFIER_SATURATING_TABLE_SIZE; ++i)
        EXPECT_GT(dsp_amplifier_saturating_pre_gain[i] * dsp_amplifier_saturating_post_gain[i],
                  dsp_amplifier_saturating_pre_gain[i - 1] * dsp_amplifier_saturating_post_gain[i - 1])
            << i;
}

TEST(DspAmplifierSaturating, GainZeroFallsSilent) {
    // Only the second half is measured, which leaves the start-up out.
    const std::vector<float> out = amplify(0.0f, fx_sine(440.0, 48000, 0.9));
    EXPECT_LT(signal_peak(out.data() + 24000, 24000), 1e-6);
}

// Full gain drives the curve with 24: any input above 1/8 reaches the flat
// part, so a loud sine becomes a square of height 1.
TEST(DspAmplifierSaturating, FullGainClipsAtUnity) {
    const std::vector<float> out = amplify(1.0f, fx_sine(100.0, 48000, 0.5));
    EXPECT_NEAR(signal_peak(out.data() + 24000, 24000), 1.0, 1e-4);
    size_t flat = 0;
    for (size_t i = 24000; i < out.size(); ++i)
        if (std::fabs(std::fabs(out[i]) - 1.0f) < 1e-4f) ++flat;
    // The 0.5 sine exceeds 1/8 while |sin| > 1/4, about 84% of each cycle, so the 80% bound leaves
    // a little room.
    EXPECT_GT(flat, 24000u * 8 / 10);
}

TEST(DspAmplifierSaturating, OutputStaysFiniteAndBoundedForAnyInputAndGain) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> in;
    for (float v : {0.0f, 1e-30f, -1e-30f, 0.5f, -2.0f, 1e6f, -1e30f, inf, -inf}) in.insert(in.end(), 48, v);
    // The nine values fill 432 samples; the other 528 are 0.3, so ordinary input follows the
    // infinities and lingering bad state would show.
    in.resize(48 * 20, 0.3f);
    for (float gain : {-1.0f, 0.0f, 0.25f, 0.5f, 0.75f, 0.999f, 1.0f, 5.0f, nan}) {
        const std::vector<float> out = amplify(gain, in);
        EXPECT_FALSE(signal_has_bad_float(out.data(), out.size())) << gain;
        EXPECT_LE(signal_peak(out.data(), out.size()), POST_MAX) << gain;
    }
}

} // namespace
