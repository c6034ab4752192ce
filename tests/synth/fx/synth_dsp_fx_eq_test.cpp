/*
 * Checks the equaliser by its impulse response and under moving parameters. eq_rig builds the
 * effect from five control bytes; the first three tests then take an impulse response and read
 * levels and frequencies from it, with the effect's own byte conversions supplying the expected
 * cutoffs. The last test streams noise through the effect chunk by chunk while it rewrites the
 * mapping results that the bytes refer to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_response.h"
#include "support/signal_analysis.h"
#include "synth/fx/filters/synth_dsp_fx_eq.h"

namespace {

// 127 takes a pass filter out and a gain of 64 flattens the peak, so a test can look at one band
// by leaving the others at those values.
std::unique_ptr<fx_rig> eq_rig(unsigned char low, unsigned char high, unsigned char peak, unsigned char q,
                               unsigned char gain) {
    auto rig = make_fx_rig(metapatch_type_fx_type_simple_eq);
    rig->bytes[SYNTH_DSP_FX_EQ_BYTE_SEND] = 127;
    rig->bytes[SYNTH_DSP_FX_EQ_BYTE_DRY_WET] = 127;
    rig->bytes[SYNTH_DSP_FX_EQ_BYTE_LOW_PASS] = low;
    rig->bytes[SYNTH_DSP_FX_EQ_BYTE_HIGH_PASS] = high;
    rig->bytes[SYNTH_DSP_FX_EQ_BYTE_PEAK] = peak;
    rig->bytes[SYNTH_DSP_FX_EQ_BYTE_PEAK_Q] = q;
    rig->bytes[SYNTH_DSP_FX_EQ_BYTE_PEAK_GAIN] = gain;
    rig->build();
    return rig;
}

// The byte conversions give cycles per sample, so 0.25 would be a quarter of the sample rate.
double hz(float cycles) { return double(cycles) * FX_RATE; }

TEST(SynthDspFxSimpleEq, TheDefaultsLeaveTheBusFlat) {
    auto rig = eq_rig(127, 127, 127, 0, 64);
    const std::vector<float> h = fx_impulse_response(*rig, 4096);
    for (double f : {20.0, 200.0, 2000.0, 20000.0}) EXPECT_NEAR(fx_response_db(h, f), 0.0, 1e-3) << f;
}

TEST(SynthDspFxSimpleEq, PassFiltersAreThreeDecibelsDownAtTheirCutoffs) {
    struct case_t {
        unsigned char low, high;
    };
    for (const case_t c : {case_t{40, 127}, case_t{90, 127}, case_t{120, 127}, case_t{127, 100}, case_t{127, 30}}) {
        auto rig = eq_rig(c.low, c.high, 127, 0, 64);
        const std::vector<float> h = fx_impulse_response(*rig, 1 << 15);
        const double fc = c.low < 127 ? hz(synth_dsp_fx_eq_low_pass(c.low)) : hz(synth_dsp_fx_eq_high_pass(c.high));
        // -3.0103 dB is half power, 10 log10(0.5). Dividing by fc makes the tolerance 2% of the
        // cutoff, whether that is low or high.
        EXPECT_NEAR(fx_crossing_hz(h, -3.0103, fc / 3.0, std::fmin(fc * 3.0, 23900.0)) / fc, 1.0, 0.02)
            << int(c.low) << " " << int(c.high);
        // Low-pass falls above its cutoff, high-pass below.
        const double far = c.low < 127 ? std::fmin(fc * 4.0, 23000.0) : fc / 4.0;
        EXPECT_LT(fx_response_db(h, far), -15.0) << int(c.low) << " " << int(c.high);
    }
    // The high-pass opens as its byte rises.
    EXPECT_GT(synth_dsp_fx_eq_high_pass(30), synth_dsp_fx_eq_high_pass(100));
}

TEST(SynthDspFxSimpleEq, PeakBoostsOrCutsAtItsCentre) {
    struct case_t {
        unsigned char peak, q, gain;
        double db;
    };
    // Gain counts from 64: 96 is 32/64 of 18 dB, so +9, and 32 is -9, while the ends 127 and 0
    // reach +18 and -18.
    const case_t cases[] = {{64, 0, 127, 18.0}, {64, 64, 0, -18.0}, {100, 127, 96, 9.0}, {40, 32, 32, -9.0}};
    for (const case_t& c : cases) {
        auto rig = eq_rig(127, 127, c.peak, c.q, c.gain);
        const std::vector<float> h = fx_impulse_response(*rig, 1 << 15);
        const double fc = hz(synth_dsp_fx_eq_peak(c.peak));
        EXPECT_NEAR(fx_response_db(h, fc), c.db, 0.05) << int(c.peak);
        // The last argument picks the search for a maximum when boosting and for a minimum when
        // cutting.
        EXPECT_NEAR(fx_extreme_hz(h, fc / 2.0, fc * 2.0, c.db > 0.0) / fc, 1.0, 0.02) << int(c.peak);
        // Far from the band the bus is untouched.
        EXPECT_NEAR(fx_response_db(h, fc / 40.0), 0.0, 0.5) << int(c.peak);
    }
}

TEST(SynthDspFxSimpleEq, StableUnderFastSweptBandsAtTheWorstSettings) {
    // The high bit marks a mapped byte, so these three read mapping results 0, 1 and 2, which the
    // loop moves.
    auto rig = eq_rig(0x80, 0x81, 0x82, 127, 127);
    const std::vector<float> noise = fx_noise(48000 * 60, 2);
    double peak = 0.0;
    bool bad = false;
    for (unsigned chunk = 0; chunk < 60000; ++chunk) {
        const double s = std::sin(2.0 * FX_PI * 40.0 * chunk / 1000.0);
        // The two cutoffs swing over 0 to 127 in opposition, once every 25 chunks. The peak runs
        // at 31 cycles per 1000 chunks instead of 40, so it keeps meeting them in different
        // positions.
        rig->mapping[0] = float(63.5 + 63.5 * s);
        rig->mapping[1] = float(63.5 - 63.5 * s);
        rig->mapping[2] = float(63.5 + 63.5 * std::sin(2.0 * FX_PI * 31.0 * chunk / 1000.0));
        std::copy(noise.begin() + chunk * SYNTH_CHUNK, noise.begin() + (chunk + 1) * SYNTH_CHUNK, rig->main);
        rig->fx->process(rig->record);
        peak = std::fmax(peak, signal_peak(rig->main, SYNTH_CHUNK));
        // std::fmax drops a NaN operand, so the peak alone could hide one; bad floats are tracked
        // separately.
        bad = bad || signal_has_bad_float(rig->main, SYNTH_CHUNK);
    }
    EXPECT_FALSE(bad);
    EXPECT_LT(peak, 40.0);
}

} // namespace
