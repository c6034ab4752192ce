#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/kernels/dsp_artin_vfof.h"
#include "synth/fx/filters/synth_dsp_fx_formant_filter.h"

namespace {

constexpr unsigned char FORMANT_FILTER = 4;
constexpr double RATE = 48000.0;
constexpr float CLIP_TOP = 28.0f / 36.0f; // the clip curve at the largest 16-bit sum

std::vector<float> noise(size_t n, float amplitude, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-amplitude, amplitude);
    std::vector<float> x(n);
    for (float& v : x) v = u(rng);
    return x;
}

// Level of the component at f Hz (Hann-windowed DFT).
double level(const std::vector<float>& x, double f) {
    double re = 0, im = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(x.size()));
        re += w * x[i] * std::cos(2 * M_PI * f * double(i) / RATE);
        im -= w * x[i] * std::sin(2 * M_PI * f * double(i) / RATE);
    }
    return std::hypot(re, im) / double(x.size());
}

} // namespace

// Fully wet and at its loudest settings, a minute of loud noise never leaves
// the clip curve's range.
TEST(SynthDspFxFormantFilter, OutputStaysWithinTheClipCurve) {
    EXPECT_NEAR(dsp_artin_vfof_clip(1.0f), CLIP_TOP, 1e-6);
    EXPECT_EQ(dsp_artin_vfof_clip(4.0f), 1.0f);
    for (unsigned char vowel : {0, 64, 127})
        for (unsigned char age : {0, 127}) {
            auto rig = make_fx_rig(FORMANT_FILTER);
            rig->bytes[2] = 127; // send
            rig->bytes[3] = 127; // fully wet
            rig->bytes[4] = vowel;
            rig->bytes[5] = age;
            ASSERT_TRUE(rig->build());
            rig->run(noise(48000, 1.0f, 1)); // the dry/wet smoother settles
            const std::vector<float> out = rig->run(noise(10 * 48000, 3.0f, vowel + age));
            EXPECT_FALSE(signal_has_bad_float(out.data(), out.size()));
            EXPECT_LE(signal_peak(out.data(), out.size()), CLIP_TOP + 1e-3) << int(vowel) << " " << int(age);
        }
}

// Input beyond +-1 wraps in the 16-bit conversion: 1.5 is heard as the value
// it wraps to.
TEST(SynthDspFxFormantFilter, InputBeyondFullScaleWraps) {
    dsp_artin_vfof a, b;
    a.set(0.3f, 0.6f);
    b.set(0.3f, 0.6f);
    std::vector<float> loud(480), wrapped(480);
    for (size_t i = 0; i < loud.size(); ++i) {
        loud[i] = (i / 24) % 2 ? 1.5f : -1.5f;
        const int v = int(loud[i] * 32767.0f);
        wrapped[i] = float(int16_t(uint16_t(v))) / 32767.0f;
    }
    a.process_fx(loud.data(), loud.size());
    b.process_fx(wrapped.data(), wrapped.size());
    EXPECT_EQ(loud, wrapped);
}

// The vowel moves the formants: "A" (byte 0) rings around 1.3 kHz, "I"
// (byte 64, next to it) around 540 Hz.
TEST(SynthDspFxFormantFilter, VowelsMoveTheFormants) {
    const auto spectrum_at = [](unsigned char vowel, double f) {
        auto rig = make_fx_rig(FORMANT_FILTER);
        rig->bytes[2] = 127;
        rig->bytes[3] = 127;
        rig->bytes[4] = vowel;
        rig->bytes[5] = 64;
        rig->build();
        rig->run(noise(48000, 0.2f, 3));
        const std::vector<float> out = rig->run(noise(96000, 0.2f, 4));
        double sum = 0.0;
        for (int k = -10; k <= 10; ++k) sum += level(out, f + 10.0 * k);
        return sum;
    };
    const unsigned char A = 0, I = 64;
    EXPECT_GT(spectrum_at(A, 1300.0), 2.0 * spectrum_at(I, 1300.0));
    EXPECT_GT(spectrum_at(I, 540.0), 2.0 * spectrum_at(A, 540.0));
}
