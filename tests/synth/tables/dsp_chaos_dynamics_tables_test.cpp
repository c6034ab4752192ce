/*
 * Pins the lookup tables, and the functions that read them with parameter values from 0 to 127,
 * for chaotic maps, cellular automata, noise gates and compressors. The expected numbers are
 * written out, so a changed entry or a changed way of reading between entries fails a test. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "synth/tables/dsp_chaos_tables.h"
#include "synth/tables/dsp_dynamics_tables.h"

namespace {

TEST(DspChaosTables, MapParameterTables) {
    const float r[] = {2.0f, 2.5f, 3.0f, 3.44949f, 3.54409f, 3.54409f, 3.56995f, 3.82843f, 3.9999f, 3.9999f};
    for (unsigned k = 0; k < 10; ++k) EXPECT_EQ(dsp_chaos_map_logistic_r_table[k], r[k]) << k;
    EXPECT_EQ(dsp_chaos_logistic_r(0.0f), 2.0f);
    // Entries lie 16 parameter steps apart here, so 8 gives the mean of 2.0 and 2.5.
    EXPECT_EQ(dsp_chaos_logistic_r(8.0f), 2.25f); // half way to the second entry
    EXPECT_EQ(dsp_chaos_logistic_r(127.0f), 3.9999f);
    EXPECT_EQ(dsp_chaos_tent_mu(0.0f), 1.0f);
    EXPECT_EQ(dsp_chaos_tent_mu(64.0f), 1.4142135f);
    EXPECT_EQ(dsp_chaos_tent_mu(127.0f), 1.999f);
    EXPECT_EQ(dsp_chaos_map_duffing_b_table[1], 0.2f);
    EXPECT_EQ(dsp_chaos_map_henon_a_table[0], 1.4f);
}

// Stage and blend are the whole and fractional parts of value * 5 / 128: 26 gives 1.015625, so
// stage 1 and blend 0.015625. The top value is special: 127 would give about 4.96 but must land
// exactly on stage 5 with blend 0.
TEST(DspChaosTables, ChaoticMapStages) {
    const struct {
        float v;
        int stage;
        float blend;
    } cases[] = {{0, 0, 0.0f}, {25, 0, 0.9765625f}, {26, 1, 0.015625f}, {64, 2, 0.5f}, {102, 3, 0.984375f},
                 {103, 4, 0.0234375f}, {126, 4, 0.921875f}, {127, 5, 0.0f}};
    for (const auto& c : cases) {
        const dsp_chaotic_map_stage_t s = dsp_chaotic_map_stage(c.v);
        EXPECT_EQ(s.stage, c.stage) << c.v;
        EXPECT_FLOAT_EQ(s.blend, c.blend) << c.v;
    }
    EXPECT_FLOAT_EQ(dsp_chaotic_map_henon_a(0.0f), 1.4f);
    EXPECT_FLOAT_EQ(dsp_chaotic_map_henon_a(0.5f), 1.2f);
}

TEST(DspChaosTables, CellularAutomatonRules) {
    EXPECT_EQ(dsp_chaos_cellular_automaton_rule_table.size(), 94u);
    EXPECT_EQ(dsp_chaos_cellular_automaton_rule_table[0], 0);
    EXPECT_EQ(dsp_chaos_cellular_automaton_rule_table[15], 15);
    EXPECT_EQ(dsp_chaos_cellular_automaton_rule_table[16], 18);
    EXPECT_EQ(dsp_chaos_cellular_automaton_rule_table[93], 232);
    // Strictly rising entries also rule out duplicates.
    for (unsigned k = 1; k < 94; ++k)
        EXPECT_GT(dsp_chaos_cellular_automaton_rule_table[k], dsp_chaos_cellular_automaton_rule_table[k - 1]) << k;
    // Rule 90 (the Sierpinski rule) and rule 110 are both on the list.
    bool has90 = false, has110 = false;
    for (unsigned char rule : dsp_chaos_cellular_automaton_rule_table) has90 |= rule == 90, has110 |= rule == 110;
    EXPECT_TRUE(has90 && has110);
    EXPECT_EQ(dsp_cellular_automaton_rule_index(0.0f), 0u);
    // The value is scaled to the last index and cut off: 126 * 93 / 128 is about 91.6, giving 91.
    // At 127 the same sum would give 92, yet the last entry has to be reachable, so the top value
    // selects 93. The cell index behaves alike with 31 as its last index.
    EXPECT_EQ(dsp_cellular_automaton_rule_index(126.0f), 91u);
    EXPECT_EQ(dsp_cellular_automaton_rule_index(127.0f), 93u);
    EXPECT_EQ(dsp_cellular_automaton_cell_index(0.0f), 0u);
    EXPECT_EQ(dsp_cellular_automaton_cell_index(126.0f), 30u);
    EXPECT_EQ(dsp_cellular_automaton_cell_index(127.0f), 31u);
}

TEST(DspDynamicsTables, FollowerFactorsMatchTheGateTimes) {
    const float factors[] = {0.9793822f, 0.9995834f, 0.9997917f, 0.9998611f, 0.9998611f};
    for (unsigned k = 0; k < DSP_DYNAMICS_TIME_TABLE_SIZE; ++k) {
        EXPECT_NEAR(dsp_envelope_follower_table_attack_exponential_time_constant[k], factors[k], 1e-7) << k;
        // One time constant of the follower is the gate time shown.
        const double samples = -1.0 / std::log(double(factors[k]));
        EXPECT_NEAR(samples / 48000.0, dsp_noise_gate_table_attack_seconds[k], 2e-4) << k;
    }
    // Comparing addresses demands that both names refer to one table, not to two equal copies.
    EXPECT_EQ(&dsp_noise_gate_table_release_seconds, &dsp_noise_gate_table_attack_seconds);
}

TEST(DspDynamicsTables, TimesRiseAndReadAtThreeTimesTheUnitValue) {
    for (const auto* t : {&dsp_noise_gate_table_attack_seconds, &dsp_noise_gate_table_hold_seconds,
                          &dsp_compressor_table_attack_seconds, &dsp_compressor_table_release_seconds}) {
        // The loop stops before the last pair because the final entry repeats the one before it.
        // Position 3 thus still has a neighbour above it.
        for (unsigned k = 1; k + 1 < DSP_DYNAMICS_TIME_TABLE_SIZE; ++k) EXPECT_GT((*t)[k], (*t)[k - 1]) << k;
        EXPECT_EQ((*t)[4], (*t)[3]);
    }
    EXPECT_EQ(dsp_dynamics_time_position(0.0f), 0.0f);
    // 3 * 64 / 128 is 1.5, while 127 reads as a full 3.0 instead of about 2.98.
    EXPECT_EQ(dsp_dynamics_time_position(64.0f), 1.5f);
    EXPECT_EQ(dsp_dynamics_time_position(127.0f), 3.0f);
    EXPECT_EQ(dsp_compressor_attack_seconds(0.0f), 0.0f);
    EXPECT_EQ(dsp_compressor_attack_seconds(127.0f), 0.2f);
}

TEST(DspDynamicsTables, RatioThresholdKnee) {
    EXPECT_EQ(dsp_compressor_ratio(0.0f), 1.0f);
    EXPECT_EQ(dsp_compressor_ratio(64.0f), 4.0f);
    EXPECT_EQ(dsp_compressor_ratio(127.0f), DSP_COMPRESSOR_RATIO_LIMIT);
    // The last step counts too, so the limit must lie above the ratio at 126.
    for (unsigned b = 1; b < 128; ++b) EXPECT_GT(dsp_compressor_ratio(float(b)), dsp_compressor_ratio(float(b - 1)));
    EXPECT_EQ(dsp_compressor_threshold_db(0.0f), 60.0f);
    // Half way up, a quarter of the 60 dB remains, so the threshold does not fall linearly.
    EXPECT_EQ(dsp_compressor_threshold_db(64.0f), 15.0f);
    EXPECT_EQ(dsp_compressor_threshold_db(127.0f), 0.0f);
    EXPECT_EQ(dsp_compressor_knee_db(127.0f), 18.0f);
    EXPECT_EQ(dsp_noise_gate_hysteresis_db(64.0f), 6.0f);
}

} // namespace
