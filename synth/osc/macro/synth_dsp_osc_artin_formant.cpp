/*
 * Renders five oscillators, each through a process method that reads its controls and has a kernel
 * or filter fill one SYNTH_CHUNK of p.output. The ZPDF, VOSM and HARM kernels work in passes over
 * local arrays: whatever depends on the sample before runs serially, and the sines are then
 * computed in loops free of that chain. Phases and smoothed values stay in the objects between
 * calls, so an instance carries one continuous stream. VOWL also needs its order within a chunk:
 * the controls are set, a trigger may load a consonant, update counts down or loads the vowel, and
 * only then are samples rendered.
 */
#include "synth/osc/macro/synth_dsp_osc_artin_formant.h"

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "synth/dsp_random.h"
#include "synth/dsp_vector_clones.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

constexpr unsigned BYTE_A = SYNTH_DSP_OSC_BYTE_PARAM;
constexpr unsigned BYTE_B = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_C = SYNTH_DSP_OSC_BYTE_PARAM + 2;
constexpr unsigned BYTE_D = SYNTH_DSP_OSC_BYTE_PARAM + 3;
constexpr unsigned BYTE_E = SYNTH_DSP_OSC_BYTE_PARAM + 4;

inline int32_t sine16(uint32_t phase) { return dsp_artin_table_read(dsp_artin_sine_table.data(), phase); }

} // namespace

// ---- ZPDF ----

namespace {

// Filled by the serial pass in dsp_artin_digital::process and read by digital_voices. The arrays
// hold one chunk, so longer blocks are cut up first, and only the first m entries are set.
struct digital_phases {
    alignas(32) uint32_t master[SYNTH_CHUNK], formant[SYNTH_CHUNK], second[SYNTH_CHUNK];
    uint32_t increment, step; // the formant increment before the block and its step per sample
    alignas(32) int32_t negative[SYNTH_CHUNK]; // -1 where the polarity is flipped
};

// dsp_artin_table_read_pair of the sine table with one multiply: its
// neighbours differ by far less than 2^15, so d times the 16-bit fraction
// fits 32 bits (the tables test holds that bound).
inline int32_t sine_read_pair(const int16_t* w, uint32_t phase) {
    uint32_t pair;
    // One load fetches both neighbours; taking the low half as the first entry relies on
    // little-endian order. The index phase >> 24 reaches 255, so the table must have an entry 256
    // as well.
    std::memcpy(&pair, w + (phase >> 24), sizeof pair);
    const int32_t a = int16_t(uint16_t(pair)), d = int32_t(int16_t(uint16_t(pair >> 16))) - a;
    return int16_t(a + ((d * int32_t((phase >> 8) & 65535u)) >> 16));
}

// The windowed formant x, the second oscillator s and the integrator's rise
// of every sample; the products fit in 32 bits.
template <class Falling, class Lowpass>
DSP_VECTOR_CLONES void digital_voices(Falling, Lowpass, const digital_phases& at, int32_t* __restrict s_out,
                                      int32_t* __restrict x_out, int32_t* __restrict rise, size_t m) {
    const int16_t* sine = dsp_artin_sine_table.data();
    for (size_t i = 0; i < m; ++i) {
        const uint32_t H = at.master[i];
        // The falling window runs from 65535 down to 0 over the master period. The other one is a
        // triangle: H = 0x40000000 gives 32768 on the way up, and 0xC0000000 gives 32767 on the
        // way down.
        const int32_t window = Falling::value ? int32_t((~H) >> 16)
                                              : int32_t(((H >> 15) ^ (H >= 0x80000000u ? 0xFFFFFFFFu : 0u)) & 65535u);
        // Masking H >> 15 to 16 bits makes this ramp fall twice per master period, in step with
        // the second oscillator's restarts. Each half period thus starts at full level and has
        // faded out when the phase jumps, which hides the jump.
        int32_t s = ((65535 - int32_t((H >> 15) & 65535u)) * sine_read_pair(sine, at.second[i])) >> 16;
        // Negates without a branch: with -1 the XOR gives ~s and the subtraction adds 1, so s
        // becomes -s; with 0 nothing changes.
        s = (s ^ at.negative[i]) - at.negative[i];
        // The increment steps evenly: its running sum, wrapping as it did.
        const uint32_t increment = at.increment + at.step * uint32_t(i + 1);
        // Scaling by the formant increment keeps the integrated wave at a similar level whatever
        // the formant's pitch: a faster sine has less time to accumulate but takes larger steps.
        rise[i] = (int32_t((increment >> 14) & 65535u) * s) >> 16;
        const int32_t v = sine_read_pair(sine, at.formant[i]);
        if constexpr (Lowpass::value) {
            // Here the sine is lifted to 0..65535 before windowing, so a closed window rests at
            // the bottom of the range instead of at zero. Flipping the top bit turns the result
            // back into a signed sample: window 0 gives -32768, and v = 0 under a full window
            // gives -1.
            const uint32_t windowed = ((uint32_t(v + 32768) * uint32_t(window)) >> 16) & 65535u;
            x_out[i] = int16_t(uint16_t(windowed ^ 32768u));
        } else {
            x_out[i] = (window * v) >> 16;
        }
        s_out[i] = s;
    }
}

// dsp_artin_clip16 as a branch, which predicts well while the integrator
// stays inside full scale, and so keeps the clip off its chain (the empty
// asm keeps the compiler from turning it back into selects).
inline int32_t integrator_clip(int32_t v) {
    // One unsigned comparison tests both limits: -32767..32767 maps to 0..65534, while -32768
    // wraps to the largest unsigned value and is clipped to -32767.
    if (__builtin_expect(uint32_t(v) + 32767u > 65534u, 0)) {
        asm("" : "+r"(v));
        v = v < 0 ? -32767 : 32767;
    }
    return v;
}

DSP_VECTOR_CLONES void digital_blend(float* __restrict out, const int32_t* __restrict y, const int32_t* __restrict x,
                                     int32_t blend, size_t m) {
    // Each product fits 32 bits (a sample times at most 65535).
    for (size_t i = 0; i < m; ++i)
        out[i] = float(dsp_artin_sum_shift16(y[i] * blend, x[i] * (65535 - blend))) * DSP_ARTIN_OUTPUT_SCALE;
}

} // namespace

void dsp_artin_digital::process(float* __restrict out, size_t count, float note, dsp_artin_digital_mode_t mode, float cutoff,
                                float waveform) {
    // Start phases indexed by mode, so mode must stay within 0..3. The formant uses the entry of
    // its own mode; the second oscillator uses entry 2 in modes 0 and 2, and entry 3 in modes 1
    // and 3.
    static constexpr uint32_t RESET[4] = {0, 0x80000000u, 0x40000000u, 0x80000000u};
    const int32_t shape = dsp_artin_q15(waveform);
    const int32_t p = dsp_artin_pitch(note);
    const uint32_t master = dsp_artin_increment(p < DSP_ARTIN_PITCH_TOP ? p : DSP_ARTIN_PITCH_TOP);
    // The cutoff moves the formant from 8 notes below the played note to 56 above it, in 1/128
    // note. Note 60 at cutoff 0.5 gives (60 - 8 + 32) * 128 = 10752, which is note 84.
    const int32_t h = int16_t(int32_t((note - 8.0f + 64.0f * cutoff) * 128.0f));
    const uint32_t target = dsp_artin_increment(dsp_artin_clamp(h, DSP_ARTIN_PITCH_LOW, DSP_ARTIN_PITCH_TOP));
    const uint32_t n = uint32_t(count);
    // The glide is spread over the whole call, not over one chunk, and count must not be zero. A
    // downward step is written as ~q, which is -q - 1 modulo 2^32, so an increment already at its
    // target steps by -1 and the next call steps it up again.
    const uint32_t step = formant_increment < target ? (target - formant_increment) / n
                                                     : ~((formant_increment - target) / n);
    // The weight of y is a triangle over the waveform control: 0 at both ends and 65532 at shape
    // 16383 and 16384. The window changes its form exactly there, where x has a weight of only 3,
    // so the change is barely heard.
    const int64_t blend = shape < 16384 ? 4 * shape : 4 * (32767 - shape);
    const uint32_t first_reset = RESET[mode];
    const uint32_t second_reset = RESET[(mode & 1u) | 2u];
    // The phases first, sample by sample; then the sines and windows of the
    // whole block at once; then the integrator's own chain; then the blend.
    uint32_t fi = formant_increment, mp = master_phase, fp = formant_phase, sp = second_phase;
    bool pol = polarity;
    int32_t integ = integrator;
    const bool peaking = mode == DSP_ARTIN_DIGITAL_PEAKING;
    const bool lowpass_shapes = mode == DSP_ARTIN_DIGITAL_LOWPASS || peaking;
    for (size_t start = 0; start < count; start += SYNTH_CHUNK) {
        const size_t m = count - start < SYNTH_CHUNK ? count - start : SYNTH_CHUNK;
        digital_phases at;
        at.increment = fi, at.step = step;
        for (size_t i = 0; i < m; ++i) {
            fi += step;
            const uint32_t before = mp;
            mp += master;
            // The master's wrap sets the formant to its start phase instead of advancing it, so
            // the formant repeats at the played pitch whatever its own frequency is.
            if (mp < before) fp = first_reset;
            else fp += fi;
            // Dropping the top bit makes the comparison catch the middle of the master period as
            // well as its end: 0x7F000000 to 0x81000000 compares 0x02000000 with 0xFE000000. Two
            // flips per period give the signed wave the master's pitch.
            if (uint32_t(mp << 1) < uint32_t(before << 1)) {
                pol = !pol;
                sp = second_reset;
            } else {
                sp += fi;
            }
            at.master[i] = mp;
            at.formant[i] = fp;
            at.second[i] = sp;
            at.negative[i] = pol ? -1 : 0;
        }
        alignas(32) int32_t x[SYNTH_CHUNK], y[SYNTH_CHUNK], rise[SYNTH_CHUNK];
        // Sharing the buffer works because the loop below reads sq[i] before it writes y[i]. In
        // the band-pass and high-pass modes y is left as it is, so the signed wave itself is
        // blended.
        int32_t* const sq = y; // the square-ish wave, replaced by the output shape below
        using yes = std::true_type;
        using no = std::false_type;
        // Window and shape are passed as types, so each of the four combinations gets its own loop
        // without a test per sample.
        if (shape < 16384) {
            if (lowpass_shapes) digital_voices(yes(), yes(), at, sq, x, rise, m);
            else digital_voices(yes(), no(), at, sq, x, rise, m);
        } else {
            if (lowpass_shapes) digital_voices(no(), yes(), at, sq, x, rise, m);
            else digital_voices(no(), no(), at, sq, x, rise, m);
        }
        for (size_t i = 0; i < m; ++i) {
            // The integrator runs in every mode, even where its value is not used, so its state is
            // current when the mode changes. Each sum needs the clipped one before it, which is
            // why this loop is separate from digital_voices.
            integ = integrator_clip(integ + rise[i]);
            if (lowpass_shapes) y[i] = peaking ? (sq[i] + integ) >> 1 : integ;
        }
        digital_blend(out + start, y, x, int32_t(blend), m);
    }
    formant_increment = fi, master_phase = mp, formant_phase = fp, second_phase = sp;
    polarity = pol;
    integrator = integ;
}

void synth_dsp_osc_artin_zpdf::process(synth_dsp_osc_process_param_t& p) {
    const unsigned byte = unsigned(synth_dsp_osc_value(p, BYTE_C));
    // Bytes outside 1..3 select the low-pass, which also keeps the index into RESET in range.
    const auto mode = static_cast<dsp_artin_digital_mode_t>(byte >= 1 && byte <= 3 ? byte : 0);
    const float cutoff = cutoff_.unit(p, BYTE_A);
    const float waveform = waveform_.unit(p, BYTE_B);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p), mode, cutoff, waveform);
}

// ---- VOSM ----

namespace {

// The two factors are multiplied into one coefficient per chunk: about 0.868 when the level rises
// and 0.974 when it falls. From 0 towards 1 the first chunk reaches about 0.132, while a fall from
// 1 to 0 only gets to 0.974.
constexpr float LEVEL_SLEW = 0.98627508f;
constexpr float LEVEL_FALL = 0.988f, LEVEL_RISE = 0.88f;


// A formant byte read as a note.
inline float formant_increment(const synth_dsp_osc_process_param_t& p, unsigned k) {
    float v = synth_dsp_osc_value(p, k);
    if (v >= 127.0f) v = 128.0f;
    if (v < 1.0f) v = 1.0f;
    if (v > 127.0f) v = 127.0f;
    return dsp_pitch_increment(v);
}

} // namespace

namespace {

inline float sine_of_turns(float u) { return dsp_artin_sine_turns(u); }

DSP_VECTOR_CLONES void vosim_resting(float* __restrict a, const float* __restrict offset_at, size_t m) {
    for (size_t i = 0; i < m; ++i) a[i] = sine_of_turns(offset_at[i]);
}

DSP_VECTOR_CLONES void vosim_pulses(float* __restrict out, const float* __restrict carrier_at,
                                    const float* __restrict first_at, const float* __restrict second_at,
                                    const float* __restrict resting, size_t m) {
    for (size_t i = 0; i < m; ++i) {
        const float a = resting[i];
        // The carrier factor shrinks from 0.5 to 0 over a period. At a restart both formants begin
        // at the resting phase, so the bracket is 0, and just before it the factor is 0; on both
        // sides the output is a, which avoids a click. With a = -1, two sines at 1 give 0.5 * (1 +
        // 1 + 2) - 1 = 1 at most.
        out[i] = (sine_of_turns(carrier_at[i]) + 1.0f) * 0.25f *
                     (sine_of_turns(first_at[i]) + sine_of_turns(second_at[i]) - 2.0f * a) +
                 a;
    }
}

} // namespace

void dsp_macro_vosim::process(float* __restrict out, size_t count, float carrier, float formant1, float formant2,
                              float shape) {
    const float n = float(count);
    // Every parameter moves in a straight line from the last call's value to the new one. The
    // count has to lie in 1..SYNTH_CHUNK: it is a divisor here, and the local arrays hold no more
    // than a chunk.
    const float dc = (carrier - previous_carrier) / n;
    const float d1 = (formant1 - previous_formant[0]) / n;
    const float d2 = (formant2 - previous_formant[1]) / n;
    const float ds = (shape - previous_shape) / n;
    float c = previous_carrier, f1 = previous_formant[0], f2 = previous_formant[1], sh = previous_shape;
    float phase = carrier_phase, p1 = formant_phase[0], p2 = formant_phase[1];
    // The phases first, one after the other; then the sines, all at once.
    float carrier_at[SYNTH_CHUNK], first_at[SYNTH_CHUNK], second_at[SYNTH_CHUNK], offset_at[SYNTH_CHUNK];
    const size_t m = count < SYNTH_CHUNK ? count : SYNTH_CHUNK;
    for (size_t i = 0; i < m; ++i) {
        c += dc;
        f1 += d1;
        f2 += d2;
        sh += ds;
        phase += c;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            // The wrap falls between two samples, and this is how long ago it was, in samples.
            // With c = 0.1 and a phase of 1.05, 0.05 is left, so half a sample has passed and a
            // formant moving 0.2 per sample starts at 0.1. Restarting at 0 would tie the pulses to
            // the sample grid.
            const float since = phase / c;
            p1 = since * f1;
            p2 = since * f2;
        } else {
            p1 += f1;
            // A single subtraction is enough only while the formant increments stay below 1.
            if (p1 > 1.0f) p1 -= 1.0f;
            p2 += f2;
            if (p2 > 1.0f) p2 -= 1.0f;
        }
        // The resting phase moves from 0.75 turns at shape 0, where the sine is -1, to 0.5 turns
        // at shape 1, where it is 0.
        const float r = 0.75f - 0.25f * sh;
        carrier_at[i] = phase * 0.5f + 0.25f;
        first_at[i] = p1 + r;
        second_at[i] = p2 + r;
        offset_at[i] = r;
    }
    // The resting level a moves with the shape alone.
    float resting[SYNTH_CHUNK];
    // An unchanged shape makes offset_at constant, so one sine serves the whole chunk. The
    // comparison needs the old previous_shape, which is therefore updated only at the end.
    if (shape == previous_shape) {
        const float a = sine_of_turns(0.75f - 0.25f * shape);
        for (size_t i = 0; i < m; ++i) resting[i] = a;
    } else {
        vosim_resting(resting, offset_at, m);
    }
    vosim_pulses(out, carrier_at, first_at, second_at, resting, m);
    carrier_phase = phase;
    formant_phase[0] = p1;
    formant_phase[1] = p2;
    previous_carrier = carrier;
    previous_formant[0] = formant1;
    previous_formant[1] = formant2;
    previous_shape = shape;
}

void synth_dsp_osc_artin_vosm::process(synth_dsp_osc_process_param_t& p) {
    const float target = p.level;
    const float k = LEVEL_SLEW * (target < slewed_level_ ? LEVEL_FALL : LEVEL_RISE);
    // The slewed level replaces p.level, so code that reads it after this call sees the smoothed
    // value.
    slewed_level_ = (slewed_level_ - target) * k + target;
    p.level = slewed_level_;
    // Smoothing moves the increments once per chunk, and the kernel then ramps between those steps
    // sample by sample. They start at 0, so the formants sweep up at first.
    formant_[0] = dsp_smooth_step(formant_[0], formant_increment(p, BYTE_A), DSP_SMOOTH_CHUNK_SLOW);
    formant_[1] = dsp_smooth_step(formant_[1], formant_increment(p, BYTE_B), DSP_SMOOTH_CHUNK_SLOW);
    const float shape = shape_.unit(p, BYTE_C);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p), formant_[0], formant_[1], shape);
}

// ---- VOWL ----

namespace {

// Amplitudes are column numbers in the stepped tables and must stay within 0..15. Frequencies are
// multiplied by formant_scale to give phase increments.
struct formant_row_t {
    uint8_t frequency[3];
    uint8_t amplitude[3];
};

// Nine rows serve eight vowel intervals, because update() also reads the row after vowel_index,
// which reaches 7.
constexpr formant_row_t VOWELS[9] = {
    {{27, 40, 89}, {15, 13, 1}}, {{18, 51, 62}, {13, 12, 6}}, {{15, 69, 93}, {14, 12, 7}},
    {{10, 84, 110}, {13, 10, 8}}, {{23, 44, 87}, {15, 12, 1}}, {{13, 29, 80}, {13, 8, 0}},
    {{6, 46, 81}, {12, 3, 0}},    {{9, 51, 95}, {15, 3, 0}},   {{6, 73, 99}, {7, 3, 14}},
};
constexpr formant_row_t CONSONANTS[8] = {
    {{6, 54, 121}, {9, 9, 0}},   {{18, 50, 51}, {12, 10, 5}}, {{11, 24, 70}, {13, 8, 0}},
    {{15, 69, 74}, {14, 12, 7}}, {{16, 37, 111}, {14, 8, 1}}, {{18, 51, 62}, {14, 12, 6}},
    {{6, 26, 81}, {5, 5, 5}},    {{6, 73, 99}, {7, 10, 14}},
};
constexpr unsigned NOISY_CONSONANT = 6; // from here on the pulses jitter
constexpr uint32_t CONSONANT_NOISE = 4095;
constexpr uint32_t START_CHUNKS = 320;
constexpr float LONGEST_CONSONANT = 320.0f; // chunks at length 127

// Rows of 16 amplitudes for each of 16 phase steps: a coarse sine, and a
// square for the third formant.
struct stepped_tables_t {
    int8_t sine[256];
    int8_t square[256];
};

constexpr stepped_tables_t make_stepped() {
    constexpr int8_t rows[5][16] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 2, 2, 3, 3, 4, 5, 6, 7, 8, 10, 12, 14, 17, 20, 24},
        {0, 3, 4, 5, 6, 7, 9, 10, 12, 15, 18, 21, 26, 31, 37, 45},
        {0, 4, 5, 6, 8, 9, 11, 13, 16, 19, 23, 28, 34, 40, 49, 58},
        {0, 5, 6, 7, 8, 10, 12, 15, 17, 21, 25, 30, 36, 44, 53, 63},
    };
    constexpr int8_t square_row[16] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 8, 9, 11, 13, 16};
    stepped_tables_t t{};
    for (unsigned r = 0; r < 16; ++r) {
        const unsigned half = r & 7u;
        // Only a quarter wave is stored: steps 5 to 7 mirror rows 3 to 1, and steps 8 to 15 repeat
        // the first half with the sign turned. Step 14 has half = 6, so it is row 2 negated.
        const unsigned row = half <= 4 ? half : 8 - half;
        const int sign = r < 8 ? 1 : -1;
        for (unsigned a = 0; a < 16; ++a) {
            t.sine[r * 16 + a] = int8_t(sign * rows[row][a]);
            t.square[r * 16 + a] = int8_t(sign * square_row[a]);
        }
    }
    return t;
}
constexpr stepped_tables_t STEPPED = make_stepped();

unsigned random_consonant() { return ((dsp_random() >> 16) + 1u) & 7u; }

} // namespace

void dsp_artin_vowl::load_consonant(unsigned j) {
    const formant_row_t& c = CONSONANTS[j & 7u];
    for (unsigned k = 0; k < 3; ++k) {
        // The shift by 12 matches update(), whose weights add up to 4096, so consonants and vowels
        // share one scale. Frequency 27 at scale 200 gives 27 * 819200 = 22118400. The scale is
        // applied at loading, so a later change of it is not heard until the next load.
        formant_increment[k] = uint32_t(c.frequency[k]) * (uint32_t(formant_scale) << 12);
        formant_amplitude[k] = c.amplitude[k];
    }
    noise = j >= NOISY_CONSONANT ? CONSONANT_NOISE : 0;
}

void dsp_artin_vowl::trigger(unsigned j, uint32_t chunks) {
    // The consonant sounds for exactly this many chunks, since update() tests the countdown before
    // it decrements. With 0, the update() in the same chunk replaces it by the vowel at once.
    countdown = chunks;
    load_consonant(j);
}

void dsp_artin_vowl::update() {
    if (countdown > 0) {
        --countdown;
        return;
    }
    const formant_row_t& a = VOWELS[vowel_index];
    const formant_row_t& b = VOWELS[vowel_index + 1];
    // Weights out of 4096 blend the two neighbouring vowels. With fr = 1024, frequencies 27 and 18
    // give 24.75, which the increment keeps in full, while amplitudes 15 and 13 give 14.5, which
    // is cut to 14.
    const uint32_t fr = uint32_t(vowel_fraction), rest = 4096u - fr;
    for (unsigned k = 0; k < 3; ++k) {
        formant_increment[k] = (a.frequency[k] * rest + b.frequency[k] * fr) * uint32_t(formant_scale);
        formant_amplitude[k] = int32_t((a.amplitude[k] * rest + b.amplitude[k] * fr) >> 12);
    }
    noise = 0;
}

void dsp_artin_vowl::process(float* __restrict out, size_t count, float increment) {
    const uint32_t i = dsp_artin_fix(increment);
    const int16_t* shaper = dsp_artin_waveshape_moderate_overdrive.data();
    // The state in locals, so that it stays in registers (the noise's draw
    // is a call); one loop with the jitter, one without.
    uint32_t mp = main_phase, fp[3] = {formant_phase[0], formant_phase[1], formant_phase[2]};
    const uint32_t fi[3] = {2u * formant_increment[0], 2u * formant_increment[1], 2u * formant_increment[2]};
    const unsigned amplitude[3] = {unsigned(formant_amplitude[0]), unsigned(formant_amplitude[1]),
                                   unsigned(formant_amplitude[2])};
    const uint32_t depth = noise;
    const auto render = [&](auto jittered) {
        for (size_t n = 0; n < count; ++n) {
            mp += i;
            for (unsigned k = 0; k < 3; ++k) fp[k] += fi[k];
            const uint32_t jitter = decltype(jittered)::value ? (dsp_random() >> 16) * depth : 0u;
            // Without jitter this holds just after main_phase wraps, when the phase is below its
            // own increment. A 16-bit draw times 4095 adds less than a sixteenth of a period, so a
            // noisy consonant may restart early, several times, or not at all in a period.
            if (jitter + mp < i) {
                fp[0] = fp[1] = fp[2] = 0;
                out[n] = 0.0f;
                continue;
            }
            // The top four phase bits choose the row and the amplitude the column: phase
            // 0x50000000 with amplitude 13 gives index 93, where the sine table holds 40.
            const auto row = [&](unsigned k) { return amplitude[k] | ((fp[k] >> 24) & 0xF0u); };
            const int32_t sum = STEPPED.sine[row(0)] + STEPPED.sine[row(1)] + STEPPED.square[row(2)];
            // The factor falls from 255 to 0 over the main period, so each pulse decays before the
            // restart. The sum can reach 63 + 63 + 16 = 142, and 142 * 255 = 36210 exceeds 16
            // bits, hence the wrap before the shaper is read.
            const int32_t v = dsp_artin_wrap16(sum * int32_t(255u - (mp >> 24)));
            out[n] = float(dsp_artin_shaper_read(shaper, v)) * DSP_ARTIN_OUTPUT_SCALE;
        }
    };
    if (depth != 0) render(std::true_type());
    else render(std::false_type());
    main_phase = mp;
    for (unsigned k = 0; k < 3; ++k) formant_phase[k] = fp[k];
}

synth_dsp_osc_artin_vowl::synth_dsp_osc_artin_vowl() {
    kernel_.countdown = START_CHUNKS;
    // No control has been read yet, so this first consonant uses the default scale of 200.
    kernel_.load_consonant(random_consonant());
}

void synth_dsp_osc_artin_vowl::process(synth_dsp_osc_process_param_t& p) {
    const int32_t a = dsp_artin_q15(vowel_.unit(p, BYTE_A));
    // The top three bits choose the vowel pair and the lower twelve the position in it: 20000
    // gives index 4 and fraction 3616.
    kernel_.vowel_index = a >> 12;
    kernel_.vowel_fraction = a & 4095;
    // The scale runs from 200 to 711 and must be set before the trigger, which loads the consonant
    // with it.
    kernel_.formant_scale = (dsp_artin_q15(age_.unit(p, BYTE_B)) >> 6) + 200;
    if (synth_dsp_osc_triggered(p, p.bytes[BYTE_E])) {
        // The consonant byte itself decides, so that 0 (a random consonant at
        // every trigger) is reachable again after the knob has been moved.
        const float consonant = synth_dsp_osc_unit(p, BYTE_C);
        const unsigned j = consonant > 0.0f ? unsigned(7.0f * consonant) : random_consonant();
        kernel_.trigger(j, uint32_t(LONGEST_CONSONANT * synth_dsp_osc_unit(p, BYTE_D)));
    }
    kernel_.update();
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p));
}

// ---- VFOF ----

void synth_dsp_osc_artin_vfof::process(synth_dsp_osc_process_param_t& p) {
    const float vowel = vowel_.unit(p, BYTE_A), age = age_.unit(p, BYTE_B);
    // A held vowel keeps its filters' tuning.
    if (!tuned_ || vowel != vowel_set_ || age != age_set_) kernel_.set(vowel, age);
    // The flag forces the first tuning even if both controls equal the zeros that the stored
    // values start with.
    tuned_ = true, vowel_set_ = vowel, age_set_ = age;
    // The saw first, then the filters over the whole chunk.
    int32_t saw[SYNTH_CHUNK];
    dsp_artin_saw_run(saw, SYNTH_CHUNK, dsp_artin_fix(synth_dsp_osc_increment(p)), phase_, next_sample_);
    kernel_.filter_block(saw, p.output, SYNTH_CHUNK);
}

// ---- HARM ----

void dsp_artin_harmonics::process(float* __restrict out, size_t count, float increment) {
    const uint32_t i = dsp_artin_fix(increment);
    const int64_t h = i >> 16;
    const int64_t beta = bandwidth;
    // Folds the bandwidth so that c rises from 0 to 255 at the middle and falls back to 0. The
    // width follows from 4 to 3973; its added 4 keeps the divisions below from dividing by zero.
    const int64_t c = beta < 16384 ? beta >> 6 : 511 - (beta >> 6);
    const int64_t width = ((c * c) >> 10) * ((c * c) >> 10) + 4;
    // Distances from the peak count 256 per harmonic: a centre of 16384 gives e = -1536, which
    // reaches 0 at n = 6. The second peak, g, lies six harmonics above half that distance, here at
    // n = 9.
    int64_t e = -((int64_t(centre) * 12) >> 7);
    int64_t g = -(((int64_t(centre) * 12) >> 7) >> 1) - 1536;
    const int64_t spread = ((beta * beta) >> 15) & 65535;
    int64_t target[HARMONICS];
    int64_t sum = 0;
    for (unsigned n = 0; n < HARMONICS; ++n) {
        // The main peak is 4194304 / 128 = 32768 high. At the smallest width its neighbour gets
        // 4194304 / (65536 / 4 + 128) = 254, so almost a single harmonic remains. The second peak
        // grows with the square of the bandwidth and is absent at 0.
        target[n] = 4194304 / ((e * e) / width + 128) + (spread * 128) / ((g * g) / width + 128);
        sum += target[n];
        e += 256;
        g += 256;
    }
    // Scales the goals to a sum of about 32768, so the loudness does not depend on the peak's
    // width. Harmonics silenced below are still counted, so the others do not get louder in their
    // place.
    const int64_t norm = 2147483647 / (sum > 0 ? sum : 1);
    int32_t goal[HARMONICS];
    for (unsigned n = 0; n < HARMONICS; ++n) {
        // Above a quarter of the rate a harmonic falls silent.
        goal[n] = h > 16384 / int64_t(n + 1) ? 0 : int32_t((target[n] * norm) >> 16);
    }
    // The amplitudes of every sample first, all harmonics side by side; then
    // the harmonics of each sample from one cosine by the Chebyshev
    // recurrence, four samples at a time. Each harmonic is the sine table's
    // negated cosine, 127 - 32639 cos(n theta), in output units.
    constexpr float TABLE_SWING = 32639.0f * DSP_ARTIN_OUTPUT_SCALE * DSP_ARTIN_OUTPUT_SCALE;
    constexpr float TABLE_CENTRE = 127.0f * DSP_ARTIN_OUTPUT_SCALE * DSP_ARTIN_OUTPUT_SCALE;
    const size_t m = count < SYNTH_CHUNK ? count : SYNTH_CHUNK;
    // Each amplitude moves 1/256 of the way to its goal per sample.
    static constexpr auto DECAY = [] {
        // The extra entry is for DECAY[m], the value carried into the next call. That call starts
        // with DECAY[0] = 1, so no step is skipped or repeated at the boundary.
        std::array<float, SYNTH_CHUNK + 1> d{};
        double v = 1.0;
        for (float& x : d) x = float(v), v *= 255.0 / 256.0;
        return d;
    }();
    float level[HARMONICS][SYNTH_CHUNK];
    float centre_level[SYNTH_CHUNK] = {};
    for (unsigned n = 0; n < HARMONICS; ++n) {
        const float from = float(amplitude[n]), to = float(goal[n]);
        for (size_t k = 0; k < m; ++k) {
            const float a = to + (from - to) * DECAY[k];
            level[n][k] = a * TABLE_SWING;
            centre_level[k] += a * TABLE_CENTRE;
        }
        // Cutting to an integer lets a fading harmonic reach exactly 0, after which it can be left
        // out of the rendering.
        amplitude[n] = int32_t(to + (from - to) * DECAY[m]);
    }
    float angle[SYNTH_CHUNK];
    for (size_t k = 0; k < m; ++k) {
        phase += i;
        // Halving the phase keeps it non-negative as a signed number, so the angle covers 0 to 1
        // turn.
        angle[k] = float(int32_t(phase >> 1)) * (1.0f / 2147483648.0f);
    }
    // Only as many harmonics as sound (high notes silence the upper ones).
    unsigned top = 0;
    // The first sample's level is tested too, because a harmonic may fade to 0 within this chunk
    // and still be audible at its start.
    for (unsigned n = 0; n < HARMONICS; ++n)
        if (goal[n] != 0 || amplitude[n] != 0 || level[n][0] != 0.0f) top = n + 1;
    const auto render = [&](auto harmonics) {
        constexpr unsigned H = decltype(harmonics)::value;
        for (size_t k = 0; k < m; ++k) {
            const float c1 = sine_of_turns(angle[k] + 0.25f);
            float previous = 1.0f, current = c1, sum = level[0][k] * c1;
            for (unsigned n = 1; n < H; ++n) {
                // This is cos((n+1)t) = 2 cos(t) cos(nt) - cos((n-1)t), started from cos(0) = 1.
                // For 60 degrees c1 is 0.5 and the next value is 2 * 0.5 * 0.5 - 1 = -0.5, the
                // cosine of 120 degrees.
                const float next = 2.0f * c1 * current - previous;
                previous = current;
                current = next;
                sum += level[n][k] * current;
            }
            const float v = centre_level[k] - sum;
            out[k] = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
        }
    };
    // Rounding up to 4, 8 or 12 gives the compiler fixed loop lengths; the surplus harmonics have
    // level 0 and add nothing.
    if (top <= 4) render(std::integral_constant<unsigned, 4>());
    else if (top <= 8) render(std::integral_constant<unsigned, 8>());
    else render(std::integral_constant<unsigned, HARMONICS>());
}

void synth_dsp_osc_artin_harm::process(synth_dsp_osc_process_param_t& p) {
    kernel_.centre = dsp_artin_q15(frequency_.unit(p, BYTE_A));
    kernel_.bandwidth = dsp_artin_q15(bandwidth_.unit(p, BYTE_B));
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p));
}
