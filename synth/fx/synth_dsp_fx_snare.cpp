/*
 * Feeds the send signal to a bank of tuned resonators, turns whatever part of their sum exceeds a
 * threshold into noise, and recirculates that noise through five delay lines whose filtered sum
 * joins the output. setup() has to run first, because it points the lines into the caller's
 * buffer. process() then smooths its controls once per chunk and has tune() refresh coefficients
 * and line lengths before the sample loop. Signal flows one way, from head to wires.
 */
#include "synth/fx/synth_dsp_fx_snare.h"

#include <cmath>
#include <cstring>
#include <xmmintrin.h>

#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/tables/dsp_engine_rate.h"

namespace {
constexpr unsigned BYTE_SEND = 2, BYTE_DRY_WET = 3, BYTE_TUNING = 4, BYTE_BUZZ = 5, BYTE_DAMPING = 6,
                   BYTE_DISTANCE = 7;
// Zeros of the Bessel functions over the first: the modes of a circular membrane.
constexpr float MEMBRANE[DSP_SNARE_MODES] = {1.0f, 1.5933f, 2.1355f, 2.2954f, 2.6531f, 2.9173f};
constexpr float MEMBRANE_LEVEL[DSP_SNARE_MODES] = {1.0f, 0.7f, 0.5f, 0.45f, 0.35f, 0.3f};
// Wire lengths in head periods: mutually prime-ish, so the ring is dense.
constexpr float WIRE_PERIODS[DSP_SNARE_LINES] = {0.53f, 0.71f, 0.89f, 1.13f, 1.37f};
constexpr float HEAD_LOW_HZ = 60.0f, HEAD_HIGH_HZ = 340.0f;
constexpr float DECAY_CENTRE_S = 0.3f, DECAY_RANGE = 6.0f; // x / 6 .. x * 6
constexpr float LN_1000 = 6.9077553f;
constexpr float TWO_PI = 6.2831853f;
constexpr float HEAD_GAIN = 3.0f; // a unit click strikes the head to about full scale
constexpr float CONTACT_RANGE = 0.5f; // head swing at distance 1
constexpr float WIRE_DECAY_S = 0.08f;
constexpr float WIRE_GAIN = 2.0f;
constexpr float WIRE_TONE = 0.35f; // low-pass in the wires' loop
} // namespace

float dsp_snare_head_hz(float tuning) { return HEAD_LOW_HZ * std::pow(HEAD_HIGH_HZ / HEAD_LOW_HZ, tuning); }

// The scale is exponential: damping -1 gives 1.8 s, 0 gives 0.3 s and 1 gives 0.05 s.
float dsp_snare_decay_seconds(float damping) { return DECAY_CENTRE_S * std::pow(DECAY_RANGE, -damping); }

void synth_dsp_fx_snare_drum::setup(unsigned char* buf) {
    float* f = reinterpret_cast<float*>(buf);
    // The buffer must hold 5 x 2400 floats; the lines only point into it, so it has to outlive
    // this object's use of them.
    std::memset(f, 0, DSP_SNARE_LINES * DSP_SNARE_LINE * sizeof(float));
    for (unsigned k = 0; k < DSP_SNARE_LINES; ++k) {
        lines[k] = f + k * DSP_SNARE_LINE;
        lengths[k] = 1;
    }
    write = 0;
}

void synth_dsp_fx_snare_drum::tune(float t, float d) {
    // The exact compare skips the pow, tan and exp work once the smoothed controls settle. The
    // first call gets through because tuning is never negative while tuned starts at -1.
    if (t == tuned[0] && d == tuned[1]) return;
    tuned[0] = t;
    tuned[1] = d;
    const float hz = dsp_snare_head_hz(t);
    const float seconds = dsp_snare_decay_seconds(d);
    const float fs = float(DSP_ENGINE_RATE);
    for (unsigned k = 0; k < DSP_SNARE_MODES; ++k) {
        // Radians per sample. The mode ratio here cancels the one dividing the decay time below,
        // so q comes out equal for all modes.
        const float w = TWO_PI * hz * MEMBRANE[k] / fs;
        // Higher modes of the head die sooner.
        const float q = 2.0f * LN_1000 / (seconds / MEMBRANE[k] * fs * w);
        const float g = std::tan(0.5f * w);
        a1[k] = 1.0f / (1.0f + g * (g + q));
        a2[k] = g * a1[k];
        a3[k] = g * a2[k];
        gain[k] = HEAD_GAIN * MEMBRANE_LEVEL[k] * std::sqrt(q / w);
    }
    float total = 0.0f;
    for (unsigned k = 0; k < DSP_SNARE_LINES; ++k) {
        float n = WIRE_PERIODS[k] * fs / hz;
        // The upper bound keeps the wrapped read index in process() from going below zero.
        n = n < 2.0f ? 2.0f : n > float(DSP_SNARE_LINE - 1) ? float(DSP_SNARE_LINE - 1) : n;
        lengths[k] = uint32_t(n);
        total += n;
    }
    // The same decay per second whatever the line lengths.
    wire_loss = std::exp(-LN_1000 * (total / float(DSP_SNARE_LINES)) / (WIRE_DECAY_S * fs));
}

void synth_dsp_fx_snare_drum::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    tuning = dsp_smooth_step(tuning, synth_dsp_fx_unit(p, BYTE_TUNING), DSP_SMOOTH_CHUNK);
    buzz = dsp_smooth_step(buzz, synth_dsp_fx_unit(p, BYTE_BUZZ), DSP_SMOOTH_CHUNK);
    damping = dsp_smooth_step(damping, synth_dsp_fx_bipolar(p, BYTE_DAMPING), DSP_SMOOTH_CHUNK);
    distance = dsp_smooth_step(distance, synth_dsp_fx_unit(p, BYTE_DISTANCE), DSP_SMOOTH_CHUNK);
    tune(tuning, damping);
    const float gap = distance * CONTACT_RANGE;
    const float wires = buzz * WIRE_GAIN;

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_SEND));
    uint32_t w = write, r = noise;
    float tone = wire_tone;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        // The head's modes, two batches of four side by side.
        const __m128 x = _mm_set1_ps(work[i]);
        __m128 h = _mm_setzero_ps();
        // Lanes 6 and 7 keep the zero coefficients and gain they were built with, so they add
        // nothing to the sum.
        for (unsigned b = 0; b < 2; ++b) {
            const __m128 c2 = _mm_load_ps(a2 + 4 * b);
            const __m128 t1 = _mm_load_ps(s1 + 4 * b), t2 = _mm_load_ps(s2 + 4 * b);
            const __m128 v3 = _mm_sub_ps(x, t2);
            const __m128 v1 = _mm_add_ps(_mm_mul_ps(_mm_load_ps(a1 + 4 * b), t1), _mm_mul_ps(c2, v3));
            const __m128 v2 = _mm_add_ps(t2, _mm_add_ps(_mm_mul_ps(c2, t1), _mm_mul_ps(_mm_load_ps(a3 + 4 * b), v3)));
            // Trapezoidal integrator update: the new state is twice the output less the old state.
            _mm_store_ps(s1 + 4 * b, _mm_sub_ps(_mm_add_ps(v1, v1), t1));
            _mm_store_ps(s2 + 4 * b, _mm_sub_ps(_mm_add_ps(v2, v2), t2));
            h = _mm_add_ps(h, _mm_mul_ps(_mm_load_ps(gain + 4 * b), v1));
        }
        h = _mm_add_ps(h, _mm_movehl_ps(h, h));
        const float head = _mm_cvtss_f32(_mm_add_ss(h, _mm_shuffle_ps(h, h, _MM_SHUFFLE(1, 1, 1, 1))));
        // The snares touch the head where it swings past them.
        const float swing = std::fabs(head) - gap;
        r = r * 1664525u + 1013904223u;
        // The top 24 bits map to -1 up to just under 1, so the noise is as loud as the overshoot:
        // head 0.7 with gap 0.5 gives at most 0.2.
        const float contact = swing > 0.0f ? swing * (float(r >> 8) * 0x1p-23f - 1.0f) : 0.0f;
        // Five wires through a Householder mix: each gets the contact and the
        // others' sum, less twice the mean.
        float out[DSP_SNARE_LINES], sum = 0.0f;
        // All lines are read before any is written, since the mix needs the complete sum.
        for (unsigned k = 0; k < DSP_SNARE_LINES; ++k) {
            const uint32_t back = w >= lengths[k] ? w - lengths[k] : w + DSP_SNARE_LINE - lengths[k];
            out[k] = lines[k][back];
            sum += out[k];
        }
        // Twice the mean, which preserves energy: outputs 1,0,0,0,0 become 0.6 and four times
        // -0.4, squares still summing to 1. Only wire_loss therefore makes the ring decay.
        const float mean = sum * (2.0f / float(DSP_SNARE_LINES));
        tone = dsp_fx_flush(tone + (sum - tone) * WIRE_TONE);
        for (unsigned k = 0; k < DSP_SNARE_LINES; ++k)
            lines[k][w] = dsp_fx_flush((out[k] - mean) * wire_loss) + contact;
        if (++w == DSP_SNARE_LINE) w = 0;
        work[i] = head + wires * tone;
    }
    // Flushed once per chunk, which spares the vector loop a test on each sample.
    for (unsigned k = 0; k < DSP_SNARE_LANES; ++k) {
        s1[k] = dsp_fx_flush(s1[k]);
        s2[k] = dsp_fx_flush(s2[k]);
    }
    write = w;
    noise = r;
    wire_tone = tone;
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}
