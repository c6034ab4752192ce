#include "synth/osc/macro/synth_dsp_osc_artin_percussion.h"

#include "synth/osc/macro/dsp_artin_lcg.h"

#include <xmmintrin.h>

#include <bit>
#include <type_traits>

#include "synth/dsp_random.h"
#include "synth/dsp_vector_clones.h"

namespace {

constexpr unsigned BYTE_A = SYNTH_DSP_OSC_BYTE_PARAM; // [4]
constexpr unsigned BYTE_B = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_TRIGGER = SYNTH_DSP_OSC_BYTE_PARAM + 2;

constexpr uint32_t QUARTER_CYCLE = 0x40000000u;
// Amplitudes keep 16 bits below the 16-bit level: truncating the decay at
// 16 bits would take away at least one step per chunk and end a long ring
// in silence long before its time.
constexpr unsigned AMPLITUDE_FRACTION = 16;
constexpr float AMPLITUDE_UNIT = 1.0f / 65536.0f;
constexpr float SINE_PEAK = 32639.0f; // amplitude of the 16-bit sine table
constexpr float FULL_SCALE = 32767.0f;
constexpr uint32_t LCG_MUL = DSP_ARTIN_LCG_MUL, LCG_ADD = DSP_ARTIN_LCG_ADD;

// A branch, as clip_fine below: the cymbal's filters run through it.
inline int64_t clip16(int64_t v) {
    if (__builtin_expect(uint64_t(v) + 32767u > 65534u, 0)) {
        asm("" : "+r"(v));
        v = v < 0 ? -32767 : 32767;
    }
    return v;
}
inline float clipf(float v, float limit) { return v < -limit ? -limit : (v > limit ? limit : v); }

// The increment of a partial `offset` (1/128 semitone) above the note.
inline uint32_t partial_increment(int32_t pitch, int32_t offset) {
    const int32_t h = dsp_artin_wrap16(pitch + offset);
    return dsp_artin_increment(h < DSP_ARTIN_PITCH_TOP ? h : DSP_ARTIN_PITCH_TOP);
}

// Per-chunk decay speed from a 0..32767 control: 0 (slowest) to 127.
inline int64_t decay_rate(int32_t control) {
    const int64_t d = (32767 - control) >> 8;
    return (d * d) >> 7;
}

// A filter coefficient from the cutoff table at a pitch (1/128 semitone).
inline int64_t cutoff_at(int32_t pitch) {
    return dsp_artin_table_read(dsp_artin_svf_cutoff_table.data(), (uint32_t(pitch) & 32767u) << 17);
}

// A local generator for the per-sample noise, reseeded from the engine's
// random source every chunk: one draw per chunk instead of one per sample.
inline uint32_t lcg(uint32_t& s) { return dsp_artin_lcg(s); }

// ---- BELL ----

constexpr int32_t BELL_PARTIALS[DSP_ARTIN_BELL_PARTIALS] = {-1284, -1283, -184, -183, 385,  1175,
                                                             1536,  2233,  2434, 2934, 3110};
constexpr int32_t BELL_DECAY_LONG[DSP_ARTIN_BELL_PARTIALS] = {65533, 65533, 65533, 65532, 65531, 65531,
                                                               65530, 65529, 65527, 65523, 65519};
constexpr int32_t BELL_DECAY_SHORT[DSP_ARTIN_BELL_PARTIALS] = {65308, 65283, 65186, 65123, 64839, 64889,
                                                                64632, 64409, 64038, 63302, 62575};
constexpr int32_t BELL_AMPLITUDES[DSP_ARTIN_BELL_PARTIALS] = {8192,  5488,  8192,  14745, 21872, 13680,
                                                               11960, 10895, 10895, 6144,  10895};
constexpr unsigned BELL_UPDATES_PER_CHUNK = 3;
constexpr int32_t BELL_HOLD_ABOVE = 31999;

// ---- DRUM ----

constexpr int32_t DRUM_PARTIALS[DSP_ARTIN_DRUM_PARTIALS] = {0, 0, 1041, 1747, 1846, 3072};
constexpr int32_t DRUM_AMPLITUDES[DSP_ARTIN_DRUM_PARTIALS] = {16986, 2654, 3981, 5308, 3981, 2985};
constexpr int32_t DRUM_RESTART_BELOW = 1024;
constexpr int32_t DRUM_HOLD_FROM = 32000;
constexpr float DRUM_RAMP_STEP = float(65536 / SYNTH_CHUNK) / 65536.0f;

// ---- KICK and SNARE ----

constexpr float KICK_PULSE_LEVELS[3] = {275251.2f, -13763.399f, 18000.0f};
constexpr int32_t KICK_GATE = 16384; // held until the second pulse fires
constexpr int32_t KICK_STRIKE_MODULATION = 34;
constexpr int32_t KICK_PITCH_RAISE = 2176; // 17 semitones while the third pulse counts down
constexpr int32_t SNARE_AMPLITUDES[5] = {491520, -32768, 13107, 29184, 512};
constexpr int32_t SNARE_BODY_OFFSETS[3] = {0, 1536, 6144};
constexpr int32_t NOISE_FILTER_DAMPING = 33089;
// The kick's and the snare's filters keep 16 bits below the 16-bit sample:
// at 16 bits a low cutoff cannot move a small state, which then stands for
// ever as an offset or a one-step hum. The output drops the fraction toward
// zero below one step of the 16-bit sample, so a decayed hit ends in exact
// silence.
constexpr unsigned FILTER_FRACTION = 16;
constexpr int64_t FILTER_TOP = int64_t(32767) << FILTER_FRACTION;
// The filters almost never reach full scale: branches that predict well
// keep the clip off their feedback chains, where selects would sit on them
// (the empty asm keeps the compiler from turning the branch into selects).
inline int64_t clip_fine(int64_t v) {
    if (__builtin_expect(uint64_t(v) + uint64_t(FILTER_TOP) > uint64_t(2 * FILTER_TOP), 0)) {
        asm("" : "+r"(v));
        v = v < 0 ? -FILTER_TOP : FILTER_TOP;
    }
    return v;
}
// Without a branch: near silence a branch on the level would be a guess.
inline float fine_sample(int64_t v) {
    constexpr int64_t ONE = int64_t(1) << FILTER_FRACTION;
    const float y = float(v) * (DSP_ARTIN_OUTPUT_SCALE / float(ONE));
    const uint32_t keep = uint64_t(v + (ONE - 1)) > uint64_t(2 * ONE - 2) ? 0xFFFFFFFFu : 0u;
    return std::bit_cast<float>(std::bit_cast<uint32_t>(y) & keep);
}

} // namespace

namespace {

// Four partials at a time, each four samples side by side: every lane follows
// y[n + 4] = 2 cos(4 w) y[n] - y[n - 4], two operations per four samples.
// Four partials step together so that their recurrences overlap in the
// pipeline; a partial of gain 0 pads a group.
constexpr unsigned GROUP = 4;

struct partial_lanes {
    __m128 y, before, k, g, gs;
    float* sum;
};

partial_lanes start_lanes(const dsp_artin_partial_t& q, float ca, float sa, float cw, float sw) {
    // cos of the phases at samples -4..3: turned back and forth from sample 0.
    float now[4], back[4];
    float c = ca, s = sa;
    for (unsigned l = 0; l < 4; ++l) {
        now[l] = c;
        const float cn = c * cw - s * sw;
        s = c * sw + s * cw;
        c = cn;
    }
    c = ca, s = sa;
    for (unsigned l = 4; l-- > 0;) {
        const float cn = c * cw + s * sw;
        s = s * cw - c * sw;
        c = cn;
        back[l] = c;
    }
    const float c2 = cw * cw - sw * sw, s2 = 2.0f * cw * sw;
    const float g0 = -SINE_PEAK * q.gain, dg = -SINE_PEAK * q.gain_step;
    return {_mm_loadu_ps(now),
            _mm_loadu_ps(back),
            _mm_set1_ps(2.0f * (c2 * c2 - s2 * s2)),
            _mm_setr_ps(g0 + dg, g0 + 2.0f * dg, g0 + 3.0f * dg, g0 + 4.0f * dg),
            _mm_set1_ps(4.0f * dg),
            q.sum};
}

} // namespace

DSP_VECTOR_CLONES void dsp_artin_partials_add(const dsp_artin_partial_t* partials, unsigned n_partials, size_t count) {
    constexpr unsigned MOST = DSP_ARTIN_PARTIALS_MOST;
    if (n_partials > MOST) n_partials = MOST;
    float ca[MOST], sa[MOST], cw[MOST], sw[MOST];
    for (unsigned j = 0; j < MOST; ++j) {
        const bool used = j < n_partials;
        const float a = used ? dsp_artin_turns(*partials[j].phase + partials[j].increment) : 0.0f;
        const float w = used ? dsp_artin_turns(partials[j].increment) : 0.0f;
        ca[j] = dsp_artin_sine_turns(a + 0.25f);
        sa[j] = dsp_artin_sine_turns(a);
        cw[j] = dsp_artin_sine_turns(w + 0.25f);
        sw[j] = dsp_artin_sine_turns(w);
    }
    alignas(16) float spare[SYNTH_CHUNK];
    const dsp_artin_partial_t silent{spare, nullptr, 0, 0.0f, 0.0f};
    for (unsigned first = 0; first < n_partials; first += GROUP) {
        partial_lanes lane[GROUP];
        for (unsigned m = 0; m < GROUP; ++m) {
            const unsigned j = first + m;
            lane[m] = j < n_partials ? start_lanes(partials[j], ca[j], sa[j], cw[j], sw[j])
                                     : start_lanes(silent, 1.0f, 0.0f, 1.0f, 0.0f);
        }
        for (size_t b = 0; b + 4 <= count && b + 4 <= SYNTH_CHUNK; b += 4) {
            for (unsigned m = 0; m < GROUP; ++m) {
                partial_lanes& q = lane[m];
                float* row = q.sum + b;
                _mm_storeu_ps(row, _mm_add_ps(_mm_loadu_ps(row), _mm_mul_ps(q.g, q.y)));
                const __m128 next = _mm_sub_ps(_mm_mul_ps(q.k, q.y), q.before);
                q.before = q.y;
                q.y = next;
                q.g = _mm_add_ps(q.g, q.gs);
            }
        }
    }
    for (unsigned j = 0; j < n_partials; ++j) *partials[j].phase += uint32_t(count) * partials[j].increment;
}

// ---- BELL ----

void dsp_artin_bell::strike(float level) {
    for (unsigned j = 0; j < DSP_ARTIN_BELL_PARTIALS; ++j) {
        amplitude[j] = int64_t(level * float(BELL_AMPLITUDES[j])) << AMPLITUDE_FRACTION;
        phase[j] = QUARTER_CYCLE;
    }
    cursor = 0;
    end = DSP_ARTIN_BELL_PARTIALS;
    recompute = true;
}

void dsp_artin_bell::process(float* __restrict out, size_t count, float note) {
    const int32_t p = dsp_artin_pitch(note);
    auto update = [&](unsigned j) {
        increment[j] = partial_increment(p, BELL_PARTIALS[j] + ((j & 1u) ? inharmonicity : -inharmonicity));
    };
    // A few partials follow the pitch per chunk; a hit retunes them all.
    if (recompute) {
        recompute = false;
        for (unsigned j = cursor; j < end; ++j) update(j);
    } else {
        for (unsigned j = cursor; j < cursor + BELL_UPDATES_PER_CHUNK && j < DSP_ARTIN_BELL_PARTIALS; ++j) update(j);
        cursor = (cursor + BELL_UPDATES_PER_CHUNK) % DSP_ARTIN_BELL_PARTIALS;
    }
    if (decay <= BELL_HOLD_ABOVE) {
        const int64_t r = decay_rate(decay);
        for (unsigned j = 0; j < DSP_ARTIN_BELL_PARTIALS; ++j) {
            const int64_t factor = BELL_DECAY_LONG[j] - (((BELL_DECAY_LONG[j] - BELL_DECAY_SHORT[j]) * r) >> 7);
            amplitude[j] = (factor * amplitude[j]) >> 16;
        }
    }
    alignas(16) float sum[SYNTH_CHUNK] = {};
    dsp_artin_partial_t ringing[DSP_ARTIN_BELL_PARTIALS];
    unsigned n_ringing = 0;
    for (unsigned j = 0; j < DSP_ARTIN_BELL_PARTIALS; ++j) {
        if (amplitude[j] == 0)
            phase[j] += uint32_t(count) * increment[j];
        else
            ringing[n_ringing++] = {sum, &phase[j], increment[j],
                                    float(amplitude[j]) * (AMPLITUDE_UNIT / 131072.0f), 0.0f};
    }
    dsp_artin_partials_add(ringing, n_ringing, count);
    for (size_t n = 0; n < count; ++n) out[n] = clipf(sum[n], FULL_SCALE) * DSP_ARTIN_OUTPUT_SCALE;
}

void synth_dsp_osc_artin_bell::process(synth_dsp_osc_process_param_t& p) {
    kernel_.decay = int32_t(32767.0f - 32767.0f * damping_.unit(p, BYTE_A));
    kernel_.inharmonicity = dsp_artin_q15(inharmonicity_.unit(p, BYTE_B)) >> 7;
    if (synth_dsp_osc_triggered(p, p.bytes[BYTE_TRIGGER])) kernel_.strike(p.level);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p));
}

// ---- DRUM ----

void dsp_artin_drum::strike(float level) {
    for (unsigned j = 0; j < DSP_ARTIN_DRUM_PARTIALS; ++j)
        target[j] = int64_t(level * float(DRUM_AMPLITUDES[j])) << AMPLITUDE_FRACTION;
    // A drum still ringing keeps its phases, so a roll does not click.
    if (start[0] < (int64_t(DRUM_RESTART_BELOW) << AMPLITUDE_FRACTION))
        for (uint32_t& ph : phase) ph = QUARTER_CYCLE;
    skip_decay = true;
}

void dsp_artin_drum::process(float* __restrict out, size_t count, float note) {
    const int32_t p = dsp_artin_pitch(note);
    if (skip_decay) {
        skip_decay = false;
    } else if (decay < DRUM_HOLD_FROM) {
        const int64_t r = decay_rate(decay);
        target[0] = ((65533 - ((r * 450) >> 7)) * start[0]) >> 16;
        for (unsigned j = 1; j < 5; ++j) target[j] = ((65531 - ((r * 816) >> 7)) * start[j]) >> 16;
        target[5] = ((65516 - ((r * 3204) >> 7)) * start[5]) >> 16;
    }
    for (unsigned j = 0; j < DSP_ARTIN_DRUM_PARTIALS; ++j) increment[j] = partial_increment(p, DRUM_PARTIALS[j]);

    const int32_t c = dsp_artin_table_read(dsp_artin_svf_cutoff_table.data(),
                                           uint32_t(dsp_artin_clamp(p + (brightness >> 2) - 1536, 0, 32767)) << 16);
    const float gain = float(brightness < 12888 ? brightness + 4096 : 16384) * (1.0f / 16384.0f);
    const int32_t w = brightness < 16384 ? 0 : ((brightness * 12888 - 211156992) >> 14);
    const float ring1 = float(12288 - w) * (1.0f / (256.0f * 16384.0f));
    const float ring3 = float(w) * (1.0f / (512.0f * 16384.0f));

    // All partials at the partial gain, the fundamental once more on top;
    // the second and fourth also ring-modulate the noise.
    alignas(16) float all[SYNTH_CHUNK] = {}, ring[2][SYNTH_CHUNK] = {};
    dsp_artin_partial_t bank[DSP_ARTIN_DRUM_PARTIALS];
    for (unsigned j = 0; j < DSP_ARTIN_DRUM_PARTIALS; ++j) {
        const float from = float(start[j]) * (AMPLITUDE_UNIT / 65536.0f);
        const float by = float(target[j] - start[j]) * (DRUM_RAMP_STEP * AMPLITUDE_UNIT / 65536.0f);
        float* row = j == 1 ? ring[0] : (j == 3 ? ring[1] : all);
        const float weight = j == 1 || j == 3 ? 1.0f : (j == 0 ? gain + 1.0f : gain);
        bank[j] = {row, &phase[j], increment[j], from * weight, by * weight};
    }
    dsp_artin_partials_add(bank, DSP_ARTIN_DRUM_PARTIALS, count);
    int32_t s1 = stage[0], s2 = stage[1], s3 = stage[2];
    uint32_t seed = noise;
    for (size_t n = 0; n < count; ++n) {
        const int32_t r = dsp_artin_clamp(int32_t(lcg(seed)) >> 16, -16384, 16384);
        s1 += ((r - s1) * c) >> 15;
        s2 += ((s1 - s2) * c) >> 15;
        s3 += ((s2 - s3) * c) >> 15;
        const float y = all[n] + gain * (ring[0][n] + ring[1][n]) +
                        float(s3) * (ring1 * ring[0][n] + ring3 * ring[1][n]);
        out[n] = clipf(y, FULL_SCALE) * DSP_ARTIN_OUTPUT_SCALE;
    }
    stage[0] = s1, stage[1] = s2, stage[2] = s3;
    noise = seed;
    for (unsigned j = 0; j < DSP_ARTIN_DRUM_PARTIALS; ++j) start[j] = target[j];
}

void synth_dsp_osc_artin_drum::process(synth_dsp_osc_process_param_t& p) {
    kernel_.decay = int32_t(32767.0f - 32767.0f * damping_.unit(p, BYTE_A));
    kernel_.brightness = int32_t(32767.0f * brightness_.unit(p, BYTE_B));
    kernel_.noise ^= dsp_random();
    if (synth_dsp_osc_triggered(p, p.bytes[BYTE_TRIGGER])) kernel_.strike(p.level);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p));
}

// ---- KICK ----

namespace {
// The output clips to 16 bits and so its fine state fits 32: converted apart
// from the filters' loop, where the conversions would crowd it.
DSP_VECTOR_CLONES void kick_output(float* __restrict out, const int32_t* __restrict fine, size_t count) {
    constexpr uint32_t ONE = uint32_t(1) << FILTER_FRACTION;
    for (size_t n = 0; n < count; ++n) {
        // As fine_sample, in 32 bits so that it runs lane-wise.
        const float y = float(fine[n]) * (DSP_ARTIN_OUTPUT_SCALE / float(ONE));
        const uint32_t keep = uint32_t(fine[n]) + (ONE - 1) > 2 * ONE - 2 ? 0xFFFFFFFFu : 0u;
        out[n] = std::bit_cast<float>(std::bit_cast<uint32_t>(y) & keep);
    }
}
} // namespace

void dsp_artin_kick::strike(float level) {
    for (unsigned k = 0; k < 3; ++k) pulse[k].fire(int32_t(KICK_PULSE_LEVELS[k] * level));
    // The step that opens the hit follows the level too, so a silent slot
    // does not click when a trigger strikes it.
    gate = int32_t(float(KICK_GATE) * level);
    modulation = KICK_STRIKE_MODULATION;
}

void dsp_artin_kick::process(float* __restrict out, size_t count, float note) {
    const int32_t p = dsp_artin_pitch(note);
    const uint32_t d = 65535u - 2u * uint32_t(decay);
    const uint32_t at = 0u - ((((((d * d) >> 16) * d) >> 1) & 0x7FFE0000u)) - 0x1000000u;
    const int64_t damping = dsp_artin_table_read(dsp_artin_svf_damp_table.data(), at);
    const int64_t k = (int64_t(tone) * tone) >> 15;
    const int64_t q = (((k * k) >> 16) * 3) + 128;
    const int64_t cutoff = cutoff_at(p), raised = cutoff_at(p + KICK_PITCH_RAISE);
    const int64_t m = modulation, g = gate;
    dsp_artin_pulse p0 = pulse[0], p1 = pulse[1];
    // The third pulse only times the pitch raise: its level is never heard,
    // so only its countdown runs.
    uint32_t raise_left = pulse[2].countdown;
    int64_t lp = lowpass, bp = bandpass, y = output;
    for (size_t start = 0; start < count; start += SYNTH_CHUNK) {
        const size_t chunk = count - start < SYNTH_CHUNK ? count - start : SYNTH_CHUNK;
        int32_t fine[SYNTH_CHUNK];
        for (size_t n = 0; n < chunk; ++n) {
            const bool second_pending = p1.countdown != 0;
            const int64_t e = (second_pending ? g : 0) + int64_t(p0.step()) + p1.step();
            int64_t f = n + 1 < raise_left ? raised : cutoff;
            int64_t damp = damping;
            if (m != 0) {
                // The filter's own level h (at least 2048) raises the cutoff by
                // m (h >> 4) >> 9 and the damping by (h - 2048) >> 3, read
                // straight from the fine state.
                const bool loud = lp >= (int64_t(4097) << FILTER_FRACTION);
                f += (m * (loud ? lp >> (FILTER_FRACTION + 4) : 2048 >> 4)) >> 9;
                damp += loud ? (lp - (int64_t(2048) << FILTER_FRACTION)) >> (FILTER_FRACTION + 3) : 0;
            }
            const int64_t x = e * (int64_t(1) << FILTER_FRACTION);
            lp = clip_fine(lp + ((f * bp) >> 15));
            bp = clip_fine(bp + ((f * (x - lp - ((damp * bp) >> 15))) >> 15));
            y = clip_fine(y + ((((x >> 4) + bp - y) * q) >> 15));
            fine[n] = int32_t(y);
        }
        kick_output(out + start, fine, chunk);
        raise_left = raise_left > chunk ? raise_left - uint32_t(chunk) : 0u;
    }
    pulse[0] = p0, pulse[1] = p1, pulse[2].countdown = raise_left;
    lowpass = lp, bandpass = bp, output = y;
}

void synth_dsp_osc_artin_kick::process(synth_dsp_osc_process_param_t& p) {
    kernel_.decay = int32_t(32767.0f * decay_.unit(p, BYTE_A));
    kernel_.tone = int32_t(32767.0f * tone_.unit(p, BYTE_B));
    if (synth_dsp_osc_triggered(p, p.bytes[BYTE_TRIGGER])) kernel_.strike(p.level);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p));
}

// ---- CYMBAL ----

namespace {
constexpr uint32_t CYMBAL_RATIOS[5] = {24273, 12561, 18417, 22452, 31858};
constexpr int32_t CYMBAL_SQUARE_DAMPING = 14751;
constexpr int32_t CYMBAL_SQUARE_STEP = 5461; // one sixth of full scale per square that is high
constexpr int32_t CYMBAL_PITCH_TOP = 11263, CYMBAL_PITCH_UP = 5120;
constexpr uint32_t CYMBAL_NOISE_CLOCK = 24;
constexpr unsigned CYMBAL_SQUARES = 6;

// The squares' sum at each sample of a chunk, one step for each that is
// high; the phases advance.
DSP_VECTOR_CLONES void cymbal_squares(int32_t* __restrict square, size_t count, uint32_t* __restrict phase,
                                      const uint32_t* __restrict inc) {
    for (size_t n = 0; n < count; ++n) square[n] = 0;
    for (unsigned k = 0; k < CYMBAL_SQUARES; ++k) {
        uint32_t ph = phase[k];
        const uint32_t step = inc[k];
        for (size_t n = 0; n < count; ++n) {
            ph += step;
            square[n] += int32_t(ph >> 31);
        }
        phase[k] = ph;
    }
    for (size_t n = 0; n < count; ++n) square[n] = square[n] * CYMBAL_SQUARE_STEP - 16383;
}

// The mix of the band-passed squares with the clipped high-passed noise, off
// the filters' loop: every value is within 16 bits but the noise (17), so the
// products fit 32 bits.
DSP_VECTOR_CLONES void cymbal_mix(float* __restrict out, size_t count, const int32_t* __restrict band,
                                  const int32_t* __restrict noise, int32_t mix) {
    for (size_t n = 0; n < count; ++n) {
        const int32_t hp = noise[n], b = band[n];
        const int32_t h = hp < -32767 ? -32767 : (hp > 32767 ? 32767 : hp);
        out[n] = float(dsp_artin_wrap16(b + (((h - b) * mix) >> 15))) * DSP_ARTIN_OUTPUT_SCALE;
    }
}
} // namespace

void dsp_artin_cymbal::process(float* __restrict out, size_t count, float note) {
    const int32_t half = dsp_artin_pitch(note) >> 1;
    const uint32_t e = dsp_artin_increment((half < CYMBAL_PITCH_TOP ? half : CYMBAL_PITCH_TOP) + CYMBAL_PITCH_UP);
    const uint32_t root = e >> 10;
    uint32_t inc[8] = {e, 0, 0, 0, 0, 0, 0, 0};
    // The upper squares' increments wrap at the top notes, as the circuit's did.
    for (unsigned k = 0; k < 5; ++k) inc[k + 1] = (root * CYMBAL_RATIOS[k]) >> 4;
    const int64_t f = frequency;
    const uint32_t clock_step = CYMBAL_NOISE_CLOCK * e;
    const size_t m = count < SYNTH_CHUNK ? count : SYNTH_CHUNK;
    // The squares and the clocked noise first: neither hears the filters.
    int32_t square[SYNTH_CHUNK], band[SYNTH_CHUNK], noise_hp[SYNTH_CHUNK];
    cymbal_squares(square, m, phase, inc);
    uint32_t clock = noise_clock, state = noise;
    int64_t lp0 = lowpass[0], bp0 = bandpass[0], lp1 = lowpass[1], bp1 = bandpass[1];
    for (size_t n = 0; n < m; ++n) {
        // The noise steps when its clock wraps, at no regular rhythm: a
        // multiply by 1 and add of 0 stands for the samples it holds.
        const uint32_t before = clock;
        clock += clock_step;
        const bool tick = clock < before;
        state = state * (tick ? LCG_MUL : 1u) + (tick ? LCG_ADD : 0u);
        const int32_t sample = (int32_t(state >> 16) - 32768) >> 1;
        lp0 = clip16(lp0 + ((f * bp0) >> 15));
        const int64_t x = int64_t(square[n]) - ((CYMBAL_SQUARE_DAMPING * bp0) >> 15) - lp0;
        bp0 = clip16(bp0 + ((f * x) >> 15));
        lp1 = clip16(lp1 + ((f * bp1) >> 15));
        const int64_t hp = sample - ((NOISE_FILTER_DAMPING * bp1) >> 15) - lp1;
        bp1 = clip16(bp1 + ((hp * f) >> 15));
        band[n] = int32_t(bp0), noise_hp[n] = int32_t(hp);
    }
    cymbal_mix(out, m, band, noise_hp, int32_t(tone));
    noise_clock = clock, noise = state;
    lowpass[0] = int32_t(lp0), bandpass[0] = int32_t(bp0), lowpass[1] = int32_t(lp1), bandpass[1] = int32_t(bp1);
}

void synth_dsp_osc_artin_cymb::process(synth_dsp_osc_process_param_t& p) {
    const int32_t a = int32_t(32767.0f * filter_.unit(p, BYTE_A));
    const auto& t = dsp_artin_svf_cutoff_table;
    const int32_t lo = t[unsigned(a >> 8)], hi = t[unsigned(a >> 8) + 1];
    kernel_.frequency = lo + ((((a & 254) << 8) * (hi - lo)) >> 16);
    kernel_.tone = dsp_artin_q15(tone_.unit(p, BYTE_B));
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p));
}

// ---- SNARE ----

namespace {

// N pulses stepped side by side over a chunk: each one's signal and, where
// asked, whether it was still counting down after the sample. A spent pulse
// (no value, no countdown) stays silent, so a group of spent ones is skipped.
// Returns false for a spent group, whose signals are all zero and not written.
template <size_t N>
bool run_pulses(dsp_artin_pulse* u, int32_t (*sig)[SYNTH_CHUNK], bool (*pending)[SYNTH_CHUNK], size_t m) {
    bool spent = true;
    for (size_t k = 0; k < N; ++k) spent = spent && u[k].value == 0 && u[k].countdown == 0;
    if (spent) return false;
    dsp_artin_pulse v[N];
    for (size_t k = 0; k < N; ++k) v[k] = u[k];
    for (size_t n = 0; n < m; ++n)
        for (size_t k = 0; k < N; ++k) {
            sig[k][n] = v[k].step();
            if (pending != nullptr) pending[k][n] = v[k].countdown > 0;
        }
    for (size_t k = 0; k < N; ++k) u[k] = v[k];
    return true;
}

constexpr const dsp_artin_lcg_jumps_t& LCG_JUMPS = DSP_ARTIN_LCG_JUMPS;
inline uint32_t lcg_jump(uint32_t s, size_t m) { return LCG_JUMPS.mul[m - 1] * s + LCG_JUMPS.add[m - 1]; }

// The noise of a chunk, as int32_t(lcg(s)) >> 16 sample by sample.
DSP_VECTOR_CLONES void lcg_chunk(int32_t* __restrict r, uint32_t s, size_t m) {
    for (size_t n = 0; n < m; ++n) r[n] = int32_t(LCG_JUMPS.mul[n] * s + LCG_JUMPS.add[n]) >> 16;
}

} // namespace

void dsp_artin_snare::process(float* __restrict out, size_t count, float note, float gain) {
    const int32_t p = dsp_artin_pitch(note);
    const int32_t s = snappy;
    const int32_t wires = s > 16383 ? s - 16384 : 0;
    const int32_t u = dsp_artin_clamp(wires - dsp_artin_wrap16(p - 1536) + 49152, 0, 65535);
    const uint32_t at = (uint32_t(u) & ~31u) * 4096u;
    const int64_t damping[3] = {dsp_artin_table_read(dsp_artin_svf_damp_table.data(), at + 0xE2900000u),
                                dsp_artin_table_read(dsp_artin_svf_damp_table.data(), at + 0xCF080000u),
                                NOISE_FILTER_DAMPING};
    pulse[3].decay = pulse[4].decay = uint32_t(u >> 14) + 4092u;
    if (gain != 0.0f)
        for (unsigned k = 0; k < 5; ++k) pulse[k].fire(int32_t(gain * float(SNARE_AMPLITUDES[k])));
    int64_t f[3];
    for (unsigned k = 0; k < 3; ++k) f[k] = cutoff_at(p + SNARE_BODY_OFFSETS[k]);
    const int64_t t = tone >> 1;
    const size_t m = count < SYNTH_CHUNK ? count : SYNTH_CHUNK;
    // The bodies' pulses first, side by side and skipped once all are spent;
    // then the three filters, whose chains bound the chunk.
    int32_t sig[3][SYNTH_CHUNK];
    bool pending[3][SYNTH_CHUNK];
    const bool bodies = run_pulses<3>(pulse, sig, pending, m);
    // The wires' pulses step inside the filters' loop, where their own short
    // chains overlap the filters'.
    const bool rattle = pulse[3].value != 0 || pulse[3].countdown != 0 || pulse[4].value != 0 || pulse[4].countdown != 0;
    dsp_artin_pulse w3 = pulse[3], w4 = pulse[4];
    int32_t r[SYNTH_CHUNK];
    lcg_chunk(r, noise, m);
    if (m > 0) noise = lcg_jump(noise, m);
    int64_t lp[3], bp[3];
    for (unsigned k = 0; k < 3; ++k) lp[k] = lowpass[k], bp[k] = bandpass[k];
    // A spent group feeds its filters nothing; each case gets its own loop.
    const auto filters = [&](auto bodies_on, auto rattle_on) {
        for (size_t n = 0; n < m; ++n) {
            int64_t e[3] = {0, 0, 0};
            if constexpr (bodies_on) {
                e[0] = int64_t(sig[0][n]) + sig[1][n] + (pending[1][n] ? 2621 : 0);
                e[1] = int64_t(sig[2][n]) + (pending[2][n] ? 13107 : 0);
            }
            if constexpr (rattle_on) {
                const int64_t sig3 = w3.step(), sig4 = w4.step();
                e[2] = ((((sig4 * (32767 - s)) >> 15) + ((sig3 * s) >> 15)) * r[n]) >> 15;
            }
            for (unsigned k = 0; k < 3; ++k) {
                e[k] *= int64_t(1) << FILTER_FRACTION;
                lp[k] = clip_fine(lp[k] + ((bp[k] * f[k]) >> 15));
                bp[k] = clip_fine(bp[k] + ((f[k] * (e[k] - ((damping[k] * bp[k]) >> 15) - lp[k])) >> 15));
            }
            const int64_t y = ((((e[1] >> 4) + bp[1]) * (t + 22000)) >> 15) +
                              (((bp[0] + (e[0] >> 4)) * (22000 - t)) >> 15) + bp[2];
            out[n] = fine_sample(clip_fine(y));
        }
    };
    using on = std::true_type;
    using off = std::false_type;
    if (bodies)
        rattle ? filters(on{}, on{}) : filters(on{}, off{});
    else
        rattle ? filters(off{}, on{}) : filters(off{}, off{});
    pulse[3] = w3, pulse[4] = w4;
    for (unsigned k = 0; k < 3; ++k) lowpass[k] = lp[k], bandpass[k] = bp[k];
}

void synth_dsp_osc_artin_snar::process(synth_dsp_osc_process_param_t& p) {
    kernel_.tone = int32_t(32767.0f * tone_.unit(p, BYTE_A));
    kernel_.snappy = int32_t(32767.0f * snappy_.unit(p, BYTE_B));
    kernel_.noise ^= dsp_random();
    const float gain = synth_dsp_osc_triggered(p, p.bytes[BYTE_TRIGGER]) ? p.level : 0.0f;
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p), gain);
}
