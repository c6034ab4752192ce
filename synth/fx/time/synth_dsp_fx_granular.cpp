#include "synth/fx/time/synth_dsp_fx_granular.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "synth/dsp_random.h"
#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/tables/dsp_engine_rate.h"
#include "synth/tables/dsp_param_scales.h"

namespace {
constexpr unsigned BYTE_SEND = 2, BYTE_DRY_WET = 3, BYTE_POSITION = 4, BYTE_SIZE = 5, BYTE_DENSITY = 6,
                   BYTE_RANDOM = 7, BYTE_SHAPE = 8, BYTE_DIFFUSION = 9, BYTE_REVERSE = 10, BYTE_PITCH = 11,
                   BYTE_FEEDBACK = 12;
constexpr float SHORTEST_S = 0.01f, LONGEST_S = 1.0f;
constexpr float SPARSEST = 1.0f, DENSEST = 200.0f;
constexpr float FEEDBACK_MAX = 0.9f;
constexpr float MARGIN = 64.0f; // samples a grain stays behind the recording head
constexpr float LATEST = float(DSP_GRANULAR_RECORDING) - 2.0f * MARGIN;
constexpr float EDGE_MIN = 0.02f, EDGE_RANGE = 0.48f;
constexpr float DIFFUSER_GAIN = 0.7f;
// All-pass lengths, mutually prime, within the diffuser's 2,048 floats.
constexpr uint32_t DIFFUSER_LENGTHS[DSP_GRANULAR_DIFFUSER_STAGES] = {142, 379, 607, 887};
constexpr uint32_t diffuser_total() {
    uint32_t t = 0;
    for (uint32_t l : DIFFUSER_LENGTHS) t += l;
    return t;
}
static_assert(diffuser_total() * sizeof(float) <= DSP_GRANULAR_DIFFUSER_BYTES);

// dsp_fx_flush in each lane.
inline __m128 flush4(__m128 v) {
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    return _mm_andnot_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(DSP_FX_FLUSH_THRESHOLD)), v);
}

float uniform() { return float(dsp_random() >> 8) * 0x1p-24f; }
} // namespace

float dsp_granular_grain_seconds(float size) { return SHORTEST_S * std::pow(LONGEST_S / SHORTEST_S, size); }
float dsp_granular_grains_per_second(float density) { return SPARSEST * std::pow(DENSEST / SPARSEST, density); }

void synth_dsp_fx_granular_processor::setup(unsigned char* buf) {
    std::memset(buf, 0, DSP_GRANULAR_ARENA_BYTES);
    diffuser = reinterpret_cast<float*>(buf);
    recording = reinterpret_cast<float*>(buf + DSP_GRANULAR_DIFFUSER_BYTES);
    write = 0;
}

void synth_dsp_fx_granular_processor::start_grain(float delay, float length, float ratio, bool reverse) {
    if (playing == (1u << DSP_GRANULAR_GRAINS) - 1) return; // the densest textures drop grains
    const unsigned k = unsigned(__builtin_ctz(~playing));  // the first free slot
    playing |= 1u << k;
    const float span = length * ratio;
    // A reversed grain reads the same stretch from its end.
    float from = float(write) - delay + (reverse ? span : 0.0f);
    while (from < 0.0f) from += float(DSP_GRANULAR_RECORDING);
    while (from >= float(DSP_GRANULAR_RECORDING)) from -= float(DSP_GRANULAR_RECORDING);
    grains.position[k] = from;
    grains.increment[k] = reverse ? -ratio : ratio;
    grains.phase[k] = 0.0f;
    grains.step[k] = 1.0f / length;
}

void synth_dsp_fx_granular_processor::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float fs = float(DSP_ENGINE_RATE);
    const float ratio = std::exp2(dsp_pitch_octave_semitones(synth_dsp_fx_value(p, BYTE_PITCH)) * (1.0f / 12.0f));
    const float length = dsp_granular_grain_seconds(synth_dsp_fx_unit(p, BYTE_SIZE)) * fs;
    const float interval = fs / dsp_granular_grains_per_second(synth_dsp_fx_unit(p, BYTE_DENSITY));
    const bool random = synth_dsp_fx_value(p, BYTE_RANDOM) != 0.0f;
    const bool reverse = synth_dsp_fx_value(p, BYTE_REVERSE) != 0.0f;
    const float edge = EDGE_MIN + EDGE_RANGE * synth_dsp_fx_unit(p, BYTE_SHAPE);
    const float inverse_edge = 1.0f / edge;
    // The grain must not catch up with the recording head while it plays.
    const float shortest = length * (ratio > 1.0f ? ratio : 1.0f) + MARGIN;
    float delay = synth_dsp_fx_unit(p, BYTE_POSITION) * LATEST;
    delay = delay < shortest ? shortest : delay;
    delay = delay > LATEST ? LATEST : delay;
    diffusion = dsp_smooth_step(diffusion, synth_dsp_fx_unit(p, BYTE_DIFFUSION), DSP_SMOOTH_CHUNK);
    feedback = dsp_smooth_step(feedback, FEEDBACK_MAX * synth_dsp_fx_unit(p, BYTE_FEEDBACK), DSP_SMOOTH_CHUNK);

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_SEND));
    const __m128 half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f),
                 three = _mm_set1_ps(3.0f), whole = _mm_set1_ps(float(DSP_GRANULAR_RECORDING)),
                 inverse_edge4 = _mm_set1_ps(inverse_edge);
    // The grains' positions and phases stay in registers through the chunk.
    constexpr unsigned GROUPS = DSP_GRANULAR_GRAINS / 4;
    // So do the masks of the slots in use, so that no grain's end waits for
    // another's. A free slot's position still moves within the recording.
    __m128 pos[GROUPS], ph[GROUPS], on[GROUPS];
    unsigned groups = 0; // past the last slot in use, in groups; new grains take the lowest free slots
    const auto load = [&] {
        groups = playing == 0 ? 0u : (35u - unsigned(__builtin_clz(playing))) / 4u;
        const __m128i bits = _mm_setr_epi32(1, 2, 4, 8);
        for (unsigned q = 0; q < GROUPS; ++q) {
            pos[q] = _mm_loadu_ps(grains.position + 4 * q);
            ph[q] = _mm_loadu_ps(grains.phase + 4 * q);
            const __m128i lanes = _mm_set1_epi32(int((playing >> (4 * q)) & 0xFu));
            on[q] = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(lanes, bits), bits));
        }
    };
    const auto store = [&] {
        playing = 0;
        for (unsigned q = 0; q < GROUPS; ++q) {
            _mm_storeu_ps(grains.position + 4 * q, pos[q]);
            _mm_storeu_ps(grains.phase + 4 * q, ph[q]);
            playing |= unsigned(_mm_movemask_ps(on[q])) << (4 * q);
        }
    };
    load();
    float y = last;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        countdown -= 1.0f;
        if (countdown <= 0.0f) {
            const float jitter = random ? uniform() * length : 0.0f;
            float d = delay + jitter;
            d = d > LATEST ? LATEST : d;
            store();
            start_grain(d, length, ratio, reverse);
            load();
            countdown += random ? 2.0f * uniform() * interval : interval;
            if (countdown < 1.0f) countdown = 1.0f;
        }
        // Record the input with the last output fed back.
        const float x = work[i] + feedback * y;
        recording[write] = x;
        if (write < DSP_GRANULAR_GUARD) recording[DSP_GRANULAR_RECORDING + write] = x;
        if (++write == DSP_GRANULAR_RECORDING) write = 0;

        // Four grains at a time; the sums run per lane and meet at the end,
        // in the same order whatever grains come and go.
        __m128 sum4 = _mm_setzero_ps(), weight4 = _mm_setzero_ps();
#pragma GCC unroll 4
        for (unsigned q = 0; q < groups; ++q) {
            if (_mm_movemask_ps(on[q]) == 0) continue;
            const __m128 read_at = pos[q];
            const __m128i a = _mm_cvttps_epi32(read_at);
            const __m128 f = _mm_sub_ps(read_at, _mm_cvtepi32_ps(a));
            alignas(16) int32_t at[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(at), a);
            const __m128 s0 = _mm_setr_ps(recording[at[0]], recording[at[1]], recording[at[2]], recording[at[3]]);
            const __m128 s1 =
                _mm_setr_ps(recording[at[0] + 1], recording[at[1] + 1], recording[at[2] + 1], recording[at[3] + 1]);
            const __m128 s = _mm_add_ps(s0, _mm_mul_ps(_mm_sub_ps(s1, s0), f));
            // Smooth edges of the chosen width, flat between.
            const __m128 rising = _mm_cmplt_ps(ph[q], half);
            __m128 e = _mm_or_ps(_mm_and_ps(rising, ph[q]), _mm_andnot_ps(rising, _mm_sub_ps(one, ph[q])));
            e = _mm_mul_ps(e, inverse_edge4);
            e = _mm_min_ps(e, one);
            e = _mm_and_ps(on[q], _mm_mul_ps(_mm_mul_ps(e, e), _mm_sub_ps(three, _mm_mul_ps(two, e))));
            sum4 = _mm_add_ps(sum4, _mm_mul_ps(e, s));
            weight4 = _mm_add_ps(weight4, e);
            // The wrap is rare; testing for it keeps it off the position's chain.
            __m128 next = _mm_add_ps(pos[q], _mm_loadu_ps(grains.increment + 4 * q));
            if (_mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(next, _mm_setzero_ps()), _mm_cmpge_ps(next, whole))) != 0) {
                next = _mm_add_ps(next, _mm_and_ps(_mm_cmplt_ps(next, _mm_setzero_ps()), whole));
                next = _mm_sub_ps(next, _mm_and_ps(_mm_cmpge_ps(next, whole), whole));
            }
            pos[q] = next;
            ph[q] = _mm_add_ps(ph[q], _mm_loadu_ps(grains.step + 4 * q));
            on[q] = _mm_andnot_ps(_mm_cmpge_ps(ph[q], one), on[q]);
        }
        sum4 = _mm_add_ps(sum4, _mm_movehl_ps(sum4, sum4));
        weight4 = _mm_add_ps(weight4, _mm_movehl_ps(weight4, weight4));
        const float sum = _mm_cvtss_f32(_mm_add_ss(sum4, _mm_shuffle_ps(sum4, sum4, 1)));
        const float weight = _mm_cvtss_f32(_mm_add_ss(weight4, _mm_shuffle_ps(weight4, weight4, 1)));
        // Overlapping grains are scaled to the level of one.
        y = dsp_fx_flush(sum / (weight > 1.0f ? weight : 1.0f)); // without a branch: weight hovers about 1
        work[i] = y;
    }
    store();
    last = y;

    if (diffusion > 1e-4f) {
        float* line = diffuser;
        const __m128 gain4 = _mm_set1_ps(DIFFUSER_GAIN), diffusion4 = _mm_set1_ps(diffusion);
        for (unsigned st = 0; st < DSP_GRANULAR_DIFFUSER_STAGES; ++st) {
            const uint32_t n = DIFFUSER_LENGTHS[st];
            uint32_t w = diffuser_write[st];
            // A stage is longer than a chunk, so no sample reads what this
            // chunk wrote: the samples between wraps go four at a time.
            size_t i = 0;
            while (i < SYNTH_CHUNK) {
                const size_t run = std::min<size_t>(SYNTH_CHUNK - i, n - w);
                const size_t end = i + run;
                for (; i + 4 <= end; i += 4, w += 4) {
                    const __m128 delayed = _mm_loadu_ps(line + w);
                    const __m128 in = _mm_loadu_ps(work + i);
                    const __m128 v = flush4(_mm_add_ps(in, _mm_mul_ps(gain4, delayed)));
                    _mm_storeu_ps(line + w, v);
                    const __m128 out = _mm_sub_ps(delayed, _mm_mul_ps(gain4, v));
                    _mm_storeu_ps(work + i, _mm_add_ps(in, _mm_mul_ps(_mm_sub_ps(out, in), diffusion4)));
                }
                for (; i < end; ++i, ++w) {
                    const float delayed = line[w];
                    const float v = dsp_fx_flush(work[i] + DIFFUSER_GAIN * delayed);
                    line[w] = v;
                    const float out = delayed - DIFFUSER_GAIN * v;
                    work[i] += (out - work[i]) * diffusion;
                }
                if (w == n) w = 0;
            }
            diffuser_write[st] = w;
            line += n;
        }
    }
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}
