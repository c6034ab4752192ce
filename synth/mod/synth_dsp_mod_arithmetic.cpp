/*
 * Computes control values from the slot's value sources: a running sum, a 16-entry table lookup,
 * held extremes, two- and four-point interpolation and a chain of operations. Each `process` call
 * reads its parameters from the slot bytes and writes `p.output` once for the chunk. The
 * accumulator and the morph derive their parameters again only when their watch reports a change,
 * so those cached members must stay in step with the slot. The accumulator and the extremes also
 * carry state from one call to the next, which makes their output depend on earlier chunks.
 */
#include "synth/mod/synth_dsp_mod_arithmetic.h"

#include <cmath>

#include "synth/tables/dsp_smoother_tables.h"

namespace {

// Byte offsets into the slot, where byte 0 holds the type.
enum : unsigned { INPUT = 1, TRIGGER = 2 };
enum : unsigned { ACC_GAIN = 2, ACC_FILTER = 3, ACC_OVERFLOW = 4, ACC_RESET = 5, ACC_TRIG_OUT = 6 };
enum : unsigned { LUT_STEPS = 2, LUT_LERP = 3, LUT_STEP1 = 4 };
enum : unsigned { LERP_BEGIN = 1, LERP_END = 2, LERP_AMOUNT = 3 };
enum : unsigned { MORPH_STOP1 = 1, MORPH_STOP2 = 2, MORPH_AMOUNT = 3, MORPH_VALUE1 = 4 };
enum : unsigned { CALC_INPUT1 = 1 }; // then op k at 2k, input k + 1 at 2k + 1
constexpr unsigned CALC_STAGES = 3;

// These are compared with raw slot bytes, so the order of the enumerators is part of the patch
// encoding.
enum : unsigned char { OVERFLOW_SATURATE, OVERFLOW_RESET, OVERFLOW_WRAP, OVERFLOW_FOLD };
enum : unsigned char { CALC_ADD, CALC_SUBTRACT, CALC_MULTIPLY, CALC_MIN, CALC_MAX };

constexpr float ACC_GAIN_PER_STEP = 1.0f / 512.0f;
constexpr float ACC_GAIN_TOP = 0.25f;
constexpr float ACC_FILTER_PER_STEP = 0.9921875f;

// Sixteen entries from byte 4 end at byte 19, the last of the slot's 20.
constexpr int LUT_MAX_STEPS = 16;
constexpr unsigned char LUT_INTERPOLATE = 1;

// The stops of the four-point interpolation stay apart and inside 0..1, so
// no segment has zero width.
constexpr float MORPH_STOP1_LO = 0.001f;
constexpr float MORPH_STOP1_HI = 0.998f;
constexpr float MORPH_STOP2_LO = 0.002f;
constexpr float MORPH_STOP2_HI = 0.999f;
constexpr float MORPH_STOP_GAP = 0.01f;

// The negated test sends a NaN to `lo`, so it cannot reach an output or a table index.
float limit(float y, float lo, float hi) {
    if (!(y > lo)) return lo;
    return y < hi ? y : hi;
}

} // namespace

void synth_dsp_mod_accumulate::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) {
        const float g = synth_dsp_mod_value(p, ACC_GAIN);
        // 64 gives 0.125; 127 would give just 0.248, so the top value is set to 0.25 outright.
        gain = g < 127.0f ? g * ACC_GAIN_PER_STEP : ACC_GAIN_TOP;
        const float f = synth_dsp_mod_value(p, ACC_FILTER);
        coefficient = dsp_table_read(dsp_smoother_table_exponential_time_constant,
                                     f < 127.0f ? DSP_SMOOTHER_POSITION_MAX - f * ACC_FILTER_PER_STEP : 0.0f);
    }
    const float x = synth_dsp_mod_value_source(p, INPUT) * gain;
    // Only change accumulates: a one-pole high-pass of the input.
    const float m = (filter_state - x) * coefficient;
    // The state keeps the fraction `coefficient` of its distance to the input: from 0 towards 0.2
    // at 0.5, it moves to 0.1 and `m` is -0.1. Under a steady input `m` dies away and the sum
    // comes to rest.
    filter_state = x + m;
    // Falls count like rises, so the sum grows whichever way the input moves.
    const float change = std::fabs(m);
    if (synth_dsp_mod_trigger(p, ACC_RESET)) accumulator = 0.0f;

    const unsigned char behaviour = p.bytes[ACC_OVERFLOW];
    float w;
    // On the way down the change is subtracted, and crossing 0 reflects: 0.1 less 0.3 becomes 0.2,
    // rising again. This lower turn fires no trigger.
    if (behaviour == OVERFLOW_FOLD && descending != 0) {
        w = accumulator - change;
        if (w < 0.0f) {
            w = -w;
            descending = 0;
        }
    } else {
        // Forgets the direction outside fold mode, so that a later switch to fold starts upwards.
        if (behaviour != OVERFLOW_FOLD) descending = 0;
        w = accumulator + change;
    }
    if (w >= 1.0f) {
        switch (behaviour) {
        case OVERFLOW_SATURATE:
            // Fires on arrival only: the sum is then held at exactly 1.0, which this comparison
            // relies on.
            if (accumulator != 1.0f) synth_dsp_mod_fire(p.bytes[ACC_TRIG_OUT], p.trigger_flags);
            w = 1.0f;
            break;
        case OVERFLOW_RESET:
            w = 0.0f;
            synth_dsp_mod_fire(p.bytes[ACC_TRIG_OUT], p.trigger_flags);
            break;
        case OVERFLOW_WRAP:
            // 1.25 becomes 0.25 and 2.5 becomes 0.5.
            if (w > 1.0f) w -= std::ceil(w - 1.0f); // 1.0 itself stays
            synth_dsp_mod_fire(p.bytes[ACC_TRIG_OUT], p.trigger_flags);
            break;
        case OVERFLOW_FOLD:
            // Reflects at the top: 1.3 becomes 0.7, and the following chunks count down.
            w = 2.0f - w;
            descending = 1;
            synth_dsp_mod_fire(p.bytes[ACC_TRIG_OUT], p.trigger_flags);
            break;
        default: break;
        }
    }
    accumulator = w;
    p.output = w;
}

void synth_dsp_mod_lut16::process(synth_dsp_mod_process_param_t& p) {
    // The step count and the position both stay inside the table, so no
    // entry is read outside the slot whatever the input.
    int n = static_cast<int>(synth_dsp_mod_value(p, LUT_STEPS));
    n = n < 1 ? 1 : n > LUT_MAX_STEPS ? LUT_MAX_STEPS : n;
    // With 5 steps an input of 0.6 gives position 2.4: entry 2, or 0.4 of the way from entry 2 to
    // entry 3 when interpolating.
    const float position = limit(synth_dsp_mod_value_source(p, INPUT), 0.0f, 1.0f) * float(n - 1);
    int i = static_cast<int>(position);
    if (i > n - 1) i = n - 1;
    const float v = synth_dsp_mod_unit(p, LUT_STEP1 + unsigned(i));
    // The last entry has no successor within the step count, so it is output as it stands.
    if (p.bytes[LUT_LERP] == LUT_INTERPOLATE && i + 1 < n) {
        const float next = synth_dsp_mod_unit(p, LUT_STEP1 + unsigned(i) + 1);
        p.output = v + (next - v) * (position - float(i));
    } else {
        p.output = v;
    }
}

void synth_dsp_mod_min::process(synth_dsp_mod_process_param_t& p) {
    const float x = synth_dsp_mod_value_source(p, INPUT);
    // Restarting before the comparison makes the current input the output of the trigger's own
    // chunk.
    if (synth_dsp_mod_trigger(p, TRIGGER)) extreme = x;
    extreme = x < extreme ? x : extreme;
    p.output = extreme;
}

void synth_dsp_mod_max::process(synth_dsp_mod_process_param_t& p) {
    const float x = synth_dsp_mod_value_source(p, INPUT);
    if (synth_dsp_mod_trigger(p, TRIGGER)) extreme = x;
    extreme = x > extreme ? x : extreme;
    p.output = extreme;
}

void synth_dsp_mod_lerp::process(synth_dsp_mod_process_param_t& p) {
    const float a = synth_dsp_mod_value_source(p, LERP_BEGIN);
    const float b = synth_dsp_mod_value_source(p, LERP_END);
    // Amounts outside 0..1 extrapolate, as far as the value range goes.
    p.output = limit(a + (b - a) * synth_dsp_mod_value_source(p, LERP_AMOUNT), -1.0f, 1.0f);
}

void synth_dsp_mod_morph::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) {
        float p1 = limit(synth_dsp_mod_unit(p, MORPH_STOP1), MORPH_STOP1_LO, MORPH_STOP1_HI);
        const float p2 = limit(synth_dsp_mod_unit(p, MORPH_STOP2), MORPH_STOP2_LO, MORPH_STOP2_HI);
        // Equal stops are pulled apart: 0.5 and 0.5 become 0.49 and 0.5.
        if (p1 == p2) p1 = p2 - MORPH_STOP_GAP;
        // Moving the first stop below the second must not put it at 0, where
        // the first segment would have no width.
        if (p1 < MORPH_STOP1_LO) p1 = MORPH_STOP1_LO;
        // The stops may be set in either order; sorting them leaves the four values in slot order.
        lo = p1 < p2 ? p1 : p2;
        hi = p1 < p2 ? p2 : p1;
        for (unsigned k = 0; k < 4; ++k) v[k] = synth_dsp_mod_bipolar(p, MORPH_VALUE1 + k);
    }
    const float x = synth_dsp_mod_value_source(p, MORPH_AMOUNT);
    float out;
    // With stops at 0.25 and 0.75, an amount of 0.5 lands halfway between `v[1]` and `v[2]`.
    if (x < lo) out = v[0] + (v[1] - v[0]) * x / lo;
    else if (x < hi) out = v[1] + (v[2] - v[1]) * (x - lo) / (hi - lo);
    else out = v[2] + (v[3] - v[2]) * (x - hi) / (1.0f - hi);
    // Inputs outside 0..1 extrapolate, as far as the values' range goes: a
    // stop near 0 would otherwise multiply a small negative input a
    // thousandfold.
    p.output = limit(out, -1.0f, 1.0f);
}

void synth_dsp_mod_calculate::process(synth_dsp_mod_process_param_t& p) {
    float r = synth_dsp_mod_value_source(p, CALC_INPUT1);
    // Stages run strictly left to right with no precedence: 0.5 add 0.25 multiply 0.5 gives 0.375.
    for (unsigned k = 1; k <= CALC_STAGES; ++k) {
        const float x = synth_dsp_mod_value_source(p, 2 * k + 1);
        switch (p.bytes[2 * k]) {
        case CALC_ADD: r += x; break;
        case CALC_SUBTRACT: r -= x; break;
        case CALC_MULTIPLY: r *= x; break;
        case CALC_MIN: r = x < r ? x : r; break;
        case CALC_MAX: r = x > r ? x : r; break;
        // An unknown operation passes the result on unchanged.
        default: break;
        }
    }
    // Limited only after the last stage, so intermediate results may leave the range: 0.8 + 0.8 -
    // 0.9 still gives 0.7.
    p.output = limit(r, -1.0f, 1.0f);
}
