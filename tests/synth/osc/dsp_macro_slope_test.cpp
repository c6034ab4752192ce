#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/signal_analysis.h"
#include "synth/osc/kernels/dsp_macro_slope.h"

namespace {

struct slope_state {
    float phase = 0.5f;
    float next_sample = 0.0f;
    bool rising = true;
};

template <bool through_zero>
std::vector<float> triangle(float frequency, size_t n, float pw = 0.5f) {
    slope_state s;
    std::vector<float> out(n);
    for (float& x : out)
        x = dsp_macro_slope_process<through_zero>(s.phase, s.next_sample, s.rising, frequency, pw, 1.0f / pw,
                                                 1.0f / (1.0f - pw));
    return out;
}

} // namespace

// The through-zero instance plays exactly what the forward one plays while
// the frequency is positive.
TEST(DspMacroSlope, InstancesAgreeForPositiveFrequencies) {
    for (float f : {0.001f, 0.01f, 0.0917f, 0.25f}) EXPECT_EQ(triangle<true>(f, 4800), triangle<false>(f, 4800)) << f;
}

// Run backwards, the through-zero triangle keeps its pitch, level and shape
// (a symmetric triangle is its own mirror image).
TEST(DspMacroSlope, ThroughZeroRunsBackwards) {
    const float f = 0.0123f;
    const std::vector<float> forward = triangle<false>(f, 48000);
    const std::vector<float> backward = triangle<true>(-f, 48000);
    ASSERT_FALSE(signal_has_bad_float(backward.data(), backward.size()));
    const double hz = signal_crossing_frequency(forward.data(), forward.size(), 48000.0);
    EXPECT_NEAR(signal_cents(signal_crossing_frequency(backward.data(), backward.size(), 48000.0), hz), 0.0, 0.1);
    EXPECT_NEAR(signal_rms(backward.data(), backward.size()), signal_rms(forward.data(), forward.size()), 1e-3);
    EXPECT_LE(signal_peak(backward.data(), backward.size()), 1.0 + 1e-5);
}

// A phase that stands still (an effect's frequency at 0) gives a steady,
// finite value, even on the first sample where the state sits on the
// breakpoint.
TEST(DspMacroSlope, StandingStillStaysFinite) {
    for (const std::vector<float>& x : {triangle<false>(0.0f, 96), triangle<true>(0.0f, 96)}) {
        ASSERT_FALSE(signal_has_bad_float(x.data(), x.size()));
        for (size_t i = 2; i < x.size(); ++i) EXPECT_EQ(x[i], x[1]) << i;
    }
}

// An asymmetric slope keeps its pitch and stays within full scale. The
// start state sits on the breakpoint of the symmetric triangle, so the first
// period is left out.
TEST(DspMacroSlope, AsymmetricSlopeKeepsPitchAndLevel) {
    for (float pw : {0.1f, 0.3f, 0.8f}) {
        const float f = 0.005f;
        std::vector<float> x = triangle<false>(f, 48000 + 400, pw);
        x.erase(x.begin(), x.begin() + 400);
        EXPECT_NEAR(signal_cents(signal_crossing_frequency(x.data(), x.size(), 48000.0), f * 48000.0), 0.0, 0.1)
            << pw;
        EXPECT_LE(signal_peak(x.data(), x.size()), 1.0 + 1e-3) << pw;
        EXPECT_NEAR(signal_rms(x.data(), x.size()), 1.0 / std::sqrt(3.0), 0.01) << pw;
    }
}
