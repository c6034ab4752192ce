// Tests for exact silence, the ground on which the engine skips work whose
// result it can prove: a stage at rest that hears only zeros gives zeros and
// stays at rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// True when every sample is a zero of either sign. On the bits, so that it
// vectorises; a NaN or an infinity is not silence.
inline bool dsp_block_is_zero(const float* x, size_t n) {
    uint32_t any = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &x[i], sizeof bits);
        any |= bits & 0x7FFFFFFFu;
    }
    return any == 0;
}

// True when every sample is +0, bit for bit: the one zero that a stage fed
// with it turns into nothing but +0 again.
inline bool dsp_block_is_clear(const float* x, size_t n) {
    uint32_t any = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &x[i], sizeof bits);
        any |= bits;
    }
    return any == 0;
}

// True when no sample is a NaN or an infinity: such a block times a gain of
// 0 adds only zeros. On the bits, as above.
inline bool dsp_block_is_finite(const float* x, size_t n) {
    uint32_t all = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &x[i], sizeof bits);
        // The exponent field is all ones only for a NaN or an infinity.
        all |= ((bits & 0x7F800000u) == 0x7F800000u) ? 1u : 0u;
    }
    return all == 0;
}

// Writes +0 to N samples with plain vector stores, unrolled: a zeroing loop
// or memset of a chunk would become a string instruction, whose start-up
// costs more than the stores.
template <size_t N>
inline void dsp_block_clear(float* x) {
    static_assert(N % 4 == 0);
    typedef float zeros_t __attribute__((vector_size(16)));
    const zeros_t zeros{};
#pragma GCC unroll 16
    for (size_t i = 0; i < N; i += 4) std::memcpy(x + i, &zeros, sizeof zeros);
}
