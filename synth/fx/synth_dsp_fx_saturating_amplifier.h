// The saturating amplifier effect: a driven soft clipper, run at 1x, 2x or
// 4x the engine rate.
#pragma once

#include "synth/fx/kernels/dsp_amplifier_saturating.h"
#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/kernels/dsp_sample_rate_converter.h"
#include "synth/fx/synth_dsp_fx.h"

// Slot bytes of the effect.
constexpr unsigned SYNTH_DSP_FX_SATURATING_AMPLIFIER_BYTE_DRY_WET = 2;
constexpr unsigned SYNTH_DSP_FX_SATURATING_AMPLIFIER_BYTE_GAIN = 3;
constexpr unsigned SYNTH_DSP_FX_SATURATING_AMPLIFIER_BYTE_OVERSAMPLING = 4;

class synth_dsp_fx_saturating_amplifier : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_amplifier_saturating amplifier{};
    // One wrapper per factor, so switching the factor keeps the other's history.
    dsp_sample_rate_converter_fx<2> x2{};
    dsp_sample_rate_converter_fx<4> x4{};
};
