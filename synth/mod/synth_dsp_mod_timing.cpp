/*
 * Each process() call reads its parameters from `p.bytes`, sometimes through a source or flag they
 * select, and leaves one value in `p.output`. State lives in the objects, and the delays keep
 * theirs in a ring in a buffer given to setup(), which must run before the first process(). A ring
 * moves one entry per call, so delay times hold only if process() runs once per chunk. The flag
 * modulators also write to the shared gate or trigger flags, so later readers see the changed
 * value.
 */
#include "synth/mod/synth_dsp_mod_timing.h"

#include <cstring>

#include "synth/tables/dsp_smoother_tables.h"

namespace {

// Indices into `p.bytes`. Byte 1 selects a flag in the flag delays but a value source in the value
// delay.
enum : unsigned { DELAY_FLAG = 1, DELAY_TIME = 2, DELAY_INPUT = 1 };
enum : unsigned { IMPULSE_INPUT = 1, IMPULSE_TRIGGER = 2, IMPULSE_FALL = 3 };
enum : unsigned { COUNT_TRIGGER = 1, COUNT_STEPS = 2, COUNT_WRAP = 3, COUNT_RESET = 4, COUNT_TRIG_OUT = 5 };
enum : unsigned { LATCH_INPUT = 1, LATCH_TRIGGER = 2 };

constexpr float FALL_PER_STEP = 0.9921875f;
constexpr unsigned COUNT_FEWEST_STEPS = 2;

static_assert(synth_dsp_mod_flag_delay::ARENA_BYTES <= SYNTH_DSP_MOD_ARENA_SIZE);
static_assert(synth_dsp_mod_delay::ARENA_BYTES <= SYNTH_DSP_MOD_ARENA_SIZE);

} // namespace

void synth_dsp_mod_flag_delay::setup(unsigned char* buf) {
    history = buf;
    std::memset(history, 0, ARENA_BYTES);
    write_position = 0;
}

// A flag cannot be interpolated, so the nearer neighbour is taken. Time 64 gives 500 chunks; at
// write position 100 that reads entry 600.
bool synth_dsp_mod_flag_delay::delay(unsigned char& flag, float time_value) {
    const synth_dsp_mod_delay_tap_t tap = synth_dsp_mod_delay_tap(write_position, synth_dsp_mod_delay_chunks(time_value));
    // Read before the current value is stored, so that a full second of delay
    // reads the value from a second ago rather than the one just written.
    const bool delayed = (tap.fraction >= 0.5f ? history[tap.second] : history[tap.first]) != 0;
    history[write_position] = flag != 0 ? 1 : 0;
    write_position = write_position + 1 < SYNTH_DSP_MOD_DELAY_CHUNKS ? write_position + 1 : 0;
    flag = delayed ? 1 : 0;
    return delayed;
}

void synth_dsp_mod_gate_delay::process(synth_dsp_mod_process_param_t& p) {
    unsigned char* flag = synth_dsp_mod_gate_output(p.bytes[DELAY_FLAG], p.gate_flags);
    // Without a flag the ring stands still and keeps its old entries.
    if (flag == nullptr) {
        p.output = 0.0f;
        return;
    }
    p.output = delay(*flag, synth_dsp_mod_value(p, DELAY_TIME)) ? 1.0f : 0.0f;
}

void synth_dsp_mod_trigger_delay::process(synth_dsp_mod_process_param_t& p) {
    unsigned char* flag = synth_dsp_mod_trigger_output(p.bytes[DELAY_FLAG], p.trigger_flags);
    const bool delayed = flag != nullptr && delay(*flag, synth_dsp_mod_value(p, DELAY_TIME));
    pulse = synth_dsp_mod_pulse(pulse, delayed);
    p.output = pulse;
}

void synth_dsp_mod_impulse::process(synth_dsp_mod_process_param_t& p) {
    const float target = synth_dsp_mod_trigger(p, IMPULSE_TRIGGER) ? synth_dsp_mod_value_source(p, IMPULSE_INPUT) : 0.0f;
    if (watch.changed(p.bytes)) {
        const float v = synth_dsp_mod_value(p, IMPULSE_FALL);
        fall_coefficient = dsp_table_read(dsp_smoother_table_exponential_time_constant,
                                          v < 127.0f ? v * FALL_PER_STEP : DSP_SMOOTHER_POSITION_MAX);
    }
    // Rising jumps: the factor at time 0.
    const float coefficient =
        level > target ? fall_coefficient : dsp_table_read(dsp_smoother_table_exponential_time_constant, 0.0f);
    // The coefficient is the share of the distance kept: from 1 towards 0 at 0.9 leaves 0.9.
    level = (level - target) * coefficient + target;
    p.output = level;
}

void synth_dsp_mod_count::process(synth_dsp_mod_process_param_t& p) {
    unsigned n = static_cast<unsigned>(synth_dsp_mod_value(p, COUNT_STEPS)) & 0xFFu;
    // Values 0 to 2 all become 2, so the divisor n - 1 below is never zero.
    if (n < COUNT_FEWEST_STEPS + 1) n = COUNT_FEWEST_STEPS;
    bool end = false;
    if (synth_dsp_mod_trigger(p, COUNT_TRIGGER)) {
        ++count; // 8-bit, wraps after 255
        end = count == n;
    }
    // Reset comes after counting, so it wins over a trigger in the same chunk, though `end` still
    // fires.
    if (synth_dsp_mod_trigger(p, COUNT_RESET)) count = 0;
    // With 4 steps the outputs are 0, 1/3, 2/3, 1; the fourth trigger wraps to 0 and fires. `>=`
    // also catches a step count lowered beneath the current count.
    if (p.bytes[COUNT_WRAP] != 0 && count >= n) count = 0;
    p.output = float(count) / float(n - 1);
    if (end) synth_dsp_mod_fire(p.bytes[COUNT_TRIG_OUT], p.trigger_flags);
}

void synth_dsp_mod_delay::setup(unsigned char* buf) {
    // `buf` must be aligned for float.
    history = reinterpret_cast<float*>(buf);
    std::memset(buf, 0, ARENA_BYTES);
    write_position = 0;
}

void synth_dsp_mod_delay::process(synth_dsp_mod_process_param_t& p) {
    const synth_dsp_mod_delay_tap_t tap =
        synth_dsp_mod_delay_tap(write_position, synth_dsp_mod_delay_chunks(synth_dsp_mod_value(p, DELAY_TIME)));
    // Both neighbours are read before the store, since at 1000 chunks `first` is the entry about
    // to be overwritten.
    const float first = history[tap.first];
    const float second = history[tap.second];
    history[write_position] = synth_dsp_mod_value_source(p, DELAY_INPUT);
    write_position = write_position + 1 < SYNTH_DSP_MOD_DELAY_CHUNKS ? write_position + 1 : 0;
    p.output = first + (second - first) * tap.fraction;
}

void synth_dsp_mod_latch::process(synth_dsp_mod_process_param_t& p) {
    // The source is read on a trigger only; until the first one the output is 0.
    if (synth_dsp_mod_trigger(p, LATCH_TRIGGER)) held = synth_dsp_mod_value_source(p, LATCH_INPUT);
    p.output = held;
}
