#include "synth/osc/macro/synth_dsp_osc_artin_clocked.h"

#include <array>
#include <utility>

#include "synth/dsp_random.h"

namespace {

constexpr unsigned BYTE_A = SYNTH_DSP_OSC_BYTE_PARAM; // [4]
constexpr unsigned BYTE_B = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_TRIGGER = SYNTH_DSP_OSC_BYTE_PARAM + 2;

constexpr unsigned TOY_SUBSTEPS = 4;
constexpr uint32_t TOY_LONGEST_HOLD = 512;
// The decimating smoother over the four sub-steps and the offset that
// centres its 8-bit input.
constexpr int32_t TOY_TAPS[TOY_SUBSTEPS] = {10530, 14751, 16384, 14751};
constexpr int32_t TOY_CENTRE = 28208;

constexpr float CLKN_CYCLE_SPAN = 12123.79f;
constexpr float CLKN_CYCLE_BASE = 16383.5f;
constexpr int32_t CLKN_CYCLE_DEADBAND = 16;
constexpr int32_t CLKN_QUANTIZATION_DEADBAND = 64;
constexpr int32_t CLKN_CYCLE_ZERO = 16384;
constexpr unsigned CLKN_OCTAVES_UP = 3;
constexpr uint32_t LCG_MUL = 1664525u, LCG_ADD = 1013904223u;

// The generator k draws ahead, x -> LCG_JUMP[k].first x + LCG_JUMP[k].second,
// so a run of draws needs no chain from one to the next.
constexpr std::array<std::pair<uint32_t, uint32_t>, SYNTH_CHUNK + 1> LCG_JUMP = [] {
    std::array<std::pair<uint32_t, uint32_t>, SYNTH_CHUNK + 1> j{};
    j[0] = {1u, 0u};
    for (size_t k = 1; k <= SYNTH_CHUNK; ++k) j[k] = {j[k - 1].first * LCG_MUL, j[k - 1].second * LCG_MUL + LCG_ADD};
    return j;
}();

inline int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

} // namespace

// ---- TOY ----

void dsp_artin_toy::process(float* __restrict out, size_t count, float frequency) {
    const uint32_t i = dsp_artin_fix(frequency) / TOY_SUBSTEPS;
    const uint32_t xor_bits = 2u * mask, keep = ~mask & 255u, bias = mask >> 1;
    const uint32_t period = hold_period;
    uint32_t ph = phase, counter = hold_counter, w = held;
    if (period <= 1 && counter >= 1) {
        // Every sub-step refreshes: no counting, the samples side by side.
        for (size_t n = 0; n < count; ++n) {
            const uint32_t at = ph + uint32_t(n) * TOY_SUBSTEPS * i;
            int32_t sum = 0;
            for (unsigned k = 0; k < TOY_SUBSTEPS; ++k)
                sum += int32_t((((((at + (k + 1) * i) >> 24) ^ xor_bits) & keep) + bias) & 255u) * TOY_TAPS[k];
            out[n] = float(dsp_artin_wrap16((sum >> 8) - TOY_CENTRE)) * DSP_ARTIN_OUTPUT_SCALE;
        }
        const uint32_t last = ph + uint32_t(count - 1) * TOY_SUBSTEPS * i + TOY_SUBSTEPS * i;
        held = ((((last >> 24) ^ xor_bits) & keep) + bias) & 255u;
        phase = ph + uint32_t(count) * TOY_SUBSTEPS * i;
        return;
    }
    for (size_t n = 0; n < count; ++n) {
        int32_t sum = 0;
        for (unsigned k = 0; k < TOY_SUBSTEPS; ++k) {
            if (counter < period) {
                ++counter;
            } else {
                counter = 1;
                w = ((((ph + (k + 1) * i) >> 24) ^ xor_bits) & keep) + bias;
                w &= 255u;
            }
            sum += int32_t(w) * TOY_TAPS[k];
        }
        ph += TOY_SUBSTEPS * i;
        out[n] = float(dsp_artin_wrap16((sum >> 8) - TOY_CENTRE)) * DSP_ARTIN_OUTPUT_SCALE;
    }
    phase = ph, hold_counter = counter, held = w;
}

void synth_dsp_osc_artin_toy::process(synth_dsp_osc_process_param_t& p) {
    kernel_.hold_period = TOY_LONGEST_HOLD - uint32_t(dsp_artin_q15(clock_.unit(p, BYTE_A)) >> 6);
    kernel_.mask = uint32_t(dsp_artin_q15(bits_.unit(p, BYTE_B)) >> 8);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p));
}

// ---- CLKN ----

void dsp_artin_clkn::process(float* __restrict out, size_t count, float frequency) {
    // The clock runs up to three octaves above the note, as far as 32 bits hold.
    uint32_t o = dsp_artin_fix(frequency);
    for (unsigned k = 0; k < CLKN_OCTAVES_UP && (o & DSP_ARTIN_HALF_CYCLE) == 0; ++k) o <<= 1;
    const int32_t c = cycle_control - CLKN_CYCLE_ZERO;
    const uint32_t e = 2u * dsp_artin_increment(c < DSP_ARTIN_PITCH_TOP ? c : DSP_ARTIN_PITCH_TOP);
    const uint32_t levels = quantization_control < 1024 ? 2u : uint32_t(quantization_control >> 10) + 1u;
    const uint32_t step = 65536u / levels;
    // x % step for the 16-bit draws by a multiply: with step at most 2^15 the
    // reciprocal's error stays below one part in 2^16 of x / step, too little
    // to move its floor.
    const uint64_t reciprocal = (uint64_t(1) << 32) / step + 1;
    uint32_t clock = clock_phase, cycle = cycle_phase, st = state;
    int32_t out_value = held;
    // The clock restarts at `o` after every tick, so the ticks are a fixed
    // count of samples apart: the samples between them are runs of the held
    // value, and a division finds where the next tick falls. It ticks on
    // the k-th step when k o passes ~clock.
    size_t until = o != 0 ? size_t(~clock / o) + 1 : count + 1;
    const auto tick = [&] {
        // The loop closes: the same values again from the seed. A select,
        // not a branch: at long cycle settings it closes every few ticks.
        const uint32_t next = cycle + e;
        const bool closes = next < cycle;
        st = closes ? seed : st * LCG_MUL + LCG_ADD;
        cycle = closes ? e : next;
        const uint32_t x = st & 0xFFFFu;
        const uint32_t remainder = x - uint32_t((x * reciprocal) >> 32) * step;
        out_value = dsp_artin_wrap16(int32_t((step >> 1) + st - remainder));
        clock = o;
        return float(out_value) * DSP_ARTIN_OUTPUT_SCALE;
    };
    size_t n = 0;
    if (until <= count) {
        for (size_t k = 0; k + 1 < until; ++k) out[k] = float(out_value) * DSP_ARTIN_OUTPUT_SCALE;
        out[until - 1] = tick();
        n = until;
        const size_t period = size_t(~o / o) + 1;
        if (period == 1) {
            // A tick on every sample: no runs to fill.
            // A tick on every sample: no runs to fill, and the draws up to
            // the next close of the loop jump ahead from its start.
            while (n < count) {
                const size_t left = count - n;
                const size_t to_close = e != 0 ? size_t(~cycle / e) + 1 : left + 1;
                const size_t run = to_close - 1 < left ? to_close - 1 : left;
                const uint32_t from = st;
                for (size_t k = 1; k <= run; ++k) {
                    const uint32_t draw = LCG_JUMP[k].first * from + LCG_JUMP[k].second;
                    const uint32_t x = draw & 0xFFFFu;
                    const uint32_t remainder = x - uint32_t((x * reciprocal) >> 32) * step;
                    out[n + k - 1] = float(dsp_artin_wrap16(int32_t((step >> 1) + draw - remainder))) * DSP_ARTIN_OUTPUT_SCALE;
                }
                if (run > 0) {
                    st = LCG_JUMP[run].first * from + LCG_JUMP[run].second;
                    cycle += uint32_t(run) * e;
                    const uint32_t x = st & 0xFFFFu;
                    out_value = dsp_artin_wrap16(int32_t((step >> 1) + st - (x - uint32_t((x * reciprocal) >> 32) * step)));
                    n += run;
                }
                if (n < count) out[n++] = tick();
            }
        } else {
            while (period <= count - n) {
                const float level = float(out_value) * DSP_ARTIN_OUTPUT_SCALE;
                for (size_t k = 0; k + 1 < period; ++k) out[n + k] = level;
                n += period;
                out[n - 1] = tick();
            }
        }
    }
    const float level = float(out_value) * DSP_ARTIN_OUTPUT_SCALE;
    for (size_t k = n; k < count; ++k) out[k] = level;
    clock += uint32_t(count - n) * o;
    clock_phase = clock, cycle_phase = cycle, state = st, held = out_value;
}

void synth_dsp_osc_artin_clkn::process(synth_dsp_osc_process_param_t& p) {
    // Small moves are ignored, so that slow modulation steps the loop instead
    // of reshuffling it on every chunk.
    const int32_t c = int32_t(cycle_.unit(p, BYTE_A) * CLKN_CYCLE_SPAN + CLKN_CYCLE_BASE);
    if (abs32(c - kernel_.cycle_control) > CLKN_CYCLE_DEADBAND) kernel_.cycle_control = c;
    const int32_t q = dsp_artin_q15(quantization_.unit(p, BYTE_B));
    if (abs32(q - kernel_.quantization_control) > CLKN_QUANTIZATION_DEADBAND) kernel_.quantization_control = q;
    if (synth_dsp_osc_triggered(p, p.bytes[BYTE_TRIGGER])) kernel_.seed = dsp_random();
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p));
}
