#include "synth/fx/kernels/dsp_sample_rate_converter.h"
#include "synth/dsp_vector_clones.h"

#include <cstring>

namespace dsp_sample_rate_converter_private {

namespace {

typedef float v8 __attribute__((vector_size(32)));

// Loads and stores through memcpy rather than functions returning vectors
// (whose calling convention would differ between the builds).
inline void load8(v8& v, const float* p) { std::memcpy(&v, p, sizeof v); }
inline void store8(float* p, const v8& v) { std::memcpy(p, &v, sizeof v); }

// Several blocks of outputs per pass share most of their inputs' loads,
// which bound the loop otherwise; two partial sums per block, so the
// multiply-adds of one output need not all wait on each other.
constexpr size_t BLOCKS = 2;

// What a pass does with its sums: the upsampler interleaves them with the
// centre tap's plain copies, the decimator adds the centre tap's half of the
// odd inputs.
enum class finish { interleave, add_centre };

template <size_t pairs, size_t blocks, finish f>
inline void sums_pass(const float* x, const float* g, const float* centre, float* out) {
    v8 acc[blocks][2] = {};
#pragma GCC unroll 16
    for (size_t k = 0; k < pairs; ++k) {
#pragma GCC unroll 8
        for (size_t b = 0; b < blocks; ++b) {
            v8 a, c;
            load8(a, x + b * VECTOR + pairs + k);
            load8(c, x + b * VECTOR + pairs - 1 - k);
            acc[b][k % 2] += g[k] * (a + c);
        }
    }
    for (size_t b = 0; b < blocks; ++b) {
        const v8 sum = acc[b][0] + acc[b][1];
        v8 m;
        load8(m, centre + b * VECTOR);
        if constexpr (f == finish::interleave) {
            store8(out + 2 * b * VECTOR, __builtin_shufflevector(sum, m, 0, 8, 1, 9, 2, 10, 3, 11));
            store8(out + 2 * b * VECTOR + VECTOR, __builtin_shufflevector(sum, m, 4, 12, 5, 13, 6, 14, 7, 15));
        } else {
            store8(out + b * VECTOR, sum + 0.5f * m);
        }
    }
}

template <size_t pairs, finish f> inline void sums(const float* x, const float* g, const float* centre, float* out, size_t n) {
    constexpr size_t out_step = f == finish::interleave ? 2 : 1;
    size_t i = 0;
    for (; i + BLOCKS * VECTOR <= n; i += BLOCKS * VECTOR)
        sums_pass<pairs, BLOCKS, f>(x + i, g, centre + i, out + out_step * i);
    for (; i < n; i += VECTOR) sums_pass<pairs, 1, f>(x + i, g, centre + i, out + out_step * i);
}

} // namespace

DSP_VECTOR_CLONES void upsample_13(const float* x, const float* g, float* out, size_t n) {
    sums<STAGE_SHARP.pairs, finish::interleave>(x, g, x + STAGE_SHARP.pairs, out, n);
}

DSP_VECTOR_CLONES void upsample_6(const float* x, const float* g, float* out, size_t n) {
    sums<STAGE_WIDE.pairs, finish::interleave>(x, g, x + STAGE_WIDE.pairs, out, n);
}

DSP_VECTOR_CLONES void decimate_13(const float* even, const float* odd, const float* g, float* out, size_t n) {
    sums<STAGE_SHARP.pairs, finish::add_centre>(even, g, odd + STAGE_SHARP.pairs - 1, out, n);
}

DSP_VECTOR_CLONES void decimate_6(const float* even, const float* odd, const float* g, float* out, size_t n) {
    sums<STAGE_WIDE.pairs, finish::add_centre>(even, g, odd + STAGE_WIDE.pairs - 1, out, n);
}

DSP_VECTOR_CLONES void deinterleave(const float* in, float* even, float* odd, size_t n) {
    for (size_t i = 0; i < n; i += VECTOR) {
        v8 p, q;
        load8(p, in + 2 * i);
        load8(q, in + 2 * i + VECTOR);
        store8(even + i, __builtin_shufflevector(p, q, 0, 2, 4, 6, 8, 10, 12, 14));
        store8(odd + i, __builtin_shufflevector(p, q, 1, 3, 5, 7, 9, 11, 13, 15));
    }
}

} // namespace dsp_sample_rate_converter_private
