/*
 * Checks the curve and pitch lookup tables against known figures, then the functions that read
 * between their entries. The curve tests pass three tables through one loop; each spans 0 to 1
 * over entries 0 to 63, with entry 64 repeating the end value. The pitch tests pair a table of
 * note frequencies, in cycles per sample at 48 kHz, with a table of factors inside one semitone,
 * whose product gives a fractional note.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "synth/tables/dsp_curve_tables.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

struct curve_case_t {
    const char* name;
    const std::array<float, DSP_CURVE_TABLE_SIZE>* table;
    float entry1, entry2, entry32;
};

TEST(DspCurveTables, FiguresEndsAndMonotonic) {
    const curve_case_t cases[] = {
        {"lin", &dsp_curve_table_lin, 1.0f / 63.0f, 2.0f / 63.0f, 32.0f / 63.0f},
        {"log", &dsp_curve_table_log, 0.13602515f, 0.25354931f, float((1 - std::pow(10.0, -128.0 / 63)) / (1 - 1e-4))},
        {"exp", &dsp_curve_table_exp, 0.0000157440f, 0.0000339660f,
         float((std::pow(10.0, 128.0 / 63) - 1) / (1e4 - 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& t = *c.table;
        EXPECT_EQ(t[0], 0.0f);
        // The tolerance is relative because the exp curve starts near 0.0000157, where a fixed
        // 1e-6 would let an error of 6 percent pass.
        EXPECT_NEAR(t[1], c.entry1, std::fabs(c.entry1) * 1e-5);
        EXPECT_NEAR(t[2], c.entry2, std::fabs(c.entry2) * 1e-5);
        EXPECT_NEAR(t[32], c.entry32, 1e-6);
        EXPECT_NEAR(t[63], 1.0f, 1e-6);
        EXPECT_EQ(t[64], 1.0f);
        // Entry 64 equals the end value, so a strict rise can hold only up to entry 63 and the
        // loop leaves the last entry out.
        for (unsigned k = 1; k < DSP_CURVE_TABLE_SIZE - 1; ++k) EXPECT_GT(t[k], t[k - 1]) << k;
    }
}

TEST(DspCurveTables, ReadInterpolatesAndIsSafeAtTheEnds) {
    EXPECT_NEAR(dsp_curve_read(dsp_curve_table_lin, 0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(dsp_curve_read(dsp_curve_table_log, 1.0f), 1.0f, 1e-6);
    EXPECT_EQ(dsp_curve_read(dsp_curve_table_exp, 0.0f), 0.0f);
    // Out of range and NaN positions stay inside the table.
    EXPECT_NEAR(dsp_curve_read(dsp_curve_table_log, 7.0f), 1.0f, 1e-6);
    EXPECT_EQ(dsp_curve_read(dsp_curve_table_log, -1.0f), 0.0f);
    EXPECT_EQ(dsp_curve_read(dsp_curve_table_log, std::nanf("")), 0.0f);
    // Half way between entries 1 and 2 of the log curve.
    const float mid = (dsp_curve_table_log[1] + dsp_curve_table_log[2]) * 0.5f;
    // Positions scale by 63, not 64, so 1.5 / 63 lands exactly between entries 1 and 2.
    EXPECT_NEAR(dsp_curve_read(dsp_curve_table_log, 1.5f / 63.0f), mid, 1e-6);
}

TEST(DspPitchTables, NotesAtTheEngineRate) {
    EXPECT_NEAR(dsp_pitch_frequency[69], 0.0091666667f, 1e-9);
    EXPECT_NEAR(dsp_pitch_frequency[0], 0.000170329144f, 1e-10);
    EXPECT_NEAR(dsp_pitch_frequency[128], 0.276869798f, 1e-7);
    // Middle C: the stored cycles per sample times the rate gives hertz, just as 440 / 48000 gives
    // entry 69.
    EXPECT_NEAR(dsp_pitch_frequency[60] * 48000.0f, 261.625565f, 1e-3);
    for (unsigned k = 0; k + 12 < DSP_PITCH_NOTES; ++k)
        EXPECT_NEAR(dsp_pitch_frequency[k + 12] / dsp_pitch_frequency[k], 2.0f, 1e-5) << k;
}

TEST(DspPitchTables, SubSemitoneFactors) {
    EXPECT_EQ(dsp_multiplier_subsemitone[0], 1.0f);
    // The last factor is a whole semitone, 2^(1/12), so step k stands for 2^(k / 3060), with 3060
    // = 255 x 12.
    EXPECT_NEAR(dsp_multiplier_subsemitone[255], 1.05946309f, 1e-6);
    EXPECT_NEAR(dsp_multiplier_subsemitone[128], std::pow(2.0f, 128.0f / 3060.0f), 1e-6);
    for (unsigned k = 1; k < DSP_SUBSEMITONE_STEPS; ++k)
        EXPECT_GT(dsp_multiplier_subsemitone[k], dsp_multiplier_subsemitone[k - 1]) << k;
}

TEST(DspPitchTables, FractionalNotesAndClamping) {
    EXPECT_EQ(dsp_pitch_increment(69.0f), dsp_pitch_frequency[69]);
    // The fraction picks a factor by trunc(fraction x 256).
    EXPECT_EQ(dsp_pitch_increment(69.5f), dsp_pitch_frequency[69] * dsp_multiplier_subsemitone[128]);
    EXPECT_EQ(dsp_pitch_increment(69.25f), dsp_pitch_frequency[69] * dsp_multiplier_subsemitone[64]);
    // A note just below the next one reaches it but does not pass it.
    EXPECT_NEAR(dsp_pitch_increment(69.9999f), dsp_pitch_frequency[70], 1e-8);
    // 0.9999 x 256 truncates to 255, the whole-semitone factor; the small margin only allows for
    // float rounding of the product.
    EXPECT_LE(dsp_pitch_increment(69.9999f), dsp_pitch_frequency[70] * 1.000001f);
    EXPECT_EQ(dsp_pitch_increment(-3.0f), dsp_pitch_frequency[0]);
    EXPECT_EQ(dsp_pitch_increment(std::nanf("")), dsp_pitch_frequency[0]);
    EXPECT_EQ(dsp_pitch_increment(500.0f), dsp_pitch_frequency[128]);
}

} // namespace
