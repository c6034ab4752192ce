/*
 * Checks the LFO rate tables, the conversion of rates and bytes to table positions, and the sine
 * wave and fold tables. A rate entry is the step of a 32-bit phase advanced 1000 times a second,
 * so 1 Hz is 2^32 / 1000, about 4294967. Rates pass through a position whose low 8 bits are the
 * fraction between two entries.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "synth/tables/dsp_lfo_sine_tables.h"
#include "synth/tables/dsp_lfo_tables.h"

namespace {

TEST(DspLfoIncrements, FromOneFifteenthHertzTo150Hertz) {
    EXPECT_EQ(dsp_lfo_increments[0], 286331u);
    // The middle entry is the geometric mean of the ends: sqrt(150 / 15) is 3.162 Hz, so equal
    // steps of position multiply the rate by equal factors.
    EXPECT_EQ(dsp_lfo_increments[128], 13581879u);
    EXPECT_EQ(dsp_lfo_increments[256], 644245094u);
    EXPECT_NEAR(dsp_lfo_increment_hz(dsp_lfo_increments[0]), 1.0 / 15.0, 1e-6);
    EXPECT_NEAR(dsp_lfo_increment_hz(dsp_lfo_increments[256]), 150.0, 1e-6);
    for (unsigned k = 1; k < DSP_LFO_TABLE_SIZE; ++k) EXPECT_GT(dsp_lfo_increments[k], dsp_lfo_increments[k - 1]) << k;
}

TEST(DspLfoIncrements, SlowTableFromADayToASecond) {
    // One cycle a day needs a step of 49.71, and the table truncates it; rounding would give 50.
    EXPECT_EQ(dsp_lfo_slow_increments[0], 49u);
    EXPECT_EQ(dsp_lfo_slow_increments[128], 14611u);
    EXPECT_EQ(dsp_lfo_slow_increments[256], 4294967u);
    for (unsigned k = 1; k < DSP_LFO_TABLE_SIZE; ++k)
        EXPECT_GE(dsp_lfo_slow_increments[k], dsp_lfo_slow_increments[k - 1]) << k;
}

// The 16-bit read must rise with the position and never leave the table's
// range, even at the top position where the next entry is the last one.
TEST(DspLfoIncrements, InterpolatedReadStaysInRangeAndRises) {
    for (const auto* table : {&dsp_lfo_increments, &dsp_lfo_slow_increments}) {
        uint32_t previous = 0;
        for (int p = 0; p <= DSP_LFO_POSITION_MAX; ++p) {
            const uint32_t inc = dsp_lfo_increment_at(*table, p);
            // A fatal assertion stops at the first bad position instead of reporting thousands of
            // them.
            ASSERT_GE(inc, previous) << p;
            ASSERT_LE(inc, (*table)[256]) << p;
            previous = inc;
        }
        EXPECT_EQ(dsp_lfo_increment_at(*table, 0), (*table)[0]);
        // Position 128 x 256 has a zero fraction, so it must return entry 128 unchanged.
        EXPECT_EQ(dsp_lfo_increment_at(*table, 128 * 256), (*table)[128]);
        EXPECT_EQ(dsp_lfo_increment_at(*table, -5), (*table)[0]);
        EXPECT_EQ(dsp_lfo_increment_at(*table, 1 << 20), dsp_lfo_increment_at(*table, DSP_LFO_POSITION_MAX));
    }
}

TEST(DspLfoIncrements, RatePositions) {
    EXPECT_EQ(dsp_lfo_position(0.0f), 0);
    EXPECT_EQ(dsp_lfo_position(1.0f), DSP_LFO_POSITION_MAX);
    // The product is truncated, which leaves half rate one position short of entry 128 at 32768.
    EXPECT_EQ(dsp_lfo_position(0.5f), 32767);
    EXPECT_EQ(dsp_lfo_position(std::nanf("")), 0);
    // The modulators read their byte as a unit value, 127 as the top.
    EXPECT_EQ(dsp_lfo_rate_of(64.0f), 0.5f);
    EXPECT_EQ(dsp_lfo_rate_of(127.0f), 1.0f);
    // The slow rate runs the other way: the top byte gives 0 and byte 0 gives 1.
    EXPECT_EQ(dsp_slow_lfo_rate_of(127.0f), 0.0f);
    EXPECT_EQ(dsp_slow_lfo_rate_of(0.0f), 1.0f);
}

TEST(DspLfoSineTables, WaveAndFoldFigures) {
    EXPECT_EQ(dsp_lfo_sine_wave[0], 0);
    EXPECT_EQ(dsp_lfo_sine_wave[256], 32767);
    EXPECT_EQ(dsp_lfo_sine_wave[768], -32767);
    EXPECT_EQ(dsp_lfo_sine_wave[1024], 0);
    for (unsigned k = 0; k < DSP_LFO_SINE_TABLE_SIZE; ++k)
        ASSERT_EQ(dsp_lfo_sine_wave[k], short(std::lround(32767.0 * std::sin(2.0 * M_PI * k / 1024.0)))) << k;

    EXPECT_EQ(dsp_lfo_sine_fold_power[0], -32767);
    EXPECT_EQ(dsp_lfo_sine_fold_power[512], 0);
    // Entry k stands for x = (k - 512) / 512, raised to the seventh power; 768 gives x = 0.5 and a
    // stored value of 256.
    EXPECT_EQ(dsp_lfo_sine_fold_power[768], short(std::lround(32767.0 * std::pow(0.5, 7))));
    EXPECT_EQ(dsp_lfo_sine_fold_power[1024], dsp_lfo_sine_fold_power[1023]);

    const struct {
        unsigned k;
        short v;
    } fold[] = {{512, 0},      {520, 10051}, {544, 25803}, {576, 844},   {600, -18317}, {640, 5292},
                {768, 20079},  {896, 29274}, {1023, 32746}, {1024, 32746}, {0, -32767}};
    for (const auto& f : fold) EXPECT_EQ(dsp_lfo_sine_fold_sine[f.k], f.v) << f.k;
    // Odd about the middle.
    for (unsigned k = 1; k < 512; ++k) ASSERT_EQ(dsp_lfo_sine_fold_sine[512 - k], -dsp_lfo_sine_fold_sine[512 + k]) << k;
}

} // namespace
