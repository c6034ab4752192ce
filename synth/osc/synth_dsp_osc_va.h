// The virtual-analog oscillator ("Virtual analog"), a sine-to-pulse morph on
// the band-limited kernel of dsp_va.h, and the saw-FM oscillator ("Saw FM"),
// which blends a sawtooth with a second sawtooth frequency-modulated by a
// third, on the same ramp-and-correction technique.
#pragma once

#include <cstddef>

#include "synth/osc/kernels/dsp_va.h"
#include "synth/osc/synth_dsp_osc.h"

// Slot bytes.
constexpr unsigned SYNTH_DSP_OSC_VA_BYTE_WAVEFORM = 4;
constexpr unsigned SYNTH_DSP_OSC_MEOW_BYTE_INDEX = 4;
constexpr unsigned SYNTH_DSP_OSC_MEOW_BYTE_FEEDBACK = 5;
constexpr unsigned SYNTH_DSP_OSC_MEOW_BYTE_CROSSFADE = 6;

// The shapes the waveform position 0..1 spans: sine, triangle, sawtooth,
// square and pulse at 0, 1/4, 1/2, 3/4 and 1.
constexpr float DSP_VA_SHAPE_SPAN = 4.0f;
inline dsp_va_waveform_t dsp_va_waveform_at(float position) {
    const float w = DSP_VA_SHAPE_SPAN * position;
    const int shape = int(w);
    return {shape, w - float(shape)};
}

// Parameter [4] "Waveform".
class synth_dsp_osc_va final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_va kernel_;
    float position_ = 0.0f; // smoothed waveform position
    // Whether each shape's part of the kernel has run up to the phase.
    bool triangle_in_step_ = true;
    bool saw_in_step_ = true;
    bool pulse_in_step_ = true;
    float previous_increment_ = SYNTH_DSP_OSC_INITIAL_INCREMENT;
};

// The fastest the modulated ramp may run, in cycles per sample; beyond it
// the ramp would only alias, and above a whole cycle it would leave its range.
constexpr float DSP_MEOW_INCREMENT_MAX = 0.5f;

// Three sawtooth ramps: a modulator at the note, a ramp at the note times
// (1 + R (1 + D m)) that it modulates (R = 3 + index, D the feedback, m the
// modulator's sample), and a plain one at the note; the output fades from
// the plain ramp to the modulated one, at half scale.
struct dsp_meow {
    float modulated, modulated_next;
    float modulator, modulator_next;
    float plain, plain_next;
    float increment, ratio, depth, crossfade; // smoothed controls

    void process(float* out, size_t count, float f, float index, float feedback, float crossfade_target);
};

// Parameters [4] "Modulation", [5] "Feedback", [6] "Crossfade".
class synth_dsp_osc_meow final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_meow kernel_{};
};
