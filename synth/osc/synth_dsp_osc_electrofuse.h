// The overdrive guitar, designed here: the string is the saw-comb kernel, a
// saw through a comb tuned to the note whose feedback the palm's damping
// lowers, picked at each new note and dying away; the pickup's tone is a
// low-pass. The amplifier's feedback is the triple-sine kernel at the chosen
// harmonic (with its octave and twelfth) swelling in and holding the note.
// Both go through the effect slot stage into the overdrive; the pick's
// strength (the slot level) drives it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/osc/kernels/dsp_artin_kernels.h"
#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

class synth_dsp_osc_electrofuse final : public synth_dsp_osc {
public:
    synth_dsp_osc_electrofuse();
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    int16_t line_[dsp_artin_saw_comb::LINE] = {};
    dsp_artin_saw_comb string_;
    dsp_artin_multiple<dsp_artin_sine, 3> howl_;
    dsp_fx_slot amp_{};
    float pluck_ = 0.0f; // the string's envelope
    float swell_ = 0.0f; // the feedback's
    float tone_ = 0.0f;  // pickup low-pass state
    float pick_ = 0.0f;  // the smoothed level
    dsp_artin_control timbre_, dampen_, feedback_;
};
