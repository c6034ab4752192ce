// The LFO and envelope modulators, driven chunk by chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mod_script.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"

namespace {

using K = mod_event_kind;
// Type numbers handed to mod_script_rig; TIME is the same 36 that the engine test writes as the
// first byte of a slot.
constexpr unsigned LFO_SIMPLE = 1, LFO = 2, SLOW_LFO = 3, LFO_SYNC = 4, ENV_SIMPLE = 5, ENV = 6, SLOW_ENV = 7, TIME = 36;
// One output value per chunk at 1000 chunks a second, so chunk counts in these tests read directly
// as milliseconds.
constexpr double CHUNK_RATE = 1000.0;
constexpr float SQUARE = 2, TRIANGLE = 1;
constexpr int TRIG1 = MOD_TRIG_TRIG1;

// Frequency of a modulator's output sequence from its upward zero crossings.
double output_frequency(unsigned type, std::vector<std::pair<unsigned, unsigned char>> params, unsigned chunks) {
    // Seeding before the rig is built gives each measurement the same random state, whichever
    // tests ran earlier in the process.
    dsp_random_seed(7);
    mod_script_rig rig(type);
    for (const auto& [k, v] : params) rig.bytes[k] = v;
    std::vector<float> out(chunks);
    for (float& o : out) o = rig.run();
    // The sequence holds one value per chunk, so the crossing frequency is taken at the chunk
    // rate, not the audio rate.
    return signal_crossing_frequency(out.data(), out.size(), CHUNK_RATE);
}

// The chunk counts leave room for at least two whole cycles: at 1/15 Hz, 31000 chunks are 31 s,
// just past the second 15 s period, and at 0.20963 Hz, 12000 chunks are about 2.5 periods.
// Shortening them would leave too few crossings to measure.
TEST(SynthDspModLfo, RateFollowsItsTableFromFifteenSecondsToOneHundredFiftyHertz) {
    const struct {
        unsigned char rate;
        double hz;
        unsigned chunks;
    } cases[] = {{0, 1.0 / 15.0, 31000}, {64, 3.1623, 4000}, {127, 149.98, 2000}, {19, 0.20963, 12000}};
    for (const auto& c : cases) {
        EXPECT_NEAR(output_frequency(LFO_SIMPLE, {{1, c.rate}}, c.chunks), c.hz, c.hz * 2e-3) << int(c.rate);
        // The advanced LFO runs at the same rate.
        EXPECT_NEAR(output_frequency(LFO, {{1, c.rate}}, c.chunks), c.hz, c.hz * 2e-3) << int(c.rate);
    }
}

// A square LFO at rate 0 stays at +1 for 7.5 s after a reset to phase 0, so
// the output shows the fade envelope alone.
TEST(SynthDspModLfo, FadeAndTriggerScripts) {
    // Byte 1 is the rate, 3 the shape and 7 the trigger output, here trig1. Byte 2, the reset
    // source, keeps its default in these scripts, and the trigger events on source 2 show that
    // this default is 2.
    const std::vector<std::pair<unsigned, unsigned char>> square = {{1, 0}, {3, SQUARE}, {7, 1}};
    // Copies the square settings and adds byte 5, the fade, so the shared list stays unchanged
    // between scripts.
    auto with = [&](unsigned char fade) {
        auto p = square;
        p.push_back({5, fade});
        return p;
    };
    // An expectation is a chunk, a value and, where given, a tolerance, a trigger and whether that
    // trigger must be on. With fade 0 and the trigger at chunk 10, chunk 4010 is 4000 chunks into
    // the 8000 chunk fade and reads 1 - 4000/8000 = 0.5; chunk 7010 reads 0.125. That last check
    // is 7000 chunks after the reset, still inside the 7500 chunks for which the square stays at
    // +1; a later check would meet its negative half. The reset itself also fires trig1.
    const mod_script_t scripts[] = {
        {"fade 0 is silent until a trigger, then fades out over 8 s", LFO, with(0),
         {{10, K::trigger, 2}},
         {{0, 0.0f}, {9, 0.0f}, {10, 1.0f, 1e-6f, TRIG1}, {11, 1.0f - 1.0f / 8000.0f, 1e-6f, TRIG1, false},
          {4010, 0.5f, 1e-3f}, {7010, 0.125f, 1e-3f}}},
        {"fade 127 plays the plain LFO until a trigger, then fades in over 8 s", LFO, with(127),
         {{10, K::trigger, 2}},
         {{5, 1.0f}, {10, 0.0f, 1e-6f, TRIG1}, {2010, 0.25f, 1e-3f}, {6010, 0.75f, 1e-3f}}},
        {"fade 64 ramps a trigger in over two chunks", LFO, with(64),
         {{10, K::trigger, 2}},
         {{5, 1.0f}, {10, 0.0f}, {11, 0.5f}, {12, 1.0f}}},
        {"a trigger index past the sources never resets", LFO, {{1, 0}, {3, SQUARE}, {5, 0}, {2, 26}},
         {}, {{0, 0.0f}, {50, 0.0f}}},
        {"the reset puts the phase where the phase parameter says", LFO, {{1, 0}, {3, TRIANGLE}, {4, 127}, {6, 64}},
         {{3, K::trigger, 2}},
         // a rising saw: -1 at phase 0, 0 at phase one half
         {{3, 0.0f, 2e-3f}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

// Both the number of wraps and their spacing are checked, so a missed wrap cannot be hidden by a
// doubled one elsewhere.
TEST(SynthDspModLfo, TriggerOutputFiresOnEveryWrap) {
    mod_script_rig rig(LFO);
    rig.bytes[1] = 127; // 149.98 Hz: a wrap every 6.67 chunks
    rig.bytes[7] = 1;
    const std::vector<unsigned> fired = mod_fired_chunks(rig, 1000, TRIG1, [](unsigned) {});
    // 1000 chunks are one second, so the count is the rate in hertz, give or take one for where
    // the window cuts the cycle.
    EXPECT_NEAR(double(fired.size()), 149.98, 1.0);
    // Wraps can only be reported on whole chunks, so a period of 6.67 chunks shows up as a mix of
    // gaps of 6 and 7.
    for (size_t i = 1; i < fired.size(); ++i) EXPECT_TRUE(fired[i] - fired[i - 1] == 6 || fired[i] - fired[i - 1] == 7);
}

// At rate 127 a cycle is only about 6.67 chunks long, so a strongly uneven square would squeeze
// its short half below two chunks if its width were not limited. The variations cover both ends,
// their neighbours and the middle.
TEST(SynthDspModLfo, SquareHalvesLastAtLeastTwoChunksAtAnyVariation) {
    for (unsigned char variation : {0, 1, 64, 126, 127}) {
        mod_script_rig rig(LFO);
        rig.bytes[1] = 127;
        rig.bytes[3] = SQUARE;
        rig.bytes[4] = variation;
        // The first run is cut by the start, so runs are counted from the
        // first change on.
        float previous = rig.run();
        unsigned run = 1, shortest = 1000;
        bool counting = false;
        for (unsigned c = 0; c < 2000; ++c) {
            const float out = rig.run();
            // Exact comparison works here because a square holds one value through each half.
            if (out == previous) {
                ++run;
            } else {
                // The run that has just ended counts only if its beginning was seen too, which is
                // so from the second change on.
                if (counting) shortest = run < shortest ? run : shortest;
                counting = true;
                // The chunk that brought the new value is already the first of its run.
                run = 1;
            }
            previous = out;
        }
        EXPECT_GE(shortest, 2u) << int(variation);
    }
}

// The slow LFO's wraps: one a second at period 0; the top period is a day.
TEST(SynthDspModLfo, SlowLfoCyclesFromOneSecondToADay) {
    mod_script_rig rig(SLOW_LFO);
    rig.bytes[1] = 0;
    // The slow LFO has its trigger output in byte 6, where the advanced LFO has it in byte 7.
    rig.bytes[6] = 1;
    const std::vector<unsigned> fired = mod_fired_chunks(rig, 3100, TRIG1, [](unsigned) {});
    // Wraps are due near chunks 1000, 2000 and 3000, so 3100 chunks hold exactly three with room
    // for a small shift.
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(double(fired[1] - fired[0]), 1000.0, 1.0);
    // A day-long sine has moved by 2 pi x 1000 s / 87652 s after 1000 s.
    mod_script_rig day(SLOW_LFO);
    day.bytes[1] = 127;
    float out = 0.0f;
    for (unsigned c = 0; c < 1000000; ++c) out = day.run();
    // The phase moves by 49 / 2^32 of a cycle per chunk, which makes a cycle of about 87.65
    // million chunks. After 1e6 chunks it stands at 0.0114 of a cycle, and the sine reads about
    // 0.072.
    EXPECT_NEAR(out, std::sin(2.0 * M_PI * 1e6 * 49.0 / 4294967296.0), 2e-3);
}

// The synced LFO: the clock ticks once every `chunks_per_tick` chunks from
// `start`, and goes back to 0 at `restart_at` when that is set; 1/4 notes are
// 24 ticks. Wraps are expected `period` chunks apart once measured.
TEST(SynthDspModLfo, SyncedLfoMeasuresTheDivisionAndReArmsOnARestart) {
    // With 10 chunks per tick a division lasts 24 x 10 = 240 chunks, with 2 it lasts 48. The late
    // start, 100000, lies 16 ticks into a quarter note, so the first division seen is a partial
    // one and must not be taken for a whole period. The restart at chunk 2000 comes at tick 200, 8
    // ticks into a division, and still must not disturb the 240 chunk spacing.
    const struct {
        const char* name;
        uint32_t start;
        unsigned chunks_per_tick;
        unsigned restart_at;
        unsigned first_wrap_after; // no wrap before this chunk
        unsigned period;
    } cases[] = {
        {"from the clock's start", 0, 10, 0, 240, 240},
        {"first call late in a running clock", 100000, 10, 0, 240, 240},
        {"a faster clock", 0, 2, 0, 48, 48},
        {"a transport restart keeps the measured period", 0, 10, 2000, 240, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mod_script_rig rig(LFO_SYNC);
        rig.bytes[6] = 1;
        uint32_t base = c.start;
        unsigned origin = 0;
        float early = 0.0f, later = 0.0f;
        const std::vector<unsigned> fired = mod_fired_chunks(rig, 6000, TRIG1, [&](unsigned chunk) {
            if (chunk == 3) early = rig.output;
            if (chunk == 201) later = rig.output;
            // A restart_at of 0 stands for no restart, so a restart at chunk 0 cannot be
            // expressed.
            if (c.restart_at != 0 && chunk == c.restart_at) {
                base = 0;
                origin = chunk;
            }
            // The integer division holds each tick for chunks_per_tick chunks. After a restart
            // both base and origin have moved, so the count begins again at 0 in that very chunk.
            rig.clock = base + (chunk - origin) / c.chunks_per_tick;
        });
        // Stops here if there are too few wraps, since fired[0] is read next and the spacing loop
        // needs pairs.
        ASSERT_GE(fired.size(), 3u);
        EXPECT_GE(fired[0], c.first_wrap_after);
        // Until the first division is measured it moves at 1/15 Hz.
        if (c.first_wrap_after > 201) {
            // The expected movement is about 0.084, and the margin of 0.01 covers a few chunks of
            // offset. The faster clock is left out because it has measured its 48 chunk division
            // long before chunk 201 and no longer moves at the slow rate.
            EXPECT_NEAR(later - early, std::sin(2.0 * M_PI * 200.0 / 15000.0), 0.01);
        }
        for (size_t i = 1; i < fired.size(); ++i)
            EXPECT_NEAR(double(fired[i] - fired[i - 1]), double(c.period), 1.0) << "wrap " << i;
    }
}

TEST(SynthDspModLfo, SyncedLfoRunsAtOneFifteenthHertzBeforeTheFirstDivision) {
    // output_frequency leaves the clock alone, so no division ever passes and the LFO stays at its
    // starting rate throughout.
    EXPECT_NEAR(output_frequency(LFO_SYNC, {}, 31000), 1.0 / 15.0, 1e-4);
}

// For the DAHDSR types, byte 1 is the gate source, 2 the retrigger source, 4 attack, 5 decay, 6
// sustain, 7 release, 8 delay, 9 hold, 10 soft reset and 11 the trigger output. The simple
// envelope packs attack, decay, sustain and release into bytes 1 to 4.
TEST(SynthDspModEnvelope, Scripts) {
    // Time 64 is a ramp of 507.199 chunks. An attack from chunk 0 therefore reads 507/507.199 at
    // chunk 507, just short of 1, and reaches 1 and fires at 508. A gate released at chunk 100
    // starts from the level of chunk 99, 0.195, and 253 chunks later is about half of that.
    // Sustain is the byte over 128, so 96 gives 0.75. A DAHDSR release of time 0 still passes
    // through 0.5 on its way from 1 to 0.
    const mod_script_t scripts[] = {
        {"DAHDSR attack 64 rises from 0 to 1 in 507.2 ms and marks the sustain", ENV, {{4, 64}, {11, 1}},
         {{0, K::gate_on, MOD_GATE_CONTROLLER}, {600, K::gate_off, MOD_GATE_CONTROLLER}},
         {{0, 0.0f},
          {1, 1.0f / 507.199f, 1e-5f},
          {253, 253.0f / 507.199f, 1e-4f},
          {507, 507.0f / 507.199f, 1e-4f, TRIG1, false},
          {508, 1.0f, 1e-6f, TRIG1},
          {509, 1.0f, 1e-6f, TRIG1, false},
          {600, 1.0f},
          {601, 0.5f},
          {602, 0.0f},
          {700, 0.0f}}},
        {"DAHDSR released during the attack releases from the level reached", ENV,
         {{4, 64}, {7, 64}, {11, 1}},
         {{0, K::gate_on, MOD_GATE_CONTROLLER}, {100, K::gate_off, MOD_GATE_CONTROLLER}},
         {{99, 99.0f / 507.199f, 1e-4f, TRIG1, false},
          {100, 99.0f / 507.199f, 1e-4f, TRIG1},
          {100 + 253, 99.0f / 507.199f * (1.0f - 253.0f / 507.199f), 1e-4f},
          {100 + 509, 0.0f}}},
        {"DAHDSR with delay, attack, hold and decay", ENV, {{8, 32}, {4, 32}, {9, 32}, {5, 32}, {6, 64}},
         {{0, K::gate_on, MOD_GATE_CONTROLLER}},
         // segments of 60.746 chunks: delay at 0, attack, hold at 1, decay to 0.5
         {{30, 0.0f}, {60, 0.0f}, {61, 0.0f}, {91, 30.0f / 60.746f, 1e-4f}, {150, 1.0f}, {183, 1.0f},
          {183 + 30, 1.0f - 0.5f * 30.0f / 60.746f, 1e-3f}, {400, 0.5f}}},
        {"DAHDSR with all times 0 is at the sustain level within two chunks", ENV, {{6, 96}},
         {{0, K::gate_on, MOD_GATE_CONTROLLER}},
         {{2, 0.75f}, {10, 0.75f}}},
        {"DAHDSR retriggers from its own trigger without a gate", ENV, {{1, 0}, {2, MOD_TRIG_NOTE_ON}, {4, 64}},
         {{5, K::trigger, MOD_TRIG_NOTE_ON}},
         {{4, 0.0f}, {5, 0.0f}, {5 + 254, 254.0f / 507.199f, 1e-4f}}},
        {"DAHDSR follows the gate parameter's source", ENV, {{1, MOD_GATE_GATE1}},
         {{0, K::gate_on, MOD_GATE_CONTROLLER}, {10, K::gate_on, MOD_GATE_GATE1}},
         {{5, 0.0f}, {12, 1.0f}}},
        {"soft reset off continues from the level reached", ENV, {{4, 64}, {7, 64}, {10, 0}},
         {{0, K::gate_on, MOD_GATE_CONTROLLER}, {200, K::gate_off, MOD_GATE_CONTROLLER},
          {300, K::gate_on, MOD_GATE_CONTROLLER}},
         {{300, (200.0f / 507.199f) * (1.0f - 100.0f / 507.199f), 2e-3f}}},
        {"slow envelope takes 64 s for a segment of time 127", SLOW_ENV, {{4, 127}},
         {{0, K::gate_on, MOD_GATE_CONTROLLER}},
         {{32000, 0.5f, 1e-3f}, {64100, 1.0f}}},
        {"simple envelope on the controller gate", ENV_SIMPLE, {{1, 64}, {2, 64}, {3, 64}, {4, 64}},
         {{0, K::gate_on, MOD_GATE_CONTROLLER}, {1500, K::gate_off, MOD_GATE_CONTROLLER}},
         {{0, 0.0f}, {253, 253.0f / 507.199f, 1e-4f}, {508 + 253, 1.0f - 0.5f * 253.0f / 507.199f, 1e-3f},
          {1499, 0.5f}, {1500, 0.5f}, {1500 + 253, 0.5f * (1.0f - 253.0f / 507.199f), 1e-3f}, {1500 + 510, 0.0f}}},
        {"simple envelope with zero times jumps to its sustain", ENV_SIMPLE, {{3, 64}},
         {{0, K::gate_on, MOD_GATE_CONTROLLER}, {50, K::gate_off, MOD_GATE_CONTROLLER}},
         {{0, 0.5f}, {49, 0.5f}, {50, 0.5f}, {51, 0.25f}, {52, 0.0f}}},
        {"simple envelope ignores other gates", ENV_SIMPLE, {}, {{0, K::gate_on, MOD_GATE_GATE1}}, {{5, 0.0f}}},
        {"time ramps at once, fires once at its end and holds 1", TIME, {{3, 1}},
         {{600, K::trigger, 1}},
         {{0, 0.0f}, {253, 253.0f / 507.199f, 1e-4f}, {507, 507.0f / 507.199f, 1e-4f, TRIG1, false},
          {508, 1.0f, 1e-6f, TRIG1}, {509, 1.0f, 1e-6f, TRIG1, false}, {599, 1.0f, 1e-6f, TRIG1, false},
          {600, 0.0f}, {1108, 1.0f, 1e-6f, TRIG1}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

} // namespace
