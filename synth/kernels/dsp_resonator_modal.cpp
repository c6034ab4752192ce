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
            m.a1[j] = m.a2[j] = m.a3[j] = m.a1x2[j] = m.a2x2[j] = m.a3x2[j] = m.main[j] = m.aux[j] = 0.0f;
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
        m.a1x2[j] = 2.0f * m.a1[j];
        m.a2x2[j] = 2.0f * m.a2[j];
        m.a3x2[j] = 2.0f * m.a3[j];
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
// adding their pickups into the per-sample lane sums `pm` and `pa`. Doubling
// is exact in binary floating point, so 2 v1 = (2 a1) s1 + (2 a2) v3 to the
// bit: the doubled coefficients take one multiply off each state's loop, and
// v1 itself is formed beside the loop for the pickups.
template <unsigned G, bool First>
void modal_pass(dsp_resonator_modal_batch* m, const float* in, __m128* pm, __m128* pa, size_t n) {
    __m128 s1[G], s2[G];
    for (unsigned b = 0; b < G; ++b) {
        s1[b] = _mm_loadu_ps(m[b].s1);
        s2[b] = _mm_loadu_ps(m[b].s2);
    }
    for (size_t i = 0; i < n; ++i) {
        const __m128 x = _mm_set1_ps(in[i]);
        __m128 sm = First ? _mm_setzero_ps() : pm[i], sa = First ? _mm_setzero_ps() : pa[i];
        for (unsigned b = 0; b < G; ++b) {
            const __m128 v3 = _mm_sub_ps(x, s2[b]);
            const __m128 v1 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m[b].a1), s1[b]), _mm_mul_ps(_mm_loadu_ps(m[b].a2), v3));
            const __m128 a2x2 = _mm_loadu_ps(m[b].a2x2);
            const __m128 v1x2 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m[b].a1x2), s1[b]), _mm_mul_ps(a2x2, v3));
            const __m128 v2x2 = _mm_add_ps(_mm_add_ps(s2[b], s2[b]),
                                           _mm_add_ps(_mm_mul_ps(a2x2, s1[b]), _mm_mul_ps(_mm_loadu_ps(m[b].a3x2), v3)));
            s1[b] = _mm_sub_ps(v1x2, s1[b]);
            s2[b] = _mm_sub_ps(v2x2, s2[b]);
            sm = _mm_add_ps(sm, _mm_mul_ps(_mm_loadu_ps(m[b].main), v1));
            sa = _mm_add_ps(sa, _mm_mul_ps(_mm_loadu_ps(m[b].aux), v1));
        }
        pm[i] = sm;
        pa[i] = sa;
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
} // namespace

void dsp_resonator_modal::process(const float* in, float* main, float* aux, size_t n) {
    // Four modes side by side in one SSE register: the batch layout exists for
    // this loop. Up to three batches run within each sample, so that one
    // batch's arithmetic fills the others' latency; the lane sums keep the
    // order of the batches.
    __m128 pm[PASS_SAMPLES], pa[PASS_SAMPLES];
    for (size_t start = 0; start < n; start += PASS_SAMPLES) {
        const size_t count = n - start < PASS_SAMPLES ? n - start : PASS_SAMPLES;
        for (unsigned b = 0; b < batches;) {
            // Split so that no pass runs a single batch where two could share.
            const unsigned left = batches - b;
            const unsigned g = left == 4 ? 2 : (left < PASS_BATCHES ? left : PASS_BATCHES);
            if (b == 0) {
                if (g == 3) modal_pass<3, true>(batch, in + start, pm, pa, count);
                else if (g == 2) modal_pass<2, true>(batch, in + start, pm, pa, count);
                else modal_pass<1, true>(batch, in + start, pm, pa, count);
            } else {
                if (g == 3) modal_pass<3, false>(batch + b, in + start, pm, pa, count);
                else modal_pass<2, false>(batch + b, in + start, pm, pa, count);
            }
            b += g;
        }
        for (size_t i = 0; i < count; ++i) {
            // Sum the four lanes: main in the low half, aux in the high.
            const __m128 lo = _mm_add_ps(_mm_unpacklo_ps(pm[i], pa[i]), _mm_unpackhi_ps(pm[i], pa[i]));
            const __m128 sum = _mm_add_ps(lo, _mm_movehl_ps(lo, lo));
            main[start + i] += _mm_cvtss_f32(sum);
            aux[start + i] += _mm_cvtss_f32(_mm_shuffle_ps(sum, sum, _MM_SHUFFLE(1, 1, 1, 1)));
        }
    }
}
