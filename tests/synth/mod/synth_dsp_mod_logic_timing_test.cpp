// The logic and timing modulators: scripts of gates, triggers and values
// against their outputs and the flags they leave for later modules.
#include <gtest/gtest.h>

#include <vector>

#include "mod_script.h"

namespace {

using K = mod_event_kind;
// Type numbers for mod_script_rig; each picks the module under test.
constexpr unsigned GATE_COMBINATOR = 29, TRIGGER_COMBINATOR = 30, GATE2TRIG = 31, GATE_DELAY = 32,
                   TRIGGER_DELAY = 33, IMPULSE = 34, COUNT = 35, DELAY = 37, LATCH = 38, COMPARE = 41;
// Trigger outputs are numbered from 1 in the parameters, so a byte of 1 means trig1 and 2 means
// trig2, the flag right after it.
constexpr int TRIG1 = MOD_TRIG_TRIG1, TRIG2 = MOD_TRIG_TRIG1 + 1;
constexpr unsigned MONO = 1, NOTE_ON = MOD_TRIG_NOTE_ON, TICK = MOD_TRIG_DIV1_16;
constexpr unsigned GATE_POLY1 = 4;
// Factor by which a trigger pulse shrinks each chunk: 1, then 0.973, then 0.946, reaching half
// after about 25 chunks.
constexpr float PULSE_FALL = 0.9727385f;

// Each operation's result for (accumulated, input) = (0,0), (0,1), (1,0), (1,1).
struct truth_t {
    // Value of the operation byte, including one past the end of the list.
    unsigned char op;
    const char* name;
    // Indexed by accumulated x 2 + input, which is how the tests build their counter ag.
    bool result[4];
};
// The order of the operands matters for imply and nimply: with accumulated 1 and input 0, imply
// gives 0 and nimply gives 1. The last row pins down that an unknown operation acts as a plain
// set.
const truth_t kLogic[] = {
    {0, "set", {0, 1, 0, 1}},    {1, "or", {0, 1, 1, 1}},   {2, "and", {0, 0, 0, 1}},
    {3, "xor", {0, 1, 1, 0}},    {4, "imply", {1, 1, 0, 1}}, {5, "nor", {1, 0, 0, 0}},
    {6, "nand", {1, 1, 1, 0}},   {7, "xnor", {1, 0, 0, 1}}, {8, "nimply", {0, 0, 1, 0}},
    {9, "past the list: set", {0, 1, 0, 1}},
};

// Each combination gets a fresh rig, so no gate written by an earlier case can leak into the next
// result.
TEST(SynthDspModLogic, GateCombinatorAppliesEachOperationAndWritesItsGate) {
    for (const truth_t& t : kLogic)
        for (unsigned ag = 0; ag < 4; ++ag) {
            mod_script_rig rig(GATE_COMBINATOR);
            rig.bytes[1] = 1; // gate1
            rig.bytes[2] = 0; // set from the controller gate ...
            // A set in the first stage replaces whatever the output gate held with the controller
            // gate, which gives the second stage a known accumulated value.
            rig.bytes[3] = MOD_GATE_CONTROLLER;
            rig.bytes[4] = t.op; // ... then the operation with poly1
            rig.bytes[5] = GATE_POLY1;
            // Bit 1 of ag is the accumulated value and bit 0 the input, matching the column order
            // of the truth table.
            rig.gates[MOD_GATE_CONTROLLER] = (ag & 2) ? 1 : 0;
            rig.gates[GATE_POLY1] = (ag & 1) ? 1 : 0;
            const float out = rig.run();
            EXPECT_EQ(out, t.result[ag] ? 1.0f : 0.0f) << t.name << " " << ag;
            EXPECT_EQ(rig.gates[MOD_GATE_GATE1] != 0, t.result[ag]) << t.name << " " << ag;
        }
}

TEST(SynthDspModLogic, GateCombinatorEdges) {
    // No inputs: the output gate is written back unchanged and shown.
    for (unsigned char on : {0, 1}) {
        mod_script_rig rig(GATE_COMBINATOR);
        // Output gates count from 1 with 0 for none, so 2 is the gate at MOD_GATE_GATE1 + 1.
        rig.bytes[1] = 2;
        rig.gates[MOD_GATE_GATE1 + 1] = on;
        EXPECT_EQ(rig.run(), on ? 1.0f : 0.0f);
        EXPECT_EQ(rig.gates[MOD_GATE_GATE1 + 1], on);
    }
    // No output gate: nothing is written, the output is 0; inputs past the
    // gates are skipped.
    mod_script_rig none(GATE_COMBINATOR);
    none.bytes[3] = MOD_GATE_CONTROLLER;
    none.gates[MOD_GATE_CONTROLLER] = 1;
    EXPECT_EQ(none.run(), 0.0f);
    // The scan starts at gate1 because the controller gate below it was switched on by the test
    // itself.
    for (unsigned g = MOD_GATE_GATE1; g < SYNTH_GATE_SOURCES; ++g) EXPECT_EQ(none.gates[g], 0) << g;
    mod_script_rig past(GATE_COMBINATOR);
    past.bytes[1] = 1;
    past.bytes[3] = 11;
    // The accumulator begins with the output gate's own value, so when the only input is skipped
    // this 1 must come through unchanged.
    past.gates[MOD_GATE_GATE1] = 1;
    EXPECT_EQ(past.run(), 1.0f);
}

TEST(SynthDspModLogic, TriggerCombinatorUsesTheFirstFiveOperations) {
    for (const truth_t& t : kLogic) {
        // Operations 5 and up behave as set here, although the gate combinator knows them up to 8.
        // For nor with both inputs on, the table says 0 but this module must give 1, the input
        // itself.
        const bool set_only = t.op > 4;
        for (unsigned ag = 0; ag < 4; ++ag) {
            mod_script_rig rig(TRIGGER_COMBINATOR);
            rig.bytes[1] = 1; // trig1
            rig.bytes[2] = 0;
            rig.bytes[3] = NOTE_ON;
            rig.bytes[4] = t.op;
            rig.bytes[5] = TICK;
            rig.bytes[7] = 0; // third stage skipped
            rig.triggers[NOTE_ON] = (ag & 2) ? 1 : 0;
            rig.triggers[TICK] = (ag & 1) ? 1 : 0;
            const bool expected = set_only ? (ag & 1) != 0 : t.result[ag];
            // An output of exactly 0 can be expected because a fresh rig has no earlier pulse
            // still decaying.
            EXPECT_EQ(rig.run(), expected ? 1.0f : 0.0f) << t.name << " " << ag;
            EXPECT_EQ(rig.triggers[TRIG1] != 0, expected) << t.name << " " << ag;
        }
    }
}

// In the default compare, 70/128 = 0.547 is not yet enough to switch on but 0.55 is; 0.45 then
// keeps it on and 57/128 = 0.445 switches it off. Rising and falling edges go to separate
// triggers. With both thresholds at 64 the band vanishes: 0.51 is on and 0.5 itself is off.
TEST(SynthDspModLogic, Scripts) {
    const mod_script_t scripts[] = {
        {"combined triggers fire a decaying pulse", TRIGGER_COMBINATOR, {{1, 1}, {3, NOTE_ON}, {5, TICK}},
         {{3, K::trigger, NOTE_ON}, {6, K::trigger, TICK}},
         {{2, 0.0f, 0, TRIG1, false}, {3, 1.0f, 0, TRIG1}, {4, PULSE_FALL, 1e-6f, TRIG1, false},
          {5, PULSE_FALL * PULSE_FALL, 1e-6f}, {6, 1.0f, 0, TRIG1}}},
        {"no trigger output: the pulse only decays", TRIGGER_COMBINATOR, {{1, 7}, {3, NOTE_ON}},
         {{3, K::trigger, NOTE_ON}}, {{3, 0.0f, 0, TRIG1, false}}},
        {"gate to trigger: rising and falling edges", GATE2TRIG, {{2, 1}, {3, 2}},
         {{5, K::gate_on, MOD_GATE_CONTROLLER}, {9, K::gate_off, MOD_GATE_CONTROLLER}},
         {{4, 0.0f, 0, TRIG1, false}, {5, 1.0f, 0, TRIG1}, {6, PULSE_FALL, 1e-6f, TRIG1, false},
          {9, 1.0f, 0, TRIG2}, {10, PULSE_FALL, 1e-6f, TRIG2, false}}},
        {"gate to trigger: a gate past the sources is off", GATE2TRIG, {{1, 11}, {2, 1}},
         {{5, K::gate_on, MOD_GATE_CONTROLLER}}, {{5, 0.0f, 0, TRIG1, false}}},
        {"compare with the default thresholds has hysteresis", COMPARE, {{1, MOD_VS_CTRL1}, {6, 1}, {7, 2}},
         {{0, K::value, MOD_VS_CTRL1, 0.5f},
          {2, K::value, MOD_VS_CTRL1, 70.0f / 128.0f},
          {3, K::value, MOD_VS_CTRL1, 0.55f},
          {4, K::value, MOD_VS_CTRL1, 0.45f},
          {5, K::value, MOD_VS_CTRL1, 57.0f / 128.0f}},
         {{1, 0.0f}, {2, 0.0f, 0, TRIG1, false}, {3, 1.0f, 0, TRIG1}, {4, 1.0f, 0, TRIG2, false},
          {5, 0.0f, 0, TRIG2}}},
        {"compare with equal thresholds switches at one point", COMPARE, {{1, MOD_VS_CTRL1}, {2, 64}, {3, 64}},
         {{0, K::value, MOD_VS_CTRL1, 0.51f}, {1, K::value, MOD_VS_CTRL1, 0.5f}, {2, K::value, MOD_VS_CTRL1, 0.51f}},
         {{0, 1.0f}, {1, 0.0f}, {2, 1.0f}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

// The earlier content of gate3 is the accumulated value and the comparison result the input, so
// the module both reads and rewrites the same gate.
TEST(SynthDspModLogic, CompareCombinesItsGateOutput) {
    for (const truth_t& t : kLogic)
        for (unsigned ag = 0; ag < 4; ++ag) {
            mod_script_rig rig(COMPARE);
            rig.bytes[1] = MOD_VS_CTRL1;
            rig.bytes[4] = 3; // gate3
            rig.bytes[5] = t.op;
            rig.gates[MOD_GATE_GATE1 + 2] = (ag & 2) ? 1 : 0;
            // 0.9 and 0.1 lie well outside the hysteresis band, so the comparison result depends
            // only on this value and not on its earlier state.
            rig.value_sources[MOD_VS_CTRL1] = (ag & 1) ? 0.9f : 0.1f;
            rig.run();
            EXPECT_EQ(rig.gates[MOD_GATE_GATE1 + 2] != 0, t.result[ag]) << t.name << " " << ag;
        }
}

// A flag that is on in chunks [10, 20) (trig1 for the trigger delay, gate1
// for the gate delay) comes out `delay` chunks later, in its own place.
TEST(SynthDspModTiming, GateAndTriggerDelaysHoldTheirTime) {
    // The delays follow time x 1000 / 128, rounded: 1 gives 7.8, so 8, and 126 gives 984.4, so
    // 984. The ends are different: 0 still delays by one chunk, and 127 gives the full 1000
    // instead of 992.
    const struct {
        unsigned char time;
        unsigned delay;
    } cases[] = {{0, 1}, {1, 8}, {64, 500}, {126, 984}, {127, 1000}};
    for (const auto& c : cases)
        for (unsigned type : {GATE_DELAY, TRIGGER_DELAY}) {
            mod_script_rig rig(type);
            rig.bytes[1] = 1;
            rig.bytes[2] = c.time;
            // The same flag is input and output: the test writes the undelayed state, and run
            // replaces it with the delayed one.
            unsigned char* flag = type == GATE_DELAY ? &rig.gates[MOD_GATE_GATE1] : &rig.triggers[TRIG1];
            std::vector<unsigned> on;
            // The longest case ends at chunk 10 + 1000 + 9 = 1019, so 1100 chunks see the whole
            // delayed stretch.
            for (unsigned chunk = 0; chunk < 1100; ++chunk) {
                // Must come before the flag is written, or it would wipe the trigger just set for
                // this chunk.
                rig.clear_triggers();
                *flag = chunk >= 10 && chunk < 20 ? 1 : 0; // as an earlier module writes it
                const float out = rig.run();
                if (*flag) on.push_back(chunk);
                // A gate delay shows its gate in every chunk; for a trigger delay the output is
                // only checked in the chunks where the trigger comes out.
                if (type == GATE_DELAY) {
                    EXPECT_EQ(out, *flag ? 1.0f : 0.0f);
                } else if (*flag) {
                    EXPECT_EQ(out, 1.0f);
                }
            }
            // Ten chunks go in and ten must come out, so several triggers can be under way in the
            // delay at once without merging. The assertion also guards front() against an empty
            // list.
            ASSERT_EQ(on.size(), 10u) << int(c.time) << " type " << type;
            EXPECT_EQ(on.front(), 10 + c.delay) << int(c.time) << " type " << type;
        }
}

TEST(SynthDspModTiming, DelaysWithoutAFlagToDelayTouchNothing) {
    for (unsigned type : {GATE_DELAY, TRIGGER_DELAY}) {
        mod_script_rig rig(type);
        rig.bytes[1] = 0;
        // Filling the flags with 1 makes any clearing visible, including of flags the module has
        // no business with.
        for (auto& g : rig.gates) g = 1;
        for (auto& t : rig.triggers) t = 1;
        EXPECT_EQ(rig.run(), 0.0f);
        for (auto g : rig.gates) EXPECT_EQ(g, 1);
        for (auto t : rig.triggers) EXPECT_EQ(t, 1);
    }
}

TEST(SynthDspModTiming, Scripts) {
    // One step trigger per chunk from chunk 1 to n, so after chunk k the counter has seen k steps.
    auto steps = [](unsigned n) {
        std::vector<mod_event_t> e;
        for (unsigned c = 1; c <= n; ++c) e.push_back({c, K::trigger, MONO});
        return e;
    };
    std::vector<mod_expect_t> count16;
    // Sixteen steps are spread over 0 to 1, so step k reads k/15 and the last one reads exactly 1.
    // The next trigger, at chunk 16, wraps to 0 and is the one that fires trig1.
    for (unsigned k = 0; k < 16; ++k) count16.push_back({k, float(k) / 15.0f, 1e-6f, TRIG1, false});
    count16.push_back({16, 0.0f, 0, TRIG1, true});
    count16.push_back({17, 1.0f / 15.0f, 1e-6f, TRIG1, false});
    std::vector<mod_event_t> count_reset = steps(3);
    // The reset shares chunk 3 with a step, and the expected 0 shows that the reset wins over the
    // step.
    count_reset.push_back({3, K::trigger, TICK});
    // The impulse with fall time 64 keeps 0.97282 of its level each chunk, so 0.8 becomes 0.778
    // one chunk later. The latch takes 0.3 at its trigger in chunk 2 and ignores the 0.9 that
    // arrives in chunk 3 without one.
    const mod_script_t scripts[] = {
        {"count with 16 steps and wrap", COUNT, {{5, 1}}, steps(17), count16},
        {"count with 0..2 steps counts to 2", COUNT, {{2, 1}, {5, 1}}, steps(2),
         {{1, 1.0f}, {2, 0.0f, 0, TRIG1}}},
        {"count without wrap rises past 1", COUNT, {{2, 0}, {3, 0}}, steps(3), {{2, 2.0f}, {3, 3.0f}}},
        {"count reset", COUNT, {{4, TICK}}, count_reset, {{2, 2.0f / 15.0f, 1e-6f}, {3, 0.0f}}},
        {"impulse jumps to the input and falls at once with fall time 0", IMPULSE, {{1, MOD_VS_CTRL1}},
         {{0, K::value, MOD_VS_CTRL1, 0.8f}, {5, K::trigger, MONO}},
         {{4, 0.0f}, {5, 0.8f}, {6, 0.0f}}},
        {"impulse falls with its fall time", IMPULSE, {{1, MOD_VS_CTRL1}, {3, 64}},
         {{0, K::value, MOD_VS_CTRL1, 0.8f}, {5, K::trigger, MONO}},
         {{5, 0.8f}, {6, 0.8f * 0.97282f, 2e-4f}, {300, 0.0f, 2e-3f}}},
        {"latch holds the input of its trigger", LATCH, {{1, MOD_VS_CTRL1}},
         {{0, K::value, MOD_VS_CTRL1, 0.3f}, {2, K::trigger, MONO}, {3, K::value, MOD_VS_CTRL1, 0.9f}},
         {{1, 0.0f}, {2, 0.3f}, {5, 0.3f}}},
        {"latch of a source past the list holds 0", LATCH, {{1, 47}}, {{2, K::trigger, MONO}}, {{2, 0.0f}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

// A value step at chunk 10 comes out of the delay `delay` chunks later.
TEST(SynthDspModTiming, ValueDelayTimes) {
    const struct {
        unsigned char time;
        unsigned delay;
    } cases[] = {{0, 1}, {64, 500}, {127, 1000}};
    for (const auto& c : cases) {
        mod_script_rig rig(DELAY);
        rig.bytes[1] = MOD_VS_CTRL1;
        rig.bytes[2] = c.time;
        unsigned first = 0;
        // Zero serves as not found yet, which works because the input stays 0 until chunk 10 and
        // nothing can come out sooner.
        for (unsigned chunk = 0; chunk < 1100 && first == 0; ++chunk) {
            rig.value_sources[MOD_VS_CTRL1] = chunk >= 10 ? 0.6f : 0.0f;
            // The exact comparison requires the value to pass through unscaled and without a ramp
            // between the two levels.
            if (rig.run() == 0.6f) first = chunk;
        }
        EXPECT_EQ(first, 10 + c.delay) << int(c.time);
    }
}

} // namespace
