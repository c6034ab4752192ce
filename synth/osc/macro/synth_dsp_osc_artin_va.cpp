#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

#include <emmintrin.h>

#include <bit>
#include <type_traits>

#include "synth/dsp_random.h"
#include "synth/dsp_vector_clones.h"

namespace {

constexpr unsigned BYTE_A = SYNTH_DSP_OSC_BYTE_PARAM;  // [4]
constexpr unsigned BYTE_B = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_C = SYNTH_DSP_OSC_BYTE_PARAM + 2;
constexpr unsigned BYTE_D = SYNTH_DSP_OSC_BYTE_PARAM + 3;

constexpr int32_t SQUARE_WIDEST = 32000;
constexpr int32_t SAW_SHORTEST = 1024;
constexpr unsigned WAVEFORM_VARIABLE_SAW = 1;

inline unsigned ordinal(const synth_dsp_osc_process_param_t& p, unsigned k) {
    return unsigned(synth_dsp_osc_value(p, k));
}
inline uint32_t square_threshold(int32_t width) {
    return DSP_ARTIN_HALF_CYCLE - 65536u * uint32_t(width < SQUARE_WIDEST ? width : SQUARE_WIDEST);
}
inline uint32_t saw_threshold(int32_t width) { return uint32_t(width > SAW_SHORTEST ? width : SAW_SHORTEST) << 16; }

// The state-variable filter coefficient of a pitch in 1/128 semitone.
inline int32_t svf_coefficient(int32_t c) {
    const auto& t = dsp_artin_svf_cutoff_table;
    const int32_t i = c >> 7;
    const int32_t a = t[unsigned(i)];
    return a + ((((c << 9) & 65535) * (int32_t(t[unsigned(i) + 1]) - a)) >> 16);
}

inline float clamp_note(float n) { return n < 1.0f ? 1.0f : (n > 127.0f ? 127.0f : n); }

// Rounded to whole semitones, halves away from zero.
inline float round_semitones(float v) { return v < 0.0f ? -float(int(-v + 0.5f)) : float(int(v + 0.5f)); }

} // namespace

// ---- CSAW ----

// Inlined into the chunk loop: a call per sample costs more than the sample.
[[gnu::always_inline]] inline float dsp_artin_csaw::process_fixed(int32_t& next_sample, uint32_t i) {
    if (i < DSP_ARTIN_SLOWEST_INCREMENT) return 0.0f;
    // The notch lasts at least eight samples; held at a whole cycle at the
    // top notes where eight samples are more than a period.
    const uint64_t shortest = uint64_t(i) * 8u;
    if (threshold < shortest) threshold = shortest > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(shortest);
    int32_t current = next_sample;
    const uint32_t before = phase;
    phase += i;
    bool wrapped = phase < before;
    int32_t acc = 0;
    // Most samples hold no event: neither the wrap nor the notch's end.
    if (wrapped || (!high && phase >= threshold)) for (;;) {
        if (!high) {
            if (phase < threshold) break;
            const uint32_t t = dsp_artin_step_time(phase - threshold, i);
            const int32_t delta = dsp_artin_wrap16(int32_t(phase >> 18) - level);
            current += (dsp_artin_step_a(t) * delta) >> 15;
            acc += (-(dsp_artin_step_b(t) * delta)) >> 15;
            high = true;
        }
        if (!wrapped) break;
        wrapped = false;
        level = reset_level;
        const uint32_t t = dsp_artin_step_time(phase, i);
        const int32_t delta = dsp_artin_wrap16(reset_level - 16383);
        current += (dsp_artin_step_a(t) * delta) >> 15;
        acc += (-(dsp_artin_step_b(t) * delta)) >> 15;
        high = false;
    }
    next_sample = acc + (phase < threshold ? level : int32_t(phase >> 18));
    const int32_t s = dsp_artin_clamp((13 * (2 * current + offset) - 212992) >> 3, -32768, 32767);
    return float(s) * DSP_ARTIN_OUTPUT_SCALE;
}

namespace {

inline float csaw_sample(int32_t current, int32_t offset) {
    return float(dsp_artin_clamp((13 * (2 * current + offset) - 212992) >> 3, -32768, 32767)) * DSP_ARTIN_OUTPUT_SCALE;
}

// A stretch without events: each sample gives the level the previous one
// left, from its phase.
DSP_VECTOR_CLONES void csaw_levels(float* __restrict out, size_t count, uint32_t phase, uint32_t increment,
                                   uint32_t threshold, int32_t level, int32_t offset) {
    for (size_t j = 0; j < count; ++j) {
        out[j] = csaw_sample(phase < threshold ? level : int32_t(phase >> 18), offset);
        phase += increment;
    }
}

// Periods shorter than 32 samples are stepped sample by sample.
constexpr uint32_t CSAW_SHORTEST_RUN_PERIOD = 1u << 27;

// True when a phase of the block (each after its step) sits on the top
// value, where a notch held to the whole cycle ends.
DSP_VECTOR_CLONES bool csaw_reaches_top(size_t count, uint32_t phase, uint32_t increment) {
    bool reached = false;
    for (size_t j = 1; j <= count; ++j) reached |= phase + uint32_t(j) * increment == 0xFFFFFFFFu;
    return reached;
}

} // namespace

void dsp_artin_csaw::run(float* __restrict out, size_t count, int32_t& next_sample, uint32_t i) {
    if (i > CSAW_SHORTEST_RUN_PERIOD) {
        // Above eight samples a period the notch is held to the whole cycle;
        // once in it, a wrap finds the notch not ended and is skipped, so the
        // level holds until a phase lands on the top value.
        const uint64_t shortest = uint64_t(i) * 8u;
        if (threshold < shortest) threshold = shortest > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(shortest);
        if (threshold == 0xFFFFFFFFu && !high && !csaw_reaches_top(count, phase, i)) {
            out[0] = csaw_sample(next_sample, offset);
            const float held = csaw_sample(level, offset);
            for (size_t k = 1; k < count; ++k) out[k] = held;
            phase += uint32_t(count) * i;
            next_sample = level;
            return;
        }
    }
    if (i < DSP_ARTIN_SLOWEST_INCREMENT || i > CSAW_SHORTEST_RUN_PERIOD) {
        for (size_t k = 0; k < count; ++k) out[k] = process_fixed(next_sample, i);
        return;
    }
    // The notch's shortest length depends on the increment alone.
    const uint64_t shortest = uint64_t(i) * 8u;
    if (threshold < shortest) threshold = shortest > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(shortest);
    size_t k = 0;
    while (k < count) {
        // The samples before the next event: the wrap, or the notch's end.
        uint32_t before = ~phase / i;
        if (!high) {
            const uint32_t to_end = phase >= threshold ? 0 : (threshold - phase - 1) / i;
            if (to_end < before) before = to_end;
        }
        const size_t quiet = before < count - k ? size_t(before) : count - k;
        if (quiet > 0) {
            out[k] = csaw_sample(next_sample, offset);
            csaw_levels(out + k + 1, quiet - 1, phase + i, i, threshold, level, offset);
            phase += uint32_t(quiet) * i;
            next_sample = phase < threshold ? level : int32_t(phase >> 18);
            k += quiet;
        }
        if (k < count) out[k++] = process_fixed(next_sample, i);
    }
}

float dsp_artin_csaw::process(int32_t& next_sample, float increment) {
    return process_fixed(next_sample, dsp_artin_fix(increment));
}

void synth_dsp_osc_artin_csaw::process(synth_dsp_osc_process_param_t& p) {
    const int32_t width = dsp_artin_q15(notch_.unit(p, BYTE_A));
    const int32_t depth = dsp_artin_q15(depth_.unit(p, BYTE_B));
    kernel_.threshold = uint32_t(width) * 49152u;
    kernel_.reset_level = (depth >> 2) - 2048;
    kernel_.offset = (32767 - depth) >> 4;
    dsp_artin_increment_ramp ramp = dsp_artin_ramp(previous_increment_, synth_dsp_osc_increment(p), SYNTH_CHUNK);
    // Kernel state in locals, so that it stays in registers while the output is written.
    dsp_artin_csaw kernel = kernel_;
    int32_t next = next_sample_;
    float* __restrict out = p.output;
    if (ramp.step == 0) kernel.run(out, SYNTH_CHUNK, next, uint32_t(ramp.value));
    else for (size_t i = 0; i < SYNTH_CHUNK; ++i) out[i] = kernel.process_fixed(next, ramp.next());
    kernel_ = kernel;
    next_sample_ = next;
}

// ---- MORPH ----

namespace {

inline int32_t morph_step(dsp_artin_morph_osc_t shape, uint32_t& phase, int32_t& next_sample, bool& high,
                                uint32_t increment, uint32_t threshold) {
    switch (shape) {
    case DSP_ARTIN_MORPH_TRIANGLE: return dsp_artin_triangle_process(phase, increment);
    case DSP_ARTIN_MORPH_SAW: {
        if (increment < DSP_ARTIN_SLOWEST_INCREMENT) return 0;
        const int32_t current = next_sample;
        const uint32_t before = phase;
        phase += increment;
        if (phase < before) {
            const uint32_t t = dsp_artin_step_time(phase, increment);
            next_sample = dsp_artin_step_b(t) + int32_t(phase >> 17);
            return dsp_artin_level_sample(current - dsp_artin_step_a(t));
        }
        next_sample = int32_t(phase >> 17);
        return dsp_artin_level_sample(current);
    }
    case DSP_ARTIN_MORPH_SQUARE: return dsp_artin_square_step(phase, next_sample, high, increment, threshold);
    }
    return 0;
}

DSP_VECTOR_CLONES void morph_triangle_block(int32_t* __restrict out, size_t count, uint32_t increment,
                                            uint32_t& phase) {
    uint32_t ph = phase;
    const uint32_t h = increment >> 1;
    for (size_t j = 0; j < count; ++j) {
        const uint32_t p1 = ph + h, p2 = p1 + h;
        out[j] = dsp_artin_triangle_at(p1) + dsp_artin_triangle_at(p2);
        ph = p2;
    }
    phase = ph;
}

DSP_VECTOR_CLONES void morph_crossfade(int32_t* __restrict m, const int32_t* __restrict a,
                                       const int32_t* __restrict b, size_t count, int64_t balance) {
    // Each product fits 32 bits (a sample times at most 65535).
    const int32_t bal = int32_t(balance);
    for (size_t j = 0; j < count; ++j) m[j] = dsp_artin_sum_shift16(b[j] * bal, a[j] * (65535 - bal));
}

// The fuzz's blend of the crossfade and its shaped low-pass `z`.
DSP_VECTOR_CLONES void morph_fuzz(float* __restrict out, const int32_t* __restrict m, const int32_t* __restrict z,
                                  size_t count, int32_t f) {
    for (size_t j = 0; j < count; ++j)
        out[j] = float(dsp_artin_sum_shift16(m[j] * (65535 - f), z[j] * f)) * DSP_ARTIN_OUTPUT_SCALE;
}

} // namespace

int32_t dsp_artin_morph_process(dsp_artin_morph_osc_t shape, uint32_t& phase, int32_t& next_sample, bool& high,
                                uint32_t increment, uint32_t threshold) {
    return morph_step(shape, phase, next_sample, high, increment, threshold);
}

void dsp_artin_morph::set(int32_t a, int32_t n) {
    if (a <= 10922) {
        shape_a = DSP_ARTIN_MORPH_TRIANGLE;
        balance = uint32_t(6 * a);
    } else if (a <= 21845) {
        shape_a = DSP_ARTIN_MORPH_SQUARE;
        balance = uint32_t(1 - 6 * a) & 65535u;
    } else {
        shape_a = DSP_ARTIN_MORPH_SQUARE;
        balance = 0;
        const uint32_t narrowing = uint32_t(3 * a - 2) & 65535u;
        square_threshold = DSP_ARTIN_HALF_CYCLE - 65536u * (narrowing < 32000u ? narrowing : 32000u);
    }
    shape_b = DSP_ARTIN_MORPH_SAW;
    cutoff_offset = 16384 - (n >> 1);
    fuzz = 2 * n;
}

void dsp_artin_morph::process(float* __restrict out, size_t count, float note) {
    const int32_t e = dsp_artin_pitch(note);
    const int32_t k = svf_coefficient(dsp_artin_clamp(e + cutoff_offset, 0, 32767));
    int32_t f = fuzz;
    if (e > 10240) f = fuzz - 16 * (e - 10240) > 0 ? fuzz - 16 * (e - 10240) : 0;
    const int64_t bal = balance;
    int32_t u = 0;
    // A held pitch needs its increment once, not once per sample.
    const bool gliding = e != previous_pitch;
    const uint32_t held = dsp_artin_increment(e < DSP_ARTIN_PITCH_TOP ? e : DSP_ARTIN_PITCH_TOP);
    // One loop per shape of oscillator A, chosen once for the block.
    const auto render = [&](auto shape) {
        int32_t lp = lowpass;
        for (size_t j = 0; j < count; ++j) {
            uint32_t inc = held;
            if (gliding) {
                u += DSP_ARTIN_CHUNK_RAMP;
                int32_t q = previous_pitch + ((u * (e - previous_pitch)) >> 15);
                if (q > DSP_ARTIN_PITCH_TOP) q = DSP_ARTIN_PITCH_TOP;
                inc = dsp_artin_increment(q);
            }
            const int32_t a = morph_step(decltype(shape)::value, phase[0], next[0], high[0], inc,
                                                      square_threshold);
            const int32_t b = morph_step(DSP_ARTIN_MORPH_SAW, phase[1], next[1], high[1], inc, 0);
            const int32_t m = int32_t((int64_t(b) * bal + int64_t(a) * (65535 - bal)) >> 16);
            lp = dsp_artin_clip16(lp + (((m - lp) * k) >> 15));
            const int32_t z = dsp_artin_shaper_read(dsp_artin_waveshape_violent_overdrive.data(), lp);
            const int32_t s = int32_t((int64_t(m) * (65535 - f) + int64_t(z) * f) >> 16);
            out[j] = float(s) * DSP_ARTIN_OUTPUT_SCALE;
        }
        lowpass = lp;
    };
    if (!gliding && count <= SYNTH_CHUNK) {
        // A held pitch: each oscillator a block at a time, the crossfade at
        // once, the low-pass along its own chain, then the fuzz at once.
        alignas(32) int32_t a[SYNTH_CHUNK], b[SYNTH_CHUNK], m[SYNTH_CHUNK], z[SYNTH_CHUNK];
        if (shape_a == DSP_ARTIN_MORPH_TRIANGLE) morph_triangle_block(a, count, held, phase[0]);
        else dsp_artin_square_run(a, count, held, square_threshold, phase[0], next[0], high[0]);
        dsp_artin_saw_run(b, count, held, phase[1], next[1]);
        morph_crossfade(m, a, b, count, bal);
        // l + ((m - l) k >> 15) is (m k + l (32768 - k)) >> 15, l 2^15 being
        // a whole multiple; with k at most 32768 that is a blend of two
        // samples inside the clip's range, which leaves it unchanged (the
        // cutoff table stays below 32768, as its test checks). So the chain
        // is one product, a sum and a shift. The shaper's reads, loads the
        // vector units would gather, go in the chain's shadow.
        const int32_t keep = 32768 - k;
        const int16_t* shaper = dsp_artin_waveshape_violent_overdrive.data();
        int32_t l = lowpass;
        for (size_t j = 0; j < count; ++j) {
            l = (m[j] * k + l * keep) >> 15;
            z[j] = dsp_artin_shaper_at_pair(shaper, uint32_t((l >> 8) + 128) & 255u, l & 255);
        }
        lowpass = l;
        morph_fuzz(out, m, z, count, f);
    } else if (shape_a == DSP_ARTIN_MORPH_TRIANGLE) {
        render(std::integral_constant<dsp_artin_morph_osc_t, DSP_ARTIN_MORPH_TRIANGLE>());
    } else {
        render(std::integral_constant<dsp_artin_morph_osc_t, DSP_ARTIN_MORPH_SQUARE>());
    }
    previous_pitch = e;
}

void synth_dsp_osc_artin_morph::process(synth_dsp_osc_process_param_t& p) {
    kernel_.set(dsp_artin_q15(waveform_.unit(p, BYTE_A)), dsp_artin_q15(tone_.unit(p, BYTE_B)));
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p));
}

// ---- SAWSQR ----

void synth_dsp_osc_artin_sawsqr::process(synth_dsp_osc_process_param_t& p) {
    kernel_.set_timbre(dsp_artin_q15(timbre_.unit(p, BYTE_A)));
    const float blend = waveform_.unit(p, BYTE_B);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p), blend);
}

// ---- SUB ----

namespace {

DSP_VECTOR_CLONES void sub_mix_block(float* __restrict out, const int32_t* __restrict main,
                                     const int32_t* __restrict sub, size_t count, int32_t mix) {
    // Each product fits 32 bits (a sample times at most 65535).
    for (size_t i = 0; i < count; ++i)
        out[i] = float(dsp_artin_sum_shift16((65535 - mix) * main[i], mix * sub[i])) * DSP_ARTIN_OUTPUT_SCALE;
}

} // namespace

template <bool VARIABLE_SAW>
void dsp_artin_sub<VARIABLE_SAW>::process(float* __restrict out, size_t count, float increment) {
    dsp_artin_increment_ramp ramp = dsp_artin_ramp(previous_increment, increment, count);
    const int32_t mix = sub_mix;
    // The state in locals, so that it stays in registers across the loop.
    uint32_t ph = phase, sub_ph = sub_phase;
    int32_t nx = next, sub_nx = sub_next;
    bool hi = high, sub_hi = sub_high;
    const uint32_t w = threshold;
    const unsigned shift = octave_shift;
    if (ramp.step == 0 && count <= SYNTH_CHUNK) {
        // A held pitch: both oscillators a block at a time, then the mix.
        const uint32_t fixed = uint32_t(ramp.value);
        int32_t main[SYNTH_CHUNK], sub[SYNTH_CHUNK];
        if constexpr (VARIABLE_SAW) dsp_artin_variable_saw_run(main, count, fixed, w, ph, nx, hi);
        else dsp_artin_square_run(main, count, fixed, w, ph, nx, hi);
        dsp_artin_square_run(sub, count, fixed >> shift, DSP_ARTIN_HALF_CYCLE, sub_ph, sub_nx, sub_hi);
        sub_mix_block(out, main, sub, count, mix);
    } else for (size_t i = 0; i < count; ++i) {
        const uint32_t fixed = ramp.next();
        const int32_t main = VARIABLE_SAW ? dsp_artin_variable_saw_step(ph, nx, hi, fixed, w)
                                          : dsp_artin_square_step(ph, nx, hi, fixed, w);
        const int32_t sub = dsp_artin_square_step(sub_ph, sub_nx, sub_hi, fixed >> shift, DSP_ARTIN_HALF_CYCLE);
        out[i] = float(int32_t(((65535 - mix) * int64_t(main) + int64_t(mix) * sub) >> 16)) * DSP_ARTIN_OUTPUT_SCALE;
    }
    phase = ph, sub_phase = sub_ph;
    next = nx, sub_next = sub_nx;
    high = hi, sub_high = sub_hi;
}

void synth_dsp_osc_artin_sub::process(synth_dsp_osc_process_param_t& p) {
    const int32_t width = dsp_artin_q15(pwm_.unit(p, BYTE_A));
    const int32_t s = dsp_artin_q15(sub_.unit(p, BYTE_B));
    const unsigned shift = s < 16384 ? 2u : 1u;
    const int32_t mix = s < 16384 ? 32766 - 2 * s : 2 * s - 32768;
    const float increment = synth_dsp_osc_increment(p);
    if (ordinal(p, BYTE_C) == WAVEFORM_VARIABLE_SAW) {
        saw_.threshold = saw_threshold(width);
        saw_.octave_shift = shift;
        saw_.sub_mix = mix;
        saw_.process(p.output, SYNTH_CHUNK, increment);
    } else {
        square_.threshold = square_threshold(width);
        square_.octave_shift = shift;
        square_.sub_mix = mix;
        square_.process(p.output, SYNTH_CHUNK, increment);
    }
}

// ---- FOLD ----

namespace {

// Both folders over a block of known half-step phases and drives, in 32-bit
// lanes so that the reads gather.
DSP_VECTOR_CLONES void fold_block(float* __restrict out, size_t count, const uint32_t* __restrict at,
                                  const int32_t* __restrict sine_drive, const int32_t* __restrict triangle_drive,
                                  int32_t mix) {
    const int16_t* sine_fold = dsp_artin_waveshape_sine_fold.data();
    const int16_t* triangle_fold = dsp_artin_waveshape_triangle_fold.data();
    const int16_t* sine = dsp_artin_sine_table.data();
    const auto folded = [](const int16_t* w, int32_t v) {
        return dsp_artin_shaper_at_pair(w, uint32_t((v >> 23) & 255) ^ 128u, (v >> 15) & 255);
    };
    for (size_t i = 0; i < count; ++i) {
        int32_t sine_sum = 0, triangle_sum = 0;
        for (unsigned sub = 0; sub < 2; ++sub) {
            const uint32_t p = at[2 * i + sub];
            sine_sum += folded(sine_fold, dsp_artin_table_read_pair(sine, p) * sine_drive[i]) >> 1;
            const uint32_t rise = ((2u * p) >> 17) << 1;
            const int32_t tri = int16_t(uint16_t(rise ^ (p >= DSP_ARTIN_HALF_CYCLE ? 65535u : 0u) ^ 32768u));
            triangle_sum += folded(triangle_fold, tri * triangle_drive[i]) >> 1;
        }
        // Each product fits 32 bits: the sums stay within -32768..32767.
        out[i] = float(dsp_artin_sum_shift16(mix * triangle_sum, (65535 - mix) * sine_sum)) * DSP_ARTIN_OUTPUT_SCALE;
    }
}

// The folders' drives, each gain moving from the previous chunk's.
DSP_VECTOR_CLONES void fold_drives(int32_t* __restrict sine_drive, int32_t* __restrict triangle_drive, size_t count,
                                   int32_t sine_from, int32_t sine_to, int32_t triangle_from, int32_t triangle_to) {
    for (size_t i = 0; i < count; ++i) {
        const int32_t u = DSP_ARTIN_CHUNK_RAMP * int32_t(i + 1);
        const int32_t g1 = int16_t(sine_from + ((u * (sine_to - sine_from)) >> 15));
        const int32_t g2 = int16_t(triangle_from + ((u * (triangle_to - triangle_from)) >> 15));
        sine_drive[i] = (g1 * 61440 + 134217728) >> 16;
        triangle_drive[i] = ((g2 * 15) >> 4) + 2048;
    }
}

} // namespace

void dsp_artin_sine_triangle::process(float* __restrict out, size_t count, float note) {
    const int32_t e = dsp_artin_pitch(note);
    const int32_t sine_attenuation = dsp_artin_clamp(32767 - 6 * (e - 11776), 0, 32767);
    const int32_t triangle_attenuation = dsp_artin_clamp(32767 - 7 * (e - 10240), 0, 32767);
    const int32_t gs = (fold * sine_attenuation) >> 15;
    const int32_t gt = (fold * triangle_attenuation) >> 15;
    dsp_artin_increment_ramp ramp = dsp_artin_ramp(previous_increment, dsp_artin_float_increment(note), count);
    // The sine and the triangle advance by the same half steps from the same
    // start, so one phase serves both. First the phases and drives of every
    // half step, then the folds.
    const size_t m = count < SYNTH_CHUNK ? count : SYNTH_CHUNK;
    uint32_t at[2 * SYNTH_CHUNK];
    int32_t sine_drive[SYNTH_CHUNK], triangle_drive[SYNTH_CHUNK];
    fold_drives(sine_drive, triangle_drive, m, previous_sine_gain, gs, previous_triangle_gain, gt);
    // The ramp's low 32 bits, which are all a phase keeps, step by the low
    // 32 bits of its step.
    const uint32_t from = uint32_t(ramp.value), step = uint32_t(ramp.step);
    uint32_t ph = sine_phase;
    for (size_t i = 0; i < m; ++i) {
        const uint32_t half = (from + uint32_t(i + 1) * step) >> 1;
        ph += half;
        at[2 * i] = ph;
        ph += half;
        at[2 * i + 1] = ph;
    }
    sine_phase = triangle_phase = ph;
    fold_block(out, m, at, sine_drive, triangle_drive, int32_t(mix));
    previous_sine_gain = gs;
    previous_triangle_gain = gt;
}

void synth_dsp_osc_artin_fold::process(synth_dsp_osc_process_param_t& p) {
    kernel_.fold = dsp_artin_q15(fold_.unit(p, BYTE_A));
    kernel_.mix = uint32_t(2 * dsp_artin_q15(waveform_.unit(p, BYTE_B))) & 65535u;
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p));
}

// ---- SYNC ----

namespace {

// 2^x by a rational fit of the fraction, built straight into the float's bits.
float fast_exp2(float x) {
    const float whole = float(int(x));
    const float z = x - whole;
    const float bits = (x + 121.274055f + 27.728024f / (4.8425255f - z) - 1.4901291f * z) * 8388608.0f;
    return std::bit_cast<float>(uint32_t(int32_t(bits)));
}

constexpr float SYNC_OCTAVES = 5.3333335f;
constexpr float SLAVE_FASTEST = 0.95f;
constexpr float SYNC_GAIN = 0.75f;

} // namespace

template <bool VARIABLE_SAW>
void dsp_artin_dual_sync<VARIABLE_SAW>::process(float* __restrict out, size_t count, float increment) {
    // The slave follows the master's ramp at the ratio, never faster than
    // SLAVE_FASTEST cycles per sample.
    const auto slave_of = [this](float e) { return ratio * e < SLAVE_FASTEST ? ratio * e : SLAVE_FASTEST; };
    float slave_from = slave_of(previous_increment);
    dsp_artin_increment_ramp slave_ramp = dsp_artin_ramp(slave_from, slave_of(increment), count);
    dsp_artin_increment_ramp master_ramp = dsp_artin_ramp(previous_increment, increment, count);
    const float mix = balance * SYNC_GAIN * DSP_ARTIN_OUTPUT_SCALE;
    const float master_gain = (1.0f - balance) * SYNC_GAIN * DSP_ARTIN_OUTPUT_SCALE;
    // The state in locals, so that it stays in registers across the loop.
    uint32_t master_ph = master_phase, slave_ph = slave_phase;
    int32_t master_nx = master_next, slave_nx = slave_next;
    bool master_hi = master_high, slave_hi = slave_high;
    const uint32_t master_w = master_threshold, slave_w = slave_threshold;
    if (master_ramp.step == 0 && slave_ramp.step == 0 && count <= SYNTH_CHUNK) {
        // A held pitch: the master a block at a time, its wraps restarting
        // the slave, then the mix.
        int32_t l[SYNTH_CHUNK], o[SYNTH_CHUNK];
        unsigned char wraps[SYNTH_CHUNK];
        const uint32_t master = uint32_t(master_ramp.value), slave = uint32_t(slave_ramp.value);
        if constexpr (VARIABLE_SAW) {
            dsp_artin_variable_saw_run(l, count, master, master_w, master_ph, master_nx, master_hi, nullptr, wraps);
            dsp_artin_variable_saw_run(o, count, slave, slave_w, slave_ph, slave_nx, slave_hi, wraps);
        } else {
            dsp_artin_square_run(l, count, master, master_w, master_ph, master_nx, master_hi, nullptr, wraps);
            dsp_artin_square_run(o, count, slave, slave_w, slave_ph, slave_nx, slave_hi, wraps);
        }
        for (size_t i = 0; i < count; ++i) out[i] = float(o[i]) * mix + float(l[i]) * master_gain;
    } else for (size_t i = 0; i < count; ++i) {
        unsigned char k = 0, unused = 0;
        const uint32_t master = master_ramp.next();
        const uint32_t slave = slave_ramp.next();
        int32_t l, o;
        if constexpr (VARIABLE_SAW) {
            l = dsp_artin_variable_saw_process(master_ph, master_nx, master_hi, 0, k, master, master_w);
            o = dsp_artin_variable_saw_process(slave_ph, slave_nx, slave_hi, k, unused, slave, slave_w);
        } else {
            l = dsp_artin_square_process(master_ph, master_nx, master_hi, 0, k, master, master_w);
            o = dsp_artin_square_process(slave_ph, slave_nx, slave_hi, k, unused, slave, slave_w);
        }
        out[i] = float(o) * mix + float(l) * master_gain;
    }
    master_phase = master_ph, slave_phase = slave_ph;
    master_next = master_nx, slave_next = slave_nx;
    master_high = master_hi, slave_high = slave_hi;
}

void synth_dsp_osc_artin_sync::process(synth_dsp_osc_process_param_t& p) {
    const float ratio = fast_exp2(SYNC_OCTAVES * sync_.unit(p, BYTE_A));
    const float balance = balance_.unit(p, BYTE_B);
    const int32_t width = dsp_artin_q15(pwm_.unit(p, BYTE_D));
    const float increment = synth_dsp_osc_increment(p);
    if (ordinal(p, BYTE_C) == WAVEFORM_VARIABLE_SAW) {
        saw_.ratio = ratio;
        saw_.balance = balance;
        saw_.master_threshold = saw_.slave_threshold = saw_threshold(width);
        saw_.process(p.output, SYNTH_CHUNK, increment);
    } else {
        square_.ratio = ratio;
        square_.balance = balance;
        square_.master_threshold = square_.slave_threshold = square_threshold(width);
        square_.process(p.output, SYNTH_CHUNK, increment);
    }
}

// ---- X3 ----

namespace {

// dsp_artin_table_read_pair on the sine table in one product: its
// neighbours differ by less than 2^15, so d f stays inside 32 bits.
inline int32_t ring_sine_at(const int16_t* sine, uint32_t phase) {
    uint32_t pair;
    std::memcpy(&pair, sine + (phase >> 24), sizeof pair);
    const int32_t a = int16_t(uint16_t(pair)), d = int32_t(int16_t(uint16_t(pair >> 16))) - a;
    return int16_t(a + ((d * int32_t((phase >> 8) & 65535u)) >> 16));
}

// The phases advance by whole increments, so each sample's phase is known
// up front and the samples go through at once.
DSP_VECTOR_CLONES void ring_block(float* __restrict out, size_t count, const uint32_t* start, const uint32_t* inc) {
    constexpr uint32_t quarter = 0x40000000u;
    const int16_t* sine = dsp_artin_sine_table.data();
    const int16_t* shaper = dsp_artin_waveshape_moderate_overdrive.data();
    const uint32_t i0 = inc[0], i1 = inc[1], i2 = inc[2];
    uint32_t a = start[0] + quarter, b = start[1], c = start[2];
    for (size_t i = 0; i < count; ++i) {
        a += i0, b += i1, c += i2;
        const int32_t y1 = ring_sine_at(sine, a);
        const int32_t y2 = ring_sine_at(sine, b);
        const int32_t y3 = ring_sine_at(sine, c);
        const int32_t v = y3 * ((y2 * y1) >> 16);
        const int32_t s = dsp_artin_shaper_at_pair(shaper, uint32_t((v >> 24) ^ 128) & 255u, (v >> 16) & 255);
        out[i] = float(s) * DSP_ARTIN_OUTPUT_SCALE;
    }
}

} // namespace

void dsp_artin_ring::process(float* __restrict out, size_t count, float note) {
    uint32_t inc[3];
    inc[0] = dsp_artin_fix(dsp_artin_float_increment(clamp_note(note)));
    inc[1] = dsp_artin_fix(dsp_artin_float_increment(clamp_note(note + offset[0])));
    inc[2] = dsp_artin_fix(dsp_artin_float_increment(clamp_note(note + offset[1])));
    ring_block(out, count, phase, inc);
    for (unsigned k = 0; k < 3; ++k) phase[k] += uint32_t(count) * inc[k];
}

void synth_dsp_osc_artin_x3::process(synth_dsp_osc_process_param_t& p) {
    const float o = pitch2_.centred(p, BYTE_A);
    const float u = pitch3_.centred(p, BYTE_B);
    const float detune = detune_.bipolar(p, BYTE_D) * 0.5f;
    const unsigned waveform = ordinal(p, BYTE_C);
    const float note = synth_dsp_osc_note(p);
    const float second = round_semitones(o) - detune, third = round_semitones(u) + detune;
    const auto run = [&](auto& kernel) {
        kernel.offset[0] = second;
        kernel.offset[1] = third;
        kernel.process(p.output, SYNTH_CHUNK, note);
    };
    switch (waveform) {
    case 1: run(saw_); break;
    case 2: run(triangle_); break;
    case 3: run(sine_); break;
    case 4:
        ring_.offset[0] = o - detune;
        ring_.offset[1] = u + detune;
        ring_.process(p.output, SYNTH_CHUNK, note);
        break;
    default: run(square_); break;
    }
}

// ---- SAWSWARM ----

namespace {

// Relative detune of each saw, centred on the note so that the swarm spreads
// both ways around it.
constexpr float SWARM_SPREAD[dsp_artin_saw_swarm::SAWS] = {0.099f,       0.07261225f,  0.05030612f, 0.032081626f,
                                                         0.017938772f, 0.007877549f, 0.0018979568f};
constexpr float swarm_mean() {
    float s = 0.0f;
    for (float c : SWARM_SPREAD) s += c;
    return s / float(dsp_artin_saw_swarm::SAWS);
}
constexpr float SWARM_CENTRE = swarm_mean();
constexpr float SWARM_LEAST_DETUNE = 0.0015f;
constexpr float SWARM_GAIN = 0.00005340739f; // 1.75 / 32767

} // namespace

void dsp_artin_saw_swarm::process(float* __restrict out, size_t count, float note) {
    const double f = double(dsp_artin_float_increment(note)) * 4294967296.0;
    uint32_t inc[SAWS];
    for (unsigned k = 0; k < SAWS; ++k) {
        const double v = f * (1.0 + double(detune) * double(SWARM_SPREAD[k] - SWARM_CENTRE));
        inc[k] = v < 4294967040.0 ? uint32_t(v) : 4294967040u;
    }
    const int32_t c = dsp_artin_clamp(dsp_artin_pitch(note) + cutoff_offset, 0, 32767);
    const auto& t = dsp_artin_svf_cutoff_table;
    const int32_t base = t[unsigned(c >> 7)];
    const int64_t g = base + ((int64_t(c & 127) * 512 * (int32_t(t[unsigned(c >> 7) + 1]) - base)) >> 16);
    // The seven saws side by side in two vectors of four (the eighth lane
    // stands still and adds nothing). Each saw's output is the level it
    // reached a sample ago, corrected where it wrapped in between.
    alignas(16) uint32_t ph[8], step[8];
    alignas(16) int32_t nx[8];
    alignas(16) float per_time[8]; // 1 / (increment >> 16): event time per phase unit
    bool moving = true;
    for (unsigned k = 0; k < 8; ++k) {
        ph[k] = k < SAWS ? phase[k] : 0;
        step[k] = k < SAWS ? inc[k] : 0;
        nx[k] = k < SAWS ? next[k] : 16384;
        per_time[k] = k < SAWS && (inc[k] >> 16) > 0 ? 1.0f / float(inc[k] >> 16) : 0.0f;
        if (k < SAWS && inc[k] < DSP_ARTIN_SLOWEST_INCREMENT) moving = false;
    }
    const __m128i flip = _mm_set1_epi32(int32_t(0x80000000u));
    const __m128i centre = _mm_set1_epi32(16384);
    const __m128 latest = _mm_set1_ps(65535.0f), corner = _mm_set1_ps(1.0f / 262144.0f);
    __m128i p0 = _mm_load_si128(reinterpret_cast<const __m128i*>(ph));
    __m128i p1 = _mm_load_si128(reinterpret_cast<const __m128i*>(ph + 4));
    const __m128i s0 = _mm_load_si128(reinterpret_cast<const __m128i*>(step));
    const __m128i s1 = _mm_load_si128(reinterpret_cast<const __m128i*>(step + 4));
    const __m128 r0 = _mm_load_ps(per_time), r1 = _mm_load_ps(per_time + 4);
    __m128i n0 = _mm_load_si128(reinterpret_cast<const __m128i*>(nx));
    __m128i n1 = _mm_load_si128(reinterpret_cast<const __m128i*>(nx + 4));
    // One step of four saws: the new phase in p, the new level in n, and the
    // corrected output level returned.
    const auto saws = [&](__m128i& p, __m128i& n, __m128i s, __m128 per) {
        const __m128i q = _mm_add_epi32(p, s);
        const __m128i wrapped = _mm_cmplt_epi32(_mm_xor_si128(q, flip), _mm_xor_si128(p, flip));
        // Time since the wrap in 1/65536 sample (the phase past it is below
        // 2^31, so a signed conversion holds it), and the corrections.
        const __m128 t = _mm_min_ps(_mm_mul_ps(_mm_cvtepi32_ps(q), per), latest);
        const __m128 early = _mm_sub_ps(latest, t);
        const __m128i a = _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(t, t), corner)), wrapped);
        const __m128i b = _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(early, early), corner)), wrapped);
        const __m128i current = _mm_sub_epi32(n, a);
        p = q;
        n = _mm_add_epi32(_mm_srli_epi32(q, 17), b);
        return current;
    };
    int32_t lp = lowpass, bp = bandpass;
    for (size_t i = 0; i < count; ++i) {
        int32_t sum = 0;
        if (moving) {
            const __m128i c0 = saws(p0, n0, s0, r0), c1 = saws(p1, n1, s1, r1);
            // (2 level - 32768) >> 3 for each saw, summed.
            const __m128i c = _mm_add_epi32(_mm_srai_epi32(_mm_sub_epi32(c0, centre), 2),
                                            _mm_srai_epi32(_mm_sub_epi32(c1, centre), 2));
            __m128i h = _mm_add_epi32(c, _mm_shuffle_epi32(c, _MM_SHUFFLE(1, 0, 3, 2)));
            h = _mm_add_epi32(h, _mm_shuffle_epi32(h, _MM_SHUFFLE(2, 3, 0, 1)));
            sum = _mm_cvtsi128_si32(h);
        } else {
            // A saw too slow to move (below 0.7 Hz) holds still and adds nothing.
            _mm_store_si128(reinterpret_cast<__m128i*>(ph), p0);
            _mm_store_si128(reinterpret_cast<__m128i*>(ph + 4), p1);
            _mm_store_si128(reinterpret_cast<__m128i*>(nx), n0);
            _mm_store_si128(reinterpret_cast<__m128i*>(nx + 4), n1);
            for (unsigned k = 0; k < SAWS; ++k) sum += dsp_artin_saw_process(ph[k], nx[k], step[k]) >> 3;
            p0 = _mm_load_si128(reinterpret_cast<const __m128i*>(ph));
            p1 = _mm_load_si128(reinterpret_cast<const __m128i*>(ph + 4));
            n0 = _mm_load_si128(reinterpret_cast<const __m128i*>(nx));
            n1 = _mm_load_si128(reinterpret_cast<const __m128i*>(nx + 4));
        }
        lp = dsp_artin_clip16(lp + int32_t((bp * g) >> 15));
        const int64_t hp = int64_t(sum) - ((int64_t(bp) * 65534) >> 15) - lp;
        bp = dsp_artin_clip16(int32_t(bp + ((hp * g) >> 15)));
        out[i] = float(hp < -32767 ? -32767 : (hp > 32767 ? 32767 : hp)) * SWARM_GAIN;
    }
    lowpass = lp;
    bandpass = bp;
    _mm_store_si128(reinterpret_cast<__m128i*>(ph), p0);
    _mm_store_si128(reinterpret_cast<__m128i*>(ph + 4), p1);
    _mm_store_si128(reinterpret_cast<__m128i*>(nx), n0);
    _mm_store_si128(reinterpret_cast<__m128i*>(nx + 4), n1);
    for (unsigned k = 0; k < SAWS; ++k) phase[k] = ph[k], next[k] = nx[k];
}

synth_dsp_osc_artin_sawswarm::synth_dsp_osc_artin_sawswarm() {
    for (uint32_t& ph : kernel_.phase) ph = dsp_random();
}

void synth_dsp_osc_artin_sawswarm::process(synth_dsp_osc_process_param_t& p) {
    const float d = detune_.unit(p, BYTE_A);
    kernel_.detune = d * d * d + SWARM_LEAST_DETUNE;
    const int32_t w = dsp_artin_q15(filter_.unit(p, BYTE_B));
    kernel_.cutoff_offset = ((w < 10922 ? 24 : 12) * (w - 10922)) >> 5;
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p));
}

// ---- SAWCOMB ----

void synth_dsp_osc_artin_sawcomb::process(synth_dsp_osc_process_param_t& p) {
    kernel_.tuning = tuning_.centred(p, BYTE_A);
    kernel_.set_feedback(dsp_artin_q15(feedback_.unit(p, BYTE_B)));
    kernel_.process(line_, p.output, SYNTH_CHUNK, synth_dsp_osc_note(p));
}

// ---- BUZZ ----

void dsp_artin_buzz::process(float* __restrict out, size_t count, float note, float waveform, float detune) {
    const int32_t f = dsp_artin_pitch(note);
    const int32_t e = int32_t(detune * 128.0f);
    const int32_t h = f + ((32767 - dsp_artin_q15(waveform)) >> 1);
    const unsigned last = DSP_ARTIN_BUZZ_ZONES - 1;
    const unsigned z1 = unsigned(h >> 10) < last ? unsigned(h >> 10) : last;
    const unsigned z2 = z1 + 1 < last ? z1 + 1 : last;
    const uint32_t fade = uint32_t(h * 64) & 65535u;
    const uint32_t inc[2] = {dsp_artin_increment(f < DSP_ARTIN_PITCH_TOP ? f : DSP_ARTIN_PITCH_TOP),
                             dsp_artin_increment(dsp_artin_clamp(e + f, DSP_ARTIN_PITCH_LOW, DSP_ARTIN_PITCH_TOP))};
    // The two zones crossfaded once for the block, at half level (the two
    // oscillators are summed), read with interpolation in output units.
    constexpr float FRACTION = 1.0f / 16777216.0f; // 2^-24: the phase below the index
    if (h != position) {
        position = h;
        const int16_t* lo = dsp_artin_buzz1_tables[z1].data();
        const int16_t* hi = dsp_artin_buzz1_tables[z2].data();
        const float c = float(fade) * (1.0f / 65536.0f);
        constexpr float half = 0.5f * DSP_ARTIN_OUTPUT_SCALE;
        for (unsigned k = 0; k < DSP_ARTIN_TABLE_SIZE; ++k) wave[k] = (float(lo[k]) + float(hi[k] - lo[k]) * c) * half;
    }
    const float* w = wave;
    const auto read = [w](uint32_t ph) {
        const uint32_t k = ph >> 24;
        return w[k] + (w[k + 1] - w[k]) * (float(int32_t(ph & 0xFFFFFFu)) * FRACTION);
    };
    uint32_t a = phase[0], b = phase[1];
    for (size_t i = 0; i < count; ++i) {
        a += inc[0];
        b += inc[1];
        out[i] = read(a) + read(b);
    }
    phase[0] = a;
    phase[1] = b;
}

void synth_dsp_osc_artin_buzz::process(synth_dsp_osc_process_param_t& p) {
    const float waveform = waveform_.unit(p, BYTE_A);
    // The detune is shown as -100..+100 cents around the middle; it is played so.
    const float detune = detune_.bipolar(p, BYTE_B);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p), waveform, detune);
}
