// The 2x and 4x converters of the oversampling effects: cascaded polyphase
// half-band stages (2x, then 2x again), and the wrappers that run a nonlinear
// kernel between them on one chunk.
#pragma once

#include <array>
#include <cstddef>

#include "synth/dsp_param.h"

// Below this the round trip is flat and free of images and of aliases of
// what the kernel makes; between it and 24 kHz the stages' transition lets
// some through.
constexpr double DSP_SAMPLE_RATE_CONVERTER_PROTECTED_HZ = 18000.0;

namespace dsp_sample_rate_converter_private {

// A half-band low-pass of 4 * pairs - 1 taps is 0.5 at its centre, zero at
// every other even distance from it, and symmetric, so one output needs
// `pairs` multiplies of summed sample pairs. Its response is mirrored about a
// quarter of its rate: flat to 18 kHz means stopped from rate / 2 - 18 kHz.
struct halfband_design {
    size_t pairs;
    double kaiser_beta;
};

// 48 to 96 kHz and back: flat within 0.0001 dB to 18 kHz, at least 100 dB
// down from 30 kHz, so nothing the kernel makes above 30 kHz folds into
// 0..18 kHz, and the images of 0..18 kHz are gone.
inline constexpr halfband_design STAGE_SHARP = {13, 10.18};
// 96 to 192 kHz and back: the same band needs only 78 kHz and up stopped
// (at least 110 dB), the sharp stage having taken care of 30..48 kHz.
inline constexpr halfband_design STAGE_WIDE = {6, 11.82};

constexpr double halfband_pi = 3.14159265358979323846;

constexpr double halfband_sqrt(double x) {
    if (x <= 0.0) return 0.0;
    double r = x > 1.0 ? x : 1.0;
    for (int i = 0; i < 64; ++i) r = 0.5 * (r + x / r);
    return r;
}

// The modified Bessel function of order zero, from its power series.
constexpr double halfband_bessel_i0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 80; ++k) {
        const double t = x / (2.0 * k);
        term *= t * t;
        sum += term;
    }
    return sum;
}

// The taps at distances 1, 3, 5, ... from the centre of a Kaiser-windowed
// ideal half-band (sin(pi n / 2) / (pi n)), times `gain`.
template <size_t pairs> constexpr std::array<float, pairs> halfband_taps(double beta, double gain) {
    std::array<float, pairs> g{};
    const double half_length = double(2 * pairs);
    for (size_t k = 0; k < pairs; ++k) {
        const double n = double(2 * k + 1);
        const double r = n / half_length;
        const double window = halfband_bessel_i0(beta * halfband_sqrt(1.0 - r * r)) / halfband_bessel_i0(beta);
        const double sign = k % 2 == 0 ? 1.0 : -1.0;
        g[k] = float(gain * sign * window / (halfband_pi * n));
    }
    return g;
}

// The sums over n new samples (a multiple of 8), `x` holding 2 * pairs - 1
// samples of history before the first: filtered[i] = sum over k of g[k] *
// (x[i + pairs + k] + x[i + pairs - 1 - k]). The upsampler's outputs
// interleave them with the centre's copies x[i + pairs]; the decimator's add
// half of odd[i + pairs - 1] to them.
void upsample_13(const float* x, const float* g, float* out, size_t n);
void upsample_6(const float* x, const float* g, float* out, size_t n);
void decimate_13(const float* even, const float* odd, const float* g, float* out, size_t n);
void decimate_6(const float* even, const float* odd, const float* g, float* out, size_t n);
// Splits 2n samples into the even and the odd ones.
void deinterleave(const float* in, float* even, float* odd, size_t n);

template <size_t pairs> inline void upsample(const float* x, const float* g, float* out, size_t n) {
    static_assert(pairs == STAGE_SHARP.pairs || pairs == STAGE_WIDE.pairs);
    if constexpr (pairs == STAGE_SHARP.pairs) upsample_13(x, g, out, n);
    else upsample_6(x, g, out, n);
}
template <size_t pairs>
inline void decimate(const float* even, const float* odd, const float* g, float* out, size_t n) {
    static_assert(pairs == STAGE_SHARP.pairs || pairs == STAGE_WIDE.pairs);
    if constexpr (pairs == STAGE_SHARP.pairs) decimate_13(even, odd, g, out, n);
    else decimate_6(even, odd, g, out, n);
}

constexpr size_t VECTOR = 8;

} // namespace dsp_sample_rate_converter_private

// Doubles the rate of `length` inputs: each input gives a filtered sample
// and a plain copy (the half-band's centre tap), 2 * pairs - 1 output
// samples late.
template <const dsp_sample_rate_converter_private::halfband_design& design, size_t length> struct dsp_halfband_up {
    static constexpr size_t PAIRS = design.pairs;
    static constexpr size_t HISTORY = 2 * PAIRS - 1;
    static_assert(length % dsp_sample_rate_converter_private::VECTOR == 0);
    // Twice the prototype, for the zeros stuffed between the inputs.
    static constexpr std::array<float, PAIRS> taps =
        dsp_sample_rate_converter_private::halfband_taps<PAIRS>(design.kaiser_beta, 2.0);

    float history[HISTORY]; // the last inputs, oldest first

    // Writes 2 * length outputs.
    void process(const float* in, float* out) {
        float line[HISTORY + length];
        for (size_t i = 0; i < HISTORY; ++i) line[i] = history[i];
        for (size_t i = 0; i < length; ++i) line[HISTORY + i] = in[i];
        dsp_sample_rate_converter_private::upsample<PAIRS>(line, taps.data(), out, length);
        for (size_t i = 0; i < HISTORY; ++i) history[i] = line[length + i];
    }
};

// Halves the rate, writing `length` outputs from 2 * length inputs: the even
// inputs go through the taps, the odd ones through the centre.
template <const dsp_sample_rate_converter_private::halfband_design& design, size_t length> struct dsp_halfband_down {
    static constexpr size_t PAIRS = design.pairs;
    static constexpr size_t HISTORY = 2 * PAIRS - 1;
    static_assert(length % dsp_sample_rate_converter_private::VECTOR == 0);
    static constexpr std::array<float, PAIRS> taps =
        dsp_sample_rate_converter_private::halfband_taps<PAIRS>(design.kaiser_beta, 1.0);

    float even_history[HISTORY];
    float odd_history[HISTORY];

    void process(const float* in, float* out) {
        float even[HISTORY + length];
        float odd[HISTORY + length];
        for (size_t i = 0; i < HISTORY; ++i) even[i] = even_history[i];
        for (size_t i = 0; i < HISTORY; ++i) odd[i] = odd_history[i];
        dsp_sample_rate_converter_private::deinterleave(in, even + HISTORY, odd + HISTORY, length);
        dsp_sample_rate_converter_private::decimate<PAIRS>(even, odd, taps.data(), out, length);
        for (size_t i = 0; i < HISTORY; ++i) even_history[i] = even[length + i];
        for (size_t i = 0; i < HISTORY; ++i) odd_history[i] = odd[length + i];
    }
};

// Up and back down by `factor` (2 or 4) around a chunk.
template <unsigned factor, size_t length> struct dsp_sample_rate_converter_up;
template <size_t length> struct dsp_sample_rate_converter_up<2, length> {
    dsp_halfband_up<dsp_sample_rate_converter_private::STAGE_SHARP, length> sharp;
    void process(const float* in, float* out) { sharp.process(in, out); }
};
template <size_t length> struct dsp_sample_rate_converter_up<4, length> {
    dsp_halfband_up<dsp_sample_rate_converter_private::STAGE_SHARP, length> sharp;
    dsp_halfband_up<dsp_sample_rate_converter_private::STAGE_WIDE, 2 * length> wide;
    void process(const float* in, float* out) {
        float twice[2 * length];
        sharp.process(in, twice);
        wide.process(twice, out);
    }
};
template <unsigned factor, size_t length> struct dsp_sample_rate_converter_down;
template <size_t length> struct dsp_sample_rate_converter_down<2, length> {
    dsp_halfband_down<dsp_sample_rate_converter_private::STAGE_SHARP, length> sharp;
    void process(const float* in, float* out) { sharp.process(in, out); }
};
template <size_t length> struct dsp_sample_rate_converter_down<4, length> {
    dsp_halfband_down<dsp_sample_rate_converter_private::STAGE_WIDE, 2 * length> wide;
    dsp_halfband_down<dsp_sample_rate_converter_private::STAGE_SHARP, length> sharp;
    void process(const float* in, float* out) {
        float twice[2 * length];
        wide.process(in, twice);
        sharp.process(twice, out);
    }
};

// The round trip's delay in engine-rate samples: each stage delays by
// 2 * pairs - 1 samples at its faster rate, both ways.
template <unsigned factor> constexpr double dsp_sample_rate_converter_latency() {
    constexpr double sharp = double(2 * dsp_sample_rate_converter_private::STAGE_SHARP.pairs - 1);
    constexpr double wide = double(2 * dsp_sample_rate_converter_private::STAGE_WIDE.pairs - 1);
    return factor == 2 ? sharp : sharp + wide / 2.0;
}

// Runs a one-input kernel `kernel(float* block, size_t count)` at `factor`
// times the engine rate on one chunk.
template <unsigned factor> struct dsp_sample_rate_converter_fx {
    static constexpr size_t OVERSAMPLED = SYNTH_CHUNK * factor;
    dsp_sample_rate_converter_up<factor, SYNTH_CHUNK> up;
    dsp_sample_rate_converter_down<factor, SYNTH_CHUNK> down;

    // `out` may be `in`.
    template <class Kernel> void process(const float* in, float* out, Kernel&& kernel) {
        float block[OVERSAMPLED];
        up.process(in, block);
        kernel(block, OVERSAMPLED);
        down.process(block, out);
    }
};

// Runs a two-input kernel `kernel(float* a, const float* b, size_t count)`,
// which leaves its result in `a`, at `factor` times the engine rate.
template <unsigned factor> struct dsp_sample_rate_converter_fx2 {
    static constexpr size_t OVERSAMPLED = SYNTH_CHUNK * factor;
    dsp_sample_rate_converter_up<factor, SYNTH_CHUNK> up1;
    dsp_sample_rate_converter_up<factor, SYNTH_CHUNK> up2;
    dsp_sample_rate_converter_down<factor, SYNTH_CHUNK> down;

    // `out` may be either input.
    template <class Kernel> void process(const float* in1, const float* in2, float* out, Kernel&& kernel) {
        float block1[OVERSAMPLED];
        float block2[OVERSAMPLED];
        up1.process(in1, block1);
        up2.process(in2, block2);
        kernel(block1, static_cast<const float*>(block2), OVERSAMPLED);
        down.process(block1, out);
    }

    // A kernel `kernel(float* block, size_t count)` whose two inputs were
    // combined linearly at the engine rate into `in`: only the first
    // upsampler runs.
    template <class Kernel> void process_combined(const float* in, float* out, Kernel&& kernel) {
        float block[OVERSAMPLED];
        up1.process(in, block);
        kernel(block, OVERSAMPLED);
        down.process(block, out);
    }
};
