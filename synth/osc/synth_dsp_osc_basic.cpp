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

} // namespace

void dsp_macro_square::process(float* out, size_t count, float frequency, float pw) {
    // Keep both edges at least two samples' worth of phase apart, so the
    // corrections never overlap and the wave never collapses into DC.
    const float lower = 2.0f * frequency;
    if (pw < lower) pw = lower;
    const float upper = 1.0f - 2.0f * frequency;
    if (pw > upper) pw = upper;

    const float n = float(count);
    const float frequency_step = (frequency - previous_increment) / n;
    const float pw_step = (pw - previous_pw) / n;
    float f = previous_increment;
    float w = previous_pw;
    // The state lives in registers: the output might alias the kernel, so
    // members would go through memory after every store.
    float ph = phase;
    float next = next_sample;
    bool is_high = high;
    for (size_t i = 0; i < count; ++i) {
        f += frequency_step;
        w += pw_step;
        ph += f;
        float current = next;
        float extra = 0.0f;
        const bool now_high = ph - w >= 0.0f;
        if (now_high != is_high) {
            is_high = now_high;
            // A width moving faster than the phase can cross it by more
            // than one sample's step, either way; the correction stays a
            // one-step one in the step's own direction.
            float x = (ph - w) / f;
            if (!(x > 0.0f)) x = 0.0f; // also NaN
            if (x > 1.0f) x = 1.0f;
            const float d = now_high ? 1.0f : -1.0f;
            current += d * step_before(x);
            extra = -d * step_after(x);
        }
        if (ph >= 1.0f) {
            ph -= 1.0f;
            is_high = false;
            const float x = ph / f;
            current -= step_before(x);
            extra += step_after(x);
        }
        next = (ph < w ? 0.0f : 1.0f) + extra;
        out[i] = 2.0f * current - 1.0f;
    }
    phase = ph;
    next_sample = next;
    high = is_high;
    previous_increment = frequency;
    previous_pw = pw;
}

void synth_dsp_osc_sine::advance(synth_dsp_osc_process_param_t& p, float* phases) {
    synth_dsp_osc_ramp_t ramp = synth_dsp_osc_ramp_begin(previous_increment_, synth_dsp_osc_increment(p));
    // The phase lives in a register: the output might alias the object, so a
    // member would go through memory on every sample.
    float phase = phase_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        phase += ramp.next();
        // Only past 1.0: a phase of exactly 1.0 reads the table's last
        // interval, which the quarter-period tail covers.
        if (phase > 1.0f) phase -= 1.0f;
        if (phases != nullptr) phases[i] = phase;
    }
    phase_ = phase;
}

void synth_dsp_osc_sine::process(synth_dsp_osc_process_param_t& p) {
    // The phases are stored first and read through the table in a second
    // pass, which keeps the table reads off the phase's chain.
    float* const out = p.output;
    advance(p, out);
    sine_read_all(out, SYNTH_CHUNK);
}

// The phase goes on as if heard, so that a note that opens the mix again
// finds the sine where it would have been.
bool synth_dsp_osc_sine::advance_unheard(synth_dsp_osc_process_param_t& p) {
    advance(p, nullptr);
    return true;
}

void synth_dsp_osc_triangle::process(synth_dsp_osc_process_param_t& p) {
    synth_dsp_osc_ramp_t ramp = synth_dsp_osc_ramp_begin(previous_increment_, synth_dsp_osc_increment(p));
    // Locals for the state, as in the sine.
    float* const out = p.output;
    float phase = phase_, next = next_sample_;
    bool rising = rising_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i)
        out[i] = dsp_macro_slope_process<false>(phase, next, rising, ramp.next(), TRIANGLE_PW, TRIANGLE_SLOPE,
                                                TRIANGLE_SLOPE);
    phase_ = phase;
    next_sample_ = next;
    rising_ = rising;
}

void synth_dsp_osc_square::process(synth_dsp_osc_process_param_t& p) {
    pulse_width_ = dsp_smooth_step(pulse_width_, synth_dsp_osc_unit(p, SQUARE_BYTE_PULSE_WIDTH), DSP_SMOOTH_CHUNK);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p), pulse_width_);
}

void synth_dsp_osc_sawtooth::process(synth_dsp_osc_process_param_t& p) {
    synth_dsp_osc_ramp_t ramp = synth_dsp_osc_ramp_begin(previous_increment_, synth_dsp_osc_increment(p));
    // Locals for the state, as in the sine.
    float* const out = p.output;
    float phase = phase_, next = next_sample_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float f = ramp.next();
        phase += f;
        float current = next;
        float extra = 0.0f;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            const float x = phase / f;
            extra = step_after(x);
            current -= step_before(x);
        }
        next = phase + extra;
        out[i] = 2.0f * current - 1.0f;
    }
    phase_ = phase;
    next_sample_ = next;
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
