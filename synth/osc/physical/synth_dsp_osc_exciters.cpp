#include "synth/osc/physical/synth_dsp_osc_exciters.h"
#include "synth/dsp_vector_clones.h"

#include <bit>
#include <cstring>

#include "synth/dsp_random.h"
#include "synth/osc/kernels/dsp_fast_math.h"
#include "synth/osc/tables/dsp_exciter_samples.h"
#include "synth/osc/tables/dsp_exciter_tables.h"

namespace {

constexpr float SVF_DAMPING = 2.0f;
constexpr float GAIN_SMOOTH = 0.9942582f; // per sample
constexpr float WORD_TO_BIPOLAR = 4.656613e-10f; // 2^-31: a word becomes 0..2, minus 1 gives -1..1

inline float random_bipolar() { return float(dsp_random()) * WORD_TO_BIPOLAR - 1.0f; }
// The top 31 bits as a signed value convert in one instruction.
inline float chunk_bipolar(dsp_chunk_noise& n) { return float(int32_t(n.word() >> 1)) * (2.0f * WORD_TO_BIPOLAR) - 1.0f; }

// Bow.
constexpr float BOW_START_POLARITY = 0.5f;
constexpr float BOW_FLIP_BY_PRESSURE = 0.125f;
constexpr float BOW_FLIP_FLOOR = 0.0001f;
constexpr float BOW_NOISE_OFFSET = 0.5f;

// Wind.
constexpr unsigned WIND_FRACTION_BITS = 17;
constexpr float WIND_FRACTION_SCALE = 1.0f / 131072.0f;
constexpr float WIND_UNIT = 131072.0f;
constexpr float WIND_TIMBRE_SPAN = 72.0f;
constexpr float WIND_TIMBRE_BASE = 68.0f;
constexpr float WIND_COLOR_SPAN = 8192.0f;
constexpr float WIND_FLOW_SPAN = 32767.0f;
constexpr uint32_t WIND_JUMP_CHANCE = 42949671u; // 1 in 100
constexpr float WIND_BYTE_SCALE = 0.007874016f;  // 1 / 127
constexpr float DIFFUSER_COEFFICIENT = 0.625f;

// Strike.
constexpr float MALLET_SAMPLES_END = 0.33f;
constexpr float MALLET_IMPULSE_END = 0.66f;
constexpr float STRIKE_SAMPLE_POSITIONS = 24.0f; // mallet 0..1/3 crosses 8 sample pairs
constexpr float STRIKE_TIMBRE_SPAN = 70.0f;
constexpr float STRIKE_TIMBRE_BASE = 93.0f;
constexpr float STRIKE_SAMPLE_GAIN = 1.2f;
// Unity rather than 2.5: at 2.5 a full-level strike peaks 8 to 10 dB above
// full scale in every regime.
constexpr float STRIKE_GAIN = 1.0f;
constexpr float STRIKE_BYTE_SCALE = 1.0f / 128.0f;
constexpr float IMPULSE_FIRST = 0.15f;
constexpr float IMPULSE_FIRST_SPREAD = 9.313226e-11f; // 0.4 / 2^32
constexpr float IMPULSE_SPAN = 4096.0f;
constexpr unsigned IMPULSE_MIN_GAP = 64;
constexpr uint32_t PARTICLE_CHANGE = 3006477057u;  // 7 in 10
constexpr uint32_t PARTICLE_SHRINK = 1288490239u;  // 3 in 10
constexpr float PARTICLE_FLOOR = 0.02f;
constexpr float PARTICLE_HEADROOM = 0.25f;
constexpr float PARTICLE_SPACING = 7200.0005f;

} // namespace

// The draws of chunk_bipolar for a whole chunk at once: each word hashes its
// own count, so the loop runs in vectors. Built twice, and the wider vectors
// are taken where the processor has them.
DSP_VECTOR_CLONES static void chunk_bipolar_fill(float* out, size_t count,
                                                                               uint32_t key) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = dsp_chunk_noise::hash(key + 0x9E3779B9u * (uint32_t(i) + 1u));
        out[i] = float(int32_t(word >> 1)) * (2.0f * WORD_TO_BIPOLAR) - 1.0f;
    }
}

void dsp_exciter_modal_bow::process(float* out, size_t count, bool start, float timbre, float pressure) {
    if (start) polarity = BOW_START_POLARITY;
    const float p2 = pressure * pressure;
    const float p = p2 * p2;
    const float flip = BOW_FLIP_BY_PRESSURE * p + BOW_FLIP_FLOOR;
    chunk_bipolar_fill(out, count, dsp_random());
    // The flips fall on about half the samples at random: a branch would be
    // mispredicted on every other one, so each sample's sign is the start's
    // sign with every flip so far folded in, a running xor of sign bits.
    uint32_t sign[SYNTH_CHUNK];
    uint32_t running = std::bit_cast<uint32_t>(polarity);
    for (size_t done = 0; done < count; done += SYNTH_CHUNK) {
        const size_t n = count - done < SYNTH_CHUNK ? count - done : SYNTH_CHUNK;
        float* const o = out + done;
        for (size_t i = 0; i < n; ++i) sign[i] = uint32_t(o[i] < flip) << 31;
        for (size_t i = 0; i < n; ++i) sign[i] = running ^= sign[i];
        for (size_t i = 0; i < n; ++i) {
            const float now = std::bit_cast<float>(sign[i]);
            o[i] = (o[i] - BOW_NOISE_OFFSET - now) * p + now;
        }
    }
    polarity = std::bit_cast<float>(running);
    svf.prepare(dsp_svf_lut_index(timbre), SVF_DAMPING);
    svf.lowpass(out, unsigned(count), s1, s2);
}

namespace {

constexpr unsigned DIFFUSER_MASK = dsp_exciter_modal_private::DIFFUSER_SIZE - 1;

// The ring's places start, start - 1, ... (wrapping) for n samples, n at most
// the ring's size: at most two runs, each a plain loop.
void ring_read(const float* ring, unsigned start, float* to, size_t n) {
    start &= DIFFUSER_MASK;
    const size_t first = n < size_t(start) + 1 ? n : size_t(start) + 1;
    for (size_t i = 0; i < first; ++i) to[i] = ring[start - i];
    for (size_t i = first; i < n; ++i) to[i] = ring[start + dsp_exciter_modal_private::DIFFUSER_SIZE - i];
}
void ring_write(float* ring, unsigned start, const float* from, size_t n) {
    start &= DIFFUSER_MASK;
    const size_t first = n < size_t(start) + 1 ? n : size_t(start) + 1;
    for (size_t i = 0; i < first; ++i) ring[start - i] = from[i];
    for (size_t i = first; i < n; ++i) ring[start + dsp_exciter_modal_private::DIFFUSER_SIZE - i] = from[i];
}

} // namespace

void dsp_exciter_modal_private::diffuser::process(float* io, size_t count) {
    constexpr unsigned mask = DIFFUSER_MASK;
    constexpr float c = DIFFUSER_COEFFICIENT;
    // Each stage's delay is longer than a chunk, and wherever one stage
    // writes a place that another reads within the chunk, the read comes
    // first. So every tap of the chunk is read before anything is written,
    // and the samples no longer wait on each other's stores.
    float t1[SYNTH_CHUNK], t2[SYNTH_CHUNK], t3[SYNTH_CHUNK], t4[SYNTH_CHUNK];
    float w1[SYNTH_CHUNK], w2[SYNTH_CHUNK], w3[SYNTH_CHUNK], w4[SYNTH_CHUNK];
    for (size_t done = 0; done < count; done += SYNTH_CHUNK) {
        const size_t n = count - done < SYNTH_CHUNK ? count - done : SYNTH_CHUNK;
        float* const x = io + done;
        const unsigned a = cursor;
        ring_read(ring, a + 124, t1, n);
        ring_read(ring, a + 305, t2, n);
        ring_read(ring, a - 449, t3, n);
        ring_read(ring, a - 4, t4, n);
        for (size_t i = 0; i < n; ++i) {
            w1[i] = t1[i] * c + x[i];
            w2[i] = t2[i] * c + (t1[i] - w1[i] * c);
            w3[i] = t3[i] * c + (t2[i] - w2[i] * c);
            w4[i] = t4[i] * c + (t3[i] - w3[i] * c);
            x[i] = t4[i] - w4[i] * c;
        }
        ring_write(ring, a - 1, w1, n);
        ring_write(ring, a + 126, w2, n);
        ring_write(ring, a + 307, w3, n);
        ring_write(ring, a - 447, w4, n);
        cursor = (a - unsigned(n)) & mask;
    }
}

void dsp_exciter_modal_blow::reset(unsigned char* buffer) {
    std::memset(buffer, 0, dsp_exciter_modal_private::DIFFUSER_SIZE * sizeof(float));
    diffuser.ring = reinterpret_cast<float*>(buffer);
    diffuser.cursor = 0;
}

namespace {

// Whether each sample of a stretch jumps: each draw hashes its own count, so
// the stretch's draws run in vectors ahead of the position's chain.
DSP_VECTOR_CLONES void wind_jumps(uint32_t* __restrict jumps, size_t count, uint32_t key, uint32_t first) {
    for (size_t i = 0; i < count; ++i)
        jumps[i] = dsp_chunk_noise::hash(key + 0x9E3779B9u * (first + uint32_t(i) + 1u)) <= WIND_JUMP_CHANCE ? 1u : 0u;
}

} // namespace

void dsp_exciter_modal_blow::process(float* out, size_t count, float target_gain, float timbre, float flow,
                                     float color) {
    const uint32_t increment = static_cast<uint32_t>(dsp_pitch_ratio(timbre * WIND_TIMBRE_SPAN + WIND_TIMBRE_BASE) *
                                                     WIND_UNIT);
    // The window starts at most 8,192 bytes in and the 15-bit integer part of
    // the position reaches 32,767, so every read, the neighbour included,
    // stays inside the noise; the unsigned position wraps to the window's
    // start.
    const int8_t* noise = noise_sample.load(std::memory_order_relaxed) + static_cast<unsigned>(color * WIND_COLOR_SPAN);
    const uint32_t jump = static_cast<uint32_t>(flow * WIND_FLOW_SPAN) << WIND_FRACTION_BITS;
    const uint32_t key = dsp_random();
    uint32_t at = position; // locals: the output might alias the members
    float g = gain;
    // A gain the smoothing no longer moves stays where it is exactly (at the
    // target, or a rounding step short of it): the serial smoothing is left
    // out of the loop then, without changing a bit.
    const bool settled = (g - target_gain) * GAIN_SMOOTH + target_gain == g;
    uint32_t jumps[SYNTH_CHUNK];
    for (size_t done = 0; done < count; done += SYNTH_CHUNK) {
        const size_t n = count - done < SYNTH_CHUNK ? count - done : SYNTH_CHUNK;
        wind_jumps(jumps, n, key, uint32_t(done));
        float* const o = out + done;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t k = at >> WIND_FRACTION_BITS;
            const float fraction = float(int32_t(at & ((1u << WIND_FRACTION_BITS) - 1u))) * WIND_FRACTION_SCALE;
            const float a = float(noise[k]);
            const float b = float(noise[k + 1]);
            if (!settled) g = (g - target_gain) * GAIN_SMOOTH + target_gain;
            o[i] = (a + (b - a) * fraction) * WIND_BYTE_SCALE * g;
            at = jumps[i] != 0 ? jump : at + increment;
        }
    }
    position = at;
    gain = g;
    diffuser.process(out, count);
}

void dsp_exciter_modal_strike::process(float* out, size_t count, bool audible, bool trigger, float level,
                                       float timbre, float mallet) {
    const unsigned t = dsp_svf_lut_index(timbre);
    const float impulse_gain = lut_approx_svf_gain[t];
    float regime_gain = level;
    if (mallet <= MALLET_SAMPLES_END) {
        regime_gain = STRIKE_SAMPLE_GAIN * level;
        const float h = 8.0f - STRIKE_SAMPLE_POSITIONS * (mallet > 0.0f ? mallet : 0.0f);
        unsigned k = static_cast<unsigned>(h);
        const float weight = k >= 8 ? 1.0f : h - float(k);
        if (k >= 8) k = 7;
        if (trigger) position = 0;
        const uint32_t increment = static_cast<uint32_t>(
            dsp_pitch_ratio(STRIKE_TIMBRE_SPAN * timbre + STRIKE_TIMBRE_BASE) * 65536.0f);
        const int8_t* data = sample_data.load(std::memory_order_relaxed);
        const int8_t* first = data + sample_boundaries[k];
        const int8_t* second = data + sample_boundaries[k + 1];
        const uint32_t first_length = uint32_t(sample_boundaries[k + 1] - sample_boundaries[k]);
        const uint32_t second_length = uint32_t(sample_boundaries[k + 2] - sample_boundaries[k + 1]);
        const uint32_t longest = first_length > second_length ? first_length : second_length;
        uint32_t at = position; // a local: the output might alias the member
        for (size_t i = 0; i < count; ++i) {
            const uint32_t j = at >> 16;
            const float f = float(int32_t(at & 0xFFFFu)) * (1.0f / 65536.0f);
            float a = 0.0f, b = 0.0f;
            if (j + 1 < first_length) a = float(first[j]) + float(first[j + 1] - first[j]) * f;
            if (j + 1 < second_length) b = float(second[j]) + float(second[j + 1] - second[j]) * f;
            out[i] = ((b - a) * weight + a) * STRIKE_BYTE_SCALE;
            if (j + 1 < longest) at += increment;
        }
        position = at;
    } else if (mallet < MALLET_IMPULSE_END) {
        for (size_t i = 0; i < count; ++i) out[i] = 0.0f;
        size_t i = 0;
        if (trigger) {
            const float d = 3.0f * mallet - 0.99f;
            impulse_countdown = static_cast<unsigned>(d * d * IMPULSE_SPAN) + IMPULSE_MIN_GAP;
            out[0] = (IMPULSE_FIRST - float(dsp_random()) * IMPULSE_FIRST_SPREAD) * impulse_gain;
            i = 1;
        }
        unsigned left = impulse_countdown;
        for (; i < count; ++i) {
            if (left == 0) continue;
            if (--left == 0) out[i] = impulse_gain;
        }
        impulse_countdown = left;
    } else {
        if (trigger) {
            const float r = random_bipolar();
            particle_energy = 1.0f - 0.6f * r * r;
            particle_countdown = 0;
            particle_decay = 1.0f;
        }
        dsp_chunk_noise noise(dsp_random());
        const float spread = 2.98f - 3.0f * mallet;
        const float decay_step = 1.0f - 0.5f * spread * spread;
        for (size_t i = 0; i < count; ++i) {
            out[i] = 0.0f;
            if (!audible) continue;
            if (particle_countdown > 0) {
                --particle_countdown;
                continue;
            }
            const float r = chunk_bipolar(noise);
            const float q = 1.05f + 0.5f * r * r;
            if (noise.word() < PARTICLE_CHANGE) {
                if (noise.word() <= PARTICLE_SHRINK) {
                    particle_energy /= q;
                    if (particle_energy < PARTICLE_FLOOR) particle_energy = PARTICLE_FLOOR;
                }
            } else {
                particle_energy *= q;
                const float ceiling = particle_decay + PARTICLE_HEADROOM;
                if (particle_energy > ceiling) particle_energy = ceiling;
            }
            particle_countdown = static_cast<unsigned>(particle_energy * PARTICLE_SPACING);
            const float fade = 1.0f - particle_decay;
            out[i] = (1.0f - fade * fade) * particle_energy * impulse_gain;
            particle_decay *= decay_step;
        }
    }
    const float target = STRIKE_GAIN * regime_gain;
    float g = trigger ? target : gain;
    // A gain the smoothing no longer moves stays where it is exactly, so the
    // serial smoothing is skipped without changing a bit.
    if ((g - target) * GAIN_SMOOTH + target == g) {
        for (size_t i = 0; i < count; ++i) out[i] *= g;
    } else {
        for (size_t i = 0; i < count; ++i) {
            g = (g - target) * GAIN_SMOOTH + target;
            out[i] *= g;
        }
    }
    gain = g;
    if (mallet > MALLET_SAMPLES_END) {
        svf.prepare(t, SVF_DAMPING);
        svf.lowpass(out, unsigned(count), s1, s2);
    }
}

void synth_dsp_osc_bow::process(synth_dsp_osc_process_param_t& p) {
    exciter_.process(p.output, SYNTH_CHUNK, p.start, synth_dsp_osc_unit(p, 1), synth_dsp_osc_unit(p, 2));
}

void synth_dsp_osc_wind::process(synth_dsp_osc_process_param_t& p) {
    exciter_.process(p.output, SYNTH_CHUNK, p.level, synth_dsp_osc_unit(p, 1), synth_dsp_osc_unit(p, 3),
                     synth_dsp_osc_unit(p, 2));
}

void synth_dsp_osc_strike::process(synth_dsp_osc_process_param_t& p) {
    const bool trigger = synth_dsp_osc_triggered(p, p.bytes[3]);
    exciter_.process(p.output, SYNTH_CHUNK, p.level > 0.0f, trigger, p.level, synth_dsp_osc_unit(p, 1),
                     synth_dsp_osc_unit(p, 2));
}
