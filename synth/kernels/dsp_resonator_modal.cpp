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
            m.a1[j] = m.a2[j] = m.a3[j] = m.main[j] = m.aux[j] = 0.0f;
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
        // The band-pass peaks at 1 / k over a band of about k w / 4: with
        // sqrt(k / w) the power of a noise-driven mode depends neither on its
        // decay nor on its frequency.
        const float gain = LEVEL * std::sqrt(k / w) * std::pow(ratio, tilt);
        const float place = TWO_PI * 0.5f * float(mode + 1);
        m.main[j] = gain * std::sin(place * point);
        m.aux[j] = gain * std::sin(place * (point + AUX_POINT));
    }
}

void dsp_resonator_modal::process(const float* in, float* main, float* aux, size_t n) {
    // Four modes side by side in one SSE register: the batch layout exists for
    // this loop. The batches are independent, so running them all within each
    // sample lets one batch's arithmetic fill the others' latency.
    const __m128 two = _mm_set1_ps(2.0f);
    __m128 s1[DSP_RESONATOR_MODAL_BATCHES_MAX], s2[DSP_RESONATOR_MODAL_BATCHES_MAX];
    for (unsigned b = 0; b < batches; ++b) {
        s1[b] = _mm_loadu_ps(batch[b].s1);
        s2[b] = _mm_loadu_ps(batch[b].s2);
    }
    for (size_t i = 0; i < n; ++i) {
        const __m128 x = _mm_set1_ps(in[i]);
        __m128 pm = _mm_setzero_ps(), pa = _mm_setzero_ps();
        for (unsigned b = 0; b < batches; ++b) {
            const dsp_resonator_modal_batch& m = batch[b];
            const __m128 a2 = _mm_loadu_ps(m.a2);
            const __m128 v3 = _mm_sub_ps(x, s2[b]);
            const __m128 v1 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m.a1), s1[b]), _mm_mul_ps(a2, v3));
            const __m128 v2 = _mm_add_ps(s2[b], _mm_add_ps(_mm_mul_ps(a2, s1[b]), _mm_mul_ps(_mm_loadu_ps(m.a3), v3)));
            s1[b] = _mm_sub_ps(_mm_mul_ps(two, v1), s1[b]);
            s2[b] = _mm_sub_ps(_mm_mul_ps(two, v2), s2[b]);
            pm = _mm_add_ps(pm, _mm_mul_ps(_mm_loadu_ps(m.main), v1));
            pa = _mm_add_ps(pa, _mm_mul_ps(_mm_loadu_ps(m.aux), v1));
        }
        // Sum the four lanes: main in the low half, aux in the high.
        const __m128 lo = _mm_add_ps(_mm_unpacklo_ps(pm, pa), _mm_unpackhi_ps(pm, pa));
        const __m128 sum = _mm_add_ps(lo, _mm_movehl_ps(lo, lo));
        main[i] += _mm_cvtss_f32(sum);
        aux[i] += _mm_cvtss_f32(_mm_shuffle_ps(sum, sum, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    for (unsigned b = 0; b < batches; ++b) {
        float t1[DSP_RESONATOR_MODAL_BATCH], t2[DSP_RESONATOR_MODAL_BATCH];
        _mm_storeu_ps(t1, s1[b]);
        _mm_storeu_ps(t2, s2[b]);
        for (unsigned j = 0; j < DSP_RESONATOR_MODAL_BATCH; ++j) {
            batch[b].s1[j] = dsp_fx_flush(t1[j]);
            batch[b].s2[j] = dsp_fx_flush(t2[j]);
        }
    }
}
