// The block forms of the follower and ladder kernels compute what their
// sample-by-sample forms compute.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "synth/kernels/dsp_envelope_follower.h"
#include "synth/kernels/dsp_filter_ladder.h"

namespace {

// Runs two kernel objects with equal settings over the same noise, one fed sample by sample and
// the other in blocks of 48, and compares them chunk by chunk. State carries over between chunks,
// so a drift in one shows up in later ones. The silent stretches make the follower release as well
// as attack.
std::vector<float> noise_bursts(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = (i / 2400) % 2 == 0 ? 0.8f * d(rng) : 0.0f; // 50 ms on, 50 ms off
    return x;
}

TEST(DspBlockForms, FollowerBlockSumMatchesTheSampleForm) {
    // The first pair has the smaller coefficient for attack, the second for release.
    for (const auto& [attack, release] : {std::pair{0.9793822f, 0.9995834f}, std::pair{0.9998611f, 0.9793822f}}) {
        const std::vector<float> x = noise_bursts(48 * 400, 3);
        dsp_envelope_follower a{}, b{};
        for (size_t c = 0; c < 400; ++c) {
            float expected = 0.0f;
            for (size_t i = 0; i < 48; ++i) expected += a.process_with_timbre(x[c * 48 + i], attack, release, nullptr);
            const float got = b.process_block_sum(x.data() + c * 48, 48, attack, release);
            // The bound grows with the sum but keeps a floor of 1e-4 for near-silent chunks.
            ASSERT_NEAR(got, expected, 1e-4f * (1.0f + expected)) << "chunk " << c;
        }
    }
}

TEST(DspBlockForms, OpenLadderHighpassMatchesTheSampleForm) {
    for (float note : {44.45f, 82.0f, 120.65f}) {
        dsp_filter_ladder_multimode a{}, b{};
        a.set_cutoff_note(note);
        b.set_cutoff_note(note);
        const std::vector<float> x = noise_bursts(48 * 200, 5);
        std::vector<float> h(48);
        for (size_t c = 0; c < 200; ++c) {
            b.process_open_highpass4(x.data() + c * 48, h.data(), 48);
            for (size_t i = 0; i < 48; ++i) {
                // hp4() reads the state after this sample, so compare before the next process
                // call.
                a.process(x[c * 48 + i], true);
                ASSERT_NEAR(h[i], a.hp4(), 1e-4f) << note << " sample " << c * 48 + i;
            }
        }
    }
}

} // namespace
