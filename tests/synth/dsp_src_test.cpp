#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/signal_analysis.h"
#include "synth/dsp_src.h"

TEST(SampleRateConverter, PrimedConverterYieldsFramesFromTheFirstBlock) {
    struct Case {
        double from, to;
        size_t frames;
    };
    for (const Case c : {Case{44100, 48000, 1}, Case{44100, 48000, 512}, Case{48000, 44100, 48},
                         Case{48000, 96000, 48}, Case{96000, 48000, 17}, Case{48000, 8000, 48}}) {
        samplerate_converter src;
        const double ratio = src.setup(c.from, c.to, c.frames);
        ASSERT_DOUBLE_EQ(ratio, c.to / c.from);
        EXPECT_TRUE(src.converting());
        std::vector<float> in(c.frames, 0.0f);
        // Over a few blocks the yield follows the ratio; no block of a primed
        // converter waits for the filter to fill.
        size_t total = 0;
        for (int block = 0; block < 200; ++block) {
            const size_t n = src.process(in.data(), in.data(), c.frames);
            EXPECT_LE(n, src.max_output_frames());
            total += n;
            if (static_cast<double>(c.frames) * ratio >= 2.0) {
                EXPECT_GT(n, 0u) << c.from << " " << block;
            }
        }
        EXPECT_NEAR(static_cast<double>(total), 200.0 * static_cast<double>(c.frames) * ratio, 3.0)
            << c.from << " to " << c.to;
    }
}

TEST(SampleRateConverter, KeepsThePitchOfASine) {
    samplerate_converter src;
    ASSERT_GT(src.setup(44100, 48000, 256), 0.0);
    std::vector<float> in(256), out;
    size_t phase = 0;
    for (int block = 0; block < 200; ++block) {
        for (auto& x : in) x = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * phase++ / 44100.0));
        const size_t n = src.process(in.data(), nullptr, in.size());
        out.insert(out.end(), src.left(), src.left() + n);
        for (size_t k = 0; k < n; ++k) EXPECT_EQ(src.right()[k], 0.0f);
    }
    EXPECT_NEAR(signal_crossing_frequency(out.data() + 4800, out.size() - 4800, 48000.0), 1000.0, 0.01);
    EXPECT_NEAR(signal_peak(out.data() + 4800, out.size() - 4800), 0.5, 0.01);
}

TEST(SampleRateConverter, EqualRatesCopy) {
    samplerate_converter src;
    ASSERT_EQ(src.setup(48000, 48000, 4), 1.0);
    EXPECT_FALSE(src.converting());
    const float l[] = {1, 2, 3, 4}, r[] = {-1, -2, -3, -4};
    ASSERT_EQ(src.process(l, r, 4), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(src.left()[k], l[k]);
        EXPECT_EQ(src.right()[k], r[k]);
    }
}

TEST(SampleRateConverter, RefusesWhatItWasNotPreparedFor) {
    samplerate_converter src;
    std::vector<float> in(1024, 0.1f);
    EXPECT_EQ(src.process(in.data(), in.data(), 16), 0u); // never set up
    ASSERT_GT(src.setup(44100, 48000, 512), 0.0);
    EXPECT_EQ(src.process(in.data(), in.data(), 513), 0u);
    EXPECT_GT(src.process(in.data(), in.data(), 512), 0u);
    for (double from : {0.0, -1.0, 48000.0 * 1000.0}) {
        samplerate_converter bad;
        EXPECT_EQ(bad.setup(from, 48000, 64), 0.0) << from;
        EXPECT_EQ(bad.process(in.data(), in.data(), 16), 0u) << from;
    }
    EXPECT_EQ(src.setup(48000, 48000, 0), 0.0);
    EXPECT_EQ(src.process(in.data(), in.data(), 1), 0u);
}
