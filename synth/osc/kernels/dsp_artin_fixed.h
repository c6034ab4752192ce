// The fixed-point routines the macro-oscillators share: pitch to phase
// increment, table and waveshaper reads, the polynomial corrections of a step
// between two samples, and the square, saw, variable-saw and triangle steps.
// A phase is an unsigned 32-bit fraction of a cycle; samples are 16-bit.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "synth/osc/tables/dsp_artin_tables.h"
#include "synth/tables/dsp_pitch_tables.h"

constexpr float DSP_ARTIN_OUTPUT_SCALE = 0.000030518509f; // 1 / 32767
constexpr uint32_t DSP_ARTIN_SLOWEST_INCREMENT = 65536;  // below it (about 0.7 Hz) the steps are silent
constexpr uint32_t DSP_ARTIN_HALF_CYCLE = 0x80000000u;
constexpr int32_t DSP_ARTIN_PITCH_TOP = 16383;          // highest pitch INC accepts
constexpr int32_t DSP_ARTIN_PITCH_LOW = 128;            // one semitone above note 0
constexpr int32_t DSP_ARTIN_CHUNK_RAMP = 682;           // 32767 / 48

inline int32_t dsp_artin_clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int32_t dsp_artin_clip16(int32_t v) { return dsp_artin_clamp(v, -32767, 32767); }
// Two's-complement narrowing to 16 bits, for the sums that wrap on purpose.
inline int32_t dsp_artin_wrap16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }

// Q(x): a unit value as 0..32767.
inline int32_t dsp_artin_q15(float x) {
    const int32_t v = int32_t(x * 32767.0f);
    return dsp_artin_clamp(v, -32768, 32767);
}

// P: the note in 1/128 semitone.
inline int32_t dsp_artin_pitch(float note) { return int32_t(note * 128.0f); }

// fix(f): cycles per sample as a phase step; an increment of a whole cycle
// or more (never produced by a note) is held just below it.
inline uint32_t dsp_artin_fix(float f) {
    if (!(f > 0.0f)) return 0;
    if (f >= 0.99999994f) return 0xFFFFFF00u;
    return uint32_t(double(f) * 4294967296.0);
}

// The float increment of a fractional note, from the pitch tables.
inline float dsp_artin_float_increment(float note) { return dsp_pitch_increment(note); }

// INC(p): the fixed increment of pitch p (1/128 semitone, at most 16383):
// the top octave's table read between eighths of a semitone, then shifted
// down by whole octaves.
inline uint32_t dsp_artin_increment(int32_t p) {
    p = dsp_artin_clamp(p, -16384, DSP_ARTIN_PITCH_TOP); // keeps the octave shift inside 32 bits
    const int32_t n = (DSP_ARTIN_PITCH_TOP - p) / 1536;
    const int32_t r = p + 1536 * n;
    const int32_t i = (r - 14848) >> 4;
    const uint32_t a = dsp_mtof32_table[unsigned(i)];
    const uint32_t b = dsp_mtof32_table[unsigned(i) + 1];
    const uint32_t v = a + uint32_t((uint64_t(b - a) * uint32_t(r & 15)) >> 4);
    return v >> (n + 1);
}

// A fixed increment moving linearly across a block from the previous
// block's value to the new one; the target is stored as the next start.
struct dsp_artin_increment_ramp {
    int64_t value, step;
    uint32_t next() {
        value += step;
        return uint32_t(value);
    }
};
inline dsp_artin_increment_ramp dsp_artin_ramp(float& previous, float target, size_t count) {
    const int64_t from = dsp_artin_fix(previous), to = dsp_artin_fix(target);
    previous = target;
    return {from, (to - from) / int64_t(count)};
}

// Routine 2: a 257-entry table read at a phase, interpolating by its low bits.
inline int32_t dsp_artin_table_read(const int16_t* w, uint32_t phase) {
    const uint32_t i = phase >> 24;
    const int32_t a = w[i];
    const int32_t d = w[i + 1] - a;
    return int16_t(a + int32_t((int64_t(d) * int64_t((phase >> 8) & 65535u)) >> 16));
}
inline int32_t dsp_artin_table_read(const uint16_t* w, uint32_t phase) {
    const uint32_t i = phase >> 24;
    const int32_t a = w[i];
    const int32_t d = int32_t(w[i + 1]) - a;
    return a + int32_t((int64_t(d) * int64_t((phase >> 8) & 65535u)) >> 16);
}

// The same reads as dsp_artin_table_read (int16 tables) and
// dsp_artin_shaper_at, as one 32-bit load of the two neighbours and products
// that stay in 32 bits, so that vector loops can gather them: (d f) >> 16
// with f = 256 h + l is (d h + ((d l) >> 8)) >> 8, as both shifts round down.
inline int32_t dsp_artin_pair_at(const int16_t* w, uint32_t k, int32_t fraction16) {
    uint32_t pair;
    std::memcpy(&pair, w + k, sizeof pair);
    const int32_t a = int16_t(uint16_t(pair)), d = int32_t(int16_t(uint16_t(pair >> 16))) - a;
    return int16_t(a + ((d * (fraction16 >> 8) + ((d * (fraction16 & 255)) >> 8)) >> 8));
}
inline int32_t dsp_artin_table_read_pair(const int16_t* w, uint32_t phase) {
    return dsp_artin_pair_at(w, phase >> 24, int32_t((phase >> 8) & 65535u));
}
inline int32_t dsp_artin_shaper_at_pair(const int16_t* w, uint32_t k, int32_t fraction) {
    return dsp_artin_pair_at(w, k, fraction << 8);
}

// Routine 3: a waveshaper read at a signed 16-bit value.
inline int32_t dsp_artin_shaper_read(const int16_t* w, int32_t v) {
    const uint32_t k = uint32_t((v >> 8) + 128) & 255u;
    const int32_t a = w[k];
    return int16_t(a + (((w[k + 1] - a) * (v & 255)) >> 8));
}
// A waveshaper read at an index 0..255 and a fraction 0..255.
inline int32_t dsp_artin_shaper_at(const int16_t* w, uint32_t k, int32_t fraction) {
    const int32_t a = w[k];
    return int16_t(a + (((w[k + 1] - a) * fraction) >> 8));
}

// Routine 4: the correction of a unit step t/65536 of a sample ago: the
// sample before it gains A, the one after it loses B (both 0..16383).
inline int32_t dsp_artin_step_a(uint32_t t) { return int32_t((t * t) >> 18); }
inline int32_t dsp_artin_step_b(uint32_t t) { return int32_t(((65535u - t) * (65535u - t)) >> 18); }
// How long ago an event at phase `event` happened, in 1/65536 sample.
inline uint32_t dsp_artin_step_time(uint32_t phase_since, uint32_t increment) {
    const uint32_t t = phase_since / (increment >> 16);
    return t > 65535u ? 65535u : t;
}

// Routine 5: a 0..32767 level as a signed sample. Corrections of edges that
// come closer than a sample can push the level past its range; it is held
// at full scale instead of wrapping into a click, and full scale is the same
// both ways (-32767..32767), so no output reaches past its stated peak.
inline int32_t dsp_artin_level_sample(int32_t level) { return dsp_artin_clamp(2 * level - 32768, -32767, 32767); }

// Routine 7: a rising saw.
inline int32_t dsp_artin_saw_process(uint32_t& phase, int32_t& next_sample, uint32_t increment) {
    if (increment < DSP_ARTIN_SLOWEST_INCREMENT) return 0;
    int32_t current = next_sample;
    const uint32_t before = phase;
    phase += increment;
    int32_t b = 0;
    if (phase < before) {
        const uint32_t t = dsp_artin_step_time(phase, increment);
        current -= dsp_artin_step_a(t);
        b = dsp_artin_step_b(t);
    }
    next_sample = int32_t(phase >> 17) + b;
    return dsp_artin_level_sample(current);
}

// Routine 9: a triangle from -16384 at phase 0 to 16383 at half a cycle.
inline int32_t dsp_artin_triangle_at(uint32_t x) {
    const uint32_t folded = (2u * x) ^ (x >= DSP_ARTIN_HALF_CYCLE ? 0xFFFFFFFFu : 0u);
    return int16_t(uint16_t((int32_t(folded) >> 17) ^ 0xC000));
}
// Two half steps, summed: a gentle low-pass that keeps the corners clean.
inline int32_t dsp_artin_triangle_process(uint32_t& phase, uint32_t increment) {
    const uint32_t h = increment >> 1;
    const uint32_t p1 = phase + h;
    const uint32_t p2 = p1 + h;
    phase = p2;
    return dsp_artin_triangle_at(p1) + dsp_artin_triangle_at(p2);
}

// sin(2 pi u) for u >= 0: folded onto a quarter turn and summed to the ninth
// power, a few millionths from the true sine, and free of branches so that
// four samples go through it at once.
inline float dsp_artin_sine_turns(float u) {
    const float x = u - float(int32_t(u + 0.5f)); // -0.5..0.5
    const float t = std::copysign(0.25f - std::fabs(0.25f - std::fabs(x)), x);
    const float z = t * 6.2831853f, z2 = z * z;
    return z * (1.0f + z2 * (-0.16666667f + z2 * (0.0083333333f + z2 * (-0.00019841270f + z2 * 2.7557319e-6f))));
}
// A phase as a fraction of a cycle, 0..1.
inline float dsp_artin_turns(uint32_t phase) { return float(int32_t(phase >> 1)) * (1.0f / 2147483648.0f); }
// The 16-bit sine table's curve, 127 - 32639 cos(2 pi u), in output units.
inline float dsp_artin_sine_table_turns(float u) {
    return (127.0f - 32639.0f * dsp_artin_sine_turns(u + 0.25f)) * DSP_ARTIN_OUTPUT_SCALE;
}

// (a + b) >> 16 for two products that each fit 32 bits but whose sum may
// not: the same as the 64-bit sum, in 32-bit lanes.
inline int32_t dsp_artin_sum_shift16(int32_t a, int32_t b) {
    return (a >> 16) + (b >> 16) + (((a & 65535) + (b & 65535)) >> 16);
}

// Crossfade of two 16-bit values by a 16-bit fraction.
inline int32_t dsp_artin_crossfade(int32_t a, int32_t b, uint32_t fraction) {
    return a + int32_t((int64_t(b - a) * int64_t(fraction)) >> 16);
}

namespace dsp_artin_detail {


constexpr int32_t FULL_LEVEL = 32767;
constexpr unsigned char SYNC_STEPS = 128; // sync positions per sample
constexpr uint32_t SYNC_STEP_TIME = 512;  // 65536 / 128

struct square_shape {
    static void threshold_edge(int32_t& current, int32_t& acc, uint32_t t) {
        current += dsp_artin_step_a(t);
        acc -= dsp_artin_step_b(t);
    }
    static void wrap_edge(int32_t& current, int32_t& acc, uint32_t t) {
        current -= dsp_artin_step_a(t);
        acc += dsp_artin_step_b(t);
    }
    static int32_t level(uint32_t phase, uint32_t w) { return phase >= w ? FULL_LEVEL : 0; }
};

// Both falls are half a step.
struct variable_saw_shape {
    static void threshold_edge(int32_t& current, int32_t& acc, uint32_t t) {
        current -= int32_t((t * t) >> 19);
        acc += (dsp_artin_step_b(t) + 1) >> 1;
    }
    static void wrap_edge(int32_t& current, int32_t& acc, uint32_t t) { threshold_edge(current, acc, t); }
    static int32_t level(uint32_t phase, uint32_t w) { return int32_t(phase >> 18) + int32_t((phase - w) >> 18); }
};

// One sample of a wave with a step at the threshold and one at the wrap.
// Under sync the events after the restart are dropped and the restart itself
// is corrected as a step from the level it interrupts to the level at phase 0.
template <class Shape>
inline int32_t edge_step(uint32_t& phase, int32_t& next_sample, bool& high, unsigned char sync_in, unsigned char& sync_out,
                  uint32_t increment, uint32_t w) {
    sync_out = 0;
    if (increment < DSP_ARTIN_SLOWEST_INCREMENT) return 0;
    int32_t current = next_sample;
    const uint32_t before = phase;
    phase += increment;
    bool wrapped = phase < before;
    // Most samples hold no event: no wrap, no threshold crossed, no restart.
    if (!wrapped && sync_in == 0 && (high || phase < w)) {
        next_sample = Shape::level(phase, w);
        return dsp_artin_level_sample(current);
    }
    int32_t acc = 0;
    if (wrapped) {
        const uint32_t k = phase / (increment >> 7) + 1;
        sync_out = static_cast<unsigned char>(k < SYNC_STEPS ? k : SYNC_STEPS);
    }
    const bool sync = sync_in != 0;
    const uint32_t since_reset = sync ? SYNC_STEP_TIME * (uint32_t(sync_in < SYNC_STEPS ? sync_in : SYNC_STEPS) - 1u) : 0u;
    for (;;) {
        if (!high) {
            if (phase < w) break;
            const uint32_t t = dsp_artin_step_time(phase - w, increment);
            if (sync && t < since_reset) break;
            Shape::threshold_edge(current, acc, t);
            high = true;
        }
        if (!wrapped) break;
        const uint32_t t = dsp_artin_step_time(phase, increment);
        if (sync && t < since_reset) break;
        wrapped = false;
        Shape::wrap_edge(current, acc, t);
        high = false;
    }
    if (sync) {
        const uint32_t d = increment >> 16;
        const uint32_t at_reset = before + (65535u - since_reset) * d;
        const int32_t delta = Shape::level(0, w) - Shape::level(at_reset, w);
        current += (dsp_artin_step_a(since_reset) * delta) >> 15;
        acc -= (dsp_artin_step_b(since_reset) * delta) >> 15;
        phase = d * since_reset;
        high = false;
        if (phase >= w) {
            Shape::threshold_edge(current, acc, dsp_artin_step_time(phase - w, increment));
            high = true;
        }
    }
    next_sample = acc + Shape::level(phase, w);
    return dsp_artin_level_sample(current);
}

} // namespace dsp_artin_detail

// Routine 6: a square wave low below the threshold w and high above it.
// With sync (sync_in = k in 1..128, the master's wrap k/128 of a sample ago)
// the phase restarts at that moment; sync_out reports the step's own wrap.
inline int32_t dsp_artin_square_process(uint32_t& phase, int32_t& next_sample, bool& high, unsigned char sync_in,
                                        unsigned char& sync_out, uint32_t increment, uint32_t threshold) {
    return dsp_artin_detail::edge_step<dsp_artin_detail::square_shape>(phase, next_sample, high, sync_in, sync_out,
                                                                       increment, threshold);
}
// Routine 8: two ramps of half height, falling at the wrap and at w.
inline int32_t dsp_artin_variable_saw_process(uint32_t& phase, int32_t& next_sample, bool& high,
                                              unsigned char sync_in, unsigned char& sync_out, uint32_t increment,
                                              uint32_t threshold) {
    return dsp_artin_detail::edge_step<dsp_artin_detail::variable_saw_shape>(phase, next_sample, high, sync_in,
                                                                             sync_out, increment, threshold);
}
// The same steps without sync.
inline int32_t dsp_artin_square_step(uint32_t& phase, int32_t& next_sample, bool& high, uint32_t increment,
                                     uint32_t threshold) {
    unsigned char unused;
    return dsp_artin_square_process(phase, next_sample, high, 0, unused, increment, threshold);
}
inline int32_t dsp_artin_variable_saw_step(uint32_t& phase, int32_t& next_sample, bool& high, uint32_t increment,
                                           uint32_t threshold) {
    unsigned char unused;
    return dsp_artin_variable_saw_process(phase, next_sample, high, 0, unused, increment, threshold);
}

