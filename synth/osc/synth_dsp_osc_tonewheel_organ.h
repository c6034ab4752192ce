// The drawbar organ, designed here: nine tonewheels per key at the drawbar
// footages, summed as sines of exact ratios, a percussion wheel that decays
// after each new note, the click of the key contacts, and the swell pedal
// (the slot level) in front of a saturating amplifier. A wheel above the
// top of the generator folds down an octave, as on the instrument.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_percussion.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

constexpr unsigned DSP_ORGAN_DRAWBARS = 9;
constexpr unsigned DSP_ORGAN_PRESETS = 8;

// Pitch ratio of each drawbar's wheel to the note (16' to 1').
extern const float dsp_organ_footage_ratio[DSP_ORGAN_DRAWBARS];
// The preset registrations, in drawbar steps 0..8.
extern const unsigned char dsp_organ_presets[DSP_ORGAN_PRESETS][DSP_ORGAN_DRAWBARS];
// The amplitude of a drawbar at `steps` 0..8: 3 dB per step, silent at 0.
float dsp_organ_drawbar_gain(float steps);

class synth_dsp_osc_tonewheel_organ final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    // Wheels start spread around the cycle, so the sum of a registration
    // does not begin on one tall peak.
    uint32_t phase_[DSP_ORGAN_DRAWBARS + 1] = {0x00000000u, 0x1C71C71Cu, 0x38E38E38u, 0x55555554u, 0x71C71C70u,
                                               0x8E38E38Cu, 0xAAAAAAA8u, 0xC71C71C4u, 0xE38E38E0u, 0x40000000u};
    float gain_[DSP_ORGAN_DRAWBARS] = {};
    float percussion_ = 0.0f;       // level of the percussion wheel
    float percussion_gain_ = 0.0f;  // its level in the previous chunk
    float click_ = 0.0f;            // envelope of the key click
    float click_last_ = 0.0f;       // the click noise, differenced into a crackle
    uint32_t noise_ = 0;
    float level_ = 0.0f;
    dsp_artin_control drive_;
};
