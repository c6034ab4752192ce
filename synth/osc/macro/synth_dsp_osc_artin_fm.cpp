#include "synth/osc/macro/synth_dsp_osc_artin_fm.h"

#include "synth/dsp_vector_clones.h"

namespace {

constexpr unsigned BYTE_INDEX = SYNTH_DSP_OSC_BYTE_PARAM;
constexpr unsigned BYTE_RATIO = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_TOPOLOGY = SYNTH_DSP_OSC_BYTE_PARAM + 2;
constexpr unsigned BYTE_FINE = SYNTH_DSP_OSC_BYTE_PARAM + 3;
constexpr float FINE_RANGE = 0.01f;

inline int32_t sine16(uint32_t phase) { return dsp_artin_table_read(dsp_artin_sine_table.data(), phase); }
inline uint32_t carrier_increment(int32_t p) { return dsp_artin_increment(p < DSP_ARTIN_PITCH_TOP ? p : DSP_ARTIN_PITCH_TOP); }

// The sine table read as sine16 reads it, in 32 bits: the neighbours differ
// by far less than 2^15, and the sample lies between them.
inline int32_t chain_sine(uint32_t phase) {
    const int16_t* w = dsp_artin_sine_table.data();
    const uint32_t k = phase >> 24;
    const int32_t a = w[k], b = w[k + 1];
    return a + (((b - a) * int32_t((phase >> 8) & 65535u)) >> 16);
}

// The amount moving from the previous chunk's to the new one across the block.
struct amount_ramp {
    int32_t from, delta, u = 0;
    int32_t next() {
        u += DSP_ARTIN_CHUNK_RAMP;
        return from + ((delta * u) >> 15);
    }
};

// Every sample's phases and amount are known up front, so the samples go
// through at once; the products wrap in 32 bits as the phases do.
DSP_VECTOR_CLONES void classic_block(float* __restrict out, size_t count, uint32_t modulator, uint32_t mi,
                                     uint32_t carrier, uint32_t ic, int32_t from, int32_t delta) {
    const int16_t* sine = dsp_artin_sine_table.data();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t n = uint32_t(i + 1);
        const int32_t amount = from + ((delta * (DSP_ARTIN_CHUNK_RAMP * int32_t(n))) >> 15);
        const uint32_t m = uint32_t(dsp_artin_table_read_pair(sine, modulator + n * mi));
        const uint32_t phase = uint32_t(amount) * m * 4u + (carrier + n * ic);
        out[i] = float(dsp_artin_table_read_pair(sine, phase)) * DSP_ARTIN_OUTPUT_SCALE;
    }
}

} // namespace

void dsp_artin_fm::process(float* __restrict out, size_t count, float note) {
    const int32_t p = dsp_artin_pitch(note);
    const uint32_t ic = carrier_increment(p);
    const uint32_t mi = dsp_artin_increment(dsp_artin_clamp(p + modulator_offset, DSP_ARTIN_PITCH_LOW, DSP_ARTIN_PITCH_TOP)) >> 1;
    classic_block(out, count, modulator_phase, mi, carrier_phase, ic, previous_amount, amount - previous_amount);
    modulator_phase += uint32_t(count) * mi;
    carrier_phase += uint32_t(count) * ic;
    previous_amount = amount;
}

void dsp_artin_fbfm::process(float* __restrict out, size_t count, float note) {
    const int32_t p = dsp_artin_pitch(note);
    const uint32_t ic = carrier_increment(p);
    const uint32_t mi = dsp_artin_increment(dsp_artin_clamp(p + modulator_offset, DSP_ARTIN_PITCH_LOW, DSP_ARTIN_PITCH_TOP)) >> 1;
    const int32_t base = ((ratio - 16384) >> 1) - 9216;
    // The feedback fades out towards the top notes, where it would only hiss.
    const int64_t attenuation = dsp_artin_clamp(32767 - 4 * (p + base), 0, 32767);
    amount_ramp ramp{previous_amount, amount - previous_amount};
    int32_t previous = previous_sample;
    for (size_t i = 0; i < count; ++i) {
        modulator_phase += mi;
        const int32_t m = sine16(modulator_phase + uint32_t(int64_t(previous) * 16384));
        carrier_phase += ic;
        const int64_t depth = ((attenuation * ramp.next()) >> 14) >> 1;
        previous = sine16(uint32_t(depth * m * 2) + carrier_phase);
        out[i] = float(previous) * DSP_ARTIN_OUTPUT_SCALE;
    }
    previous_sample = previous;
    previous_amount = amount;
}

void dsp_artin_wtfm::process(float* __restrict out, size_t count, float note) {
    const int32_t p = dsp_artin_pitch(note);
    const uint32_t ic = carrier_increment(p);
    const int32_t mp = p + modulator_offset;
    const uint32_t mi = dsp_artin_increment(mp < DSP_ARTIN_PITCH_TOP ? mp : DSP_ARTIN_PITCH_TOP) >> 9;
    // The carrier's output steers the modulator, one sample after the other:
    // the chain is two table reads, so everything else is taken off it, and
    // the products wrap in 32 bits as the phases do.
    amount_ramp ramp{previous_amount, amount - previous_amount};
    uint32_t depth[SYNTH_CHUNK];
    const size_t n = count < SYNTH_CHUNK ? count : SYNTH_CHUNK;
    for (size_t i = 0; i < n; ++i) depth[i] = uint32_t(ramp.next()) * 2u;
    uint32_t modulator = modulator_phase, carrier = carrier_phase;
    const uint32_t still = mi * 129u;
    for (size_t i = 0; i < n; ++i) {
        const int32_t m = chain_sine(modulator);
        carrier += ic;
        const int32_t s = chain_sine(uint32_t(m) * depth[i] + carrier);
        modulator = (modulator + still) + mi * uint32_t(s >> 9);
        out[i] = float(s) * DSP_ARTIN_OUTPUT_SCALE;
    }
    modulator_phase = modulator, carrier_phase = carrier;
    previous_amount = amount;
}

void synth_dsp_osc_artin_fm::process(synth_dsp_osc_process_param_t& p) {
    const int32_t amount = dsp_artin_q15(index_.unit(p, BYTE_INDEX));
    const float fine = fine_.bipolar(p, BYTE_FINE);
    float ratio = ratio_.unit(p, BYTE_RATIO) + FINE_RANGE * fine;
    ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
    const int32_t r16 = dsp_artin_q15(ratio);
    // The middle of the ratio control (Q = 16383) is 1:1 exactly, so that the
    // default patch does not beat against itself.
    const int32_t offset = ((r16 - 16383) >> 1) + 1536;
    const float note = synth_dsp_osc_note(p);
    switch (unsigned(synth_dsp_osc_value(p, BYTE_TOPOLOGY))) {
    case 1:
        feedback_.amount = amount;
        feedback_.modulator_offset = offset;
        feedback_.ratio = r16;
        feedback_.process(p.output, SYNTH_CHUNK, note);
        break;
    case 2:
        chaotic_.amount = amount;
        chaotic_.modulator_offset = offset;
        chaotic_.process(p.output, SYNTH_CHUNK, note);
        break;
    default:
        classic_.amount = amount;
        classic_.modulator_offset = offset;
        classic_.process(p.output, SYNTH_CHUNK, note);
        break;
    }
}
