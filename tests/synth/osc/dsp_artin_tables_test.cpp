#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <vector>

#include "osc_rig.h"
#include "synth/osc/kernels/dsp_artin_fixed.h"
#include "synth/osc/kernels/dsp_artin_kernels.h"
#include "synth/osc/tables/dsp_artin_tables.h"
#include "synth/osc/tables/dsp_artin_wavetable_waves.h"
#include "synth/osc/macro/synth_dsp_osc_artin_wavetable.h"

namespace {

struct row_t {
    unsigned index;
    int value;
};

template <class T, size_t N>
void expect_rows(const std::array<T, N>& table, std::initializer_list<row_t> rows, const char* name) {
    for (const row_t& r : rows) EXPECT_EQ(int(table[r.index]), r.value) << name << "[" << r.index << "]";
}

// Magnitudes of harmonics 0..n/2 of one period of n values.
template <class It>
std::vector<double> harmonics(It first, size_t n) {
    std::vector<double> h(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k) {
        std::complex<double> s = 0;
        for (size_t i = 0; i < n; ++i) s += double(first[i]) * std::polar(1.0, -2.0 * M_PI * double(k * i) / double(n));
        h[k] = std::abs(s);
    }
    return h;
}

} // namespace

// The tables pass through the rows that fix their shapes.
TEST(DspArtinTables, TablesPassThroughTheirRows) {
    expect_rows(dsp_artin_sine_table, {{0, -32512}, {128, 32766}, {256, -32512}}, "sine");
    EXPECT_NEAR(dsp_artin_sine_table[64], 126, 1);
    EXPECT_NEAR(dsp_artin_sine_table[192], 126, 1);
    expect_rows(dsp_artin_waveshape_moderate_overdrive,
                {{0, -32766}, {1, -32728}, {2, -32689}, {127, -531}, {128, 0}, {129, 531}, {255, 32728}, {256, 32728}},
                "moderate");
    expect_rows(dsp_artin_waveshape_violent_overdrive, {{0, -32766}, {128, 0}, {256, 32766}}, "violent");
    expect_rows(dsp_artin_waveshape_sine_fold, {{0, -32766}, {127, -5129}, {128, 0}, {129, 5129}, {256, 32682}},
                "sine fold");
    expect_rows(dsp_artin_waveshape_triangle_fold,
                {{0, -78}, {1, -20070}, {2, -31636}, {127, -2483}, {128, -78}, {129, 2327}, {256, 19915}},
                "triangle fold");
    expect_rows(dsp_artin_svf_cutoff_table,
                {{0, 35}, {1, 37}, {2, 39}, {3, 41}, {4, 44}, {5, 46}, {6, 49}, {7, 52}, {69, 1886}, {100, 11254}},
                "cutoff");
    for (unsigned n = 115; n <= 256; ++n) EXPECT_EQ(dsp_artin_svf_cutoff_table[n], 25078) << n;
    EXPECT_LT(dsp_artin_svf_cutoff_table[114], 25078);
    // MORPH's low-pass leaves out its clip on the strength of this.
    for (unsigned n = 0; n <= 256; ++n) EXPECT_LE(dsp_artin_svf_cutoff_table[n], 32768) << n;
    // X3's ring and ZPDF's voices read the sine in one 32-bit product on the strength of this.
    for (unsigned n = 0; n < 256; ++n)
        EXPECT_LT(std::abs(int(dsp_artin_sine_table[n + 1]) - int(dsp_artin_sine_table[n])), 32768) << n;
    expect_rows(dsp_artin_svf_damp_table, {{0, 65534}, {1, 49213}, {2, 46125}, {3, 44055}, {128, 10639}, {256, 253}},
                "damp");
    for (unsigned k = 1; k <= 256; ++k) EXPECT_LT(dsp_artin_svf_damp_table[k], dsp_artin_svf_damp_table[k - 1]) << k;
}

// Saturation curves rise steadily from end to end; the folders turn.
TEST(DspArtinTables, ShapersHaveTheirShapes) {
    for (unsigned k = 1; k < 256; ++k) {
        EXPECT_GT(dsp_artin_waveshape_moderate_overdrive[k], dsp_artin_waveshape_moderate_overdrive[k - 1]) << k;
        EXPECT_GE(dsp_artin_waveshape_violent_overdrive[k], dsp_artin_waveshape_violent_overdrive[k - 1]) << k;
    }
    // Hard saturation is flat from about half scale, soft saturation is not.
    EXPECT_GT(dsp_artin_waveshape_violent_overdrive[192], 31000);
    EXPECT_LT(dsp_artin_waveshape_moderate_overdrive[192], 30000);
    const auto turns = [](const std::array<int16_t, DSP_ARTIN_TABLE_SIZE>& t) {
        unsigned n = 0;
        for (unsigned k = 2; k < 256; ++k) n += (t[k] - t[k - 1] > 0) != (t[k - 1] - t[k - 2] > 0);
        return n;
    };
    EXPECT_GE(turns(dsp_artin_waveshape_sine_fold), 4u);
    EXPECT_GE(turns(dsp_artin_waveshape_triangle_fold), 4u);
}

// The increment lookup plays every pitch in tune, and the comb's delay is
// the period of its pitch.
TEST(DspArtinTables, IncrementAndDelayFollowThePitch) {
    double worst = 0.0;
    for (int32_t p = 128; p <= DSP_ARTIN_PITCH_TOP; p += 7) {
        const double hz = double(dsp_artin_increment(p)) / 4294967296.0 * 48000.0;
        worst = std::max(worst, std::abs(1200.0 * std::log2(hz / note_hz(p / 128.0))));
    }
    EXPECT_LT(worst, 0.05);
    for (int32_t p = -2048; p <= 16384; p += 61) {
        const uint32_t d = dsp_artin_comb_delay(p);
        const double period = 48000.0 / note_hz(p / 128.0);
        if (period >= 8191.0) continue;
        EXPECT_NEAR(double(d) / 65536.0, period, period * 0.001 + 0.01) << p;
    }
}

// Zone z holds no harmonic that a note of zone z would push past 24 kHz, and
// no two neighbouring entries differ by 2^15, so the reads cannot overflow.
TEST(DspArtinTables, CombZonesAreBandLimited) {
    unsigned previous = 1000;
    for (unsigned z = 0; z < DSP_ARTIN_BUZZ_ZONES; ++z) {
        const auto& t = dsp_artin_buzz1_tables[z];
        const unsigned top = dsp_artin_buzz_zone_harmonics(z);
        EXPECT_LE(top * note_hz(8.0 * z + 8.0), 24000.0) << z;
        EXPECT_LE(top, previous) << z;
        previous = top;
        EXPECT_EQ(t[256], t[0]) << z;
        for (unsigned k = 1; k < 257; ++k) EXPECT_LT(std::abs(t[k] - t[k - 1]), 32768) << z << " " << k;
        const std::vector<double> h = harmonics(t.begin(), 256);
        const double peak = *std::max_element(h.begin(), h.end());
        for (unsigned n = top + 1; n <= 128; ++n) EXPECT_LT(h[n], peak * 1e-3) << "zone " << z << " harmonic " << n;
        for (unsigned n = 1; n <= top; ++n) EXPECT_GT(h[n], peak * 0.5) << "zone " << z << " harmonic " << n;
    }
}

// The bank has the stated form, every wave ends in a copy of its first byte,
// and the map names every wave once.
TEST(DspArtinWaves, BankHasItsForm) {
    EXPECT_EQ(sizeof dsp_artin_wavetable_waves, 33024u);
    for (unsigned w = 0; w < DSP_ARTIN_WAVES; ++w) {
        const uint8_t* wave = dsp_artin_wave(w);
        EXPECT_EQ(wave[DSP_ARTIN_WAVE_LENGTH], wave[0]) << w;
        const auto [lo, hi] = std::minmax_element(wave, wave + DSP_ARTIN_WAVE_LENGTH);
        EXPECT_GT(*hi - *lo, 200) << w; // every wave uses the range
    }
    std::vector<int> seen(256, 0);
    for (uint8_t m : dsp_artin_wavetable_map) ++seen[m];
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

namespace {

// A wave's harmonic spectrum, scaled to unit energy.
std::vector<double> wave_spectrum(unsigned w) {
    const uint8_t* wave = dsp_artin_wave(w);
    std::vector<int> centred(DSP_ARTIN_WAVE_LENGTH);
    for (unsigned k = 0; k < DSP_ARTIN_WAVE_LENGTH; ++k) centred[k] = int(wave[k]) - 128;
    std::vector<double> h = harmonics(centred.begin(), DSP_ARTIN_WAVE_LENGTH);
    h[0] = 0.0;
    double e = 0.0;
    for (double v : h) e += v * v;
    for (double& v : h) v /= std::sqrt(e);
    return h;
}

double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (size_t i = 0; i < a.size(); ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(d);
}

} // namespace

// Neighbours in a group morph: each step is smaller than the typical
// distance between waves of different groups.
TEST(DspArtinWaves, NeighboursInAGroupMorphSmoothly) {
    std::vector<std::vector<double>> s;
    for (unsigned w = 0; w < DSP_ARTIN_WAVES; ++w) s.push_back(wave_spectrum(w));
    std::vector<double> across;
    for (unsigned g = 0; g < DSP_ARTIN_WAVE_GROUPS; ++g)
        for (unsigned h = g + 1; h < DSP_ARTIN_WAVE_GROUPS; ++h)
            across.push_back(distance(s[dsp_artin_wave_groups[g].first], s[dsp_artin_wave_groups[h].first]));
    std::sort(across.begin(), across.end());
    const double typical = across[across.size() / 2];
    for (unsigned g = 0; g < DSP_ARTIN_WAVE_GROUPS; ++g)
        for (unsigned w = dsp_artin_wave_groups[g].first; w < dsp_artin_wave_groups[g].last; ++w)
            EXPECT_LT(distance(s[w], s[w + 1]), 0.75 * typical) << dsp_artin_wave_groups[g].name << " " << w << " " << distance(s[w], s[w + 1]) / typical;
}

// A few groups checked against what their names promise.
TEST(DspArtinWaves, GroupsSoundLikeTheirNames) {
    // The organ pulls drawbars: only the harmonics of the footages sound.
    for (unsigned w = 157; w <= 171; ++w) {
        const std::vector<double> h = wave_spectrum(w);
        for (unsigned n : {7u, 9u, 10u, 11u, 13u}) EXPECT_LT(h[n], 0.03) << w << " harmonic " << n;
    }
    // Wave 176, where the organ and digital tables start, is a sine.
    const std::vector<double> sine = wave_spectrum(176);
    EXPECT_GT(sine[1], 0.999);
    // The vibes ring out into a pure tone.
    EXPECT_GT(wave_spectrum(145)[1], 0.99);
    EXPECT_LT(wave_spectrum(133)[1], 0.9);
    // A male "a" has its first formant near 730 Hz: harmonics 6 to 7 of 110 Hz
    // stand out over harmonic 3.
    const std::vector<double> male_a = wave_spectrum(0);
    EXPECT_GT(std::max(male_a[6], male_a[7]), male_a[3]);
    // Bells hold no even harmonic but the octave.
    for (unsigned w = 252; w <= 255; ++w)
        for (unsigned n : {4u, 7u, 9u, 10u, 12u}) EXPECT_LT(wave_spectrum(w)[n], 0.03) << w << " " << n;
}

// A wave read interpolates between bytes and never leaves 16 bits, at every
// phase of the wave with the steepest step.
TEST(DspArtinWaves, WaveReadStaysInRange) {
    for (unsigned w = 0; w < DSP_ARTIN_WAVES; ++w) {
        const uint8_t* wave = dsp_artin_wave(w);
        for (uint32_t step = 0; step < 4096; ++step) {
            const int32_t v = dsp_artin_wave_read(wave, step * 0x000FFFF1u);
            EXPECT_GE(v, -32768);
            EXPECT_LE(v, 32767);
        }
        EXPECT_EQ(dsp_artin_wave_read(wave, 0), (int32_t(wave[0]) - 128) * 256);
    }
}

// A restart from the master lands the slave at the moment it names, for
// every position a sync byte can carry, the past-the-end one included.
TEST(DspArtinSteps, SyncRestartsAtEveryPosition) {
    const uint32_t increment = 0x02000000u; // 1/128 of a cycle per sample
    for (unsigned k : {1u, 2u, 64u, 127u, 128u, 129u, 200u, 255u}) {
        for (bool saw : {false, true}) {
            uint32_t phase = 0x70000000u;
            int32_t next = 0;
            bool high = true;
            unsigned char out = 0;
            const int32_t s = saw ? dsp_artin_variable_saw_process(phase, next, high, static_cast<unsigned char>(k), out,
                                                                   increment, 0x40000000u)
                                  : dsp_artin_square_process(phase, next, high, static_cast<unsigned char>(k), out,
                                                             increment, DSP_ARTIN_HALF_CYCLE);
            const unsigned position = k < 128 ? k : 128;
            EXPECT_EQ(phase, (increment >> 16) * 512u * (position - 1)) << k;
            EXPECT_GE(s, -32767);
            EXPECT_LE(s, 32767);
            EXPECT_FALSE(high);
        }
    }
}
