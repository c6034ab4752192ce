/*
 * Checks how a tuning definition turns into a table of one pitch per note, stored as a semitone
 * and a fraction. The main test pairs definitions of the different kinds with a formula for the
 * expected pitch and compares the whole note range after clamping. The others pin down what a
 * tolerance would hide: exact identity for equal temperament, the stored form at the top of the
 * range, and raw tables passing through unchanged. The last ones work one level lower, on a
 * scale's own table and on the function that rounds and clamps a single entry.
 */
#include "editor/tuning/tuning_definition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr double UNIT = 1.0 / TUNING_FRACTION_STEPS;

double value(const tuning_table_t& t, unsigned n) { return t.semitone[n] + t.fraction[n] * UNIT; }

// Applies to an expected pitch the same limits that the stored table has, so the formulas in the
// cases may run past either end.
double clamped(double v) { return v < 0.0 ? 0.0 : v > 127.0 ? 127.0 : v; }

// Builds a scale from pitches above degree 0, counted in 1/16384 semitone, so 16384 is one
// semitone. Degree 0 is implied and not listed; the last entry is the period after which the scale
// repeats.
tuning_scale_t pitches(std::initializer_list<uint32_t> units) {
    tuning_scale_t s;
    for (uint32_t u : units) s.degrees[s.count++] = tuning_scale_degree_t::pitch(u);
    return s;
}

const signed char NO_OFFSETS[TUNING_CENT_OFFSETS] = {};
// Index 0 is C and index 9 is A, repeated in every octave: note 60 plays 60.5 and note 69 plays
// 68.
const signed char C_UP_A_DOWN[TUNING_CENT_OFFSETS] = {50, 0, 0, 0, 0, 0, 0, 0, 0, -100, 0, 0};

TEST(TuningDefinition, TablesFollowTheirKind) {
    const double tritave = 12.0 * std::log2(3.0);
    const struct {
        const char* what;
        tuning_definition_t definition;
        std::function<double(unsigned)> expected; // before clamping
    } cases[] = {
        {"identity", tuning_definition_default, [](unsigned n) { return n; }},
        {"unknown kind", [] { tuning_definition_t d; d.kind = 9; return d; }(), [](unsigned n) { return n; }},
        {"12edo at 440 Hz", tuning_definition_t::equal_temperament({440000, 69}), [](unsigned n) { return n; }},
        {"12edo at 880 Hz", tuning_definition_t::equal_temperament({880000, 69}), [](unsigned n) { return n + 12.0; }},
        {"440 Hz on note 60", tuning_definition_t::equal_temperament({440000, 60}), [](unsigned n) { return n + 9.0; }},
        {"A4 = 432 Hz", tuning_definition_t::equal_temperament({432000, 69}),
         [](unsigned n) { return n + 12.0 * std::log2(432.0 / 440.0); }},
        {"no cent offsets", tuning_definition_t::cent_offsets(NO_OFFSETS), [](unsigned n) { return n; }},
        {"C +50, A -100 cents", tuning_definition_t::cent_offsets(C_UP_A_DOWN),
         [](unsigned n) { return n + (n % 12 == 0 ? 0.5 : n % 12 == 9 ? -1.0 : 0.0); }},
        {"0 divisions", tuning_definition_t::equal_divisions(0), [](unsigned) { return 0.0; }},
        {"12 divisions", tuning_definition_t::equal_divisions(12), [](unsigned n) { return n; }},
        {"24 divisions", tuning_definition_t::equal_divisions(24), [](unsigned n) { return 69.0 + (n - 69.0) / 2.0; }},
        {"24 divisions from 220 Hz on 57", tuning_definition_t::equal_divisions(24, {220000, 57}),
         [](unsigned n) { return 57.0 + (n - 57.0) / 2.0; }},
        {"scale without degrees", tuning_definition_t::scale(tuning_scale_t{}), [](unsigned) { return 0.0; }},
        {"12 semitone pitches", tuning_definition_t::scale(pitches({16384, 32768, 49152, 65536, 81920, 98304, 114688,
                                                                   131072, 147456, 163840, 180224, 196608})),
         [](unsigned n) { return n; }},
        {"13 steps of the tritave",
         tuning_definition_t::scale([] {
             tuning_scale_t s = pitches({23970, 47940, 71910, 95880, 119850, 143820, 167790, 191760, 215730, 239700,
                                         263670, 287640});
             // The period is given as the ratio 3/1 rather than as thirteen rounded steps: 13 *
             // 23970 units would be 19.01917 semitones instead of 19.01955, and the gap would grow
             // with each repetition.
             s.degrees[s.count++] = tuning_scale_degree_t::ratio(3, 1);
             return s;
         }()),
         // Degree 0 on note 60; note 69 is degree 9 of the first repetition.
         [tritave](unsigned n) {
             const int k = int(n) - 60;
             // Rounds down for notes below 60, where plain integer division would round towards
             // zero. Note 59 has k = -1, giving repeat -1 and degree 12, the top step of the
             // repetition below.
             const int repeat = k >= 0 ? k / 13 : -((12 - k) / 13);
             const int degree = k - repeat * 13;
             const double step = 23970.0 * UNIT;
             // Taking off nine steps puts note 69, which is degree 9, at exactly 69.
             return 69.0 + repeat * tritave + degree * step - 9 * step;
         }},
        {"A4 of 0 Hz has no pitch", tuning_definition_t::equal_temperament({0, 69}), [](unsigned n) { return n; }},
    };
    for (const auto& c : cases) {
        const tuning_table_t t = c.definition.tuning_table();
        for (unsigned n = 0; n < TUNING_NOTES; ++n) {
            ASSERT_LE(t.semitone[n], 127) << c.what << " note " << n;
            // Checked on the raw field because value() would hide it: semitone 59 with fraction
            // 16384 reads as 60.
            ASSERT_LT(t.fraction[n], TUNING_FRACTION_STEPS) << c.what << " note " << n;
            ASSERT_NEAR(value(t, n), clamped(c.expected(n)), 1.01 * UNIT) << c.what << " note " << n;
        }
    }
}

// Equal temperament at the default reference must play every note exactly,
// not a hair below it (semitone n - 1 with fraction 16383).
TEST(TuningDefinition, TwelveToneEqualTemperamentIsExactlyTheIdentity) {
    // Four ways to state one tuning: 880 Hz on note 81 and 220 Hz on note 57 are A4 at 440 Hz
    // moved by one octave.
    for (const tuning_definition_t& d : {tuning_definition_t::equal_temperament({440000, 69}),
                                         tuning_definition_t::equal_divisions(12),
                                         tuning_definition_t::equal_temperament({880000, 81}),
                                         tuning_definition_t::equal_temperament({220000, 57})}) {
        const tuning_table_t t = d.tuning_table();
        EXPECT_TRUE(tuning_table_is_identity(t)) << d.reference_frequency_mhz << " mHz on " << int(d.reference_note);
    }
}

TEST(TuningDefinition, NotesAboveTheRangeStoreTopSemitoneWithoutFraction) {
    const tuning_table_t t = tuning_definition_t::equal_temperament({880000, 69}).tuning_table();
    // With A4 an octave higher, note n plays n + 12, so note 115 lands on 127 exactly and the
    // notes above it are clamped there.
    for (unsigned n = 115; n < TUNING_NOTES; ++n) {
        EXPECT_EQ(t.semitone[n], 127) << n;
        EXPECT_EQ(t.fraction[n], 0) << n;
    }
    EXPECT_EQ(t.semitone[114], 126);
}

TEST(TuningDefinition, RawTableIsStoredAsItStands) {
    tuning_table_t table{};
    for (unsigned n = 0; n < TUNING_NOTES; ++n) {
        // Falling semitones with unrelated fractions cannot come from a tuning formula, so sorting
        // or recomputing the table would show. The largest fraction, 12700, stays below 16384.
        table.semitone[n] = static_cast<unsigned char>(127 - n);
        table.fraction[n] = static_cast<uint16_t>(n * 100);
    }
    const tuning_table_t t = tuning_definition_t::table(table).tuning_table();
    EXPECT_EQ(std::memcmp(&t, &table, sizeof t), 0);
}

// Built downwards from the reference, the reference note plays the reference
// pitch whatever the scale position the base note gives it.
TEST(TuningScale, ReferenceNoteSoundsAtTheReferenceWhateverItsPosition) {
    const tuning_scale_t s = [] {
        tuning_scale_t s;
        for (auto [n, d] : {std::pair{9, 8}, {5, 4}, {4, 3}, {3, 2}, {5, 3}, {15, 8}, {2, 1}})
            s.degrees[s.count++] = tuning_scale_degree_t::ratio(uint16_t(n), uint16_t(d));
        return s;
    }();
    // Fourteen neighbouring bases put the reference note on each of the seven scale positions
    // twice.
    for (unsigned base = 50; base < 64; ++base) {
        const tuning_table_t t = s.tuning_table({440000, 69}, {static_cast<unsigned char>(base)});
        EXPECT_EQ(t.semitone[69], 69) << base;
        EXPECT_EQ(t.fraction[69], 0) << base;
        // A period of 2/1 every 7 notes, wherever the base lies.
        for (unsigned n = 30; n + 7 < 100; ++n) ASSERT_NEAR(value(t, n + 7) - value(t, n), 12.0, 1.01 * UNIT) << n;
    }
    // With the base on the reference, the reference's scale position is 0:
    // the note above plays 9/8, the note below 15/8 an octave down.
    const tuning_table_t t = s.tuning_table({440000, 69}, {69});
    EXPECT_NEAR(value(t, 70), 69.0 + 12.0 * std::log2(9.0 / 8.0), UNIT);
    // The last step below the octave: 69 - 12 + 10.88 gives about 67.88.
    EXPECT_NEAR(value(t, 68), 69.0 - 12.0 + 12.0 * std::log2(15.0 / 8.0), UNIT);
}

TEST(TuningScale, RatioWithAZeroTermIsNoStep) {
    tuning_scale_t s;
    // A logarithm of 0/5 or 2/0 would be infinite. Such a degree counts as 0 semitones but keeps
    // its position, so the 2/1 remains the third degree and the period.
    s.degrees[s.count++] = tuning_scale_degree_t::ratio(0, 5);
    s.degrees[s.count++] = tuning_scale_degree_t::ratio(2, 0);
    s.degrees[s.count++] = tuning_scale_degree_t::ratio(2, 1);
    const tuning_table_t t = s.tuning_table({}, {69});
    // Three positions, of 0, 0 and 12 semitones: the notes step 0, 0, 12.
    EXPECT_NEAR(value(t, 70), 69.0, UNIT);
    EXPECT_NEAR(value(t, 71), 69.0, UNIT);
    EXPECT_NEAR(value(t, 72), 81.0, UNIT);
}

TEST(TuningTableSet, RoundsToTheNearestUnitAndClamps) {
    const struct {
        double semitones;
        // Lower clamp for the pitch: -3 is stored as 0 with a lowest of 0, and as 1 with a lowest
        // of 1.
        double lowest;
        unsigned semitone;
        // Rounding has to carry into the semitone. A pitch 1e-9 below 60 becomes 60 with fraction
        // 0, while 0.6 of a unit below it rounds to a whole unit and becomes 59 with fraction
        // 16383.
        unsigned fraction;
    } cases[] = {
        {60.0, 0, 60, 0},
        {60.0 - 1e-9, 0, 60, 0},
        {60.0 + 0.4 * UNIT, 0, 60, 0},
        {60.0 + 0.6 * UNIT, 0, 60, 1},
        {60.0 - 0.6 * UNIT, 0, 59, 16383},
        {127.0 - 0.4 * UNIT, 0, 127, 0},
        {200.0, 0, 127, 0},
        {-3.0, 0, 0, 0},
        {-3.0, 1, 1, 0},
        {std::nan(""), 0, 0, 0},
        {INFINITY, 0, 127, 0},
        {-INFINITY, 0, 0, 0},
    };
    for (const auto& c : cases) {
        tuning_table_t t{};
        tuning_table_set(t, 5, c.semitones, c.lowest);
        EXPECT_EQ(t.semitone[5], c.semitone) << c.semitones;
        EXPECT_EQ(t.fraction[5], c.fraction) << c.semitones;
    }
}

} // namespace
