#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/signal_analysis.h"

// Each measurement is fed the fault it exists to catch and must see it: a
// measurement that has never failed proves nothing.

namespace {

constexpr double RATE = 48000.0;
constexpr size_t FFT_SIZE = 65536;

double cents_ratio(double cents) { return std::exp2(cents / 1200.0); }
double db_ratio(double db) { return std::pow(10.0, db / 20.0); }

// Sum of two signals of equal length.
std::vector<float> plus(std::vector<float> a, const std::vector<float>& b) {
    for (size_t i = 0; i < a.size(); ++i) a[i] += b[i];
    return a;
}

// A sine at `hz` that dies away exponentially, `t60` seconds per 60 dB,
// after rising linearly for `attack` seconds.
std::vector<float> decaying_tone(double hz, double t60, double attack, double seconds) {
    std::vector<float> x = signal_sine(hz, RATE, size_t(seconds * RATE));
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / RATE;
        const double gain = t < attack ? t / attack : std::pow(10.0, -3.0 * (t - attack) / t60);
        x[i] = float(double(x[i]) * gain);
    }
    return x;
}

} // namespace

// Both pitch measurements, on a sine and on a harmonic-rich sawtooth from the
// bottom to the top of the keyboard: in tune they read within a twentieth of
// a cent; a tone 1 cent sharp or flat fails a 0.5-cent check.
TEST(SignalAnalysis, PitchMeasurementsSeeOneCent) {
    struct pitch_case {
        double hz;
        bool sawtooth;
    };
    const pitch_case cases[] = {{32.703, false}, {130.81, false}, {440.0, false},  {2093.0, false},
                                {4186.0, false}, {32.703, true},  {440.0, true},   {2093.0, true}};
    for (const pitch_case& c : cases) {
        for (double detune : {0.0, 1.0, -1.0}) {
            const double hz = c.hz * cents_ratio(detune);
            const std::vector<float> x =
                c.sawtooth ? signal_harmonic_sawtooth(hz, RATE, FFT_SIZE) : signal_sine(hz, RATE, FFT_SIZE);
            const double by_crossings = signal_cents(signal_crossing_frequency(x.data(), x.size(), RATE), c.hz);
            const double by_peak =
                signal_cents(signal_peak_frequency(x.data(), x.size(), RATE, 0.5 * c.hz, 1.5 * c.hz), c.hz);
            for (double measured : {by_crossings, by_peak}) {
                EXPECT_NEAR(measured, detune, 0.05)
                    << c.hz << " Hz detuned " << detune << (c.sawtooth ? " saw" : " sine");
                EXPECT_EQ(std::fabs(measured) <= 0.5, detune == 0.0) << c.hz << " Hz detuned " << detune;
            }
        }
    }
}

// The FFT peak reads the strongest component inside its range only: a
// louder partial outside the range does not pull it away, and a range that
// holds no bin reads 0.
TEST(SignalAnalysis, PeakFrequencyKeepsToItsRange) {
    const std::vector<float> x = plus(signal_sine(300.0, RATE, FFT_SIZE, 0.1), signal_sine(1000.0, RATE, FFT_SIZE));
    EXPECT_NEAR(signal_peak_frequency(x.data(), x.size(), RATE, 200.0, 400.0), 300.0, 0.01);
    EXPECT_NEAR(signal_peak_frequency(x.data(), x.size(), RATE, 0.0, RATE / 2), 1000.0, 0.01);
    EXPECT_EQ(signal_peak_frequency(x.data(), x.size(), RATE, 500.0, 500.1), 0.0);
}

// Level in dB from the RMS and the peak: a tone 1 dB too loud or too soft
// fails a 0.5 dB check, the right one reads within 0.01 dB, whatever the
// shape.
TEST(SignalAnalysis, LevelMeasurementsSeeOneDecibel) {
    struct level_case {
        const char* name;
        std::vector<float> x;
        double rms, peak; // of the undisturbed tone
    };
    const level_case cases[] = {
        {"sine 440", signal_sine(440.0, RATE, 48000, 0.5), 0.5 / std::sqrt(2.0), 0.5},
        {"sine 37", signal_sine(37.0, RATE, 48000, 0.25), 0.25 / std::sqrt(2.0), 0.25},
        {"naive saw", signal_naive_sawtooth(100.0, RATE, 48000), 1.0 / std::sqrt(3.0), 1.0},
    };
    for (const level_case& c : cases) {
        for (double offset : {0.0, 1.0, -1.0}) {
            std::vector<float> x = c.x;
            for (float& v : x) v = float(double(v) * db_ratio(offset));
            const double rms_db = signal_db(signal_rms(x.data(), x.size()) / c.rms);
            const double peak_db = signal_db(signal_peak(x.data(), x.size()) / c.peak);
            for (double measured : {rms_db, peak_db}) {
                EXPECT_NEAR(measured, offset, 0.01) << c.name << " offset " << offset;
                EXPECT_EQ(std::fabs(measured) <= 0.5, offset == 0.0) << c.name << " offset " << offset;
            }
        }
    }
    EXPECT_EQ(signal_rms(nullptr, 0), 0.0);
}

// Decay times from the loudest point, after an attack or none, short and
// long: within 1 %; a decay 10 % too long or too short fails a 5 % check; a
// tone that never decays has no decay time.
TEST(SignalAnalysis, DecayTimeSeesTenPercent) {
    struct decay_case {
        double hz, t60, attack;
    };
    const decay_case cases[] = {{440.0, 0.25, 0.0}, {440.0, 1.0, 0.05}, {110.0, 0.5, 0.01}, {2000.0, 0.1, 0.0}};
    for (const decay_case& c : cases) {
        for (double error : {1.0, 1.1, 0.9}) {
            const std::vector<float> x = decaying_tone(c.hz, c.t60 * error, c.attack, c.attack + 1.5 * c.t60);
            const double measured = signal_decay_seconds(x.data(), x.size(), RATE, 60.0);
            EXPECT_NEAR(measured / c.t60, error, 0.01) << c.hz << " Hz t60 " << c.t60 << " error " << error;
            EXPECT_EQ(std::fabs(measured / c.t60 - 1.0) <= 0.05, error == 1.0) << c.hz << " Hz t60 " << c.t60;
            // 20 dB takes a third of the time
            EXPECT_NEAR(signal_decay_seconds(x.data(), x.size(), RATE, 20.0) / (c.t60 * error), 1.0 / 3.0, 0.01);
        }
    }
    const std::vector<float> steady = signal_sine(440.0, RATE, 48000);
    EXPECT_LT(signal_decay_seconds(steady.data(), steady.size(), RATE, 3.0), 0.0);
    const std::vector<float> short_decay = decaying_tone(440.0, 1.0, 0.0, 0.5); // only 30 dB in the record
    EXPECT_LT(signal_decay_seconds(short_decay.data(), short_decay.size(), RATE, 60.0), 0.0);
}

// The spectral centroid sits on a sine, halfway between two equal sines, and
// where the sawtooth's 1/k partials put it; the same sawtooth through a
// gentle low-pass reads clearly lower, and a DC offset does not pull it down.
TEST(SignalAnalysis, SpectralCentroidFollowsBrightness) {
    struct centroid_case {
        const char* name;
        std::vector<float> x;
        double hz;
    };
    // sum of k f0 / k over sum of 1 / k
    double harmonic_sum = 0.0, weighted = 0.0;
    for (double k = 1.0; k * 440.0 < RATE / 2; k += 1.0) {
        harmonic_sum += 1.0 / k;
        weighted += 440.0;
    }
    const centroid_case cases[] = {
        {"sine", signal_sine(1000.0, RATE, FFT_SIZE), 1000.0},
        {"two sines", plus(signal_sine(500.0, RATE, FFT_SIZE), signal_sine(3500.0, RATE, FFT_SIZE)), 2000.0},
        {"sawtooth", signal_harmonic_sawtooth(440.0, RATE, FFT_SIZE), weighted / harmonic_sum},
    };
    for (const centroid_case& c : cases)
        EXPECT_NEAR(signal_spectral_centroid(c.x.data(), c.x.size(), RATE) / c.hz, 1.0, 0.01) << c.name;

    // The same sawtooth through a one-pole low-pass at 4 kHz.
    std::vector<float> dull = signal_harmonic_sawtooth(440.0, RATE, FFT_SIZE);
    const double a = std::exp(-2.0 * std::acos(-1.0) * 4000.0 / RATE);
    double y = 0.0;
    for (float& v : dull) v = float(y = (1.0 - a) * double(v) + a * y);
    const double bright = signal_spectral_centroid(cases[2].x.data(), FFT_SIZE, RATE);
    EXPECT_LT(signal_spectral_centroid(dull.data(), dull.size(), RATE), 0.8 * bright);

    std::vector<float> offset = signal_sine(1000.0, RATE, FFT_SIZE, 0.5);
    for (float& v : offset) v += 0.4f;
    EXPECT_NEAR(signal_spectral_centroid(offset.data(), offset.size(), RATE), 1000.0, 10.0);
}

// Inharmonic content: an alias-free sawtooth carries none; a stray partial
// 60 dB down between two harmonics reads as 60 dB down, one 20 dB lower
// reads 80 dB down.
TEST(SignalAnalysis, WorstInharmonicReadsAStrayPartial) {
    const double f0 = 440.0;
    const std::vector<float> clean = signal_harmonic_sawtooth(f0, RATE, FFT_SIZE);
    EXPECT_LT(signal_worst_inharmonic_db(clean.data(), clean.size(), RATE, f0), -95.0);
    // The sawtooth's fundamental has amplitude 2 / pi.
    const double fundamental = 2.0 / std::acos(-1.0);
    for (double stray_db : {-60.0, -80.0}) {
        // Halfway between harmonics 3 and 4, 0.39 bin off a bin centre: the
        // peak bin reads it with some of the window's scalloping.
        const std::vector<float> stray = signal_sine(3.5 * f0, RATE, FFT_SIZE, fundamental * db_ratio(stray_db));
        const std::vector<float> x = plus(clean, stray);
        EXPECT_NEAR(signal_worst_inharmonic_db(x.data(), x.size(), RATE, f0), stray_db, 1.0) << stray_db;
    }
}

// The alias check on the fault it exists for: an uncorrected sawtooth whose
// harmonics fold between its harmonics shows aliases only about 21 dB below
// its fundamental at C7, and its alias-free counterpart none; at a
// fundamental that folds onto its own harmonics (4 kHz - d: harmonic k
// lands 12 d Hz from harmonic 12 - k) the same naive sawtooth looks far
// cleaner than it is, and the check says it cannot see.
TEST(SignalAnalysis, AliasCheckCatchesANaiveSawtoothAndSaysWhenItIsBlind) {
    const double c7 = 2093.0;
    const std::vector<float> naive = signal_naive_sawtooth(c7, RATE, FFT_SIZE);
    const signal_alias_report seen = signal_aliasing(naive.data(), naive.size(), RATE, c7, RATE);
    ASSERT_TRUE(seen.separated);
    EXPECT_GT(seen.worst_db, -23.0);
    // Harmonic 12 at 25,116 Hz folds to 22,884 Hz and is the strongest, 1/12
    // of the fundamental.
    EXPECT_NEAR(seen.worst_hz, 48000.0 - 12.0 * c7, 2.0);
    EXPECT_NEAR(seen.worst_db, signal_db(1.0 / 12.0), 1.0);
    const std::vector<float> clean = signal_harmonic_sawtooth(c7, RATE, FFT_SIZE);
    EXPECT_LT(signal_aliasing(clean.data(), clean.size(), RATE, c7, RATE).worst_db, -95.0);
    // Below 16 kHz the strongest is harmonic 16's at 14,512 Hz.
    const signal_alias_report audible = signal_aliasing(naive.data(), naive.size(), RATE, c7, 16000.0);
    EXPECT_NEAR(audible.worst_hz, 48000.0 - 16.0 * c7, 2.0);
    EXPECT_NEAR(audible.worst_db, signal_db(1.0 / 16.0), 1.0);

    const double blind_f0 = 3999.7;
    const std::vector<float> hidden = signal_naive_sawtooth(blind_f0, RATE, FFT_SIZE / 2);
    const signal_alias_report blind = signal_aliasing(hidden.data(), hidden.size(), RATE, blind_f0, RATE);
    EXPECT_FALSE(blind.separated);
    EXPECT_NEAR(blind.separation_hz, 12.0 * 0.3, 0.01);
    // Harmonic 7, 1/7 of the fundamental, folds 3.6 Hz from harmonic 5; the
    // guards swallow it and every alias nearer than about 12 Hz.
    EXPECT_LT(blind.worst_db, signal_db(1.0 / 7.0) - 10.0);
}

// Where the folded harmonics land, from the fundamental alone: 24 x 2,093
// Hz is 139 Hz past two harmonics' worth of the rate; a fundamental on 29/512
// of the rate folds onto the grid of rate/512; one that divides the rate
// folds onto its own harmonics.
TEST(SignalAnalysis, AliasSeparationFromTheFundamental) {
    struct separation_case {
        double f0, separation_hz;
    };
    for (const separation_case& c : {separation_case{2093.0, 139.0}, separation_case{RATE * 29.0 / 512.0, RATE / 512.0},
                                     separation_case{3999.7, 3.6}, separation_case{1000.0, 0.0}})
        EXPECT_NEAR(signal_alias_separation_hz(c.f0, RATE), c.separation_hz, 1e-6) << c.f0;
    // Only harmonics up to the given frequency count: 4,000.3 Hz folds 3.6 Hz
    // from a harmonic only from harmonic 7 (28,002 Hz) on.
    EXPECT_GT(signal_alias_separation_hz(4000.3, RATE, 27000.0), 1000.0);
    EXPECT_NEAR(signal_alias_separation_hz(4000.3, RATE, 29000.0), 3.6, 1e-6);
}

// The FFT's window floor, which every spectral measurement relies on: a
// sine centred on a bin reads its amplitude there, and nothing farther than
// its main lobe comes within 92 dB of it.
TEST(SignalAnalysis, SpectrumShowsAmplitudeOverAFloor) {
    const double bin_hz = RATE / double(FFT_SIZE);
    const std::vector<float> x = signal_sine(1000.0 * bin_hz, RATE, FFT_SIZE, 0.5);
    const std::vector<double> mag = signal_spectrum(x.data(), x.size());
    ASSERT_EQ(mag.size(), FFT_SIZE / 2 + 1);
    // coherent gain of the window: its mean, 0.35875
    EXPECT_NEAR(mag[1000] / (0.5 * 0.35875 * double(FFT_SIZE) / 2.0), 1.0, 1e-6);
    for (size_t k = 0; k < mag.size(); ++k)
        if (k + 4 < 1000 || k > 1004) {
            EXPECT_LT(signal_db(mag[k] / mag[1000]), -92.0) << k;
        }
}

TEST(SignalAnalysis, CentsAndDecibels) {
    EXPECT_NEAR(signal_cents(880.0, 440.0), 1200.0, 1e-9);
    EXPECT_NEAR(signal_cents(440.0 * cents_ratio(-1.0), 440.0), -1.0, 1e-9);
    EXPECT_NEAR(signal_db(0.5), -6.0206, 1e-4);
}

// Every kind of bad sample is seen wherever it stands; ordinary ones,
// zeros and the smallest normal number are not bad.
TEST(SignalAnalysis, BadFloatsAreSeen) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(), -1e-40f};
    for (float b : bad) {
        for (size_t at : {size_t(0), size_t(47), size_t(99)}) {
            std::vector<float> x(100, 0.25f);
            x[at] = b;
            EXPECT_TRUE(signal_has_bad_float(x.data(), x.size())) << b << " at " << at;
        }
    }
    const std::vector<float> good = {0.0f, -0.0f, 1.0f, -1e30f, std::numeric_limits<float>::min(),
                                     -std::numeric_limits<float>::min()};
    EXPECT_FALSE(signal_has_bad_float(good.data(), good.size()));
}
