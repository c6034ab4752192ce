#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/fx/kernels/dsp_sample_rate_converter.h"

namespace {

constexpr unsigned BYTE_DRY_WET = 2;
constexpr unsigned BYTE_GAIN = 3;
constexpr unsigned BYTE_OVERSAMPLING = 4;

std::unique_ptr<fx_rig> amplifier(unsigned char dry_wet, unsigned char gain, unsigned char oversampling) {
    auto rig = make_fx_rig(metapatch_type_fx_type_saturating_amplifier);
    rig->bytes[BYTE_DRY_WET] = dry_wet;
    rig->bytes[BYTE_GAIN] = gain;
    rig->bytes[BYTE_OVERSAMPLING] = oversampling;
    EXPECT_TRUE(rig->build());
    return rig;
}

// Gain 0 silences the amplifier, so the mix leaves the dry part alone:
// dry/wet 64 halves the bus.
TEST(SynthDspFxSaturatingAmplifier, GainZeroAttenuatesTheBusByTheWetAmount) {
    for (unsigned char oversampling : {0, 1, 2}) {
        auto rig = amplifier(64, 0, oversampling);
        const std::vector<float> in = fx_sine(440.0, 48000, 0.8);
        const std::vector<float> out = rig->run(in);
        for (size_t i = 24000; i < in.size(); ++i) ASSERT_NEAR(out[i], 0.5f * in[i], 1e-5f) << i;
    }
}

// A quiet sine stays in the curve's linear part at every factor: the three
// factors give the same level.
TEST(SynthDspFxSaturatingAmplifier, FactorsAgreeOnAQuietSignal) {
    double levels[3];
    for (unsigned char oversampling : {0, 1, 2}) {
        auto rig = amplifier(127, 64, oversampling);
        const std::vector<float> out = rig->run(fx_sine(1000.0, 48000, 0.01));
        levels[oversampling] = signal_rms(out.data() + 24000, 24000);
    }
    EXPECT_NEAR(20.0 * std::log10(levels[1] / levels[0]), 0.0, 0.1);
    EXPECT_NEAR(20.0 * std::log10(levels[2] / levels[0]), 0.0, 0.1);
}

// A hard-clipped sine has harmonics far above the band; without oversampling
// they fold back as inharmonic tones, with it they are filtered first.
TEST(SynthDspFxSaturatingAmplifier, OversamplingReducesAliasing) {
    const double f0 = 48000.0 * 29.0 / 512.0; // on an FFT bin of the analysis
    double worst[3];
    for (unsigned char oversampling : {0, 1, 2}) {
        auto rig = amplifier(127, 127, oversampling);
        const std::vector<float> out = rig->run(fx_sine(f0, 48000, 0.5));
        // A guard of 4 bins (the window's main lobe) keeps every folded
        // harmonic, 16 bins from the nearest harmonic, in sight.
        const signal_alias_report aliasing =
            signal_aliasing(out.data() + 48000 - 8192, 8192, 48000.0, f0, DSP_SAMPLE_RATE_CONVERTER_PROTECTED_HZ, 4);
        ASSERT_TRUE(aliasing.separated) << aliasing.separation_hz;
        worst[oversampling] = aliasing.worst_db;
        EXPECT_FALSE(signal_has_bad_float(out.data(), out.size()));
    }
    // Measured below 18 kHz: 19.8 dB less at 2x (what folds inside the 2x
    // rate itself), 64.3 dB at 4x.
    EXPECT_LT(worst[1], worst[0] - 17.0);
    EXPECT_LT(worst[2], worst[0] - 55.0);
}

TEST(SynthDspFxSaturatingAmplifier, WorksOnTheChosenBusOnly) {
    auto rig = amplifier(127, 100, 1);
    rig->bytes[SYNTH_DSP_FX_BYTE_BUS] = 1;
    const std::vector<float> in = fx_sine(440.0, 4800, 0.8);
    const std::vector<float> other = fx_sine(330.0, 4800, 0.3);
    std::vector<float> other_out;
    const std::vector<float> out = rig->run(in, true, &other, &other_out);
    EXPECT_EQ(other_out, other);
    EXPECT_NE(out, in);
}

// Switching to 4x and back resumes the 2x converters with their old
// history: the chunk after the return matches one rendered without the
// detour.
TEST(SynthDspFxSaturatingAmplifier, SwitchingFactorsKeepsEachConvertersHistory) {
    auto detour = amplifier(127, 90, 1);
    auto straight = amplifier(127, 90, 1);
    const std::vector<float> sine = fx_sine(700.0, 48 * 400, 0.5);
    const std::vector<float> silence(SYNTH_CHUNK * 10, 0.0f);
    detour->run(sine);
    straight->run(sine);
    detour->bytes[BYTE_OVERSAMPLING] = 2;
    detour->run(silence);
    detour->bytes[BYTE_OVERSAMPLING] = 1;
    const std::vector<float> after_detour = detour->run(std::vector<float>(SYNTH_CHUNK, 0.0f));
    const std::vector<float> after_straight = straight->run(std::vector<float>(SYNTH_CHUNK, 0.0f));
    EXPECT_GT(signal_peak(after_straight.data(), SYNTH_CHUNK), 1e-3); // the filters' tail
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) EXPECT_NEAR(after_detour[i], after_straight[i], 1e-5f) << i;
}

TEST(SynthDspFxSaturatingAmplifier, IdenticalInputGivesIdenticalOutput) {
    dsp_random_seed(7);
    std::vector<float> noise(48 * 100);
    for (float& v : noise) v = float(dsp_random()) * 0x1p-31f - 1.0f;
    for (unsigned char oversampling : {0, 1, 2}) {
        auto a = amplifier(100, 110, oversampling);
        auto b = amplifier(100, 110, oversampling);
        EXPECT_EQ(a->run(noise), b->run(noise)) << int(oversampling);
    }
}

} // namespace
