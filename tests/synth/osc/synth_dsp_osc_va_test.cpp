/*
 * Renders single notes through make_osc_rig for oscillator types 38, 54 and 36 and checks the
 * sound by measurement rather than against stored samples. Most tests write parameter bytes into a
 * fresh rig, drop the first second with settled(), then measure harmonic levels, duty, pitch,
 * aliasing or peak. The fast-width tests instead keep one rig alive while a byte jumps, because
 * the movement itself is under test. The last test runs a dsp_va kernel in step with the
 * oscillator and compares them sample by sample, so both must start from the same state and
 * advance by the same chunks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "osc_rig.h"
#include "support/signal_analysis.h"
#include "synth/osc/synth_dsp_osc_basic.h"
#include "synth/dsp_smooth_block.h"
#include "synth/osc/synth_dsp_osc_va.h"

namespace {

constexpr double RATE = 48000.0;
// At 48 kHz this is about 1.37 s, so bins lie 0.73 Hz apart and even the lowest notes measured
// spectrally span many cycles.
constexpr size_t FFT = 1 << 16;
constexpr unsigned char VA = 38;
constexpr unsigned char MEOW = 54;
constexpr unsigned char SQUARE = 36;

// The last FFT samples after a second of settling.
std::vector<float> settled(osc_rig& rig) {
    std::vector<float> out = rig.render(48000 + FFT);
    return std::vector<float>(out.end() - FFT, out.end());
}

// Level of harmonic k relative to the fundamental, in dB, from a Hann-
// windowed transform evaluated at the harmonics' own frequencies (no bin
// falls short of them).
double harmonic_db(const std::vector<float>& x, double f0, int k) {
    // Returns an unnormalised magnitude; window gain and length cancel in the ratio taken below,
    // so the result means nothing on its own.
    auto level = [&](double f) {
        const double w = 2.0 * 3.14159265358979323846 * f / RATE;
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < x.size(); ++n) {
            // The window fades the block's ends, which rarely fall on whole cycles. Without it,
            // leakage from the fundamental would hide the -60 dB bounds.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * double(n) / double(x.size()));
            re += hann * x[n] * std::cos(w * double(n));
            im -= hann * x[n] * std::sin(w * double(n));
        }
        return std::hypot(re, im);
    };
    // A harmonic at half the fundamental gives 20 log10(0.5) = -6.02 dB.
    return 20.0 * std::log10(level(k * f0) / level(f0));
}

// Share of the time the wave spends low: the pulse's narrow part.
double duty(const std::vector<float>& x) {
    // A sample of exactly zero counts as high. A 1% pulse has about 655 of the 65,536 samples
    // below zero.
    return double(std::count_if(x.begin(), x.end(), [](float v) { return v < 0.0f; })) / double(x.size());
}

TEST(SynthDspOscVa, WaveformBytesGiveSineTriangleSawSquareAndPulse) {
    const double f0 = note_hz(48.0);
    struct case_t {
        unsigned char waveform;
        const char* name;
        // A negative bound selects the upper-limit check for that harmonic; a bound of 0 selects
        // the comparison with the expected level.
        double h2_db, h3_db; // expected, or 0 with a bound below
        double h2_at_most, h3_at_most;
    };
    // Expected levels follow from the Fourier series: a triangle's third harmonic is 1/9 (-19.08
    // dB), a saw's second and third are 1/2 and 1/3, and a square's third is 1/3. For a pulse of
    // width d, harmonic k goes as sin(pi k d) / k, so at d = 0.01 the first three are nearly
    // equal.
    const case_t cases[] = {
        {0, "sine", 0, 0, -60.0, -60.0},
        {32, "triangle", 0, -19.08, -50.0, 0},
        {64, "saw", -6.02, -9.54, 0, 0},
        {96, "square", 0, -9.54, -40.0, 0},
        {127, "pulse", -0.004, -0.01, 0, 0},
    };
    for (const case_t& c : cases) {
        auto rig = make_osc_rig(VA, 48.0f);
        rig->bytes[SYNTH_DSP_OSC_VA_BYTE_WAVEFORM] = c.waveform;
        const std::vector<float> x = settled(*rig);
        if (c.h2_at_most < 0.0) {
            EXPECT_LT(harmonic_db(x, f0, 2), c.h2_at_most) << c.name;
        } else {
            EXPECT_NEAR(harmonic_db(x, f0, 2), c.h2_db, 0.3) << c.name;
        }
        if (c.h3_at_most < 0.0) {
            EXPECT_LT(harmonic_db(x, f0, 3), c.h3_at_most) << c.name;
        } else {
            EXPECT_NEAR(harmonic_db(x, f0, 3), c.h3_db, 0.3) << c.name;
        }
        EXPECT_LE(signal_peak(x.data(), x.size()), 1.05) << c.name;
    }
    auto rig = make_osc_rig(VA, 48.0f);
    rig->bytes[SYNTH_DSP_OSC_VA_BYTE_WAVEFORM] = 127;
    // At note 48 twice the increment is about 0.0055, below the 1% width, so this reads the
    // narrowest pulse and not the widening tested next.
    EXPECT_NEAR(duty(settled(*rig)), 0.01, 0.002);
}

TEST(SynthDspOscVa, ThePulseWidensToTwiceTheIncrementAtHighNotes) {
    // Twice the increment is about 0.044, 0.087 and 0.110 at these notes, all well above the 1%
    // width.
    for (float note : {84.0f, 96.0f, 100.0f}) {
        auto rig = make_osc_rig(VA, note);
        rig->bytes[SYNTH_DSP_OSC_VA_BYTE_WAVEFORM] = 127;
        EXPECT_NEAR(duty(settled(*rig)), 2.0 * note_hz(note) / RATE, 0.01) << note;
    }
}

TEST(SynthDspOscVa, InTuneForEveryShape) {
    for (unsigned char waveform : {0, 32, 64, 96}) {
        for (float note : {24.0f, 48.0f, 69.0f, 96.0f}) {
            auto rig = make_osc_rig(VA, note);
            rig->bytes[SYNTH_DSP_OSC_VA_BYTE_WAVEFORM] = waveform;
            std::vector<float> x = settled(*rig);
            EXPECT_NEAR(signal_cents(signal_crossing_frequency(x.data(), x.size(), RATE), note_hz(note)), 0.0, 1.0)
                << int(waveform) << " " << note;
        }
    }
}

// The two-sample corrections leave the aliases of the harmonics just past
// Nyquist; they must stay well below those of a naive wave, which fails
// the same bounds. Notes 60.5 and 95 put the aliases between harmonics.
TEST(SynthDspOscVa, SawAndSquareAliasLessThanNaiveWaves) {
    struct case_t {
        float note;
        // Used from both sides: the naive wave must exceed it and the oscillator must stay below
        // it.
        double bound_db;
    };
    for (const case_t c : {case_t{60.5f, -45.0}, case_t{95.0f, -30.0}}) {
        const double f0 = note_hz(c.note);
        std::vector<float> naive(FFT);
        double phase = 0.0;
        for (float& v : naive) {
            phase += f0 / RATE;
            phase -= std::floor(phase);
            v = float(2.0 * phase - 1.0);
        }
        // Proves that the bound can detect aliasing. At note 95 the 13th harmonic of a naive saw,
        // 1/13 or -22.3 dB, lies past Nyquist and folds back above the -30 dB bound.
        EXPECT_GT(signal_worst_inharmonic_db(naive.data(), naive.size(), RATE, f0), c.bound_db) << c.note;
        for (unsigned char waveform : {64, 96}) {
            auto rig = make_osc_rig(VA, c.note);
            rig->bytes[SYNTH_DSP_OSC_VA_BYTE_WAVEFORM] = waveform;
            const std::vector<float> x = settled(*rig);
            EXPECT_LT(signal_worst_inharmonic_db(x.data(), x.size(), RATE, f0), c.bound_db) << int(waveform) << " " << c.note;
        }
    }
}

// A pulse width that moves faster than a low note's phase crosses it by
// many samples' worth; each edge must still be a single corrected step.
TEST(SynthDspOscVa, AFastMovingWidthAtALowNoteStaysWithinFullScale) {
    // Note 1 is about 8.7 Hz, some 5,540 samples per cycle. Rounds of 4,800 samples therefore
    // switch the width at a different point of the cycle each time. The rig must outlive the loop,
    // since a new one would not carry the moving width over.
    auto rig = make_osc_rig(VA, 1.0f);
    double peak = 0.0;
    for (int round = 0; round < 40; ++round) {
        rig->bytes[SYNTH_DSP_OSC_VA_BYTE_WAVEFORM] = round % 2 ? 96 : 127;
        const std::vector<float> x = rig->render(4800);
        peak = std::max(peak, signal_peak(x.data(), x.size()));
    }
    EXPECT_LE(peak, 1.01);
}

TEST(SynthDspOscSquare, AFastMovingWidthAtALowNoteStaysWithinFullScale) {
    auto rig = make_osc_rig(SQUARE, 1.0f);
    double peak = 0.0;
    for (int round = 0; round < 40; ++round) {
        rig->bytes[SYNTH_DSP_OSC_BYTE_PARAM] = round % 2 ? 0 : 127;
        const std::vector<float> x = rig->render(4800);
        peak = std::max(peak, signal_peak(x.data(), x.size()));
    }
    EXPECT_LE(peak, 1.01);
}

TEST(SynthDspOscMeow, CrossfadeZeroIsABandLimitedSawOfHalfScale) {
    for (float note : {24.0f, 48.0f, 69.0f, 95.0f, 96.0f}) {
        auto rig = make_osc_rig(MEOW, note);
        // Index and feedback are at their maximum so that any leak of the second ramp at crossfade
        // 0 would disturb the saw's level, harmonics or pitch.
        rig->bytes[SYNTH_DSP_OSC_MEOW_BYTE_INDEX] = 127;
        rig->bytes[SYNTH_DSP_OSC_MEOW_BYTE_FEEDBACK] = 127;
        rig->bytes[SYNTH_DSP_OSC_MEOW_BYTE_CROSSFADE] = 0;
        const std::vector<float> x = settled(*rig);
        EXPECT_LE(signal_peak(x.data(), x.size()), 0.5) << note;
        EXPECT_GE(signal_peak(x.data(), x.size()), 0.45) << note;
        EXPECT_NEAR(harmonic_db(x, note_hz(note), 2), -6.02, 0.3) << note;
        EXPECT_NEAR(signal_cents(signal_crossing_frequency(x.data(), x.size(), RATE), note_hz(note)), 0.0, 1.0) << note;
        // At this note the sample rate is about 24.3 times the fundamental, so aliases land well
        // away from harmonics and can be told apart.
        if (note == 95.0f) {
            EXPECT_LT(signal_worst_inharmonic_db(x.data(), x.size(), RATE, note_hz(note)), -30.0);
        }
    }
}

TEST(SynthDspOscMeow, UnmodulatedTheSecondRampRunsAtFourPlusIndexTimesTheNote) {
    struct case_t {
        unsigned char index;
        double ratio;
    };
    for (const case_t c : {case_t{0, 4.0}, case_t{64, 4.5}, case_t{127, 5.0}}) {
        auto rig = make_osc_rig(MEOW, 36.0f);
        rig->bytes[SYNTH_DSP_OSC_MEOW_BYTE_INDEX] = c.index;
        // No feedback leaves the second ramp unmodulated, and full crossfade leaves it alone in
        // the output. Its ratio is 4 plus the index as a unit value: byte 64 is 64/128, giving
        // 4.5, and 127 counts as 1, giving 5.
        rig->bytes[SYNTH_DSP_OSC_MEOW_BYTE_FEEDBACK] = 0;
        rig->bytes[SYNTH_DSP_OSC_MEOW_BYTE_CROSSFADE] = 127;
        const std::vector<float> x = settled(*rig);
        EXPECT_NEAR(signal_crossing_frequency(x.data(), x.size(), RATE) / note_hz(36.0), c.ratio, 0.002) << int(c.index);
    }
}

TEST(SynthDspOscMeow, StaysBoundedAtEveryNoteAndTheStrongestModulation) {
    for (float note = 1.0f; note <= 127.0f; note += 2.0f) {
        auto rig = make_osc_rig(MEOW, note);
        rig->bytes[SYNTH_DSP_OSC_MEOW_BYTE_INDEX] = 127;
        rig->bytes[SYNTH_DSP_OSC_MEOW_BYTE_FEEDBACK] = 127;
        rig->bytes[SYNTH_DSP_OSC_MEOW_BYTE_CROSSFADE] = 127;
        // Nothing is discarded here, so the bounds also cover the start of the note.
        const std::vector<float> x = rig->render(24000);
        EXPECT_FALSE(signal_has_bad_float(x.data(), x.size())) << note;
        EXPECT_LE(signal_peak(x.data(), x.size()), 1.0) << note;
        // Still a sound, not a stuck ramp.
        EXPECT_GT(signal_rms(x.data() + 12000, 12000), 0.02) << note;
    }
}

} // namespace

namespace {

// The oscillator runs only the parts of the kernel its current shape needs;
// across a sweep through every shape it plays what the whole kernel plays,
// apart from a few samples where a part comes back in step.
TEST(SynthDspOscVa, PlaysWhatTheWholeKernelPlaysAcrossASweep) {
    for (float note : {30.0f, 60.0f, 90.0f}) {
        auto rig = make_osc_rig(VA, note);
        dsp_va reference;
        // These start values must equal the oscillator's own. A different starting increment would
        // leave the two phases apart, and far more than the allowed few samples would differ.
        float position = 0.0f, previous = SYNTH_DSP_OSC_INITIAL_INCREMENT;
        float positions[SYNTH_CHUNK];
        size_t differ = 0, total = 0;
        double worst = 0.0;
        const unsigned chunks = 4000;
        for (unsigned c = 0; c < chunks; ++c) {
            // Up through every shape and back, with a pause at each end.
            const unsigned t = c % 2000;
            // The byte reaches 127 at t = 893, holds it until t = 1107 and is back at 0 from t =
            // 1993. The 4,000 chunks make two such sweeps.
            const unsigned char b = static_cast<unsigned char>(t < 1000 ? std::min(127u, t * 128 / 900) : std::min(127u, (2000 - t) * 128 / 900));
            rig->bytes[SYNTH_DSP_OSC_VA_BYTE_WAVEFORM] = b;
            // One chunk per call keeps the new byte, the smoothed positions and the ramp below
            // aligned with the same samples.
            const std::vector<float> out = rig->render(SYNTH_CHUNK);
            dsp_smooth_block(positions, position, dsp_param_unit_of(float(b)));
            synth_dsp_osc_ramp_t r = synth_dsp_osc_ramp_begin(previous, std::min(1.0f, dsp_pitch_increment(note)));
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                const float want = reference.process<false>(r.next(), dsp_va_waveform_at(positions[i]));
                const double d = std::fabs(double(want) - double(out[i]));
                worst = std::max(worst, d);
                // Adds 1 for a sample that differs by more than rounding. The share allowed below,
                // 0.002, is 384 of the 192,000 samples.
                differ += d > 1e-6;
                ++total;
            }
        }
        EXPECT_LT(double(differ) / double(total), 0.002) << note;
        EXPECT_LT(worst, 1.0) << note;
    }
}

} // namespace
