#include "synth/fx/synth_dsp_fx_level.h"

#include <cmath>

#include "synth/dsp_smooth_block.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/osc/tables/dsp_macro_sine_table.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double HALF_POWER = 0.70710678118654752440; // sqrt(1/2)

// The fade runs from entry FADE_FIRST to entry FADE_LAST; both ends are flat
// so that the extremes of the knob really are one bus alone.
constexpr unsigned FADE_FIRST = 3;
constexpr unsigned FADE_LAST = 254;
constexpr float FADE_STEPS = 255.0f; // mix x 255 indexes the tables

// Taylor series, accurate to double precision on 0..pi/2.
constexpr double series_sin(double x) {
    double term = x, sum = x;
    for (int n = 1; n < 14; ++n) {
        term *= -x * x / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
constexpr double series_cos(double x) {
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 14; ++n) {
        term *= -x * x / double((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

constexpr double fade_angle(unsigned k) {
    if (k <= FADE_FIRST) return 0.0;
    if (k >= FADE_LAST) return PI / 2.0;
    return PI / 2.0 * double(k - FADE_FIRST) / double(FADE_LAST - FADE_FIRST);
}

template <bool rising> constexpr std::array<float, DSP_CROSSFADER_TABLE_SIZE> fade_table() {
    std::array<float, DSP_CROSSFADER_TABLE_SIZE> t{};
    for (unsigned k = 0; k < DSP_CROSSFADER_TABLE_SIZE; ++k)
        t[k] = float(HALF_POWER * (rising ? series_sin(fade_angle(k)) : series_cos(fade_angle(k))));
    return t;
}

// Tremolo rate: linear in the speed value up to 126, and exactly 7 Hz at 127.
constexpr float TREMOLO_RATE_PER_STEP = 1.1230468e-6f; // cycles per sample per speed step
constexpr float TREMOLO_RATE_AT_0 = 2.0833334e-6f;     // 0.1 Hz
constexpr float TREMOLO_RATE_AT_127 = 0.00014583333f;  // 7 Hz

// The VCA's gain ramp. No AVX2 clone: its wider loads came out slower on a
// bus that was just written.
void vca_loop(float* bus, float target, float from) {
    // A quiet enough input would come out subnormal.
    // Settled: the ramp's two ends round to the gain it starts from, and so
    // (rounding being monotonic, the powers between them) does every step.
    const float end = target + from * dsp_smooth_block_powers[SYNTH_CHUNK - 1];
    if (end == target + from && end == target + from * dsp_smooth_block_powers[0]) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) bus[i] = dsp_fx_flush(bus[i] * end);
        return;
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) bus[i] = dsp_fx_flush(bus[i] * (target + from * dsp_smooth_block_powers[i]));
}

} // namespace

constexpr std::array<float, DSP_CROSSFADER_TABLE_SIZE> dsp_crossfader_fade_in = fade_table<true>();
constexpr std::array<float, DSP_CROSSFADER_TABLE_SIZE> dsp_crossfader_fade_out = fade_table<false>();

float synth_dsp_fx_tremolo_rate(float speed) {
    if (speed >= 127.0f) return TREMOLO_RATE_AT_127;
    return TREMOLO_RATE_PER_STEP * speed + TREMOLO_RATE_AT_0;
}

void synth_dsp_fx_vca::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    const float target = synth_dsp_fx_unit(p, SYNTH_DSP_FX_VCA_BYTE_LEVEL);
    const float from = gain - target;
    vca_loop(bus, target, from);
    gain = target + from * dsp_smooth_block_powers[SYNTH_CHUNK - 1];
}

void synth_dsp_fx_tremolo::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    const float depth_target = synth_dsp_fx_unit(p, SYNTH_DSP_FX_TREMOLO_BYTE_AMOUNT);
    const float depth_from = depth - depth_target;
    // The phase after step i is the sum of the smoothed rates so far, which
    // the closed form of the smoother gives directly.
    const float rate_target = synth_dsp_fx_tremolo_rate(synth_dsp_fx_value(p, SYNTH_DSP_FX_TREMOLO_BYTE_SPEED));
    const float rate_from = rate - rate_target;
    const float start = phase;
    // Three passes, so that the two without table reads run as vectors:
    // the table positions, the reads, and the gains.
    alignas(16) float fraction[SYNTH_CHUNK];
    alignas(16) int entry[SYNTH_CHUNK];
    alignas(16) float low[SYNTH_CHUNK];
    alignas(16) float high[SYNTH_CHUNK];
    alignas(16) float at[SYNTH_CHUNK];
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        // A chunk moves the phase by at most 0.007, so q < 2; a phase of
        // exactly 1 wraps to 0 here, which reads the same sine.
        const float q = start + (dsp_smooth_block_steps[i] * rate_target + rate_from * dsp_smooth_block_power_sums[i]);
        at[i] = q - float(int(q));
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float j = at[i] * float(DSP_MACRO_SINE_STEPS);
        entry[i] = int(j);
        fraction[i] = j - float(entry[i]);
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        low[i] = dsp_macro_sine_table[size_t(entry[i])];
        high[i] = dsp_macro_sine_table[size_t(entry[i]) + 1];
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float s = low[i] + (high[i] - low[i]) * fraction[i];
        const float d = depth_target + depth_from * dsp_smooth_block_powers[i];
        bus[i] = dsp_fx_flush(bus[i] - std::fabs(s * d) * bus[i]);
    }
    phase = at[SYNTH_CHUNK - 1];
    rate = rate_target + rate_from * dsp_smooth_block_powers[SYNTH_CHUNK - 1];
    depth = depth_target + depth_from * dsp_smooth_block_powers[SYNTH_CHUNK - 1];
}

void synth_dsp_fx_crossfader::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    const float* const other = synth_dsp_fx_other_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    const float m = synth_dsp_fx_unit(p, SYNTH_DSP_FX_CROSSFADER_BYTE_MIX);
    float other_target, this_target;
    if (m >= 1.0f) {
        other_target = dsp_crossfader_fade_in[DSP_CROSSFADER_TABLE_SIZE - 1];
        this_target = dsp_crossfader_fade_out[DSP_CROSSFADER_TABLE_SIZE - 1];
    } else {
        // m is never below 0: parameter values are clamped to 0..127.
        const float x = m * FADE_STEPS;
        const unsigned i = unsigned(x);
        const float t = x - float(i);
        other_target = dsp_crossfader_fade_in[i] + (dsp_crossfader_fade_in[i + 1] - dsp_crossfader_fade_in[i]) * t;
        this_target = dsp_crossfader_fade_out[i] + (dsp_crossfader_fade_out[i + 1] - dsp_crossfader_fade_out[i]) * t;
    }
    float* const go = p.scratch[0];
    float* const gt = p.scratch[1];
    dsp_smooth_block(go, other_gain, other_target);
    dsp_smooth_block(gt, this_gain, this_target);
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) bus[i] = dsp_fx_flush(gt[i] * bus[i] + go[i] * other[i]);
}
