// The bagpipe, designed here: a chanter on the saw-square kernel (the timbre
// narrows its reed's pulse, the colour turns it from buzzing saw to hollow
// square) over three drones on the triple-saw kernel, two tenors an octave
// below the note, a few cents apart so that they beat, and a bass two
// octaves below. A trigger plays a grace note: the chanter jumps up for a
// moment and falls back. The bag's pressure is the slot level.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/kernels/dsp_artin_kernels.h"
#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

class synth_dsp_osc_bagpipe final : public synth_dsp_osc {
public:
    synth_dsp_osc_bagpipe();
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_artin_saw_square chanter_;
    dsp_artin_multiple<dsp_artin_saw, 3> drones_;
    unsigned grace_ = 0; // chunks of grace note left
    float level_ = 0.0f;
    dsp_artin_control timbre_, color_, drone_;
};
