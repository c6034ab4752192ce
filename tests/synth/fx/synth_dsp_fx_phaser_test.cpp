#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fx_response.h"
#include "patch/format/metapatch_format.h"
#include "support/signal_analysis.h"
#include "synth/fx/filters/synth_dsp_fx_phaser.h"

namespace {

std::unique_ptr<fx_rig> phaser_rig(unsigned char rate, unsigned char feedback, unsigned char dry_wet = 64) {
    auto rig = make_fx_rig(metapatch_type_fx_type_phaser);
    rig->bytes[SYNTH_DSP_FX_PHASER_BYTE_SEND] = 127;
    rig->bytes[SYNTH_DSP_FX_PHASER_BYTE_DRY_WET] = dry_wet;
    rig->bytes[SYNTH_DSP_FX_PHASER_BYTE_RATE] = rate;
    rig->bytes[SYNTH_DSP_FX_PHASER_BYTE_FEEDBACK] = feedback;
    rig->build();
    return rig;
}

double shown_rate_hz(unsigned char b) {
    char text[64];
    metapatch_type_chorus_rate_format(text, sizeof text, b, metapatch_param_coords_t{}, nullptr);
    return fx_parse_hz(text);
}

// The period of the level of a probe tone as the notches sweep past it,
// from the autocorrelation of its envelope near the expected period.
double sweep_hz(unsigned char rate) {
    const double expected = shown_rate_hz(rate);
    const size_t hop = 16;
    const size_t cycles = 6;
    const size_t n = size_t(FX_RATE / expected * double(cycles)) + 48000;
    auto rig = phaser_rig(rate, 0);
    const std::vector<float> out = rig->run(fx_sine(1500.0, n));
    std::vector<double> env;
    for (size_t at = 48000; at + hop <= out.size(); at += hop) env.push_back(signal_rms(out.data() + at, hop));
    double mean = 0.0;
    for (double v : env) mean += v;
    mean /= double(env.size());
    for (double& v : env) v -= mean;
    const double lag_hz = FX_RATE / double(hop);
    const size_t lo = size_t(0.75 * lag_hz / expected), hi = size_t(1.25 * lag_hz / expected);
    auto corr = [&](size_t lag) {
        double s = 0.0;
        for (size_t i = 0; i + lag < env.size(); ++i) s += env[i] * env[i + lag];
        return s / double(env.size() - lag);
    };
    size_t best = lo;
    for (size_t lag = lo; lag <= hi; ++lag)
        if (corr(lag) > corr(best)) best = lag;
    // Parabolic refinement between neighbouring lags.
    const double a = corr(best - 1), b = corr(best), c = corr(best + 1);
    const double lag = double(best) + 0.5 * (a - c) / (a - 2.0 * b + c);
    return lag_hz / lag;
}

TEST(SynthDspFxPhaser, SweepsAtTheRateTheEditorShows) {
    for (unsigned char rate : {32, 64, 100, 127}) EXPECT_NEAR(sweep_hz(rate) / shown_rate_hz(rate), 1.0, 0.02) << int(rate);
}

TEST(SynthDspFxPhaser, HalfWetCutsDeepNotchesAndFeedbackRaisesPeaks) {
    struct case_t {
        unsigned char feedback;
        double min_db_below, max_db_at_least, max_db_at_most;
    };
    // Positive feedback sharpens the peaks and makes the notches shallower.
    for (const case_t c : {case_t{0, -25.0, -0.5, 0.05}, case_t{127, -10.0, 6.0, 20.0}}) {
        auto rig = phaser_rig(0, c.feedback);
        // The slowest sweep hardly moves during a short response.
        const std::vector<float> h = fx_impulse_response(*rig, 4096);
        double lo = 1e9, hi = -1e9;
        for (double f = 50.0; f < 12000.0; f *= 1.005) {
            lo = std::fmin(lo, fx_response_db(h, f));
            hi = std::fmax(hi, fx_response_db(h, f));
        }
        EXPECT_LT(lo, c.min_db_below) << int(c.feedback);
        EXPECT_GE(hi, c.max_db_at_least) << int(c.feedback);
        EXPECT_LE(hi, c.max_db_at_most) << int(c.feedback);
    }
    // Fully wet, the chain only shifts phases: the level stays.
    auto rig = phaser_rig(64, 0, 127);
    rig->run(std::vector<float>(24000, 0.0f));
    const std::vector<float> in = fx_noise(96000, 3);
    const std::vector<float> out = rig->run(in);
    EXPECT_NEAR(signal_rms(out.data(), out.size()) / signal_rms(in.data(), in.size()), 1.0, 0.02);
}

TEST(SynthDspFxPhaser, StableForAMinuteOfNoiseAtTheWorstSettings) {
    auto rig = phaser_rig(127, 127, 127);
    const std::vector<float> out = rig->run(fx_noise(48000 * 60, 4));
    EXPECT_FALSE(signal_has_bad_float(out.data(), out.size()));
    EXPECT_LT(signal_peak(out.data(), out.size()), 20.0);
}

// The chain with feedback, stage by stage as it was first written: the
// reference the regrouped chain must play.
void reference_feedback_chain(float (&s)[SYNTH_DSP_FX_PHASER_STAGES], float& last, float from, float step, float fb,
                              float* work) {
    float G = from, y = last;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        G += step;
        const float a = 2.0f * G - 1.0f, b = 2.0f - 2.0f * G, c = 2.0f * G, d = 1.0f - 2.0f * G;
        float x = work[i] + fb * y;
        for (float& st : s) {
            const float in = x;
            x = a * in + b * st;
            const float next = c * in + d * st;
            st = std::fabs(next) < 1e-20f ? 0.0f : next;
        }
        y = x;
        work[i] = y;
    }
    last = y;
}

// Taking the stages three at a time only rounds differently: over the whole
// sweep, slow and fast, at light and full feedback, on noise and on a low
// tone, the chain stays within -100 dB of full scale of the reference.
TEST(SynthDspFxPhaser, RegroupedFeedbackChainPlaysTheStageByStageChain) {
    const auto gain_at = [](double hz) {
        const double g = std::tan(3.14159265358979 * hz / FX_RATE);
        return float(g / (1.0 + g));
    };
    const float low = gain_at(SYNTH_DSP_FX_PHASER_LOW_HZ), high = gain_at(SYNTH_DSP_FX_PHASER_HIGH_HZ);
    struct case_t {
        float feedback;
        size_t chunks_per_sweep; // up and down
        bool tone;
    };
    const case_t cases[] = {{0.85f, 40, false}, {0.85f, 4000, false}, {0.3f, 400, false},
                            {0.85f, 1000, true},  {0.05f, 40, true}};
    for (const case_t& c : cases) {
        const size_t chunks = 3000;
        const std::vector<float> in =
            c.tone ? fx_sine(110.0, chunks * SYNTH_CHUNK) : fx_noise(chunks * SYNTH_CHUNK, 9);
        float s[SYNTH_DSP_FX_PHASER_STAGES] = {}, r[SYNTH_DSP_FX_PHASER_STAGES] = {};
        float last = 0.0f, last_r = 0.0f;
        double worst = 0.0, peak = 0.0;
        bool bad = false;
        for (size_t k = 0; k < chunks; ++k) {
            // A triangle between the sweep's ends, in chunk steps.
            const auto at = [&](size_t j) {
                const double x = double(j % c.chunks_per_sweep) / double(c.chunks_per_sweep) * 2.0;
                return low + (high - low) * float(x < 1.0 ? x : 2.0 - x);
            };
            const float from = at(k), step = (at(k + 1) - from) * (1.0f / float(SYNTH_CHUNK));
            float got[SYNTH_CHUNK], want[SYNTH_CHUNK];
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) got[i] = want[i] = in[k * SYNTH_CHUNK + i];
            synth_dsp_fx_phaser_feedback_chain(s, last, from, step, c.feedback, got);
            reference_feedback_chain(r, last_r, from, step, c.feedback, want);
            bad = bad || signal_has_bad_float(got, SYNTH_CHUNK);
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                worst = std::fmax(worst, std::fabs(double(got[i]) - double(want[i])));
                peak = std::fmax(peak, std::fabs(double(want[i])));
            }
        }
        EXPECT_FALSE(bad);
        EXPECT_GT(peak, 0.1);
        // -100 dB of full scale; the worst case, the low tone at full
        // feedback, differs by 8e-6.
        EXPECT_LT(worst, 1e-5)
            << "feedback " << c.feedback << " sweep " << c.chunks_per_sweep << " tone " << c.tone << " peak " << peak;
    }
}

} // namespace
