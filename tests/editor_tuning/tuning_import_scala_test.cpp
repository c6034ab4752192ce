// The Scala import on hand-written scale and keyboard-mapping files.
#include "editor/tuning/tuning_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

constexpr double UNIT = 1.0 / TUNING_FRACTION_STEPS;

double value(const tuning_table_t& t, unsigned n) { return t.semitone[n] + t.fraction[n] * UNIT; }
double clamped(double v) { return v < 0.0 ? 0.0 : v > 127.0 ? 127.0 : v; }
double st(double ratio) { return 12.0 * std::log2(ratio); }

std::string read_file(const std::string& name) {
    std::ifstream in(std::string(ORVEL_TUNING_FILES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

tuning_import_t import(const char* scl, const char* kbm) {
    const std::string scl_text = scl != nullptr ? read_file(scl) : std::string();
    const std::string kbm_text = kbm != nullptr ? read_file(kbm) : std::string();
    const tuning_import_file_t scl_file{scl != nullptr ? scl : "", scl_text};
    const tuning_import_file_t kbm_file{kbm != nullptr ? kbm : "", kbm_text};
    return tuning_import_scala(scl != nullptr ? &scl_file : nullptr, kbm != nullptr ? &kbm_file : nullptr);
}

const double A432 = st(432.0 / 440.0);
// The just major scale laid on the keys: degree 0 on C4, A4 (5/3) at 440 Hz.
const double JUST_C4 = 69.0 - st(5.0 / 3.0);

TEST(TuningImportScala, HandWrittenFilesImportAsTheyMean) {
    const struct {
        const char* scl;
        const char* kbm;
        const char* name;
        std::function<double(unsigned)> expected; // before clamping
    } cases[] = {
        {"12tet.scl", nullptr, "12tet", [](unsigned n) { return n; }},
        {"12tet_crlf.scl", nullptr, "12tet_crlf", [](unsigned n) { return n; }},
        {"12tet.scl", "a432.kbm", "12tet", [](unsigned n) { return n + A432; }},
        {nullptr, "a432.kbm", "a432", [](unsigned n) { return n + A432; }},
        {"empty.scl", "a432.kbm", "a432", [](unsigned n) { return n + A432; }},
        {nullptr, "hz_with_unit.kbm", "hz_with_unit", [](unsigned n) { return n; }},
        // Outside 48..72 the keys keep equal temperament at 440 Hz.
        {"12tet.scl", "middle_octaves.kbm", "12tet",
         [](unsigned n) { return n >= 48 && n <= 72 ? n + A432 : double(n); }},
        // Unmapped keys (A4, the reference, among them) lie evenly between
        // their mapped neighbours: in equal temperament, exactly on their notes.
        {"12tet.scl", "some_keys.kbm", "12tet", [](unsigned n) { return n; }},
        // Keys the pattern leaves out at its end are unmapped too.
        {"12tet.scl", "short_pattern.kbm", "12tet", [](unsigned n) { return n; }},
        // A seven-note scale on every key: seven keys to the octave, A4 is
        // degree 9, the third of the second octave.
        {"just_major.scl", nullptr, "just_major",
         [](unsigned n) {
             const double degrees[] = {0, st(9.0 / 8), st(5.0 / 4), st(4.0 / 3), st(3.0 / 2), st(5.0 / 3), st(15.0 / 8)};
             const int k = int(n) - 60;
             const int octave = k >= 0 ? k / 7 : -((6 - k) / 7);
             return 69.0 - 12.0 - st(5.0 / 4) + 12.0 * octave + degrees[k - 7 * octave];
         }},
        // The same scale on the white keys; each black key halfway (in pitch)
        // between its neighbours.
        {"just_major.scl", "white_keys.kbm", "just_major",
         [](unsigned n) {
             const double white[] = {0, st(9.0 / 8), st(5.0 / 4), st(4.0 / 3), st(3.0 / 2), st(5.0 / 3), st(15.0 / 8), 12};
             const int key_of[] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
             const int k = int(n) - 60;
             const int octave = k >= 0 ? k / 12 : -((11 - k) / 12);
             const int key = k - 12 * octave;
             const double within = key_of[key] >= 0 ? white[key_of[key]]
                                                    : (white[key_of[key - 1]] + white[key_of[key - 1] + 1]) / 2.0;
             return JUST_C4 + 12.0 * octave + within;
         }},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.scl ? c.scl : "-") + " + " + (c.kbm ? c.kbm : "-");
        const tuning_import_t r = import(c.scl, c.kbm);
        ASSERT_TRUE(r) << what << ": " << r.error;
        EXPECT_EQ(r.name, c.name) << what;
        EXPECT_EQ(r.definition.kind, TUNING_KIND_TABLE) << what;
        EXPECT_EQ(r.definition.reference_frequency_mhz, TUNING_REFERENCE_DEFAULT_MHZ) << what;
        EXPECT_EQ(r.definition.reference_note, TUNING_REFERENCE_DEFAULT_NOTE) << what;
        EXPECT_EQ(r.definition.scale_base_note, TUNING_SCALE_BASE_DEFAULT_NOTE) << what;
        const tuning_table_t t = r.definition.tuning_table();
        for (unsigned n = 0; n < TUNING_NOTES; ++n)
            ASSERT_NEAR(value(t, n), clamped(c.expected(n)), 1.01 * UNIT) << what << " note " << n;
    }
}

// Twelve-tone equal temperament from a scale file alone plays every note
// exactly, note 0 included.
TEST(TuningImportScala, TwelveToneScaleWithoutMappingIsTheIdentity) {
    for (const char* scl : {"12tet.scl", "12tet_crlf.scl"}) {
        const tuning_import_t r = import(scl, nullptr);
        ASSERT_TRUE(r) << scl;
        EXPECT_TRUE(tuning_table_is_identity(r.definition.tuning_table())) << scl;
    }
}

TEST(TuningImportScala, MalformedFilesFailWithTheirMessage) {
    const struct {
        const char* scl;
        const char* kbm;
        const char* message;
    } cases[] = {
        {"no_count.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"count_in_words.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"too_few_notes.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"no_notes.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"zero_ratio.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"zero_denominator.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"negative_ratio.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"not_a_pitch.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"huge_cents.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"infinite_cents.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        {"huge_ratio.scl", nullptr, TUNING_IMPORT_BAD_SCL},
        // A bad scale is reported before the mapping is looked at.
        {"zero_ratio.scl", "zero_hz.kbm", TUNING_IMPORT_BAD_SCL},
        {"12tet.scl", "short_header.kbm", TUNING_IMPORT_BAD_KBM},
        {"12tet.scl", "zero_hz.kbm", TUNING_IMPORT_BAD_KBM},
        {"12tet.scl", "negative_hz.kbm", TUNING_IMPORT_BAD_KBM},
        {"12tet.scl", "nan_hz.kbm", TUNING_IMPORT_BAD_KBM},
        {"12tet.scl", "note_beyond_127.kbm", TUNING_IMPORT_BAD_KBM},
        {"12tet.scl", "last_below_first.kbm", TUNING_IMPORT_BAD_KBM},
        {"12tet.scl", "bad_entry.kbm", TUNING_IMPORT_BAD_KBM},
        {"12tet.scl", "negative_size.kbm", TUNING_IMPORT_BAD_KBM},
        {nullptr, "zero_hz.kbm", TUNING_IMPORT_BAD_KBM},
        // Read, but no tuning: no key mapped, or frequencies beyond any number.
        {"12tet.scl", "maps_nothing.kbm", TUNING_IMPORT_NO_SCALA},
        {"runaway_period.scl", nullptr, TUNING_IMPORT_NO_SCALA},
        {"empty.scl", nullptr, TUNING_IMPORT_NO_SCALA},
        {nullptr, nullptr, TUNING_IMPORT_NO_SCALA},
    };
    for (const auto& c : cases) {
        const tuning_import_t r = import(c.scl, c.kbm);
        EXPECT_STREQ(r.error, c.message) << (c.scl ? c.scl : "-") << " + " << (c.kbm ? c.kbm : "-");
    }
}

} // namespace
