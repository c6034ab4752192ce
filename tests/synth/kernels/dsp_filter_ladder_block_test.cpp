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

} // namespace
