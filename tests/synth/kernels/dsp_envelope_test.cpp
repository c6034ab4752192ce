/*
 * Drives the envelope one chunk at a time and checks the level each chunk returns, along with the
 * done flag and current point the envelope leaves behind. The tests fill in a definition, step the
 * gate and retrigger inputs, and look for the chunk where a level is first hit exactly. State runs
 * on between calls, so a second run continues where the first stopped and its indices count from
 * there. The last test runs a separate ramp kernel in lockstep with a one-point envelope and
 * demands equal output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/alloc_counter.h"
#include "synth/kernels/dsp_envelope.h"
#include "synth/tables/dsp_envelope_tables.h"

namespace {

// An envelope and its definition, built as an owner builds them.
struct Env {
    dsp_envelope_definition_t def{};
    dsp_envelope env{};

    // The envelope reads the definition through this pointer, so a test may still edit def after
    // construction.
    Env() { env.definition = &def; }
    // A copy's env would still point at the source's def. Deleting the copy also rules out moves,
    // so helpers take an Env by reference.
    Env(const Env&) = delete;

    // A point holds the level its segment starts from and the time taken to reach the next level,
    // which after the last point is end_level. Shape 0.5 is the straight line.
    void point(unsigned i, float level, float time, float shape = 0.5f) { def.points[i] = {level, time, shape}; }
    float run(bool gate, bool retrigger = false, const float* scales = nullptr) {
        return env.process(gate, retrigger, scales);
    }
    // out[i] is the level of the i-th chunk of this call, not of the envelope's whole life.
    std::vector<float> run_for(unsigned chunks, bool gate) {
        std::vector<float> out;
        for (unsigned i = 0; i < chunks; ++i) out.push_back(run(gate));
        return out;
    }
};

// A one-segment ramp from 0 to its end level 1.
void make_ramp(Env& e, float time) {
    e.point(0, 0.0f, time);
    e.def.count = 1;
    e.def.end_level = 1.0f;
    e.def.hard_reset = 1;
}

// Attack to 1, decay to the sustain level, release to 0 (sustain point 2).
void make_adsr(Env& e, float a, float d, float s, float r) {
    e.point(0, 0.0f, a);
    e.point(1, 1.0f, d);
    e.point(2, s, r);
    e.def.count = 3;
    e.def.sustain_point = 2;
    e.def.end_level = 0.0f;
    e.def.hard_reset = 1;
}

// Index of the first chunk at which the output equals `level` exactly.
long first_at(const std::vector<float>& out, float level) {
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] == level) return long(i);
    // The smallest index expected in these tests is 2, give or take 1, so -1 for a level never
    // reached fails the comparison.
    return -1;
}

TEST(DspEnvelope, SegmentsLastAsLongAsTheTimeTableSays) {
    const struct {
        float time;
        long chunks; // one chunk is one millisecond
    } cases[] = {
        {0.0f, 2}, {16.0f / 256, 6}, {64.0f / 256, 61}, {0.5f, 508}, {192.0f / 256, 2376}, {1.0f, 8000},
    };
    for (const auto& c : cases) {
        Env e;
        make_ramp(e, c.time);
        // 9000 chunks outlast the slowest case of 8000, so done must be set by the end.
        const std::vector<float> out = e.run_for(9000, true);
        EXPECT_EQ(out[0], 0.0f) << c.time;
        EXPECT_NEAR(first_at(out, 1.0f), c.chunks, 1) << "time " << c.time;
        EXPECT_TRUE(e.env.done) << c.time;
        for (size_t i = 1; i < out.size(); ++i) ASSERT_GE(out[i], out[i - 1]) << "time " << c.time << " chunk " << i;
    }
}

TEST(DspEnvelope, NeverStartedGivesItsEndLevel) {
    Env e;
    make_ramp(e, 0.5f);
    // A level other than the ramp's start of 0 shows that an idle envelope gives end_level, not
    // its first point.
    e.def.end_level = 0.25f;
    for (float v : e.run_for(10, false)) EXPECT_EQ(v, 0.25f);
}

TEST(DspEnvelope, AdsrReachesEveryLevelAndHoldsTheSustain) {
    Env e;
    make_adsr(e, 0.25f, 0.25f, 0.5f, 0.25f); // 61-chunk segments
    std::vector<float> on = e.run_for(400, true);
    EXPECT_EQ(on[0], 0.0f); // the gate on the first chunk starts at once
    const long peak = first_at(on, 1.0f);
    EXPECT_NEAR(peak, 61, 1);
    EXPECT_NEAR(first_at(on, 0.5f), peak + 61, 1);
    // The decay ends near chunk 61 + 61 = 122, so checking from about chunk 131 leaves a few
    // chunks of slack.
    for (size_t i = size_t(peak) + 70; i < on.size(); ++i) ASSERT_EQ(on[i], 0.5f) << i;

    std::vector<float> off = e.run_for(100, false);
    EXPECT_EQ(off[0], 0.5f); // the release starts from the held level
    EXPECT_NEAR(first_at(off, 0.0f), 61, 1);
    EXPECT_TRUE(e.env.done);
    for (size_t i = 1; i < off.size(); ++i) ASSERT_LE(off[i], off[i - 1]);
}

TEST(DspEnvelope, ReleaseDuringTheAttackStartsFromTheLevelReached) {
    Env e;
    make_adsr(e, 0.5f, 0.5f, 0.8f, 0.25f);
    const std::vector<float> on = e.run_for(100, true);
    const float reached = on.back();
    // The attack takes about 508 chunks, so 100 chunks reach roughly 0.2. The bounds confirm that
    // the gate drops in mid-attack.
    ASSERT_GT(reached, 0.05f);
    ASSERT_LT(reached, 0.5f);
    const float first_release = e.run(false);
    EXPECT_EQ(first_release, reached);
    EXPECT_EQ(e.env.current, 2u); // the release runs from the sustain point
    const std::vector<float> off = e.run_for(100, false);
    EXPECT_LT(off[0], reached);
    // One release chunk was already spent on first_release, so the 61-chunk segment ends at index
    // 60 here.
    EXPECT_NEAR(first_at(off, 0.0f), 60, 1);
}

TEST(DspEnvelope, ReleaseWithoutSustainPointRunsOnToTheEndLevel) {
    Env held, released;
    for (Env* e : {&held, &released}) {
        e->point(0, 0.0f, 0.25f);
        e->point(1, 1.0f, 0.25f);
        e->def.count = 2;
        e->def.end_level = 0.0f;
        e->def.hard_reset = 1;
    }
    // The two segments take about 122 chunks, so 200 cover the whole run. One gate drops after 10
    // chunks and the other stays on, yet the outputs must agree throughout.
    for (unsigned i = 0; i < 200; ++i) {
        const bool gate = i < 10;
        ASSERT_EQ(released.run(gate), held.run(true)) << "chunk " << i;
    }
    EXPECT_TRUE(released.env.done);
    EXPECT_EQ(released.run(false), 0.0f);
}

TEST(DspEnvelope, RetriggerRestartsFromZeroOnlyWithHardReset) {
    for (unsigned char hard : {0, 1}) {
        Env e;
        make_adsr(e, 0.25f, 0.25f, 0.5f, 0.25f);
        e.def.hard_reset = hard;
        e.run_for(200, true); // holding at 0.5
        const float restarted = e.run(true, true);
        if (hard)
            EXPECT_EQ(restarted, 0.0f);
        else
            EXPECT_EQ(restarted, 0.5f); // climbs again from where it was
        EXPECT_EQ(e.env.current, 0u);
        const std::vector<float> out = e.run_for(80, true);
        // The soft restart climbs from 0.5 yet takes as long as the hard one from 0: the time
        // belongs to the segment, not to the distance covered.
        EXPECT_NEAR(first_at(out, 1.0f), 60, 1);
    }
}

TEST(DspEnvelope, RetriggerWorksWithTheGateOff) {
    Env e;
    make_ramp(e, 0.25f);
    for (float v : e.run_for(5, false)) EXPECT_EQ(v, 1.0f); // idle
    // The retrigger alone starts the ramp: idle output was 1, so 0 can only come from the restart.
    EXPECT_EQ(e.run(false, true), 0.0f);
    const std::vector<float> out = e.run_for(80, false);
    EXPECT_NEAR(first_at(out, 1.0f), 60, 1);
}

TEST(DspEnvelope, ZeroTimePointsAreSkipped) {
    // Delay, attack and decay of zero time: the gate goes straight to the
    // sustain level, which is the first point played.
    Env e;
    e.point(0, 0.0f, 0.0f);
    e.point(1, 0.0f, 0.0f);
    e.point(2, 1.0f, 0.0f);
    e.point(3, 0.3f, 0.25f);
    e.def.count = 4;
    e.def.sustain_point = 3;
    e.def.end_level = 0.0f;
    // Point 3's own 0.25 is the release time, so it does not delay reaching the sustain level.
    EXPECT_EQ(e.run(true), 0.3f);
    EXPECT_EQ(e.env.current, 3u);

    // With an attack time only point 1 plays before the sustain.
    Env a;
    a.point(0, 0.0f, 0.0f);
    a.point(1, 0.0f, 0.25f);
    a.point(2, 1.0f, 0.0f);
    a.point(3, 0.3f, 0.25f);
    a.def.count = 4;
    a.def.sustain_point = 3;
    a.def.hard_reset = 1;
    const std::vector<float> out = a.run_for(100, true);
    EXPECT_EQ(a.env.current, 3u);
    EXPECT_EQ(out.back(), 0.3f);
    // Point 2 has no time, so the attack heads for the next timed point's level.
    EXPECT_LT(*std::max_element(out.begin(), out.end()), 0.31f);
}

TEST(DspEnvelope, ShapesBendTheSegment) {
    const struct {
        float shape;
        float low, high; // the level halfway through a rise from 0 to 1
    } cases[] = {{0.0f, 0.09f, 0.11f}, {0.25f, 0.25f, 0.35f}, {0.5f, 0.49f, 0.51f}, {1.0f, 0.87f, 0.89f}};
    for (const auto& c : cases) {
        Env e;
        make_ramp(e, 1.0f);
        e.def.points[0].shape = c.shape;
        // Time 1.0 lasts about 8000 chunks, so index 4000 is the halfway point. Shapes below 0.5
        // lag behind the straight line there and shapes above it run ahead.
        const std::vector<float> out = e.run_for(4001, true);
        EXPECT_GT(out[4000], c.low) << c.shape;
        EXPECT_LT(out[4000], c.high) << c.shape;
    }
}

TEST(DspEnvelope, TimeScalesStretchTheSegments) {
    const float eighth[DSP_ENVELOPE_MAX_POINTS] = {0.125f, 0.125f, 0.125f, 0.125f,
                                                   0.125f, 0.125f, 0.125f, 0.125f};
    Env e;
    make_ramp(e, 0.25f);
    long reached = -1;
    for (long i = 0; i < 1000 && reached < 0; ++i)
        if (e.run(true, false, eighth) == 1.0f) reached = i;
    // A scale multiplies the speed, not the duration: 0.125 makes the segment eight times longer,
    // about 486 chunks instead of 60.746. If the loop gives up, reached stays -1 and this fails.
    EXPECT_NEAR(reached, 8 * 60.746, 4);
}

TEST(DspEnvelope, LoopRepeatsBetweenItsPoints) {
    // Up and down between points 0 and 1 for as long as the gate is held.
    Env e;
    e.point(0, 0.0f, 0.0625f);
    e.point(1, 1.0f, 0.0625f);
    e.def.count = 2;
    e.def.loop_start = 0;
    // With two points, 2 is one past the last, so the loop takes in both and point 1's segment
    // falls back to point 0's level.
    e.def.loop_end = 2;
    e.def.hard_reset = 1;
    const std::vector<float> out = e.run_for(200, true);
    int peaks = 0, troughs = 0;
    for (float v : out) {
        peaks += v == 1.0f;
        troughs += v == 0.0f;
    }
    // 200 chunks hold about 16 cycles of 12. The counts use exact equality, so each counted turn
    // must land on its level and not merely near it.
    EXPECT_GE(peaks, 15);   // 6-chunk segments: a peak every 12 chunks
    EXPECT_GE(troughs, 15);
    EXPECT_FALSE(e.env.done);
}

TEST(DspEnvelope, BadDefinitionsStayInsideThePoints) {
    Env e;
    for (unsigned i = 0; i < DSP_ENVELOPE_MAX_POINTS; ++i) e.point(i, float(i) / 8.0f, 0.0f);
    // The count, sustain point and loop start lie beyond the points, and the loop end comes before
    // its start. With zero times throughout, the envelope must still finish at end_level once the
    // gate is off.
    e.def.count = 1000;
    e.def.sustain_point = 99;
    e.def.loop_start = 500;
    e.def.loop_end = 3;
    e.def.end_level = 0.75f;
    float v = 0.0f;
    for (int i = 0; i < 100; ++i) v = e.run(i < 50);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(v, 0.75f);
}

TEST(DspEnvelope, OddTimesAndShapesStayFiniteAndBetweenTheLevels) {
    const float odd[] = {0.0f, 1e-7f, 0.5f, 0.999f, 1.0f, 2.0f, -1.0f, NAN, INFINITY};
    for (float time : odd)
        for (float shape : odd) {
            Env e;
            make_adsr(e, time, time, 0.4f, time);
            // Replaces the 0.5 shapes that make_adsr has just set.
            for (unsigned i = 0; i < DSP_ENVELOPE_MAX_POINTS; ++i) e.def.points[i].shape = shape;
            for (int i = 0; i < 20000; ++i) {
                // The gate is on for 3000 chunks and off for 2000, four times over. With time 1.0
                // the attack needs about 8000, so the release there begins in mid-attack.
                const float v = e.run(i % 5000 < 3000);
                ASSERT_TRUE(std::isfinite(v)) << "time " << time << " shape " << shape;
                ASSERT_GE(v, 0.0f) << "time " << time << " shape " << shape;
                ASSERT_LE(v, 1.0f) << "time " << time << " shape " << shape;
                // Denormal floats start below about 1.2e-38, so the 1e-30 limit catches a decaying
                // tail well before it gets there.
                ASSERT_TRUE(v == 0.0f || std::fabs(v) >= 1e-30f) << "denormal level";
            }
        }
}

TEST(DspEnvelope, ChunksAllocateNothing) {
    Env e;
    make_adsr(e, 0.1f, 0.2f, 0.5f, 0.1f);
    const float scales[DSP_ENVELOPE_MAX_POINTS] = {1, 2, 0.5f, 1, 1, 1, 1, 1};
    // Counting starts after the setup, so only the chunks themselves are measured. The loop mixes
    // gate changes, retriggers with the gate on and off, and scales that come and go on alternate
    // chunks.
    alloc_counter_start();
    float sum = 0.0f;
    for (int i = 0; i < 5000; ++i) sum += e.run(i % 700 < 400, i % 1000 == 999, i % 2 ? scales : nullptr);
    EXPECT_EQ(alloc_counter_stop(), 0u);
    EXPECT_GT(sum, 0.0f);
}

TEST(DspEnvelope, WithoutADefinitionItIsSilent) {
    // Env is not used here because its constructor would set a definition.
    dsp_envelope env{};
    EXPECT_EQ(env.process(true, true, nullptr), 0.0f);
    EXPECT_EQ(env.process(false, false, nullptr), 0.0f);
}

} // namespace

// The ramp stands in for a one-point linear envelope with hard reset and no
// gate: both must give the same bits while restarts, times and ends change
// under them, falling ramps and zero times included.
TEST(DspEnvelopeRamp, GivesTheOnePointEnvelopesOutput) {
    Env e;
    dsp_envelope_ramp ramp;
    uint32_t seed = 12345u;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (unsigned chunk = 0; chunk < 20000; ++chunk) {
        // The definition changes every 700 chunks whether or not a segment is running, so some
        // changes fall in the middle of a ramp.
        if (chunk % 700 == 0) {
            const bool rising = (next() >> 8) & 1u;
            // One draw in five or so gives a zero time. Otherwise the top 24 bits are scaled to a
            // time from 0 up to 0.3: 8388608 / 16777216 * 0.3 = 0.15.
            const float time = (next() % 5u == 0) ? 0.0f : float(next() >> 8) / 16777216.0f * 0.3f;
            e.point(0, rising ? 0.0f : 1.0f, time);
            e.def.count = 1;
            e.def.end_level = rising ? 1.0f : 0.0f;
            e.def.hard_reset = 1;
        }
        const bool start = (next() % 97u) == 0;
        const float expected = e.run(false, start);
        // The ramp is handed its levels and increment on every chunk, so it sees a changed
        // definition on the same chunk as the envelope.
        const float got = ramp.process(start, e.def.points[0].level, e.def.end_level,
                                       dsp_envelope_increment_at(e.def.points[0].time));
        ASSERT_EQ(expected, got) << "chunk " << chunk;
        // The envelope is idle when it is done or has no target yet, and ramp.running must be 0 in
        // just those cases.
        ASSERT_EQ(e.env.done != 0 || e.env.to == nullptr, ramp.running == 0) << "chunk " << chunk;
    }
}
