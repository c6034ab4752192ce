#include "synth/osc/synth_dsp_osc_basic.h"
#include "synth/dsp_vector_clones.h"

#include "synth/osc/tables/dsp_macro_sine_table.h"
#include "synth/osc/kernels/dsp_macro_slope.h"
#include "synth/dsp_random.h"

namespace {

constexpr unsigned SQUARE_BYTE_PULSE_WIDTH = SYNTH_DSP_OSC_BYTE_PARAM;
constexpr float TRIANGLE_PW = 0.5f;
constexpr float TRIANGLE_SLOPE = 2.0f;

// Two-sample polynomial correction of a unit step that happened a fraction x
// of a sample before the current sample: the sample before the step gains
// x^2 / 2, the one after loses (1 - x)^2 / 2.
inline float step_before(float x) { return x * x * 0.5f; }
inline float step_after(float x) { return (1.0f - x) * (1.0f - x) * 0.5f; }

// The sine's second pass: phases to table reads, in place. Built twice, and
// the wider vectors (with their gathers) are taken where the processor has
// them.
DSP_VECTOR_CLONES void sine_read_all(float* io, size_t n) {
    for (size_t i = 0; i < n; ++i) io[i] = dsp_macro_sine_read(io[i]);
}

// The phase after n samples of a chunk that starts at `start` with the
// increment f0 + k s in its k-th sample: n f0 + s n (n + 1) / 2 on, whole
// cycles dropped. Truncation is the floor, the sum being positive.
inline double phase_after(double start, double f0, double s, double n, double& whole) {
    const double u = start + n * f0 + s * (n * (n + 1.0) * 0.5);
    whole = double(int32_t(u));
    return u - whole;
}

template <bool DETAIL>
DSP_VECTOR_CLONES void phase_run(double start, double f0, double s, float* __restrict phases,
                                 float* __restrict increments, float* __restrict wraps) {
    // Whole cycles passed by the end of each sample, none before the first.
    float wholes[SYNTH_CHUNK + 1];
    wholes[0] = 0.0f;
    // A signed counter: its conversion to double is one vector instruction.
    for (int32_t i = 0; i < int32_t(SYNTH_CHUNK); ++i) {
        const double n = double(i + 1);
        double whole;
        phases[i] = float(phase_after(start, f0, s, n, whole));
        if (DETAIL) {
            increments[i] = float(f0 + n * s);
            wholes[i + 1] = float(whole);
        }
    }
    if (DETAIL)
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) wraps[i] = wholes[i + 1] - wholes[i];
}

// The waveform passes below work on masks held as 0.0f or 1.0f, combined by
// arithmetic and single comparisons, so that their loops vectorize.
inline float mask(bool b) { return b ? 1.0f : 0.0f; }

// The sawtooth from its phases. `left[i]` is what sample i - 1 leaves for
// sample i (its level and the after-part of its correction).
DSP_VECTOR_CLONES void saw_from_phases(float* __restrict out, const float* __restrict ph,
                                       const float* __restrict inc, const float* __restrict wrap,
                                       float& next_sample) {
    float left[SYNTH_CHUNK + 1], own[SYNTH_CHUNK];
    left[0] = next_sample;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float x = ph[i] / inc[i];
        own[i] = -wrap[i] * step_before(x);
        left[i + 1] = ph[i] + wrap[i] * step_after(x);
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) out[i] = 2.0f * (left[i] + own[i]) - 1.0f;
    next_sample = left[SYNTH_CHUNK];
}

// The triangle from its phases: rising below the corner at TRIANGLE_PW,
// falling above it, both corners rounded (see dsp_macro_slope_process).
DSP_VECTOR_CLONES void triangle_from_phases(float* __restrict out, const float* __restrict ph,
                                            const float* __restrict inc, const float* __restrict wrap,
                                            float& next_sample, bool& rising) {
    using namespace dsp_macro_slope_private;
    constexpr float up = TRIANGLE_SLOPE, down = TRIANGLE_SLOPE;
    float was_rising[SYNTH_CHUNK + 1], left[SYNTH_CHUNK + 1], own[SYNTH_CHUNK];
    was_rising[0] = mask(rising);
    // A wrap leaves the phase rising, as does a phase below the corner.
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float below = mask(ph[i] < TRIANGLE_PW);
        was_rising[i + 1] = below > wrap[i] ? below : wrap[i];
    }
    left[0] = next_sample;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float f = inc[i], p = ph[i];
        const float m = (up + down) * f;
        // Distance past the corner, the wrap not yet taken.
        const float d = p + wrap[i] - TRIANGLE_PW;
        const float corner = mask(was_rising[i] != mask(d < 0.0f)) * m;
        const float wrapped = wrap[i] * m;
        const float t = d * 0.5f / f;
        const float tw = p * 0.5f / f;
        const float value = was_rising[i + 1] != 0.0f ? p * up : 1.0f - (p - TRIANGLE_PW) * down;
        own[i] = wrapped * rise_current(tw) - corner * rise_current(t);
        left[i + 1] = value + (wrapped * rise_next(tw) - corner * rise_next(t));
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) out[i] = 2.0f * (left[i] + own[i]) - 1.0f;
    next_sample = left[SYNTH_CHUNK];
    rising = was_rising[SYNTH_CHUNK] != 0.0f;
}

// The pulse from its phases and the width of each sample: low below the
// width, high above it.
DSP_VECTOR_CLONES void square_from_phases(float* __restrict out, const float* __restrict ph,
                                          const float* __restrict inc, const float* __restrict wrap,
                                          float pw0, float pw_step, float& next_sample, bool& high) {
    float width[SYNTH_CHUNK], was_high[SYNTH_CHUNK + 1], left[SYNTH_CHUNK + 1], own[SYNTH_CHUNK];
    for (int32_t i = 0; i < int32_t(SYNTH_CHUNK); ++i) width[i] = pw0 + float(i + 1) * pw_step;
    // A wrap leaves the pulse low; otherwise it is high from the width on.
    was_high[0] = mask(high);
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) was_high[i + 1] = (1.0f - wrap[i]) * mask(ph[i] - width[i] >= 0.0f);
    left[0] = next_sample;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float f = inc[i], p = ph[i], w = width[i];
        const float dh = p + wrap[i] - w;
        const float now_high = mask(dh >= 0.0f);
        // A width moving faster than the phase can cross it by more than
        // one sample's step, either way; the correction stays a one-step
        // one in the step's own direction.
        float x = dh / f;
        x = x > 0.0f ? x : 0.0f; // also NaN
        x = x < 1.0f ? x : 1.0f;
        const float edge = mask(now_high != was_high[i]) * (2.0f * now_high - 1.0f);
        const float xw = p / f;
        own[i] = edge * step_before(x) - wrap[i] * step_before(xw);
        left[i + 1] = mask(p >= w) + (wrap[i] * step_after(xw) - edge * step_after(x));
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) out[i] = 2.0f * (left[i] + own[i]) - 1.0f;
    next_sample = left[SYNTH_CHUNK];
    high = was_high[SYNTH_CHUNK] != 0.0f;
}

double ramp_step(float from, float to) { return (double(to) - double(from)) * (1.0 / double(SYNTH_CHUNK)); }

} // namespace

void dsp_osc_phase::chunk(float target, float* phases, float* increments, float* wraps) {
    const double f0 = previous_increment, s = ramp_step(previous_increment, target);
    if (increments != nullptr) phase_run<true>(phase, f0, s, phases, increments, wraps);
    else phase_run<false>(phase, f0, s, phases, nullptr, nullptr);
    skip(target);
}

void dsp_osc_phase::skip(float target) {
    double whole;
    phase = phase_after(phase, previous_increment, ramp_step(previous_increment, target), double(SYNTH_CHUNK), whole);
    previous_increment = target;
}

void dsp_macro_square::process(float* out, float frequency, float pw) {
    // Keep both edges at least two samples' worth of phase apart, so the
    // corrections never overlap and the wave never collapses into DC.
    const float lower = 2.0f * frequency;
    if (pw < lower) pw = lower;
    const float upper = 1.0f - 2.0f * frequency;
    if (pw > upper) pw = upper;

    alignas(16) float ph[SYNTH_CHUNK], inc[SYNTH_CHUNK], wrap[SYNTH_CHUNK];
    phase.chunk(frequency, ph, inc, wrap);
    square_from_phases(out, ph, inc, wrap, previous_pw, (pw - previous_pw) / float(SYNTH_CHUNK), next_sample, high);
    previous_pw = pw;
}

void synth_dsp_osc_sine::process(synth_dsp_osc_process_param_t& p) {
    // The phases are stored first and read through the table in a second
    // pass.
    float* const out = p.output;
    phase_.chunk(synth_dsp_osc_increment(p), out);
    sine_read_all(out, SYNTH_CHUNK);
}

// The phase goes on as if heard, so that a note that opens the mix again
// finds the sine where it would have been.
bool synth_dsp_osc_sine::advance_unheard(synth_dsp_osc_process_param_t& p) {
    phase_.skip(synth_dsp_osc_increment(p));
    return true;
}

void synth_dsp_osc_triangle::process(synth_dsp_osc_process_param_t& p) {
    alignas(16) float ph[SYNTH_CHUNK], inc[SYNTH_CHUNK], wrap[SYNTH_CHUNK];
    phase_.chunk(synth_dsp_osc_increment(p), ph, inc, wrap);
    triangle_from_phases(p.output, ph, inc, wrap, next_sample_, rising_);
}

void synth_dsp_osc_square::process(synth_dsp_osc_process_param_t& p) {
    pulse_width_ = dsp_smooth_step(pulse_width_, synth_dsp_osc_unit(p, SQUARE_BYTE_PULSE_WIDTH), DSP_SMOOTH_CHUNK);
    kernel_.process(p.output, synth_dsp_osc_increment(p), pulse_width_);
}

void synth_dsp_osc_sawtooth::process(synth_dsp_osc_process_param_t& p) {
    alignas(16) float ph[SYNTH_CHUNK], inc[SYNTH_CHUNK], wrap[SYNTH_CHUNK];
    phase_.chunk(synth_dsp_osc_increment(p), ph, inc, wrap);
    saw_from_phases(p.output, ph, inc, wrap, next_sample_);
}

// Built twice, and the wider vectors are taken where the processor has them.
DSP_VECTOR_CLONES void dsp_noise_source::process(float* out, size_t n) {
    const uint32_t c = count, s = step, k = key;
    for (size_t i = 0; i < n; ++i) out[i] = dsp_noise_from_word(hash((c + uint32_t(i)) * s + k));
    count = c + uint32_t(n);
}

void synth_dsp_osc_noise::process(synth_dsp_osc_process_param_t& p) {
    if (!source_.keyed()) source_.seed(dsp_random(), dsp_random(), dsp_random());
    source_.process(p.output, SYNTH_CHUNK);
}
