#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/alloc_counter.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/osc/synth_dsp_osc_basic.h"
#include "osc_rig.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char SINE = 34, TRIANGLE = 35, SQUARE = 36, SAWTOOTH = 37, NOISE = 4;
constexpr unsigned char PITCHED[] = {SINE, TRIANGLE, SQUARE, SAWTOOTH};
constexpr unsigned char BASIC[] = {NOISE, SINE, TRIANGLE, SQUARE, SAWTOOTH};
// Long enough for the pulse-width smoother to settle to float precision.
constexpr size_t SETTLE_CHUNKS = 200;
constexpr size_t FFT_SIZE = 32768;

const char* type_name(unsigned char t) {
    switch (t) {
    case NOISE: return "noise";
    case SINE: return "sine";
    case TRIANGLE: return "triangle";
    case SQUARE: return "square";
    case SAWTOOTH: return "sawtooth";
    default: return "?";
    }
}

// The frequency the tables give for a note: what a listener should hear.
double table_hz(float note) { return double(dsp_pitch_increment(note)) * RATE; }

// A steady tone: the first chunks (ramp from the initial increment, width
// smoothing) are dropped.
std::vector<float> steady_tone(unsigned char type, float note, size_t samples, unsigned char pulse_width = 64) {
    auto rig = make_osc_rig(type, note);
    rig->bytes[SYNTH_DSP_OSC_BYTE_PARAM] = pulse_width;
    rig->render(SETTLE_CHUNKS * SYNTH_CHUNK);
    return rig->render(samples);
}

// Amplitude of the component at `hz`: the energy of the window's main lobe
// around it, which unlike its highest bin does not depend on where the
// component falls between two bins.
double component_near(const std::vector<double>& mag, double hz, double bin_hz, int reach = 5) {
    const long centre = std::lround(hz / bin_hz);
    double energy = 0.0;
    for (long b = centre - reach; b <= centre + reach; ++b)
        if (b >= 0 && b < long(mag.size())) energy += mag[size_t(b)] * mag[size_t(b)];
    return std::sqrt(energy);
}

// Strongest bin farther than `reach` bins from `hz`, in dB against the
// component at `hz`.
double strongest_elsewhere_db(const std::vector<double>& mag, double hz, double bin_hz, int reach = 8) {
    const long centre = std::lround(hz / bin_hz);
    double worst = 0.0;
    for (long b = 0; b < long(mag.size()); ++b)
        if (std::labs(b - centre) > reach) worst = std::max(worst, mag[size_t(b)]);
    return 20.0 * std::log10(worst / component_near(mag, hz, bin_hz));
}

double db(double ratio) { return 20.0 * std::log10(ratio); }

double mean(const std::vector<float>& x) {
    double sum = 0.0;
    for (float v : x) sum += v;
    return sum / double(x.size());
}

double fraction_above_zero(const std::vector<float>& x) {
    return double(std::count_if(x.begin(), x.end(), [](float v) { return v > 0.0f; })) / double(x.size());
}

} // namespace

// Pitch measured from the signal, against the tables' frequency of the note
// and, for whole notes, against equal temperament at A = 440 Hz.
TEST(SynthDspOscBasic, PitchFollowsTheNote) {
    const float notes[] = {45.0f, 60.0f, 69.0f, 81.0f, 96.0f, 60.5f, 72.25f};
    for (unsigned char type : PITCHED) {
        for (float note : notes) {
            const std::vector<float> x = steady_tone(type, note, 48000);
            const double measured = signal_crossing_frequency(x.data(), x.size(), RATE);
            EXPECT_NEAR(signal_cents(measured, table_hz(note)), 0.0, 0.1) << type_name(type) << " note " << note;
            // The sub-semitone table steps by 1/255 of a semitone.
            const double ideal_tolerance = note == std::floor(note) ? 0.1 : 0.5;
            EXPECT_NEAR(signal_cents(measured, note_hz(note)), 0.0, ideal_tolerance)
                << type_name(type) << " note " << note;
        }
    }
}

// Full-scale level: the RMS of each ideal shape, no excursion past full
// scale, no DC.
TEST(SynthDspOscBasic, LevelIsFullScale) {
    struct level_case {
        unsigned char type;
        double rms;
    };
    const level_case cases[] = {
        {SINE, 1.0 / std::sqrt(2.0)},
        {TRIANGLE, 1.0 / std::sqrt(3.0)},
        {SQUARE, 1.0},
        {SAWTOOTH, 1.0 / std::sqrt(3.0)},
    };
    for (const level_case& c : cases) {
        const std::vector<float> x = steady_tone(c.type, 57.0f, 48000);
        EXPECT_NEAR(signal_rms(x.data(), x.size()), c.rms, 0.01 * c.rms) << type_name(c.type);
        EXPECT_LE(signal_peak(x.data(), x.size()), 1.0 + 1e-6) << type_name(c.type);
        EXPECT_GE(signal_peak(x.data(), x.size()), 0.98) << type_name(c.type);
        EXPECT_NEAR(mean(x), 0.0, 0.005) << type_name(c.type);
    }
}

// Each shape's harmonic signature at 440 Hz: the levels of harmonics 2 and 3
// relative to the fundamental (odd-only shapes have no second harmonic).
TEST(SynthDspOscBasic, HarmonicsMatchTheShape) {
    struct shape_case {
        unsigned char type;
        double second_db; // upper bound when `second_absent`
        double third_db;
        bool second_absent;
    };
    const shape_case cases[] = {
        {SINE, -80.0, -80.0, true},
        {TRIANGLE, -60.0, db(1.0 / 9.0), true},
        {SQUARE, -60.0, db(1.0 / 3.0), true},
        {SAWTOOTH, db(1.0 / 2.0), db(1.0 / 3.0), false},
    };
    const double bin_hz = RATE / double(FFT_SIZE);
    for (const shape_case& c : cases) {
        const std::vector<float> x = steady_tone(c.type, 69.0f, FFT_SIZE);
        const std::vector<double> mag = signal_spectrum(x.data(), x.size());
        const double f0 = table_hz(69.0f);
        const double h1 = component_near(mag, f0, bin_hz);
        const double h2 = db(component_near(mag, 2.0 * f0, bin_hz) / h1);
        const double h3 = db(component_near(mag, 3.0 * f0, bin_hz) / h1);
        if (c.second_absent) {
            EXPECT_LT(h2, c.second_db) << type_name(c.type);
        } else {
            EXPECT_NEAR(h2, c.second_db, 0.3) << type_name(c.type);
        }
        if (c.type == SINE) {
            EXPECT_LT(h3, c.third_db) << type_name(c.type);
            EXPECT_LT(strongest_elsewhere_db(mag, f0, bin_hz), -80.0) << "a sine carries nothing but its fundamental";
        } else {
            EXPECT_NEAR(h3, c.third_db, 0.3) << type_name(c.type);
        }
    }
}

// A rising sawtooth rises on almost every sample and falls once per period.
TEST(SynthDspOscBasic, SawtoothRises) {
    const std::vector<float> x = steady_tone(SAWTOOTH, 60.0f, 48000);
    size_t rising = 0;
    for (size_t i = 1; i < x.size(); ++i) rising += x[i] > x[i - 1];
    const double periods = table_hz(60.0f);
    // Two corrected samples per period go down.
    EXPECT_GE(double(rising), double(x.size()) - 3.0 * periods);
}

// The pulse width sets the share of the period spent low: the wave rises at
// the width and falls at the wrap.
TEST(SynthDspOscBasic, SquarePulseWidthSetsTheDutyCycle) {
    struct duty_case {
        unsigned char width;
        double duty; // share of the period below zero
    };
    for (const duty_case& c : {duty_case{16, 0.125}, duty_case{32, 0.25}, duty_case{64, 0.5}, duty_case{96, 0.75},
                               duty_case{120, 0.9375}}) {
        const std::vector<float> x = steady_tone(SQUARE, 48.0f, 48000, c.width);
        EXPECT_NEAR(fraction_above_zero(x), 1.0 - c.duty, 0.01) << "width " << int(c.width);
        EXPECT_NEAR(mean(x), 1.0 - 2.0 * c.duty, 0.02) << "width " << int(c.width);
    }
}

// A width change glides over a few chunks instead of jumping (no zipper).
// At about 4 kHz each chunk holds four periods, so the share of a chunk spent
// below zero shows the width of that chunk.
TEST(SynthDspOscBasic, SquarePulseWidthChangesSmoothly) {
    auto rig = make_osc_rig(SQUARE, 108.0f);
    rig->bytes[SYNTH_DSP_OSC_BYTE_PARAM] = 32; // 0.25
    rig->render(SETTLE_CHUNKS * SYNTH_CHUNK);
    rig->bytes[SYNTH_DSP_OSC_BYTE_PARAM] = 96; // 0.75
    std::vector<double> low_share;
    for (int chunk = 0; chunk < 60; ++chunk) {
        const std::vector<float> x = rig->render(SYNTH_CHUNK);
        low_share.push_back(1.0 - fraction_above_zero(x));
    }
    EXPECT_LT(low_share[0], 0.4) << "the width jumped";
    EXPECT_NEAR(low_share[5], 0.75 - 0.5 * std::pow(0.8709245, 5.5), 0.1); // on its way
    EXPECT_NEAR(low_share[59], 0.75, 0.05);
    for (int chunk = 1; chunk < 20; ++chunk) EXPECT_GT(low_share[size_t(chunk)], low_share[0] - 0.05) << chunk;
}

// Widths 0 and 127 are held two samples' worth of phase from the edges, so
// even a high note keeps sounding at its pitch instead of turning into DC.
TEST(SynthDspOscBasic, SquareExtremeWidthsNeverBecomeSilent) {
    for (float note : {100.0f, 120.0f, 127.0f}) {
        for (unsigned char width : {0, 127}) {
            const std::vector<float> x = steady_tone(SQUARE, note, 48000, width);
            EXPECT_GT(signal_rms(x.data(), x.size()), 0.3) << "note " << note << " width " << int(width);
            const double measured = signal_crossing_frequency(x.data(), x.size(), RATE);
            EXPECT_NEAR(signal_cents(measured, table_hz(note)), 0.0, 0.1) << "note " << note << " width "
                                                                          << int(width);
        }
    }
}

// Aliasing where it can be seen: at each note the fundamental is chosen so
// that every harmonic up to four times the rate folds back between two
// harmonics (the note a fraction above C3 does that; C3 itself folds onto its
// harmonics), which the test asserts before it trusts the spectrum. The
// limits are what the two-sample polynomial step correction reaches, 1 dB
// above the measured figures, over the whole band and below 16 kHz; the
// strongest aliases sit in the top octave, folded from just above Nyquist.
// The sine has none: its figure is the analysis floor (the window's side
// lobes next to the fundamental). An uncorrected sawtooth must fail the
// sawtooth's limits by a wide margin, or they would not tell the correction
// from its absence.
TEST(SynthDspOscBasic, AliasingStaysAtTheCorrectionsFigures) {
    constexpr double AUDIBLE_HZ = 16000.0;
    constexpr double MARGIN_DB = 1.0;
    struct waveform {
        unsigned char type;
        unsigned char pulse_width; // read by the square only
    };
    // Narrow pulses put both corrected edges close together in each period.
    constexpr waveform WAVEFORMS[] = {{SINE, 64},   {TRIANGLE, 64}, {SAWTOOTH, 64},
                                      {SQUARE, 64}, {SQUARE, 10},   {SQUARE, 120}};
    struct alias_case {
        float note;
        // measured worst alias in dB re the fundamental, per waveform above:
        // whole band, then below AUDIBLE_HZ
        double whole[std::size(WAVEFORMS)];
        double audible[std::size(WAVEFORMS)];
    };
    const alias_case cases[] = {
        {48.0f + 39.0f / 64.0f,
         {-117.2, -100.8, -53.0, -53.1, -41.8, -39.6},
         {-117.2, -117.2, -63.7, -63.7, -51.4, -51.2}},
        {72.0f, {-96.5, -77.9, -40.6, -41.7, -28.7, -32.2}, {-96.5, -96.5, -51.6, -52.0, -45.7, -44.8}},
        {84.0f, {-101.7, -64.8, -35.0, -35.0, -27.2, -21.0}, {-101.7, -85.8, -46.2, -46.2, -34.2, -43.7}},
        {96.0f, {-97.2, -59.2, -30.0, -32.9, -27.4, -27.4}, {-97.2, -74.0, -41.3, -44.4, -30.4, -30.4}},
        {108.0f, {-98.1, -51.5, -23.9, -28.8, -27.0, -27.0}, {-98.1, -62.9, -35.3, -42.7, -30.1, -30.1}},
    };
    // The naive sawtooth's aliases stand at least this far above the limits.
    constexpr double NAIVE_GAP_WHOLE_DB = 6.0, NAIVE_GAP_AUDIBLE_DB = 14.0;
    constexpr size_t ALIAS_FFT = 65536;
    for (const alias_case& c : cases) {
        const double f0 = table_hz(c.note);
        for (size_t w = 0; w < std::size(WAVEFORMS); ++w) {
            const waveform& form = WAVEFORMS[w];
            const std::vector<float> x = steady_tone(form.type, c.note, ALIAS_FFT, form.pulse_width);
            const signal_alias_report whole = signal_aliasing(x.data(), x.size(), RATE, f0, RATE);
            const signal_alias_report audible = signal_aliasing(x.data(), x.size(), RATE, f0, AUDIBLE_HZ);
            ASSERT_TRUE(whole.separated) << "note " << c.note << ": a folded harmonic lies " << whole.separation_hz
                                         << " Hz from a harmonic";
            EXPECT_LE(whole.worst_db, c.whole[w] + MARGIN_DB)
                << type_name(form.type) << " width " << int(form.pulse_width) << " note " << c.note << " at "
                << whole.worst_hz << " Hz";
            EXPECT_LE(audible.worst_db, c.audible[w] + MARGIN_DB)
                << type_name(form.type) << " width " << int(form.pulse_width) << " note " << c.note << " at "
                << audible.worst_hz << " Hz";
            if (form.type == SAWTOOTH) {
                const std::vector<float> naive = signal_naive_sawtooth(f0, RATE, ALIAS_FFT);
                EXPECT_GE(signal_aliasing(naive.data(), naive.size(), RATE, f0, RATE).worst_db,
                          c.whole[w] + MARGIN_DB + NAIVE_GAP_WHOLE_DB)
                    << "note " << c.note;
                EXPECT_GE(signal_aliasing(naive.data(), naive.size(), RATE, f0, AUDIBLE_HZ).worst_db,
                          c.audible[w] + MARGIN_DB + NAIVE_GAP_AUDIBLE_DB)
                    << "note " << c.note;
            }
        }
    }
}

// Every byte of the slot, own values and mapped ones (including results that
// are wild or not numbers at all), and wild pitch sources: the output stays
// finite and never subnormal.
TEST(SynthDspOscBasic, NoBadFloatsForAnyByte) {
    const float wild[] = {0.0f, 127.0f, -1.0f, 300.0f, 63.5f, -1e30f, 1e30f,
                          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e-40f};
    for (unsigned char type : BASIC) {
        auto rig = make_osc_rig(type, 60.0f);
        for (unsigned k = 0; k < SYNTH_MAPPING_RESULTS; ++k) rig->mapping[k] = wild[k % std::size(wild)];
        for (unsigned position = 1; position < SYNTH_DSP_OSC_SLOT_BYTES; ++position) {
            const unsigned char kept = rig->bytes[position];
            for (unsigned value = 0; value < 256; ++value) {
                rig->bytes[position] = static_cast<unsigned char>(value);
                const std::vector<float> x = rig->render(2 * SYNTH_CHUNK);
                ASSERT_FALSE(signal_has_bad_float(x.data(), x.size()))
                    << type_name(type) << " byte " << position << " = " << value;
            }
            rig->bytes[position] = kept;
        }
        for (float pitch : {std::numeric_limits<float>::quiet_NaN(), -1e9f, 0.0f, 1e9f,
                            std::numeric_limits<float>::infinity()}) {
            for (float& p : rig->pitch) p = pitch;
            const std::vector<float> x = rig->render(4 * SYNTH_CHUNK);
            ASSERT_FALSE(signal_has_bad_float(x.data(), x.size())) << type_name(type) << " pitch " << pitch;
        }
    }
}

TEST(SynthDspOscBasic, RenderingAllocatesNothing) {
    for (unsigned char type : BASIC) {
        auto rig = make_osc_rig(type, 64.0f);
        alloc_counter_start();
        for (int chunk = 0; chunk < 100; ++chunk) {
            rig->record.start = chunk == 0;
            rig->osc->process(rig->record);
        }
        EXPECT_EQ(alloc_counter_stop(), 0u) << type_name(type);
    }
}

// Two fresh instances fed the same chunks play the same samples.
TEST(SynthDspOscBasic, PitchedModelsAreDeterministic) {
    for (unsigned char type : PITCHED) {
        auto a = make_osc_rig(type, 62.3f);
        auto b = make_osc_rig(type, 62.3f);
        EXPECT_EQ(a->render(4800), b->render(4800)) << type_name(type);
    }
}

// The first chunk starts from the initial state: the sine at phase 0, the
// sawtooth at phase 0.5 (one sample late), both with the increment ramping
// from 0.001 towards the note's.
TEST(SynthDspOscBasic, FirstChunkStartsFromTheInitialState) {
    const double target = dsp_pitch_increment(69.0f);
    const double step = (target - 0.001) / 48.0;
    auto phase_after = [&](int samples) { // sum of the first `samples` ramped increments
        double phase = 0.0;
        for (int i = 1; i <= samples; ++i) phase += 0.001 + step * i;
        return phase;
    };
    const double two_pi = 2.0 * std::acos(-1.0);
    {
        auto rig = make_osc_rig(SINE, 69.0f);
        const std::vector<float> x = rig->render(SYNTH_CHUNK);
        for (int i : {0, 1, 10, 47}) EXPECT_NEAR(x[size_t(i)], std::sin(two_pi * phase_after(i + 1)), 2e-5) << i;
    }
    {
        auto rig = make_osc_rig(SAWTOOTH, 69.0f);
        const std::vector<float> x = rig->render(SYNTH_CHUNK);
        EXPECT_FLOAT_EQ(x[0], -1.0f); // the latency sample
        for (int i : {1, 10, 47}) EXPECT_NEAR(x[size_t(i)], 2.0 * phase_after(i), 1e-5) << i;
    }
    {
        // Starting high at phase 0.5 with the width still smoothing up from 0:
        // after the latency sample the square holds +1 until its first wrap.
        auto rig = make_osc_rig(SQUARE, 69.0f);
        const std::vector<float> x = rig->render(SYNTH_CHUNK);
        EXPECT_FLOAT_EQ(x[0], -1.0f);
        for (size_t i = 1; i < SYNTH_CHUNK; ++i) EXPECT_FLOAT_EQ(x[i], 1.0f) << i;
    }
    {
        // The triangle starts at its peak and falls.
        auto rig = make_osc_rig(TRIANGLE, 69.0f);
        const std::vector<float> x = rig->render(SYNTH_CHUNK);
        EXPECT_GT(x[1], 0.95f);
        for (size_t i = 2; i < SYNTH_CHUNK; ++i) EXPECT_LT(x[i], x[i - 1]) << i;
    }
}

// White noise: uniform in -1..1 and uncorrelated from sample to sample.
TEST(SynthDspOscBasic, NoiseIsWhiteAndUniform) {
    dsp_random_seed(7);
    auto rig = make_osc_rig(NOISE);
    const std::vector<float> x = rig->render(96000);
    EXPECT_NEAR(mean(x), 0.0, 0.01);
    EXPECT_NEAR(signal_rms(x.data(), x.size()), 1.0 / std::sqrt(3.0), 0.005);
    EXPECT_GE(*std::min_element(x.begin(), x.end()), -1.0f);
    EXPECT_LT(*std::max_element(x.begin(), x.end()), 1.0f);
    double lag1 = 0.0, energy = 0.0;
    for (size_t i = 1; i < x.size(); ++i) {
        lag1 += double(x[i]) * double(x[i - 1]);
        energy += double(x[i]) * double(x[i]);
    }
    EXPECT_NEAR(lag1 / energy, 0.0, 0.02);
    // a quarter of the samples in each quarter of the range
    size_t low_quarter = size_t(std::count_if(x.begin(), x.end(), [](float v) { return v < -0.5f; }));
    EXPECT_NEAR(double(low_quarter) / double(x.size()), 0.25, 0.01);
}

// The conversion from a random word never reaches +1.0, even for the largest
// word, and spans the range evenly.
TEST(SynthDspOscBasic, NoiseWordConversionStaysBelowOne) {
    EXPECT_EQ(dsp_noise_from_word(0u), -1.0f);
    EXPECT_EQ(dsp_noise_from_word(0x80000000u), 0.0f);
    EXPECT_LT(dsp_noise_from_word(0xFFFFFFFFu), 1.0f);
    EXPECT_GT(dsp_noise_from_word(0xFFFFFFFFu), 0.9999998f);
    EXPECT_EQ(dsp_noise_from_word(0x40000000u), -0.5f);
}

// With a fixed seed the noise repeats exactly, whatever the slot's bytes
// say; another seed gives other noise.
TEST(SynthDspOscBasic, NoiseIsDeterministicForASeedAndIgnoresTheSlot) {
    auto rig = make_osc_rig(NOISE);
    dsp_random_seed(1234);
    const std::vector<float> first = rig->render(4800);

    auto other = make_osc_rig(NOISE, 100.0f);
    for (unsigned k = 1; k < SYNTH_DSP_OSC_SLOT_BYTES; ++k) other->bytes[k] = static_cast<unsigned char>(17 * k);
    dsp_random_seed(1234);
    EXPECT_EQ(other->render(4800), first);

    dsp_random_seed(1235);
    EXPECT_NE(rig->render(4800), first);
}

// Each noise model keys its own generator from the pool once, when it first
// plays, and then draws nothing more from it: voices never contend for the
// pool, and two voices play different, uncorrelated noise.
TEST(SynthDspOscBasic, NoiseKeysFromThePoolOnceAndVoicesDiffer) {
    const auto pool_after = [](size_t samples) {
        dsp_random_seed(99);
        auto rig = make_osc_rig(NOISE);
        rig->render(samples);
        return dsp_random();
    };
    EXPECT_EQ(pool_after(SYNTH_CHUNK), pool_after(1000 * SYNTH_CHUNK));

    dsp_random_seed(5);
    auto a = make_osc_rig(NOISE);
    auto b = make_osc_rig(NOISE);
    const std::vector<float> x = a->render(96000), y = b->render(96000);
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        xy += double(x[i]) * double(y[i]);
        xx += double(x[i]) * double(x[i]);
        yy += double(y[i]) * double(y[i]);
    }
    EXPECT_NEAR(xy / std::sqrt(xx * yy), 0.0, 0.02);
    // Flat: the energy of each eighth of the spectrum is an eighth of the whole.
    const std::vector<double> spectrum = signal_spectrum(x.data(), 65536);
    double total = 0.0;
    for (double m : spectrum) total += m * m;
    for (size_t band = 0; band < 8; ++band) {
        double energy = 0.0;
        for (size_t k = band * spectrum.size() / 8; k < (band + 1) * spectrum.size() / 8; ++k)
            energy += spectrum[k] * spectrum[k];
        EXPECT_NEAR(energy / total, 0.125, 0.01) << band;
    }
}

// The same model in a replicant slot: the source's parameters, the
// replicant's own pitch bytes.
TEST(SynthDspOscBasic, ReplicantPlaysWithItsOwnPitchBytes) {
    for (unsigned char type : PITCHED) {
        auto rig = make_osc_rig(type, 57.0f);
        rig->bytes[SYNTH_DSP_OSC_BYTE_SEMITONE] = 40; // the source plays two octaves down
        rig->replicant[SYNTH_DSP_OSC_BYTE_TYPE] = SYNTH_DSP_OSC_TYPE_REPLICANT;
        rig->replicant[SYNTH_DSP_OSC_BYTE_SEMITONE] = 76; // an octave up
        rig->replicant[SYNTH_DSP_OSC_BYTE_FINE] = 64;
        rig->record.replicant_bytes = rig->replicant;
        rig->render(SETTLE_CHUNKS * SYNTH_CHUNK);
        const std::vector<float> x = rig->render(48000);
        const double measured = signal_crossing_frequency(x.data(), x.size(), RATE);
        EXPECT_NEAR(signal_cents(measured, table_hz(69.0f)), 0.0, 0.1) << type_name(type);
    }
}
