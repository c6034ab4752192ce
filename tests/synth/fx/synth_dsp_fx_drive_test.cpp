#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/synth_dsp_fx_drive.h"

namespace {

constexpr double RATE = 48000.0;

// Slot bytes by effect, as the module layout lists them (byte 0 is the type).
struct layout_t {
    metapatch_type_fx_type_t type;
    unsigned dry_wet, gain, gain2, control, oversampling;
};
constexpr layout_t CROSSFADER_DRIVE = {metapatch_type_fx_type_crossfader_drive, 4, 2, 3, 5, 6};
constexpr layout_t CROSSFOLDER = {metapatch_type_fx_type_crossfolder, 2, 3, 4, 5, 6};
constexpr layout_t RINGMOD = {metapatch_type_fx_type_ringmod, 2, 3, 4, 5, 7};
constexpr layout_t XORMOD = {metapatch_type_fx_type_xormod, 2, 3, 4, 5, 6};
constexpr layout_t CMPMOD = {metapatch_type_fx_type_cmpmod, 2, 3, 4, 5, 6};
constexpr unsigned RINGMOD_ANALOG = 6;

std::unique_ptr<fx_rig> two_input(const layout_t& l, unsigned char control, unsigned char oversampling = 0) {
    auto rig = make_fx_rig(l.type);
    rig->bytes[l.dry_wet] = 127;
    rig->bytes[l.gain] = 32; // unity
    rig->bytes[l.gain2] = 32;
    rig->bytes[l.control] = control;
    rig->bytes[l.oversampling] = oversampling;
    EXPECT_TRUE(rig->build());
    return rig;
}

// Per-sample smoothers computed in floats settle about 2e-5 short of their
// target, so a fully wet effect keeps a trace of its dry input at -94 dB.
constexpr float SETTLED = 3e-5f;

// Runs long enough for every smoother to settle and returns the second half.
std::vector<float> settled(fx_rig& rig, const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> out = rig.run(a, false, &b);
    out.erase(out.begin(), out.begin() + out.size() / 2);
    return out;
}

TEST(SynthDspFxDriveCurves, ClipAndFoldAreBoundedAndTransparentNearZero) {
    EXPECT_FLOAT_EQ(synth_dsp_fx_drive_clip(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(synth_dsp_fx_drive_clip(-1.5f), -1.0f);
    EXPECT_EQ(synth_dsp_fx_drive_clip(1e30f), 1.0f);
    EXPECT_EQ(synth_dsp_fx_drive_clip(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_NEAR(synth_dsp_fx_drive_clip(0.01f), 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(synth_dsp_fx_drive_fold(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(synth_dsp_fx_drive_fold(1.5f), 0.5f);   // reflected at 1
    EXPECT_FLOAT_EQ(synth_dsp_fx_drive_fold(-1.25f), -0.75f);
    EXPECT_FLOAT_EQ(synth_dsp_fx_drive_fold(4.5f), 0.5f);   // period 4
    EXPECT_EQ(synth_dsp_fx_drive_fold(std::numeric_limits<float>::infinity()), 0.0f);
    for (float x = -40.0f; x < 40.0f; x += 0.37f) {
        EXPECT_LE(std::fabs(synth_dsp_fx_drive_clip(x)), 1.0f) << x;
        EXPECT_LE(std::fabs(synth_dsp_fx_drive_fold(x)), 1.0f) << x;
    }
}

// Mix 0 plays this bus, mix 127 the other one, through the soft clip.
TEST(SynthDspFxCrossfaderDrive, MixMovesFromThisBusToTheOther) {
    const std::vector<float> a = fx_sine(440.0, 96000, 0.2);
    const std::vector<float> b = fx_sine(660.0, 96000, 0.2);
    for (unsigned char mix : {0, 127}) {
        auto rig = two_input(CROSSFADER_DRIVE, mix);
        const std::vector<float> out = settled(*rig, a, b);
        const double hz = signal_crossing_frequency(out.data(), out.size(), RATE);
        EXPECT_NEAR(hz, mix == 0 ? 440.0 : 660.0, 1.0) << int(mix);
        EXPECT_NEAR(signal_peak(out.data(), out.size()), 0.2 - 4.0 / 27.0 * 0.008, 2e-3) << int(mix);
    }
}

// The ring modulator's product of two sines holds their sum and difference
// frequencies and neither input.
TEST(SynthDspFxRingmod, ProductHoldsSumAndDifferenceOnly) {
    const double fa = RATE * 40.0 / 4096.0;
    const double fb = RATE * 100.0 / 4096.0;
    const std::vector<float> a = fx_sine(fa, 48000, 0.5);
    const std::vector<float> b = fx_sine(fb, 48000, 0.5);
    for (unsigned char analog : {0, 1}) {
        auto rig = two_input(RINGMOD, 0);
        rig->bytes[RINGMOD_ANALOG] = analog;
        const std::vector<float> out = settled(*rig, a, b);
        const std::vector<double> spectrum = signal_spectrum(out.data(), 4096);
        const double sum = spectrum[140];
        const double difference = spectrum[60];
        // Both sidebands equally strong: 0.5 * 0.5 * sin * sin is 0.125 of
        // each (the spectrum's window reads 0.35875 * n / 2 for a unit sine on
        // a bin); the analog branches give a little less.
        EXPECT_NEAR(signal_db(sum / difference), 0.0, 0.1) << int(analog);
        const double unit = 0.35875 * 4096.0 / 2.0;
        if (analog) {
            EXPECT_GT(signal_db(sum / (0.125 * unit)), -3.0);
        } else {
            EXPECT_NEAR(signal_db(sum / (0.125 * unit)), 0.0, 0.1);
        }
        EXPECT_LT(spectrum[40], 1e-3 * sum) << int(analog);
        EXPECT_LT(spectrum[100], 1e-3 * sum) << int(analog);
        // 0.5 * 0.5 * sin * sin peaks at 0.25; the analog branches clip a little.
        const double peak = signal_peak(out.data(), out.size());
        EXPECT_LT(peak, 0.25 + 1e-4) << int(analog);
        EXPECT_GT(peak, analog ? 0.15 : 0.23) << int(analog);
    }
}

// A sine of 0.4 driven by 1 + 7 x fold into the triangle folder: fold 0
// passes it clean; each step up brightens it (the spectral centroid climbs)
// while the folds stay on their own side of zero, until from fold 96 on they
// cross it and triple the zero crossings. Folding is not monotonic past
// that point: fold 127 is a little duller than 96.
TEST(SynthDspFxCrossfolder, MoreFoldGivesMoreHarmonicsWithinBounds) {
    const std::vector<float> a = fx_sine(200.0, 48000, 0.4);
    const std::vector<float> b(a.size(), 0.0f);
    struct fold_case {
        unsigned char fold;
        double crossings_hz;
        double centroid_hz; // measured, held to 10 %
    };
    for (const fold_case& c : {fold_case{0, 200.0, 200.0}, fold_case{32, 200.0, 416.0}, fold_case{64, 200.0, 842.0},
                               fold_case{96, 600.0, 1437.0}, fold_case{127, 600.0, 1250.0}}) {
        auto rig = two_input(CROSSFOLDER, c.fold);
        const std::vector<float> out = settled(*rig, a, b);
        EXPECT_LE(signal_peak(out.data(), out.size()), 1.0 + 1e-6);
        EXPECT_NEAR(signal_crossing_frequency(out.data(), out.size(), RATE), c.crossings_hz, 1.0) << int(c.fold);
        const double centroid = signal_spectral_centroid(out.data(), 16384, RATE);
        EXPECT_NEAR(centroid / c.centroid_hz, 1.0, c.fold == 0 ? 0.01 : 0.1) << int(c.fold);
    }
}

// XOR with silence keeps the signal's own bits: all 16 give the signal
// back to within a step, one bit leaves only its sign.
TEST(SynthDspFxXormod, BitsKeepTheMostSignificantBits) {
    const std::vector<float> a = fx_sine(300.0, 48000, 0.7);
    const std::vector<float> b(a.size(), 0.0f);
    {
        auto rig = two_input(XORMOD, 127);
        const std::vector<float> out = settled(*rig, a, b);
        for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], a[i + out.size()], 1e-4f) << i;
    }
    {
        auto rig = two_input(XORMOD, 0);
        const std::vector<float> out = settled(*rig, a, b);
        for (size_t i = 0; i < out.size(); ++i) {
            const float sample = a[i + out.size()];
            // The sign bit reads -1 for negative samples; a sample that rounds
            // to 0 keeps no bit.
            if (std::fabs(sample) > 1e-3f) {
                ASSERT_NEAR(out[i], sample < 0.0f ? -1.0f : 0.0f, SETTLED) << i;
            }
        }
    }
}

TEST(SynthDspFxCmpmod, OperatorsPickTheExpectedInput) {
    const std::vector<float> a(48000, 0.5f);
    const std::vector<float> b(48000, -0.8f);
    struct case_t {
        unsigned char control;
        float expected;
    };
    for (const case_t c : {case_t{0, 0.5f}, case_t{40, -0.8f}, case_t{64, -0.8f}, case_t{127, 0.5f}}) {
        auto rig = two_input(CMPMOD, c.control);
        const std::vector<float> out = settled(*rig, a, b);
        EXPECT_NEAR(out.back(), c.expected, SETTLED) << int(c.control);
    }
}

TEST(SynthDspFxDrive, DriveSquaresASineAndOversamplingCutsTheAliases) {
    const double f0 = RATE * 29.0 / 512.0;
    const std::vector<float> in = fx_sine(f0, 48000, 0.5);
    double worst[3];
    for (unsigned char oversampling : {0, 1, 2}) {
        auto rig = make_fx_rig(metapatch_type_fx_type_drive);
        rig->bytes[2] = 127; // dry_wet
        rig->bytes[3] = 127; // drive
        rig->bytes[4] = oversampling;
        ASSERT_TRUE(rig->build());
        const std::vector<float> out = rig->run(in);
        // A guard of 4 bins (the window's main lobe) keeps every folded
        // harmonic, 16 bins from the nearest harmonic, in sight.
        const signal_alias_report aliasing =
            signal_aliasing(out.data() + 48000 - 8192, 8192, RATE, f0, DSP_SAMPLE_RATE_CONVERTER_PROTECTED_HZ, 4);
        ASSERT_TRUE(aliasing.separated) << aliasing.separation_hz;
        worst[oversampling] = aliasing.worst_db;
        // Drive 16 into the clip: a near-square at the make-up level 1/4 (the
        // converters' band limit lets its edges overshoot a little).
        EXPECT_NEAR(signal_peak(out.data() + 24000, 24000), 0.25, 0.05);
        EXPECT_GT(signal_rms(out.data() + 24000, 24000), 0.2);
    }
    // Measured below 18 kHz: 23.2 dB less at 2x (what folds inside the 2x
    // rate itself), 42.7 dB at 4x.
    EXPECT_LT(worst[1], worst[0] - 20.0);
    EXPECT_LT(worst[2], worst[0] - 38.0);
}

// Oversampled, the cross-fader mixes at the engine rate and converts only the
// mix: once the gains have settled this is converting both buses and mixing
// after, within rounding.
TEST(SynthDspFxCrossfaderDrive, OversampledMixMatchesConvertingBothBuses) {
    const std::vector<float> a = fx_sine(440.0, 48 * 400, 0.6);
    const std::vector<float> b = fx_sine(1000.0, 48 * 400, 0.6);
    const float mix = dsp_param_unit_of(64);
    const auto kernel = [mix](float* x, const float* y, size_t n) {
        for (size_t i = 0; i < n; ++i) x[i] = synth_dsp_fx_drive_clip(x[i] + (y[i] - x[i]) * mix);
    };
    for (unsigned char oversampling : {1, 2}) {
        auto rig = two_input(CROSSFADER_DRIVE, 64, oversampling);
        const std::vector<float> out = settled(*rig, a, b);
        std::vector<float> reference(a.size());
        dsp_sample_rate_converter_fx2<2> x2{};
        dsp_sample_rate_converter_fx2<4> x4{};
        for (size_t at = 0; at < a.size(); at += SYNTH_CHUNK) {
            if (oversampling == 1) x2.process(&a[at], &b[at], &reference[at], kernel);
            else x4.process(&a[at], &b[at], &reference[at], kernel);
        }
        reference.erase(reference.begin(), reference.begin() + reference.size() / 2);
        double worst = 0.0;
        for (size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::fabs(double(out[i]) - reference[i]));
        EXPECT_LT(worst, 1e-4) << int(oversampling); // measured 2.5e-5: the smoothers' trace
    }
}

TEST(SynthDspFxBitcrusher, DepthAndReductionShapeTheSignal) {
    const std::vector<float> in = fx_sine(100.0, 19200, 0.9);
    {
        // Full depth and no reduction is the input to within a 16-bit step.
        auto rig = make_fx_rig(metapatch_type_fx_type_bitcrusher);
        rig->bytes[2] = 127;
        ASSERT_TRUE(rig->build());
        const std::vector<float> out = rig->run(in);
        for (size_t i = 9600; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 2e-5f + SETTLED) << i;
    }
    {
        // Depth 127 leaves one bit: -1, 0 and 1; reduction 127 holds each
        // value for 48 samples.
        auto rig = make_fx_rig(metapatch_type_fx_type_bitcrusher);
        rig->bytes[2] = 127;
        rig->bytes[3] = 127;
        rig->bytes[4] = 127;
        ASSERT_TRUE(rig->build());
        const std::vector<float> out = rig->run(in);
        size_t changes = 0;
        for (size_t i = 9600; i < out.size(); ++i) {
            const float nearest = std::round(out[i]);
            ASSERT_NEAR(out[i], nearest, SETTLED) << i;
            ASSERT_LE(std::fabs(nearest), 1.0f) << i;
            if (std::fabs(out[i] - out[i - 1]) > 0.5f) ++changes;
        }
        EXPECT_GT(changes, 0u);
        EXPECT_LE(changes, (out.size() - 9600) / 48 + 1);
    }
}

TEST(SynthDspFxTwoInput, OtherBusIsReadNotWritten) {
    const std::vector<float> a = fx_sine(440.0, 4800, 0.3);
    const std::vector<float> b = fx_sine(550.0, 4800, 0.3);
    for (const layout_t* l : {&CROSSFADER_DRIVE, &CROSSFOLDER, &RINGMOD, &XORMOD, &CMPMOD}) {
        for (unsigned char bus : {0, 1}) {
            auto rig = two_input(*l, 64, 1);
            rig->bytes[SYNTH_DSP_FX_BYTE_BUS] = bus;
            std::vector<float> other_out;
            const std::vector<float> out = rig->run(a, bus == 1, &b, &other_out);
            EXPECT_EQ(other_out, b) << int(l->type) << " bus " << int(bus);
            EXPECT_NE(out, a) << int(l->type) << " bus " << int(bus);
        }
    }
}

} // namespace
