/*
 * Checks the VCA, tremolo and cross-fader by what comes out of them: a test writes parameter bytes
 * into a new rig, builds it, runs whole buffers and measures the returned samples. A constant
 * input of 1.0 turns the output into the gain itself, so levels, time constants and dips can be
 * read directly from the samples. Sines serve where a level ratio is wanted or where a bus must
 * come through unaltered. Since gains glide to their targets, settled values are read only after
 * thousands of samples have passed. The cross-fader's blend test takes its halfway gains from the
 * same tables whose shape is checked on their own first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_response.h"
#include "support/signal_analysis.h"
#include "synth/fx/synth_dsp_fx_level.h"

namespace {

// A one-pole smoother that keeps 0.99856144 of its remaining distance per sample has about 1/e of
// it left after this many samples, roughly 14.5 ms at 48 kHz.
constexpr double SMOOTHER_SAMPLES = 695.1; // 1 / (1 - 0.99856144)

TEST(SynthDspFxVca, SettlesOnItsLevelWithTheSmoothersTimeConstant) {
    struct case_t {
        unsigned char level;
        double gain;
    };
    // The gains follow level / 128 (96 / 128 = 0.75), except that 127 must reach exactly 1.0 and
    // not 0.992.
    for (const case_t c : {case_t{0, 0.0}, case_t{64, 0.5}, case_t{96, 0.75}, case_t{127, 1.0}}) {
        auto rig = make_fx_rig(metapatch_type_fx_type_vca);
        rig->bytes[SYNTH_DSP_FX_VCA_BYTE_LEVEL] = c.level;
        ASSERT_TRUE(rig->build());
        // 20000 samples are almost 29 time constants, so what is left of the fade is far below the
        // 1e-4 tolerance.
        const std::vector<float> out = rig->run(std::vector<float>(20000, 1.0f));
        // A fresh VCA fades in from silence.
        EXPECT_LT(std::fabs(out[0]), 0.002) << int(c.level);
        EXPECT_NEAR(out.back(), c.gain, 1e-4) << int(c.level);
        // With a target of zero the threshold below is also zero, so the search would stop at
        // sample 0 and there is no rise to time.
        if (c.gain == 0.0) continue;
        // The sample where it is 1 - 1/e of the way there.
        size_t n = 0;
        while (out[n] < c.gain * (1.0 - std::exp(-1.0))) ++n;
        EXPECT_NEAR(double(n), SMOOTHER_SAMPLES, 2.0) << int(c.level);
    }
}

TEST(SynthDspFxVca, Level64IsMinus6Decibels) {
    auto rig = make_fx_rig(metapatch_type_fx_type_vca);
    rig->bytes[SYNTH_DSP_FX_VCA_BYTE_LEVEL] = 64;
    ASSERT_TRUE(rig->build());
    // Silence lets the gain settle first, so the sine is measured at a constant level.
    rig->run(std::vector<float>(20000, 0.0f));
    const std::vector<float> in = fx_sine(440.0, 4800);
    const std::vector<float> out = rig->run(in);
    EXPECT_NEAR(20.0 * std::log10(signal_rms(out.data(), out.size()) / signal_rms(in.data(), in.size())), -6.02, 0.01);
}

TEST(SynthDspFxVca, ScalesOnlyTheChosenBus) {
    for (bool aux : {false, true}) {
        auto rig = make_fx_rig(metapatch_type_fx_type_vca);
        rig->bytes[SYNTH_DSP_FX_BYTE_BUS] = aux ? 1 : 0;
        rig->bytes[SYNTH_DSP_FX_VCA_BYTE_LEVEL] = 0;
        ASSERT_TRUE(rig->build());
        const std::vector<float> other = fx_sine(300.0, 9600);
        std::vector<float> other_out;
        const std::vector<float> out = rig->run(fx_sine(440.0, 9600), aux, &other, &other_out);
        EXPECT_LT(signal_peak(out.data() + 8000, 1600), 0.01) << aux;
        // Vector equality compares lengths too, so the captured bus is brought to the input's
        // length before the exact comparison.
        other_out.resize(other.size());
        EXPECT_EQ(other_out, other) << aux;
    }
}

// The rate of the level's dips: twice the tremolo's rate, since the level
// follows the absolute sine.
double tremolo_rate_hz(unsigned char speed) {
    auto rig = make_fx_rig(metapatch_type_fx_type_tremolo);
    rig->bytes[SYNTH_DSP_FX_TREMOLO_BYTE_SPEED] = speed;
    rig->bytes[SYNTH_DSP_FX_TREMOLO_BYTE_AMOUNT] = 127;
    rig->build();
    // Long enough for the rate smoother to settle and for several dips at 0.1 Hz.
    const size_t settle = 48000;
    std::vector<float> out = rig->run(std::vector<float>(settle + 48000 * 40, 1.0f));
    // At full amount the level swings between 0 and 1; centring it on zero gives the crossing
    // counter two cycles per tremolo cycle, which the 0.5 below halves again.
    for (float& v : out) v -= 0.5f;
    return 0.5 * signal_crossing_frequency(out.data() + settle, out.size() - settle, FX_RATE);
}

TEST(SynthDspFxTremolo, SpeedsGiveTheirRates) {
    struct case_t {
        unsigned char speed;
        double hz;
    };
    // Speeds below the top follow 0.1 + 6.9 * speed / 128, so 64 gives 3.55 Hz; 127 must give the
    // full 7.0, and the 0.3 % tolerance is tight enough to reject 6.946.
    for (const case_t c : {case_t{0, 0.1}, case_t{64, 3.55}, case_t{126, 6.89}, case_t{127, 7.0}})
        EXPECT_NEAR(tremolo_rate_hz(c.speed), c.hz, c.hz * 0.003) << int(c.speed);
}

TEST(SynthDspFxTremolo, DipsToOneMinusTheAmountTwicePerCycle) {
    struct case_t {
        unsigned char amount;
        double floor;
    };
    for (const case_t c : {case_t{0, 1.0}, case_t{64, 0.5}, case_t{127, 0.0}}) {
        auto rig = make_fx_rig(metapatch_type_fx_type_tremolo);
        rig->bytes[SYNTH_DSP_FX_TREMOLO_BYTE_SPEED] = 127;
        rig->bytes[SYNTH_DSP_FX_TREMOLO_BYTE_AMOUNT] = c.amount;
        ASSERT_TRUE(rig->build());
        const std::vector<float> out = rig->run(std::vector<float>(96000, 1.0f));
        float lo = 2.0f, hi = -2.0f;
        // The first second is left out for settling; the next holds about 14 dips at 7 Hz, enough
        // to meet both extremes.
        for (size_t i = 48000; i < out.size(); ++i) {
            lo = std::fmin(lo, out[i]);
            hi = std::fmax(hi, out[i]);
        }
        EXPECT_NEAR(lo, c.floor, 1e-3) << int(c.amount);
        EXPECT_NEAR(hi, 1.0, 1e-3) << int(c.amount);
    }
}

TEST(SynthDspFxCrossfader, FadeTablesKeepHalfThePowerFromEndToEnd) {
    EXPECT_EQ(dsp_crossfader_fade_in[0], 0.0f);
    EXPECT_EQ(dsp_crossfader_fade_in[3], 0.0f);
    EXPECT_NEAR(dsp_crossfader_fade_in[128], 0.49840835, 1e-4);
    EXPECT_NEAR(dsp_crossfader_fade_in[255], 0.70710677, 1e-7);
    EXPECT_NEAR(dsp_crossfader_fade_in[256], 0.70710677, 1e-7);
    EXPECT_NEAR(dsp_crossfader_fade_out[0], 0.70710677, 1e-7);
    EXPECT_NEAR(dsp_crossfader_fade_out[3], 0.70710677, 1e-7);
    EXPECT_NEAR(dsp_crossfader_fade_out[128], 0.50158662, 1e-4);
    EXPECT_LT(std::fabs(dsp_crossfader_fade_out[255]), 1e-6);
    for (unsigned k = 0; k < DSP_CROSSFADER_TABLE_SIZE; ++k) {
        const double in = dsp_crossfader_fade_in[k], out = dsp_crossfader_fade_out[k];
        EXPECT_NEAR(in * in + out * out, 0.5, 1e-6) << k;
        // Entry 0 has no predecessor, and k - 1 would wrap around because k is unsigned.
        if (k > 0) {
            EXPECT_GE(dsp_crossfader_fade_in[k], dsp_crossfader_fade_in[k - 1]) << k;
            EXPECT_LE(dsp_crossfader_fade_out[k], dsp_crossfader_fade_out[k - 1]) << k;
        }
    }
}

TEST(SynthDspFxCrossfader, BlendsThisBusAndTheOtherAtMinus3Decibels) {
    struct case_t {
        unsigned char mix;
        double this_gain, other_gain;
    };
    // Mix 64 reads halfway between entries 127 and 128 (mix x 255 = 127.5).
    const double half_out = 0.5 * (dsp_crossfader_fade_out[127] + dsp_crossfader_fade_out[128]);
    const double half_in = 0.5 * (dsp_crossfader_fade_in[127] + dsp_crossfader_fade_in[128]);
    const case_t cases[] = {{0, 0.70710677, 0.0}, {64, half_out, half_in}, {127, 0.0, 0.70710677}};
    for (const case_t& c : cases) {
        for (bool aux : {false, true}) {
            auto rig = make_fx_rig(metapatch_type_fx_type_crossfader);
            rig->bytes[SYNTH_DSP_FX_BYTE_BUS] = aux ? 1 : 0;
            rig->bytes[SYNTH_DSP_FX_CROSSFADER_BYTE_MIX] = c.mix;
            ASSERT_TRUE(rig->build());
            // DC on this bus and a different DC on the other tells the gains apart.
            const std::vector<float> other(20000, 0.25f);
            std::vector<float> other_out;
            const std::vector<float> out = rig->run(std::vector<float>(20000, 1.0f), aux, &other, &other_out);
            // A fresh cross-fader starts from this bus alone.
            EXPECT_NEAR(out[0], 1.0, 0.01) << int(c.mix);
            // The two constants add up by their gains: mix 0 gives 0.7071, mix 127 gives 0.25 *
            // 0.7071 = 0.1768.
            EXPECT_NEAR(out.back(), c.this_gain + 0.25 * c.other_gain, 1e-4) << int(c.mix) << " " << aux;
            other_out.resize(other.size());
            // The other bus is only read for the blend and must come out bit for bit as it went
            // in.
            EXPECT_EQ(other_out, other) << int(c.mix);
        }
    }
}

} // namespace
