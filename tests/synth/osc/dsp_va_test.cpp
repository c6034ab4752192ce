#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/signal_analysis.h"
#include "synth/osc/kernels/dsp_va.h"

namespace {

template <bool through_zero>
std::vector<float> run_va(float f, dsp_va_waveform_t w, size_t n) {
    dsp_va va;
    std::vector<float> out(n);
    for (float& v : out) v = va.process<through_zero>(f, w);
    return out;
}

// Run backwards, each wave is its forward self mirrored: the sine, the
// sawtooth and the square change sign, the triangle (symmetric about its
// peak) stays. This holds only if every backward wrap and edge is corrected
// with the right sign.
TEST(DspVa, ThroughZeroRunsEachWaveBackwards) {
    struct case_t {
        dsp_va_waveform_t w;
        float sign;
        const char* name;
    };
    const case_t cases[] = {
        {{0, 0.0f}, -1.0f, "sine"}, {{1, 0.0f}, 1.0f, "triangle"}, {{2, 0.0f}, -1.0f, "sawtooth"},
        {{3, 0.0f}, -1.0f, "square"},
    };
    for (float f : {0.003f, 0.0173f, 0.11f}) {
        for (const case_t& c : cases) {
            const std::vector<float> forward = run_va<true>(f, c.w, 4000);
            const std::vector<float> backward = run_va<true>(-f, c.w, 4000);
            double worst = 0.0;
            for (size_t i = 2; i < forward.size(); ++i)
                worst = std::fmax(worst, std::fabs(backward[i] - c.sign * forward[i]));
            // Rounding of the two phases differs by a few steps of the float;
            // a correction of the wrong sign would be off by up to 1.
            EXPECT_LT(worst, 0.02) << c.name << " " << f;
            // Forwards the through-zero kernel plays what the plain one does.
            EXPECT_EQ(forward, run_va<false>(f, c.w, 4000)) << c.name << " " << f;
        }
    }
}

TEST(DspVa, AStillPhaseHoldsItsValueAndTheSineIsSilent) {
    for (int shape = 0; shape <= 4; ++shape) {
        for (float morph : {0.0f, 0.5f}) {
            const std::vector<float> out = run_va<true>(0.0f, {shape, morph}, 200);
            EXPECT_FALSE(signal_has_bad_float(out.data(), out.size())) << shape;
            for (size_t i = 2; i < out.size(); ++i) ASSERT_EQ(out[i], out[2]) << shape << " " << morph;
            if (shape == 0 && morph == 0.0f) {
                EXPECT_EQ(out[2], 0.0f);
            }
        }
    }
    // A width that moves while the phase stands still crosses it without a
    // finite position: the correction stays bounded.
    dsp_va va;
    for (int i = 0; i < 400; ++i) {
        const float y = va.process<true>(0.0f, {3, float(i % 100) / 100.0f});
        ASSERT_TRUE(std::isfinite(y)) << i;
        ASSERT_LE(std::fabs(y), 2.0f) << i;
    }
}

TEST(DspVa, PulseWidthStaysTwoStepsFromEitherEnd) {
    // The pulse's mean is 1 - 2w for width w.
    struct case_t {
        float f;
        int shape;
        float morph;
        double width;
    };
    const case_t cases[] = {
        {0.001f, 3, 0.0f, 0.5},  {0.001f, 3, 0.5f, 0.255}, {0.001f, 4, 0.0f, 0.01},
        {0.02f, 4, 0.0f, 0.04},  {0.3f, 4, 0.0f, 0.4},      {0.3f, 3, 0.0f, 0.4},
    };
    for (const case_t& c : cases) {
        const size_t n = size_t(std::lround(2000.0 / c.f)); // whole cycles
        const std::vector<float> out = run_va<false>(c.f, {c.shape, c.morph}, n + 10);
        double mean = 0.0;
        for (size_t i = 10; i < n + 10; ++i) mean += out[i];
        mean /= double(n);
        EXPECT_NEAR(mean, 1.0 - 2.0 * c.width, 0.003) << c.f << " " << c.shape;
    }
}

} // namespace
