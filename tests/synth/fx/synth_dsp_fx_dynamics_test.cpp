#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/synth_dsp_fx_dynamics.h"

namespace {

constexpr size_t RATE = 48000;
constexpr double TONE_HZ = 997.0;

double db(double x) { return 20.0 * std::log10(x); }
double amplitude(double level_db) { return std::pow(10.0, level_db / 20.0); }

// Peak level in dB of a stretch of output.
double peak_db(const std::vector<float>& x, size_t from, size_t n) { return db(signal_peak(x.data() + from, n)); }

// A sine whose level steps through the given (seconds, dB) segments.
std::vector<float> stepped_sine(const std::vector<std::pair<double, double>>& segments) {
    std::vector<float> x;
    for (const auto& [seconds, level] : segments) {
        const size_t n = size_t(seconds * RATE);
        const double a = amplitude(level);
        for (size_t i = 0; i < n; ++i) {
            const size_t k = x.size();
            x.push_back(float(a * std::sin(2.0 * M_PI * TONE_HZ * double(k) / RATE)));
        }
    }
    return x;
}

std::unique_ptr<fx_rig> compressor(unsigned char threshold, unsigned char ratio, unsigned char knee) {
    auto rig = make_fx_rig(metapatch_type_fx_type_compressor);
    rig->bytes[2] = 127; // fully wet
    rig->bytes[4] = threshold;
    rig->bytes[5] = ratio;
    rig->bytes[6] = 4;  // attack
    rig->bytes[7] = 32; // release
    rig->bytes[8] = knee;
    EXPECT_TRUE(rig->build());
    return rig;
}

// Threshold 64 is -15 dB; ratio 32, 64, 127 are 2:1, 4:1 and limiting; knee
// 127 is 18 dB wide. The expected levels are those of the textbook static
// curve with a quadratic knee.
TEST(SynthDspFxCompressor, StaticCurveFollowsThresholdRatioAndKnee) {
    struct case_t {
        unsigned char threshold, ratio, knee;
        double in_db, out_db;
    };
    const case_t cases[] = {
        {64, 64, 0, -30.0, -30.0}, {64, 64, 0, -15.0, -15.0},   {64, 64, 0, -3.0, -12.0},
        {64, 64, 0, 0.0, -11.25},  {64, 32, 0, -3.0, -9.0},     {64, 127, 0, -3.0, -15.0},
        {64, 0, 0, -3.0, -3.0},    {64, 64, 127, -24.0, -24.0}, {64, 64, 127, -15.0, -16.6875},
        {64, 64, 127, -6.0, -12.75}, {64, 64, 127, -10.0, -14.083333}, {96, 64, 0, -1.0, -3.0},
    };
    for (const case_t& c : cases) {
        auto rig = compressor(c.threshold, c.ratio, c.knee);
        const std::vector<float> out = rig->run(stepped_sine({{1.0, c.in_db}}));
        const double measured = peak_db(out, RATE - 4800, 4800);
        EXPECT_NEAR(measured, c.out_db, 0.5) << int(c.threshold) << " " << int(c.ratio) << " " << int(c.knee) << " "
                                             << c.in_db;
    }
}

// Makeup 127 gives back what a full-scale peak loses.
TEST(SynthDspFxCompressor, FullMakeupRestoresAFullScalePeak) {
    auto rig = compressor(64, 64, 0);
    rig->bytes[9] = 127;
    const std::vector<float> out = rig->run(stepped_sine({{1.0, 0.0}}));
    EXPECT_NEAR(peak_db(out, RATE - 4800, 4800), 0.0, 0.5);
}

// With the aux bus as the sidechain, a loud aux bus turns down a quiet main bus.
TEST(SynthDspFxCompressor, SidechainFollowsTheOtherBus) {
    auto rig = compressor(64, 64, 0);
    rig->bytes[3] = 1;
    const std::vector<float> quiet = stepped_sine({{1.0, -30.0}});
    const std::vector<float> loud = stepped_sine({{1.0, -3.0}});
    std::vector<float> aux_out;
    const std::vector<float> out = rig->run(quiet, false, &loud, &aux_out);
    EXPECT_NEAR(peak_db(out, RATE - 4800, 4800), -30.0 - 9.0, 0.5);
    EXPECT_EQ(aux_out, loud);
}

// A burst after silence: with lookahead the bus arrives later by the
// lookahead time and the gain is already down when it does, so the first
// cycles do not overshoot the compressed level.
TEST(SynthDspFxCompressor, LookaheadDelaysTheBusAndCatchesTheOnset) {
    struct case_t {
        unsigned char lookahead;
        size_t delay;
    };
    for (const case_t c : {case_t{0, 0}, case_t{1, 48}, case_t{3, 240}, case_t{5, 960}}) {
        auto rig = compressor(64, 127, 0);
        rig->bytes[6] = 0; // immediate attack
        rig->bytes[10] = c.lookahead;
        const std::vector<float> in = stepped_sine({{0.5, -120.0}, {0.5, 0.0}});
        const std::vector<float> out = rig->run(in);
        size_t onset = 0;
        while (onset < out.size() && std::fabs(out[onset]) < 1e-3f) ++onset;
        size_t in_onset = 0;
        while (in_onset < in.size() && std::fabs(in[in_onset]) < 1e-3f) ++in_onset;
        EXPECT_NEAR(double(onset), double(in_onset + c.delay), 2.0) << int(c.lookahead);
        // Gain at the third sample of the burst; the limit brings 0 dB to -15 dB.
        const size_t k = onset + 3;
        const double gain = db(std::fabs(out[k] / in[k - c.delay]));
        if (c.lookahead >= 3) {
            EXPECT_NEAR(gain, -15.0, 0.5) << int(c.lookahead);
        } else if (c.lookahead == 0) {
            EXPECT_GT(gain, -10.0); // the first samples pass before the gain falls
        }
    }
}

std::unique_ptr<fx_rig> gate(unsigned char hold, unsigned char inverted = 0, unsigned char attenuation = 0) {
    auto rig = make_fx_rig(metapatch_type_fx_type_noise_gate);
    rig->bytes[2] = 127;
    rig->bytes[4] = 64; // threshold -15 dB
    rig->bytes[5] = 0;  // attack 1 ms
    rig->bytes[6] = hold;
    rig->bytes[7] = 0;  // release 1 ms
    rig->bytes[8] = 64; // hysteresis 6 dB: closes below -21 dB
    rig->bytes[9] = attenuation;
    rig->bytes[10] = inverted;
    EXPECT_TRUE(rig->build());
    return rig;
}

// Gain of the gate over 10 ms windows: output level over input level.
double gain_db_at(const std::vector<float>& in, const std::vector<float>& out, double seconds) {
    const size_t at = size_t(seconds * RATE);
    return db(signal_rms(out.data() + at, 480) / signal_rms(in.data() + at, 480));
}

// Closed at -30 dB; opens at -12 dB (above -15); stays open at -18 dB (inside
// the hysteresis); closes at -30 dB once the hold has passed; stays closed at
// -18 dB; opens again at -12 dB.
TEST(SynthDspFxNoiseGate, OpensAtTheThresholdAndClosesBelowTheHysteresisAfterTheHold) {
    const std::vector<float> in =
        stepped_sine({{0.3, -30.0}, {0.3, -12.0}, {0.3, -18.0}, {0.3, -30.0}, {0.3, -18.0}, {0.3, -12.0}});
    auto rig = gate(64); // hold 60 ms
    const std::vector<float> out = rig->run(in);
    EXPECT_LT(gain_db_at(in, out, 0.2), -60.0);
    EXPECT_NEAR(gain_db_at(in, out, 0.5), 0.0, 0.1);
    EXPECT_NEAR(gain_db_at(in, out, 0.8), 0.0, 0.1);
    EXPECT_LT(gain_db_at(in, out, 1.15), -60.0);
    EXPECT_LT(gain_db_at(in, out, 1.4), -60.0);
    EXPECT_NEAR(gain_db_at(in, out, 1.7), 0.0, 0.1);
}

// The gate stays open for the hold time after the level falls below the
// closing level (plus the few ms the level takes to fall through it).
TEST(SynthDspFxNoiseGate, HoldKeepsTheGateOpen) {
    struct case_t {
        unsigned char hold;
        double open_until_ms, closed_by_ms;
    };
    // Hold 0 is 0 ms, 64 is 60 ms, 127 is 500 ms; the level takes about 21 ms
    // to fall from -12 dB through the closing level.
    for (const case_t c : {case_t{0, 0.0, 30.0}, case_t{64, 60.0, 90.0}, case_t{127, 500.0, 530.0}}) {
        const std::vector<float> in = stepped_sine({{0.3, -12.0}, {1.0, -30.0}});
        auto rig = gate(c.hold);
        const std::vector<float> out = rig->run(in);
        const size_t step = size_t(0.3 * RATE);
        size_t closed = step;
        while (closed < out.size() && std::fabs(out[closed]) > 1e-4f * std::fabs(in[closed]) + 1e-7f) ++closed;
        // The last sample that passed unattenuated.
        size_t last_open = step;
        for (size_t i = step; i < out.size(); ++i)
            if (std::fabs(in[i]) > 0.01f && std::fabs(out[i] / in[i] - 1.0f) < 0.01f) last_open = i;
        const double open_ms = double(last_open - step) * 1000.0 / RATE;
        EXPECT_GE(open_ms, c.open_until_ms) << int(c.hold);
        EXPECT_LE(open_ms, c.closed_by_ms) << int(c.hold);
    }
}

// Inverted, the gate silences what rises above the threshold; the
// attenuation sets the level of the closed state.
TEST(SynthDspFxNoiseGate, InvertedAndAttenuatedGates) {
    const std::vector<float> in = stepped_sine({{0.3, -30.0}, {0.3, -12.0}});
    {
        auto rig = gate(0, 1);
        const std::vector<float> out = rig->run(in);
        EXPECT_NEAR(gain_db_at(in, out, 0.2), 0.0, 0.1);
        EXPECT_LT(gain_db_at(in, out, 0.5), -60.0);
    }
    {
        auto rig = gate(0, 0, 64); // attenuation 15 dB
        const std::vector<float> out = rig->run(in);
        EXPECT_NEAR(gain_db_at(in, out, 0.2), -15.0, 0.2);
        EXPECT_NEAR(gain_db_at(in, out, 0.5), 0.0, 0.1);
    }
}

// Sensitivity 64 sets the level at -24 dB; full boost raises what is below it
// up to it, by at most 24 dB; a negative boost pushes it down as far.
TEST(SynthDspFxBooster, BringsUpWhatIsBelowTheSensitivityLevel) {
    struct case_t {
        unsigned char boost;
        double in_db, out_db;
    };
    const case_t cases[] = {
        {127, -12.0, -12.0}, {127, -36.0, -24.0}, {127, -60.0, -36.0}, {96, -36.0, -30.0},
        {64, -36.0, -36.0},  {0, -36.0, -48.0},   {0, -12.0, -12.0},
    };
    for (const case_t& c : cases) {
        auto rig = make_fx_rig(metapatch_type_fx_type_booster);
        rig->bytes[2] = 64;
        rig->bytes[3] = c.boost;
        ASSERT_TRUE(rig->build());
        const std::vector<float> out = rig->run(stepped_sine({{1.0, c.in_db}}));
        EXPECT_NEAR(peak_db(out, RATE - 4800, 4800), c.out_db, 0.5) << int(c.boost) << " " << c.in_db;
    }
}

// The control-rate conversions against the library's.
TEST(SynthDspFxDynamics, FastDecibelConversionsAreAccurate) {
    for (double level = -150.0; level <= 20.0; level += 0.37) {
        EXPECT_NEAR(dsp_fast_db(float(amplitude(level))), level, 0.002) << level;
        EXPECT_NEAR(db(dsp_fast_gain(float(level))), level, 0.002) << level;
    }
    EXPECT_EQ(dsp_fast_gain(-1000.0f), 0.0f);
    EXPECT_LT(dsp_fast_db(0.0f), -150.0f);
}

} // namespace
