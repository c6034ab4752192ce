#include "synth/osc/physical/synth_dsp_osc_melodica.h"

#include <xmmintrin.h>

#include <cmath>

#include "synth/osc/macro/synth_dsp_osc_artin_percussion.h"

namespace {

constexpr unsigned BYTE_TIMBRE = SYNTH_DSP_OSC_BYTE_PARAM; // [4]
constexpr unsigned BYTE_COLOR = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_OVERSAMPLING = SYNTH_DSP_OSC_BYTE_PARAM + 2;
constexpr unsigned BYTE_TRIGGER = SYNTH_DSP_OSC_BYTE_PARAM + 3;

constexpr float LEAST_DRIVE = 0.8f, MOST_DRIVE = 7.0f;
constexpr float SLOT_BIAS = 0.35f;           // the tongue rests off the slot's centre
constexpr float SWELL_PER_CHUNK = 0.03f;     // from rest to full swing in about 33 ms
constexpr float CHAMBER_LOW_HZ = 500.0f, CHAMBER_OCTAVES = 2.5f;
constexpr float CHAMBER_DAMPING = 0.35f;
constexpr float CHAMBER_MIX = 0.8f;
constexpr float DC_POLE = 0.995f;
constexpr float OUTPUT_GAIN = 0.6f;
constexpr float FLOOR = 1e-6f;

// Soft saturation, flat beyond +-3.
inline float saturate(float x) {
    x = x > 3.0f ? 3.0f : x;
    x = x < -3.0f ? -3.0f : x;
    return x * (x * x + 27.0f) / (9.0f * x * x + 27.0f);
}

// The flow through the slot at `count` samples (a multiple of 48) of the
// reed's swing: the swing from the partial rotation, four samples at a time
// through the saturation.
void reed(float* __restrict out, size_t count, uint32_t& phase, uint32_t increment, float swing, float swing_step,
          float drive) {
    for (size_t b = 0; b < count; b += SYNTH_CHUNK) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) out[b + i] = 0.0f;
        const float from = swing + swing_step * float(b);
        const dsp_artin_partial_t tongue{out + b, &phase, increment, from / 32639.0f, swing_step / 32639.0f};
        dsp_artin_partials_add(&tongue, 1, SYNTH_CHUNK);
    }
    const __m128 d = _mm_set1_ps(drive), bias = _mm_set1_ps(SLOT_BIAS), hi = _mm_set1_ps(3.0f),
                 lo = _mm_set1_ps(-3.0f), k27 = _mm_set1_ps(27.0f), k9 = _mm_set1_ps(9.0f),
                 offset = _mm_set1_ps(saturate(drive * SLOT_BIAS));
    for (size_t i = 0; i + 4 <= count; i += 4) {
        __m128 x = _mm_mul_ps(d, _mm_add_ps(_mm_loadu_ps(out + i), bias));
        x = _mm_max_ps(lo, _mm_min_ps(hi, x));
        const __m128 x2 = _mm_mul_ps(x, x);
        const __m128 y = _mm_div_ps(_mm_mul_ps(x, _mm_add_ps(x2, k27)), _mm_add_ps(_mm_mul_ps(k9, x2), k27));
        _mm_storeu_ps(out + i, _mm_sub_ps(y, offset));
    }
}

} // namespace

void synth_dsp_osc_melodica::process(synth_dsp_osc_process_param_t& p) {
    const float f = synth_dsp_osc_increment(p);
    // A trigger stops the reed within the chunk (a fade, not a step) and it
    // swells up again from rest after it.
    const float from = swell_;
    if (synth_dsp_osc_triggered(p, p.bytes[BYTE_TRIGGER]))
        swell_ = 0.0f;
    else
        swell_ = swell_ + SWELL_PER_CHUNK > 1.0f ? 1.0f : swell_ + SWELL_PER_CHUNK;
    const float pressure_from = pressure_;
    pressure_ = dsp_smooth_step(pressure_, p.level, DSP_SMOOTH_CHUNK);
    if (pressure_ < FLOOR) pressure_ = 0.0f;
    // Harder blowing brightens the reed as the timbre does.
    const float drive = LEAST_DRIVE + (MOST_DRIVE - LEAST_DRIVE) * timbre_.unit(p, BYTE_TIMBRE) * (0.5f + 0.5f * pressure_);
    const float chamber_hz = CHAMBER_LOW_HZ * std::exp2(CHAMBER_OCTAVES * color_.unit(p, BYTE_COLOR));
    chamber_.set(chamber_hz / 48000.0f, CHAMBER_DAMPING, 0.0f, CHAMBER_MIX, 0.0f);

    float* flow = p.scratch[0];
    if (synth_dsp_osc_value(p, BYTE_OVERSAMPLING) != 0.0f) {
        float twice[2 * SYNTH_CHUNK];
        reed(twice, 2 * SYNTH_CHUNK, phase_, dsp_artin_fix(0.5f * f), from, (swell_ - from) / float(2 * SYNTH_CHUNK),
             drive);
        down_.process(twice, flow);
    } else {
        reed(flow, SYNTH_CHUNK, phase_, dsp_artin_fix(f), from, (swell_ - from) / float(SYNTH_CHUNK), drive);
    }
    const float makeup = OUTPUT_GAIN / saturate(drive);
    const float level_step = (pressure_ - pressure_from) / float(SYNTH_CHUNK);
    float level = pressure_from, x1 = dc_in_, y1 = dc_out_;
    dsp_artin_resonant_filter chamber = chamber_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        // The slot's uneven flow carries a mean that the chamber does not pass on.
        const float y = flow[i] - x1 + DC_POLE * y1;
        x1 = flow[i];
        y1 = std::fabs(y) < FLOOR ? 0.0f : y;
        level += level_step;
        p.output[i] = level * makeup * (y1 + chamber.process(y1));
    }
    dc_in_ = x1, dc_out_ = y1;
    chamber_ = chamber;
}
