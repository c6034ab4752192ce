/*
 * Reshapes one value source per modulator: scaling to bounds, bending by a curve, rounding to
 * steps, changing polarity, smoothing, and limiting, wrapping or folding. Factors that cost a
 * division or table read are mostly cached behind a watch on their bytes, while the source itself
 * is read afresh in each call. The three bounded modulators share one interval step, which sorts
 * the bounds and mirrors the input before their own rule applies. Only the smoothing stages carry
 * signal state from call to call.
 */
#include "synth/mod/synth_dsp_mod_shaping.h"

#include <cmath>

#include "synth/tables/dsp_curve_tables.h"
#include "synth/tables/dsp_smoother_tables.h"

namespace {

enum : unsigned { INPUT = 1 };
enum : unsigned { XFORM_MIN = 2, XFORM_MAX = 3, XFORM_CURVE = 4, XFORM_CURVE_TYPE = 5, XFORM_RISE = 6, XFORM_FALL = 7 };
enum : unsigned { CURVE_SHAPE = 2, CURVE_AMOUNT = 3 };
enum : unsigned { QUANTIZE_STEPS = 2, POLARITY_CHANGE = 2 };
enum : unsigned { SMOOTH_RISE = 2, SMOOTH_FALL = 3, SMOOTH_SHAPE = 4, SMOOTH_LINK = 5, SMOOTH_RESET = 6 };
enum : unsigned { BOUND_MIN = 2, BOUND_MAX = 3 };

constexpr unsigned char CURVE_SIGMOID = 1;
constexpr float BOUND_DIVISOR = 127.0f; // bounds reach exactly 1 at 127
constexpr unsigned QUANTIZE_FEWEST_STEPS = 2;

// An interval from two bound parameters; bounds given the wrong way round
// mirror the input inside it.
struct interval_t {
    float lo, hi, y;
};
// Bounds of 0.8 and 0.2 give lo 0.2 and hi 0.8, and an input of 0.3 is mirrored to 0.7. The
// divisions run again only when a bound byte changes.
interval_t interval_of(synth_dsp_mod_bounds& bounds, const synth_dsp_mod_process_param_t& p, float input) {
    if (bounds.watch.changed(p.bytes)) {
        bounds.a = synth_dsp_mod_value(p, BOUND_MIN) / BOUND_DIVISOR;
        bounds.b = synth_dsp_mod_value(p, BOUND_MAX) / BOUND_DIVISOR;
    }
    const float a = bounds.a, b = bounds.b;
    return {a < b ? a : b, a < b ? b : a, b < a ? a + b - input : input};
}

float limit(float y, float lo, float hi) {
    // Written so that NaN also ends at lo.
    if (!(y > lo)) return lo;
    return y < hi ? y : hi;
}

} // namespace

// Each half of the amount range has its own pair of curves, with a null pointer for the straight
// line. The weight restarts at the middle: 0.25 and 0.75 both give 0.5, and 0.5 itself gives 0.
synth_dsp_mod_curve_blend_t synth_dsp_mod_curve_blend(float amount, unsigned char curve_type) {
    const bool sigmoid = curve_type == CURVE_SIGMOID;
    // The line is read as itself, and a blend at its end needs one curve.
    if (amount < 0.5f)
        return {sigmoid ? dsp_curve_table_sigplateau.data() : dsp_curve_table_log.data(), nullptr, 2.0f * amount};
    return {nullptr, sigmoid ? dsp_curve_table_sig.data() : dsp_curve_table_exp.data(), 2.0f * amount - 1.0f};
}

// Prepares the blend on each call; the modulators here keep theirs until a byte changes.
float synth_dsp_mod_curve_stage(float y, float amount, unsigned char curve_type) {
    return synth_dsp_mod_curve_apply(synth_dsp_mod_curve_blend(amount, curve_type), y);
}

void synth_dsp_mod_xform::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) {
        a = synth_dsp_mod_value(p, XFORM_MIN) / BOUND_DIVISOR;
        b = synth_dsp_mod_value(p, XFORM_MAX) / BOUND_DIVISOR;
        blend = synth_dsp_mod_curve_blend(synth_dsp_mod_unit(p, XFORM_CURVE), p.bytes[XFORM_CURVE_TYPE]);
        // The tables are read at the raw time value, so the unit the ramp
        // keeps is that value over 127.
        rise = synth_dsp_mod_value(p, XFORM_RISE) / DSP_SMOOTHER_POSITION_MAX;
        fall = synth_dsp_mod_value(p, XFORM_FALL) / DSP_SMOOTHER_POSITION_MAX;
    }
    const float input = synth_dsp_mod_value_source(p, INPUT);
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    // Limiting comes before the curve, so the curve is handed a value inside the bounds.
    float y = limit(b < a ? a + b - input : input, lo, hi);
    y = synth_dsp_mod_curve_apply(blend, y);
    // The direction is chosen from where the slew stands now, so a reversal of the input switches
    // between rise and fall.
    p.output = synth_dsp_smoother_ramp(slew, y, slew.current <= y ? rise : fall);
}

void synth_dsp_mod_curve::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) blend = synth_dsp_mod_curve_blend(synth_dsp_mod_unit(p, CURVE_AMOUNT), p.bytes[CURVE_SHAPE]);
    p.output = synth_dsp_mod_curve_apply(blend, synth_dsp_mod_value_source(p, INPUT));
}

void synth_dsp_mod_quantize::process(synth_dsp_mod_process_param_t& p) {
    unsigned n = static_cast<unsigned>(synth_dsp_mod_value(p, QUANTIZE_STEPS)) & 0xFFu;
    // Step values 0, 1 and 2 all mean two levels, which also keeps the divisor below from being 0.
    if (n < QUANTIZE_FEWEST_STEPS + 1) n = QUANTIZE_FEWEST_STEPS;
    const float steps = float(n - 1);
    // Five levels have four gaps: an input of 0.3 becomes 1.2, rounds to 1 and gives 0.25.
    p.output = std::round(synth_dsp_mod_value_source(p, INPUT) * steps) / steps;
}

void synth_dsp_mod_polarize::process(synth_dsp_mod_process_param_t& p) {
    const float x = synth_dsp_mod_value_source(p, INPUT);
    // An input outside the range it is converted from stays at the edge of
    // the range it is converted to.
    p.output = p.bytes[POLARITY_CHANGE] != 0 ? limit(x * 0.5f + 0.5f, 0.0f, 1.0f) : limit(2.0f * x - 1.0f, -1.0f, 1.0f);
}

void synth_dsp_mod_smooth::process(synth_dsp_mod_process_param_t& p) {
    const float x = synth_dsp_mod_value_source(p, INPUT);
    if (watch.changed(p.bytes)) {
        rise = synth_dsp_mod_unit(p, SMOOTH_RISE);
        // While linked, the fall time follows rise and its own byte has no effect.
        fall = p.bytes[SMOOTH_LINK] != 0 ? rise : synth_dsp_mod_unit(p, SMOOTH_FALL);
        rise_factor = dsp_table_read(dsp_smoother_table_exponential_time_constant, DSP_SMOOTHER_POSITION_MAX * rise);
        fall_factor = dsp_table_read(dsp_smoother_table_exponential_time_constant, DSP_SMOOTHER_POSITION_MAX * fall);
    }
    if (synth_dsp_mod_trigger(p, SMOOTH_RESET)) {
        // Both smoothers take on the input, so neither glides on from its old value, whichever
        // shape is selected.
        linear.current = x;
        linear.remaining = 0;
        exponential = x;
    }
    // The linear and exponential smoothers both run in each call, so a change of shape finds a
    // state that has been following the input.
    const float lin = synth_dsp_smoother_ramp(linear, x, x >= linear.current ? rise : fall);
    const float c = x >= exponential ? rise_factor : fall_factor;
    // The factor is the share of the distance that remains: from 1 toward 0 with 0.9, the next
    // value is 0.9.
    exponential = (exponential - x) * c + x;
    p.output = p.bytes[SMOOTH_SHAPE] != 0 ? lin : exponential;
}

void synth_dsp_mod_clamp::process(synth_dsp_mod_process_param_t& p) {
    const interval_t r = interval_of(bounds, p, synth_dsp_mod_value_source(p, INPUT));
    p.output = limit(r.y, r.lo, r.hi);
}

void synth_dsp_mod_wrap::process(synth_dsp_mod_process_param_t& p) {
    const interval_t r = interval_of(bounds, p, synth_dsp_mod_value_source(p, INPUT));
    const float width = r.hi - r.lo;
    // Equal bounds leave no interval to divide by, so the input passes through.
    if (!(width > 0.0f)) {
        p.output = r.y;
        return;
    }
    // Counts whole widths from lo. Between 0.2 and 0.6, an input of 0.7 gives n = 1 and wraps to
    // 0.3; 0.1 gives n = -1 and wraps to 0.5.
    const float n = std::floor((r.y - r.lo) / width);
    // The limit catches rounding that lands just outside the interval.
    p.output = limit(r.y - n * width, r.lo, r.hi);
}

void synth_dsp_mod_fold::process(synth_dsp_mod_process_param_t& p) {
    const interval_t r = interval_of(bounds, p, synth_dsp_mod_value_source(p, INPUT));
    const float width = r.hi - r.lo;
    if (!(width > 0.0f)) {
        p.output = r.y;
        return;
    }
    const float n = std::floor((r.y - r.lo) / width);
    const float within = r.y - n * width;
    // Below lo, n is negative and an odd one leaves -1, so the test is against 0 and not for 1.
    const bool odd = std::fmod(n, 2.0f) != 0.0f;
    // Odd intervals run backwards: between 0.2 and 0.6, an input of 0.7 has within = 0.3 and folds
    // to 0.8 - 0.3 = 0.5.
    p.output = limit(odd ? r.lo + r.hi - within : within, r.lo, r.hi);
}
