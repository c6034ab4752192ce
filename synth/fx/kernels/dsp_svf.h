// Trapezoidal (zero-delay-feedback) state-variable filter: two integrators
// discretised by the bilinear transform, solved without a delay in the loop.
// Chosen because its cutoff lands exactly where tan() puts it, its responses
// are the analog ones warped as the cookbook biquads are, and it stays stable
// however fast its coefficients move, which a direct-form biquad does not.
#pragma once

#include <cmath>
#include <cstddef>

#include "synth/fx/kernels/dsp_fx_flush.h"

// Highest cutoff, in cycles per sample; tan() grows without bound towards
// half the rate.
constexpr float DSP_SVF_CUTOFF_MAX = 0.49f;
constexpr float DSP_SVF_PI = 3.14159265f;

struct dsp_svf_coefficients {
    float k;  // damping, 1 / Q
    float a1; // 1 / (1 + g (g + k))
    float a2; // g a1
    float a3; // g a2

    // `cutoff` in cycles per sample, clamped to 0..DSP_SVF_CUTOFF_MAX.
    static dsp_svf_coefficients make(float cutoff, float damping) {
        if (!(cutoff > 0.0f)) cutoff = 0.0f;
        if (cutoff > DSP_SVF_CUTOFF_MAX) cutoff = DSP_SVF_CUTOFF_MAX;
        const float g = std::tan(DSP_SVF_PI * cutoff);
        dsp_svf_coefficients c;
        c.k = damping;
        c.a1 = 1.0f / (1.0f + g * (g + damping));
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        return c;
    }
};

// The two integrator states; zero when built.
struct dsp_svf {
    float ic1;
    float ic2;

    // One sample: writes the band-pass (v1) and low-pass (v2) outputs; the
    // high-pass is x - k v1 - v2 and the notch x - k v1.
    void tick(const dsp_svf_coefficients& c, float x, float& v1, float& v2) {
        const float v3 = x - ic2;
        v1 = c.a1 * ic1 + c.a2 * v3;
        v2 = ic2 + c.a2 * ic1 + c.a3 * v3;
        ic1 = dsp_fx_flush(2.0f * v1 - ic1);
        ic2 = dsp_fx_flush(2.0f * v2 - ic2);
    }
};

// A whole block of the filter, read out as x m0 + v1 m1 + v2 m2 (low-pass:
// 0, 0, 1; band-pass: 0, k, 0; high-pass: 1, -k, -1; notch: 1, -k, 0; a
// peaking band: 1, k (A^2 - 1), 0), in place.
//
// The same filter as tick(), written as the linear state update it is,
// s' = F s + G x with the read-out y = C s + d x, and stepped four samples at
// a time: the next block's state is F^4 s + F^3 G x0 + F^2 G x1 + F G x2 +
// G x3, and each output comes from the block's first state,
// y_j = C F^j s + d x_j + sum over l < j of C F^(j-1-l) G x_l. Each new pair
// of states then waits on one multiply and two adds per four samples; the
// outputs are off that chain. The powers are made in double, so that the
// long steps round no worse than the short ones. The states are flushed once
// per block: the filter's poles never lie closer to the origin than 0.41
// (k <= sqrt 2), so a block takes a state above the threshold no further
// down than 1e-34, still a normal float.
constexpr float DSP_SVF_BLOCK_FLUSH = 1e-15f;

inline void dsp_svf_block(dsp_svf& state, const dsp_svf_coefficients& c, float m0, float m1, float m2, float* x,
                          size_t n) {
    // One step: s1' = f11 s1 + f12 s2 + g1 x, s2' = f21 s1 + f22 s2 + g2 x,
    // and the output y = c1 s1 + c2 s2 + d x, from the old states.
    const double f11 = 2.0 * c.a1 - 1.0, f12 = -2.0 * c.a2, g1 = 2.0 * c.a2;
    const double f21 = 2.0 * c.a2, f22 = 1.0 - 2.0 * c.a3, g2 = 2.0 * c.a3;
    const double c1 = double(m1) * c.a1 + double(m2) * c.a2, c2 = -double(m1) * c.a2 + double(m2) * (1.0 - c.a3);
    const double d = double(m0) + double(m1) * c.a2 + double(m2) * c.a3;
    // r[j] = C F^j (the outputs' state rows), e[k] = C F^(k-1) G with e[0] = d
    // (the impulse response), w[j] = F^j G (how a sample reaches a state j
    // steps on), q = F^4.
    float r1[4], r2[4], e[4];
    double w1[4], w2[4];
    double p1 = c1, p2 = c2, u1 = g1, u2 = g2;
    e[0] = float(d);
    for (unsigned j = 0; j < 4; ++j) {
        r1[j] = float(p1);
        r2[j] = float(p2);
        const double n1 = p1 * f11 + p2 * f21, n2 = p1 * f12 + p2 * f22;
        p1 = n1;
        p2 = n2;
        w1[j] = u1;
        w2[j] = u2;
        if (j < 3) e[j + 1] = float(c1 * u1 + c2 * u2);
        const double v1 = f11 * u1 + f12 * u2, v2 = f21 * u1 + f22 * u2;
        u1 = v1;
        u2 = v2;
    }
    const double t11 = f11 * f11 + f12 * f21, t12 = f11 * f12 + f12 * f22; // F^2
    const double t21 = f21 * f11 + f22 * f21, t22 = f21 * f12 + f22 * f22;
    typedef float v4 __attribute__((vector_size(16)));
    // Lane j of the output vector is sample j of the block; lanes 0 and 1
    // of the state vector are s1 and s2.
    const v4 R1 = {r1[0], r1[1], r1[2], r1[3]}, R2 = {r2[0], r2[1], r2[2], r2[3]};
    const v4 E0 = {e[0], e[1], e[2], e[3]}, E1 = {0.0f, e[0], e[1], e[2]};
    const v4 E2 = {0.0f, 0.0f, e[0], e[1]}, E3 = {0.0f, 0.0f, 0.0f, e[0]};
    const v4 H0 = {float(w1[3]), float(w2[3]), 0.0f, 0.0f}, H1 = {float(w1[2]), float(w2[2]), 0.0f, 0.0f};
    const v4 H2 = {float(w1[1]), float(w2[1]), 0.0f, 0.0f}, H3 = {float(w1[0]), float(w2[0]), 0.0f, 0.0f};
    const v4 Q1 = {float(t11 * t11 + t12 * t21), float(t21 * t11 + t22 * t21), 0.0f, 0.0f};
    const v4 Q2 = {float(t11 * t12 + t12 * t22), float(t21 * t12 + t22 * t22), 0.0f, 0.0f};
    v4 S = {state.ic1, state.ic2, 0.0f, 0.0f};
    const size_t whole = n - n % 4;
    for (size_t i = 0; i < whole; i += 4) {
        v4 X;
        __builtin_memcpy(&X, x + i, sizeof X);
        const v4 X0 = __builtin_shufflevector(X, X, 0, 0, 0, 0), X1 = __builtin_shufflevector(X, X, 1, 1, 1, 1);
        const v4 X2 = __builtin_shufflevector(X, X, 2, 2, 2, 2), X3 = __builtin_shufflevector(X, X, 3, 3, 3, 3);
        const v4 S1 = __builtin_shufflevector(S, S, 0, 0, 0, 0), S2 = __builtin_shufflevector(S, S, 1, 1, 1, 1);
        const v4 Y = (R1 * S1 + R2 * S2) + ((E0 * X0 + E1 * X1) + (E2 * X2 + E3 * X3));
        __builtin_memcpy(x + i, &Y, sizeof Y);
        const v4 in = (H0 * X0 + H1 * X1) + (H2 * X2 + H3 * X3);
        S = (Q1 * S1 + Q2 * S2) + in;
    }
    float s1 = S[0], s2 = S[1];
    const float sf11 = float(f11), sf12 = float(f12), sg1 = float(g1);
    const float sf21 = float(f21), sf22 = float(f22), sg2 = float(g2);
    for (size_t i = whole; i < n; ++i) {
        const float x0 = x[i];
        x[i] = (r1[0] * s1 + r2[0] * s2) + e[0] * x0;
        const float n1 = sf11 * s1 + sf12 * s2 + sg1 * x0;
        const float n2 = sf21 * s1 + sf22 * s2 + sg2 * x0;
        s1 = n1;
        s2 = n2;
    }
    state.ic1 = std::fabs(s1) < DSP_SVF_BLOCK_FLUSH ? 0.0f : s1;
    state.ic2 = std::fabs(s2) < DSP_SVF_BLOCK_FLUSH ? 0.0f : s2;
}

// Four filters side by side on the same input, their outputs summed: the
// block above with one filter per lane of a four-float vector, so the four
// cost little more than one. Each lane reads out as in dsp_svf_block with
// its own m0, m1, m2.
typedef float dsp_svf_v4 __attribute__((vector_size(16)));

inline void dsp_svf_block4(dsp_svf (&state)[4], const dsp_svf_coefficients (&c)[4], const float (&m0)[4],
                           const float (&m1)[4], const float (&m2)[4], const float* x, float* out, size_t n) {
    dsp_svf_v4 f11, f12, g1, f21, f22, g2, c1, c2, q11, q12, q21, q22, h1, h2, s1, s2;
    float d = 0.0f; // the lanes' direct paths add up to one
    for (unsigned b = 0; b < 4; ++b) {
        f11[b] = 2.0f * c[b].a1 - 1.0f;
        f12[b] = -2.0f * c[b].a2;
        g1[b] = 2.0f * c[b].a2;
        f21[b] = 2.0f * c[b].a2;
        f22[b] = 1.0f - 2.0f * c[b].a3;
        g2[b] = 2.0f * c[b].a3;
        c1[b] = m1[b] * c[b].a1 + m2[b] * c[b].a2;
        c2[b] = -m1[b] * c[b].a2 + m2[b] * (1.0f - c[b].a3);
        d += m0[b] + m1[b] * c[b].a2 + m2[b] * c[b].a3;
        s1[b] = state[b].ic1;
        s2[b] = state[b].ic2;
    }
    q11 = f11 * f11 + f12 * f21;
    q12 = f11 * f12 + f12 * f22;
    q21 = f21 * f11 + f22 * f21;
    q22 = f21 * f12 + f22 * f22;
    h1 = f11 * g1 + f12 * g2;
    h2 = f21 * g1 + f22 * g2;
    const auto sum = [](dsp_svf_v4 v) { return (v[0] + v[1]) + (v[2] + v[3]); };
    size_t i = 0;
    for (; i + 1 < n; i += 2) {
        const float x0 = x[i], x1 = x[i + 1];
        const dsp_svf_v4 mid1 = f11 * s1 + f12 * s2 + g1 * x0;
        const dsp_svf_v4 mid2 = f21 * s1 + f22 * s2 + g2 * x0;
        out[i] = sum(c1 * s1 + c2 * s2) + d * x0;
        out[i + 1] = sum(c1 * mid1 + c2 * mid2) + d * x1;
        const dsp_svf_v4 in1 = h1 * x0 + g1 * x1, in2 = h2 * x0 + g2 * x1;
        const dsp_svf_v4 n1 = (q11 * s1 + q12 * s2) + in1;
        const dsp_svf_v4 n2 = (q21 * s1 + q22 * s2) + in2;
        s1 = n1;
        s2 = n2;
    }
    for (; i < n; ++i) {
        const float x0 = x[i];
        out[i] = sum(c1 * s1 + c2 * s2) + d * x0;
        const dsp_svf_v4 n1 = f11 * s1 + f12 * s2 + g1 * x0;
        const dsp_svf_v4 n2 = f21 * s1 + f22 * s2 + g2 * x0;
        s1 = n1;
        s2 = n2;
    }
    for (unsigned b = 0; b < 4; ++b) {
        state[b].ic1 = std::fabs(s1[b]) < DSP_SVF_BLOCK_FLUSH ? 0.0f : s1[b];
        state[b].ic2 = std::fabs(s2[b]) < DSP_SVF_BLOCK_FLUSH ? 0.0f : s2[b];
    }
}

// Two to four filters in series, each as dsp_svf_block with its own read-out,
// one filter per lane of a vector along a wavefront: at step t, filter b
// works on the pair of samples t - b, taking the pair filter b - 1 gave at
// step t - 1. Every lane does the sums dsp_svf_block does, so the output is
// the same, and the chains of the filters overlap instead of adding up.
// `n` is even.
typedef int dsp_svf_i4 __attribute__((vector_size(16)));

inline void dsp_svf_cascade(dsp_svf* const* state, const dsp_svf_coefficients* c, const float (*m)[3], unsigned count,
                            float* x, size_t n) {
    dsp_svf_v4 f11{}, f12{}, g1{}, f21{}, f22{}, g2{}, c1{}, c2{}, d{}, q11{}, q12{}, q21{}, q22{}, h1{}, h2{}, s1{},
        s2{};
    for (unsigned b = 0; b < count; ++b) {
        const float m0 = m[b][0], m1 = m[b][1], m2 = m[b][2];
        const float F11 = 2.0f * c[b].a1 - 1.0f, F12 = -2.0f * c[b].a2, G1 = 2.0f * c[b].a2;
        const float F21 = 2.0f * c[b].a2, F22 = 1.0f - 2.0f * c[b].a3, G2 = 2.0f * c[b].a3;
        f11[b] = F11;
        f12[b] = F12;
        g1[b] = G1;
        f21[b] = F21;
        f22[b] = F22;
        g2[b] = G2;
        c1[b] = m1 * c[b].a1 + m2 * c[b].a2;
        c2[b] = -m1 * c[b].a2 + m2 * (1.0f - c[b].a3);
        d[b] = m0 + m1 * c[b].a2 + m2 * c[b].a3;
        q11[b] = F11 * F11 + F12 * F21;
        q12[b] = F11 * F12 + F12 * F22;
        q21[b] = F21 * F11 + F22 * F21;
        q22[b] = F21 * F12 + F22 * F22;
        h1[b] = F11 * G1 + F12 * G2;
        h2[b] = F21 * G1 + F22 * G2;
        s1[b] = state[b]->ic1;
        s2[b] = state[b]->ic2;
    }
    const int steps = int(n / 2), last = int(count) - 1;
    const dsp_svf_i4 lane = {0, 1, 2, 3};
    dsp_svf_v4 y0{}, y1{};
    for (int t = 0; t < steps + last; ++t) {
        const float in0 = t < steps ? x[2 * t] : 0.0f, in1 = t < steps ? x[2 * t + 1] : 0.0f;
        const dsp_svf_v4 w0 = {in0, in0, in0, in0}, w1 = {in1, in1, in1, in1};
        const dsp_svf_v4 x0 = __builtin_shufflevector(y0, w0, 4, 0, 1, 2);
        const dsp_svf_v4 x1 = __builtin_shufflevector(y1, w1, 4, 0, 1, 2);
        const dsp_svf_v4 mid1 = f11 * s1 + f12 * s2 + g1 * x0;
        const dsp_svf_v4 mid2 = f21 * s1 + f22 * s2 + g2 * x0;
        y0 = c1 * s1 + c2 * s2 + d * x0;
        y1 = c1 * mid1 + c2 * mid2 + d * x1;
        const dsp_svf_v4 in1v = h1 * x0 + g1 * x1, in2v = h2 * x0 + g2 * x1;
        const dsp_svf_v4 n1 = (q11 * s1 + q12 * s2) + in1v;
        const dsp_svf_v4 n2 = (q21 * s1 + q22 * s2) + in2v;
        if (t < last || t >= steps) {
            // Filling or draining: lanes off the block keep their states.
            const dsp_svf_i4 on = (lane <= t) & (lane > t - steps);
            s1 = on ? n1 : s1;
            s2 = on ? n2 : s2;
        } else {
            s1 = n1;
            s2 = n2;
        }
        if (t >= last) {
            x[2 * (t - last)] = y0[last];
            x[2 * (t - last) + 1] = y1[last];
        }
    }
    for (unsigned b = 0; b < count; ++b) {
        state[b]->ic1 = std::fabs(s1[b]) < DSP_SVF_BLOCK_FLUSH ? 0.0f : s1[b];
        state[b]->ic2 = std::fabs(s2[b]) < DSP_SVF_BLOCK_FLUSH ? 0.0f : s2[b];
    }
}
