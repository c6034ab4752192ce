#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "synth/kernels/dsp_filter_ladder.h"

namespace {

// The block form is the per-sample saturated filter rearranged: for every
// output mix, cutoff and loop gain, loud and quiet input, it follows
// process(in, true) to within rounding, and leaves the same state behind.
TEST(DspFilterLadder, BlockFormFollowsTheSampleBySampleFilter) {
    struct mix_t {
        const char* name;
        float w[5];
        float (dsp_filter_ladder_multimode::*read)() const;
    };
    const mix_t mixes[] = {
        {"lp1", {0, 1, 0, 0, 0}, &dsp_filter_ladder_multimode::lp1},
        {"lp4", {0, 0, 0, 0, 1}, &dsp_filter_ladder_multimode::lp4},
        {"hp2", {1, -2, 1, 0, 0}, &dsp_filter_ladder_multimode::hp2},
        {"hp4", {1, -4, 6, -4, 1}, &dsp_filter_ladder_multimode::hp4},
        {"bp2", {0, 0, 4, -8, 4}, &dsp_filter_ladder_multimode::bp2},
        {"phaser", {1, -4, 12, -16, 8}, &dsp_filter_ladder_multimode::phaser},
    };
    uint32_t seed = 7;
    for (const mix_t& m : mixes) {
        for (float note : {20.0f, 64.0f, 110.0f}) {
            for (float k : {0.0f, 2.5f, 4.2f}) {
                for (float level : {0.01f, 3.0f}) {
                    dsp_filter_ladder_multimode a{}, b{};
                    a.set_cutoff_note(note);
                    a.k = k;
                    b = a;
                    std::vector<float> x(480), y(480);
                    for (float& v : x) {
                        seed = seed * 1664525u + 1013904223u;
                        v = level * (float(seed >> 8) * (1.0f / 8388608.0f) - 1.0f);
                    }
                    b.process_block_saturated(x.data(), y.data(), 240, m.w);
                    b.process_block_saturated(x.data() + 240, y.data() + 240, 240, m.w);
                    double worst = 0.0, peak = 1e-9;
                    for (size_t i = 0; i < x.size(); ++i) {
                        a.process(x[i], true);
                        const float want = (a.*m.read)();
                        worst = std::fmax(worst, std::fabs(double(want) - double(y[i])));
                        peak = std::fmax(peak, std::fabs(double(want)));
                    }
                    EXPECT_LT(worst, 1e-4 * std::fmax(1.0, peak)) << m.name << " " << note << " " << k << " " << level;
                    EXPECT_NEAR((a.*m.read)(), (b.*m.read)(), 1e-4 * std::fmax(1.0, peak)) << m.name;
                }
            }
        }
    }
}

// Without resonance the chunk-long blocks the effects run step the states
// two samples at a time; over every mix, the whole range of cutoffs and loud
// and quiet input they still follow process(in, true), the filter as first
// written, within -100 dB of full scale (loud input differs by 2.7e-6,
// as much as the one-sample steps did).
TEST(DspFilterLadder, OpenChunksFollowTheSampleBySampleFilter) {
    const float mixes[][5] = {{0, 1, 0, 0, 0}, {0, 0, 0, 0, 1}, {1, -4, 6, -4, 1}, {0, 0, 4, -8, 4}, {1, -4, 12, -16, 8}};
    uint32_t seed = 11;
    for (const auto& w : mixes)
        for (float note : {0.0f, 20.0f, 64.0f, 110.0f, 127.0f})
            for (float level : {0.01f, 3.0f}) {
                dsp_filter_ladder_multimode a{}, b{};
                a.set_cutoff_note(note);
                b = a;
                std::vector<float> x(48 * 400), y(x.size());
                for (float& v : x) {
                    seed = seed * 1664525u + 1013904223u;
                    v = level * (float(seed >> 8) * (1.0f / 8388608.0f) - 1.0f);
                }
                for (size_t at = 0; at < x.size(); at += 48) b.process_block_saturated(x.data() + at, y.data() + at, 48, w);
                double worst = 0.0;
                for (size_t i = 0; i < x.size(); ++i) {
                    a.process(x[i], true);
                    const double want = w[0] * a.u + w[1] * a.lp1() + w[2] * a.lp2() + w[3] * a.lp3() + w[4] * a.lp4();
                    worst = std::fmax(worst, std::fabs(want - double(y[i])));
                }
                EXPECT_LT(worst, 1e-5) << note << " " << level;
            }
}

} // namespace
