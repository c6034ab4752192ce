// The free reed, designed here: the reed's tongue swings as a sine at the
// note and lets the air through its slot unevenly, an asymmetric saturation
// whose drive (the timbre, and the bellows' pressure, that is the slot level)
// brightens the tone; the air chamber adds its resonance (the colour). The
// saturation runs at twice the engine rate through the oversampling
// downsampler unless oversampling is off. A trigger makes the reed speak
// again: it swells up from rest over a few tens of milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/fx/kernels/dsp_sample_rate_converter.h"
#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_noise.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

class synth_dsp_osc_melodica final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_sample_rate_converter_down<2, SYNTH_CHUNK> down_;
    dsp_artin_resonant_filter chamber_;
    uint32_t phase_ = 0;
    float swell_ = 0.0f;    // the reed's swing, 0 at rest to 1
    float pressure_ = 0.0f; // the smoothed level
    float dc_in_ = 0.0f, dc_out_ = 0.0f;
    dsp_artin_control timbre_, color_;
};
