/*
 * Builds the table of ready-made tunings once and hands it out as a span. Small builders turn
 * ratios, cents, equal steps, harmonics or a chain of fifths into a tuning_scale_t, and
 * make_builtins files the results under the current group. In these scales the degrees start at
 * the first step above the tonic, which is not stored, and close with the period. That period
 * stays an exact ratio, while tempered pitches are rounded to whole fractions of a semitone.
 */
#include "editor/tuning/tuning_builtin.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using degree = tuning_scale_degree_t;

constexpr double CENTS_PER_OCTAVE = 1200.0;
constexpr double CENTS_PER_SEMITONE = 100.0;
// About 701.955 cents; the two commas below come to 23.460 and 21.506 cents, and the schisma to
// 1.954.
const double PURE_FIFTH_CENTS = CENTS_PER_OCTAVE * std::log2(3.0 / 2.0);
// Twelve pure fifths above seven octaves, and four pure fifths above a pure
// major third two octaves up: what temperaments spread over their fifths.
const double PYTHAGOREAN_COMMA_CENTS = CENTS_PER_OCTAVE * std::log2(531441.0 / 524288.0);
const double SYNTONIC_COMMA_CENTS = CENTS_PER_OCTAVE * std::log2(81.0 / 80.0);
const double SCHISMA_CENTS = PYTHAGOREAN_COMMA_CENTS - SYNTONIC_COMMA_CENTS;

constexpr unsigned CHROMATIC_NOTES = 12;
constexpr unsigned FIFTH_SEMITONES = 7;
constexpr degree OCTAVE = degree::ratio(2, 1);
constexpr degree TRITAVE = degree::ratio(3, 1);
constexpr degree FIFTH = degree::ratio(3, 2);

// Takes cents of zero or more, since the result is unsigned. 120 cents is 1.2 semitones, so 1.2 *
// TUNING_FRACTION_STEPS, rounded to nearest.
uint32_t pitch_units_of_cents(double cents) {
    return static_cast<uint32_t>(std::lround(cents / CENTS_PER_SEMITONE * TUNING_FRACTION_STEPS));
}

// The list has to bring its own period as the last entry, unlike scale_of_cents, which appends it.
tuning_scale_t scale_of(std::initializer_list<degree> degrees) {
    tuning_scale_t s;
    for (const degree& d : degrees) s.degrees[s.count++] = d;
    return s;
}

tuning_scale_t scale_of_cents(std::initializer_list<double> cents, degree period) {
    tuning_scale_t s;
    for (double c : cents) s.degrees[s.count++] = degree::pitch(pitch_units_of_cents(c));
    s.degrees[s.count++] = period;
    return s;
}

// `steps` - 1 equal steps of `step_units`, closed by the pure period.
tuning_scale_t equal_steps(unsigned steps, uint32_t step_units, degree period) {
    tuning_scale_t s;
    // Multiples of one rounded step drift slightly, and the exact period takes up the difference:
    // nine Alpha steps of 12779 would make 115011 units, where the pure fifth is about 115008.
    for (unsigned k = 1; k < steps; ++k) s.degrees[s.count++] = degree::pitch(k * step_units);
    s.degrees[s.count++] = period;
    return s;
}

// A twelve-note scale from a chain of fifths: `narrowing[i]` is how many cents
// fifth i of the chain is below pure; the chain starts `start_fifths` fifths
// from the tonic (negative: below it).
tuning_scale_t fifths_chain(const std::array<double, CHROMATIC_NOTES - 1>& narrowing, int start_fifths) {
    std::array<double, CHROMATIC_NOTES> cents{};
    // Walk the chain once from its start; the tonic's position fixes 0 cents.
    std::array<double, CHROMATIC_NOTES> along{};
    double c = 0.0;
    for (unsigned i = 0; i < CHROMATIC_NOTES; ++i) {
        along[i] = c;
        if (i + 1 < CHROMATIC_NOTES) c += PURE_FIFTH_CENTS - narrowing[i];
    }
    // `start_fifths` has to lie between -11 and 0, so that the tonic is one of the twelve chain
    // positions.
    const unsigned tonic = static_cast<unsigned>(-start_fifths);
    for (unsigned i = 0; i < CHROMATIC_NOTES; ++i) {
        const int fifths = start_fifths + int(i);
        // A fifth is 7 semitones, and 7 shares no factor with 12, so the twelve positions land on
        // twelve different notes. The second modulo handles negative values: -3 fifths is -21, %
        // 12 gives -9, and adding 12 gives 3, the E flat.
        const unsigned note = static_cast<unsigned>(((fifths * int(FIFTH_SEMITONES)) % 12 + 12) % 12);
        double rel = along[i] - along[tonic];
        // Folds the pitch into one octave; floor also lifts notes below the tonic. Two pure
        // fifths, 1403.91 cents, become 203.91.
        rel -= CENTS_PER_OCTAVE * std::floor(rel / CENTS_PER_OCTAVE);
        cents[note] = rel;
    }
    tuning_scale_t s;
    for (unsigned note = 1; note < CHROMATIC_NOTES; ++note)
        s.degrees[s.count++] = degree::pitch(pitch_units_of_cents(cents[note]));
    s.degrees[s.count++] = OCTAVE;
    return s;
}

// A circulating temperament: the circle of fifths from the tonic, C-G, G-D,
// ... A#-F; the twelfth fifth F-C takes what is left of the comma.
tuning_scale_t circulating(std::initializer_list<double> comma_fractions, double comma) {
    // Fifths not listed stay at 0 and so are pure. When the fractions add up to 1, the closing
    // fifth F-C is pure as well. Entries beyond eleven are ignored.
    std::array<double, CHROMATIC_NOTES - 1> narrowing{};
    size_t i = 0;
    for (double f : comma_fractions)
        if (i < narrowing.size()) narrowing[i++] = f * comma;
    return fifths_chain(narrowing, 0);
}

// Meantone: eleven equal fifths from E flat to G sharp, each narrowed by a
// fraction of the syntonic comma; the wolf falls between G sharp and E flat.
tuning_scale_t meantone(double comma_fraction) {
    std::array<double, CHROMATIC_NOTES - 1> narrowing{};
    // For a quarter comma each fifth is 701.955 - 5.377 = 696.578 cents, and four of them less two
    // octaves give 386.31, a pure 5/4. The wolf is what remains of seven octaves: 8400 - 11 *
    // 696.578, about 737.6.
    narrowing.fill(comma_fraction * SYNTONIC_COMMA_CENTS);
    constexpr int E_FLAT_FIFTHS = -3;
    return fifths_chain(narrowing, E_FLAT_FIFTHS);
}

// Each member h becomes h / from, so 24 over 16 is 3/2. Members should rise and stay between
// `from` and twice `from`, as the octave is appended after them.
tuning_scale_t harmonics(unsigned from, std::initializer_list<unsigned> members) {
    tuning_scale_t s;
    for (unsigned h : members) s.degrees[s.count++] = degree::ratio(static_cast<uint16_t>(h), static_cast<uint16_t>(from));
    s.degrees[s.count++] = OCTAVE;
    return s;
}

constexpr uint32_t TRITAVE_13_STEP_UNITS = 23970;  // 1/13 of 3/1 in 1/16384 semitone
// A pure fifth is about 115008.3 units; a ninth of it is 12778.7 and an eleventh 10455.3, each
// rounded to a whole unit.
constexpr uint32_t ALPHA_STEP_UNITS = 12779;       // 1/9 of 3/2
constexpr uint32_t BETA_STEP_UNITS = 10455;        // 1/11 of 3/2

std::vector<tuning_builtin_t> make_builtins() {
    std::vector<tuning_builtin_t> b;
    const auto add_scale = [&](const char* group, const char* label, const char* name, const tuning_scale_t& s) {
        b.push_back({group, label, name, tuning_definition_t::scale(s)});
    };
    const auto add = [&](const char* group, const char* label, const tuning_scale_t& s) {
        add_scale(group, label, label, s);
    };
    const auto r = [](uint16_t n, uint16_t d) { return degree::ratio(n, d); };

    const char* group = "Non-Western";
    add(group, "Pelog", scale_of_cents({120, 270, 540, 670, 785, 950}, OCTAVE));
    add(group, "Raga Bageshri", scale_of({r(9, 8), r(6, 5), r(4, 3), r(3, 2), r(5, 3), r(9, 5), OCTAVE}));
    add(group, "Raga Bhairavi",
        scale_of({r(16, 15), r(9, 8), r(6, 5), r(4, 3), r(3, 2), r(8, 5), r(9, 5), OCTAVE}));
    add(group, "Raga Kafi", scale_of({r(9, 8), r(32, 27), r(4, 3), r(3, 2), r(27, 16), r(16, 9), OCTAVE}));
    add(group, "Raga Todi",
        scale_of({r(256, 243), r(32, 27), r(45, 32), r(3, 2), r(128, 81), r(15, 8), OCTAVE}));
    add(group, "Raga Yaman", scale_of({r(9, 8), r(5, 4), r(45, 32), r(3, 2), r(27, 16), r(15, 8), OCTAVE}));
    // 21 ratios plus the octave make 22 degrees, as the tonic is not stored.
    add(group, "22 Shruti",
        scale_of({r(256, 243), r(16, 15), r(10, 9), r(9, 8), r(32, 27), r(6, 5), r(5, 4), r(81, 64),
                  r(4, 3), r(27, 20), r(45, 32), r(729, 512), r(3, 2), r(128, 81), r(8, 5), r(5, 3),
                  r(27, 16), r(16, 9), r(9, 5), r(15, 8), r(243, 128), OCTAVE}));
    add(group, "Hirajoshi", scale_of({r(9, 8), r(6, 5), r(3, 2), r(8, 5), OCTAVE}));

    group = "Well Temperament";
    const double pc = PYTHAGOREAN_COMMA_CENTS;
    // Five fifths narrowed by a fifth of the comma use it up; the 0 keeps E-B pure.
    add(group, "Bach/Kellner", circulating({0.2, 0.2, 0.2, 0.2, 0, 0.2}, pc));
    add_scale(group, "Werckmeister III", "Werckmeister 3", circulating({0.25, 0.25, 0.25, 0, 0, 0.25}, pc));
    {
        // Four fifths narrowed by a quarter syntonic comma make C-E pure; F#-C#
        // takes the schisma.
        std::array<double, CHROMATIC_NOTES - 1> k{};
        // The four quarters make 21.506 cents and the schisma adds 1.954, together the whole
        // Pythagorean comma, so the closing fifth F-C stays pure.
        for (unsigned i = 0; i < 4; ++i) k[i] = SYNTONIC_COMMA_CENTS / 4.0;
        k[6] = SCHISMA_CENTS;
        add(group, "Kirnberger III", fifths_chain(k, 0));
    }
    // Vallotti's six tempered fifths run F-C-G-D-A-E-B: the chain from F.
    {
        std::array<double, CHROMATIC_NOTES - 1> v{};
        // Starting one fifth below the tonic makes v[0] the fifth F-C. Six sixths spend the whole
        // comma and leave the other six fifths pure, the closing A#-F among them.
        for (unsigned i = 0; i < 6; ++i) v[i] = pc / 6.0;
        add(group, "Vallotti/Young", fifths_chain(v, -1));
    }
    // The numerators add up to 12, so the whole comma is spent before F-C.
    add(group, "Neidhardt III",
        circulating({2 / 12.0, 2 / 12.0, 2 / 12.0, 1 / 12.0, 1 / 12.0, 1 / 12.0, 1 / 12.0, 0, 1 / 12.0, 0, 1 / 12.0},
                    pc));

    group = "Meantone";
    add(group, "1/4 comma", meantone(1.0 / 4.0));
    // Three of these fifths less an octave make a pure major sixth, 5/3.
    add_scale(group, "1/3 comma (Salinas)", "1/3 comma", meantone(1.0 / 3.0));
    add_scale(group, "1/5 comma (Verheijen)", "1/5 comma", meantone(1.0 / 5.0));
    add_scale(group, "1/6 comma (tritonic)", "1/6 comma", meantone(1.0 / 6.0));
    add_scale(group, "2/7 comma (Zarlino)", "2/7 comma", meantone(2.0 / 7.0));

    group = "Just Intonation";
    // Powers of 3 and 2 only: a chain of pure fifths from five below the tonic (256/243) to six
    // above it (729/512).
    add(group, "Pythagorean",
        scale_of({r(256, 243), r(9, 8), r(32, 27), r(81, 64), r(4, 3), r(729, 512), r(3, 2), r(128, 81),
                  r(27, 16), r(16, 9), r(243, 128), OCTAVE}));
    add(group, "Zarlino",
        scale_of({r(16, 15), r(9, 8), r(6, 5), r(5, 4), r(4, 3), r(45, 32), r(3, 2), r(8, 5), r(5, 3),
                  r(15, 8), OCTAVE}));
    add(group, "Harmonic scale", harmonics(16, {17, 18, 19, 20, 21, 22, 24, 26, 27, 28, 30}));
    add(group, "7-limit tritone",
        scale_of({r(16, 15), r(9, 8), r(6, 5), r(5, 4), r(4, 3), r(7, 5), r(3, 2), r(8, 5), r(5, 3),
                  r(16, 9), r(15, 8), OCTAVE}));
    add(group, "7-limit JI",
        scale_of({r(15, 14), r(8, 7), r(6, 5), r(5, 4), r(4, 3), r(7, 5), r(3, 2), r(8, 5), r(5, 3),
                  r(7, 4), r(15, 8), OCTAVE}));
    add(group, "SuperJust",
        scale_of({r(16, 15), r(9, 8), r(6, 5), r(5, 4), r(4, 3), r(45, 32), r(3, 2), r(8, 5), r(5, 3),
                  r(9, 5), r(15, 8), OCTAVE}));
    add(group, "Centaur",
        scale_of({r(21, 20), r(9, 8), r(7, 6), r(5, 4), r(4, 3), r(7, 5), r(3, 2), r(14, 9), r(5, 3),
                  r(7, 4), r(15, 8), OCTAVE}));
    add(group, "Centaura",
        scale_of({r(33, 32), r(9, 8), r(7, 6), r(5, 4), r(4, 3), r(11, 8), r(3, 2), r(14, 9), r(5, 3),
                  r(7, 4), r(15, 8), OCTAVE}));
    // The harmonic Centaura turned upside down: each degree d becomes 2/d.
    add(group, "Centaura subh.",
        scale_of({r(16, 15), r(8, 7), r(6, 5), r(9, 7), r(4, 3), r(16, 11), r(3, 2), r(8, 5), r(12, 7),
                  r(16, 9), r(64, 33), OCTAVE}));
    add_scale(group, "Natural Harm. 16", "Natural Harm.16",
              harmonics(16, {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}));

    group = "Non-Octave";
    // Both repeat at the pure fifth they divide, not at the octave.
    add(group, "Alpha scale", equal_steps(9, ALPHA_STEP_UNITS, FIFTH));
    add(group, "Beta scale", equal_steps(11, BETA_STEP_UNITS, FIFTH));
    add(group, "13edt tritave", equal_steps(13, TRITAVE_13_STEP_UNITS, TRITAVE));
    // The degrees mirror each other within the tritave: d pairs with 3/d, as 27/25 with 25/9 and
    // 5/3 with 9/5. Changing one means changing its partner.
    add(group, "13 just tritave",
        scale_of({r(27, 25), r(25, 21), r(9, 7), r(7, 5), r(75, 49), r(5, 3), r(9, 5), r(49, 25), r(15, 7),
                  r(7, 3), r(63, 25), r(25, 9), TRITAVE}));

    group = "Equal Temperament";
    const struct {
        const char* label;
        const char* name;
        uint32_t divisions;
    } edos[] = {
        {"Pentatonic (5edo)", "Pentatonic 5edo", 5}, {"Whole-tone (6edo)", "Whole-tone 6edo", 6},
        {"Heptatonic (7edo)", "Heptatonic 7edo", 7}, {"19edo", "19edo", 19},
        {"31edo", "31edo", 31},                      {"53edo", "53edo", 53},
    };
    for (const auto& e : edos) b.push_back({group, e.label, e.name, tuning_definition_t::equal_divisions(e.divisions)});
    return b;
}

} // namespace

std::span<const tuning_builtin_t> tuning_builtins() {
    // Built on the first call and kept until the program exits, so the span stays valid; the
    // vector is const and never reallocates under it.
    static const std::vector<tuning_builtin_t> builtins = make_builtins();
    return builtins;
}
