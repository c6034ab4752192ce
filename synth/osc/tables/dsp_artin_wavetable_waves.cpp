/*
 * Synthesizes the whole wave bank while the program loads: make_bank finds each wave's group,
 * turns its place in the group into a position t from 0 to 1, asks amplitude for 48 harmonic
 * levels and sums them as sines into 128 samples. Each wave is then scaled to its own peak and
 * stored as bytes around 128, so only the ratios between the levels of one wave matter.
 * GROUPS_TABLE drives both the synthesis and the exported group list, and being constexpr it is
 * ready before make_bank runs.
 */
#include "synth/osc/tables/dsp_artin_wavetable_waves.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
using std::abs;
using std::cos;
using std::sin;
using std::sqrt;

long round(double x) { return std::lround(x); }

// Must stay below 64, half the samples of a wave: a harmonic above that would fold back onto a
// lower one.
constexpr unsigned MOST_HARMONICS = 48;
constexpr double PEAK = 127.0;

enum group_t : unsigned {
    MALE, FEMALE, CHOIR, SPACE_VOICE, TAMPURA, TAMSEL, SWEPT_STRING, BOWED, CELLO, VIBES,
    SLAP, PIANO, ORGAN, WAVES, DIGITAL, DRONE_1, DRONE_2, METALLIC, FANTASY, BELL, GROUPS
};

// Rows are picked by group_t value, so their order must follow the enum. The inclusive ranges run
// from 0 to 255 without gap or overlap, which gives each wave exactly one group.
constexpr dsp_artin_wave_group_t GROUPS_TABLE[GROUPS] = {
    {"Male", 0, 15},       {"Female", 16, 31},   {"Choir", 32, 47},          {"Space voice", 48, 63},
    {"Tampura", 64, 76},   {"Tamsel", 77, 92},   {"Swept string", 93, 108},  {"Bowed", 109, 124},
    {"Cello", 125, 132},   {"Vibes", 133, 145},  {"Slap", 146, 153},         {"Piano", 154, 156},
    {"Organ", 157, 171},   {"Waves", 172, 187},  {"Digital", 188, 202},      {"Drone 1", 203, 212},
    {"Drone 2", 213, 219}, {"Metallic", 220, 235}, {"Fantasy", 236, 251},    {"Bell", 252, 255},
};

double pw(double x, double e) { return x > 0 ? std::pow(x, e) : 0.0; }

// A resonance of bandwidth bw (Hz) at F, seen at frequency f.
double peak(double f, double F, double bw) {
    // bw is the half-width: the result is 1 at F, 1/2 at F +- bw and 1/5 at F +- 2 bw.
    const double x = (f - F) / bw;
    return 1.0 / (1.0 + x * x);
}

struct vowel_t {
    double f1, f2, f3;
};

// a, e, i, o, u
constexpr vowel_t MALE_VOWELS[5] = {{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010},
                                     {570, 840, 2410},  {300, 870, 2240}};
constexpr vowel_t FEMALE_VOWELS[5] = {{850, 1220, 2810}, {610, 2330, 2990}, {310, 2790, 3310},
                                       {590, 920, 2710},  {370, 950, 2670}};

// The vowel at position t (0..1) along a, e, i, o, u.
vowel_t vowel_at(const vowel_t* v, double t) {
    const double x = t * 4.0;
    unsigned i = unsigned(x);
    // At t = 1, x is 4 and the clamp leaves i = 3 with w = 1, which yields the last vowel without
    // reading past v[4]. For t = 0.6, x = 2.4 lies 0.4 of the way from i to o, so the male f1 is
    // 270 + 300 * 0.4 = 390.
    if (i > 3) i = 3;
    const double w = x - i;
    return {v[i].f1 + (v[i + 1].f1 - v[i].f1) * w, v[i].f2 + (v[i + 1].f2 - v[i].f2) * w,
            v[i].f3 + (v[i + 1].f3 - v[i].f3) * w};
}

// A voice: a glottal pulse (falling 12 dB per octave above the second
// harmonic) shaped by three formants.
double voice(double n, double f0, vowel_t v, double width) {
    const double f = n * f0;
    // Gives 0.8, 1 and 0.8 at harmonics 1, 2 and 4 and nears 4 / n further up.
    const double source = 1.0 / (1.0 + (n / 2.0) * (n / 2.0)) * n;
    // The 0.02 keeps harmonics far from the formants faintly present.
    const double filter = peak(f, v.f1, 130 * width) + 0.6 * peak(f, v.f2, 160 * width) +
                          0.35 * peak(f, v.f3, 220 * width) + 0.02;
    return source * filter;
}

// Amplitude of harmonic n (1-based) of the wave at position t (0..1) of a group.
double amplitude(unsigned group, double t, unsigned n) {
    const double h = double(n);
    switch (group) {
    case MALE: return voice(h, 110.0, vowel_at(MALE_VOWELS, t), 1.0);
    case FEMALE: return voice(h, 220.0, vowel_at(FEMALE_VOWELS, t), 1.2);
    case CHOIR: {
        // Many singers: wide formants, an "ah" opening to "oo" and "ee", soft top.
        const vowel_t ah = vowel_at(MALE_VOWELS, 0.0), oo = vowel_at(FEMALE_VOWELS, 1.0), ee = vowel_at(FEMALE_VOWELS, 0.5);
        // Both halves give oo at t = 0.5, so the morph has no jump in the middle.
        const vowel_t v = t < 0.5 ? vowel_t{ah.f1 + (oo.f1 - ah.f1) * 2 * t, ah.f2 + (oo.f2 - ah.f2) * 2 * t,
                                            ah.f3 + (oo.f3 - ah.f3) * 2 * t}
                                  : vowel_t{oo.f1 + (ee.f1 - oo.f1) * (2 * t - 1), oo.f2 + (ee.f2 - oo.f2) * (2 * t - 1),
                                            oo.f3 + (ee.f3 - oo.f3) * (2 * t - 1)};
        return voice(h, 165.0, v, 2.2) / (1.0 + h * h / 400.0);
    }
    case SPACE_VOICE: {
        // One narrow resonance gliding up through the harmonics, a second a
        // fifth and an octave above it: a talking synthesizer.
        const double F = 300.0 * pw(12.0, t);
        const double f = h * 130.0;
        return (peak(f, F, 0.3 * F) + 0.5 * peak(f, F * 2.5, 0.5 * F) + 0.03) / sqrt(h);
    }
    case TAMPURA: {
        // The buzzing bridge: a bright flat comb with a peak moving up.
        const double centre = 4.0 + 26.0 * t;
        const double comb = 0.3 + 0.7 * abs(sin(PI * h * 0.19));
        return (0.4 + peak(h, centre, 3.0)) * comb / sqrt(h);
    }
    case TAMSEL: {
        // A sitar-like pluck: notches from the plucking point moving closer.
        const double point = 1.0 / (3.0 + 9.0 * t);
        // At t = 0 the point is 1/3 and harmonics 3, 6, 9 and so on vanish; at t = 1 it is 1/12
        // and only every twelfth does.
        return abs(sin(PI * h * point)) / pw(h, 0.7) * (1.0 + 0.8 * peak(h, 8.0 + 16.0 * t, 2.0));
    }
    case SWEPT_STRING: {
        // A string through a resonant low-pass opening up.
        const double cutoff = 2.0 + 38.0 * t * t;
        return 1.0 / h / (1.0 + pw(h / cutoff, 4.0)) * (1.0 + 2.0 * peak(h, cutoff, 0.15 * cutoff + 0.5));
    }
    case BOWED: {
        // The body peaks are fixed in Hz against harmonics of 196 Hz, so they stay in place while
        // the cutoff alone moves along the group.
        const double f = h * 196.0;
        const double body = 0.3 + peak(f, 280, 60) + 0.7 * peak(f, 450, 90) + 0.5 * peak(f, 3000, 600);
        const double cutoff = 4.0 + 26.0 * t;
        return body / h / (1.0 + pw(h / cutoff, 3.0));
    }
    case CELLO: {
        const double f = h * 98.0;
        const double body = 0.3 + peak(f, 200, 50) + 0.8 * peak(f, 400, 80) + 0.4 * peak(f, 1500, 300);
        const double cutoff = 6.0 + 34.0 * t;
        return body / h / (1.0 + pw(h / cutoff, 3.0));
    }
    case VIBES: {
        // A struck bar fading: bright overtones at 4 and 10 die first.
        const double d = 1.0 - t;
        if (n == 1) return 1.0;
        if (n == 4) return 0.8 * d;
        if (n == 10) return 0.5 * d * d;
        if (n == 3 || n == 7) return 0.15 * d * d * d;
        return 0.0;
    }
    case SLAP: {
        const double bright = 1.0 - t;
        const double top = 6.0 + 34.0 * bright;
        return (h <= top ? 1.0 : 0.0) / pw(h, 1.0 + t) * (1.0 + bright * peak(h, 4.0, 2.0));
    }
    case PIANO: {
        const double top = 24.0 - 14.0 * t;
        // Multiples of 7 drop to 0.2 of their level rather than to nothing.
        const double strike = 0.2 + 0.8 * abs(sin(PI * h / 7.0));
        return (h <= top ? 1.0 : 0.0) * strike / pw(h, 1.2 + 0.6 * t);
    }
    case ORGAN: {
        // Drawbars 8', 4', 2 2/3', 2', 1 3/5', 1 1/3', 1' pulled in turn.
        constexpr unsigned bars[7] = {1, 2, 3, 4, 5, 6, 8};
        const double pulled = 1.0 + t * 6.99;
        for (unsigned b = 0; b < 7; ++b) {
            if (bars[b] != n) continue;
            if (b == 0) return 1.0;
            // Bar b starts to sound once pulled passes b and is full at b + 1. At t = 0.5 pulled
            // is 4.495: bars 1 to 3 are full, bar 4 (harmonic 5) gets 0.8 * 0.495 / 2 = 0.198, and
            // bars 5 and 6 are silent. Bar 0 has returned already, so sqrt(b) is never 0 here.
            const double level = pulled - double(b);
            return level >= 1.0 ? 0.8 / sqrt(double(b)) : (level > 0 ? 0.8 * level / sqrt(double(b)) : 0.0);
        }
        return 0.0;
    }
    case WAVES: {
        // Classic shapes: hollow flutes into a sine (wave 176), then triangle,
        // saw, square and ever narrower pulses.
        const double x = t * 15.0; // 0..15, the sine at 4
        // Neighbouring branches give the same levels where they meet, so the morph stays
        // continuous: the sine at 4, odd harmonics at 1 / h^2 at 6, all harmonics at 1 / h at 9,
        // and odd ones at 1 / h at 11, where duty is 0.5. Moving a border means changing the w of
        // the branches beside it too.
        if (x < 4.0) {
            const double odd = (4.0 - x) / 4.0;
            return n == 1 ? 1.0 : (n % 2 == 1 && n <= 9 ? odd * 0.5 / h : 0.0);
        }
        if (x < 6.0) {
            const double w = (x - 4.0) / 2.0;
            return n == 1 ? 1.0 : (n % 2 == 1 ? w / (h * h) : 0.0);
        }
        if (x < 9.0) {
            const double w = (x - 6.0) / 3.0;
            const double tri = n % 2 == 1 ? 1.0 / (h * h) : 0.0;
            return tri * (1 - w) + w / h;
        }
        if (x < 11.0) {
            const double w = (x - 9.0) / 2.0;
            return (n % 2 == 1 ? 1.0 : 1.0 - w) / h;
        }
        const double duty = 0.5 / (1.0 + (x - 11.0) * 0.9);
        return abs(sin(PI * h * duty)) / h;
    }
    case DIGITAL: {
        // A hard comb of bright harmonics whose teeth slide along the table.
        constexpr double spacing = 3.5;
        // From t = 0 to 1 the teeth slide by one full spacing, so they end where they began; what
        // differs at the ends is the roll-off, which opens from harmonic 16 to 40.
        const double comb = pw(0.5 + 0.5 * cos(2.0 * PI * (h - spacing * t) / spacing), 4.0);
        return (0.05 + comb) / pw(h, 0.3) / (1.0 + pw(h / (16.0 + 24.0 * t), 4.0));
    }
    case DRONE_1: return (0.5 + 0.5 * cos(h * (0.3 + 1.2 * t))) / pw(h, 0.8);
    case DRONE_2: return (n % 2 == 1 ? 1.0 : 0.3) * (0.5 + 0.5 * cos(h * (0.9 - 0.6 * t))) / pw(h, 0.9);
    case METALLIC: {
        constexpr unsigned partials[10] = {1, 5, 7, 11, 13, 17, 19, 23, 29, 31};
        const double centre = 2.0 + 7.0 * t;
        // The peak is measured in list positions, not harmonic numbers: centre going from 2 to 9
        // moves it from partial 7 to partial 31.
        for (unsigned k = 0; k < 10; ++k)
            if (partials[k] == n) return 0.3 + peak(double(k), centre, 1.5);
        return 0.0;
    }
    case FANTASY: {
        const bool octave = n == 1 || n == 2 || n == 4 || n == 8 || n == 16 || n == 32;
        const bool fifth = n == 3 || n == 6 || n == 12 || n == 24;
        const double shimmer = peak(h, 2.0 + 30.0 * t, 3.0 + 4.0 * t);
        return (octave ? 1.0 : 0.0) / sqrt(h) + (fifth ? t : 0.0) / sqrt(h) + 0.5 * shimmer / sqrt(h);
    }
    case BELL: {
        constexpr unsigned partials[8] = {1, 2, 3, 5, 6, 8, 11, 13};
        const double dull = t;
        // Each later partial loses one more factor of 1 - 0.8 t, so the top fades first. At t = 1
        // harmonic 2 keeps 0.9 / sqrt(2) * 0.2, about 0.13, while the fundamental stays at 1.
        for (unsigned k = 0; k < 8; ++k)
            if (partials[k] == n) return (k == 0 ? 1.0 : 0.9 / sqrt(h)) * pw(1.0 - 0.8 * dull, double(k));
        return 0.0;
    }
    }
    return 0.0;
}

constexpr unsigned group_of(unsigned wave) {
    for (unsigned g = 0; g < GROUPS; ++g)
        if (wave >= GROUPS_TABLE[g].first && wave <= GROUPS_TABLE[g].last) return g;
    return WAVES;
}

std::array<uint8_t, DSP_ARTIN_WAVES * DSP_ARTIN_WAVE_STRIDE> make_bank() {
    std::array<double, DSP_ARTIN_WAVE_LENGTH> sine{};
    for (unsigned k = 0; k < DSP_ARTIN_WAVE_LENGTH; ++k) sine[k] = sin(2.0 * PI * k / DSP_ARTIN_WAVE_LENGTH);
    std::array<uint8_t, DSP_ARTIN_WAVES * DSP_ARTIN_WAVE_STRIDE> bank{};
    for (unsigned w = 0; w < DSP_ARTIN_WAVES; ++w) {
        const unsigned g = group_of(w);
        const unsigned span = GROUPS_TABLE[g].last - GROUPS_TABLE[g].first;
        // Dividing by last - first makes the group's last wave land on t = 1; a group of one wave
        // would divide by zero, hence the test.
        const double t = span == 0 ? 0.0 : double(w - GROUPS_TABLE[g].first) / double(span);
        double a[MOST_HARMONICS + 1] = {};
        for (unsigned n = 1; n <= MOST_HARMONICS; ++n) a[n] = amplitude(g, t, n);
        double v[DSP_ARTIN_WAVE_LENGTH] = {};
        double top = 0.0;
        for (unsigned k = 0; k < DSP_ARTIN_WAVE_LENGTH; ++k) {
            double s = 0.0;
            // Harmonic n at sample k is the fundamental at sample n k, wrapped to the period, so
            // one sine table serves them all.
            for (unsigned n = 1; n <= MOST_HARMONICS; ++n)
                if (a[n] != 0.0) s += a[n] * sine[(n * k) % DSP_ARTIN_WAVE_LENGTH];
            v[k] = s;
            if (abs(s) > top) top = abs(s);
        }
        // A wave without any harmonic keeps scale 0 and becomes a flat line at 128.
        const double scale = top > 0 ? PEAK / top : 0.0;
        uint8_t* out = bank.data() + w * DSP_ARTIN_WAVE_STRIDE;
        // The peak of 127 keeps the sum within 1..255, so the cast cannot wrap. All harmonics
        // start at phase 0, so every wave begins at 128 and its second half mirrors the first with
        // opposite sign.
        for (unsigned k = 0; k < DSP_ARTIN_WAVE_LENGTH; ++k) out[k] = uint8_t(128 + round(v[k] * scale));
        out[DSP_ARTIN_WAVE_LENGTH] = out[0];
    }
    return bank;
}

} // namespace

// Built once when the program loads, before any voice can read it.
const std::array<uint8_t, DSP_ARTIN_WAVES * DSP_ARTIN_WAVE_STRIDE> dsp_artin_wavetable_waves = make_bank();

// Lists the rows one by one because an array cannot be initialised from another. A new group needs
// an entry here as well as in group_t, GROUPS_TABLE and DSP_ARTIN_WAVE_GROUPS; a row left out here
// would read as a null name.
const dsp_artin_wave_group_t dsp_artin_wave_groups[DSP_ARTIN_WAVE_GROUPS] = {
    GROUPS_TABLE[0],  GROUPS_TABLE[1],  GROUPS_TABLE[2],  GROUPS_TABLE[3],  GROUPS_TABLE[4],
    GROUPS_TABLE[5],  GROUPS_TABLE[6],  GROUPS_TABLE[7],  GROUPS_TABLE[8],  GROUPS_TABLE[9],
    GROUPS_TABLE[10], GROUPS_TABLE[11], GROUPS_TABLE[12], GROUPS_TABLE[13], GROUPS_TABLE[14],
    GROUPS_TABLE[15], GROUPS_TABLE[16], GROUPS_TABLE[17], GROUPS_TABLE[18], GROUPS_TABLE[19],
};
