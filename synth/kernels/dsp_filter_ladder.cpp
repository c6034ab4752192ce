#include "synth/kernels/dsp_filter_ladder.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "synth/tables/dsp_pitch_tables.h"

namespace {

constexpr float DSP_LADDER_HALF_PI = 1.57079633f;
// States this small would decay into denormals once the input stops.
constexpr float DSP_LADDER_FLUSH = 1e-20f;

// tan(x) on 0..pi/4, close enough for a cutoff.
float dsp_ladder_tan(float x) {
    const float x2 = x * x;
    return x * (1.0f + x2 * (0.31755f + x2 * 0.2033f));
}

// Soft clip of the loop input: a rational tanh, exactly +-1 from +-3 on.
float dsp_ladder_saturate(float u) {
    if (u < -3.0f) return -1.0f;
    if (u > 3.0f) return 1.0f;
    const float u2 = u * u;
    return u * (u2 + 27.0f) / (9.0f * u2 + 27.0f);
}

// The soft clip reaches exactly +-1 at +-3, so clamping first gives the same
// curve without branches, four samples at a time.
using dsp_ladder_v4 = float __attribute__((vector_size(16)));
void dsp_ladder_saturate_block(const float* in, float gain, float* out, size_t n) {
    const dsp_ladder_v4 lo = {-3.0f, -3.0f, -3.0f, -3.0f}, hi = {3.0f, 3.0f, 3.0f, 3.0f};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        dsp_ladder_v4 t;
        std::memcpy(&t, in + i, sizeof t);
        t *= gain;
        t = t < lo ? lo : t;
        t = t > hi ? hi : t;
        const dsp_ladder_v4 t2 = t * t;
        const dsp_ladder_v4 y = t * (t2 + 27.0f) / (9.0f * t2 + 27.0f);
        std::memcpy(out + i, &y, sizeof y);
    }
    for (; i < n; ++i) out[i] = dsp_ladder_saturate(in[i] * gain);
}

// Packing the four stages into one vector would put every stage on the chain
// of the first; kept scalar, the stages overlap.
#if defined(__GNUC__) && !defined(__clang__)
#define DSP_LADDER_SCALAR_STAGES __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define DSP_LADDER_SCALAR_STAGES
#endif

} // namespace

void dsp_filter_ladder_multimode::process(float in, bool saturate) {
    const float S = stage[3].s + G * (stage[2].s + G * (stage[1].s + G * stage[0].s));
    u = (in * (1.0f + 0.5f * k) - k * beta * S) * alpha0;
    if (saturate) u = dsp_ladder_saturate(u);
    float x = u;
    for (dsp_filter_ladder_stage_t& st : stage) {
        const float v = (x - st.s) * G;
        st.y = st.s + v;
        st.s = st.y + v;
        if (std::fabs(st.s) < DSP_LADDER_FLUSH) st.s = 0.0f;
        x = st.y;
    }
}

DSP_LADDER_SCALAR_STAGES void dsp_filter_ladder_multimode::process_open_highpass4(const float* in, float* hp4_out,
                                                                                   size_t n) {
    // Without feedback the four-pole high-pass (1 - H)^4 is four one-pole
    // high-passes in a row, which also spares the cancellation of the
    // binomial sum of the low-passes. Stage k: high-pass (1 - G)(x - s),
    // state (1 - 2G) s + 2G x. Each stage's input and state are kept divided
    // by (1 - G)^(k - 1), so a stage's input is the previous one's x - s and
    // only the output takes the factor (1 - G)^4; and the states advance two
    // samples per step, s'' = K^2 s + K T x0 + T x1, so their chains are one
    // multiply and one add per two samples.
    const float keep = 1.0f - 2.0f * G;
    const float take = 2.0f * G;
    const float pass = 1.0f - G;
    const float keep2 = keep * keep, keep_take = keep * take;
    const float out_gain = pass * pass * pass * pass;
    float s[4] = {stage[0].s, stage[1].s, stage[2].s, stage[3].s};
    float x = u;
    constexpr size_t BLOCK = 64;
    float saturated[BLOCK];
    for (size_t start = 0; start < n; start += BLOCK) {
        const size_t m = n - start < BLOCK ? n - start : BLOCK;
        dsp_ladder_saturate_block(in + start, alpha0, saturated, m);
        size_t i = 0;
        for (; i + 2 <= m; i += 2) {
            float a = saturated[i], b = saturated[i + 1];
            for (float& st : s) {
                const float mid = keep * st + take * a; // the state between the two samples
                const float next = keep2 * st + keep_take * a + take * b;
                a -= st;
                b -= mid;
                st = next;
            }
            hp4_out[start + i] = out_gain * a;
            hp4_out[start + i + 1] = out_gain * b;
        }
        for (; i < m; ++i) {
            float a = saturated[i];
            for (float& st : s) {
                const float next = keep * st + take * a;
                a -= st;
                st = next;
            }
            hp4_out[start + i] = out_gain * a;
        }
        if (m > 0) x = saturated[m - 1];
    }
    u = x;
    for (unsigned k = 0; k < 4; ++k) stage[k].s = std::fabs(s[k]) < DSP_LADDER_FLUSH ? 0.0f : s[k];
}

void dsp_filter_ladder_multimode::set_cutoff_note(float note) {
    const float B = 1.5f * dsp_pitch_increment(note);
    float E;
    if (B < 0.5f)
        E = 1.0f / (1.0f + dsp_ladder_tan(B * DSP_LADDER_HALF_PI));
    else if (B < 1.0f)
        E = 1.0f - 1.0f / (1.0f + dsp_ladder_tan(DSP_LADDER_HALF_PI - B * DSP_LADDER_HALF_PI));
    else
        E = 0.0f;
    beta = E;
    G = 1.0f - E;
    alpha0 = 1.0f;
    k = 0.0f;
}

bool dsp_filter_ladder_multimode::open_block(const float* in, float* out, size_t n, float p, float U,
                                             const float (&o)[4], const float (&r)[4][4], const float (&gp)[5]) {
    // Without resonance no sample waits on the loop: the soft clip runs as
    // vectors up front and only the states' own sums are a chain, the linear
    // update s' = M s + c u. It is stepped two samples at a time,
    // s'' = M^2 s + M c u0 + c u1 (M^2 and M c made in double), so that the
    // chain is half as long; the state between is worked out beside it for
    // the second output. The states' flush is left out of the chain; a block
    // in which a state would have been flushed is left to the long way,
    // which only happens in the faint tail of a sound.
    constexpr size_t BLOCK = 64;
    if (n == 0 || n > BLOCK) return false;
    float x[BLOCK];
    dsp_ladder_saturate_block(in, p, x, n);
    const float last = x[n - 1];
    const float cs[4] = {2.0f * gp[1], 2.0f * gp[2], 2.0f * gp[3], 2.0f * gp[4]};
    float r2[4][4], mc[4];
    for (unsigned k = 0; k < 4; ++k) {
        double t = 0.0;
        for (unsigned l = 0; l < 4; ++l) t += double(r[k][l]) * double(cs[l]);
        mc[k] = float(t);
        for (unsigned j = 0; j < 4; ++j) {
            double v = 0.0;
            for (unsigned l = 0; l < 4; ++l) v += double(r[k][l]) * double(r[l][j]);
            r2[k][j] = float(v);
        }
    }
    // The states as one vector, a column of M (or M^2) per state.
    __m128 col[4], col2[4];
    for (unsigned j = 0; j < 4; ++j) {
        col[j] = _mm_setr_ps(r[0][j], r[1][j], r[2][j], r[3][j]);
        col2[j] = _mm_setr_ps(r2[0][j], r2[1][j], r2[2][j], r2[3][j]);
    }
    const __m128 c = _mm_loadu_ps(cs);
    const __m128 cm = _mm_loadu_ps(mc);
    const __m128 ov = _mm_setr_ps(o[0], o[1], o[2], o[3]);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 threshold = _mm_set1_ps(DSP_LADDER_FLUSH);
    const __m128 zero = _mm_setzero_ps();
    __m128 sv = _mm_setr_ps(stage[0].s, stage[1].s, stage[2].s, stage[3].s);
    __m128 prev = sv;
    __m128 faint = zero;
    // The output from a state: U u + ((o0 s0 + o1 s1) + (o2 s2 + o3 s3)).
    const auto output = [&](__m128 s, float uu) {
        const __m128 os = _mm_mul_ps(ov, s);
        const __m128 pairs = _mm_add_ps(os, _mm_shuffle_ps(os, os, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m128 sum = _mm_add_ss(pairs, _mm_movehl_ps(pairs, pairs));
        return U * uu + _mm_cvtss_f32(sum);
    };
    const auto note_faint = [&](__m128 s) {
        const __m128 m = _mm_and_ps(s, magnitude);
        faint = _mm_or_ps(faint, _mm_and_ps(_mm_cmplt_ps(m, threshold), _mm_cmpneq_ps(s, zero)));
    };
    const auto step = [&](const __m128 (&m)[4], __m128 s, __m128 input) {
        const __m128 low = _mm_add_ps(_mm_mul_ps(m[0], _mm_shuffle_ps(s, s, _MM_SHUFFLE(0, 0, 0, 0))),
                                      _mm_mul_ps(m[1], _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 1, 1, 1))));
        const __m128 high = _mm_add_ps(_mm_mul_ps(m[2], _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 2, 2))),
                                       _mm_mul_ps(m[3], _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3))));
        return _mm_add_ps(input, _mm_add_ps(low, high));
    };
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const float u0 = x[i], u1 = x[i + 1];
        const __m128 uu0 = _mm_set1_ps(u0), uu1 = _mm_set1_ps(u1);
        const __m128 mid = step(col, sv, _mm_mul_ps(c, uu0));
        const __m128 next = step(col2, sv, _mm_add_ps(_mm_mul_ps(cm, uu0), _mm_mul_ps(c, uu1)));
        x[i] = output(sv, u0);
        x[i + 1] = output(mid, u1);
        note_faint(mid);
        note_faint(next);
        prev = mid;
        sv = next;
    }
    for (; i < n; ++i) {
        const float u0 = x[i];
        x[i] = output(sv, u0);
        prev = sv;
        sv = step(col, sv, _mm_mul_ps(c, _mm_set1_ps(u0)));
        note_faint(sv);
    }
    if (_mm_movemask_ps(faint) != 0) return false;
    std::memcpy(out, x, n * sizeof(float));
    u = last;
    alignas(16) float nv[4], pv[4];
    _mm_store_ps(nv, sv);
    _mm_store_ps(pv, prev);
    for (unsigned k = 0; k < 4; ++k) stage[k] = {nv[k], 0.5f * (nv[k] + pv[k])};
    return true;
}

void dsp_filter_ladder_multimode::process_block_saturated(const float* in, float* out, size_t n, const float (&mix)[5]) {
    const float g = G, h = 1.0f - G;
    const float gp[5] = {1.0f, g, g * g, g * g * g, g * g * g * g}; // powers of G
    // y_k = G^(k+1) u + T_k, T_k = sum over j <= k of G^(k-j) H s_j.
    float t[4][4] = {};
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned j = 0; j <= k; ++j) t[k][j] = gp[k - j] * h;
    // The new states s_k' = 2 y_k - s_k.
    float r[4][4];
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned j = 0; j < 4; ++j) r[k][j] = 2.0f * t[k][j] - (j == k ? 1.0f : 0.0f);
    // The next loop sum s3' + G (s2' + G (s1' + G s0')) = 8 G^4 u + sum b_j s_j.
    const float a = 8.0f * gp[4];
    float b[4];
    for (unsigned j = 0; j < 4; ++j) b[j] = gp[3 - j] * (2.0f * h * float(4 - j) - 1.0f);
    // The output: U u + sum o_j s_j.
    float U = mix[0], o[4] = {};
    for (unsigned k = 0; k < 4; ++k) {
        U += mix[k + 1] * gp[k + 1];
        for (unsigned j = 0; j <= k; ++j) o[j] += mix[k + 1] * t[k][j];
    }
    const float p = (1.0f + 0.5f * k) * alpha0, q = k * beta * alpha0;

    if (q == 0.0f && open_block(in, out, n, p, U, o, r, gp)) return;

    float s0 = stage[0].s, s1 = stage[1].s, s2 = stage[2].s, s3 = stage[3].s;
    float S = s3 + G * (s2 + G * (s1 + G * s0));
    float uu = u;
    float y[4] = {stage[0].y, stage[1].y, stage[2].y, stage[3].y};
    for (size_t i = 0; i < n; ++i) {
        uu = dsp_ladder_saturate(in[i] * p - q * S);
        out[i] = U * uu + ((o[0] * s0 + o[1] * s1) + (o[2] * s2 + o[3] * s3));
        S = a * uu + ((b[0] * s0 + b[1] * s1) + (b[2] * s2 + b[3] * s3));
        const float n0 = 2.0f * gp[1] * uu + r[0][0] * s0;
        const float n1 = 2.0f * gp[2] * uu + (r[1][0] * s0 + r[1][1] * s1);
        const float n2 = 2.0f * gp[3] * uu + ((r[2][0] * s0 + r[2][1] * s1) + r[2][2] * s2);
        const float n3 = 2.0f * gp[4] * uu + ((r[3][0] * s0 + r[3][1] * s1) + (r[3][2] * s2 + r[3][3] * s3));
        // y = (s' + s) / 2, kept for the output accessors.
        y[0] = 0.5f * (n0 + s0);
        y[1] = 0.5f * (n1 + s1);
        y[2] = 0.5f * (n2 + s2);
        y[3] = 0.5f * (n3 + s3);
        s0 = std::fabs(n0) < DSP_LADDER_FLUSH ? 0.0f : n0;
        s1 = std::fabs(n1) < DSP_LADDER_FLUSH ? 0.0f : n1;
        s2 = std::fabs(n2) < DSP_LADDER_FLUSH ? 0.0f : n2;
        s3 = std::fabs(n3) < DSP_LADDER_FLUSH ? 0.0f : n3;
    }
    u = uu;
    stage[0] = {s0, y[0]};
    stage[1] = {s1, y[1]};
    stage[2] = {s2, y[2]};
    stage[3] = {s3, y[3]};
}
