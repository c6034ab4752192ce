/*
 * Steps through values or rhythm patterns when a trigger arrives, and holds its output between
 * triggers or reads it again from the current bit. Position survives between calls, while step
 * counts and patterns may change at any time, so positions are brought back into range before they
 * select anything. Resets and step triggers can meet in one chunk, and the sequencers resolve that
 * differently. The two rhythm sequencers also fire a trigger output when they arrive on a hit.
 */
#include "synth/mod/synth_dsp_mod_sequencer.h"

#include <bit>

#include "synth/tables/dsp_param_scales.h"

namespace {

enum : unsigned { SEQ_STEPS = 1, SEQ_TRIGGER = 2, SEQ_RESET = 3, SEQ_STEP1 = 4 };
constexpr int SEQ_MAX_STEPS = 16;

enum : unsigned {
    EUCLID_BEATS = 1,
    EUCLID_STEPS = 2,
    EUCLID_TRIGGER = 3,
    EUCLID_ROTATION = 4,
    EUCLID_RESET = 5,
    EUCLID_TRIG_OUT = 6,
};

enum : unsigned { HEX_TRIGGER = 3, HEX_RESET = 6, HEX_TRIG_OUT = 7 };
// The slot bytes of the eight digits, least significant first.
constexpr unsigned HEX_DIGIT_BYTES[] = {1, 2, 4, 5, 8, 9, 10, 11};
// Drops the low three bits of a parameter value, leaving one hexadecimal digit: 64 becomes 8 and
// 127 becomes 15.
constexpr unsigned HEX_DIGIT_SHIFT = 3;
constexpr unsigned HEX_DIGIT_BITS = 4;

// The step count, kept to 1..16 so that no step is read outside the slot.
int sequencer_steps(float v) {
    const int n = static_cast<int>(v);
    return n < 1 ? 1 : n > SEQ_MAX_STEPS ? SEQ_MAX_STEPS : n;
}

// 1011 in binary has length 4. An empty pattern counts as length 1, because the length is used as
// a divisor.
unsigned bit_length(uint32_t m) {
    const unsigned n = static_cast<unsigned>(std::bit_width(m));
    return n > 0 ? n : 1;
}

} // namespace

void synth_dsp_mod_sequencer::process(synth_dsp_mod_process_param_t& p) {
    const bool step = synth_dsp_mod_trigger(p, SEQ_TRIGGER);
    uint64_t candidate;
    // The first call acts as a reset, so step 1 is heard before any trigger.
    if (synth_dsp_mod_trigger(p, SEQ_RESET) || started == 0) {
        started = 1;
        position = 0;
        if (!step) {
            held = synth_dsp_mod_unit(p, SEQ_STEP1);
            p.output = held;
            return;
        }
        // A step in the same chunk as a reset moves straight on to the second value.
        candidate = 1;
    } else {
        if (!step) {
            p.output = held;
            return;
        }
        candidate = position + 1;
    }
    const uint64_t n = static_cast<uint64_t>(sequencer_steps(synth_dsp_mod_value(p, SEQ_STEPS)));
    // Also returns to the start when the step count has been lowered below the position.
    position = candidate < n ? candidate : 0;
    held = synth_dsp_mod_unit(p, SEQ_STEP1 + static_cast<unsigned>(position));
    p.output = held;
}

void synth_dsp_mod_euclidean_sequencer::process(synth_dsp_mod_process_param_t& p) {
    bool fired = synth_dsp_mod_trigger(p, EUCLID_TRIGGER);
    if (synth_dsp_mod_trigger(p, EUCLID_RESET)) {
        position = 0;
        fired = true;
    }
    if (!fired) {
        p.output = last_hit != 0 ? 1.0f : 0.0f;
        return;
    }
    const int n = dsp_euclidean_steps(synth_dsp_mod_value(p, EUCLID_STEPS));
    const int k = dsp_euclidean_share(synth_dsp_mod_value(p, EUCLID_BEATS), n);
    const int rotation = dsp_euclidean_share(synth_dsp_mod_value(p, EUCLID_ROTATION), n);
    bool hit;
    // Needed apart from the formula: with k equal to n both remainders would be 0, and no step
    // would hit.
    if (k >= n) {
        hit = true;
    } else {
        // Spreads k hits over n steps as evenly as whole steps allow.
        const int b = position + n + rotation;
        // A hit is where the running remainder wraps. For k = 3, n = 8 and no rotation, position 0
        // compares 24 % 8 = 0 with 21 % 8 = 5 and hits; positions 3 and 6 follow. With k = 0
        // nothing hits.
        hit = (k * b) % n < (k * (b - 1)) % n;
    }
    if (hit) synth_dsp_mod_fire(p.bytes[EUCLID_TRIG_OUT], p.trigger_flags);
    last_hit = hit ? 1 : 0;
    position = (position + 1) % n;
    p.output = hit ? 1.0f : 0.0f;
}

void synth_dsp_mod_hexadecimal_sequencer::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) {
        pattern = 0;
        for (unsigned i = 0; i < 8; ++i) {
            const uint32_t digit = static_cast<uint32_t>(synth_dsp_mod_value(p, HEX_DIGIT_BYTES[i])) >> HEX_DIGIT_SHIFT;
            pattern |= (digit & 0xFu) << (HEX_DIGIT_BITS * i);
        }
        // The highest set bit ends the cycle, so leading zeros add no silent steps.
        length = static_cast<int>(bit_length(pattern));
    }
    bool moved = true;
    if (synth_dsp_mod_trigger(p, HEX_RESET)) {
        position = 1 % length;
    } else if (synth_dsp_mod_trigger(p, HEX_TRIGGER)) {
        position = (position + 1) % length;
    } else {
        // A shortened pattern pulls the position in, for example from 5 to 2 at length 3, without
        // counting as a move, so no trigger fires.
        position %= length;
        moved = false;
    }
    const bool set = ((pattern >> position) & 1u) != 0;
    if (moved && set) synth_dsp_mod_fire(p.bytes[HEX_TRIG_OUT], p.trigger_flags);
    p.output = set ? 1.0f : 0.0f;
}
