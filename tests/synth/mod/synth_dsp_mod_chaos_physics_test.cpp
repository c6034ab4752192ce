// The physics and chaos modulators, driven by trigger scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mod_script.h"

namespace {

using K = mod_event_kind;
constexpr unsigned BALL = 21, BALLS = 22, SPRING = 23, LOGISTIC = 24, TENT = 25, CIRCLE = 26, CHAOTIC = 27, CELLS = 28;
constexpr int TRIG1 = MOD_TRIG_TRIG1, TRIG2 = MOD_TRIG_TRIG1 + 1;
constexpr unsigned MONO = 1, LEGATO = 2, TICK = MOD_TRIG_DIV1_16;

// Triggers the class in chunk 0 only and returns the chunks, counted from 0, in which it raised
// TRIG1. The byte that selects the trigger output differs between classes, so the caller names it:
// 6 for BALL, 7 for BALLS.
std::vector<unsigned> fired_after_trigger(unsigned type, std::vector<std::pair<unsigned, unsigned char>> params,
                                          unsigned out_byte, unsigned chunks, std::vector<float>* out = nullptr) {
    mod_script_rig rig(type);
    for (const auto& [k, v] : params) rig.bytes[k] = v;
    rig.bytes[out_byte] = 1;
    return mod_fired_chunks(rig, chunks, TRIG1, [&](unsigned c) {
        // Recorded before the chunk runs, so entry c is the output of chunk c - 1 and entry 0 is
        // the rig's initial 0.
        if (out) out->push_back(rig.output);
        if (c == 0) rig.triggers[MONO] = 1;
    });
}

TEST(SynthDspModPhysics, BouncingBallBouncesAtTheExpectedChunksAndComesToRest) {
    std::vector<float> heights;
    const std::vector<unsigned> bounces = fired_after_trigger(BALL, {}, 6, 1500, &heights);
    // Counting the trigger's chunk as the first.
    std::vector<unsigned> first(bounces.begin(), bounces.begin() + (bounces.size() < 5 ? bounces.size() : 5));
    for (unsigned& c : first) ++c;
    // The flights between bounces last 197, 137, 95 and 65 chunks, each about 0.69 times the one
    // before, as the ball loses the same share of its speed at every impact.
    EXPECT_EQ(first, (std::vector<unsigned>{141, 338, 475, 570, 635}));
    // Lower each time, then at rest on the ground: the last bounces fall in
    // consecutive chunks.
    ASSERT_GE(bounces.size(), 6u);
    EXPECT_EQ(bounces[bounces.size() - 1] - bounces[bounces.size() - 2], 1u);
    // With 1500 chunks run, this leaves at least 500 in which the resting ball must fire nothing.
    EXPECT_LT(bounces.back(), 1000u);
    EXPECT_FLOAT_EQ(heights[1], 1.0f); // the drop height, before the first step
    EXPECT_EQ(heights.back(), 0.0f);
    // No restitution: it stays down after the first bounce.
    EXPECT_EQ(fired_after_trigger(BALL, {{2, 0}}, 6, 500), (std::vector<unsigned>{140, 141}));
}

TEST(SynthDspModPhysics, BallImpactsShowOneChunkLater) {
    std::vector<float> ball_out;
    const std::vector<unsigned> bounces = fired_after_trigger(BALL, {}, 6, 700);
    std::vector<float> out;
    const std::vector<unsigned> impacts = fired_after_trigger(BALLS, {{5, 0}}, 7, 700, &out);
    ASSERT_GE(impacts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The first impacts match the single ball's bounces with one chunk of delay, so both
        // classes have to share the same fall and restitution at these settings.
        EXPECT_EQ(impacts[i], bounces[i] + 1) << i;
        // out[c] is the output of chunk c - 1: 0 in the impact chunk, then the
        // jump to the impact's strength, which falls away.
        const unsigned c = impacts[i];
        EXPECT_EQ(out[c], 0.0f) << i;
        EXPECT_GT(out[c + 1], 0.3f) << i;
        EXPECT_LE(out[c + 1], 1.0f) << i;
        // The third impact is near chunk 475, so looking 20 entries further stays well inside the
        // 700 recorded.
        EXPECT_LT(out[c + 20], out[c + 1]) << i;
    }
}

TEST(SynthDspModPhysics, SpringDamperScripts) {
    // Changing the source byte moves the position straight to the new source's value, while a
    // change of value on the same source sets the spring swinging. In the second script the chunk
    // of the step still shows the old 0.2, because the motion only appears afterwards. An input of
    // 3 settles at the upper limit, 1.
    const mod_script_t scripts[] = {
        {"a new source is taken up without a swing", SPRING, {{1, 5}},
         {{0, K::value, 5, 0.25f}, {0, K::value, MOD_VS_CTRL1, 0.7f}, {20, K::param, 1, MOD_VS_CTRL1}},
         {{5, 0.25f}, {20, 0.7f}, {21, 0.7f}, {200, 0.7f}}},
        {"a step of the input swings over and settles on it", SPRING, {{1, MOD_VS_CTRL1}},
         {{0, K::value, MOD_VS_CTRL1, 0.2f}, {10, K::value, MOD_VS_CTRL1, 0.6f}},
         {{10, 0.2f}, {8000, 0.6f, 0.01f}}},
        {"the position is limited to 0..1", SPRING, {{1, MOD_VS_CTRL1}},
         {{0, K::value, MOD_VS_CTRL1, 0.2f}, {5, K::value, MOD_VS_CTRL1, 3.0f}},
         {{6000, 1.0f}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

TEST(SynthDspModChaos, MapScripts) {
    auto ticks = [](std::initializer_list<unsigned> chunks) {
        std::vector<mod_event_t> e;
        for (unsigned c : chunks) e.push_back({c, K::trigger, TICK});
        return e;
    };
    std::vector<mod_event_t> reset_then_tick = ticks({1, 2});
    // Both flags are set before chunk 3 runs, so their order in the list does not matter. The
    // expected x1 shows that the class resets first and then iterates.
    reset_then_tick.push_back({3, K::trigger, LEGATO});
    reset_then_tick.push_back({3, K::trigger, TICK});
    // Map constants for the default byte 64. The logistic map starts at 0.5, so its first value is
    // r * 0.5 * 0.5, about 0.886; the bipolar form subtracts the fixed point (r - 1) / r, about
    // 0.718, and leaves 0.168.
    const float r64 = 3.54409f, mu64 = 1.4142135f;
    const float x1 = r64 * 0.25f;
    // The circle map adds 0.328125 per trigger and keeps the fraction: 0.5, 0.828125, then 1.15625
    // becomes 0.15625. Coupling does not show in the first step, as the sine of half a turn is 0.
    // Henon runs 1 - 1.4 * 0.25 + 0.15 = 0.8, then 1 - 1.4 * 0.64 + 0.15 = 0.254.
    const mod_script_t scripts[] = {
        {"logistic map at r = 2 rests on 0.5, bipolar 0", LOGISTIC, {{2, 0}}, ticks({1, 2, 3}),
         {{0, 0.0f}, {3, 0.0f}}},
        {"logistic map at r = 2, unipolar", LOGISTIC, {{2, 0}, {4, 0}}, ticks({1, 2, 3}), {{3, 0.5f}}},
        {"logistic map iterates once per trigger", LOGISTIC, {{4, 0}}, ticks({1, 5}),
         {{1, x1, 1e-6f}, {4, x1, 1e-6f}, {5, r64 * x1 * (1.0f - x1), 1e-5f}}},
        {"logistic bipolar subtracts the fixed point", LOGISTIC, {}, ticks({1}), {{1, x1 - (r64 - 1.0f) / r64, 1e-5f}}},
        {"a reset and a trigger in one chunk start again", LOGISTIC, {{4, 0}}, reset_then_tick,
         {{2, r64 * x1 * (1.0f - x1), 1e-5f}, {3, x1, 1e-6f}}},
        {"tent map", TENT, {{4, 0}}, ticks({1, 2}), {{1, 0.70710678f, 1e-6f}, {2, mu64 * (1.0f - 0.70710678f), 1e-5f}}},
        {"tent map bipolar", TENT, {}, ticks({1}), {{1, 0.70710678f - mu64 / (1.0f + mu64), 1e-5f}}},
        {"circle map without coupling turns by omega", CIRCLE, {}, ticks({1, 2, 3}),
         {{0, 0.5f}, {1, 0.828125f}, {2, 0.15625f, 1e-6f}, {3, 0.484375f, 1e-6f}}},
        {"circle map with full coupling bends by the sine", CIRCLE, {{2, 127}}, ticks({1, 2}),
         {{1, 0.828125f, 1e-6f},
          {2, 0.828125f + 0.328125f + float(std::sin(2.0 * M_PI * 0.828125)), 2e-3f}}},
        {"chaotic map at 127 iterates Henon with a = 1.4", CHAOTIC, {{2, 127}}, ticks({1, 2}),
         {{0, 0.5f}, {1, 0.8f, 1e-6f}, {2, 1.0f - 1.4f * 0.64f + 0.15f, 1e-5f}}},
        {"chaotic map at 0 iterates Duffing and folds into 0..1", CHAOTIC, {}, ticks({1}), {{1, 0.75f, 1e-6f}}},
        {"chaotic map holds without a trigger", CHAOTIC, {{4, 32}}, {}, {{0, 0.25f}, {9, 0.25f}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

TEST(SynthDspModChaos, CellularAutomatonScripts) {
    // The 32 cells are read as one binary number divided by 2 to the 32nd, so cell 16 alone is
    // 65536 of these units.
    constexpr float CELL = 1.0f / 4294967296.0f;
    // Chunk 0 has no trigger and therefore shows the seed before any step.
    const std::vector<mod_event_t> two = {{1, K::trigger, TICK}, {2, K::trigger, TICK}};
    // Rule 90 lights a cell when exactly one neighbour is lit: 16 becomes 15 and 17, then 14 and
    // 18, as both neighbours cancel at 16. Cell 16 going dark raises TRIG1 in the first step, cell
    // 15 going dark raises TRIG2 in the second. For all cells lit, 32 one bits exceed a float's
    // 24-bit precision and would round up to 1; 0.99999994 is the largest float below it.
    const mod_script_t scripts[] = {
        // rule 90 (byte 76) from cell 16 alone, watching cells 16 and 15
        {"rule 90 spreads one cell symmetrically", CELLS, {{2, 76}, {4, 16}, {5, 66}, {6, 1}, {7, 62}, {8, 2}}, two,
         {{0, 65536.0f * CELL},
          {1, (32768.0f + 131072.0f) * CELL, 0, TRIG1},
          {2, (16384.0f + 262144.0f) * CELL, 0, TRIG2}}},
        {"an unwatched change fires nothing", CELLS, {{2, 76}, {4, 16}, {5, 0}, {6, 1}}, two,
         {{1, (32768.0f + 131072.0f) * CELL, 0, TRIG1, false}}},
        // rule 1 (byte 2) from seed 0 (state 32) lights every cell in two steps
        {"all 32 cells lit stay below 1", CELLS, {{2, 2}, {4, 32}}, two, {{2, 0.99999994f}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

} // namespace
