#include <gtest/gtest.h>

#include <cmath>

#include "synth/tables/dsp_smoother_tables.h"

namespace {

TEST(DspSmootherTables, StepCountRows) {
    const struct {
        unsigned i;
        float steps;
    } rows[] = {{0, 0.0f},       {1, 3.1496063f},   {2, 6.2992126f},   {16, 50.3937f}, {32, 101.18110f},
                {64, 253.93701f}, {96, 606.29919f}, {127, 5000.0f}, {128, 5000.0f}};
    for (const auto& r : rows) EXPECT_NEAR(dsp_smoother_table_linear_step_count[r.i], r.steps, 1e-3) << r.i;
    for (unsigned i = 1; i < 128; ++i)
        EXPECT_GT(dsp_smoother_table_linear_step_count[i], dsp_smoother_table_linear_step_count[i - 1]) << i;
}

TEST(DspSmootherTables, InverseStepCount) {
    EXPECT_EQ(dsp_smoother_table_linear_inv_step_count[0], 1.0f);
    for (unsigned i = 1; i < DSP_SMOOTHER_TABLE_SIZE; ++i)
        EXPECT_NEAR(dsp_smoother_table_linear_inv_step_count[i] * dsp_smoother_table_linear_step_count[i], 1.0f, 1e-6)
            << i;
}

TEST(DspSmootherTables, ExponentialTimeConstantRows) {
    const struct {
        unsigned i;
        float c;
    } rows[] = {{0, 0.0f},       {1, 0.111478f},  {2, 0.333884f},  {16, 0.871865f}, {32, 0.933986f},
                {64, 0.973155f}, {96, 0.988668f}, {127, 0.998619f}, {128, 0.998619f}};
    for (const auto& r : rows) EXPECT_NEAR(dsp_smoother_table_exponential_time_constant[r.i], r.c, 1e-6) << r.i;
    for (unsigned i = 1; i < 128; ++i)
        EXPECT_GT(dsp_smoother_table_exponential_time_constant[i], dsp_smoother_table_exponential_time_constant[i - 1]);
}

// A one-pole glide with the factor of a position has closed about a thousandth
// of the distance after the linear ramp's length at that position.
TEST(DspSmootherTables, ExponentialSettlesOverTheRampLength) {
    for (unsigned i : {4u, 32u, 64u, 100u, 127u}) {
        const double c = dsp_smoother_table_exponential_time_constant[i];
        const double n = dsp_smoother_table_linear_step_count[i];
        EXPECT_NEAR(std::pow(c, n), 0.001, 3e-5) << i;
    }
}

// The shown glide time is how long a linear ramp of the mapping evaluation
// steps for that byte, one chunk (a millisecond) per step, before it lands on
// its target.
TEST(DspSmootherTables, SecondsAreTheChunksTheRampTakes) {
    for (unsigned b = 0; b < 128; ++b) {
        const float position = dsp_smoother_position_of(float(b));
        const float planned = dsp_table_read(dsp_smoother_table_linear_step_count, position);
        const uint64_t steps = dsp_smoother_steps_at(position);
        const float step = steps > 0 ? dsp_table_read(dsp_smoother_table_linear_inv_step_count, position) : 0.0f;
        float current = 0.0f;
        uint64_t chunks = 0;
        for (uint64_t left = steps; left > 0; --left, ++chunks) current += step;
        // What is left for the landing chunk is less than one step.
        EXPECT_LE(1.0f - current, steps > 0 ? step * 1.001f : 1.0f) << b;
        EXPECT_GE(planned, float(chunks)) << b;
        EXPECT_LT(planned, float(chunks + 1)) << b;
        EXPECT_FLOAT_EQ(dsp_smoother_table_seconds[b], float(chunks) / 1000.0f) << b;
    }
    EXPECT_EQ(dsp_smoother_table_seconds[0], 0.0f);
    EXPECT_EQ(dsp_smoother_table_seconds[64], 0.25f); // position 63.5, 250.8 chunks
    EXPECT_EQ(dsp_smoother_table_seconds[127], 5.0f);
    for (unsigned b = 1; b < 128; ++b) EXPECT_GE(dsp_smoother_table_seconds[b], dsp_smoother_table_seconds[b - 1]) << b;
}

// The slew limiter's time table holds the corners of the same ramp curve, so
// reading it at 4 x gives the ramp length at 127 x.
TEST(DspSmootherTables, SlewLimiterSecondsFollowTheRampLengths) {
    const float corners[] = {0.0f, 0.1f, 0.25f, 0.5f, 5.0f, 5.0f};
    for (unsigned k = 0; k < DSP_SLEW_LIMITER_TABLE_SIZE; ++k)
        EXPECT_NEAR(dsp_slew_limiter_table_seconds[k], corners[k], 1e-7) << k;
    for (unsigned i = 0; i <= 127; ++i) {
        const float x = float(i) / 127.0f;
        const float seconds = dsp_table_read(dsp_slew_limiter_table_seconds, x * DSP_SLEW_LIMITER_POSITION_MAX);
        EXPECT_NEAR(seconds * 1000.0f, dsp_smoother_table_linear_step_count[i], 2e-3f) << i;
    }
}

} // namespace
