#include "synth/fx/kernels/dsp_sample_rate_converter.h"
#include "synth/dsp_vector_clones.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace dsp_sample_rate_converter_private {

namespace {

typedef float v8 __attribute__((vector_size(32)));

// Loads into a vector without a function that returns one (whose calling
// convention would differ between the builds).
inline void load8(v8& v, const float* p) { std::memcpy(&v, p, sizeof v); }

template <unsigned factor> inline void upsample(const float* x0, float* out, size_t n) {
    using up = SampleRateConverter<factor, SYNTH_CHUNK>;
    constexpr size_t P = up::PER_PHASE, S = up::SPLIT;
    const auto& c = up::coefficients;
    for (size_t i = 0; i < n; i += VECTOR_OUTPUTS) {
        v8 acc[S][factor] = {};
        for (size_t j = 0; j < P; j += S)
            for (size_t s = 0; s < S; ++s) {
                v8 x;
                load8(x, x0 + i + j + s);
                for (size_t phase = 0; phase < factor; ++phase) acc[s][phase] += c[j + s][phase] * x;
            }
        for (size_t phase = 0; phase < factor; ++phase) {
            v8 sum = {};
            for (size_t s = 0; s < S; ++s) sum += acc[s][phase];
            for (size_t k = 0; k < VECTOR_OUTPUTS; ++k) out[(i + k) * factor + phase] = sum[k];
        }
    }
}

} // namespace

DSP_VECTOR_CLONES void upsample_2x(const float* x0, float* out, size_t n) {
    upsample<2>(x0, out, n);
}

DSP_VECTOR_CLONES void upsample_4x(const float* x0, float* out, size_t n) {
    upsample<4>(x0, out, n);
}

namespace {

// Outputs per pass: the inputs of one chunk at 4x fit the line.
constexpr size_t DECIMATE_OUTPUTS = SYNTH_CHUNK;
constexpr size_t DECIMATE_LINE = TAPS - 1 + 4 * DECIMATE_OUTPUTS;

} // namespace

// The ring's history is laid out in time order before the new inputs, so
// each output reads one ascending run. Writing single samples into the ring
// and loading them as a vector at once stalled on every output.
DSP_VECTOR_CLONES void decimate(float* ring, unsigned& position,
                                                               const float* coefficients, const float* in,
                                                               float* out, unsigned long count, unsigned factor) {
    static_assert(TAPS % PARTIAL_SUMS == 0 && PARTIAL_SUMS == VECTOR_OUTPUTS);
    constexpr size_t GROUPS = TAPS / PARTIAL_SUMS;
    float reversed_taps[TAPS];
    for (size_t n = 0; n < TAPS; ++n) reversed_taps[n] = coefficients[TAPS - 1 - n];
    float line[DECIMATE_LINE];
    while (count > 0) {
        const size_t m = count < DECIMATE_OUTPUTS ? count : DECIMATE_OUTPUTS;
        const size_t inputs = m * factor;
        // ring[position + n] is the n-th newest input.
        for (size_t n = 0; n < TAPS - 1; ++n) line[TAPS - 2 - n] = ring[position + n];
        std::memcpy(line + TAPS - 1, in, inputs * sizeof(float));
        for (size_t i = 0; i < m; ++i) {
            // Lane r of group g holds tap TAPS - 1 - 8g - r: the scalar form's
            // partial sum 7 - r, added in the same order of taps.
            const float* x = line + (i + 1) * factor - 1;
            v8 acc = {};
            for (size_t g = GROUPS; g-- > 0;) {
                v8 c, v;
                load8(c, reversed_taps + g * PARTIAL_SUMS);
                load8(v, x + g * PARTIAL_SUMS);
                acc += c * v;
            }
            float total = 0.0f;
            for (size_t r = PARTIAL_SUMS; r-- > 0;) total += acc[r];
            out[i] = total;
        }
        const float* newest = line + TAPS - 2 + inputs;
        for (size_t n = 0; n < TAPS; ++n) ring[n] = ring[n + TAPS] = newest[-static_cast<ptrdiff_t>(n)];
        position = 0;
        in += inputs;
        out += m;
        count -= m;
    }
}

} // namespace dsp_sample_rate_converter_private
