#include "synth/osc/macro/synth_dsp_osc_artin_physical.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "synth/dsp_random.h"
#include "synth/osc/kernels/dsp_artin_fixed.h"
#include "synth/osc/kernels/dsp_artin_kernels.h"
#include "synth/osc/tables/dsp_artin_physical_tables.h"

namespace {

constexpr unsigned BYTE_A = SYNTH_DSP_OSC_BYTE_PARAM, BYTE_B = SYNTH_DSP_OSC_BYTE_PARAM + 1,
                   BYTE_TRIGGER = SYNTH_DSP_OSC_BYTE_PARAM + 2;
constexpr uint32_t SAMPLE = 0x10000; // one sample in 16.16

// The fresh random words of a chunk: one draw from the shared pool seeds a
// xorshift stream, so a sample costs no atomic ticket and a fixed seed of the
// pool still fixes every word.
struct noise_stream {
    uint32_t state;
    noise_stream() : state(dsp_random() | 1u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int32_t next_signed() { return int32_t(next()); }
};
// An 8-bit line entry; a wave too strong for it saturates rather than wraps.
inline int8_t store8(int32_t v) { return int8_t(dsp_artin_clamp(v, -127, 127)); }
// Two 16.16 fractions of a read between two line entries, in 64 bits.
inline int32_t between(int32_t a, int32_t b, uint32_t fraction) {
    return int32_t((int64_t(65535u - fraction) * a + int64_t(fraction) * b) >> 16);
}

} // namespace

// ---- PLUK ----

namespace {
constexpr uint32_t PLUK_SPLIT = 0x800000;    // above two entries per sample the line is shortened
constexpr uint32_t PLUK_HALVING = 0x1000001;
constexpr int32_t PLUK_ALWAYS = 16384;       // damping below it smooths every step
constexpr uint32_t PLUK_READ_AHEAD = 2;
} // namespace

namespace {
// One smoothing step for each of the entries [from, to) of a string's line,
// each towards the one after it as that one still stands.
void pluk_smooth(int16_t* line, uint32_t from, uint32_t to, int32_t loss) {
    if (loss == 0) {
        for (uint32_t j = from; j < to; ++j) line[j] = int16_t((line[j] + line[j + 1]) / 2);
    } else {
        for (uint32_t j = from; j < to; ++j) line[j] = int16_t((line[j] + line[j + 1]) / 2 * (32768 - loss) / 32768);
    }
}
} // namespace

void dsp_artin_pluk::process(float* __restrict out, size_t count, float note, float gain, float damping,
                             float position) {
    if (lines[0] == nullptr || lines[1] == nullptr || lines[2] == nullptr) return;
    const int32_t pitch = dsp_artin_pitch(note);
    const uint32_t e = dsp_artin_increment(pitch < DSP_ARTIN_PITCH_TOP ? pitch : DSP_ARTIN_PITCH_TOP);
    const uint32_t even = e & ~1u;
    if (gain != 0.0f) {
        pluck_gain = gain;
        current = (current + 1) % DSP_ARTIN_PLUK_VOICES;
        voice& v = voices[current];
        uint32_t n = 0;
        if (even > PLUK_SPLIT) {
            n = 1;
            for (uint32_t x = even; x > PLUK_HALVING; x >>= 1) ++n;
        }
        v.shift = n;
        v.size = DSP_ARTIN_PLUK_LINE >> n;
        v.mask = v.size - 1;
        v.cursor = 0;
        v.ceiling = 2 * even;
        v.countdown = int32_t((uint32_t(((dsp_artin_q15(position) * 3) >> 1) + 8192) * v.size) >> 16);
    }
    voices[current].increment = even < voices[current].ceiling ? even : voices[current].ceiling;

    const int32_t d = dsp_artin_q15(damping);
    const bool always = d < PLUK_ALWAYS;
    const int32_t slope = 4096 - int32_t(e >> 14);
    const int32_t loss = always ? ((PLUK_ALWAYS - d) * (slope > 256 ? slope : 256)) >> 14 : 0;
    const uint32_t chance = always ? 65536u : uint32_t(131072 - 31 * (d >> 3));
    const uint32_t smoothed = chance > 65536u ? 65536u : chance + (always ? 0u : 1u); // of 65536 steps
    // Each smoothing step moves the stored wave half an entry towards the read,
    // which would raise the pitch by half an entry per period at the share of
    // steps smoothed; the phase runs that much slower so the string plays its
    // note at any damping.
    uint32_t step[DSP_ARTIN_PLUK_VOICES];
    for (unsigned k = 0; k < DSP_ARTIN_PLUK_VOICES; ++k) {
        const uint64_t span = uint64_t(voices[k].size) * 131072u;
        step[k] = uint32_t(uint64_t(voices[k].increment) * span / (span + smoothed));
    }

    noise_stream stream;
    // One sample of one string: the pluck's noise while it fills, then the
    // smoothing steps the read has passed and the read itself.
    const auto string_sample = [&](voice& v, int16_t* line, uint32_t increment) -> int32_t {
        if (v.countdown > 0) {
            --v.countdown;
            const int32_t x = line[v.countdown];
            const int32_t s = int32_t(float((((stream.next_signed() >> 16) * 3) + x) >> 2) * pluck_gain);
            line[v.countdown] = int16_t(s);
            if (v.countdown == 0) line[v.size] = line[0];
            return s;
        }
        v.phase += increment;
        const uint32_t target = ((v.phase >> (v.shift + 22)) + PLUK_READ_AHEAD) & v.mask;
        for (uint32_t j = v.cursor; j != target; j = (j + 1) & v.mask) {
            if (!always && (stream.next() >> 16) > chance) continue;
            int32_t s = (line[j] + line[(j + 1) & v.mask]) / 2;
            // The loss scales the sample; it never rounds it to zero.
            if (loss != 0) s = s * (32768 - loss) / 32768;
            line[j] = int16_t(s);
            if (j == 0) line[v.size] = line[0];
        }
        v.cursor = target;
        const uint32_t at = v.phase >> v.shift;
        const uint32_t index = at >> 22;
        const int32_t a = line[index];
        return a + int32_t((int64_t(line[index + 1] - a) * int64_t((at >> 6) & 0xFFFFu)) >> 16);
    };
    unsigned drawing = 0; // strings that take words from the stream in this chunk
    for (const voice& v : voices) drawing += (!always || v.countdown > 0) ? 1u : 0u;
    if (drawing > 1) {
        // The strings' draws interleave sample by sample.
        for (size_t i = 0; i < count; ++i) {
            int32_t sum = 0;
            for (unsigned k = 0; k < DSP_ARTIN_PLUK_VOICES; ++k) sum += string_sample(voices[k], lines[k], step[k]);
            out[i] = float(dsp_artin_clip16(sum)) * DSP_ARTIN_OUTPUT_SCALE;
        }
        return;
    }
    // At most one string draws: string by string gives the same words in the
    // same order, and each string's state stays in registers.
    constexpr size_t BLOCK = 64;
    int32_t sum[BLOCK];
    for (size_t start = 0; start < count; start += BLOCK) {
        const size_t n = count - start < BLOCK ? count - start : BLOCK;
        for (size_t i = 0; i < n; ++i) sum[i] = 0;
        for (unsigned k = 0; k < DSP_ARTIN_PLUK_VOICES; ++k) {
            voice v = voices[k];
            int16_t* const line = lines[k];
            const uint32_t increment = step[k];
            // Without draws, a string that is not filling smooths the entries
            // the block's reads pass in one run, then reads: the same values,
            // as long as no entry comes round twice within the block.
            uint32_t total = 0, target = v.cursor;
            if (v.countdown == 0) {
                uint32_t phase = v.phase;
                for (size_t i = 0; i < n; ++i) {
                    phase += increment;
                    const uint32_t next = ((phase >> (v.shift + 22)) + PLUK_READ_AHEAD) & v.mask;
                    total += (next - target) & v.mask;
                    target = next;
                }
            }
            if (v.countdown > 0 || total + PLUK_READ_AHEAD >= v.size) {
                for (size_t i = 0; i < n; ++i) sum[i] += string_sample(v, line, increment);
                voices[k] = v;
                continue;
            }
            // Up to the line's end (its last entry meets entry 0 through the
            // guard copy, not yet smoothed in this block), then on from 0.
            const uint32_t end = v.cursor + total;
            pluk_smooth(line, v.cursor, end < v.size ? end : v.size, loss);
            if (end > v.size) pluk_smooth(line, 0, end - v.size, loss);
            line[v.size] = line[0];
            v.cursor = target;
            for (size_t i = 0; i < n; ++i) {
                v.phase += increment;
                const uint32_t at = v.phase >> v.shift;
                const uint32_t index = at >> 22;
                const int32_t a = line[index];
                sum[i] += a + int32_t((int64_t(line[index + 1] - a) * int64_t((at >> 6) & 0xFFFFu)) >> 16);
            }
            voices[k] = v;
        }
        for (size_t i = 0; i < n; ++i) out[start + i] = float(dsp_artin_clip16(sum[i])) * DSP_ARTIN_OUTPUT_SCALE;
    }
}

synth_dsp_osc_artin_pluk::synth_dsp_osc_artin_pluk() {
    for (unsigned k = 0; k < DSP_ARTIN_PLUK_VOICES; ++k) kernel_.lines[k] = lines_[k];
}

void synth_dsp_osc_artin_pluk::process(synth_dsp_osc_process_param_t& p) {
    const float damping = 1.0f - damping_.unit(p, BYTE_A);
    const float position = position_.unit(p, BYTE_B);
    const float gain = synth_dsp_osc_triggered(p, p.bytes[BYTE_TRIGGER]) ? p.level : 0.0f;
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p), gain, damping, position);
}

// ---- BOWD ----

namespace {
constexpr float BOWD_POLE = 18022.0f / 32768.0f; // the bridge low-pass
constexpr float BOWD_JUNCTION = -0.15f; // measured: the stick-slip junction reads a little early
// Phase delay in 16.16 samples of the bridge low-pass at f cycles per sample,
// plus the junction's.
uint32_t bowd_loop_latency(float f) {
    const float w = 6.2831853f * (f < 0.45f ? f : 0.45f);
    const float lowpass = std::atan2(BOWD_POLE * std::sin(w), 1.0f - BOWD_POLE * std::cos(w)) / w;
    return uint32_t((lowpass + BOWD_JUNCTION) * 65536.0f);
}
} // namespace

void dsp_artin_bowd::process(float* __restrict out, size_t count, bool reset, float note, float friction,
                             float position, float level) {
    if (bridge == nullptr || neck == nullptr) return;
    if (reset) {
        std::memset(bridge, 0, DSP_ARTIN_BOWD_BRIDGE);
        std::memset(neck, 0, DSP_ARTIN_BOWD_NECK);
        write = 0;
        lowpass = z1 = z2 = 0;
    }
    // The loop is the two lines plus the bridge low-pass's phase delay at the
    // note and the junction's own sample: the lines get the rest of the period.
    const uint32_t period = dsp_artin_comb_delay(dsp_artin_pitch(note));
    if (note != latency_note) {
        latency_note = note;
        latency = bowd_loop_latency(dsp_artin_float_increment(note));
    }
    uint32_t length = period > latency ? period - latency : 0;
    uint32_t b_delay = uint32_t((uint64_t((dsp_artin_q15(position) >> 9) + 6) * (length >> 8)));
    uint32_t n_delay = length - b_delay;
    while (b_delay > 0x3FF0000u || n_delay > 0xFFF0000u) {
        b_delay >>= 1;
        length >>= 1;
        n_delay = length - b_delay;
    }
    const int64_t e = 172 - (dsp_artin_q15(friction) >> 8);
    const int64_t force = int32_t(5242.0f * level);
    const float gain = level * DSP_ARTIN_OUTPUT_SCALE;
    const uint32_t bi = b_delay >> 16, bf = b_delay & 0xFFFFu;
    const uint32_t ni = n_delay >> 16, nf = n_delay & 0xFFFFu;
    int64_t p = lowpass;
    int32_t c1 = z1, c2 = z2;
    uint32_t w = write;
    // Local copies: a store through a byte pointer may alias any member.
    int8_t* const br = bridge;
    int8_t* const nk = neck;
    for (size_t i = 0; i < count; ++i) {
        const int32_t b = int16_t(between(br[(w + 2048 - bi) & (DSP_ARTIN_BOWD_BRIDGE - 1)],
                                          br[(w + 2047 - bi) & (DSP_ARTIN_BOWD_BRIDGE - 1)], bf));
        const int64_t n = int64_t(between(nk[(w + 8192 - ni) & (DSP_ARTIN_BOWD_NECK - 1)],
                                          nk[(w + 8191 - ni) & (DSP_ARTIN_BOWD_NECK - 1)], nf)) * 256;
        p = (b * int64_t(3586048) + p * 18022) >> 15;
        const int64_t v = n + p + force;
        const int64_t r = (e * v) >> 5;
        const int64_t mag = r < 0 ? -r : r;
        const uint16_t f = dsp_artin_bowd_friction[size_t((mag < 131071 ? mag : 131071) >> 9)];
        const int32_t y = dsp_artin_wrap16(int32_t((v * f) >> 15));
        nk[w & (DSP_ARTIN_BOWD_NECK - 1)] = store8(int32_t((y - p) >> 8));
        br[w & (DSP_ARTIN_BOWD_BRIDGE - 1)] = store8(int32_t((y - n) >> 8));
        const int32_t c = int32_t(((int64_t(c1) * 6948) >> 12) + ((int64_t(c2) * -2959) >> 12) +
                                  ((int64_t(b) * 1677568) >> 15));
        out[i] = float(dsp_artin_clip16(c - c2)) * gain;
        c2 = c1;
        c1 = c;
        w = (w + 1) & (DSP_ARTIN_BOWD_NECK - 1);
    }
    lowpass = int32_t(p);
    z1 = c1;
    z2 = c2;
    write = w;
}

synth_dsp_osc_artin_bowd::synth_dsp_osc_artin_bowd() {
    kernel_.bridge = bridge_;
    kernel_.neck = neck_;
}

void synth_dsp_osc_artin_bowd::process(synth_dsp_osc_process_param_t& p) {
    const float friction = friction_.unit(p, BYTE_A);
    const float position = position_.unit(p, BYTE_B);
    kernel_.process(p.output, SYNTH_CHUNK, false, synth_dsp_osc_note(p), friction, position, p.level);
}

// ---- BLOW ----

namespace {
constexpr uint32_t BLOW_AVERAGE_DELAY = SAMPLE / 2;
} // namespace

void dsp_artin_blow::process(float* __restrict out, size_t count, bool reset, float note, float pressure,
                             float geometry, float level) {
    if (bore == nullptr) return;
    if (reset) {
        std::memset(bore, 0, DSP_ARTIN_BLOW_BORE * sizeof(int16_t));
        write = 0;
        previous_bore = body = 0;
    }
    const float m = (1.0f - level) * (1.0f - level);
    const int64_t breath = int32_t(26214.0f - m * m * 26214.0f);
    const int32_t a = dsp_artin_q15(pressure);
    const int32_t g = dsp_artin_q15(geometry);
    const int32_t pitch = dsp_artin_pitch(note);
    // The reflection's two-point average adds half a sample to each trip, so
    // the bore is half a period less that.
    const uint32_t half = dsp_artin_comb_delay(pitch) >> 1;
    uint32_t delay = half > BLOW_AVERAGE_DELAY ? half - BLOW_AVERAGE_DELAY : 0;
    while (delay > 0x7FF0000u) delay >>= 1;
    const int64_t k = dsp_artin_blow_flute_body_filter[size_t(dsp_artin_clamp(((pitch + (g >> 1)) >> 7) - 64, 0, 127))];
    const float gain = level < 0.25f ? 0.0000076296274f : 0.000040711693f * level - 0.0000025482955f;
    const int64_t noise = 28000 - (a >> 1);
    const uint32_t di = delay >> 16, df = delay & 0xFFFFu;
    uint32_t h = write;
    int32_t before = previous_bore;
    int64_t y = body;
    noise_stream stream;
    int16_t* const line = bore;
    for (size_t i = 0; i < count; ++i) {
        const int64_t r = stream.next_signed() >> 16;
        const uint32_t at = (h - di) & (DSP_ARTIN_BLOW_BORE - 1);
        const int32_t reflected = int32_t((int64_t(65535u - df) * line[at] +
                                           int64_t(df) * line[(at - 1) & (DSP_ARTIN_BLOW_BORE - 1)]) >> 17);
        int64_t p = breath + ((breath * ((noise * r) >> 15)) >> 15);
        const int64_t delta = ((int64_t(before + reflected) * -3891) >> 12) - p;
        int64_t reed = (delta * -1229) >> 12;
        if (reed < -55705) reed = -55705;
        p += ((reed < 9829 ? int64_t(dsp_artin_wrap16(int32_t(reed + 22938))) : int64_t(32767)) * delta) >> 15;
        const int32_t clipped = dsp_artin_clip16(int32_t(p < -32767 ? -32767 : (p > 32767 ? 32767 : p)));
        line[h] = int16_t(clipped);
        y = (k * p + y * (4096 - k)) >> 12;
        out[i] = float(y) * gain;
        h = (h + 1) & (DSP_ARTIN_BLOW_BORE - 1);
        before = reflected;
    }
    write = h;
    previous_bore = before;
    body = int32_t(y);
}

synth_dsp_osc_artin_blow::synth_dsp_osc_artin_blow() { kernel_.bore = bore_; }

void synth_dsp_osc_artin_blow::process(synth_dsp_osc_process_param_t& p) {
    const float pressure = pressure_.unit(p, BYTE_A);
    const float geometry = geometry_.unit(p, BYTE_B);
    kernel_.process(p.output, SYNTH_CHUNK, false, synth_dsp_osc_note(p), pressure, geometry, p.level);
}

// ---- FLUT ----

namespace {
constexpr int64_t FLUT_OUTPUT_POLE = 32752; // DC blocker, about 4 Hz
constexpr int64_t FLUT_PEAK = 8191;         // a quarter of full scale
constexpr int64_t FLUT_DC_POLE = 4055;      // the bore's DC blocker, in 1/4096
// The flute sounds between the modes of its two loops: the inverting bore
// (a mode where the bore and its return make three half periods) and the
// jet through the bore (two periods). Measured, the pitch follows the bore
// by 3/8 and the jet by 5/8, whatever the note and the geometry.
constexpr float FLUT_BORE_WEIGHT = 0.375f;
// Phase delay in samples, at f cycles per sample, of the bore's return: the
// body low-pass with coefficient k (in 1/4096) and the DC blocker, which
// leads.
float flut_bore_latency(int64_t k, float f) {
    const float w = 6.2831853f * (f < 0.45f ? f : 0.45f);
    const float c = std::cos(w), s = std::sin(w);
    const float pole = 1.0f - float(k) / 4096.0f, rho = float(FLUT_DC_POLE) / 4096.0f;
    const float lowpass = std::atan2(pole * s, 1.0f - pole * c);
    const float blocker = std::atan2(s, 1.0f - c) - std::atan2(rho * s, 1.0f - rho * c);
    return (lowpass - blocker) / w;
}

// The latency across each semitone of the body filter's table, at its lower
// and its upper edge, worked out once: within a semitone it moves smoothly
// with the pitch.
struct flut_latency_table {
    float low[DSP_ARTIN_BODY_FILTER_ENTRIES], high[DSP_ARTIN_BODY_FILTER_ENTRIES];
    flut_latency_table() {
        for (unsigned s = 0; s < DSP_ARTIN_BODY_FILTER_ENTRIES; ++s) {
            const int64_t k = dsp_artin_blow_flute_body_filter[s];
            low[s] = flut_bore_latency(k, dsp_artin_float_increment(float(s)));
            high[s] = flut_bore_latency(k, dsp_artin_float_increment(float(s + 1)));
        }
    }
    float at(int32_t pitch) const {
        const uint32_t s = (uint32_t(pitch) >> 7) & (DSP_ARTIN_BODY_FILTER_ENTRIES - 1);
        const float t = float(uint32_t(pitch) & 127u) * (1.0f / 128.0f);
        return low[s] + (high[s] - low[s]) * t;
    }
};
const flut_latency_table flut_latency;
} // namespace

void dsp_artin_flut::process(float* __restrict out, size_t count, float note, bool reset, float pressure,
                             float geometry, float level) {
    if (bore == nullptr || jet == nullptr) return;
    if (reset) {
        std::memset(bore, 0, DSP_ARTIN_FLUT_BORE);
        std::memset(jet, 0, DSP_ARTIN_FLUT_JET);
        write = 0;
        filter = previous_filter = dc = output_in = output_dc = 0;
    }
    const int32_t pitch = dsp_artin_pitch(note);
    const uint32_t period = dsp_artin_comb_delay(pitch);
    const int64_t k = dsp_artin_blow_flute_body_filter[size_t(pitch >> 7) & (DSP_ARTIN_BODY_FILTER_ENTRIES - 1)];
    // The jet takes `share` of the length and the bore the rest; the length
    // is chosen so that the two loops, each holding the return's latency,
    // meet at the note.
    const uint32_t share = ((dsp_artin_q15(geometry) >> 10) + 48) & 0xFFFF;
    const float jet_share = float(share) / 256.0f;
    const float per_length = FLUT_BORE_WEIGHT * (1.0f - jet_share) / 1.5f + (1.0f - FLUT_BORE_WEIGHT) / 2.0f;
    const float per_latency = FLUT_BORE_WEIGHT / 1.5f + (1.0f - FLUT_BORE_WEIGHT) / 2.0f;
    const float latency = flut_latency.at(pitch) * float(SAMPLE);
    const float whole = (float(period) - per_latency * latency) / per_length;
    const uint64_t length = whole > float(2 * SAMPLE) ? uint64_t(whole) : uint64_t(2 * SAMPLE);
    uint64_t j_delay = uint64_t(share) * (length >> 8);
    uint64_t n_delay = length - j_delay;
    while (n_delay > 0xFFF0000u || j_delay > 0x3FF0000u) {
        n_delay >>= 1;
        j_delay >>= 1;
    }
    const float open = (1.0f - level) * (1.0f - level);
    const int64_t b = 2 * int64_t(int32_t(17039.0f - open * open * 17039.0f));
    const int64_t noise = 2100 - (dsp_artin_q15(pressure) >> 4);
    const uint32_t ni = uint32_t(n_delay >> 16), nf = uint32_t(n_delay & 0xFFFFu);
    const uint32_t ji = uint32_t(j_delay >> 16), jf = uint32_t(j_delay & 0xFFFFu);
    int64_t s = filter, s_prev = previous_filter, d = dc;
    int64_t o_in = output_in, o = output_dc;
    const uint32_t w = write;
    noise_stream stream;
    // Local copies: a store through a byte pointer may alias any member.
    int8_t* const bo = bore;
    int8_t* const je = jet;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t t = w + i;
        const int64_t q = (int64_t(bo[(t - ni - 1) & (DSP_ARTIN_FLUT_BORE - 1)]) * nf +
                           int64_t(bo[(t - ni + 8192) & (DSP_ARTIN_FLUT_BORE - 1)]) * (nf ^ 0xFFFFu)) >> 16;
        int64_t j = ((int64_t(je[(t - ji - 1) & (DSP_ARTIN_FLUT_JET - 1)]) * jf +
                      int64_t(je[(t - ji + 2048) & (DSP_ARTIN_FLUT_JET - 1)]) * (jf ^ 0xFFFFu)) >> 7) & ~int64_t(511);
        j = j < 0 ? 0 : (j > 65535 ? 65535 : j);
        const int64_t r = stream.next_signed() >> 16;
        s_prev = s;
        s = (s * (4096 - k) - 512 * k * q) >> 12;
        d = (s - s_prev) + ((d * FLUT_DC_POLE) >> 12);
        je[t & (DSP_ARTIN_FLUT_JET - 1)] = store8(int32_t((((((r * noise) >> 12) * b) >> 15) + b - (d >> 1)) >> 9));
        bo[t & (DSP_ARTIN_FLUT_BORE - 1)] = store8(int32_t(((d >> 1) + dsp_artin_flut_blowing_jet[size_t(j >> 8)]) >> 9));
        // Without breath the jet rests at one end of its curve and the bore
        // holds a constant: the output leaves it out, and stays within the
        // quarter of full scale that the 8-bit bore gives.
        const int64_t sound = 64 * q;
        o = (sound - o_in) + o * FLUT_OUTPUT_POLE / 32768;
        o_in = sound;
        out[i] = float(o < -FLUT_PEAK ? -FLUT_PEAK : (o > FLUT_PEAK ? FLUT_PEAK : o)) * DSP_ARTIN_OUTPUT_SCALE;
    }
    output_in = int32_t(o_in);
    output_dc = int32_t(o);
    write = uint32_t(w + count);
    filter = int32_t(s);
    previous_filter = int32_t(s_prev);
    dc = int32_t(d);
}

synth_dsp_osc_artin_flut::synth_dsp_osc_artin_flut() {
    kernel_.bore = bore_;
    kernel_.jet = jet_;
}

void synth_dsp_osc_artin_flut::process(synth_dsp_osc_process_param_t& p) {
    const float pressure = pressure_.unit(p, BYTE_A);
    const float geometry = geometry_.unit(p, BYTE_B);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p), false, pressure, geometry, p.level);
}
