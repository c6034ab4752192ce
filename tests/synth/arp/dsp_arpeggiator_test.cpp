/*
 * Checks the arpeggiator by feeding it held notes and a clock, then comparing the notes,
 * velocities, gates and step times that come out with tables worked out by hand. Most tests go
 * through a small driver that owns the arpeggiator, its settings and the time, so a test can
 * change the notes or the mode between steps and carry on in the same pass. A few tests skip the
 * driver and ask the pattern functions directly for a length or an index. The random mode draws
 * from a generator outside the arpeggiator, so a repeatable run has to seed it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/alloc_counter.h"
#include "synth/arp/dsp_arpeggiator.h"
#include "synth/dsp_random.h"

namespace {

constexpr dsp_arpeggiator_mode_t kUp = dsp_arpeggiator_mode_up;

// The notes a voice holds, in the order they were played.
struct Held {
    std::vector<unsigned char> notes;
    // Runs parallel to `notes`: entry i is the velocity of note i. Both need the same length,
    // because `tick` passes only the size of `notes` for the two arrays.
    std::vector<unsigned char> velocities;

    // The list constructor below suppresses the implicit default one, which is needed for an empty
    // hand and for filling the vectors by hand.
    Held() = default;
    // Not explicit, so a test can write `Held four = {64, 60, 71, 67}`. Those notes get velocities
    // 65, 61, 72 and 68.
    Held(std::initializer_list<unsigned char> played) : notes(played) {
        // Every note gets a velocity of its own, so a wrong index shows.
        for (unsigned char n : notes) velocities.push_back(static_cast<unsigned char>(n + 1));
    }
};

// Drives an arpeggiator one clock tick per call, as the graph does with the
// voice clock.
struct Arp {
    dsp_arpeggiator arp{};
    // Kept across calls, so consecutive `play` calls continue one sequence instead of starting
    // anew.
    unsigned time = 1000;
    dsp_arpeggiator_mode_t mode = kUp;
    // With even swing, a period of one tick makes each tick with held notes a step. Tests about
    // note order rely on this; tests about timing set a longer period.
    unsigned period = 1;
    unsigned gate_length = 0;
    unsigned long repeats = 1;
    signed char octave_step = 12;
    int offset = 0;
    float swing = 0.5f;

    // Returns whether this tick took a step. The clock moves on after the call, so two steps due
    // at the same time cannot be seen through this method.
    bool tick(const Held& h) {
        const bool stepped = arp.process(h.notes.data(), h.velocities.data(), h.notes.size(), time, mode, period,
                                         gate_length, repeats, octave_step, offset, swing);
        ++time;
        return stepped;
    }
    // The notes of the next `steps` steps, ticking the clock until each is due.
    // Every step carries the velocity of one of the held notes.
    std::vector<int> play(const Held& h, size_t steps) {
        std::vector<int> out;
        // The guard ends the loop when steps stop coming. The result is then shorter than asked
        // for, and the caller's comparison fails instead of the test hanging.
        for (size_t guard = 0; out.size() < steps && guard < 100000; ++guard)
            if (tick(h)) {
                // The velocity is looked up among the held ones rather than worked out from the
                // note, since octaves and clamping change the note: a held 120 can sound as 127
                // but still carries velocity 121.
                EXPECT_NE(std::find(h.velocities.begin(), h.velocities.end(), arp.velocity), h.velocities.end())
                    << "note " << int(arp.note) << " velocity " << int(arp.velocity);
                out.push_back(arp.note);
            }
        return out;
    }
};

std::string describe(const std::vector<int>& v) {
    std::string s;
    for (int n : v) s += std::to_string(n) + " ";
    return s;
}

// Two passes of every pattern: the first pass and its wrap.
TEST(DspArpeggiator, EveryModePlaysItsPattern) {
    const Held four = {64, 60, 71, 67}; // sorted: 60 64 67 71
    const Held two = {67, 60};
    const Held three = {67, 60, 64};
    const struct {
        dsp_arpeggiator_mode_t mode;
        // Points at one of the three locals above, which outlive the table.
        const Held* held;
        std::vector<int> pass;
    } cases[] = {
        {dsp_arpeggiator_mode_up, &four, {60, 64, 67, 71}},
        {dsp_arpeggiator_mode_down, &four, {71, 67, 64, 60}},
        {dsp_arpeggiator_mode_up_down, &four, {60, 64, 67, 71, 67, 64}},
        {dsp_arpeggiator_mode_down_up, &four, {71, 67, 64, 60, 64, 67}},
        {dsp_arpeggiator_mode_up_and_down, &four, {60, 64, 67, 71, 71, 67, 64, 60}},
        {dsp_arpeggiator_mode_down_and_up, &four, {71, 67, 64, 60, 60, 64, 67, 71}},
        {dsp_arpeggiator_mode_converge, &four, {60, 71, 64, 67}},
        {dsp_arpeggiator_mode_diverge, &four, {67, 64, 71, 60}},
        {dsp_arpeggiator_mode_converge_diverge, &four, {60, 71, 64, 67, 64, 71}},
        {dsp_arpeggiator_mode_thumb_up, &four, {60, 64, 60, 67, 60, 71}},
        {dsp_arpeggiator_mode_thumb_up_down, &four, {60, 64, 60, 67, 60, 71, 60, 67}},
        {dsp_arpeggiator_mode_pinky_up, &four, {60, 71, 64, 71, 67, 71}},
        {dsp_arpeggiator_mode_pinky_up_down, &four, {60, 71, 64, 71, 67, 71, 64, 71}},
        {dsp_arpeggiator_mode_order, &four, {64, 60, 71, 67}},
        // Three notes: the middle of the shorter patterns.
        {dsp_arpeggiator_mode_up_down, &three, {60, 64, 67, 64}},
        {dsp_arpeggiator_mode_converge, &three, {60, 67, 64}},
        {dsp_arpeggiator_mode_diverge, &three, {64, 67, 60}},
        {dsp_arpeggiator_mode_thumb_up_down, &three, {60, 64, 60, 67}},
        {dsp_arpeggiator_mode_pinky_up_down, &three, {60, 67, 64, 67}},
        // Two notes: every mode still alternates (the up/down halves collapse).
        {dsp_arpeggiator_mode_up, &two, {60, 67}},
        {dsp_arpeggiator_mode_down, &two, {67, 60}},
        {dsp_arpeggiator_mode_up_down, &two, {60, 67}},
        {dsp_arpeggiator_mode_down_up, &two, {67, 60}},
        {dsp_arpeggiator_mode_up_and_down, &two, {60, 67, 67, 60}},
        {dsp_arpeggiator_mode_down_and_up, &two, {67, 60, 60, 67}},
        {dsp_arpeggiator_mode_converge, &two, {60, 67}},
        {dsp_arpeggiator_mode_diverge, &two, {67, 60}},
        {dsp_arpeggiator_mode_converge_diverge, &two, {60, 67}},
        {dsp_arpeggiator_mode_thumb_up, &two, {60, 67}},
        {dsp_arpeggiator_mode_thumb_up_down, &two, {60, 67}},
        {dsp_arpeggiator_mode_pinky_up, &two, {60, 67}},
        {dsp_arpeggiator_mode_pinky_up_down, &two, {60, 67}},
        {dsp_arpeggiator_mode_order, &two, {67, 60}},
    };
    for (const auto& c : cases) {
        Arp a;
        a.mode = c.mode;
        std::vector<int> expected = c.pass;
        // The pass is appended to itself so that the seam is compared too. Up/down over four notes
        // must go from its last 64 back to 60, without an extra note at the turn.
        expected.insert(expected.end(), c.pass.begin(), c.pass.end());
        const std::vector<int> got = a.play(*c.held, expected.size());
        EXPECT_EQ(got, expected) << dsp_arpeggiator_modes[c.mode].name << " with " << c.held->notes.size()
                                 << " notes: " << describe(got);
    }
}

// The counts follow from the shapes. Up/down leaves out both repeated ends, giving 2(n-1): 6 for
// four notes, 8 for five. Up-and-down repeats them, giving 2n. Thumb up/down gives 4(n-2): 8 and
// 12. One note is a pass of 1 in each listed mode, and the thumb and pinky up/down modes have 2
// for two notes, where 4(n-2) would be 0.
TEST(DspArpeggiator, PatternLengthsFollowTheModeTable) {
    const struct {
        dsp_arpeggiator_mode_t mode;
        unsigned long n1, n2, n4, n5;
    } cases[] = {
        {dsp_arpeggiator_mode_up, 1, 2, 4, 5},
        {dsp_arpeggiator_mode_down, 1, 2, 4, 5},
        {dsp_arpeggiator_mode_up_down, 1, 2, 6, 8},
        {dsp_arpeggiator_mode_down_up, 1, 2, 6, 8},
        {dsp_arpeggiator_mode_up_and_down, 1, 4, 8, 10},
        {dsp_arpeggiator_mode_down_and_up, 1, 4, 8, 10},
        {dsp_arpeggiator_mode_converge, 1, 2, 4, 5},
        {dsp_arpeggiator_mode_diverge, 1, 2, 4, 5},
        {dsp_arpeggiator_mode_converge_diverge, 1, 2, 6, 8},
        {dsp_arpeggiator_mode_thumb_up, 1, 2, 6, 8},
        {dsp_arpeggiator_mode_thumb_up_down, 1, 2, 8, 12},
        {dsp_arpeggiator_mode_pinky_up, 1, 2, 6, 8},
        {dsp_arpeggiator_mode_pinky_up_down, 1, 2, 8, 12},
        {dsp_arpeggiator_mode_order, 1, 2, 4, 5},
        {dsp_arpeggiator_mode_random, 1, 2, 4, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dsp_arpeggiator_pattern_length(c.mode, 0), 0u) << c.mode;
        EXPECT_EQ(dsp_arpeggiator_pattern_length(c.mode, 1), c.n1) << c.mode;
        EXPECT_EQ(dsp_arpeggiator_pattern_length(c.mode, 2), c.n2) << c.mode;
        EXPECT_EQ(dsp_arpeggiator_pattern_length(c.mode, 4), c.n4) << c.mode;
        EXPECT_EQ(dsp_arpeggiator_pattern_length(c.mode, 5), c.n5) << c.mode;
    }
    // A value outside the modes has an empty pattern even with notes held; a later test checks
    // what a step does with it.
    EXPECT_EQ(dsp_arpeggiator_pattern_length(static_cast<dsp_arpeggiator_mode_t>(15), 4), 0u);
}

TEST(DspArpeggiator, EveryPositionOfEveryPatternNamesAHeldNote) {
    unsigned long sorted[DSP_ARPEGGIATOR_MAX_NOTES];
    for (unsigned long n = 1; n <= DSP_ARPEGGIATOR_MAX_NOTES; ++n) {
        // Reversed order, as if the notes had been played from the top down: four notes give 3, 2,
        // 1, 0. A position in the sorted order then differs from the index of the held note, apart
        // from the middle of an odd count.
        for (unsigned long i = 0; i < n; ++i) sorted[i] = n - 1 - i;
        for (unsigned m = 0; m < DSP_ARPEGGIATOR_MODES; ++m) {
            const auto mode = static_cast<dsp_arpeggiator_mode_t>(m);
            const unsigned long length = dsp_arpeggiator_pattern_length(mode, n);
            std::set<unsigned long> seen;
            for (unsigned long s = 0; s < length; ++s)
                for (unsigned random16 : {0u, 1u, 31u, 0xFFFFu}) {
                    const unsigned long r = dsp_arpeggiator_pattern_get(mode, n, s, sorted, random16);
                    // The result is used as an index into the held notes, so it must stay below n.
                    // The assertion ends the whole test at the first index outside.
                    ASSERT_LT(r, n) << "mode " << m << " n " << n << " s " << s;
                    seen.insert(r);
                }
            // Over a pass every ordered pattern visits every held note.
            if (mode != dsp_arpeggiator_mode_random) {
                // Random mode is left out because the four draws need not reach each note: modulo
                // 5 they give 0, 1, 1 and 0, so only two indices appear.
                EXPECT_EQ(seen.size(), n) << "mode " << m << " n " << n;
            }
        }
    }
}

TEST(DspArpeggiator, ThumbAndPinkyWithTwoNotesNeverPlayNoteZero) {
    for (dsp_arpeggiator_mode_t mode : {dsp_arpeggiator_mode_thumb_up_down, dsp_arpeggiator_mode_pinky_up_down}) {
        Arp a;
        a.mode = mode;
        // The gate outlasts the one-tick period, so it has to be open at each of the 40 ticks
        // checked below.
        a.gate_length = 1;
        const Held two = {72, 65};
        std::set<int> notes;
        for (int i = 0; i < 40; ++i) {
            const bool stepped = a.tick(two);
            EXPECT_TRUE(stepped) << "an empty cycle takes no step";
            ASSERT_NE(a.arp.note, 0) << dsp_arpeggiator_modes[mode].name;
            ASSERT_NE(a.arp.velocity, 0) << dsp_arpeggiator_modes[mode].name;
            EXPECT_TRUE(a.arp.gate);
            notes.insert(a.arp.note);
        }
        EXPECT_EQ(notes, (std::set<int>{65, 72})) << dsp_arpeggiator_modes[mode].name;
    }
}

TEST(DspArpeggiator, OneHeldNoteRepeatsInEveryMode) {
    const Held one = {61};
    for (unsigned m = 0; m < DSP_ARPEGGIATOR_MODES; ++m) {
        Arp a;
        a.mode = static_cast<dsp_arpeggiator_mode_t>(m);
        EXPECT_EQ(a.play(one, 5), (std::vector<int>{61, 61, 61, 61, 61})) << dsp_arpeggiator_modes[m].name;
    }
    // With octaves the single note climbs through them.
    Arp a;
    // One note makes a pass of one position, so each step moves on an octave: 61, 61 + 12, 61 +
    // 24, then back to 61.
    a.repeats = 3;
    EXPECT_EQ(a.play(one, 6), (std::vector<int>{61, 73, 85, 61, 73, 85}));
}

TEST(DspArpeggiator, UpDownWithThreeNotesTurnsAtTheEnds) {
    Arp a;
    a.mode = dsp_arpeggiator_mode_up_down;
    // Six steps are one pass of four, 60 64 67 64, and the first two of the next. Neither 60 nor
    // 67 sounds twice in a row.
    EXPECT_EQ(a.play(Held{60, 64, 67}, 6), (std::vector<int>{60, 64, 67, 64, 60, 64}));
}

// The octave changes after a full pass, and each note is moved by octave × step and then held
// within 0 to 127. With two repeats and a step of -48, 30 becomes -18 and sounds as 0. The clamped
// note still takes its place in the sequence.
TEST(DspArpeggiator, RepeatsClimbByTheOctaveStepAndClampAtTheTop) {
    const struct {
        unsigned long repeats;
        signed char octave_step;
        Held held;
        std::vector<int> expected;
    } cases[] = {
        {2, 12, {60, 64, 67}, {60, 64, 67, 72, 76, 79, 60}},
        {2, 12, {120}, {120, 127, 120}},       // the second octave of 120 is past the top
        {3, -12, {24}, {24, 12, 0, 24}},       // downwards octaves reach note 0
        {2, -48, {30}, {30, 0, 30}},           // and clamp below it
        {0, 12, {60, 64}, {60, 64, 60, 64}},   // no repeats: the first octave only
        {2, 7, {60, 64}, {60, 64, 67, 71, 60}}, // any interval, not just octaves
    };
    for (const auto& c : cases) {
        Arp a;
        a.repeats = c.repeats;
        a.octave_step = c.octave_step;
        const std::vector<int> got = a.play(c.held, c.expected.size());
        // The step is cast to int because a stream prints a signed char as a character.
        EXPECT_EQ(got, c.expected) << "repeats " << c.repeats << " step " << int(c.octave_step) << ": "
                                   << describe(got);
    }
}

// The offset wraps around the pattern length in both directions. With four positions 5 starts at
// 1, 8 and -8 at 0, and -1 at 3; the plain C++ remainder of -1 would be -1, outside the pattern.
TEST(DspArpeggiator, OffsetShiftsWhereThePatternStarts) {
    const Held four = {60, 64, 67, 71};
    const struct {
        int offset;
        std::vector<int> expected;
    } cases[] = {
        {0, {60, 64, 67, 71, 60}}, {1, {64, 67, 71, 60, 64}}, {-1, {71, 60, 64, 67, 71}},
        {8, {60, 64, 67, 71, 60}}, {-8, {60, 64, 67, 71, 60}}, {5, {64, 67, 71, 60, 64}},
    };
    for (const auto& c : cases) {
        Arp a;
        a.offset = c.offset;
        EXPECT_EQ(a.play(four, c.expected.size()), c.expected) << "offset " << c.offset;
    }
}

// One arpeggiator runs through all four calls, and the next position is checked against the
// pattern of the notes held at that moment. After 60 and 64 comes position 2, which three notes
// still have, so 67 follows. After the single 64 at position 0 comes position 1, which is 64 again
// once 55 sorts below it; then the pass wraps to 55.
TEST(DspArpeggiator, ReleasingNotesMidCycleKeepsToTheNotesStillHeld) {
    Arp a;
    const Held four = {60, 64, 67, 71};
    EXPECT_EQ(a.play(four, 2), (std::vector<int>{60, 64}));
    // 71 is released: the pass continues over the three notes left.
    EXPECT_EQ(a.play(Held{60, 64, 67}, 4), (std::vector<int>{67, 60, 64, 67}));
    // Down to one note while the step index is past its pattern.
    EXPECT_EQ(a.play(Held{64}, 3), (std::vector<int>{64, 64, 64}));
    // A note added mid-pass joins from the next position on.
    EXPECT_EQ(a.play(Held{64, 55}, 4), (std::vector<int>{64, 55, 64, 55}));
}

TEST(DspArpeggiator, ReleasingAllNotesStopsAndTheNextNoteRestartsAtTheTop) {
    Arp a;
    // The release comes one tick after the last step, when this gate length would still keep the
    // gate open. A closed gate there is therefore due to the release and not to the time running
    // out.
    a.gate_length = 1;
    a.repeats = 2;
    const Held three = {60, 64, 67};
    // Stops inside the second octave, so the restart has to reset both the octave and the position
    // to sound 60 again.
    EXPECT_EQ(a.play(three, 5), (std::vector<int>{60, 64, 67, 72, 76}));
    const Held none;
    EXPECT_FALSE(a.tick(none));
    EXPECT_FALSE(a.arp.running);
    EXPECT_FALSE(a.arp.gate);
    EXPECT_FALSE(a.arp.has_notes);
    EXPECT_FALSE(a.tick(none));
    EXPECT_TRUE(a.tick(three)); // the restart is a step of its own
    EXPECT_EQ(a.arp.note, 60);
    EXPECT_EQ(a.arp.octave, 0u);
    EXPECT_TRUE(a.arp.has_notes);
    EXPECT_EQ(a.play(three, 3), (std::vector<int>{64, 67, 72}));
}

TEST(DspArpeggiator, StepsFollowThePeriodAndSwing) {
    const struct {
        // The share of a pair of periods taken by its first gap: 2 × 0.75 × 24 = 36 ticks, then 2
        // × 0.25 × 24 = 12. A pair lasts two periods whatever the swing, so swing does not change
        // the tempo.
        float swing;
        unsigned period;
        std::vector<unsigned> gaps; // ticks between consecutive steps
    } cases[] = {
        {0.5f, 24, {24, 24, 24, 24}},
        {0.75f, 24, {36, 12, 36, 12}}, // 1.5 and 0.5 periods in turn
        {0.25f, 24, {12, 36, 12, 36}},
        {1.0f, 6, {12, 0, 12, 0}},     // the swung step lands with the next
        {0.5f, 0, {0, 0, 0, 0}},       // no period: a step at every call
    };
    for (const auto& c : cases) {
        Arp a;
        a.swing = c.swing;
        a.period = c.period;
        const Held held = {60, 62, 64, 65, 67};
        std::vector<unsigned> times;
        // Calls `process` directly and advances the time only when no step was taken, which lets
        // gaps of 0 show. The limit on calls ends the loop if steps stop coming; the longest case
        // needs about a hundred.
        for (int i = 0; i < 400 && times.size() < c.gaps.size() + 1; ++i) {
            // Several calls at the same time stand for a chunk in which a
            // step is due twice.
            if (a.arp.process(held.notes.data(), held.velocities.data(), held.notes.size(), a.time, a.mode,
                              a.period, a.gate_length, a.repeats, a.octave_step, a.offset, a.swing))
                times.push_back(a.time);
            else
                ++a.time;
        }
        ASSERT_EQ(times.size(), c.gaps.size() + 1) << "swing " << c.swing;
        std::vector<unsigned> gaps;
        for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
        EXPECT_EQ(gaps, c.gaps) << "swing " << c.swing << " period " << c.period;
    }
}

TEST(DspArpeggiator, GateOpensForTheGateLengthAfterEachStep) {
    Arp a;
    a.period = 10;
    a.gate_length = 4;
    const Held held = {60, 64};
    std::string gates;
    for (int i = 0; i < 20; ++i) {
        a.tick(held);
        gates += a.arp.gate ? '1' : '0';
    }
    // The tick of the step counts as well, so a length of 4 gives five open ticks out of ten.
    EXPECT_EQ(gates, "11111000001111100000");
}

TEST(DspArpeggiator, ClockWrapDoesNotStallTheSequence) {
    Arp a;
    a.period = 10;
    // Sixteen ticks before a 32-bit clock wraps. The steps fall at 0xFFFFFFF0, 0xFFFFFFFA and then
    // 4, so the third is due after the wrap. If it stalled, `play` would give up and return too
    // few notes.
    a.time = 0xFFFFFFF0u;
    const std::vector<int> got = a.play(Held{60, 64, 67}, 6);
    EXPECT_EQ(got, (std::vector<int>{60, 64, 67, 60, 64, 67}));
}

TEST(DspArpeggiator, RandomModeIsReproducibleFromTheSeedAndPlaysOnlyHeldNotes) {
    const Held four = {60, 64, 67, 71};
    auto run = [&](uint64_t seed) {
        // The generator's state lives outside `Arp`, so a fresh arpeggiator alone would not repeat
        // the sequence. Seed before the first step.
        dsp_random_seed(seed);
        Arp a;
        a.mode = dsp_arpeggiator_mode_random;
        return a.play(four, 200);
    };
    const std::vector<int> first = run(1234);
    EXPECT_EQ(run(1234), first);
    const std::set<int> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct, (std::set<int>{60, 64, 67, 71}));
    // Not a fixed cycle: some note follows itself, which no ordered mode does.
    bool repeated = false;
    for (size_t i = 1; i < first.size(); ++i) repeated |= first[i] == first[i - 1];
    EXPECT_TRUE(repeated);
}

// The draw is reduced directly and not looked up in the sorted order: with the reversed table
// here, a draw of 4 gives 4, while `sorted[4]` is 0. For the large draws, 65535 modulo 5 is 0 and
// 65534 modulo 4 is 2.
TEST(DspArpeggiator, RandomIndexIsTheDrawModuloTheNoteCount) {
    unsigned long sorted[5] = {4, 3, 2, 1, 0};
    const struct {
        unsigned random16;
        unsigned long n, expected;
    } cases[] = {{0, 5, 0}, {4, 5, 4}, {5, 5, 0}, {0xFFFF, 5, 0}, {0xFFFE, 4, 2}, {7, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(dsp_arpeggiator_pattern_get(dsp_arpeggiator_mode_random, c.n, 0, sorted, c.random16), c.expected)
            << c.random16;
}

// The notes go down from 100 to 61, so the first 32 played end at 69. The cut must come before
// sorting: sorting all 40 first would start the upward pass at 61. Step 31 reaches 100 and step 32
// wraps to 69.
TEST(DspArpeggiator, MoreThanThirtyTwoNotesUseTheFirstThirtyTwo) {
    Held many;
    for (int i = 0; i < 40; ++i) {
        many.notes.push_back(static_cast<unsigned char>(100 - i));
        many.velocities.push_back(static_cast<unsigned char>(1 + i));
    }
    Arp a;
    std::vector<int> got;
    for (int i = 0; i < 33; ++i) {
        a.tick(many);
        got.push_back(a.arp.note);
    }
    // The lowest of the first 32 is 69; notes 68..61 are never played.
    EXPECT_EQ(got.front(), 69);
    EXPECT_EQ(got[31], 100);
    EXPECT_EQ(got[32], 69);
    EXPECT_EQ(*std::min_element(got.begin(), got.end()), 69);
}

// The step is still reported and the clock keeps going, but the empty pattern offers no note, so
// the last one, 64, stays. Position and octave return to 0, although the position had moved on
// before.
TEST(DspArpeggiator, UnknownModeTakesNoNoteAndStaysAtTheStart) {
    Arp a;
    a.play(Held{60, 64, 67}, 2); // playing 64
    a.mode = static_cast<dsp_arpeggiator_mode_t>(15);
    EXPECT_TRUE(a.tick(Held{60, 64, 67}));
    EXPECT_EQ(a.arp.note, 64);
    EXPECT_EQ(a.arp.step, 0u);
    EXPECT_EQ(a.arp.octave, 0u);
}

TEST(DspArpeggiator, StepsAllocateNothing) {
    Arp a;
    a.mode = dsp_arpeggiator_mode_random;
    const Held held = {60, 64, 67, 71, 74};
    // Only the ticks may fall inside the counted stretch. The held notes are built before it, and
    // `play` is avoided because its result vector allocates.
    alloc_counter_start();
    for (int i = 0; i < 1000; ++i) a.tick(held);
    EXPECT_EQ(alloc_counter_stop(), 0u);
}

TEST(DspArpeggiator, ModeTableNamesEveryMode) {
    // In the order of the mode values, as the index is the mode. If a mode is added without an id
    // here, its entry is null and the comparison fails; with fewer modes than ids the array does
    // not compile.
    const char* const ids[DSP_ARPEGGIATOR_MODES] = {
        "up", "down", "up_down", "down_up", "up_and_down", "down_and_up", "converge", "diverge",
        "converge_diverge", "thumb_up", "thumb_up_down", "pinky_up", "pinky_up_down", "order", "random"};
    for (unsigned m = 0; m < DSP_ARPEGGIATOR_MODES; ++m) {
        EXPECT_STREQ(dsp_arpeggiator_modes[m].id, ids[m]);
        EXPECT_GT(std::strlen(dsp_arpeggiator_modes[m].name), 0u);
        EXPECT_GT(std::strlen(dsp_arpeggiator_modes[m].description), 0u);
    }
    EXPECT_STREQ(dsp_arpeggiator_modes[dsp_arpeggiator_mode_thumb_up_down].name, "Thumb Up/Down");
    EXPECT_STREQ(dsp_arpeggiator_modes[dsp_arpeggiator_mode_random].description, "Plays the notes in random order");
}

} // namespace
