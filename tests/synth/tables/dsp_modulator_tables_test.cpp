// The tables the modulators add: the sigmoid curves, the per-sample smoother
// factors, the physics parameter tables and the circle map's sine.
#include <gtest/gtest.h>

#include <cmath>

#include "synth/tables/dsp_curve_tables.h"
#include "synth/tables/dsp_physics_tables.h"
#include "synth/tables/dsp_smoother_tables.h"

namespace {

// The rows pin single entries, each with its own tolerance; zero demands the exact value. The loop
// below then checks the symmetry and rise of the whole curve.
TEST(DspModulatorTables, SigmoidCurveRowsAndSymmetry) {
    const struct {
        const char* name;
        const std::array<float, DSP_CURVE_TABLE_SIZE>& t;
        unsigned k;
        float value, tolerance;
    } rows[] = {
        {"sig", dsp_curve_table_sig, 0, 0.0f, 0.0f},        {"sig", dsp_curve_table_sig, 1, 0.0003f, 5e-6f},
        {"sig", dsp_curve_table_sig, 31, 0.4668f, 5e-5f},   {"sig", dsp_curve_table_sig, 32, 0.5332f, 5e-5f},
        {"sig", dsp_curve_table_sig, 63, 1.0f, 0.0f},       {"sig", dsp_curve_table_sig, 64, 1.0f, 0.0f},
        {"sigplateau", dsp_curve_table_sigplateau, 0, 0.0f, 1e-7f},
        {"sigplateau", dsp_curve_table_sigplateau, 1, 0.047889f, 1e-6f},
        {"sigplateau", dsp_curve_table_sigplateau, 31, 0.5f, 5e-5f},
        {"sigplateau", dsp_curve_table_sigplateau, 32, 0.5f, 5e-5f},
        {"sigplateau", dsp_curve_table_sigplateau, 33, 0.5f, 5e-5f},
        {"sigplateau", dsp_curve_table_sigplateau, 63, 1.0f, 1e-7f},
        {"sigplateau", dsp_curve_table_sigplateau, 64, 1.0f, 0.0f},
    };
    for (const auto& r : rows) EXPECT_NEAR(r.t[r.k], r.value, r.tolerance) << r.name << " " << r.k;
    // The curve proper is entries 0 to 63, so k mirrors 63 - k and the centre lies between entries
    // 31 and 32: 0.4668 + 0.5332 = 1. Entry 64 only repeats the end and has no mirror.
    for (unsigned k = 0; k <= 63; ++k) {
        EXPECT_NEAR(dsp_curve_table_sig[k] + dsp_curve_table_sig[63 - k], 1.0f, 1e-6f) << k;
        EXPECT_NEAR(dsp_curve_table_sigplateau[k] + dsp_curve_table_sigplateau[63 - k], 1.0f, 1e-6f) << k;
        // Entry 0 has no predecessor, and k - 1 would wrap around as an unsigned value.
        if (k > 0) {
            EXPECT_GT(dsp_curve_table_sig[k], dsp_curve_table_sig[k - 1]) << k;
            // Equal neighbours are allowed here, since the plateau holds 0.5 over several entries.
            EXPECT_GE(dsp_curve_table_sigplateau[k], dsp_curve_table_sigplateau[k - 1]) << k;
        }
    }
    // The S-curve is steep in the middle, the plateau curve flat there.
    EXPECT_GT(dsp_curve_table_sig[33] - dsp_curve_table_sig[30], 0.15f);
    EXPECT_LT(dsp_curve_table_sigplateau[33] - dsp_curve_table_sigplateau[30], 0.001f);
}

// Per sample, a chunk of 48 samples gives the per-chunk factor, so a follower
// at the audio rate takes the same time that the time display shows.
TEST(DspModulatorTables, PerSampleSmootherFactorsCompoundToThePerChunkOnes) {
    EXPECT_EQ(dsp_smoother_sample_table_exponential_time_constant[0], 0.0f);
    for (unsigned i = 1; i < DSP_SMOOTHER_TABLE_SIZE; ++i) {
        // At position 64 the chunk factor is 0.973155 and the sample factor about 0.999433.
        // Raising it to the 48th power also multiplies its relative rounding error by about 48, so
        // the comparison below allows 2e-5.
        const double chunk = std::pow(double(dsp_smoother_sample_table_exponential_time_constant[i]), 48.0);
        EXPECT_NEAR(chunk, dsp_smoother_table_exponential_time_constant[i], 2e-5) << i;
    }
}

TEST(DspModulatorTables, PhysicsTablesAtTheirPositions) {
    const struct {
        const char* name;
        // Each row names the function that reads its table, so one loop covers parameters of
        // different ranges; v is on the 0 to 127 scale.
        float (*read)(float);
        float v, value;
    } rows[] = {
        {"dt", dsp_bouncing_ball_dt, 0.0f, 0.0001f},          {"dt", dsp_bouncing_ball_dt, 64.0f, 0.01f},
        {"dt", dsp_bouncing_ball_dt, 127.0f, 0.1f},           {"dt", dsp_bouncing_ball_dt, 117.3333333f, 0.075f},
        {"restitution", dsp_bouncing_ball_restitution, 64.0f, 0.7f},
        {"restitution", dsp_bouncing_ball_restitution, 127.0f, 0.99f},
        {"stiffness", dsp_spring_damper_stiffness, 0.0f, 0.00001f},
        {"stiffness", dsp_spring_damper_stiffness, 64.0f, 0.00175f},
        {"stiffness", dsp_spring_damper_stiffness, 127.0f, 0.02f},
        {"damping", dsp_spring_damper_damping, 64.0f, 0.005f},
        {"damping", dsp_spring_damper_damping, 127.0f, 0.1f},
    };
    // The tolerance is a ten-thousandth of the expected value, as the rows run from 0.00001 to
    // 0.99 and no fixed margin would suit both.
    for (const auto& r : rows) EXPECT_NEAR(r.read(r.v), r.value, r.value * 1e-4f) << r.name << " " << r.v;
    // The bound is inclusive: the table has a closing entry after the last step, where the sine is
    // back at zero.
    for (unsigned k = 0; k <= DSP_SIN_2PI_STEPS; ++k)
        EXPECT_NEAR(dsp_sin_2pi_table[k], std::sin(2.0 * M_PI * k / 128.0), 1e-7) << k;
    // The argument counts cycles, so 0.125 is an eighth of a turn and falls exactly on entry 16.
    EXPECT_NEAR(dsp_sin_2pi(0.125f), std::sqrt(0.5f), 1e-6f);
    // The last step of the cycle reads towards entry 128.
    EXPECT_NEAR(dsp_sin_2pi(127.5f / 128.0f), 0.5f * std::sin(2.0 * M_PI * 127.0 / 128.0), 1e-6f);
    // A full cycle is a valid argument and must come back to zero.
    EXPECT_NEAR(dsp_sin_2pi(1.0f), 0.0f, 1e-6f);
}

} // namespace
