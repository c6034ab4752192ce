#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/kernels/dsp_sample_rate_converter.h"

namespace {

constexpr double RATE = 48000.0;
constexpr double PROTECTED_HZ = DSP_SAMPLE_RATE_CONVERTER_PROTECTED_HZ;

// The wide stage's length with a window for a flat band: too short for the
// sharp stage's job, which the measures below must see.
constexpr dsp_sample_rate_converter_private::halfband_design TOO_SHORT = {6, 4.62};

template <unsigned factor> std::vector<float> upsample(const std::vector<float>& in) {
    dsp_sample_rate_converter_up<factor, SYNTH_CHUNK> up{};
    std::vector<float> out(in.size() * factor);
    for (size_t at = 0; at + SYNTH_CHUNK <= in.size(); at += SYNTH_CHUNK)
        up.process(in.data() + at, out.data() + at * factor);
    return out;
}

std::vector<float> upsample_too_short(const std::vector<float>& in) {
    dsp_halfband_up<TOO_SHORT, SYNTH_CHUNK> up{};
    std::vector<float> out(in.size() * 2);
    for (size_t at = 0; at + SYNTH_CHUNK <= in.size(); at += SYNTH_CHUNK)
        up.process(in.data() + at, out.data() + at * 2);
    return out;
}

template <unsigned factor> std::vector<float> downsample(const std::vector<float>& in) {
    dsp_sample_rate_converter_down<factor, SYNTH_CHUNK> down{};
    std::vector<float> out(in.size() / factor);
    for (size_t at = 0; at + SYNTH_CHUNK <= out.size(); at += SYNTH_CHUNK)
        down.process(in.data() + at * factor, out.data() + at);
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

template <unsigned factor> void expect_passband_flat() {
    for (double hz : {100.0, 1000.0, 5000.0, 9000.0, 12000.0, 15000.0, 17000.0, PROTECTED_HZ}) {
        const std::vector<float> in = fx_sine(hz, 48 * 200, 0.5);
        const std::vector<float> out = round_trip<factor>(in);
        EXPECT_NEAR(level_db(out, 48 * 20), level_db(in, 48 * 20), 0.1) << factor << "x " << hz << " Hz";
    }
}

TEST(DspSampleRateConverter, RoundTripIsFlatTo18Kilohertz) {
    expect_passband_flat<2>();
    expect_passband_flat<4>();
}

TEST(DspSampleRateConverter, EveryPhaseHasUnityGainAtDc) {
    const std::vector<float> ones(48 * 4, 1.0f);
    for (const std::vector<float>& out : {upsample<2>(ones), upsample<4>(ones)})
        for (size_t i = 48 * 3; i < out.size(); ++i) ASSERT_NEAR(out[i], 1.0f, 1e-5f) << i;
    const std::vector<float> down2 = downsample<2>(std::vector<float>(48 * 2 * 4, 1.0f));
    const std::vector<float> down4 = downsample<4>(std::vector<float>(48 * 4 * 4, 1.0f));
    for (const std::vector<float>* out : {&down2, &down4})
        for (size_t i = 48; i < out->size(); ++i) ASSERT_NEAR((*out)[i], 1.0f, 1e-5f) << i;
}

// An impulse comes out centred on the stated delay (the filters are
// symmetric, so the centre of its energy is exact).
TEST(DspSampleRateConverter, RoundTripDelayIsTheStatedLatency) {
    constexpr size_t AT = 100;
    std::vector<float> impulse(48 * 6, 0.0f);
    impulse[AT] = 1.0f;
    const auto centre = [](const std::vector<float>& y) {
        double moment = 0.0, energy = 0.0;
        for (size_t t = 0; t < y.size(); ++t) {
            moment += double(t) * double(y[t]) * double(y[t]);
            energy += double(y[t]) * double(y[t]);
        }
        return moment / energy - double(AT);
    };
    EXPECT_NEAR(centre(round_trip<2>(impulse)), dsp_sample_rate_converter_latency<2>(), 0.01);
    EXPECT_NEAR(centre(round_trip<4>(impulse)), dsp_sample_rate_converter_latency<4>(), 0.01);
    EXPECT_DOUBLE_EQ(dsp_sample_rate_converter_latency<2>(), 25.0);
    EXPECT_DOUBLE_EQ(dsp_sample_rate_converter_latency<4>(), 30.5);
}

// The images of the engine-rate signal (around 48 kHz and its multiples) are
// what the upsampler removes; the nearest image of f is at 48 kHz - f.
TEST(DspSampleRateConverter, UpsamplingRejectsTheImagesOfTheProtectedBand) {
    const auto images = [](const std::vector<float>& up, unsigned factor, double hz) {
        std::vector<float> x(up.begin() + 512 * factor, up.end());
        x.resize(4096 * factor);
        return strongest_above_db(x, factor * RATE, 48000.0 - hz - 500.0);
    };
    for (double hz : {1000.0, 5000.0, 11000.0, 15500.0, 17900.0}) {
        const std::vector<float> in = fx_sine(hz, 4096 + 1024, 0.5);
        EXPECT_LT(images(upsample<2>(in), 2, hz), -90.0) << "2x " << hz;
        EXPECT_LT(images(upsample<4>(in), 4, hz), -90.0) << "4x " << hz;
    }
    // The measure sees a filter too short for the band.
    const std::vector<float> in = fx_sine(17900.0, 4096 + 1024, 0.5);
    EXPECT_GT(images(upsample_too_short(in), 2, 17900.0), -80.0);
}

// What the kernel produces above the engine's Nyquist frequency must not
// fold back into 0..18 kHz: each case's alias lands inside it.
TEST(DspSampleRateConverter, DownsamplingRejectsWhatWouldAliasIntoTheProtectedBand) {
    struct case_t {
        unsigned factor;
        double hz;
    };
    for (const case_t c : {case_t{2, 30500.0}, case_t{2, 40000.0}, case_t{2, 47000.0}, case_t{4, 30500.0},
                           case_t{4, 45000.0}, case_t{4, 60000.0}, case_t{4, 80000.0}, case_t{4, 95000.0}}) {
        const std::vector<float> in = fx_sine(c.hz, 48 * 100 * c.factor, 1.0, RATE * c.factor);
        const std::vector<float> out = c.factor == 2 ? downsample<2>(in) : downsample<4>(in);
        EXPECT_LT(level_db(out, 48 * 10) + 3.0, -90.0) << c.factor << "x " << c.hz;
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
