#include "synth/fx/kernels/dsp_artin_vfof.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstring>

#include "synth/dsp_vector_clones.h"
#include "synth/osc/kernels/dsp_artin_fixed.h"

namespace {

constexpr unsigned AGES = 5, VOWELS = 5;
constexpr int32_t OCTAVE = 1536; // the table's pitches sit an octave below the lookup

// Pitch (1/128 semitone) of each formant by age row, vowel (A E I O U) and formant.
constexpr int16_t FORMANT_FREQUENCY[AGES * VOWELS * dsp_artin_vfof::FORMANTS] = {
    9519,  10738, 12448, 12636, 12892, 8620,  11720, 12591, 12932, 13158, 7579,  11891, 12768, 13122, 13323,
    8620,  10013, 12591, 12768, 13010, 8324,  9519,  12591, 12831, 13048, 9696,  10821, 12810, 13010, 13263,
    8620,  11827, 12768, 13228, 13477, 7908,  12038, 12932, 13263, 13452, 8620,  10156, 12768, 12932, 13085,
    8324,  9519,  12852, 13010, 13296, 9730,  10902, 12892, 13085, 13330, 8832,  11953, 12852, 13085, 13296,
    7749,  12014, 13010, 13330, 13483, 8781,  10211, 12852, 13085, 13296, 8448,  9627,  12892, 13085, 13363,
    10156, 10960, 12932, 13427, 14195, 8620,  11692, 12852, 13296, 14195, 8324,  11827, 12852, 13550, 14195,
    8881,  10156, 12956, 13427, 14195, 8160,  9860,  12708, 13427, 14195, 10156, 10960, 13010, 13667, 14195,
    8324,  12187, 12932, 13489, 14195, 7749,  12337, 13048, 13667, 14195, 8881,  10156, 12956, 13609, 14195,
    8160,  9860,  12852, 13609, 14195};

constexpr int16_t FORMANT_AMPLITUDE[AGES * VOWELS * dsp_artin_vfof::FORMANTS] = {
    16384, 7318,  5813,  5813,  1638,  16384, 4115,  5813,  4115,  2062,  16384, 518,  2596, 1301, 652,
    16384, 4617,  1460,  1638,  163,   16384, 1638,  411,   652,   259,   16384, 8211, 7318, 6522, 1301,
    16384, 3269,  4115,  3269,  1638,  16384, 2913,  2062,  1638,  518,   16384, 5181, 4115, 4115, 821,
    16384, 1638,  2314,  3269,  821,   16384, 8211,  1159,  1033,  206,   16384, 3269, 2062, 1638, 1638,
    16384, 1033,  1033,  259,   259,   16384, 5181,  821,   1301,  326,   16384, 1638, 1159, 518,  326,
    16384, 10337, 1638,  259,   16,    16384, 1033,  518,   291,   16,    16384, 1638, 518,  259,  16,
    16384, 5813,  2596,  652,   29,    16384, 4115,  518,   163,   10,    16384, 8211, 411,  1638, 51,
    16384, 1638,  2913,  163,   25,    16384, 4115,  821,   821,   103,   16384, 4617, 1301, 1301, 51,
    16384, 2596,  291,   163,   16};

constexpr float CLIP_EDGE = 3.0f;
constexpr float SUM_SCALE = 32769.0f / 1073741824.0f; // 32769 / 2^30

// Across age with wa, then across vowel with wv.
int32_t interpolate(const int16_t* table, int32_t ia, int32_t iv, int32_t k, int32_t wa, int32_t wv) {
    const auto at = [&](int32_t r, int32_t s) { return int32_t(table[r * 25 + s * 5 + k]); };
    const int32_t t = at(ia, iv) + (((at(ia + 1, iv) - at(ia, iv)) * wa) >> 16);
    const int32_t u = at(ia, iv + 1) + (((at(ia + 1, iv + 1) - at(ia, iv + 1)) * wa) >> 16);
    return t + int32_t((int64_t(u - t) * wv) / 65536);
}

} // namespace

void dsp_artin_vfof::set(float vowel, float age) {
    const int32_t v = int16_t(int32_t(vowel * 32767.0f));
    const int32_t iv = dsp_artin_clamp(v >> 13, 0, 3), wv = (v * 8) & 65535;
    const int32_t a = int32_t(age * 32767.0f);
    const int32_t ia = dsp_artin_clamp(a >> 13, 0, 3), wa = (a * 8) & 65535;
    const auto& t = dsp_artin_svf_cutoff_table;
    for (unsigned k = 0; k < FORMANTS; ++k) {
        const int32_t p = interpolate(FORMANT_FREQUENCY, ia, iv, int32_t(k), wa, wv) + OCTAVE;
        const int32_t i = p >> 7;
        const int32_t c = t[unsigned(i)] + (((p & 0x7F) * (int32_t(t[unsigned(i) + 1]) - int32_t(t[unsigned(i)]))) >> 7);
        coefficient[k] = int16_t(c);
        amplitude[k] = int16_t(interpolate(FORMANT_AMPLITUDE, ia, iv, int32_t(k), wa, wv));
    }
}

namespace {

// The effect's conversions on either side of the filters, eight samples at a
// time as vectors (cloned), the same operations as the scalar forms in every
// lane; a scalar tail does the rest.
typedef float vfof_v8 __attribute__((vector_size(32)));
typedef int32_t vfof_i8 __attribute__((vector_size(32)));
constexpr size_t V8 = 8;

// Inputs past +-1 wrap in the 16-bit conversion, as the filters expect; what
// no 32-bit integer holds gives 0.
inline float input_of(float b) {
    const float scaled = b * 32767.0f;
    return (scaled > -2147483648.0f && scaled < 2147483520.0f) ? float(dsp_artin_wrap16(int32_t(scaled))) : 0.0f;
}
DSP_VECTOR_CLONES void inputs_of(const float* block, float* x, size_t n) {
    size_t i = 0;
    for (; i + V8 <= n; i += V8) {
        vfof_v8 b;
        std::memcpy(&b, block + i, sizeof b);
        const vfof_v8 scaled = b * 32767.0f;
        const vfof_i8 fits = (scaled > -2147483648.0f) & (scaled < 2147483520.0f);
        const vfof_i8 whole = __builtin_convertvector(fits ? scaled : 0.0f, vfof_i8);
        const vfof_v8 wrapped = __builtin_convertvector((whole << 16) >> 16, vfof_v8);
        const vfof_v8 v = fits ? wrapped : 0.0f;
        std::memcpy(x + i, &v, sizeof v);
    }
    for (; i < n; ++i) x[i] = input_of(block[i]);
}
// The sum wraps in 16 bits before the clip curve sees it. The sums never
// leave the 32-bit range: five states of at most 32,767 under unit weights.
DSP_VECTOR_CLONES void outputs_of(const float* sums, float* block, size_t n) {
    size_t i = 0;
    for (; i + V8 <= n; i += V8) {
        vfof_v8 s;
        std::memcpy(&s, sums + i, sizeof s);
        const vfof_i8 whole = __builtin_convertvector(s, vfof_i8);
        const vfof_v8 y = __builtin_convertvector((whole << 16) >> 16, vfof_v8) * SUM_SCALE;
        const vfof_v8 y2 = y * y;
        const vfof_v8 curve = y * (y2 + 27.0f) / (9.0f * y2 + 27.0f);
        const vfof_v8 v = y < -CLIP_EDGE ? -1.0f : (y > CLIP_EDGE ? 1.0f : curve);
        std::memcpy(block + i, &v, sizeof v);
    }
    for (; i < n; ++i) block[i] = dsp_artin_vfof_clip(float(dsp_artin_wrap16(int32_t(sums[i]))) * SUM_SCALE);
}

// The oscillator's conversions, likewise.
DSP_VECTOR_CLONES void samples_of(const int32_t* input, float* x, size_t n) {
    size_t i = 0;
    for (; i + V8 <= n; i += V8) {
        vfof_i8 v;
        std::memcpy(&v, input + i, sizeof v);
        const vfof_v8 f = __builtin_convertvector(v, vfof_v8);
        std::memcpy(x + i, &f, sizeof f);
    }
    for (; i < n; ++i) x[i] = float(input[i]);
}
inline float level_of(float sum) {
    const float v = sum < -32767.0f ? -32767.0f : (sum > 32767.0f ? 32767.0f : sum);
    return float(int32_t(v)) * DSP_ARTIN_OUTPUT_SCALE;
}
DSP_VECTOR_CLONES void levels_of(const float* sums, float* out, size_t n) {
    size_t i = 0;
    for (; i + V8 <= n; i += V8) {
        vfof_v8 s;
        std::memcpy(&s, sums + i, sizeof s);
        const vfof_v8 v = s < -32767.0f ? -32767.0f : (s > 32767.0f ? 32767.0f : s);
        const vfof_v8 f = __builtin_convertvector(__builtin_convertvector(v, vfof_i8), vfof_v8) * DSP_ARTIN_OUTPUT_SCALE;
        std::memcpy(out + i, &f, sizeof f);
    }
    for (; i < n; ++i) out[i] = level_of(sums[i]);
}

} // namespace

float dsp_artin_vfof_clip(float y) {
    if (y < -CLIP_EDGE) return -1.0f;
    if (y > CLIP_EDGE) return 1.0f;
    const float y2 = y * y;
    return y * (y2 + 27.0f) / (9.0f * y2 + 27.0f);
}

namespace {

// The five filters side by side, run over a block in single precision
// (exact for these magnitudes but for the last bits the fixed-point shifts
// drop).
constexpr size_t LANES = 8, BLOCK = 64;

struct vfof_lanes {
    alignas(32) float c[LANES] = {}, l[LANES] = {}, b[LANES] = {};

    explicit vfof_lanes(const dsp_artin_vfof& f) {
        for (unsigned k = 0; k < dsp_artin_vfof::FORMANTS; ++k) {
            c[k] = float(f.coefficient[k]) * (1.0f / 32768.0f);
            l[k] = float(f.state[k][0]);
            b[k] = float(f.state[k][1]);
        }
    }
    void store(dsp_artin_vfof& f) const {
        for (unsigned k = 0; k < dsp_artin_vfof::FORMANTS; ++k) {
            f.state[k][0] = int16_t(_mm_cvtss_si32(_mm_set_ss(l[k])));
            f.state[k][1] = int16_t(_mm_cvtss_si32(_mm_set_ss(b[k])));
        }
    }
};

// The filters over n <= BLOCK samples, formants 0..3 in one vector and
// formant 4 in the first lane of a second; band[i] receives every band-pass
// output after sample i. The horizontal sums wait for a second pass, out of
// the chain from one sample to the next.
DSP_VECTOR_CLONES void vfof_filters(vfof_lanes& s, const float* x, float (*band)[LANES], size_t n) {
    const __m128 top = _mm_set1_ps(32767.0f), bottom = _mm_set1_ps(-32767.0f);
    const auto clip = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, bottom), top); };
    const __m128 c0 = _mm_load_ps(s.c), c1 = _mm_load_ps(s.c + 4);
    __m128 l0 = _mm_load_ps(s.l), l1 = _mm_load_ps(s.l + 4);
    __m128 b0 = _mm_load_ps(s.b), b1 = _mm_load_ps(s.b + 4);
    // b + c (x - (l + c b) - b / 64) = k b + c (x - l) with k = 1 - c / 64 - c^2:
    // the new band-pass from the old states, so that the two updates run
    // side by side instead of one after the other (the low-pass limit then
    // acts on the next sample).
    const __m128 one = _mm_set1_ps(1.0f), damping = _mm_set1_ps(1.0f / 64.0f);
    const __m128 k0 = _mm_sub_ps(_mm_sub_ps(one, _mm_mul_ps(c0, damping)), _mm_mul_ps(c0, c0));
    const __m128 k1 = _mm_sub_ps(_mm_sub_ps(one, _mm_mul_ps(c1, damping)), _mm_mul_ps(c1, c1));
    for (size_t i = 0; i < n; ++i) {
        const __m128 in = _mm_set1_ps(x[i]);
        const __m128 m0 = clip(_mm_add_ps(_mm_mul_ps(k0, b0), _mm_mul_ps(c0, _mm_sub_ps(in, l0))));
        const __m128 m1 = clip(_mm_add_ps(_mm_mul_ps(k1, b1), _mm_mul_ps(c1, _mm_sub_ps(in, l1))));
        l0 = clip(_mm_add_ps(l0, _mm_mul_ps(c0, b0)));
        l1 = clip(_mm_add_ps(l1, _mm_mul_ps(c1, b1)));
        b0 = m0;
        b1 = m1;
        _mm_store_ps(band[i], b0);
        _mm_store_ps(band[i] + 4, b1);
    }
    _mm_store_ps(s.l, l0), _mm_store_ps(s.l + 4, l1);
    _mm_store_ps(s.b, b0), _mm_store_ps(s.b + 4, b1);
}

// sums[i] = the band-pass outputs weighted, added pairwise across the lanes:
// ((p0 + p4) + (p2 + p6)) + ((p1 + p5) + (p3 + p7)), four samples at a time
// by a transpose.
DSP_VECTOR_CLONES void vfof_sums(const float (*band)[LANES], const float* weight, float* sums, size_t n) {
    const __m128 w0 = _mm_loadu_ps(weight), w1 = _mm_loadu_ps(weight + 4);
    const auto pairs = [&](size_t i) {
        return _mm_add_ps(_mm_mul_ps(_mm_load_ps(band[i]), w0), _mm_mul_ps(_mm_load_ps(band[i] + 4), w1));
    };
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128 q0 = pairs(i), q1 = pairs(i + 1), q2 = pairs(i + 2), q3 = pairs(i + 3);
        _MM_TRANSPOSE4_PS(q0, q1, q2, q3);
        _mm_storeu_ps(sums + i, _mm_add_ps(_mm_add_ps(q0, q2), _mm_add_ps(q1, q3)));
    }
    for (; i < n; ++i) {
        __m128 q = pairs(i);
        q = _mm_add_ps(q, _mm_movehl_ps(q, q));
        sums[i] = _mm_cvtss_f32(_mm_add_ss(q, _mm_shuffle_ps(q, q, 1)));
    }
}

void vfof_run(vfof_lanes& s, const float* x, float* sums, size_t n, const float* weight) {
    alignas(32) float band[BLOCK][LANES];
    vfof_filters(s, x, band, n);
    vfof_sums(band, weight, sums, n);
}

} // namespace

void dsp_artin_vfof::process_fx(float* __restrict block, size_t count) {
    float weight[8] = {};
    for (unsigned k = 0; k < FORMANTS; ++k) weight[k] = float(amplitude[k]) * (1.0f / 32768.0f);
    vfof_lanes lanes(*this);
    for (size_t at = 0; at < count; at += BLOCK) {
        const size_t n = count - at < BLOCK ? count - at : BLOCK;
        float x[BLOCK], sums[BLOCK];
        inputs_of(block + at, x, n);
        vfof_run(lanes, x, sums, n, weight);
        outputs_of(sums, block + at, n);
    }
    lanes.store(*this);
}

void dsp_artin_vfof::filter_block(const int32_t* input, float* out, size_t count) {
    constexpr float ONE[8] = {1, 1, 1, 1, 1, 0, 0, 0};
    vfof_lanes lanes(*this);
    for (size_t at = 0; at < count; at += BLOCK) {
        const size_t n = count - at < BLOCK ? count - at : BLOCK;
        float x[BLOCK], sums[BLOCK];
        samples_of(input + at, x, n);
        vfof_run(lanes, x, sums, n, ONE);
        levels_of(sums, out + at, n);
    }
    lanes.store(*this);
}
