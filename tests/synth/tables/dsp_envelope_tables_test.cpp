/*
 * Checks the envelope's increment table and its three segment shapes. An increment is the part of
 * a segment covered per millisecond, so its reciprocal is the segment length, from 2 ms at entry 0
 * to 8 seconds at entry 256. Both kinds of table repeat entry 256 in entry 257.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "synth/tables/dsp_envelope_shapes.h"
#include "synth/tables/dsp_envelope_tables.h"

namespace {

TEST(DspEnvelopeIncrement, SegmentLengthsAtTheListedRows) {
    const struct {
        unsigned k;
        double ms;
    } rows[] = {{0, 2.0},        {16, 5.787},     {32, 14.17},      {64, 60.746},
                {96, 193.593},   {128, 507.199},  {160, 1156.191},  {192, 2375.322},
                {224, 4501.823}, {255, 7864.216}, {256, 8000.0}};
    for (const auto& r : rows) {
        const double ms = 1.0 / double(dsp_envelope_increment[r.k]);
        // The listed lengths are rounded to three decimals, hence the fixed 5e-4; the relative
        // part covers float error in the long segments.
        EXPECT_NEAR(ms, r.ms, r.ms * 2e-6 + 5e-4) << "k = " << r.k;
    }
    EXPECT_EQ(dsp_envelope_increment[0], 0.5f);
    EXPECT_EQ(dsp_envelope_increment[256], 0.000125f);
    EXPECT_EQ(dsp_envelope_increment[257], dsp_envelope_increment[256]);
}

TEST(DspEnvelopeIncrement, LongerSegmentsForLongerTimes) {
    for (unsigned k = 1; k <= DSP_ENVELOPE_TABLE_STEPS; ++k)
        EXPECT_LT(dsp_envelope_increment[k], dsp_envelope_increment[k - 1]) << k;
}

TEST(DspEnvelopeIncrement, ReadAtTimeValue) {
    EXPECT_EQ(dsp_envelope_increment_at(0.0f), 0.5f);
    EXPECT_EQ(dsp_envelope_increment_at(1.0f), 0.000125f);
    // Times above 1 hold at the longest segment.
    EXPECT_EQ(dsp_envelope_increment_at(2.0f), 0.000125f);
    EXPECT_EQ(dsp_envelope_increment_at(0.5f), dsp_envelope_increment[128]);
    // 16.5 / 256 falls between two entries, so a read that snapped to either of them would fail
    // one of the strict comparisons.
    const float between = dsp_envelope_increment_at(16.5f / 256.0f);
    EXPECT_LT(between, dsp_envelope_increment[16]);
    EXPECT_GT(between, dsp_envelope_increment[17]);
}

TEST(DspEnvelopeShapes, FiguresOfTheThreeCurves) {
    const float* line = dsp_envelope_shapes[0];
    const float* slow = dsp_envelope_shapes[1];
    const float* fast = dsp_envelope_shapes[2];
    EXPECT_EQ(line[64], 0.25f);
    EXPECT_EQ(line[256], 1.0f);
    EXPECT_NEAR(slow[32], 0.001f, 5e-6);
    EXPECT_NEAR(slow[64], 0.01003f, 5e-6);
    EXPECT_NEAR(slow[128], 0.10013f, 5e-6);
    EXPECT_NEAR(slow[192], 0.38477f, 5e-6);
    EXPECT_NEAR(fast[1], (1.0 - std::exp(-4.0 / 256)) / (1.0 - std::exp(-4.0)), 1e-7);
    // The fast curve is (1 - e^(-4x)) / (1 - e^-4) with x = k / 256; at entry 128 that is about
    // 0.881, well past half way.
    EXPECT_NEAR(fast[128], (1.0 - std::exp(-2.0)) / (1.0 - std::exp(-4.0)), 1e-6);
    for (const float* curve : {line, slow, fast}) {
        EXPECT_EQ(curve[0], 0.0f);
        EXPECT_NEAR(curve[256], 1.0f, 1e-6);
        EXPECT_EQ(curve[257], curve[256]);
        // The strict rise ends at the last step, because the entry after it is a copy.
        for (unsigned k = 1; k <= DSP_ENVELOPE_TABLE_STEPS; ++k) EXPECT_GT(curve[k], curve[k - 1]) << k;
    }
}

} // namespace
