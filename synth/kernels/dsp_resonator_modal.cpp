#include "synth/kernels/dsp_resonator_modal.h"

#include <cmath>
#include <cstring>
#include <xmmintrin.h>

#include "synth/fx/kernels/dsp_fx_flush.h"

namespace {
constexpr float TWO_PI = 6.2831853f;
constexpr float LN_1000 = 6.9077553f;     // -60 dB
constexpr float RATE = 48000.0f;
constexpr float HIGHEST = 0.45f;          // cycles per sample; modes above are silent
constexpr float STRETCH = 0.8f;           // ratio k^(1 + STRETCH s): harmonic to bell-like
constexpr float LEVEL = 0.25f;            // output gain of the noise-normalised modes
constexpr float AUX_POINT = 0.37f;        // the aux pickup sits this far from the main one
} // namespace

float dsp_resonator_modal_ratio(unsigned k, float structure) {
    return std::pow(float(k + 1), 1.0f + STRETCH * structure);
}

float dsp_resonator_modal_decay_seconds(float damping) {
    return DSP_RESONATOR_MODAL_LONGEST_S *
           std::pow(DSP_RESONATOR_MODAL_SHORTEST_S / DSP_RESONATOR_MODAL_LONGEST_S, damping);
}

void dsp_resonator_modal::reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    frequency = -1.0f; // matches no setting, so the first set computes everything
}

namespace {
// One sample of the trapezoidal band-pass, s1 <- 2 v1 - s1, s2 <- 2 v2 - s2,
// is s <- s + D s + B x with D = [2 a1 - 2, -2 a2; 2 a2, -2 a3] and
// B = [2 a2, 2 a3], all small: two samples are s <- s + E s + F0 x0 + F1 x1
// with E = 2 D + D^2, F0 = (I + D) B, F1 = B, worked out in double. The
// second sample's band-pass, a1 s1' + a2 (x1 - s2'), is C s + C3 x0 + a2 x1.
void two_step(dsp_resonator_modal_batch& m, unsigned j) {
    const double a1 = m.a1[j], a2 = m.a2[j], a3 = m.a3[j];
    const double d11 = 2.0 * a1 - 2.0, d12 = -2.0 * a2, d21 = 2.0 * a2, d22 = -2.0 * a3;
    const double b1 = 2.0 * a2, b2 = 2.0 * a3;
    m.e11[j] = float(2.0 * d11 + d11 * d11 + d12 * d21);
    m.e12[j] = float(2.0 * d12 + d11 * d12 + d12 * d22);
    m.e21[j] = float(2.0 * d21 + d21 * d11 + d22 * d21);
    m.e22[j] = float(2.0 * d22 + d21 * d12 + d22 * d22);
    m.f01[j] = float(b1 + d11 * b1 + d12 * b2);
    m.f02[j] = float(b2 + d21 * b1 + d22 * b2);
    m.f11[j] = float(b1);
    m.f12[j] = float(b2);
    m.c1[j] = float(a1 * (1.0 + d11) - a2 * d21);
    m.c2[j] = float(a1 * d12 - a2 * (1.0 + d22));
    m.c3[j] = float(a1 * b1 - a2 * b2);
}
} // namespace

void dsp_resonator_modal::set(float f0, float s, float b, float d, float p, unsigned modes) {
    unsigned want = (modes + DSP_RESONATOR_MODAL_BATCH - 1) / DSP_RESONATOR_MODAL_BATCH;
    if (want < 1) want = 1;
    if (want > DSP_RESONATOR_MODAL_BATCHES_MAX) want = DSP_RESONATOR_MODAL_BATCHES_MAX;
    if (want > batches) {
        // Modes that come into use start from rest.
        for (unsigned j = batches; j < want; ++j) {
            std::memset(batch[j].s1, 0, sizeof batch[j].s1);
            std::memset(batch[j].s2, 0, sizeof batch[j].s2);
        }
    }
    const bool same = f0 == frequency && s == structure && b == brightness && d == damping && p == position;
    if (same && want == batches) return;
    batches = want;
    frequency = f0;
    structure = s;
    brightness = b;
    damping = d;
    position = p;
    const float decay = dsp_resonator_modal_decay_seconds(d);
    // Dark: levels fall by 12 dB an octave; bright: flat.
    const float tilt = -2.0f * (1.0f - b);
    const float point = 0.05f + 0.45f * p;
    for (unsigned mode = 0; mode < batches * DSP_RESONATOR_MODAL_BATCH; ++mode) {
        dsp_resonator_modal_batch& m = batch[mode / DSP_RESONATOR_MODAL_BATCH];
        const unsigned j = mode % DSP_RESONATOR_MODAL_BATCH;
        const float ratio = dsp_resonator_modal_ratio(mode, s);
        const float f = f0 * ratio;
        if (!(f < HIGHEST)) {
            m.a1[j] = m.a2[j] = m.a3[j] = m.main[j] = m.aux[j] = 0.0f;
            m.e11[j] = m.e12[j] = m.e21[j] = m.e22[j] = m.f01[j] = m.f02[j] = m.f11[j] = m.f12[j] = 0.0f;
            m.c1[j] = m.c2[j] = m.c3[j] = 0.0f;
            continue;
        }
        // Higher modes ring shorter, as in most bodies. A band-pass of
        // damping k rings with time constant 2 / (k w).
        const float seconds = decay / std::sqrt(ratio);
        const float w = TWO_PI * f;
        const float k = 2.0f * LN_1000 / (seconds * RATE * w);
        const float g = std::tan(0.5f * w);
        m.a1[j] = 1.0f / (1.0f + g * (g + k));
        m.a2[j] = g * m.a1[j];
        m.a3[j] = g * m.a2[j];
        two_step(m, j);
        // The band-pass peaks at 1 / k over a band of about k w / 4: with
        // sqrt(k / w) the power of a noise-driven mode depends neither on its
        // decay nor on its frequency.
        const float gain = LEVEL * std::sqrt(k / w) * std::pow(ratio, tilt);
        const float place = TWO_PI * 0.5f * float(mode + 1);
        m.main[j] = gain * std::sin(place * point);
        m.aux[j] = gain * std::sin(place * (point + AUX_POINT));
    }
}

namespace {
// One pass over the chunk for `G` batches whose states stay in registers,
// adding their pickups into the per-sample lane sums `pm` and `pa`. Two
// samples at a time: each state's loop is then a multiply and two adds per
// pair of samples where the textbook form takes five steps per sample (the
// tests hold the two to -100 dB of each other). An odd last sample takes the
// textbook step.
template <unsigned G, bool First, bool Aux>
void modal_pass(dsp_resonator_modal_batch* m, const float* in, __m128* pm, __m128* pa, size_t n) {
    __m128 s1[G], s2[G];
    for (unsigned b = 0; b < G; ++b) {
        s1[b] = _mm_loadu_ps(m[b].s1);
        s2[b] = _mm_loadu_ps(m[b].s2);
    }
    size_t i = 0;
    for (; i + 1 < n; i += 2) {
        const __m128 x0 = _mm_set1_ps(in[i]), x1 = _mm_set1_ps(in[i + 1]);
        __m128 sm0 = First ? _mm_setzero_ps() : pm[i], sa0 = First ? _mm_setzero_ps() : pa[i];
        __m128 sm1 = First ? _mm_setzero_ps() : pm[i + 1], sa1 = First ? _mm_setzero_ps() : pa[i + 1];
        for (unsigned b = 0; b < G; ++b) {
            const dsp_resonator_modal_batch& c = m[b];
            const __m128 v0 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c.a1), s1[b]),
                                         _mm_mul_ps(_mm_loadu_ps(c.a2), _mm_sub_ps(x0, s2[b])));
            const __m128 v1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c.c1), s1[b]), _mm_mul_ps(_mm_loadu_ps(c.c2), s2[b])),
                                         _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c.c3), x0), _mm_mul_ps(_mm_loadu_ps(c.a2), x1)));
            const __m128 u1 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c.f01), x0), _mm_mul_ps(_mm_loadu_ps(c.f11), x1));
            const __m128 u2 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c.f02), x0), _mm_mul_ps(_mm_loadu_ps(c.f12), x1));
            const __m128 t1 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c.e11), s1[b]), _mm_mul_ps(_mm_loadu_ps(c.e12), s2[b]));
            const __m128 t2 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c.e21), s1[b]), _mm_mul_ps(_mm_loadu_ps(c.e22), s2[b]));
            s1[b] = _mm_add_ps(_mm_add_ps(s1[b], u1), t1);
            s2[b] = _mm_add_ps(_mm_add_ps(s2[b], u2), t2);
            const __m128 main = _mm_loadu_ps(c.main), aux = _mm_loadu_ps(c.aux);
            sm0 = _mm_add_ps(sm0, _mm_mul_ps(main, v0));
            if (Aux) sa0 = _mm_add_ps(sa0, _mm_mul_ps(aux, v0));
            sm1 = _mm_add_ps(sm1, _mm_mul_ps(main, v1));
            if (Aux) sa1 = _mm_add_ps(sa1, _mm_mul_ps(aux, v1));
        }
        pm[i] = sm0;
        if (Aux) pa[i] = sa0;
        pm[i + 1] = sm1;
        if (Aux) pa[i + 1] = sa1;
    }
    if (i < n) {
        const __m128 x = _mm_set1_ps(in[i]), two = _mm_set1_ps(2.0f);
        __m128 sm = First ? _mm_setzero_ps() : pm[i], sa = First ? _mm_setzero_ps() : pa[i];
        for (unsigned b = 0; b < G; ++b) {
            const dsp_resonator_modal_batch& c = m[b];
            const __m128 a2 = _mm_loadu_ps(c.a2);
            const __m128 v3 = _mm_sub_ps(x, s2[b]);
            const __m128 v1 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c.a1), s1[b]), _mm_mul_ps(a2, v3));
            const __m128 v2 = _mm_add_ps(s2[b], _mm_add_ps(_mm_mul_ps(a2, s1[b]), _mm_mul_ps(_mm_loadu_ps(c.a3), v3)));
            s1[b] = _mm_sub_ps(_mm_mul_ps(two, v1), s1[b]);
            s2[b] = _mm_sub_ps(_mm_mul_ps(two, v2), s2[b]);
            sm = _mm_add_ps(sm, _mm_mul_ps(_mm_loadu_ps(c.main), v1));
            if (Aux) sa = _mm_add_ps(sa, _mm_mul_ps(_mm_loadu_ps(c.aux), v1));
        }
        pm[i] = sm;
        if (Aux) pa[i] = sa;
    }
    for (unsigned b = 0; b < G; ++b) {
        float t1[DSP_RESONATOR_MODAL_BATCH], t2[DSP_RESONATOR_MODAL_BATCH];
        _mm_storeu_ps(t1, s1[b]);
        _mm_storeu_ps(t2, s2[b]);
        for (unsigned j = 0; j < DSP_RESONATOR_MODAL_BATCH; ++j) {
            m[b].s1[j] = dsp_fx_flush(t1[j]);
            m[b].s2[j] = dsp_fx_flush(t2[j]);
        }
    }
}
// Batches per pass: three keep six states and their work in registers.
constexpr unsigned PASS_BATCHES = 3;
constexpr size_t PASS_SAMPLES = 64;

template <bool Aux>
void modal_run(dsp_resonator_modal& r, const float* in, float* main, float* aux, size_t n) {
    // Four modes side by side in one SSE register: the batch layout exists for
    // this loop. Up to three batches run within each sample, so that one
    // batch's arithmetic fills the others' latency; the lane sums keep the
    // order of the batches.
    __m128 pm[PASS_SAMPLES], pa[PASS_SAMPLES];
    for (size_t start = 0; start < n; start += PASS_SAMPLES) {
        const size_t count = n - start < PASS_SAMPLES ? n - start : PASS_SAMPLES;
        for (unsigned b = 0; b < r.batches;) {
            // Split so that no pass runs a single batch where two could share.
            const unsigned left = r.batches - b;
            const unsigned g = left == 4 ? 2 : (left < PASS_BATCHES ? left : PASS_BATCHES);
            dsp_resonator_modal_batch* const m = r.batch + b;
            if (b == 0) {
                if (g == 3) modal_pass<3, true, Aux>(m, in + start, pm, pa, count);
                else if (g == 2) modal_pass<2, true, Aux>(m, in + start, pm, pa, count);
                else modal_pass<1, true, Aux>(m, in + start, pm, pa, count);
            } else {
                if (g == 3) modal_pass<3, false, Aux>(m, in + start, pm, pa, count);
                else modal_pass<2, false, Aux>(m, in + start, pm, pa, count);
            }
            b += g;
        }
        for (size_t i = 0; i < count; ++i) {
            // Sum the four lanes: main in the low half, aux in the high.
            const __m128 q = Aux ? pa[i] : _mm_setzero_ps();
            const __m128 lo = _mm_add_ps(_mm_unpacklo_ps(pm[i], q), _mm_unpackhi_ps(pm[i], q));
            const __m128 sum = _mm_add_ps(lo, _mm_movehl_ps(lo, lo));
            main[start + i] += _mm_cvtss_f32(sum);
            if (Aux) aux[start + i] += _mm_cvtss_f32(_mm_shuffle_ps(sum, sum, _MM_SHUFFLE(1, 1, 1, 1)));
        }
    }
}
} // namespace

void dsp_resonator_modal::process(const float* in, float* main, float* aux, size_t n) {
    if (aux != nullptr) modal_run<true>(*this, in, main, aux, n);
    else modal_run<false>(*this, in, main, nullptr, n);
}
