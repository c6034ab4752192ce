#include "synth/osc/macro/synth_dsp_osc_artin_qpsk.h"

#include <cmath>

namespace {

constexpr unsigned BYTE_BAUD = SYNTH_DSP_OSC_BYTE_PARAM; // [4]
constexpr unsigned BYTE_DATA = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_TRIGGER = SYNTH_DSP_OSC_BYTE_PARAM + 2;

constexpr float LONGEST_SYMBOL_OCTAVES = 5.0f; // 32 carrier cycles at baud 0, one at 127
constexpr uint32_t QUARTER_TURN = 0x40000000u;
constexpr uint32_t SHAPING = 0x40000000u;      // the first quarter of a symbol crossfades
constexpr uint32_t START_PATTERN = 0xB4;       // a quarter turn forward at each of its four symbols
constexpr float AMPLITUDE = 0.8f;

// Gray code: neighbouring phases differ in one bit.
constexpr uint32_t GRAY[4] = {0, 1, 3, 2};

inline float sine(uint32_t phase) { return float(dsp_artin_table_read(dsp_artin_sine_table.data(), phase)) * DSP_ARTIN_OUTPUT_SCALE; }

} // namespace

uint32_t dsp_qpsk_frame(unsigned data) {
    // Symbols 0..3: the start pattern steps once round the four phases, so
    // a receiver finds the frame; symbols 4..7: the seven data bits and a
    // parity bit.
    unsigned parity = 0;
    for (unsigned b = 0; b < 7; ++b) parity ^= (data >> b) & 1u;
    const uint32_t payload = (data & 127u) | (parity << 7);
    return START_PATTERN | (payload << 8);
}

void synth_dsp_osc_artin_qpsk::process(synth_dsp_osc_process_param_t& p) {
    const float f = synth_dsp_osc_increment(p);
    const uint32_t carrier_step = dsp_artin_fix(f);
    const float cycles = std::exp2(LONGEST_SYMBOL_OCTAVES * (1.0f - baud_.unit(p, BYTE_BAUD)));
    const uint32_t symbol_step = dsp_artin_fix(f / cycles);
    const uint32_t frame = dsp_qpsk_frame(unsigned(synth_dsp_osc_value(p, BYTE_DATA)));
    if (synth_dsp_osc_triggered(p, p.bytes[BYTE_TRIGGER])) {
        symbol_ = 0;
        symbol_phase_ = 0;
        previous_offset_ = offset_;
        offset_ = QUARTER_TURN * GRAY[frame & 3u];
    }
    uint32_t carrier = carrier_, sp = symbol_phase_, offset = offset_, previous = previous_offset_;
    unsigned symbol = symbol_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        carrier += carrier_step;
        const uint32_t before = sp;
        sp += symbol_step;
        if (sp < before) {
            symbol = (symbol + 1) % DSP_QPSK_FRAME_SYMBOLS;
            previous = offset;
            offset = QUARTER_TURN * GRAY[(frame >> (2 * symbol)) & 3u];
        }
        float y = sine(carrier + offset);
        if (sp < SHAPING && previous != offset) {
            const float t = float(sp >> 8) * (1.0f / float(SHAPING >> 8));
            y = t * y + (1.0f - t) * sine(carrier + previous);
        }
        p.output[i] = AMPLITUDE * y;
    }
    carrier_ = carrier, symbol_phase_ = sp, offset_ = offset, previous_offset_ = previous, symbol_ = symbol;
}
