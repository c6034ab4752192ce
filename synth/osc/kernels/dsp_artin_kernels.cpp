#include "synth/osc/kernels/dsp_artin_kernels.h"

#include <type_traits>

#include "synth/dsp_param.h"
#include "synth/dsp_vector_clones.h"

namespace {

constexpr int32_t SQUARE_WIDEST = 32000; // narrowest pulse: 2^31 - 32000 * 65536
constexpr int32_t SAW_SHORTEST = 1024;
constexpr int32_t SQUARE_GAIN = 37888;   // the square is louder than the saw at equal level
constexpr float LOWEST_NOTE = 1.0f, HIGHEST_NOTE = 127.0f;
constexpr int32_t VOICE_WEIGHT = 21;     // of 64 per oscillator

inline float clamp_note(float n) { return n < LOWEST_NOTE ? LOWEST_NOTE : (n > HIGHEST_NOTE ? HIGHEST_NOTE : n); }

// dsp_artin_clip16 as a branch: the feedback seldom clips, and a predicted
// branch keeps the compare off the sample-to-sample chain a select would add.
inline int32_t clip16_predicted(int32_t v) {
    if (__builtin_expect(uint32_t(v + 32767) > 65534u, 0)) v = v < 0 ? -32767 : 32767;
    return v;
}

// The comb over a block whose reads (`read[i]` and the sample before it) and
// writes do not overlap.
inline void comb_stretch(int16_t* __restrict write, const int16_t* __restrict read,
                         const int32_t* __restrict saw, float* __restrict out, size_t count, int32_t fraction,
                         int32_t feedback) {
    const int16_t* __restrict before = read - 1;
    for (size_t i = 0; i < count; ++i) {
        const int32_t y0 = read[i];
        const int32_t y1 = before[i];
        const int32_t y = y0 + (((y1 - y0) * fraction) >> 15);
        write[i] = int16_t(dsp_artin_clip16((saw[i] >> 1) + ((feedback * y) >> 15)));
        out[i] = float(dsp_artin_clip16((saw[i] + 2 * y) >> 1)) * DSP_ARTIN_OUTPUT_SCALE;
    }
}
// The comb at a delay of W whole samples, W small: the newest W + 1 samples
// stay in registers, so each sample waits on the arithmetic of the one W
// before it, not on a store and a load through the line.
template <unsigned W>
void comb_short(int16_t* __restrict line, unsigned& write, const int32_t* __restrict saw, float* __restrict out,
                size_t count, int32_t fraction, int32_t feedback) {
    constexpr unsigned mask = dsp_artin_saw_comb::LINE - 1;
    unsigned w = write;
    int32_t newest[W + 1]; // newest[k]: the sample written k + 1 samples ago
    for (unsigned k = 0; k <= W; ++k) newest[k] = line[(w - 1 - k) & mask];
    for (size_t i = 0; i < count; ++i) {
        const int32_t y0 = newest[W - 1], y1 = newest[W];
        const int32_t y = y0 + (((y1 - y0) * fraction) >> 15);
        const int32_t written = clip16_predicted((saw[i] >> 1) + ((feedback * y) >> 15));
        line[w] = int16_t(written);
        out[i] = float(dsp_artin_clip16((saw[i] + 2 * y) >> 1)) * DSP_ARTIN_OUTPUT_SCALE;
        w = (w + 1) & mask;
        for (unsigned k = W; k > 0; --k) newest[k] = newest[k - 1];
        newest[0] = written;
    }
    write = w;
}

DSP_VECTOR_CLONES void comb_block(int16_t* __restrict write, const int16_t* __restrict read,
                                  const int32_t* __restrict saw, float* __restrict out, size_t count,
                                  int32_t fraction, int32_t feedback) {
    comb_stretch(write, read, saw, out, count, fraction, feedback);
}

DSP_VECTOR_CLONES void saw_square_blend(float* __restrict out, const int32_t* __restrict saw,
                                        const int32_t* __restrict square, const float* __restrict blend,
                                        size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int32_t e = int32_t(uint16_t(int32_t(blend[i] * 65535.0f)));
        // Each product fits 32 bits (a sample times at most 65535).
        const int32_t s = dsp_artin_sum_shift16(((square[i] * SQUARE_GAIN) >> 16) * e, saw[i] * (65535 - e));
        out[i] = float(s) * DSP_ARTIN_OUTPUT_SCALE;
    }
}

// Periods shorter than 32 samples are stepped sample by sample.
constexpr uint32_t SHORTEST_RUN_PERIOD = 1u << 27;
// Under sync, periods shorter than 8 samples go through by chunks.
constexpr uint32_t SYNCED_CHUNK_PERIOD = 1u << 29;

// The samples of a stretch without events: each gives the level the
// previous one left, the first the level carried in.
template <class Shape>
DSP_VECTOR_CLONES void edge_levels(int32_t* __restrict out, size_t count, uint32_t phase, uint32_t increment,
                                   uint32_t w) {
    for (size_t j = 0; j < count; ++j) {
        out[j] = dsp_artin_level_sample(Shape::level(phase, w));
        phase += increment;
    }
}

// dsp_artin_step_time(since, increment) for 2^11 <= d = increment >> 16 < 2^16,
// free of the integer divider so that a chunk of them runs in vectors. The
// quotient is clamped first (`top` = 65536 d - 1), so every product stays
// inside 32 bits; the float estimate from the top 24 bits lands within one of
// it, and the remainder, small and signed, mends it.
struct step_timer {
    uint32_t d, top;
    float r256;
    explicit step_timer(uint32_t increment)
        : d(increment >> 16), top(65536u * d - 1u), r256(256.0f / float(d)) {}
    uint32_t operator()(uint32_t since) const {
        const uint32_t x = since < top ? since : top;
        int32_t q = int32_t(float(int32_t(x >> 8)) * r256);
        q = q < 65535 ? q : 65535;
        const int32_t rem = int32_t(x - uint32_t(q) * d);
        return uint32_t(q + int32_t(rem >= int32_t(d)) - int32_t(rem < 0));
    }
};

// Phases are compared as signed values offset by half a cycle, which vector
// units compare in one instruction.
inline int32_t offset_phase(uint32_t phase) { return int32_t(phase ^ DSP_ARTIN_HALF_CYCLE); }

// One sample's parts from its phase before it: `own`, what its edges add to
// it, and `left`, what they leave to the next sample plus its level.
template <class Shape>
inline __attribute__((always_inline)) void edge_sample(int32_t& own, int32_t& left, uint32_t before, uint32_t inc,
                                                       uint32_t w, int32_t inc_o, int32_t w_o,
                                                       const step_timer& step_time) {
    const uint32_t phase = before + inc;
    const bool wrapped = offset_phase(phase) < inc_o;
    const bool was_high = offset_phase(before) >= w_o, above = offset_phase(phase) >= w_o;
    const int32_t thresholds = wrapped ? (was_high ? int32_t(above) : (above ? 2 : 0))
                                       : int32_t(!was_high && above);
    const int32_t wraps = int32_t(wrapped && (was_high || above));
    int32_t tc = 0, ta = 0, wc = 0, wa = 0;
    Shape::threshold_edge(tc, ta, step_time(phase - w));
    Shape::wrap_edge(wc, wa, step_time(phase));
    own = thresholds * tc + wraps * wc;
    left = thresholds * ta + wraps * wa + Shape::level(phase, w);
}

// The samples of edge_step at a held increment above SHORTEST_RUN_PERIOD,
// without sync, from a state where `high` says whether the phase has passed
// the threshold: every sample's events then follow from its own phases, and
// the edges' corrections add up (a threshold edge twice where the phase
// passes the threshold, wraps and passes it again).
template <class Shape>
DSP_VECTOR_CLONES void edge_chunk(int32_t* __restrict out, size_t count, uint32_t inc, uint32_t w, uint32_t ph,
                                  int32_t& next) {
    const step_timer step_time(inc);
    const int32_t inc_o = offset_phase(inc), w_o = offset_phase(w);
    int32_t left[SYNTH_CHUNK + 1], own[SYNTH_CHUNK];
    left[0] = next;
    for (size_t i = 0; i < count; ++i)
        edge_sample<Shape>(own[i], left[i + 1], ph + uint32_t(i) * inc, inc, w, inc_o, w_o, step_time);
    for (size_t i = 0; i < count; ++i) out[i] = dsp_artin_level_sample(left[i] + own[i]);
    next = left[count];
}

// The parts of edge_chunk's samples from each sample's phase before it, for
// a chunk whose phase restarts: `own` and `left` (from index 1) as if no
// sample restarted.
template <class Shape>
DSP_VECTOR_CLONES void edge_parts(int32_t* __restrict own, int32_t* __restrict left, size_t count, uint32_t inc,
                                  uint32_t w, const uint32_t* __restrict before_of) {
    const step_timer step_time(inc);
    const int32_t inc_o = offset_phase(inc), w_o = offset_phase(w);
    for (size_t i = 0; i < count; ++i)
        edge_sample<Shape>(own[i], left[i + 1], before_of[i], inc, w, inc_o, w_o, step_time);
}

// edge_step over a chunk at a held increment above SHORTEST_RUN_PERIOD under
// sync, from a state where `high` says whether the phase has passed the
// threshold. A restart sets the phase without looking at the state, so every
// sample's phases are known first; the samples between restarts then go
// through as in edge_chunk, and only the restarts are stepped.
template <class Shape>
void edge_synced_chunk(int32_t* __restrict out, size_t count, uint32_t inc, uint32_t w, uint32_t& phase,
                       int32_t& next, const unsigned char* __restrict sync_in) {
    using dsp_artin_detail::SYNC_STEP_TIME;
    using dsp_artin_detail::SYNC_STEPS;
    uint32_t before[SYNTH_CHUNK];
    int32_t own[SYNTH_CHUNK], left[SYNTH_CHUNK + 1];
    const uint32_t d = inc >> 16;
    uint32_t ph = phase;
    for (size_t i = 0; i < count; ++i) {
        before[i] = ph;
        const unsigned char s = sync_in[i];
        ph = s == 0 ? ph + inc : d * (SYNC_STEP_TIME * (uint32_t(s < SYNC_STEPS ? s : SYNC_STEPS) - 1u));
    }
    edge_parts<Shape>(own, left, count, inc, w, before);
    int32_t carried = next;
    for (size_t i = 0; i < count; ++i) {
        if (sync_in[i] == 0) {
            out[i] = dsp_artin_level_sample(carried + own[i]);
            carried = left[i + 1];
        } else {
            uint32_t p = before[i];
            bool high = p >= w;
            unsigned char wrap;
            out[i] = dsp_artin_detail::edge_step<Shape>(p, carried, high, sync_in[i], wrap, inc, w);
        }
    }
    phase = ph;
    next = carried;
}

// The rising saw the same way: its only event is the wrap.
DSP_VECTOR_CLONES void saw_chunk(int32_t* __restrict out, size_t count, uint32_t inc, uint32_t ph, int32_t& next) {
    const step_timer step_time(inc);
    const int32_t inc_o = offset_phase(inc);
    int32_t left[SYNTH_CHUNK + 1], own[SYNTH_CHUNK];
    left[0] = next;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t phase = ph + uint32_t(i + 1) * inc;
        const int32_t wraps = int32_t(offset_phase(phase) < inc_o);
        const uint32_t t = step_time(phase);
        own[i] = -wraps * dsp_artin_step_a(t);
        left[i + 1] = int32_t(phase >> 17) + wraps * dsp_artin_step_b(t);
    }
    for (size_t i = 0; i < count; ++i) out[i] = dsp_artin_level_sample(left[i] + own[i]);
    next = left[count];
}

template <class Shape, bool SYNC_IN, bool SYNC_OUT>
void edge_run(int32_t* __restrict out, size_t count, uint32_t inc, uint32_t w, uint32_t& phase, int32_t& next,
              bool& high, const unsigned char* __restrict sync_in, unsigned char* __restrict sync_out) {
    if (SYNC_OUT)
        for (size_t i = 0; i < count; ++i) sync_out[i] = 0;
    if (inc < DSP_ARTIN_SLOWEST_INCREMENT) {
        for (size_t i = 0; i < count; ++i) out[i] = 0;
        return;
    }
    uint32_t ph = phase;
    int32_t nx = next;
    bool hi = high;
    if (!SYNC_IN && !SYNC_OUT && inc > SHORTEST_RUN_PERIOD && hi == (ph >= w)) {
        // Edges every few samples: each sample from its own phases, in
        // blocks of a chunk.
        for (size_t i = 0; i < count; i += SYNTH_CHUNK) {
            const size_t m = count - i < SYNTH_CHUNK ? count - i : SYNTH_CHUNK;
            edge_chunk<Shape>(out + i, m, inc, w, ph, nx);
            ph += uint32_t(m) * inc;
        }
        phase = ph;
        next = nx;
        high = ph >= w;
        return;
    }
    if (SYNC_IN && !SYNC_OUT && inc > SYNCED_CHUNK_PERIOD && count <= SYNTH_CHUNK) {
        // From a state the threshold has moved under, step until the state
        // agrees with the phase again.
        size_t i = 0;
        for (unsigned char wrap; i < count && hi != (ph >= w); ++i)
            out[i] = dsp_artin_detail::edge_step<Shape>(ph, nx, hi, sync_in[i], wrap, inc, w);
        if (i < count) {
            edge_synced_chunk<Shape>(out + i, count - i, inc, w, ph, nx, sync_in + i);
            hi = ph >= w;
        }
        phase = ph;
        next = nx;
        high = hi;
        return;
    }
    if (inc > SHORTEST_RUN_PERIOD) {
        // Edges every few samples, under sync or from a state the
        // threshold has moved under: stepping is cheaper than dividing.
        unsigned char wrap;
        for (size_t i = 0; i < count; ++i) {
            out[i] = dsp_artin_detail::edge_step<Shape>(ph, nx, hi, SYNC_IN ? sync_in[i] : 0, wrap, inc, w);
            if (SYNC_OUT) sync_out[i] = wrap;
        }
        phase = ph;
        next = nx;
        high = hi;
        return;
    }
    size_t i = 0;
    while (i < count) {
        // The samples before the next event (the wrap, or the threshold
        // while low): the smallest k with ph + k inc reaching 2^32 (or w) is
        // the quotient of the distance less one, plus one.
        uint32_t before = ~ph / inc;
        if (!hi) {
            const uint32_t to_edge = ph >= w ? 0 : (w - ph - 1) / inc;
            if (to_edge < before) before = to_edge;
        }
        size_t quiet = before < count - i ? size_t(before) : count - i;
        // A restart from outside is an event too.
        if (SYNC_IN)
            for (size_t j = 0; j < quiet; ++j)
                if (sync_in[i + j] != 0) {
                    quiet = j;
                    break;
                }
        if (quiet > 0) {
            out[i] = dsp_artin_level_sample(nx);
            edge_levels<Shape>(out + i + 1, quiet - 1, ph + inc, inc, w);
            ph += uint32_t(quiet) * inc;
            nx = Shape::level(ph, w);
            i += quiet;
        }
        if (i < count) {
            unsigned char wrap;
            out[i] = dsp_artin_detail::edge_step<Shape>(ph, nx, hi, SYNC_IN ? sync_in[i] : 0, wrap, inc, w);
            if (SYNC_OUT) sync_out[i] = wrap;
            ++i;
        }
    }
    phase = ph;
    next = nx;
    high = hi;
}

// The rising saw's stretches between wraps: the level a sample ago.
DSP_VECTOR_CLONES void saw_levels(int32_t* __restrict out, size_t count, uint32_t phase, uint32_t increment) {
    for (size_t j = 0; j < count; ++j) {
        out[j] = dsp_artin_level_sample(int32_t(phase >> 17));
        phase += increment;
    }
}

template <class Shape>
void edge_run_of(int32_t* out, size_t count, uint32_t inc, uint32_t w, uint32_t& phase, int32_t& next, bool& high,
                 const unsigned char* sync_in, unsigned char* sync_out) {
    if (sync_in != nullptr) edge_run<Shape, true, false>(out, count, inc, w, phase, next, high, sync_in, sync_out);
    else if (sync_out != nullptr) edge_run<Shape, false, true>(out, count, inc, w, phase, next, high, sync_in, sync_out);
    else edge_run<Shape, false, false>(out, count, inc, w, phase, next, high, sync_in, sync_out);
}

} // namespace

void dsp_artin_square_run(int32_t* out, size_t count, uint32_t increment, uint32_t threshold, uint32_t& phase,
                          int32_t& next, bool& high, const unsigned char* sync_in, unsigned char* sync_out) {
    edge_run_of<dsp_artin_detail::square_shape>(out, count, increment, threshold, phase, next, high, sync_in,
                                                sync_out);
}
void dsp_artin_variable_saw_run(int32_t* out, size_t count, uint32_t increment, uint32_t threshold,
                                uint32_t& phase, int32_t& next, bool& high, const unsigned char* sync_in,
                                unsigned char* sync_out) {
    edge_run_of<dsp_artin_detail::variable_saw_shape>(out, count, increment, threshold, phase, next, high, sync_in,
                                                      sync_out);
}

void dsp_artin_saw_run(int32_t* __restrict out, size_t count, uint32_t inc, uint32_t& phase, int32_t& next) {
    uint32_t ph = phase;
    int32_t nx = next;
    if (inc > SHORTEST_RUN_PERIOD) {
        for (size_t i = 0; i < count; i += SYNTH_CHUNK) {
            const size_t m = count - i < SYNTH_CHUNK ? count - i : SYNTH_CHUNK;
            saw_chunk(out + i, m, inc, ph, nx);
            ph += uint32_t(m) * inc;
        }
    } else if (inc < DSP_ARTIN_SLOWEST_INCREMENT) {
        for (size_t i = 0; i < count; ++i) out[i] = dsp_artin_saw_process(ph, nx, inc);
    } else {
        size_t i = 0;
        while (i < count) {
            const uint32_t before = ~ph / inc; // samples before the next wrap
            const size_t quiet = before < count - i ? size_t(before) : count - i;
            if (quiet > 0) {
                out[i] = dsp_artin_level_sample(nx);
                saw_levels(out + i + 1, quiet - 1, ph + inc, inc);
                ph += uint32_t(quiet) * inc;
                nx = int32_t(ph >> 17);
                i += quiet;
            }
            if (i < count) out[i++] = dsp_artin_saw_process(ph, nx, inc);
        }
    }
    phase = ph;
    next = nx;
}

void dsp_artin_saw_square::set_timbre(int32_t timbre) {
    saw_threshold = uint32_t(timbre > SAW_SHORTEST ? timbre : SAW_SHORTEST) << 16;
    square_threshold = DSP_ARTIN_HALF_CYCLE - 65536u * uint32_t(timbre < SQUARE_WIDEST ? timbre : SQUARE_WIDEST);
}

void dsp_artin_saw_square::process(float* __restrict out, size_t count, float increment, float blend) {
    const float blend_step = (blend - previous_blend) / float(count);
    float b = previous_blend;
    dsp_artin_increment_ramp ramp = dsp_artin_ramp(previous_increment, increment, count);
    // The state in locals, so that it stays in registers across the loop.
    uint32_t saw_ph = saw_phase, square_ph = square_phase;
    int32_t saw_nx = saw_next, square_nx = square_next;
    bool saw_hi = saw_high, square_hi = square_high;
    const uint32_t saw_w = saw_threshold, square_w = square_threshold;
    // The two oscillators sample by sample, then their blend for the whole
    // block at once.
    for (size_t start = 0; start < count; start += SYNTH_CHUNK) {
        const size_t m = count - start < SYNTH_CHUNK ? count - start : SYNTH_CHUNK;
        // One oscillator per loop: together they run out of registers.
        int32_t saw[SYNTH_CHUNK], square[SYNTH_CHUNK];
        float at[SYNTH_CHUNK];
        // A held blend skips the serial chain of additions (b + 0 is b,
        // but for the sign of a zero, which the blend's rounding ignores).
        if (blend_step == 0.0f) {
            for (size_t i = 0; i < m; ++i) at[i] = b;
        } else {
            for (size_t i = 0; i < m; ++i) {
                b += blend_step;
                at[i] = b;
            }
        }
        if (ramp.step == 0) {
            // A held pitch.
            const uint32_t fixed = uint32_t(ramp.value);
            dsp_artin_variable_saw_run(saw, m, fixed, saw_w, saw_ph, saw_nx, saw_hi);
            dsp_artin_square_run(square, m, fixed, square_w, square_ph, square_nx, square_hi);
        } else {
            dsp_artin_increment_ramp r = ramp;
            for (size_t i = 0; i < m; ++i) {
                const uint32_t fixed = r.next();
                saw[i] = fixed > 65535u ? dsp_artin_variable_saw_step(saw_ph, saw_nx, saw_hi, fixed, saw_w) : 0;
            }
            for (size_t i = 0; i < m; ++i) {
                const uint32_t fixed = ramp.next();
                square[i] =
                    fixed > 65535u ? dsp_artin_square_step(square_ph, square_nx, square_hi, fixed, square_w) : 0;
            }
        }
        saw_square_blend(out + start, saw, square, at, m);
    }
    saw_phase = saw_ph, square_phase = square_ph;
    saw_next = saw_nx, square_next = square_nx;
    saw_high = saw_hi, square_high = square_hi;
    previous_blend = blend;
}

template <class Shape, size_t N>
void dsp_artin_multiple<Shape, N>::process(float* __restrict out, size_t count, float note) {
    // The increments move linearly between those of the previous and the new
    // note: across one block the same as ramping the note itself.
    int64_t value[N], step[N];
    for (size_t k = 0; k < N; ++k) {
        const float shift = k == 0 ? 0.0f : offset[k - 1];
        float from = dsp_artin_float_increment(clamp_note(previous_note + shift));
        const dsp_artin_increment_ramp r = dsp_artin_ramp(from, dsp_artin_float_increment(clamp_note(note + shift)), count);
        value[k] = r.value;
        step[k] = r.step;
    }
    uint32_t ph[N];
    int32_t nx[N];
    bool hi[N];
    for (size_t k = 0; k < N; ++k) ph[k] = phase[k], nx[k] = next[k], hi[k] = high[k];
    bool held = count <= SYNTH_CHUNK;
    for (size_t k = 0; k < N; ++k) held = held && step[k] == 0;
    if constexpr (std::is_same_v<Shape, dsp_artin_square> || std::is_same_v<Shape, dsp_artin_saw>) if (held) {
        // A held pitch: each oscillator a block at a time, then the sum.
        int32_t w[N][SYNTH_CHUNK];
        for (size_t k = 0; k < N; ++k) {
            if constexpr (std::is_same_v<Shape, dsp_artin_square>)
                dsp_artin_square_run(w[k], count, uint32_t(value[k]), DSP_ARTIN_HALF_CYCLE, ph[k], nx[k], hi[k]);
            else dsp_artin_saw_run(w[k], count, uint32_t(value[k]), ph[k], nx[k]);
        }
        for (size_t i = 0; i < count; ++i) {
            int32_t sum = 0;
            for (size_t k = 0; k < N; ++k) sum += (w[k][i] * VOICE_WEIGHT) >> 6;
            out[i] = float(dsp_artin_wrap16(sum)) * DSP_ARTIN_OUTPUT_SCALE;
        }
        count = 0;
    }
    for (size_t i = 0; i < count; ++i) {
        int32_t sum = 0;
        for (size_t k = 0; k < N; ++k) {
            value[k] += step[k];
            const int32_t w = Shape::step(ph[k], nx[k], hi[k], uint32_t(value[k]));
            sum += (w * VOICE_WEIGHT) >> 6;
        }
        out[i] = float(dsp_artin_wrap16(sum)) * DSP_ARTIN_OUTPUT_SCALE;
    }
    for (size_t k = 0; k < N; ++k) phase[k] = ph[k], next[k] = nx[k], high[k] = hi[k];
    previous_note = note;
}

template struct dsp_artin_multiple<dsp_artin_square, 3>;
template struct dsp_artin_multiple<dsp_artin_saw, 3>;
template struct dsp_artin_multiple<dsp_artin_triangle, 3>;
template struct dsp_artin_multiple<dsp_artin_sine, 3>;

void dsp_artin_saw_comb::set_feedback(int32_t control) {
    feedback = dsp_artin_shaper_at(dsp_artin_waveshape_moderate_overdrive.data(), uint32_t(control) >> 7,
                                   (control & 127) * 2);
}

uint32_t dsp_artin_comb_delay(int32_t p) {
    // Below this pitch the octave count would leave the shift's range; the
    // period there is far longer than the line anyway.
    constexpr int32_t lowest = 14848 - 11 * 1536;
    if (p >= 16384) return dsp_artin_delay32_table[0] >> 12;
    if (p < lowest) return 0;
    const int32_t k = p >= 14848 ? 0 : (14848 - p + 1535) / 1536;
    const int32_t r = p + 1536 * k - 14848;
    const uint32_t a = dsp_artin_delay32_table[unsigned(r >> 4)];
    const uint32_t b = dsp_artin_delay32_table[unsigned(r >> 4) + 1];
    // The table falls with pitch: b <= a.
    const uint32_t v = a - uint32_t((uint64_t(a - b) * uint32_t(r & 15)) >> 4);
    const uint32_t d = v >> (11 - k);
    return d >= (1u << 29) ? 0u : d;
}

void dsp_artin_saw_comb::process(int16_t* __restrict line, float* __restrict out, size_t count, float note) {
    const int32_t c = int16_t(int32_t((tuning + note) * 128.0f));
    delay_pitch = (15 * delay_pitch + c) >> 4;
    const int32_t p = delay_pitch < 16384 ? delay_pitch : 16384;
    const uint32_t d = dsp_artin_comb_delay(p);
    // The line is read before this sample is written: a delay under one
    // sample reads the newest sample, never the oldest.
    const uint32_t whole = (d >> 16) > 0 ? (d >> 16) : 1u;
    const int32_t fraction = int32_t((d >> 1) & 32767u);
    dsp_artin_increment_ramp ramp = dsp_artin_ramp(previous_increment, dsp_artin_float_increment(clamp_note(note)), count);
    // The state in locals, so that it stays in registers across the loop.
    uint32_t ph = phase;
    int32_t nx = next;
    unsigned w = write;
    const int32_t g = feedback;
    for (size_t start = 0; start < count; start += SYNTH_CHUNK) {
        const size_t m = count - start < SYNTH_CHUNK ? count - start : SYNTH_CHUNK;
        float* const o = out + start;
        // The saw first, a block at a time at a held pitch; then the comb.
        int32_t saw[SYNTH_CHUNK];
        if (ramp.step == 0) dsp_artin_saw_run(saw, m, uint32_t(ramp.value), ph, nx);
        else for (size_t i = 0; i < m; ++i) saw[i] = dsp_artin_saw_process(ph, nx, ramp.next());
        if (whole == 1) {
            // The newest two samples feed the next one: kept in registers
            // instead of going through the line each sample.
            int32_t y0 = line[(w - 1) & (LINE - 1)];
            int32_t y1 = line[(w - 2) & (LINE - 1)];
            if (fraction == 0) {
                // The newest sample alone (a period too long for the line):
                // the chain without the interpolation.
                for (size_t i = 0; i < m; ++i) {
                    const int32_t written = clip16_predicted((saw[i] >> 1) + ((g * y0) >> 15));
                    line[w] = int16_t(written);
                    o[i] = float(dsp_artin_clip16((saw[i] + 2 * y0) >> 1)) * DSP_ARTIN_OUTPUT_SCALE;
                    w = (w + 1) & (LINE - 1);
                    y0 = written;
                }
                continue;
            }
            for (size_t i = 0; i < m; ++i) {
                const int32_t y = y0 + (((y1 - y0) * fraction) >> 15);
                const int32_t written = clip16_predicted((saw[i] >> 1) + ((g * y) >> 15));
                line[w] = int16_t(written);
                o[i] = float(dsp_artin_clip16((saw[i] + 2 * y) >> 1)) * DSP_ARTIN_OUTPUT_SCALE;
                w = (w + 1) & (LINE - 1);
                y1 = y0;
                y0 = written;
            }
        } else if (whole >= m && whole + 1 <= w && w + m <= LINE) {
            // The comb reads only samples older than this block, from one
            // run of the line that does not wrap: the whole block at once.
            comb_block(line + w, line + (w - whole), saw, o, m, fraction, g);
            w = (w + unsigned(m)) & (LINE - 1);
        } else if (whole <= 8) {
            switch (whole) {
            case 2: comb_short<2>(line, w, saw, o, m, fraction, g); break;
            case 3: comb_short<3>(line, w, saw, o, m, fraction, g); break;
            case 4: comb_short<4>(line, w, saw, o, m, fraction, g); break;
            case 5: comb_short<5>(line, w, saw, o, m, fraction, g); break;
            case 6: comb_short<6>(line, w, saw, o, m, fraction, g); break;
            case 7: comb_short<7>(line, w, saw, o, m, fraction, g); break;
            default: comb_short<8>(line, w, saw, o, m, fraction, g); break;
            }
        } else {
            size_t i = 0;
            while (i < m) {
                // Up to `whole` samples read only samples older than
                // themselves: such a stretch, where neither it nor its reads
                // cross the line's end, goes without masks or waiting on its
                // own writes.
                const size_t n = m - i < whole ? m - i : size_t(whole);
                if (whole + 1 <= w && w + n <= LINE) {
                    comb_stretch(line + w, line + (w - whole), saw + i, o + i, n, fraction, g);
                    w = (w + unsigned(n)) & (LINE - 1);
                    i += n;
                    continue;
                }
                const unsigned at = (w - whole) & (LINE - 1);
                const int32_t y0 = line[at];
                const int32_t y1 = line[(at - 1) & (LINE - 1)];
                const int32_t y = y0 + (((y1 - y0) * fraction) >> 15);
                line[w] = int16_t(dsp_artin_clip16((saw[i] >> 1) + ((g * y) >> 15)));
                o[i] = float(dsp_artin_clip16((saw[i] + 2 * y) >> 1)) * DSP_ARTIN_OUTPUT_SCALE;
                w = (w + 1) & (LINE - 1);
                ++i;
            }
        }
    }
    phase = ph;
    next = nx;
    write = w;
}
