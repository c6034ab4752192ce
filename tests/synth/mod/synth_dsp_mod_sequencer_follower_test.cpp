// The sequencers, driven by trigger scripts, and the followers, fed audio.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mod_script.h"
#include "synth/tables/dsp_smoother_tables.h"

namespace {

using K = mod_event_kind;
// Type numbers for mod_script_rig; the last three are the modules that listen to audio blocks.
constexpr unsigned SEQUENCER = 8, EUCLIDEAN = 9, HEX = 10, ENVELOPE_FOLLOWER = 11, TIMBRE_FOLLOWER = 12, DRUM = 13;
constexpr int TRIG1 = MOD_TRIG_TRIG1;
constexpr unsigned STEP = 17, RESET = 2; // the step sequencer's default trigger and reset sources
constexpr unsigned TICK = MOD_TRIG_DIV1_16, HEX_RESET = 2;
// Index of the block in rig.audio that the followers are pointed at through byte 1.
constexpr unsigned INPUT_LEFT = 1;

// Builds one trigger event for each listed chunk, leaving the caller free to add others on the
// same chunk, such as a reset.
std::vector<mod_event_t> triggers_at(unsigned source, std::initializer_list<unsigned> chunks) {
    std::vector<mod_event_t> e;
    for (unsigned c : chunks) e.push_back({c, K::trigger, source});
    return e;
}

// These sequencers already show their first step before a trigger arrives, so a trigger in chunk 1
// brings the second step, not the first.
TEST(SynthDspModSequencer, Scripts) {
    // Step values 0, 1/4, 1/2, 3/4 and, past the fourth, 1.0.
    const std::vector<std::pair<unsigned, unsigned char>> ramp = {{4, 0}, {5, 32}, {6, 64}, {7, 96}, {8, 127}};
    // Adds settings to a copy of the ramp, such as byte 1, the number of steps.
    auto ramp_with = [&](std::vector<std::pair<unsigned, unsigned char>> more) {
        auto p = ramp;
        p.insert(p.end(), more.begin(), more.end());
        return p;
    };
    std::vector<mod_event_t> reset_and_step = triggers_at(STEP, {10});
    // Step and reset fall on the same chunk: the reset is applied first and the step then moves
    // on, so the result is 0.25 and not the first step's 0.
    reset_and_step.push_back({10, K::trigger, RESET});
    // A hex pattern is as long as its highest set bit requires: 0xA needs four steps, 0x10 five,
    // and zero still has one. With 0xA, triggers 1 to 5 play bits 1, 2, 3, 0, 1, which read 1, 0,
    // 1, 0, 1. In chunk 6, without a trigger, the output holds its 1 but trig1 is off. The
    // euclidean default gives 1 0 1 0 1 1 0 1 over eight triggers, five hits, and the ninth begins
    // the cycle again.
    const mod_script_t scripts[] = {
        {"four steps, the first before any trigger", SEQUENCER, ramp, triggers_at(STEP, {1, 2, 3, 4, 5}),
         {{0, 0.0f}, {1, 0.25f}, {2, 0.5f}, {3, 0.75f}, {4, 0.0f}, {5, 0.25f}, {6, 0.25f}}},
        {"a reset with a step lands on the second step", SEQUENCER, ramp, reset_and_step,
         {{9, 0.0f}, {10, 0.25f}}},
        {"one step always gives the first", SEQUENCER, ramp_with({{1, 1}}), triggers_at(STEP, {1, 2, 3}),
         {{0, 0.0f}, {1, 0.0f}, {3, 0.0f}}},
        {"a reset alone goes back to the first step", SEQUENCER, ramp,
         {{1, K::trigger, STEP}, {2, K::trigger, STEP}, {3, K::trigger, RESET}, {4, K::trigger, STEP}},
         {{2, 0.5f}, {3, 0.0f}, {4, 0.25f}}},
        {"the euclidean defaults: 5 hits in 8 steps", EUCLIDEAN, {{6, 1}}, triggers_at(TICK, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         {{0, 0.0f}, {1, 1.0f, 0, TRIG1}, {2, 0.0f, 0, TRIG1, false}, {3, 1.0f}, {4, 0.0f}, {5, 1.0f}, {6, 1.0f},
          {7, 0.0f}, {8, 1.0f, 0, TRIG1}, {9, 1.0f, 0, TRIG1}}},
        {"the euclidean output holds between steps", EUCLIDEAN, {}, triggers_at(TICK, {5, 9}),
         {{4, 0.0f}, {5, 1.0f}, {8, 1.0f}, {9, 0.0f}, {12, 0.0f}}},
        {"euclidean beats 0 never hit", EUCLIDEAN, {{1, 0}, {6, 1}}, triggers_at(TICK, {1, 2, 3, 4}),
         {{1, 0.0f, 0, TRIG1, false}, {2, 0.0f, 0, TRIG1, false}, {4, 0.0f, 0, TRIG1, false}}},
        {"euclidean beats 127 hit every step", EUCLIDEAN, {{1, 127}, {6, 1}}, triggers_at(TICK, {1, 2, 3, 4}),
         {{1, 1.0f, 0, TRIG1}, {2, 1.0f, 0, TRIG1}, {4, 1.0f, 0, TRIG1}}},
        {"euclidean rotation by one step", EUCLIDEAN, {{4, 16}}, triggers_at(TICK, {1, 2, 3}),
         {{1, 0.0f}, {2, 1.0f}, {3, 0.0f}}},
        {"hex digit 0xA plays the bits 0, 1, 0, 1 from the lowest", HEX, {{7, 1}}, triggers_at(TICK, {1, 2, 3, 4, 5}),
         {{0, 0.0f, 0, TRIG1, false}, {1, 1.0f, 0, TRIG1}, {2, 0.0f, 0, TRIG1, false}, {3, 1.0f, 0, TRIG1},
          {4, 0.0f}, {5, 1.0f}, {6, 1.0f, 0, TRIG1, false}}},
        {"hex all zero has one step and is silent", HEX, {{1, 0}, {7, 1}}, triggers_at(TICK, {1, 2}),
         {{0, 0.0f}, {1, 0.0f, 0, TRIG1, false}, {2, 0.0f}}},
        {"hex reset goes to the second bit", HEX, {{7, 1}}, triggers_at(HEX_RESET, {3}),
         {{2, 0.0f}, {3, 1.0f, 0, TRIG1}}},
        {"hex digits across the parts: 0x10 is five steps long", HEX, {{1, 0}, {2, 8}},
         triggers_at(TICK, {1, 2, 3, 4, 5}),
         {{4, 1.0f}, {5, 0.0f}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

// Step counts from mapped values past 16 or below 1 stay inside the slot.
TEST(SynthDspModSequencer, StepCountIsKeptWithinTheSlot) {
    // A mapped count can lie outside the 16 steps a slot has room for: 127 and 40 must act as 16,
    // and 0 as 1, so that neither reads past the steps nor divides by zero.
    const struct {
        float mapped;
        unsigned cycle;
    } cases[] = {{127.0f, 16}, {40.0f, 16}, {0.0f, 1}, {16.0f, 16}, {3.0f, 3}};
    for (const auto& c : cases) {
        mod_script_rig rig(SEQUENCER);
        rig.bytes[1] = 0x80; // mapping result 0
        // With 0x80 in byte 1 the step count comes from this result instead of from the byte
        // itself, which is how it can take values a plain setting would not.
        rig.results[0] = c.mapped;
        // Each step holds its own number, so the output tells which step is playing: step k reads
        // (k + 1) / 128.
        for (unsigned k = 0; k < 16; ++k) rig.bytes[4 + k] = static_cast<unsigned char>(k + 1);
        // One chunk without a trigger shows the first step, so the triggers that follow start from
        // a known position.
        rig.run();
        std::vector<float> out;
        // Forty triggers go two and a half times round the longest cycle of 16, so its wrap is
        // covered as well.
        for (unsigned t = 0; t < 40; ++t) {
            rig.clear_triggers();
            // Flags are cleared and set again in each chunk, so each run sees exactly one new
            // step.
            rig.triggers[STEP] = 1;
            // For a mapped 3 the first outputs are 2/128, 3/128 and 1/128: the third trigger has
            // wrapped to the first step.
            out.push_back(rig.run());
        }
        // Position p (after p + 1 triggers) holds step (p + 1) mod cycle.
        for (unsigned t = 0; t < out.size(); ++t)
            EXPECT_FLOAT_EQ(out[t], float((t + 1) % c.cycle + 1) / 128.0f) << c.mapped << " trigger " << t;
    }
}

TEST(SynthDspModFollower, EnvelopeFollowerScripts) {
    // Per-chunk fall of the level towards 0 at fall time 95.
    const float fall = std::pow(dsp_table_read(dsp_smoother_table_exponential_time_constant, 95.0f * 127.0f / 128.0f), 1.0f);
    // The noise floor the envelope follower applies when byte 4 is left at its default, about
    // 0.0468.
    const float floor6 = 6.0f * 0.0078046876f;
    // Share of the remaining distance left after one chunk at rise time 64, so a rise to 0.5 reads
    // 0.5 x (1 - r) after one chunk and 0.5 x (1 - r x r) after two.
    const float rise64 = dsp_table_read(dsp_smoother_table_exponential_time_constant, 64.0f * 127.0f / 128.0f);
    // The floor is subtracted and the rest stretched so that a level of 1 still reads 1 before the
    // gain. A level of 0.5 becomes (0.5 - 0.0468) / 0.9532 = 0.475.
    auto shown = [&](float level, float gain) { return (level - floor6) / (1.0f - floor6) * gain; };
    // The level is the root of the sample magnitude: a block at 0.25 gives 0.5, and one at -0.04
    // gives 0.2. An audio level stays in place until the next event changes it. The rise script
    // sets byte 4 to 0, so its expected values need no floor correction. In the noise floor
    // script, 64 steps of 0.0078 make a floor near 0.5, above the level of 0.447, so the output is
    // 0.
    const mod_script_t scripts[] = {
        {"a quarter-level block reads its square root at once", ENVELOPE_FOLLOWER, {{1, INPUT_LEFT}},
         {{2, K::audio_level, INPUT_LEFT, 0.25f}, {5, K::audio_level, INPUT_LEFT, 0.0f}},
         {{1, 0.0f}, {2, shown(0.5f, 1.0f), 1e-5f}, {4, shown(0.5f, 1.0f), 1e-5f},
          {5, shown(0.5f * fall, 1.0f), 2e-4f}, {6, shown(0.5f * fall * fall, 1.0f), 2e-4f}}},
        {"a slow rise and an instant fall", ENVELOPE_FOLLOWER, {{1, INPUT_LEFT}, {2, 64}, {3, 0}, {4, 0}},
         {{2, K::audio_level, INPUT_LEFT, 0.25f}, {5, K::audio_level, INPUT_LEFT, 0.0f}},
         {{2, 0.5f * (1.0f - rise64), 1e-5f}, {3, 0.5f * (1.0f - rise64 * rise64), 1e-5f}, {5, 0.0f}}},
        {"negative samples count by magnitude, gain doubles", ENVELOPE_FOLLOWER, {{1, INPUT_LEFT}, {5, 64}},
         {{0, K::audio_level, INPUT_LEFT, -0.04f}},
         {{3, shown(0.2f, 2.0f), 1e-5f}}},
        {"the noise floor hides what is below it", ENVELOPE_FOLLOWER, {{1, INPUT_LEFT}, {4, 64}},
         {{0, K::audio_level, INPUT_LEFT, 0.2f}},
         {{3, 0.0f}}},
        {"the level is limited to 1", ENVELOPE_FOLLOWER, {{1, INPUT_LEFT}, {5, 127}},
         {{0, K::audio_level, INPUT_LEFT, 1.0f}},
         {{3, 1.0f}}},
        {"an audio source past the blocks reads nothing", ENVELOPE_FOLLOWER, {{1, 5}},
         {{0, K::audio_level, INPUT_LEFT, 1.0f}},
         {{3, 0.0f}}},
        {"the timbre follower has no source past the blocks either", TIMBRE_FOLLOWER, {{1, 5}}, {}, {{3, 0.0f}}},
        {"the drum trigger has no source past the blocks either", DRUM, {{1, 9}}, {}, {{3, 0.0f}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

// Chunk outputs of a follower fed a sine of `hz` at `level` for `chunks`.
std::vector<float> follow_sine(unsigned type, std::vector<std::pair<unsigned, unsigned char>> params, double hz,
                               float level, unsigned chunks, std::vector<unsigned>* fired = nullptr,
                               unsigned silent_until = 0) {
    mod_script_rig rig(type);
    // Set before the caller's parameters, so a list that names byte 1 replaces this source.
    rig.bytes[1] = INPUT_LEFT;
    for (const auto& [k, v] : params) rig.bytes[k] = v;
    std::vector<float> out;
    // Counts the samples of the sine across chunks, so the wave runs on without a jump at chunk
    // borders. It advances only once the silence is over, which makes the tone begin at phase 0 in
    // chunk silent_until.
    size_t n = 0;
    for (unsigned c = 0; c < chunks; ++c) {
        for (float& s : rig.audio[INPUT_LEFT])
            s = c < silent_until ? 0.0f : level * float(std::sin(2.0 * M_PI * hz * double(n++) / 48000.0));
        // Without this a trigger from an earlier chunk would still be set and be recorded again.
        rig.clear_triggers();
        out.push_back(rig.run());
        // Records the chunk only if the caller passed a list, and it needs byte 6 set to 1 in the
        // drum tests for trig1 to be written.
        if (fired && rig.triggers[TRIG1]) fired->push_back(c);
    }
    return out;
}

TEST(SynthDspModFollower, TimbreFollowerRisesWithTheShareOfHighFrequencies) {
    const std::vector<std::pair<unsigned, unsigned char>> params = {};
    // Only the last of 400 chunks is compared, after the follower has had 0.4 s to settle on the
    // tone.
    const float low = follow_sine(TIMBRE_FOLLOWER, params, 110.0, 0.5f, 400).back();
    const float high = follow_sine(TIMBRE_FOLLOWER, params, 6000.0, 0.5f, 400).back();
    const float silent = follow_sine(TIMBRE_FOLLOWER, params, 6000.0, 0.0f, 400).back();
    EXPECT_LT(low, 0.05f);
    // The added 0.05 keeps the check meaningful when the low tone reads 0, where a bare factor of
    // five would accept almost anything.
    EXPECT_GT(high, 5.0f * low + 0.05f);
    EXPECT_LE(high, 1.0f);
    // With no signal there is no share of high frequencies to work out, and the result must be
    // exactly 0, which a division of zero by zero would not give.
    EXPECT_EQ(silent, 0.0f);
    // Higher sensitivity lowers the cutoff: a middle tone reads higher.
    const float dull = follow_sine(TIMBRE_FOLLOWER, {{5, 127}, {6, 0}}, 1500.0, 0.5f, 400).back();
    const float keen = follow_sine(TIMBRE_FOLLOWER, {{5, 127}, {6, 127}}, 1500.0, 0.5f, 400).back();
    EXPECT_GT(keen, dull);
}

// The level is compared with the previous chunk's before it is stored, so a
// rising level fires and reads 0 in the chunks where it rises.
TEST(SynthDspModFollower, DrumTriggerFiresWhileTheLevelRises) {
    std::vector<unsigned> fired;
    const std::vector<float> out = follow_sine(DRUM, {{6, 1}, {4, 0}}, 200.0, 0.8f, 400, &fired, 100);
    // Guards the front() and back() calls below against an empty list.
    ASSERT_FALSE(fired.empty());
    // The tone starts in chunk 100, and the trigger must come in that same chunk, not one later.
    EXPECT_EQ(fired.front(), 100u);
    for (unsigned c = 0; c < 100; ++c) EXPECT_EQ(out[c], 0.0f) << c;
    // While the level climbs, the output stays at 0 even though the trigger fires.
    for (unsigned c : fired) EXPECT_EQ(out[c], 0.0f) << c;
    // Once the level stops rising the output shows it.
    EXPECT_GT(out.back(), 0.0f);
    EXPECT_LE(out.back(), 1.0f);
    // The last rise must end before the final chunk, 399; otherwise that chunk would read 0 and
    // the output check above could not hold.
    EXPECT_LT(fired.back(), 399u);
    // A threshold above the level keeps it silent.
    std::vector<unsigned> none;
    // Threshold 127 against a tone of only 0.01: neither the trigger nor the output may react, not
    // even at the onset in chunk 100.
    const std::vector<float> quiet = follow_sine(DRUM, {{6, 1}, {4, 127}}, 200.0, 0.01f, 300, &none, 100);
    EXPECT_TRUE(none.empty());
    for (float v : quiet) EXPECT_EQ(v, 0.0f);
}

} // namespace
