/*
 * Checks the built-in tunings against an independently worked table of pitches, then checks their
 * grouping and names. The table is walked in step with the built-in list, so a tuning that is
 * added, moved or relabelled needs its row changed at the same place. For a tuning the test reads
 * the stored definition first, then builds its note table and compares four sample notes, the
 * reference note and the rising order of the notes. The name test runs the names through the same
 * filter that the plugin state offers for its name fields.
 */
#include "editor/tuning/tuning_builtin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "plugin/state/orvel_names.h"
#include "plugin/state/orvel_state.h"

namespace {

constexpr double UNIT = 1.0 / TUNING_FRACTION_STEPS;

// Joins the two stored parts into one pitch in semitones: semitone 60 with fraction 8192 reads as
// 60.5.
double value(const tuning_table_t& t, unsigned n) { return t.semitone[n] + t.fraction[n] * UNIT; }

// Every built-in tuning in menu order, with its notes per period (the degree
// count of a scale, N for N equal divisions) and the pitch of note 0, of the
// base note 60, of the note one period above it and of note 127, worked out
// apart from the code from each tuning's own definition (ratios, cents,
// tempered fifths, equal steps as stored) with A4 at 440 Hz.
const struct {
    const char* label;
    unsigned notes_per_period;
    // Pitches in semitones, where 69 is A4. A value of 0 or 127 is often the clamped end of the
    // range: five equal divisions put note 0 at 69 - 69 * 2.4 = -96.6, which is stored as 0.
    double note_0, note_60, period_above_60, note_127;
} BUILTINS[] = {
    {"Pelog", 7, 0.000000, 54.300000, 66.300000, 127.000000},
    {"Raga Bageshri", 7, 0.000000, 53.843587, 65.843587, 127.000000},
    {"Raga Bhairavi", 8, 0.000000, 55.882687, 67.882687, 127.000000},
    {"Raga Kafi", 7, 0.000000, 54.058650, 66.058650, 127.000000},
    {"Raga Todi", 7, 0.000000, 54.058650, 66.058650, 127.000000},
    {"Raga Yaman", 7, 0.000000, 53.136863, 65.136863, 127.000000},
    {"22 Shruti", 22, 31.175963, 64.019550, 76.019550, 100.921800},
    {"Hirajoshi", 5, 0.000000, 48.863137, 60.863137, 127.000000},
    {"Bach/Kellner", 12, 0.082110, 60.082110, 72.082110, 127.000000},
    {"Werckmeister III", 12, 0.117300, 60.117300, 72.117300, 127.000000},
    {"Kirnberger III", 12, 0.102647, 60.102647, 72.102647, 127.000000},
    {"Vallotti/Young", 12, 0.058650, 60.058650, 72.058650, 127.000000},
    {"Neidhardt III", 12, 0.058650, 60.058650, 72.058650, 127.000000},
    {"1/4 comma", 12, 0.102647, 60.102647, 72.102647, 127.000000},
    {"1/3 comma (Salinas)", 12, 0.156413, 60.156413, 72.156413, 127.000000},
    {"1/5 comma (Verheijen)", 12, 0.070388, 60.070388, 72.070388, 127.000000},
    {"1/6 comma (tritonic)", 12, 0.048881, 60.048881, 72.048881, 127.000000},
    {"2/7 comma (Zarlino)", 12, 0.125690, 60.125690, 72.125690, 127.000000},
    {"Pythagorean", 12, 0.000000, 59.941350, 71.941350, 126.960900},
    {"Zarlino", 11, 0.000000, 60.156413, 72.156413, 127.000000},
    {"Harmonic scale", 12, 0.000000, 59.941350, 71.941350, 126.960900},
    {"7-limit tritone", 12, 0.156413, 60.156413, 72.156413, 127.000000},
    {"7-limit JI", 12, 0.156413, 60.156413, 72.156413, 127.000000},
    {"SuperJust", 12, 0.156413, 60.156413, 72.156413, 127.000000},
    {"Centaur", 12, 0.156413, 60.156413, 72.156413, 127.000000},
    {"Centaura", 12, 0.156413, 60.156413, 72.156413, 127.000000},
    {"Centaura subh.", 12, 0.000000, 59.668709, 71.668709, 126.688259},
    {"Natural Harm. 16", 16, 17.136863, 61.273726, 73.273726, 112.248856},
    {"Alpha scale", 9, 15.183505, 61.980450, 69.000000, 114.237173},
    {"Beta scale", 11, 24.968332, 63.256897, 70.276447, 106.012320},
    {"13edt tritave", 13, 0.000000, 55.832886, 74.852436, 127.000000},
    {"13 just tritave", 13, 0.000000, 55.805572, 74.825122, 127.000000},
    {"Pentatonic (5edo)", 5, 0.000000, 47.400000, 59.400000, 127.000000},
    {"Whole-tone (6edo)", 6, 0.000000, 51.000000, 63.000000, 127.000000},
    {"Heptatonic (7edo)", 7, 0.000000, 53.571429, 65.571429, 127.000000},
    {"19edo", 19, 25.421053, 63.315789, 75.315789, 105.631579},
    {"31edo", 31, 42.290323, 65.516129, 77.516129, 91.451613},
    {"53edo", 53, 53.377358, 66.962264, 78.962264, 82.132075},
};

TEST(TuningBuiltins, EveryTuningPlaysItsDefinition) {
    const auto builtins = tuning_builtins();
    // The loop indexes BUILTINS with the same i, so a longer built-in list must stop the test here
    // before it reads past the end.
    ASSERT_EQ(builtins.size(), std::size(BUILTINS));
    for (size_t i = 0; i < builtins.size(); ++i) {
        const tuning_builtin_t& b = builtins[i];
        const auto& e = BUILTINS[i];
        // One label out of place would compare the later rows with the wrong tunings, so the test
        // stops at the first mismatch.
        ASSERT_STREQ(b.label, e.label);
        const tuning_definition_t& d = b.definition;
        EXPECT_EQ(d.reference_frequency_mhz, 440000u) << e.label;
        EXPECT_EQ(d.reference_note, 69) << e.label;
        EXPECT_EQ(d.scale_base_note, 60) << e.label;
        // The label decides which kind is expected. "13edt tritave" does not contain "edo": it is
        // stored as a scale of 13 degrees, since its period is not an octave.
        const bool divisions = std::strstr(e.label, "edo") != nullptr;
        if (!divisions) {
            ASSERT_EQ(d.kind, TUNING_KIND_SCALE) << e.label;
            tuning_scale_t scale;
            // The kind is asserted first because it decides how the bytes in data are to be read:
            // as a whole scale here, as one 32-bit division count in the other branch.
            std::memcpy(&scale, d.data, sizeof scale);
            EXPECT_EQ(scale.count, e.notes_per_period) << e.label;
        } else {
            ASSERT_EQ(d.kind, TUNING_KIND_EQUAL_DIVISIONS) << e.label;
            uint32_t n = 0;
            std::memcpy(&n, d.data, sizeof n);
            EXPECT_EQ(n, e.notes_per_period) << e.label;
        }
        const tuning_table_t t = d.tuning_table();
        // Must stay a valid note number; the largest period, 53 notes, gives 113.
        const unsigned above = 60 + e.notes_per_period;
        const double tolerance = 1.51 * UNIT; // degrees stored to 1/16384 semitone, then the note
        EXPECT_NEAR(value(t, 0), e.note_0, tolerance) << e.label;
        EXPECT_NEAR(value(t, 60), e.note_60, tolerance) << e.label;
        EXPECT_NEAR(value(t, above), e.period_above_60, tolerance) << e.label;
        EXPECT_NEAR(value(t, 127), e.note_127, tolerance) << e.label;
        // Exact comparison is intended: the reference note has to come out as semitone 69 with
        // fraction 0, with no rounding error left over.
        EXPECT_EQ(value(t, 69), 69.0) << e.label;
        // Equal neighbours are allowed because notes clamped at either end of the range share one
        // pitch.
        for (unsigned n = 1; n < TUNING_NOTES; ++n) ASSERT_GE(value(t, n), value(t, n - 1)) << e.label << " note " << n;
    }
}

TEST(TuningBuiltins, GroupsComeInMenuOrder) {
    std::vector<std::string> groups;
    for (const tuning_builtin_t& b : tuning_builtins())
        if (groups.empty() || groups.back() != b.group) groups.push_back(b.group);
    const std::vector<std::string> expected = {"Non-Western",     "Well Temperament", "Meantone",
                                               "Just Intonation", "Non-Octave",       "Equal Temperament"};
    EXPECT_EQ(groups, expected);
}

// A slot keeps 15 characters: every name must arrive whole, and no two
// tunings may share one.
TEST(TuningBuiltins, NamesFitTheSlotWholeAndAreDistinct) {
    std::set<std::string> names;
    for (const tuning_builtin_t& b : tuning_builtins()) {
        char field[ORVEL_TUNING_NAME_SIZE];
        const size_t length = OrvelNameFilter(b.name, std::strlen(b.name), field, sizeof field);
        // An unchanged copy shows that the filter neither dropped a character nor cut the end.
        EXPECT_STREQ(field, b.name) << b.label;
        EXPECT_EQ(length, std::strlen(b.name)) << b.label;
        // A label that fits the field must also be the name. Longer ones, such as "1/5 comma
        // (Verheijen)" with 21 characters, need a shorter name of their own.
        if (std::strlen(b.label) < ORVEL_TUNING_NAME_SIZE) {
            EXPECT_STREQ(b.name, b.label);
        }
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(b.name).second) << b.name;
    }
}

} // namespace
