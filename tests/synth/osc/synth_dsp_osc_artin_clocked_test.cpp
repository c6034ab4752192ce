#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "osc_model_rig.h"
#include "osc_pitch.h"
#include "patch/types/metapatch_types.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char TOY = 11, CLKN = 7;
constexpr unsigned CLOCK = 4, BITS = 5;        // TOY
constexpr unsigned CYCLE = 4, QUANTIZE = 5;    // CLKN
constexpr unsigned SETTLE_CHUNKS = 200;        // for the smoothed controls to arrive

std::vector<float> settled(osc_rig& rig, size_t samples) {
    rig.render(SETTLE_CHUNKS * SYNTH_CHUNK);
    return rig.render(samples);
}

// Lengths of the runs of equal samples, the first and last (cut off) left out.
std::vector<size_t> run_lengths(const std::vector<float>& x) {
    std::vector<size_t> runs;
    size_t start = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i] != x[i - 1]) {
            if (start != 0) runs.push_back(i - start);
            start = i;
        }
    return runs;
}

// The shortest lag at which x repeats exactly over its second half; 0 if none.
size_t exact_period(const std::vector<float>& x) {
    const size_t half = x.size() / 2;
    for (size_t lag = 1; lag < half; ++lag) {
        bool same = true;
        for (size_t i = half; i + lag < x.size() && same; ++i) same = x[i] == x[i + lag];
        if (same) return lag;
    }
    return 0;
}

} // namespace

// The clock rate sets how long a value is held: 512 sub-steps (128 output
// samples) at 0, one sub-step at 127 so that the output moves every sample.
TEST(ArtinToy, ClockRateSetsHowLongEachValueIsHeld) {
    struct case_t {
        unsigned char clock;
        size_t shortest, longest;
    };
    for (const case_t& c : {case_t{0, 128, 128}, case_t{127, 1, 1}}) {
        auto rig = osc_model(TOY, 69.0f, {{CLOCK, c.clock}, {BITS, 0}});
        const std::vector<size_t> runs = run_lengths(settled(*rig, 24000));
        ASSERT_GT(runs.size(), 20u) << int(c.clock);
        EXPECT_EQ(*std::min_element(runs.begin(), runs.end()), c.shortest) << int(c.clock);
        EXPECT_EQ(*std::max_element(runs.begin(), runs.end()), c.longest) << int(c.clock);
    }
}

// Bit-crushing 0 is the plain 8-bit sawtooth: one falling edge per cycle
// and a level rising across it; masking bits breaks the ramp into fewer
// levels and changes the wave.
TEST(ArtinToy, BitCrushingZeroIsThePlainSawtoothAndMaskingChangesIt) {
    const double f = note_hz(57);
    auto plain = osc_model(TOY, 57.0f, {{BITS, 0}});
    const std::vector<float> x = settled(*plain, 32768);
    EXPECT_NEAR(signal_cents(signal_crossing_frequency(x.data(), x.size(), RATE), f), 0.0, 5.0);
    std::set<float> levels(x.begin(), x.end());
    EXPECT_GT(levels.size(), 200u); // close to all 256 steps of the ramp
    auto masked = osc_model(TOY, 57.0f, {{BITS, 127}});
    const std::vector<float> y = settled(*masked, 32768);
    EXPECT_LT(std::set<float>(y.begin(), y.end()).size(), levels.size() / 2);
    std::vector<float> d(x.size());
    for (size_t i = 0; i < x.size(); ++i) d[i] = y[i] - x[i];
    EXPECT_GT(signal_rms(d.data(), d.size()), 0.3 * signal_rms(x.data(), x.size()));
}

// Through the whole engine the toy plays its note within a cent.
TEST(ArtinToy, InTuneThroughTheEngine) {
    for (unsigned char note : {24, 48, 69, 96}) {
        const std::vector<float> x = osc_engine_note(TOY, {{BITS, 0}}, note);
        ASSERT_GT(signal_rms(x.data(), x.size()), 1e-3) << int(note);
        EXPECT_NEAR(signal_cents(osc_pitch(x, note_hz(note), RATE), note_hz(note)), 0.0, 1.0) << int(note);
    }
}

// Quantization bytes 0..8 leave two levels, +-0.5; from byte 9 on there are more.
TEST(ArtinClkn, LowQuantizationPlaysOnlyTwoLevels) {
    for (unsigned char q = 0; q <= 12; ++q) {
        // A fixed draw: an unlucky one may hold two levels for a whole second.
        dsp_random_seed(3);
        auto rig = osc_model(CLKN, 60.0f, {{QUANTIZE, q}});
        const std::vector<float> x = settled(*rig, 48000);
        const std::set<float> levels(x.begin(), x.end());
        if (q <= 8) {
            ASSERT_EQ(levels.size(), 2u) << int(q);
            EXPECT_NEAR(*levels.begin(), -0.5, 1e-3) << int(q);
            EXPECT_NEAR(*levels.rbegin(), 0.5, 1e-3) << int(q);
        } else {
            EXPECT_GT(levels.size(), 2u) << int(q);
        }
    }
}

// At the default cycle length the random values repeat every 16 clock
// ticks; a longer cycle repeats later, and a new trigger draws a new loop.
TEST(ArtinClkn, TheDefaultCycleRepeatsEverySixteenTicks) {
    struct case_t {
        unsigned char cycle;
        size_t ticks;
    };
    for (const case_t& c : {case_t{121, 16}, case_t{64, 0}}) {
        dsp_random_seed(5);
        auto rig = osc_model(CLKN, 48.0f, {{CYCLE, c.cycle}, {QUANTIZE, 127}});
        const std::vector<float> x = settled(*rig, 96000);
        const std::vector<size_t> runs = run_lengths(x);
        const size_t tick = *std::min_element(runs.begin(), runs.end());
        const size_t period = exact_period(x);
        if (c.ticks != 0) {
            EXPECT_EQ(period, c.ticks * tick) << int(c.cycle);
        } else {
            EXPECT_TRUE(period == 0 || period > 16 * tick) << int(c.cycle); // far longer than the default
        }
    }
}

TEST(ArtinClkn, ATriggerDrawsANewLoop) {
    dsp_random_seed(9);
    auto rig = osc_model(CLKN, 48.0f, {{QUANTIZE, 127}});
    const std::vector<float> first = settled(*rig, 9600);
    rig->triggers[1] = 1; // the default trigger source
    const std::vector<float> retriggered = rig->render(9600 + 2 * SYNTH_CHUNK);
    rig->triggers[1] = 0;
    const std::vector<float> later = rig->render(9600);
    EXPECT_NE(exact_period(first), 0u);
    // The loop before and after the trigger differ; after it, it repeats again.
    const std::vector<float> tail(retriggered.end() - 4800, retriggered.end());
    EXPECT_FALSE(std::equal(tail.begin(), tail.end(), first.end() - 4800));
    EXPECT_NE(exact_period(later), 0u);
}
