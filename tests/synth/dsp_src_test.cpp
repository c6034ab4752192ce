#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstring>
#include <vector>

#include "support/signal_analysis.h"
#include "synth/dsp_src.h"

namespace {

// Level in dB of the tone of frequency f in x, by a least-squares fit of a
// sine and a cosine at exactly that frequency.
double tone_level_db(const float* x, size_t n, double rate, double f) {
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 2.0 * std::numbers::pi * f * static_cast<double>(i) / rate;
        const double s = std::sin(w), c = std::cos(w);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        xs += x[i] * s;
        xc += x[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    return 20.0 * std::log10(std::sqrt(a * a + b * b));
}

std::vector<float> tone(double f, double rate, size_t n, double amplitude = 0.5) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / rate));
    return x;
}

// The engine's 48 kHz tone converted to `to` in chunks of 48.
std::vector<float> converted_tone(double f, double to, size_t frames) {
    samplerate_converter src;
    EXPECT_GT(src.setup(48000.0, to, 48), 0.0);
    const std::vector<float> in = tone(f, 48000.0, frames);
    std::vector<float> out;
    for (size_t done = 0; done + 48 <= in.size(); done += 48) {
        const size_t n = src.process(in.data() + done, in.data() + done, 48);
        out.insert(out.end(), src.left(), src.left() + n);
    }
    return out;
}

} // namespace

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

TEST(SampleRateConverter, SweepStaysFlatAndLeavesNoImages) {
    // The measures see the faults they exist for: a 0.2 dB loss and an image
    // at -80 dB.
    {
        const std::vector<float> quiet = tone(1000.0, 48000.0, 16384, 0.5 * std::pow(10.0, -0.2 / 20.0));
        EXPECT_NEAR(tone_level_db(quiet.data(), quiet.size(), 48000.0, 1000.0) - 20.0 * std::log10(0.5), -0.2, 0.01);
        std::vector<float> imaged = tone(1000.0, 48000.0, 16384);
        const std::vector<float> image = tone(15100.0, 48000.0, 16384, 0.5e-4);
        for (size_t i = 0; i < imaged.size(); ++i) imaged[i] += image[i];
        EXPECT_GT(signal_worst_inharmonic_db(imaged.data(), imaged.size(), 48000.0, 1000.0), -90.0);
    }
    constexpr size_t ANALYSED = 16384;
    for (double to : {44100.0, 96000.0}) {
        // Tones whose images never fall on one of their harmonics.
        for (double f : {97.0, 1013.0, 4999.0, 9973.0, 14011.0, 16993.0, 17989.0, 19013.0, 19997.0}) {
            const std::vector<float> out = converted_tone(f, to, 24000 + 2 * ANALYSED);
            ASSERT_GT(out.size(), ANALYSED + 4096);
            const float* x = out.data() + 4096; // past the start
            const double level = tone_level_db(x, ANALYSED, to, f) - 20.0 * std::log10(0.5);
            if (f <= 18000.0) {
                EXPECT_NEAR(level, 0.0, 0.1) << f << " Hz to " << to;
            } else {
                EXPECT_LT(level, 0.1) << f << " Hz to " << to;
                EXPECT_GT(level, -6.0) << f << " Hz to " << to;
            }
            EXPECT_LT(signal_worst_inharmonic_db(x, ANALYSED, to, f), -90.0) << f << " Hz to " << to;
        }
    }
}

TEST(SampleRateConverter, KeepsThePitchAtARateWithoutACommonFraction) {
    // A host clock that runs slightly off its nominal rate.
    constexpr double to = 44123.7;
    const std::vector<float> out = converted_tone(1000.0, to, 48000);
    ASSERT_GT(out.size(), 40000u);
    EXPECT_NEAR(signal_cents(signal_crossing_frequency(out.data() + 2000, out.size() - 2000, to), 1000.0), 0.0, 0.01);
    EXPECT_NEAR(tone_level_db(out.data() + 2000, 32768, to, 1000.0) - 20.0 * std::log10(0.5), 0.0, 0.01);
}

TEST(SampleRateConverter, LongSilenceIsSkippedWithTheSameOutput) {
    // Sound, a long silence, a tone that starts mid-block, and a note of
    // negative zeros: with and without skipping the output is the same.
    struct Case {
        double from, to;
        size_t block;
    };
    for (const Case c : {Case{48000, 44100, 48}, Case{44100, 48000, 333}, Case{48000, 96000, 48}}) {
        std::vector<float> in = tone(440.0, c.from, static_cast<size_t>(c.from * 2.0));
        const size_t quiet_from = static_cast<size_t>(c.from * 0.3), quiet_to = static_cast<size_t>(c.from * 1.3) + 7;
        std::fill(in.begin() + static_cast<long>(quiet_from), in.begin() + static_cast<long>(quiet_to), 0.0f);
        in[quiet_from + 1000] = -0.0f;
        std::vector<float> out[2];
        size_t skipped = 0, skipped_in_sound = 0;
        for (int skipping = 0; skipping < 2; ++skipping) {
            samplerate_converter src;
            ASSERT_GT(src.setup(c.from, c.to, c.block), 0.0);
            src.set_skip_silence(skipping == 1);
            // Blocks of every length up to the largest, the same in both runs:
            // a short block leaves old frames past the history's end.
            uint32_t lcg = 12345;
            for (size_t done = 0;;) {
                lcg = lcg * 1664525u + 1013904223u;
                const size_t length = lcg >> 31 ? c.block : 1 + (lcg >> 8) % c.block;
                if (done + length > in.size()) break;
                const size_t n = src.process(in.data() + done, in.data() + done, length);
                out[skipping].insert(out[skipping].end(), src.left(), src.left() + n);
                out[skipping].insert(out[skipping].end(), src.right(), src.right() + n);
                if (skipping == 1) {
                    skipped += src.skipped_frames();
                    if (done + length < quiet_from || done > quiet_to + 1000) skipped_in_sound += src.skipped_frames();
                }
                done += length;
            }
        }
        // Bit for bit: a zero of the wrong sign would be a difference too.
        ASSERT_EQ(out[0].size(), out[1].size());
        EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), out[0].size() * sizeof(float)), 0)
            << c.from << " to " << c.to;
        // Most of the silence is skipped, none of the sound.
        EXPECT_GT(static_cast<double>(skipped), 0.9 * (c.to / c.from) * static_cast<double>(quiet_to - quiet_from))
            << c.from << " to " << c.to;
        EXPECT_EQ(skipped_in_sound, 0u) << c.from << " to " << c.to;
    }
}
