#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fx_response.h"
#include "patch/format/metapatch_format.h"
#include "support/signal_analysis.h"
#include "synth/fx/synth_dsp_fx_fm.h"

namespace {

constexpr size_t FFT = 1 << 15;

// An operator on pitch source 2 at `note`, sine wave, no self-modulation or
// damping, through zero on.
std::unique_ptr<fx_rig> fm_rig(float note, unsigned char index, unsigned char scale, unsigned char oversampling = 0) {
    auto rig = make_fx_rig(metapatch_type_fx_type_fm_operator);
    rig->bytes[SYNTH_DSP_FX_FM_BYTE_INDEX] = index;
    rig->bytes[SYNTH_DSP_FX_FM_BYTE_SCALE] = scale;
    rig->bytes[SYNTH_DSP_FX_FM_BYTE_WAVEFORM] = 0;
    rig->bytes[SYNTH_DSP_FX_FM_BYTE_PITCH_SOURCE] = 2;
    rig->bytes[SYNTH_DSP_FX_FM_BYTE_SEMITONE] = 64;
    rig->bytes[SYNTH_DSP_FX_FM_BYTE_FINE] = 64;
    rig->bytes[SYNTH_DSP_FX_FM_BYTE_THROUGH_ZERO] = 1;
    rig->bytes[SYNTH_DSP_FX_FM_BYTE_OVERSAMPLING] = oversampling;
    rig->pitch[2] = note;
    rig->build();
    return rig;
}

// The last FFT samples of the operator driven by a sine of `hz`.
std::vector<float> fm_render(fx_rig& rig, double hz, double amplitude = 1.0) {
    std::vector<float> out = rig.run(fx_sine(hz, 24000 + FFT, amplitude));
    return std::vector<float>(out.end() - FFT, out.end());
}

// Power (dB relative to all) that lies away from every |carrier + k mod|,
// up to `up_to_hz`.
double off_line_db(const std::vector<float>& x, double carrier, double mod, size_t guard = 8,
                   double up_to_hz = FX_RATE / 2.0) {
    const std::vector<double> s = signal_spectrum(x.data(), x.size());
    const double bin = FX_RATE / double(x.size());
    std::vector<bool> wanted(s.size(), false);
    for (int k = -60; k <= 60; ++k) {
        const double f = std::fabs(carrier + k * mod);
        if (f >= FX_RATE / 2.0) continue;
        const long c = std::lround(f / bin);
        for (long j = c - long(guard); j <= c + long(guard); ++j)
            if (j >= 0 && j < long(s.size())) wanted[size_t(j)] = true;
    }
    double on = 0.0, off = 0.0;
    const size_t last = std::min(s.size(), size_t(up_to_hz / bin) + 1);
    for (size_t j = 0; j < last; ++j) (wanted[j] ? on : off) += s[j] * s[j];
    return 10.0 * std::log10(off / (on + off) + 1e-30);
}

double note_hz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

TEST(SynthDspFxFmOperator, ScaleIsWhatTheEditorShows) {
    for (unsigned b = 0; b < 128; ++b) {
        char text[32];
        metapatch_type_fm_operator_scale_format(text, sizeof text, static_cast<unsigned char>(b), metapatch_param_coords_t{},
                                                nullptr);
        EXPECT_NEAR(std::strtod(text, nullptr), synth_dsp_fx_fm_operator_scale(float(b)), 0.5) << b;
    }
    EXPECT_EQ(synth_dsp_fx_fm_operator_scale(0.0f), 1.0f);
    EXPECT_EQ(synth_dsp_fx_fm_operator_scale(127.0f), 100.0f);
}

TEST(SynthDspFxFmOperator, WithoutModulationItPlaysASineAtItsPitch) {
    for (float note : {24.0f, 48.0f, 69.0f, 96.0f}) {
        auto rig = fm_rig(note, 0, 8);
        // Ratio 1: the bus carries a sine at the operator's own pitch.
        const std::vector<float> out = fm_render(*rig, note_hz(note));
        EXPECT_NEAR(signal_cents(signal_crossing_frequency(out.data(), out.size(), FX_RATE), note_hz(note)), 0.0, 1.0)
            << note;
        EXPECT_NEAR(signal_rms(out.data(), out.size()), std::sqrt(0.5), 0.01) << note;
        EXPECT_LT(signal_worst_inharmonic_db(out.data(), out.size(), FX_RATE, note_hz(note)), -60.0) << note;
        EXPECT_LT(off_line_db(out, note_hz(note), note_hz(note)), -60.0) << note;
    }
}

TEST(SynthDspFxFmOperator, SidebandsSitAtTheCarrierPlusOrMinusMultiplesOfTheModulator) {
    const double carrier = note_hz(69.0), mod = 150.0;
    struct case_t {
        unsigned char index, scale;
    };
    for (const case_t c : {case_t{22, 0}, case_t{64, 8}, case_t{127, 20}}) {
        auto rig = fm_rig(69.0f, c.index, c.scale);
        const std::vector<float> out = fm_render(*rig, mod);
        EXPECT_LT(off_line_db(out, carrier, mod), -50.0) << int(c.index);
        // The modulation index in the textbook sense: deviation over the
        // modulator frequency; the first sidebands follow Bessel's J1/J0.
        const double beta = carrier * dsp_param_unit_of(c.index) *
                            synth_dsp_fx_fm_operator_scale(float(c.scale)) / mod;
        if (beta < 1.0) {
            const std::vector<double> s = signal_spectrum(out.data(), out.size());
            const double bin = FX_RATE / double(FFT);
            const double ratio = s[size_t(std::lround((carrier + mod) / bin))] / s[size_t(std::lround(carrier / bin))];
            EXPECT_NEAR(20.0 * std::log10(ratio), 20.0 * std::log10(std::cyl_bessel_j(1.0, beta) / std::cyl_bessel_j(0.0, beta)),
                        0.5);
        }
    }
}

TEST(SynthDspFxFmOperator, OversamplingCutsTheAliasesOfAHardDrivenTone) {
    // Index 45 swings the operator by 20 kHz around 440 Hz: sidebands run
    // past the engine's Nyquist frequency, while the operator itself stays
    // below it.
    const double carrier = note_hz(69.0), mod = 5000.0;
    double at[3];
    for (unsigned char os = 0; os < 3; ++os) {
        auto rig = fm_rig(69.0f, 127, 57, os);
        at[os] = off_line_db(fm_render(*rig, mod), carrier, mod, 8, DSP_SAMPLE_RATE_CONVERTER_PROTECTED_HZ);
    }
    EXPECT_GT(at[0], -30.0); // a 1x operator driven this hard does alias
    EXPECT_LT(at[1] - at[0], -40.0) << at[0] << " " << at[1];
    EXPECT_LT(at[2] - at[0], -40.0) << at[0] << " " << at[2];
}

TEST(SynthDspFxFmOperator, ThroughZeroOnlyMattersWhenTheFrequencyWouldTurnNegative) {
    // Index 64 of scale 0 (an index of 0.5) never takes the frequency below
    // zero; of scale 8 (3.6) it does.
    for (unsigned char scale : {0, 8}) {
        auto on = fm_rig(60.0f, 64, scale);
        auto off = fm_rig(60.0f, 64, scale);
        off->bytes[SYNTH_DSP_FX_FM_BYTE_THROUGH_ZERO] = 0;
        const std::vector<float> a = fm_render(*on, 100.0), b = fm_render(*off, 100.0);
        if (scale == 0)
            EXPECT_EQ(a, b);
        else
            EXPECT_NE(a, b);
    }
}

TEST(SynthDspFxFmOperator, StableForAMinuteOfNoiseAtTheWorstSettings) {
    for (unsigned char os : {0, 2}) {
        for (unsigned char waveform : {64, 127}) {
            auto rig = fm_rig(127.0f, 127, 127, os);
            rig->bytes[SYNTH_DSP_FX_FM_BYTE_WAVEFORM] = waveform;
            rig->bytes[SYNTH_DSP_FX_FM_BYTE_SELFMOD] = 127;
            const std::vector<float> out = rig->run(fx_noise(48000 * (os == 0 ? 60 : 10), 5));
            EXPECT_FALSE(signal_has_bad_float(out.data(), out.size())) << int(os);
            EXPECT_LT(signal_peak(out.data(), out.size()), 3.0) << int(os);
        }
    }
}

} // namespace
