#include "synth/fx/time/synth_dsp_fx_delay.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/fx/kernels/dsp_fx_line_read.h"
#include "synth/tables/dsp_engine_rate.h"
#include "synth/tables/dsp_param_scales.h"

namespace {

// Clock ticks (24 per quarter note) of each division, longest first.
constexpr uint32_t fx_clock_division_ticks[dsp_fx_clock_measure::DIVISIONS] = {384, 288, 192, 96, 48, 32, 24,
                                                                               16,  12,  8,   6,  4,  3,  2};
constexpr float LINE = float(DSP_DELAY_LINE_SAMPLES);

// read_line() for four consecutive write positions w .. w + 3 (each below the
// line's length) and one delay, the same sums four at a time.
inline __m128 read_line4(const float* line, uint32_t w, float delay) {
    return dsp_fx_line_read4(line, DSP_DELAY_LINE_SAMPLES, w, _mm_set1_ps(delay));
}

float delay_samples(float seconds) {
    const float d = seconds * float(DSP_ENGINE_RATE);
    if (!(d > DSP_DELAY_SHORTEST_SAMPLES)) return DSP_DELAY_SHORTEST_SAMPLES;
    return d < LINE ? d : LINE;
}

// The line read `delay` samples behind `write`, interpolated. A delay of a
// whole second reads the slot about to be overwritten.
inline float read_line(const float* line, uint32_t write, float delay) {
    float v = float(write) - delay;
    if (v < 0.0f) v += LINE;
    uint32_t i = static_cast<uint32_t>(v);
    const float f = v - float(i);
    if (i >= DSP_DELAY_LINE_SAMPLES) i -= DSP_DELAY_LINE_SAMPLES;
    const uint32_t j = i + 1 < DSP_DELAY_LINE_SAMPLES ? i + 1 : 0;
    return line[i] + (line[j] - line[i]) * f;
}

// The loop gain is the square of the feedback amount, kept below 1.
float loop_gain(float feedback) {
    const float g = feedback * feedback;
    return g < DSP_DELAY_LOOP_GAIN_MAX ? g : DSP_DELAY_LOOP_GAIN_MAX;
}

// A smoother whose step leaves it where it is stays there: the same step from
// the same value. Such a chunk runs with the value held, with the same output.
bool settled(float y, float target, float c) { return dsp_smooth_step(y, target, c) == y; }

float damping_coefficient(float damping) { return damping < DSP_DELAY_DAMPING_MAX ? damping : DSP_DELAY_DAMPING_MAX; }

} // namespace

void dsp_delay::bind(float* buf) {
    line = buf;
    std::memset(line, 0, DSP_DELAY_LINE_SAMPLES * sizeof(float));
    target = 0.0f;
    distance = 0.0f;
    feedback = 0.0f;
    damped = 0.0f;
    write = 0;
    jump = true;
}

void dsp_delay::process(const float* in, float* out, size_t n, float time, float feedback_amount, float damping) {
    const float d = delay_samples(time);
    const float gain = loop_gain(feedback_amount);
    if (jump) {
        // Start at the loop gain itself: the square, as the smoother's target.
        jump = false;
        target = d;
        distance = 0.0f;
        feedback = gain;
    }
    const float c = damping_coefficient(damping);
    const float pass = 1.0f - c;
    float e = distance + (target - d), g = feedback, y = damped;
    target = d;
    // The shortest delay is a whole chunk, so this chunk's reads never see its
    // own writes: all reads first, then the damping and the writes.
    float read[SYNTH_CHUNK];
    const size_t m = n < SYNTH_CHUNK ? n : SYNTH_CHUNK;
    uint32_t w = write;
    size_t i0 = 0;
    if (e == 0.0f) {
        // The time has settled: every read is d behind its write position.
        for (; i0 + 4 <= m && w + 4 <= DSP_DELAY_LINE_SAMPLES; i0 += 4, w += 4)
            _mm_storeu_ps(read + i0, read_line4(line, w, d));
        if (w == DSP_DELAY_LINE_SAMPLES) w = 0;
    }
    for (size_t i = i0; i < m; ++i) {
        e *= DSP_DELAY_TIME_SMOOTH;
        read[i] = read_line(line, w, d + e);
        if (++w == DSP_DELAY_LINE_SAMPLES) w = 0;
    }
    w = write;
    const bool steady = settled(g, gain, DSP_SMOOTH_SAMPLE);
    for (size_t i = 0; i < m; ++i) {
        if (!steady) g = dsp_smooth_step(g, gain, DSP_SMOOTH_SAMPLE);
        y = y * c + read[i] * pass;
        const float input = in[i];
        line[w] = dsp_fx_flush(g * y + input);
        out[i] = y;
        if (++w == DSP_DELAY_LINE_SAMPLES) w = 0;
    }
    distance = dsp_fx_flush(e);
    feedback = g;
    damped = dsp_fx_flush(y);
    write = w;
}

void dsp_delay_pingpong::bind(float* buf) {
    left = buf;
    right = buf + DSP_DELAY_LINE_SAMPLES;
    std::memset(buf, 0, 2 * DSP_DELAY_LINE_SAMPLES * sizeof(float));
    target = 0.0f;
    distance = 0.0f;
    feedback = 0.0f;
    damped_left = 0.0f;
    damped_right = 0.0f;
    write = 0;
    jump = true;
}

void dsp_delay_pingpong::process(const float* in_left, const float* in_right, float* out_left, float* out_right,
                                 size_t n, float time, float feedback_amount, float damping) {
    const float d = delay_samples(time);
    const float gain = loop_gain(feedback_amount);
    if (jump) {
        jump = false;
        target = d;
        distance = 0.0f;
        feedback = gain;
    }
    const float c = damping_coefficient(damping);
    const float pass = 1.0f - c;
    float e = distance + (target - d), g = feedback, yl = damped_left, yr = damped_right;
    target = d;
    float read_left[SYNTH_CHUNK], read_right[SYNTH_CHUNK];
    const size_t m = n < SYNTH_CHUNK ? n : SYNTH_CHUNK;
    uint32_t w = write;
    size_t i0 = 0;
    if (e == 0.0f) {
        for (; i0 + 4 <= m && w + 4 <= DSP_DELAY_LINE_SAMPLES; i0 += 4, w += 4) {
            _mm_storeu_ps(read_left + i0, read_line4(left, w, d));
            _mm_storeu_ps(read_right + i0, read_line4(right, w, d));
        }
        if (w == DSP_DELAY_LINE_SAMPLES) w = 0;
    }
    for (size_t i = i0; i < m; ++i) {
        e *= DSP_DELAY_TIME_SMOOTH;
        const float t = d + e;
        read_left[i] = read_line(left, w, t);
        read_right[i] = read_line(right, w, t);
        if (++w == DSP_DELAY_LINE_SAMPLES) w = 0;
    }
    w = write;
    const bool steady = settled(g, gain, DSP_SMOOTH_SAMPLE);
    for (size_t i = 0; i < m; ++i) {
        if (!steady) g = dsp_smooth_step(g, gain, DSP_SMOOTH_SAMPLE);
        yl = yl * c + read_left[i] * pass;
        yr = yr * c + read_right[i] * pass;
        const float il = in_left[i], ir = in_right[i];
        left[w] = dsp_fx_flush(g * yr + il);
        right[w] = dsp_fx_flush(g * yl + ir);
        out_left[i] = yl;
        out_right[i] = yr;
        if (++w == DSP_DELAY_LINE_SAMPLES) w = 0;
    }
    distance = dsp_fx_flush(e);
    feedback = g;
    damped_left = dsp_fx_flush(yl);
    damped_right = dsp_fx_flush(yr);
    write = w;
}

bool dsp_fx_clock_measure::measure(uint32_t clock, unsigned division) {
    if (division >= DIVISIONS) return false;
    if (armed && clock < last_tick) {
        // The transport went back: what was counted is no division.
        armed = false;
        seen = false;
    }
    if (!armed) {
        // Arm on a tick seen arriving, so the count starts at a division's edge.
        if (seen && clock > seen_tick) {
            armed = true;
            last_tick = clock;
            chunks = 0;
        }
        seen = true;
        seen_tick = clock;
        return false;
    }
    if (clock - last_tick < fx_clock_division_ticks[division] || chunks == 0) return false;
    last_tick = clock;
    float s = float(chunks) / float(DSP_CHUNKS_PER_SECOND);
    chunks = 0;
    if (s > 1.0f) s = 1.0f;
    // Ticks fall anywhere inside a chunk, so a steady tempo measures one chunk
    // more or less from time to time; following that would wobble the echoes.
    if (std::fabs(s - seconds) <= JITTER_SECONDS) return false;
    seconds = s;
    return true;
}

// Mono delays.

void synth_dsp_fx_delay::setup(unsigned char* buf) { delay.bind(reinterpret_cast<float*>(buf)); }

void synth_dsp_fx_delay::render(synth_dsp_fx_process_param_t& p, float seconds) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float feedback = synth_dsp_fx_unit(p, SYNTH_DSP_FX_DELAY_BYTE_FEEDBACK);
    const float damping = synth_dsp_fx_unit(p, SYNTH_DSP_FX_DELAY_BYTE_DAMPING);
    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_DELAY_BYTE_SEND));
    delay.process(work, work, SYNTH_CHUNK, seconds, feedback, damping);
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_DELAY_BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}

void synth_dsp_fx_delay::process(synth_dsp_fx_process_param_t& p) {
    render(p, dsp_delay_time_seconds(synth_dsp_fx_value(p, SYNTH_DSP_FX_DELAY_BYTE_TIME)));
}

// A measured time glides through the delay smoother like any other change,
// so a new tempo or a count one chunk off never snaps the read position.
void synth_dsp_fx_delay_sync::process(synth_dsp_fx_process_param_t& p) {
    const unsigned char division = p.bytes[SYNTH_DSP_FX_DELAY_BYTE_TIME];
    if (division < dsp_fx_clock_measure::DIVISIONS) clock.measure(p.clock, division);
    render(p, clock.seconds);
    clock.end_chunk();
}

// Ping-pong delays.

void synth_dsp_fx_pingpong_delay::setup(unsigned char* buf) { delay.bind(reinterpret_cast<float*>(buf)); }

void synth_dsp_fx_pingpong_delay::render(synth_dsp_fx_process_param_t& p, float seconds) {
    const float send = synth_dsp_fx_unit(p, SYNTH_DSP_FX_PINGPONG_BYTE_SEND);
    const float wet = synth_dsp_fx_unit(p, SYNTH_DSP_FX_PINGPONG_BYTE_DRY_WET);
    const float m = synth_dsp_fx_bipolar(p, SYNTH_DSP_FX_PINGPONG_BYTE_BALANCE);
    const float main_target = send * (1.0f - (m > 0.0f ? m : 0.0f));
    const float aux_target = send * (m + 1.0f < 1.0f ? m + 1.0f : 1.0f);
    float* const work_main = p.scratch[2];
    float* const work_aux = p.scratch[3];
    const auto send_stage = [](const float* in, float* work, float& y, float target) {
        if (settled(y, target, DSP_PINGPONG_SEND_SMOOTH)) {
            const float g = y;
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) work[i] = in[i] * g;
            return;
        }
        float v = y;
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            v = dsp_smooth_step(v, target, DSP_PINGPONG_SEND_SMOOTH);
            work[i] = in[i] * v;
        }
        y = v;
    };
    send_stage(p.main, work_main, send_main, main_target);
    send_stage(p.aux, work_aux, send_aux, aux_target);
    delay.process(work_main, work_aux, work_main, work_aux, SYNTH_CHUNK, seconds,
                  synth_dsp_fx_unit(p, SYNTH_DSP_FX_DELAY_BYTE_FEEDBACK),
                  synth_dsp_fx_unit(p, SYNTH_DSP_FX_DELAY_BYTE_DAMPING));
    const auto wet_stage = [wet](float* bus, const float* work, float& y) {
        if (settled(y, wet, DSP_SMOOTH_SAMPLE)) {
            const float w = y;
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) bus[i] = dsp_fx_flush(bus[i] + (work[i] - bus[i]) * w);
            return;
        }
        float v = y;
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            v = dsp_smooth_step(v, wet, DSP_SMOOTH_SAMPLE);
            bus[i] = dsp_fx_flush(bus[i] + (work[i] - bus[i]) * v);
        }
        y = v;
    };
    wet_stage(p.main, work_main, wet_main);
    wet_stage(p.aux, work_aux, wet_aux);
}

void synth_dsp_fx_pingpong_delay::process(synth_dsp_fx_process_param_t& p) {
    render(p, dsp_delay_time_seconds(synth_dsp_fx_value(p, SYNTH_DSP_FX_DELAY_BYTE_TIME)));
}

void synth_dsp_fx_pingpong_delay_sync::process(synth_dsp_fx_process_param_t& p) {
    const unsigned char division = p.bytes[SYNTH_DSP_FX_DELAY_BYTE_TIME];
    if (division < dsp_fx_clock_measure::DIVISIONS) clock.measure(p.clock, division);
    render(p, clock.seconds);
    clock.end_chunk();
}
