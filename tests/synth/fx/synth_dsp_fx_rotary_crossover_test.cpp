// The rotary speakers' crossover runs its two one-pole stages four samples per
// step; here it is held to the plain sample-by-sample recursion, kept as the
// reference, on the signals that stress it most.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/fx/time/synth_dsp_fx_rotary.h"
#include "synth/tables/dsp_engine_rate.h"

namespace {

// The recursion as first written: y += (x - y) k for each stage, with the
// flush rerun for a chunk in which a stage went faint.
struct reference_crossover {
    float low[2] = {0.0f, 0.0f};
    void process(const float* in, float* lows) {
        static const float k =
            1.0f - std::exp(-2.0f * float(M_PI) * DSP_ROTARY_CROSSOVER_HZ / float(DSP_ENGINE_RATE));
        float lp1 = low[0], lp2 = low[1];
        bool faint = false;
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            lp1 = lp1 + (in[i] - lp1) * k;
            lp2 = lp2 + (lp1 - lp2) * k;
            faint |= (std::fabs(lp1) < DSP_FX_FLUSH_THRESHOLD && lp1 != 0.0f) |
                     (std::fabs(lp2) < DSP_FX_FLUSH_THRESHOLD && lp2 != 0.0f);
            lows[i] = lp2;
        }
        if (faint) {
            lp1 = low[0];
            lp2 = low[1];
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                lp1 = dsp_fx_flush(lp1 + (in[i] - lp1) * k);
                lp2 = dsp_fx_flush(lp2 + (lp1 - lp2) * k);
                lows[i] = lp2;
            }
        }
        low[0] = lp1;
        low[1] = lp2;
    }
};

struct crossover_case {
    const char* name;
    std::vector<float> signal;
};

std::vector<crossover_case> cases() {
    constexpr size_t N = 48 * 2000; // 2 s
    std::vector<crossover_case> out;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> noise(N);
    for (float& v : noise) v = d(rng);
    out.push_back({"full-scale noise", noise});
    for (double hz : {20.0, 800.0, 5000.0, 20000.0, 23990.0}) {
        std::vector<float> x(N);
        for (size_t i = 0; i < N; ++i) x[i] = float(std::sin(2.0 * M_PI * hz * double(i) / 48000.0));
        out.push_back({"full-scale sine", x});
    }
    std::vector<float> steps(N);
    for (size_t i = 0; i < N; ++i) steps[i] = (i / 4801) % 2 == 0 ? 1.0f : -1.0f;
    out.push_back({"full-scale square steps", steps});
    std::vector<float> alternating(N);
    for (size_t i = 0; i < N; ++i) alternating[i] = i % 2 == 0 ? 1.0f : -1.0f;
    out.push_back({"Nyquist", alternating});
    // A burst, then silence long enough for both stages to sink through the
    // flush threshold to zero.
    std::vector<float> tail(N * 2, 0.0f);
    for (size_t i = 0; i < 4800; ++i) tail[i] = noise[i];
    out.push_back({"burst into silence", tail});
    std::vector<float> tiny(N);
    for (size_t i = 0; i < N; ++i) tiny[i] = noise[i] * 1e-18f;
    out.push_back({"signal near the flush threshold", tiny});
    return out;
}

// -100 dB of full scale, for every sample of every case.
TEST(SynthDspFxRotaryCrossover, BlockFormMatchesTheRecursionWithinMinus100dB) {
    constexpr float TOLERANCE = 1e-5f;
    for (const crossover_case& c : cases()) {
        dsp_rotary_crossover block{};
        reference_crossover reference;
        alignas(16) float a[SYNTH_CHUNK], b[SYNTH_CHUNK];
        float peak = 0.0f;
        bool finite = true, subnormal = false;
        for (size_t at = 0; at + SYNTH_CHUNK <= c.signal.size(); at += SYNTH_CHUNK) {
            block.process(c.signal.data() + at, a);
            reference.process(c.signal.data() + at, b);
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                peak = std::fmax(peak, std::fabs(a[i] - b[i]));
                finite &= std::isfinite(a[i]);
                subnormal |= std::fpclassify(a[i]) == FP_SUBNORMAL;
            }
        }
        EXPECT_LT(peak, TOLERANCE) << c.name;
        EXPECT_TRUE(finite) << c.name;
        EXPECT_FALSE(subnormal) << c.name;
        if (std::string(c.name) == "burst into silence") {
            // Both end on exact zeros, state and output.
            EXPECT_EQ(block.low[0], 0.0f);
            EXPECT_EQ(block.low[1], 0.0f);
            EXPECT_EQ(a[SYNTH_CHUNK - 1], 0.0f);
        }
    }
}

} // namespace
