#include "synth/fx/filters/synth_dsp_fx_phaser.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/tables/dsp_engine_rate.h"
#include "synth/tables/dsp_lfo_tables.h"

namespace {

constexpr float PI = 3.14159265f;
constexpr double HALF_CYCLE = 2147483648.0; // 2^31

// The stage gain G = g / (1 + g), g = tan(pi f / rate), at the point 0..1
// of the sweep.
float stage_gain(float sweep) {
    const float hz = SYNTH_DSP_FX_PHASER_LOW_HZ *
                     std::pow(SYNTH_DSP_FX_PHASER_HIGH_HZ / SYNTH_DSP_FX_PHASER_LOW_HZ, sweep);
    const float g = std::tan(PI * hz / float(DSP_ENGINE_RATE));
    return g / (1.0f + g);
}

// Triangle 0..1..0 over one cycle of the phase.
float triangle(uint32_t phase) {
    const double x = double(phase) / HALF_CYCLE;
    return float(x < 1.0 ? x : 2.0 - x);
}

// Without feedback no sample waits on the chain's last output, so the six
// stages run as the lanes of two vectors along a wavefront: at step t, stage k
// works on sample t - k with the input stage k - 1 gave at step t - 1. Every
// lane does the sums the sample-by-sample chain does, so the output is the
// same. The states' flush is left out of the vector chain; a chunk in which
// a state would have been flushed is undone (false) and rendered again sample
// by sample, which only happens in the faint tail of a sound.
constexpr unsigned STAGES = SYNTH_DSP_FX_PHASER_STAGES;
constexpr unsigned PAD = 8; // coefficients read before the first and after the last sample

bool wavefront(float* work, float (&state)[STAGES], float G, float step) {
    static_assert(STAGES == 6, "six stages fill one vector and a half");
    // Per-sample coefficients, stored backwards, so that lanes k = 0..3
    // reading sample t - k read consecutive floats.
    constexpr size_t SIZE = SYNTH_CHUNK + 2 * PAD;
    alignas(16) float ca[SIZE], cb[SIZE], cc[SIZE], cd[SIZE];
    for (float* c : {ca, cb, cc, cd}) {
        std::memset(c, 0, PAD * sizeof(float));
        std::memset(c + PAD + SYNTH_CHUNK, 0, PAD * sizeof(float));
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        G += step;
        const size_t m = PAD + SYNTH_CHUNK - 1 - i;
        ca[m] = 2.0f * G - 1.0f;
        cb[m] = 2.0f - 2.0f * G;
        cc[m] = 2.0f * G;
        cd[m] = 1.0f - 2.0f * G;
    }
    __m128 s0 = _mm_setr_ps(state[0], state[1], state[2], state[3]);
    __m128 s1 = _mm_setr_ps(state[4], state[5], 0.0f, 0.0f);
    __m128 x0 = _mm_setzero_ps(), x1 = _mm_setzero_ps();
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 threshold = _mm_set1_ps(DSP_FX_FLUSH_THRESHOLD);
    const __m128 zero = _mm_setzero_ps();
    const __m128 used1 = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
    __m128 flushed = _mm_setzero_ps();
    const auto step_at = [&](int t, bool edge) {
        const float in = t < int(SYNTH_CHUNK) ? work[t] : 0.0f;
        // Each lane takes the output its left neighbour gave one step ago.
        const __m128 in0 = _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(x0), 4)), _mm_set_ss(in));
        const __m128 in1 = _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(x1), 4)),
                                       _mm_shuffle_ps(x0, x0, _MM_SHUFFLE(3, 3, 3, 3)));
        const size_t m = PAD + SYNTH_CHUNK - 1 - size_t(t);
        x0 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(ca + m), in0), _mm_mul_ps(_mm_loadu_ps(cb + m), s0));
        x1 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(ca + m + 4), in1), _mm_mul_ps(_mm_loadu_ps(cb + m + 4), s1));
        __m128 n0 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(cc + m), in0), _mm_mul_ps(_mm_loadu_ps(cd + m), s0));
        __m128 n1 = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(cc + m + 4), in1), _mm_mul_ps(_mm_loadu_ps(cd + m + 4), s1));
        if (edge) {
            // Filling or draining: lanes off the chunk keep their state.
            const __m128i lane0 = _mm_setr_epi32(0, 1, 2, 3), lane1 = _mm_setr_epi32(4, 5, 6, 7);
            const __m128i first = _mm_set1_epi32(t - int(SYNTH_CHUNK)), last = _mm_set1_epi32(t + 1);
            const __m128 on0 = _mm_castsi128_ps(_mm_and_si128(_mm_cmpgt_epi32(lane0, first), _mm_cmplt_epi32(lane0, last)));
            const __m128 on1 = _mm_castsi128_ps(_mm_and_si128(_mm_cmpgt_epi32(lane1, first), _mm_cmplt_epi32(lane1, last)));
            n0 = _mm_or_ps(_mm_and_ps(on0, n0), _mm_andnot_ps(on0, s0));
            n1 = _mm_or_ps(_mm_and_ps(on1, n1), _mm_andnot_ps(on1, s1));
        }
        s0 = n0;
        s1 = n1;
        const __m128 m0 = _mm_and_ps(s0, magnitude), m1 = _mm_and_ps(_mm_and_ps(s1, magnitude), used1);
        flushed = _mm_or_ps(flushed, _mm_and_ps(_mm_cmplt_ps(m0, threshold), _mm_cmpgt_ps(m0, zero)));
        flushed = _mm_or_ps(flushed, _mm_and_ps(_mm_cmplt_ps(m1, threshold), _mm_cmpgt_ps(m1, zero)));
        if (t >= int(STAGES) - 1) _mm_store_ss(work + t - int(STAGES - 1), _mm_shuffle_ps(x1, x1, _MM_SHUFFLE(1, 1, 1, 1)));
    };
    alignas(16) float saved[SYNTH_CHUNK];
    std::memcpy(saved, work, sizeof saved);
    int t = 0;
    for (; t < int(STAGES) - 1; ++t) step_at(t, true);
    for (; t < int(SYNTH_CHUNK); ++t) step_at(t, false);
    for (; t < int(SYNTH_CHUNK + STAGES) - 1; ++t) step_at(t, true);
    if (_mm_movemask_ps(flushed) != 0) {
        std::memcpy(work, saved, sizeof saved);
        return false;
    }
    alignas(16) float out[8];
    _mm_store_ps(out, s0);
    _mm_store_ps(out + 4, s1);
    for (unsigned k = 0; k < STAGES; ++k) state[k] = out[k];
    return true;
}

} // namespace

void synth_dsp_fx_phaser_feedback_chain(float (&state)[STAGES], float& last, float from, float step, float feedback,
                                        float* work) {
    // Each sample waits on the chain's output before the next can enter, so
    // the stages are taken three at a time: a run of three outputs
    // a^3 x + K, K = a (a b s0 + b s1) + b s2 from the states the sample
    // found, and a sample passes the six stages on two multiplies and two
    // adds. The states s0' = c x + d s0, s1' = c a x + (c b s0 + d s1),
    // s2' = c a^2 x + (c (a b s0 + b s1) + d s2) are off that path.
    float s0 = state[0], s1 = state[1], s2 = state[2], s3 = state[3], s4 = state[4], s5 = state[5];
    float y = last;
    float G = from;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        G += step;
        const float a = 2.0f * G - 1.0f, b = 2.0f - 2.0f * G, c = 2.0f * G, d = 1.0f - 2.0f * G;
        const float a2 = a * a, a3 = a2 * a, ca = c * a, ca2 = c * a2;
        const auto three = [&](float x, float& t0, float& t1, float& t2) {
            const float k1 = b * t0, k2 = a * k1 + b * t1, k3 = a * k2 + b * t2;
            const float out = a3 * x + k3;
            const float n0 = c * x + d * t0, n1 = ca * x + (c * k1 + d * t1), n2 = ca2 * x + (c * k2 + d * t2);
            t0 = dsp_fx_flush(n0);
            t1 = dsp_fx_flush(n1);
            t2 = dsp_fx_flush(n2);
            return out;
        };
        y = three(three(work[i] + feedback * y, s0, s1, s2), s3, s4, s5);
        work[i] = y;
    }
    const float out[STAGES] = {s0, s1, s2, s3, s4, s5};
    for (unsigned k = 0; k < STAGES; ++k) state[k] = out[k];
    last = y;
}

uint32_t synth_dsp_fx_phaser_increment(float rate) {
    return dsp_lfo_increment_at(dsp_lfo_increments, dsp_lfo_position(dsp_chorus_rate_of(rate)));
}

void synth_dsp_fx_phaser::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    // The corner glides across the chunk from where the sweep was to where
    // it is now.
    // The last chunk's end, unless the phase has not been seen yet.
    const float from = gain_known ? gain : stage_gain(triangle(phase));
    phase += synth_dsp_fx_phaser_increment(synth_dsp_fx_value(p, SYNTH_DSP_FX_PHASER_BYTE_RATE)); // wraps: unsigned
    const float to = stage_gain(triangle(phase));
    gain = to;
    gain_known = true;
    const float step = (to - from) * (1.0f / float(SYNTH_CHUNK));
    feedback = dsp_smooth_step(feedback, SYNTH_DSP_FX_PHASER_FEEDBACK_MAX * synth_dsp_fx_unit(p, SYNTH_DSP_FX_PHASER_BYTE_FEEDBACK),
                               DSP_SMOOTH_CHUNK);
    const float fb = feedback;

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_PHASER_BYTE_SEND));
    float s[SYNTH_DSP_FX_PHASER_STAGES];
    for (unsigned k = 0; k < SYNTH_DSP_FX_PHASER_STAGES; ++k) s[k] = state[k];
    float y = last;
    float G = from;
    // A stage's v = (x - s) G, lp = v + s, s' = lp + v and y = 2 lp - x,
    // rearranged so that its output waits on one multiply and one add:
    // y = (2G - 1) x + 2 (1 - G) s, s' = 2G x + (1 - 2G) s.
    const auto chain = [&s](float G, float x) {
        const float a = 2.0f * G - 1.0f, b = 2.0f - 2.0f * G, c = 2.0f * G, d = 1.0f - 2.0f * G;
        for (unsigned k = 0; k < SYNTH_DSP_FX_PHASER_STAGES; ++k) {
            const float in = x;
            x = a * in + b * s[k];
            s[k] = dsp_fx_flush(c * in + d * s[k]);
        }
        return x;
    };
    if (fb == 0.0f) {
        if (!wavefront(work, s, from, step)) {
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                G += step;
                work[i] = chain(G, work[i]);
            }
        }
        y = work[SYNTH_CHUNK - 1];
    } else {
        synth_dsp_fx_phaser_feedback_chain(s, y, from, step, fb, work);
    }
    for (unsigned k = 0; k < SYNTH_DSP_FX_PHASER_STAGES; ++k) state[k] = s[k];
    last = y;
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_PHASER_BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}
