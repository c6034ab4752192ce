#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "support/alloc_counter.h"
#include "support/signal_analysis.h"
#include "synth/kernels/dsp_filter_ladder.h"
#include "synth/tables/dsp_engine_rate.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

using cplx = std::complex<double>;
using output_t = std::function<float(const dsp_filter_ladder_multimode&)>;

const double kPi = std::acos(-1.0);
constexpr double kRate = DSP_ENGINE_RATE;

// The cutoff in Hz that the stage gain stands for: G = g / (1 + g) with
// g = tan(pi fc / rate).
double cutoff_hz(const dsp_filter_ladder_multimode& f) {
    return std::atan(double(f.G) / (1.0 - double(f.G))) * kRate / kPi;
}

// A filter tuned to a note, with resonance k and the input gain that solves
// the feedback loop for it.
dsp_filter_ladder_multimode tuned(float note, float k = 0.0f) {
    dsp_filter_ladder_multimode f{};
    f.set_cutoff_note(note);
    f.k = k;
    f.alpha0 = 1.0f / (1.0f + k * f.G * f.G * f.G * f.G);
    return f;
}

// Complex gain of one output at `hz`: a sine through the filter, after the
// transient has died, projected onto the input's phase under a Hann window.
cplx measure(dsp_filter_ladder_multimode f, const output_t& out, double hz, bool saturate = false) {
    const size_t settle = 24000, window = 48000;
    cplx num = 0.0, den = 0.0;
    for (size_t i = 0; i < settle + window; ++i) {
        const double ph = 2.0 * kPi * hz * double(i) / kRate;
        const float in = float(std::sin(ph) * 0.01);
        f.process(in, saturate);
        if (i >= settle) {
            const double w = std::pow(std::sin(kPi * double(i - settle) / double(window)), 2.0);
            const cplx e = std::polar(w, -ph);
            num += double(out(f)) * e;
            den += double(in) * e;
        }
    }
    return num / den;
}

double db(cplx x) { return 20.0 * std::log10(std::abs(x)); }

// One trapezoidal one-pole low-pass at `hz`: H = g (1 + z^-1) / ((1 + g) + (g - 1) z^-1).
cplx one_pole(double g, double hz) {
    const cplx zi = std::polar(1.0, -2.0 * kPi * hz / kRate);
    return g * (1.0 + zi) / ((1.0 + g) + (g - 1.0) * zi);
}

TEST(DspFilterLadder, CutoffFollowsTheNote) {
    // The stage gains of a note put the cutoff at three quarters of its pitch.
    for (float note : {20.0f, 40.0f, 60.5f, 69.0f, 84.25f, 100.0f, 115.0f}) {
        const dsp_filter_ladder_multimode f = tuned(note);
        const double expected = 0.75 * double(dsp_pitch_increment(note)) * kRate;
        EXPECT_NEAR(cutoff_hz(f), expected, expected * 0.002) << note;
        // At the cutoff each stage is 3 dB down, so four stages are 12 dB down.
        const double fc = cutoff_hz(f);
        EXPECT_NEAR(db(measure(f, [](auto& x) { return x.lp1(); }, fc)), -3.0103, 0.05) << note;
        EXPECT_NEAR(db(measure(f, [](auto& x) { return x.lp4(); }, fc)), -12.041, 0.1) << note;
    }
    EXPECT_EQ(tuned(60.0f).k, 0.0f);
}

TEST(DspFilterLadder, OctaveUpDoublesTheCutoff) {
    for (float note : {36.0f, 48.0f, 60.0f, 72.0f, 84.0f})
        EXPECT_NEAR(cutoff_hz(tuned(note + 12.0f)) / cutoff_hz(tuned(note)), 2.0, 0.01) << note;
}

TEST(DspFilterLadder, EveryResponseMatchesItsStageMix) {
    // Each output is a polynomial in the one-pole response H; the ladder must
    // match it in gain at every frequency.
    const struct {
        const char* name;
        output_t out;
        std::function<cplx(cplx)> of_h;
    } cases[] = {
        {"lp1", [](auto& f) { return f.lp1(); }, [](cplx h) { return h; }},
        {"lp2", [](auto& f) { return f.lp2(); }, [](cplx h) { return h * h; }},
        {"lp3", [](auto& f) { return f.lp3(); }, [](cplx h) { return h * h * h; }},
        {"lp4", [](auto& f) { return f.lp4(); }, [](cplx h) { return h * h * h * h; }},
        {"hp1", [](auto& f) { return f.hp1(); }, [](cplx h) { return 1.0 - h; }},
        {"hp2", [](auto& f) { return f.hp2(); }, [](cplx h) { return std::pow(1.0 - h, 2); }},
        {"hp3", [](auto& f) { return f.hp3(); }, [](cplx h) { return std::pow(1.0 - h, 3); }},
        {"hp4", [](auto& f) { return f.hp4(); }, [](cplx h) { return std::pow(1.0 - h, 4); }},
        {"bp1", [](auto& f) { return f.bp1(); }, [](cplx h) { return 2.0 * h * (1.0 - h); }},
        {"bp2", [](auto& f) { return f.bp2(); }, [](cplx h) { return 4.0 * h * h * std::pow(1.0 - h, 2); }},
        {"notch", [](auto& f) { return f.notch(); }, [](cplx h) { return 1.0 - 2.0 * h + 2.0 * h * h; }},
    };
    const dsp_filter_ladder_multimode f = tuned(72.0f);
    const double g = double(f.G) / (1.0 - double(f.G));
    const double fc = cutoff_hz(f);
    for (const auto& c : cases)
        for (double ratio : {0.125, 0.5, 1.0, 2.0, 8.0}) {
            const cplx expected = c.of_h(one_pole(g, fc * ratio));
            const cplx got = measure(f, c.out, fc * ratio);
            EXPECT_NEAR(std::abs(got), std::abs(expected), 0.01 * std::abs(expected) + 1e-4)
                << c.name << " at " << ratio << " x cutoff";
        }
}

TEST(DspFilterLadder, LowPassAttenuatesAboveTheCutoffAndHighPassBelow) {
    const dsp_filter_ladder_multimode f = tuned(60.0f);
    const double fc = cutoff_hz(f);
    auto lp4 = [](auto& x) { return x.lp4(); };
    auto hp4 = [](auto& x) { return x.hp4(); };
    EXPECT_NEAR(db(measure(f, lp4, fc / 32.0)), 0.0, 0.1);
    EXPECT_LT(db(measure(f, lp4, fc * 4.0)), -45.0); // 24 dB per octave
    EXPECT_LT(db(measure(f, lp4, fc * 16.0)), -90.0);
    EXPECT_NEAR(db(measure(f, hp4, fc * 32.0)), 0.0, 0.1);
    EXPECT_LT(db(measure(f, hp4, fc / 4.0)), -45.0);
}

TEST(DspFilterLadder, BandPassPeaksAtTheCutoffAndNotchDipsThere) {
    const dsp_filter_ladder_multimode f = tuned(66.0f);
    const double fc = cutoff_hz(f);
    auto bp1 = [](auto& x) { return x.bp1(); };
    auto notch = [](auto& x) { return x.notch(); };
    const double at = db(measure(f, bp1, fc));
    EXPECT_NEAR(at, 0.0, 0.1);
    // 6 dB per octave on either side: 2x / (1 + x^2) three octaves away.
    EXPECT_NEAR(db(measure(f, bp1, fc / 8.0)), at - 12.18, 0.2);
    EXPECT_NEAR(db(measure(f, bp1, fc * 8.0)), at - 12.18, 0.2);
    EXPECT_LT(db(measure(f, notch, fc)), -40.0);
    EXPECT_NEAR(db(measure(f, notch, fc / 16.0)), 0.0, 0.2);
    EXPECT_NEAR(db(measure(f, notch, fc * 16.0)), 0.0, 0.2);
}

TEST(DspFilterLadder, PhaserHasTwoNotchesAroundTheCutoff) {
    // Four all-pass stages turn by 180 degrees where tan(theta) = tan(pi/8) and
    // tan(3 pi/8) times the cutoff's, and there half the input cancels.
    const dsp_filter_ladder_multimode f = tuned(72.0f);
    const double fc = cutoff_hz(f);
    const double t = std::tan(kPi * fc / kRate);
    auto at_tan = [](double x) { return std::atan(x) * kRate / kPi; };
    auto phaser = [](auto& x) { return x.phaser(); };
    EXPECT_LT(db(measure(f, phaser, at_tan(t * std::tan(kPi / 8.0)))), -40.0);
    EXPECT_LT(db(measure(f, phaser, at_tan(t * std::tan(3.0 * kPi / 8.0)))), -40.0);
    EXPECT_NEAR(db(measure(f, phaser, fc)), 0.0, 0.1);
    EXPECT_NEAR(db(measure(f, phaser, fc / 32.0)), 0.0, 0.1);
}

TEST(DspFilterLadder, ResonanceRaisesAPeakAtTheCutoff) {
    auto lp4 = [](auto& x) { return x.lp4(); };
    const struct {
        float k;
        double peak_over_dc_db; // (1 + k) / (4 - k) at the cutoff, analog prototype
    } cases[] = {{0.0f, -12.04}, {1.0f, -3.52}, {2.0f, 3.52}, {3.0f, 12.04}, {3.5f, 19.08}};
    for (const auto& c : cases) {
        const dsp_filter_ladder_multimode f = tuned(60.0f, c.k);
        const double fc = cutoff_hz(f);
        const double peak = db(measure(f, lp4, fc)), dc = db(measure(f, lp4, fc / 64.0));
        EXPECT_NEAR(peak - dc, c.peak_over_dc_db, 0.3) << "k " << c.k;
        // The input gain keeps the pass band from sinking by more than half
        // as the resonance rises.
        EXPECT_GT(dc, -6.1) << "k " << c.k;
    }
}

TEST(DspFilterLadder, SelfOscillatesAtTheCutoffFromAResonanceOfFour) {
    const struct {
        float k;
        bool rings;
    } cases[] = {{3.6f, false}, {3.9f, false}, {4.1f, true}, {4.5f, true}, {6.0f, true}};
    for (const auto& c : cases) {
        dsp_filter_ladder_multimode f = tuned(69.0f, c.k);
        const double fc = cutoff_hz(f);
        std::vector<float> out(96000);
        for (size_t i = 0; i < out.size(); ++i) {
            f.process(i == 0 ? 0.5f : 0.0f, true);
            out[i] = f.lp4();
        }
        const float* tail = out.data() + 48000;
        ASSERT_FALSE(signal_has_bad_float(out.data(), out.size())) << c.k;
        const double level = signal_rms(tail, 48000);
        if (c.rings) {
            EXPECT_GT(level, 0.05) << "k " << c.k;
            EXPECT_LT(signal_peak(tail, 48000), 2.0) << "the saturator bounds the loop";
            // The saturator flattens the pitch a little as the loop gain
            // grows (about 1.6 cents at a resonance of 6).
            EXPECT_NEAR(signal_cents(signal_crossing_frequency(tail, 48000, kRate), fc), 0.0, 3.0) << "k " << c.k;
        } else {
            EXPECT_LT(level, 1e-4) << "k " << c.k;
        }
    }
}

TEST(DspFilterLadder, SaturationKeepsHugeInputsBounded) {
    dsp_filter_ladder_multimode f = tuned(90.0f, 3.0f);
    for (int i = 0; i < 4800; ++i) {
        f.process((i / 20) % 2 ? 1e6f : -1e6f, true);
        ASSERT_LE(std::fabs(f.lp4()), 1.01f) << i;
        ASSERT_LE(std::fabs(f.u), 1.0f) << i;
    }
}

TEST(DspFilterLadder, DecaysToExactSilenceWithoutDenormals) {
    const struct {
        float note, k;
    } cases[] = {{0.0f, 0.0f}, {20.0f, 2.0f}, {60.0f, 2.0f}, {128.0f, 3.9f}};
    for (const auto& [note, k] : cases) {
        dsp_filter_ladder_multimode f = tuned(note, k);
        std::vector<float> out;
        for (int i = 0; i < 5 * 48000; ++i) {
            f.process(i < 48 ? 1.0f : 0.0f, false);
            for (float v : {f.lp1(), f.lp4(), f.hp4(), f.bp2(), f.notch(), f.phaser()}) out.push_back(v);
        }
        EXPECT_FALSE(signal_has_bad_float(out.data(), out.size())) << note;
        for (const auto& st : f.stage) {
            EXPECT_EQ(st.s, 0.0f) << note;
            EXPECT_EQ(st.y, 0.0f) << note;
        }
    }
}

TEST(DspFilterLadder, EveryNoteGivesAStableFilter) {
    for (int note = 0; note <= 128; ++note) {
        dsp_filter_ladder_multimode f = tuned(float(note));
        ASSERT_GT(f.G, 0.0f) << note;
        ASSERT_LT(f.G, 1.0f) << note;
        EXPECT_FLOAT_EQ(f.beta + f.G, 1.0f) << note;
        EXPECT_EQ(f.alpha0, 1.0f) << note;
        uint32_t x = 12345;
        double peak = 0.0;
        for (int i = 0; i < 4800; ++i) {
            x = x * 1664525u + 1013904223u;
            f.process(float(int32_t(x)) * 4.656613e-10f, false);
            ASSERT_TRUE(std::isfinite(f.hp4())) << note;
            peak = std::max(peak, double(std::fabs(f.lp4())));
        }
        EXPECT_LE(peak, 1.5) << note;
    }
}

TEST(DspFilterLadder, SameInputGivesTheSameOutputAndAllocatesNothing) {
    dsp_filter_ladder_multimode a = tuned(75.0f, 3.8f), b = tuned(75.0f, 3.8f);
    alloc_counter_start();
    for (int i = 0; i < 48000; ++i) {
        const float in = std::sin(float(i) * 0.01f) * ((i / 480) % 2 ? 1.0f : 0.2f);
        a.process(in, true);
        b.process(in, true);
        ASSERT_EQ(a.lp4(), b.lp4()) << i;
        ASSERT_EQ(a.phaser(), b.phaser()) << i;
    }
    EXPECT_EQ(alloc_counter_stop(), 0u);
}

} // namespace
