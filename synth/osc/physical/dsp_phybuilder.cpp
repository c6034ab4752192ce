/*
 * Works out, once per block, the control parameters and pitch correction of a wind model and
 * passes them to the process overload that takes a pitch offset. The parameters start as the
 * model's constants, gain note-dependent keyscales and then mappings from breath, note, bend,
 * ramps, sines and macros, and are clamped to 0..1 at the end. Ramps, sines, gate and waveguide
 * state live in a dsp_phybuilder_core that the caller supplies. Call reset first: it clears that
 * state and splits the scratch memory into two delay lines, and without it process writes silence.
 */
#include "synth/osc/physical/dsp_phybuilder.h"

#include <array>
#include <cmath>
#include <cstring>

#include "synth/dsp_param.h"
#include "synth/dsp_random.h"
#include "synth/osc/kernels/dsp_fast_math.h"
#include "synth/tables/dsp_constexpr_math.h"
#include "synth/tables/dsp_curve_tables.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

constexpr float TWO_PI = 6.2831853f;
constexpr unsigned SINE_STEPS = 128;
constexpr float RAMP_OCTAVES = 13.0f;
constexpr float SINE_OCTAVES_DOWN = 13.013f;
constexpr float WORD_TO_BIPOLAR = 4.656613e-10f;
constexpr float DIVISOR_FLOOR = 1e-6f; // spans narrower than this count as a step

constexpr std::array<float, SINE_STEPS + 1> make_sin_2pi() {
    std::array<float, SINE_STEPS + 1> t{};
    for (unsigned k = 0; k <= SINE_STEPS; ++k) {
        // Taylor series around the nearest quarter keeps the terms small.
        const double x = 2.0 * 3.14159265358979323846 * double(k) / SINE_STEPS;
        // The series is summed from x = 0 for every entry. Terms reach about 82 near a full turn
        // before they shrink, so the sum is kept in double and rounded to float only at the end.
        double s = 0.0, term = x;
        for (int n = 0; n < 40; ++n) {
            s += term;
            term *= -x * x / double((2 * n + 2) * (2 * n + 3));
        }
        t[k] = float(s);
    }
    return t;
}

inline float clamp01(float x) { return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x; }
inline float clamp(float x, float lo, float hi) { return x < lo ? lo : x > hi ? hi : x; }

// (num / den) clamped to 0..1, where a vanishing span is a step at its start.
inline float unit_ratio(float num, float den) {
    // The negated test also sends negative and NaN spans to the step, so the division below only
    // sees a positive divisor.
    if (!(den > DIVISOR_FLOOR)) return num >= 0.0f ? 1.0f : 0.0f;
    return clamp01(num / den);
}

} // namespace

// Built at compile time, so it can be read during static initialization. The entry past the 128
// steps lets interpolation use i + 1 without wrapping.
constinit const std::array<float, SINE_STEPS + 1> dsp_sin_2pi_table = make_sin_2pi();

// Not sorted as a whole: the second dozen starts again at much lower ratios, so a higher index
// does not mean a faster growl.
const float growl_ratio[DSP_PHYBUILDER_GROWL_RATIOS] = {
    0.125f, 0.1666667f, 0.25f, 0.3333333f, 0.375f, 0.5f,  0.5625f, 0.625f, 0.6666667f, 0.75f, 0.8333333f, 1.0f,
    0.015f, 0.02f,      0.025f, 0.03f,     0.035f, 0.04f, 0.05f,   0.06f,  0.07f,      0.08f, 0.1f,       0.2f};

float dsp_phybuilder_pitch_keyscale_t::get(float k, float b, const float* c) const {
    const float c0 = c[0], c1 = c[1], c2 = c[2];
    unsigned lo_column = 0;
    float t;
    // Breath below the first column keeps that column, since the ratio clamps to 0. With columns
    // at 0.2, 0.5 and 0.9, a breath of 0.35 lies halfway between the first two.
    if (b <= c0 || b <= c1) {
        t = unit_ratio(b - c0, c1 - c0);
    } else if (b <= c2) {
        lo_column = 1;
        t = unit_ratio(b - c1, c2 - c1);
    } else {
        lo_column = 2;
        t = 0.0f;
    }
    const unsigned hi_column = lo_column < 2 ? lo_column + 1 : 2;
    if (!(k > 0.0f)) k = 0.0f;
    if (k > float(DSP_PHYBUILDER_KEYSCALE_ROWS - 1)) k = float(DSP_PHYBUILDER_KEYSCALE_ROWS - 1);
    const unsigned i = static_cast<unsigned>(k);
    // The second row stops at 83. For k = 83 both rows are the same, so the end of the table is
    // held.
    const unsigned j = (i < DSP_PHYBUILDER_KEYSCALE_ROWS - 2 ? i : DSP_PHYBUILDER_KEYSCALE_ROWS - 2) + 1;
    auto row = [&](unsigned r) {
        const float a = float(cents[r][lo_column]);
        return a + (float(cents[r][hi_column]) - a) * t;
    };
    const float a = row(i);
    return (a + (row(j) - a) * (k - float(i))) * 0.01f;
}

float dsp_phybuilder_param_keyscale_t::get(float note) const {
    const unsigned n = count < DSP_PHYBUILDER_BREAKPOINTS ? count : DSP_PHYBUILDER_BREAKPOINTS;
    if (n == 0) return 0.0f;
    const unsigned char b = static_cast<unsigned char>(clamp(note, 0.0f, 127.0f));
    unsigned i = 0;
    // Breakpoints must ascend. The scan does not stop early, so of equal breakpoints the last one
    // wins; a note below them all stays at index 0, where the clamp yields the first value.
    for (unsigned k = 0; k < n; ++k)
        if (breakpoints[k] <= b) i = k;
    const unsigned j = i + 1 < n ? i + 1 : n - 1;
    // Holds the value from the last breakpoint upwards and avoids a division by zero.
    if (breakpoints[j] == breakpoints[i]) return values[i];
    // Uses the unrounded note, so bends glide between breakpoints: from 40 to 60, note 50.5 gives
    // 0.525.
    const float t = clamp01((note - float(breakpoints[i])) / float(breakpoints[j] - breakpoints[i]));
    return values[i] + (values[j] - values[i]) * t;
}

float dsp_phybuilder_mapping_t::get(float x, float scale) const {
    const float lo = from < to ? from : to;
    const float hi = from < to ? to : from;
    // Works on the magnitude; the sign returns at the end. With from = 1 and to = 0, an input of
    // 0.25 gives 0.25 here and 0.75 once reversed. Equal bounds make a step.
    float t = unit_ratio(std::fabs(x) - lo, hi - lo);
    if (to < from) t = 1.0f - t;
    const float a = t;
    const float c = clamp01(curve);
    float v;
    // The curve blends log to linear below 0.5 and linear to exponential above, meeting at pure
    // linear: 0.25 is half log, half linear.
    if (c < 0.5f) {
        const float lg = dsp_curve_read(dsp_curve_table_log, a);
        v = lg + (dsp_curve_read(dsp_curve_table_lin, a) - lg) * 2.0f * c;
    } else {
        const float ln = dsp_curve_read(dsp_curve_table_lin, a);
        v = ln + (dsp_curve_read(dsp_curve_table_exp, a) - ln) * (2.0f * c - 1.0f);
    }
    if (x < 0.0f) v = -v;
    return clamp(offset + gain * scale, -1.0f, 1.0f) * v;
}

float dsp_phybuilder_ramp_t::next() {
    if (!active) return 0.0f;
    // The flag can flip below, but this block still belongs to the old direction. Without the
    // copy, the peak block would return 0 instead of 1. A rise of 4 gives 0, 0.25, 0.5, 0.75, 1, 1
    // and then falls.
    const bool was_falling = falling;
    float value = counter / (falling ? fall : rise);
    counter += 1.0f;
    if (value > 1.0f) {
        counter = 0.0f;
        if (falling) active = false;
        falling = true;
        value = 1.0f;
    }
    return was_falling ? 1.0f - value : value;
}

float dsp_phybuilder_sine_t::next() {
    phase += increment;
    phase -= std::floor(phase);
    const float x = phase * float(SINE_STEPS);
    unsigned i = static_cast<unsigned>(x);
    // Keeps i + 1 inside the table even if the phase rounds up to 1.
    if (i >= SINE_STEPS) i = SINE_STEPS - 1;
    value = dsp_sin_2pi_table[i] + (dsp_sin_2pi_table[i + 1] - dsp_sin_2pi_table[i]) * (x - float(i));
    return value;
}

void dsp_phybuilder_core::apply_keyscales_mappings(const dsp_phybuilder_model_t& model, const dsp_phybuilder_in_t& in,
                                                   bool start, const dsp_phybuilder_macros_t& macros, float* params) {
    std::memcpy(params, model.params, sizeof(float) * DSP_PHYBUILDER_PARAMS);
    for (unsigned k = 0; k < model.param_keyscale_count; ++k) {
        const dsp_phybuilder_param_keyscale_t& ks = model.param_keyscales[k];
        if (ks.count == 0 || ks.destination >= DSP_PHYBUILDER_PARAMS) continue;
        params[ks.destination] += ks.get(in.note);
    }
    if (start)
        for (dsp_phybuilder_ramp_t& r : ramps) {
            // A new start begins again from zero, even if the ramp is still running.
            r.active = true;
            r.falling = false;
            r.counter = 0.0f;
        }
    float sources[DSP_PHYBUILDER_SOURCES];
    sources[0] = 0.0f;
    sources[1] = in.breath;
    sources[2] = in.note * (1.0f / 127.0f);
    sources[3] = in.bend;
    sources[4] = std::fabs(in.bend);
    sources[5] = in.bend > 0.0f ? in.bend : 0.0f;
    sources[6] = in.bend < 0.0f ? -in.bend : 0.0f;
    // Ramps and sines advance by one block per next call, so each is called once here and its
    // result reused; a second call would double its speed.
    sources[7] = ramps[0].next();
    sources[8] = ramps[1].next();
    sources[9] = sines[0].next();
    sources[10] = std::fabs(sources[9]);
    sources[11] = sines[1].next();
    sources[12] = std::fabs(sources[11]);
    for (unsigned k = 0; k < DSP_PHYBUILDER_MACROS; ++k) sources[13 + k] = macros.values[k];
    for (unsigned k = 0; k < model.mapping_count; ++k) {
        const dsp_phybuilder_mapping_t& m = model.mappings[k];
        if (m.source == 0 || m.source >= DSP_PHYBUILDER_SOURCES || m.destination >= DSP_PHYBUILDER_PARAMS) continue;
        // Source 0 is a constant zero, so a mapping scaled by it is set by its offset alone.
        const float scale = m.scale_source < DSP_PHYBUILDER_SOURCES ? sources[m.scale_source] : 0.0f;
        params[m.destination] += m.get(sources[m.source], scale);
    }
    // Clamping waits until all additions are done, so opposing mappings can cancel outside 0..1.
    for (unsigned k = 0; k < DSP_PHYBUILDER_PARAMS; ++k) params[k] = clamp01(params[k]);
    for (unsigned r = 0; r < 2; ++r) {
        // The lengths count blocks, from about 2 at 0 to about 8193 at 1, and take effect in the
        // next block. Adding 1 keeps the ramp's divisor above zero. The indexing relies on rise
        // and fall alternating in the enum.
        ramps[r].rise = dsp_fast_exp2(RAMP_OCTAVES * params[PB_RAMP1_RISE + 2 * r]) + 1.0f;
        ramps[r].fall = dsp_fast_exp2(RAMP_OCTAVES * params[PB_RAMP1_FALL + 2 * r]) + 1.0f;
        // In cycles per block: about 1/8266 at 0 and 0.99 at 1.
        sines[r].increment = dsp_fast_exp2(RAMP_OCTAVES * params[PB_SINE1_RATE + r] - SINE_OCTAVES_DOWN);
    }
}

void dsp_phybuilder_core::process(const dsp_phybuilder_model_t& model, const dsp_phybuilder_in_t& in,
                                  const dsp_phybuilder_macros_t& macros, float* out) {
    const bool now = in.breath > 0.0f && in.note > 0.0f;
    // Only the step from silence to sound counts as a start; a note change under steady breath
    // leaves the ramps running.
    const bool start = now && !gate;
    gate = now;
    float params[DSP_PHYBUILDER_PARAMS];
    apply_keyscales_mappings(model, in, start, macros, params);
    const float span = float(model.note_high) - float(model.note_low);
    float k;
    if (in.note > float(model.note_high)) k = span;
    else if (in.note < float(model.note_low)) k = 0.0f;
    else k = in.note - float(model.note_low);
    k = clamp(k, 0.0f, float(DSP_PHYBUILDER_KEYSCALE_ROWS - 1));
    // The column positions come from the finished parameters, so keyscales and mappings can move
    // them. This has to follow the call above.
    const float offset =
        model.pitch_keyscale != nullptr ? model.pitch_keyscale->get(k, in.breath, params + PB_COLUMN0) : 0.0f;
    process(model, in, start, offset, params, out);
}

void dsp_phybuilder::reset(dsp_phybuilder_core* state, unsigned char* scratch) {
    *state = dsp_phybuilder_core{};
    for (dsp_phybuilder_ramp_t& r : state->ramps) {
        r.rise = 1.0f;
        r.fall = 1.0f;
    }
    float* lines = reinterpret_cast<float*>(scratch);
    std::memset(lines, 0, DSP_PHYBUILDER_SCRATCH_BYTES);
    state->guide.line[0] = lines;
    state->guide.line[1] = lines + DSP_PHYBUILDER_LINE;
    // Only the pointer is kept. The caller still owns the state and the scratch memory, and both
    // must outlive their use here.
    core_ = state;
}

void dsp_phybuilder::process(const dsp_phybuilder_model_t& model, const dsp_phybuilder_in_t& in,
                             const dsp_phybuilder_macros_t& macros, float* out) {
    if (core_ == nullptr) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) out[i] = 0.0f;
        return;
    }
    core_->process(model, in, macros, out);
}
