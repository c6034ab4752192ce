#include "synth/fx/synth_dsp_fx_phaser.h"

#include <cmath>

#include "synth/dsp_smooth.h"
#include "synth/fx/dsp_fx_flush.h"
#include "synth/tables/dsp_engine_rate.h"
#include "synth/tables/dsp_lfo_tables.h"

namespace {

constexpr float PI = 3.14159265f;
constexpr double HALF_CYCLE = 2147483648.0; // 2^31

// The stage gain G = g / (1 + g), g = tan(pi f / rate), at the point 0..1
// of the sweep.
float stage_gain(float sweep) {
    const float hz = SYNTH_DSP_FX_PHASER_LOW_HZ *
                     std::pow(SYNTH_DSP_FX_PHASER_HIGH_HZ / SYNTH_DSP_FX_PHASER_LOW_HZ, sweep);
    const float g = std::tan(PI * hz / float(DSP_ENGINE_RATE));
    return g / (1.0f + g);
}

// Triangle 0..1..0 over one cycle of the phase.
float triangle(uint32_t phase) {
    const double x = double(phase) / HALF_CYCLE;
    return float(x < 1.0 ? x : 2.0 - x);
}

} // namespace

uint32_t synth_dsp_fx_phaser_increment(float rate) {
    return dsp_lfo_increment_at(dsp_lfo_increments, dsp_lfo_position(dsp_chorus_rate_of(rate)));
}

void synth_dsp_fx_phaser::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    // The corner glides across the chunk from where the sweep was to where
    // it is now.
    const float from = stage_gain(triangle(phase));
    phase += synth_dsp_fx_phaser_increment(synth_dsp_fx_value(p, SYNTH_DSP_FX_PHASER_BYTE_RATE)); // wraps: unsigned
    const float to = stage_gain(triangle(phase));
    const float step = (to - from) * (1.0f / float(SYNTH_CHUNK));
    feedback = dsp_smooth_step(feedback, SYNTH_DSP_FX_PHASER_FEEDBACK_MAX * synth_dsp_fx_unit(p, SYNTH_DSP_FX_PHASER_BYTE_FEEDBACK),
                               DSP_SMOOTH_CHUNK);
    const float fb = feedback;

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_PHASER_BYTE_SEND));
    float s[SYNTH_DSP_FX_PHASER_STAGES];
    for (unsigned k = 0; k < SYNTH_DSP_FX_PHASER_STAGES; ++k) s[k] = state[k];
    float y = last;
    float G = from;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        G += step;
        // A stage's v = (x - s) G, lp = v + s, s' = lp + v and y = 2 lp - x,
        // rearranged so that its output waits on one multiply and one add:
        // y = (2G - 1) x + 2 (1 - G) s, s' = 2G x + (1 - 2G) s.
        const float a = 2.0f * G - 1.0f, b = 2.0f - 2.0f * G, c = 2.0f * G, d = 1.0f - 2.0f * G;
        float x = work[i] + fb * y;
        for (unsigned k = 0; k < SYNTH_DSP_FX_PHASER_STAGES; ++k) {
            const float in = x;
            x = a * in + b * s[k];
            s[k] = dsp_fx_flush(c * in + d * s[k]);
        }
        y = x;
        work[i] = y;
    }
    for (unsigned k = 0; k < SYNTH_DSP_FX_PHASER_STAGES; ++k) state[k] = s[k];
    last = y;
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_PHASER_BYTE_DRY_WET));
}
