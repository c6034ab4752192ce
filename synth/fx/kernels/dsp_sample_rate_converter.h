// The 2x and 4x converters of the oversampling effects: a polyphase upsampler
// and a decimating FIR, both 48-tap linear-phase low-passes, and the wrappers
// that run a nonlinear kernel between them on one chunk.
#pragma once

#include <array>
#include <cstddef>

#include "synth/dsp_param.h"

namespace dsp_sample_rate_converter_private {

constexpr size_t TAPS = 48;
constexpr size_t UP_HISTORY = 24; // input samples the upsampler keeps

// The first half of each symmetric prototype; the second half mirrors it.
// Both are minimax low-passes from 12 kHz (the passband) to 24 kHz (the
// stopband), each polyphase branch scaled to unity gain at DC, so a prototype
// sums to its factor. 2x: flat within 0.001 dB through both filters and at
// least 99 dB down; 4x, whose transition is half as wide for its rate: flat
// within 0.03 dB and at least 50 dB down. Nothing above 24 kHz folds back into the
// band unattenuated.
constexpr size_t HALF = TAPS / 2;
constexpr float PROTOTYPE_2X_HALF[HALF] = {
    4.75097102e-05f, 0.000163945102f, 3.07953017e-05f, -0.000549992263f,
    -0.000846332703f, 0.000433180196f, 0.00261990407f, 0.00204164582f,
    -0.00333207291f, -0.00777160021f, -0.00182043765f, 0.0125407935f,
    0.0161235449f, -0.00556073763f, -0.0330089175f, -0.0234424879f,
    0.0314417745f, 0.0697514744f, 0.0171400334f, -0.10166689f,
    -0.137526186f, 0.0484331777f, 0.409581657f, 0.705176219f,
};
constexpr float PROTOTYPE_4X_HALF[HALF] = {
    0.00813805654f, 0.0062356557f, 0.00401072333f, -0.00222758495f,
    -0.0111275963f, -0.0191869682f, -0.021619438f, -0.0144608133f,
    0.00303240365f, 0.0268933159f, 0.0483627319f, 0.0563450007f,
    0.0419245839f, 0.00275178205f, -0.0534410543f, -0.108402192f,
    -0.137833975f, -0.118086631f, -0.0342622931f, 0.111933229f,
    0.300701517f, 0.497736087f, 0.660606089f, 0.75197737f,
};

constexpr std::array<float, TAPS> mirrored(const float (&half)[HALF]) {
    std::array<float, TAPS> h{};
    for (size_t n = 0; n < HALF; ++n) {
        h[n] = half[n];
        h[TAPS - 1 - n] = half[n];
    }
    return h;
}

template <unsigned factor> constexpr std::array<float, TAPS> prototype = {};
template <> inline constexpr std::array<float, TAPS> prototype<2> = mirrored(PROTOTYPE_2X_HALF);
template <> inline constexpr std::array<float, TAPS> prototype<4> = mirrored(PROTOTYPE_4X_HALF);

// The upsampler's coefficients by tap and phase: entry [j][phase] weighs the
// j-th oldest of the taps' input samples, so each output is a dot product over
// input samples in ascending time order and all phases advance together.
template <unsigned factor> constexpr std::array<std::array<float, factor>, TAPS / factor> branches() {
    std::array<std::array<float, factor>, TAPS / factor> c{};
    constexpr size_t per_phase = TAPS / factor;
    for (size_t phase = 0; phase < factor; ++phase)
        for (size_t j = 0; j < per_phase; ++j) c[j][phase] = prototype<factor>[(per_phase - 1 - j) * factor + phase];
    return c;
}

// Independent partial sums per output, so the multiply-adds of one dot
// product need not wait on each other.
constexpr size_t PARTIAL_SUMS = 8;

// The decimator's coefficients: the prototype at unity DC gain.
template <unsigned factor> constexpr std::array<float, TAPS> decimator() {
    std::array<float, TAPS> c{};
    for (size_t n = 0; n < TAPS; ++n) c[n] = prototype<factor>[n] / float(factor);
    return c;
}

// The same arithmetic as the loops below, eight outputs at a time in vector
// lanes (each lane keeps the scalar order of its sums, so the results are
// the same), built for the widest vectors the processor has.
constexpr size_t VECTOR_OUTPUTS = 8;
// `x0` is the first tap's input of output 0; `n` a multiple of 8.
void upsample_2x(const float* x0, float* out, size_t n);
void upsample_4x(const float* x0, float* out, size_t n);
// The decimator's whole run over `count` outputs.
void decimate(float* ring, unsigned& position, const float* coefficients, const float* in, float* out,
              unsigned long count, unsigned factor);

// Polyphase upsampler by `factor`: `factor` outputs per input sample.
template <unsigned factor, size_t length> struct SampleRateConverter {
    static_assert(TAPS % factor == 0 && TAPS / factor <= UP_HISTORY);
    static constexpr size_t PER_PHASE = TAPS / factor;
    static constexpr size_t SPLIT = PARTIAL_SUMS / factor;
    static_assert(PER_PHASE % SPLIT == 0);
    static constexpr std::array<std::array<float, factor>, PER_PHASE> coefficients = branches<factor>();

    float history[UP_HISTORY]; // the last input samples, oldest first

    void Process(const float* in, float* out, unsigned long count) {
        float line[UP_HISTORY + length];
        while (count > 0) {
            const size_t n = count < length ? count : length;
            for (size_t i = 0; i < UP_HISTORY; ++i) line[i] = history[i];
            for (size_t i = 0; i < n; ++i) line[UP_HISTORY + i] = in[i];
            const size_t vectored = n / VECTOR_OUTPUTS * VECTOR_OUTPUTS;
            if constexpr (factor == 2) upsample_2x(line + UP_HISTORY + 1 - PER_PHASE, out, vectored);
            else if constexpr (factor == 4) upsample_4x(line + UP_HISTORY + 1 - PER_PHASE, out, vectored);
            for (size_t i = (factor == 2 || factor == 4) ? vectored : 0; i < n; ++i) {
                const float* x = line + UP_HISTORY + i + 1 - PER_PHASE;
                float acc[SPLIT][factor] = {};
                for (size_t j = 0; j < PER_PHASE; j += SPLIT)
                    for (size_t s = 0; s < SPLIT; ++s)
                        for (size_t phase = 0; phase < factor; ++phase)
                            acc[s][phase] += coefficients[j + s][phase] * x[j + s];
                for (size_t phase = 0; phase < factor; ++phase) {
                    float sum = 0.0f;
                    for (size_t s = 0; s < SPLIT; ++s) sum += acc[s][phase];
                    out[i * factor + phase] = sum;
                }
            }
            for (size_t i = 0; i < UP_HISTORY; ++i) history[i] = line[n + i];
            in += n;
            out += n * factor;
            count -= n;
        }
    }
};

// Decimating FIR by `factor`: one output per `factor` oversampled inputs, from
// a ring of the last TAPS inputs written twice, so the taps always read one
// contiguous run.
template <unsigned factor, size_t length> struct SRC_FIR {
    static constexpr std::array<float, TAPS> coefficients = decimator<factor>();

    float ring[2 * TAPS];
    unsigned position; // newest sample; counts down

    // Reads factor * count oversampled samples and writes count outputs.
    void Process(const float* in, float* out, unsigned long count) {
        decimate(ring, position, coefficients.data(), in, out, count, factor);
    }
};

} // namespace dsp_sample_rate_converter_private

// Runs a one-input kernel `kernel(float* block, size_t count)` at `factor`
// times the engine rate on one chunk.
template <unsigned factor> struct dsp_sample_rate_converter_fx {
    static constexpr size_t OVERSAMPLED = SYNTH_CHUNK * factor;
    dsp_sample_rate_converter_private::SampleRateConverter<factor, SYNTH_CHUNK> up;
    dsp_sample_rate_converter_private::SRC_FIR<factor, SYNTH_CHUNK> down;

    // `out` may be `in`.
    template <class Kernel> void process(const float* in, float* out, Kernel&& kernel) {
        float block[OVERSAMPLED];
        up.Process(in, block, SYNTH_CHUNK);
        kernel(block, OVERSAMPLED);
        down.Process(block, out, SYNTH_CHUNK);
    }
};

// Runs a two-input kernel `kernel(float* a, const float* b, size_t count)`,
// which leaves its result in `a`, at `factor` times the engine rate.
template <unsigned factor> struct dsp_sample_rate_converter_fx2 {
    static constexpr size_t OVERSAMPLED = SYNTH_CHUNK * factor;
    dsp_sample_rate_converter_private::SampleRateConverter<factor, SYNTH_CHUNK> up1;
    dsp_sample_rate_converter_private::SampleRateConverter<factor, SYNTH_CHUNK> up2;
    dsp_sample_rate_converter_private::SRC_FIR<factor, SYNTH_CHUNK> down;

    // `out` may be either input.
    template <class Kernel> void process(const float* in1, const float* in2, float* out, Kernel&& kernel) {
        float block1[OVERSAMPLED];
        float block2[OVERSAMPLED];
        up1.Process(in1, block1, SYNTH_CHUNK);
        up2.Process(in2, block2, SYNTH_CHUNK);
        kernel(block1, static_cast<const float*>(block2), OVERSAMPLED);
        down.Process(block1, out, SYNTH_CHUNK);
    }
};
