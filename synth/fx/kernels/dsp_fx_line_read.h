// Linear-interpolated reads of a circular delay line at four consecutive write
// positions, each with its own delay: the chorus and the rotary speakers read
// their moving taps this way, four samples at a time.
#pragma once

#include <cstdint>
#include <immintrin.h>

// The reads at positions w .. w + 3 (below `length`) delayed by d, as the
// scalar read at each position would give them.
inline __m128 dsp_fx_line_read4(const float* line, uint32_t length_samples, uint32_t w, __m128 d) {
    const __m128 length = _mm_set1_ps(float(length_samples));
    const __m128i top = _mm_set1_epi32(int(length_samples));
    __m128 v = _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(int(w)), _mm_setr_epi32(0, 1, 2, 3))), d);
    v = _mm_add_ps(v, _mm_and_ps(_mm_cmplt_ps(v, _mm_setzero_ps()), length));
    __m128i a = _mm_cvttps_epi32(v);
    const __m128 f = _mm_sub_ps(v, _mm_cvtepi32_ps(a));
    // A tap that moves by less than a sample per sample mostly reads four
    // neighbours well inside the line (where no index wraps): then two plain
    // loads fetch the same values as the gather.
    const int32_t a0 = _mm_cvtsi128_si32(a);
    const __m128i run = _mm_add_epi32(_mm_set1_epi32(a0), _mm_setr_epi32(0, 1, 2, 3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, run)) == 0xFFFF && uint32_t(a0) + 4 < length_samples) {
        const __m128 x = _mm_loadu_ps(line + a0);
        const __m128 y = _mm_loadu_ps(line + a0 + 1);
        return _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(y, x), f));
    }
    a = _mm_sub_epi32(a, _mm_andnot_si128(_mm_cmplt_epi32(a, top), top)); // v rounded up to the length
    __m128i b = _mm_add_epi32(a, _mm_set1_epi32(1));
    b = _mm_and_si128(b, _mm_cmplt_epi32(b, top));
    alignas(16) int32_t ia[4], ib[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(ia), a);
    _mm_store_si128(reinterpret_cast<__m128i*>(ib), b);
    const __m128 x = _mm_setr_ps(line[ia[0]], line[ia[1]], line[ia[2]], line[ia[3]]);
    const __m128 y = _mm_setr_ps(line[ib[0]], line[ib[1]], line[ib[2]], line[ib[3]]);
    return _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(y, x), f));
}
