// Cheap approximations shared by the wind-instrument models: a soft clipper,
// a power of two and a base-two logarithm accurate to a few thousandths, and
// a square root from the reciprocal estimate.
#pragma once

#include <bit>
#include <cstdint>

// x (27 + x^2) / (27 + 9 x^2), reaching +-1 at +-3 and flat beyond.
inline float dsp_soft_clip(float x) {
    if (x < -3.0f) return -1.0f;
    if (x > 3.0f) return 1.0f;
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// 2^p through the float's exponent bits and a rational correction of the
// fraction.
inline float dsp_fast_exp2(float p) {
    if (p < -126.0f) p = -126.0f;
    if (p > 127.0f) p = 127.0f;
    const int whole = static_cast<int>(p);
    const float z = p - float(whole) + (p < 0.0f ? 1.0f : 0.0f);
    const float bits = 8388608.0f * (p + 121.274055f + 27.728024f / (4.8425255f - z) - 1.4901291f * z);
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}

constexpr float DSP_FAST_LOG2_PARABOLA_AT_ONE = 2.0246658f - 0.34484842f;

// log2 x for x > 0 from the biased exponent and a parabola through the
// mantissa.
inline float dsp_fast_log2(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const int exponent = int((bits >> 23) & 0xFFu) - 127;
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u); // 1..2
    // The parabola is exact at both ends of the mantissa.
    return float(exponent) + (2.0246658f - 0.34484842f * m) * m - DSP_FAST_LOG2_PARABOLA_AT_ONE;
}

// sqrt(x) by one Newton step on the reciprocal-square-root estimate; 0 for
// values too small to be normal.
inline float dsp_fast_sqrt(float x) {
    if (!(x >= 1.1754944e-38f)) return 0.0f;
    float y = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<uint32_t>(x) >> 1));
    y = y * (1.5f - 0.5f * x * y * y);
    return x * y;
}

// White noise for per-sample use: one word of the engine's generator seeds a
// chunk, and a counter hashed per sample spreads it, so samples are
// independent of each other (no serial chain) and a seeded engine still
// renders the same noise.
struct dsp_chunk_noise {
    uint32_t key;
    uint32_t counter = 0;
    explicit dsp_chunk_noise(uint32_t seed) : key(seed) {}
    static uint32_t hash(uint32_t x) {
        x ^= x >> 16;
        x *= 0x7FEB352Du;
        x ^= x >> 15;
        x *= 0x846CA68Bu;
        x ^= x >> 16;
        return x;
    }
    uint32_t word() { return hash(key + 0x9E3779B9u * ++counter); }
    // Uniform in -1..1.
    float bipolar() { return float(word() >> 8) * (1.0f / 8388608.0f) - 1.0f; }
};
