#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/kernels/dsp_sample_rate_converter.h"

namespace {

using dsp_sample_rate_converter_private::SampleRateConverter;
using dsp_sample_rate_converter_private::SRC_FIR;

constexpr double RATE = 48000.0;

template <unsigned factor> std::vector<float> upsample(const std::vector<float>& in) {
    SampleRateConverter<factor, SYNTH_CHUNK> up{};
    std::vector<float> out(in.size() * factor);
    for (size_t at = 0; at + SYNTH_CHUNK <= in.size(); at += SYNTH_CHUNK)
        up.Process(in.data() + at, out.data() + at * factor, SYNTH_CHUNK);
    return out;
}

template <unsigned factor> std::vector<float> downsample(const std::vector<float>& in) {
    SRC_FIR<factor, SYNTH_CHUNK> down{};
    std::vector<float> out(in.size() / factor);
    for (size_t at = 0; at + SYNTH_CHUNK <= out.size(); at += SYNTH_CHUNK)
        down.Process(in.data() + at * factor, out.data() + at, SYNTH_CHUNK);
    return out;
}

template <unsigned factor> std::vector<float> round_trip(const std::vector<float>& in) {
    dsp_sample_rate_converter_fx<factor> wrapper{};
    std::vector<float> out(in.size());
    for (size_t at = 0; at + SYNTH_CHUNK <= in.size(); at += SYNTH_CHUNK)
        wrapper.process(in.data() + at, out.data() + at, [](float*, size_t) {});
    return out;
}

double level_db(const std::vector<float>& x, size_t skip) {
    return 20.0 * std::log10(signal_rms(x.data() + skip, x.size() - skip));
}

// Strongest spectrum bin at or above `from_hz`, in dB below the strongest bin.
double strongest_above_db(const std::vector<float>& x, double rate, double from_hz) {
    const std::vector<double> spectrum = signal_spectrum(x.data(), x.size());
    const double peak = *std::max_element(spectrum.begin(), spectrum.end());
    const size_t first = size_t(from_hz / rate * double(x.size()));
    const double worst = *std::max_element(spectrum.begin() + first, spectrum.end());
    return 20.0 * std::log10(worst / peak);
}

template <unsigned factor> void expect_passband_unity() {
    for (double hz : {100.0, 1000.0, 5000.0, 9000.0, 11900.0}) {
        const std::vector<float> in = fx_sine(hz, 48 * 200, 0.5);
        const std::vector<float> out = round_trip<factor>(in);
        EXPECT_NEAR(level_db(out, 48 * 20), level_db(in, 48 * 20), 0.1) << factor << "x " << hz << " Hz";
    }
}

TEST(DspSampleRateConverter, SineBelowAQuarterOfTheRatePassesAtUnityGain) {
    expect_passband_unity<2>();
    expect_passband_unity<4>();
}

TEST(DspSampleRateConverter, EveryUpsamplerPhaseHasUnityGainAtDc) {
    const std::vector<float> ones(48 * 4, 1.0f);
    for (const std::vector<float>& out : {upsample<2>(ones), upsample<4>(ones)})
        for (size_t i = 48 * 2; i < out.size(); ++i) ASSERT_NEAR(out[i], 1.0f, 1e-6f) << i;
    const std::vector<float> down2 = downsample<2>(std::vector<float>(48 * 2 * 4, 1.0f));
    const std::vector<float> down4 = downsample<4>(std::vector<float>(48 * 4 * 4, 1.0f));
    for (const std::vector<float>* out : {&down2, &down4})
        for (size_t i = 48; i < out->size(); ++i) ASSERT_NEAR((*out)[i], 1.0f, 1e-6f) << i;
}

// The images of the engine-rate signal (around 48 kHz and its multiples) are
// what the upsampler removes.
TEST(DspSampleRateConverter, UpsamplingRejectsTheImages) {
    for (double hz : {1000.0, 5000.0, 11000.0}) {
        const std::vector<float> in = fx_sine(hz, 4096 + 256, 0.5);
        std::vector<float> x2 = upsample<2>(in);
        std::vector<float> x4 = upsample<4>(in);
        x2.erase(x2.begin(), x2.begin() + 512);
        x4.erase(x4.begin(), x4.begin() + 1024);
        x2.resize(8192);
        x4.resize(16384);
        EXPECT_LT(strongest_above_db(x2, 2 * RATE, 48000.0 - hz - 500.0), -90.0) << "2x " << hz;
        EXPECT_LT(strongest_above_db(x4, 4 * RATE, 48000.0 - hz - 500.0), -48.0) << "4x " << hz;
    }
}

// What the kernel produces above the engine's Nyquist frequency must not
// fold back into the band.
TEST(DspSampleRateConverter, DownsamplingRejectsWhatWouldAlias) {
    struct case_t {
        unsigned factor;
        double hz;
        double max_db;
    };
    for (const case_t c : {case_t{2, 24500.0, -90.0}, case_t{2, 40000.0, -90.0}, case_t{4, 24500.0, -48.0},
                           case_t{4, 37000.0, -48.0}, case_t{4, 70000.0, -48.0}, case_t{4, 90000.0, -48.0}}) {
        const std::vector<float> in = fx_sine(c.hz, 48 * 100 * c.factor, 1.0, RATE * c.factor);
        const std::vector<float> out = c.factor == 2 ? downsample<2>(in) : downsample<4>(in);
        EXPECT_LT(level_db(out, 48 * 10) + 3.0, c.max_db) << c.factor << "x " << c.hz;
    }
}

TEST(DspSampleRateConverter, TwoInputWrapperRunsTheKernelOnBothOversampledInputs) {
    dsp_sample_rate_converter_fx2<4> wrapper{};
    const std::vector<float> a = fx_sine(1000.0, 48 * 100, 0.5);
    const std::vector<float> b = fx_sine(3000.0, 48 * 100, 0.25);
    std::vector<float> out(a.size());
    for (size_t at = 0; at < a.size(); at += SYNTH_CHUNK)
        wrapper.process(a.data() + at, b.data() + at, out.data() + at, [](float* x, const float* y, size_t n) {
            for (size_t i = 0; i < n; ++i) x[i] += y[i];
        });
    // A sum is linear, so the result is the delayed sum of the inputs: its
    // level is that of two uncorrelated sines.
    const double expected = 10.0 * std::log10(0.5 * 0.5 / 2.0 + 0.25 * 0.25 / 2.0);
    EXPECT_NEAR(level_db(out, 48 * 20), expected, 0.1);
}

} // namespace
