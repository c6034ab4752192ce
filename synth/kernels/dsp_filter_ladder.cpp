#include "synth/kernels/dsp_filter_ladder.h"

#include <cmath>
#include <cstring>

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
