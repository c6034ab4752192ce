#include "synth/fx/time/synth_dsp_fx_chorus.h"
#include "synth/fx/kernels/dsp_fx_line_read.h"

#include <cstring>
#include <emmintrin.h>

#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/fx/kernels/dsp_fx_sine.h"
#include "synth/tables/dsp_engine_rate.h"
#include "synth/tables/dsp_lfo_tables.h"
#include "synth/tables/dsp_param_scales.h"

namespace {
constexpr unsigned BYTE_SEND = 2, BYTE_DRY_WET = 3, BYTE_TIME = 4, BYTE_FEEDBACK = 5, BYTE_RATE = 6, BYTE_AMOUNT = 7;
// The read position stays a sample behind the write position and inside the
// line, so interpolation never reads a sample not yet written.
constexpr float SHORTEST = 1.0f;
constexpr float LONGEST = float(DSP_CHORUS_LINE); // read before the write overwrites it
// One flushed read `d` samples behind `w`, interpolated.
inline float read1(const float* line, uint32_t w, float d) {
    float v = float(w) - d;
    if (v < 0.0f) v += float(DSP_CHORUS_LINE);
    uint32_t a = static_cast<uint32_t>(v);
    const float f = v - float(a);
    if (a >= DSP_CHORUS_LINE) a -= DSP_CHORUS_LINE; // v rounded up to the line's length
    const uint32_t b = a + 1 < DSP_CHORUS_LINE ? a + 1 : 0;
    return dsp_fx_flush(line[a] + (line[b] - line[a]) * f);
}

// read1() at four consecutive positions w .. w + 3 (below the line's length),
// each with its own delay: the same sums four at a time.
inline __m128 read4(const float* line, uint32_t w, __m128 d) {
    const __m128 r = dsp_fx_line_read4(line, DSP_CHORUS_LINE, w, d);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    return _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(r, magnitude), _mm_set1_ps(DSP_FX_FLUSH_THRESHOLD)), r);
}

} // namespace

void synth_dsp_fx_chorus::setup(unsigned char* buf) {
    line = reinterpret_cast<float*>(buf);
    std::memset(line, 0, DSP_CHORUS_LINE * sizeof(float));
    write = 0;
}

void synth_dsp_fx_chorus::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float rate = dsp_chorus_rate_of(synth_dsp_fx_value(p, BYTE_RATE));
    phase += dsp_lfo_increment_at(dsp_lfo_increments, dsp_lfo_position(rate));
    const float fs = float(DSP_ENGINE_RATE);
    centre = dsp_smooth_step(centre, dsp_chorus_time_seconds(synth_dsp_fx_value(p, BYTE_TIME)) * fs, DSP_SMOOTH_CHUNK);
    depth = dsp_smooth_step(depth, dsp_chorus_modulation_seconds(synth_dsp_fx_value(p, BYTE_AMOUNT)) * fs,
                            DSP_SMOOTH_CHUNK);
    feedback = dsp_smooth_step(feedback, DSP_CHORUS_FEEDBACK_MAX * synth_dsp_fx_unit(p, BYTE_FEEDBACK),
                               DSP_SMOOTH_CHUNK);
    float target = centre + depth * dsp_fx_sine(phase);
    target = target < SHORTEST ? SHORTEST : target > LONGEST ? LONGEST : target;

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_SEND));
    // The delay moves linearly across the chunk to this chunk's LFO value.
    const float step = (target - delay) * (1.0f / float(SYNTH_CHUNK));
    float d = delay, y = 0.0f;
    const float g = feedback;
    uint32_t w = write;
    // Without feedback nothing read is written back, so the chunk goes into
    // the line first (the reads are never ahead of the sample just written,
    // and weight it by 0 when exactly on it); with a delay longer than the
    // chunk the reads never reach this chunk's writes, so they come first.
    // Either way the reads then run four at a time, with the same values.
    const bool reads_first = delay > float(SYNTH_CHUNK + 1) && target > float(SYNTH_CHUNK + 1);
    if (g == 0.0f || reads_first) {
        // The delay's running sum steps just ahead of the reads, so that its
        // chain overlaps them; still (d + 0 is d), it stays put.
        const bool moving = step != 0.0f;
        alignas(16) float in[SYNTH_CHUNK];
        std::memcpy(in, work, sizeof in);
        if (!reads_first) {
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                line[w] = in[i];
                if (++w == DSP_CHORUS_LINE) w = 0;
            }
        }
        uint32_t r = write;
        size_t i = 0;
        while (i < SYNTH_CHUNK) {
            for (; i + 4 <= SYNTH_CHUNK && r + 4 <= DSP_CHORUS_LINE; i += 4, r += 4) {
                __m128 d4 = _mm_set1_ps(d);
                if (moving) {
                    const float d0 = d += step, d1 = d += step, d2 = d += step, d3 = d += step;
                    d4 = _mm_setr_ps(d0, d1, d2, d3);
                }
                _mm_store_ps(work + i, read4(line, r, d4));
            }
            if (r == DSP_CHORUS_LINE) r = 0;
            for (; i < SYNTH_CHUNK && (i % 4 != 0 || r + 4 > DSP_CHORUS_LINE); ++i) {
                if (moving) d += step;
                work[i] = read1(line, r, d);
                if (++r == DSP_CHORUS_LINE) r = 0;
            }
        }
        if (reads_first) {
            // In at most two runs: up to the line's end, then from its start.
            const __m128 g4 = _mm_set1_ps(g);
            size_t i = 0;
            for (; i + 4 <= SYNTH_CHUNK && w + 4 <= DSP_CHORUS_LINE; i += 4, w += 4)
                _mm_storeu_ps(line + w, _mm_add_ps(_mm_load_ps(in + i), _mm_mul_ps(g4, _mm_load_ps(work + i))));
            for (; i < SYNTH_CHUNK; ++i) {
                if (w == DSP_CHORUS_LINE) w = 0;
                line[w++] = in[i] + g * work[i];
            }
            if (w == DSP_CHORUS_LINE) w = 0;
        }
        delay = target;
        write = w;
        slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_DRY_WET));
        dsp_fx_flush_block(bus, SYNTH_CHUNK);
        return;
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        d += step;
        float v = float(w) - d;
        if (v < 0.0f) v += float(DSP_CHORUS_LINE);
        uint32_t a = static_cast<uint32_t>(v);
        const float f = v - float(a);
        if (a >= DSP_CHORUS_LINE) a -= DSP_CHORUS_LINE; // v rounded up to the line's length
        const uint32_t b = a + 1 < DSP_CHORUS_LINE ? a + 1 : 0;
        y = dsp_fx_flush(line[a] + (line[b] - line[a]) * f);
        line[w] = work[i] + g * y;
        work[i] = y;
        if (++w == DSP_CHORUS_LINE) w = 0;
    }
    delay = target;
    write = w;
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}
