// Two-operator phase modulation in three topologies: classic, with the
// carrier fed back into the modulator, and with the carrier's output
// steering the modulator's speed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/kernels/dsp_artin_fixed.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

// The state every topology keeps; the model writes amount and offset per chunk.
struct dsp_artin_fm_state {
    int32_t previous_amount = 0;
    uint32_t carrier_phase = 0, modulator_phase = 0;
    int32_t previous_sample = 0;
    int32_t amount = 0;           // 0..32767
    int32_t modulator_offset = 0; // 1/128 semitone
};

struct dsp_artin_fm : dsp_artin_fm_state {
    void process(float* out, size_t count, float note);
};
struct dsp_artin_fbfm : dsp_artin_fm_state {
    int32_t ratio = 0; // the 0..32767 ratio control, which sets the feedback's pitch tracking
    void process(float* out, size_t count, float note);
};
struct dsp_artin_wtfm : dsp_artin_fm_state {
    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_fm final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_fm classic_;
    dsp_artin_fbfm feedback_;
    dsp_artin_wtfm chaotic_;
    dsp_artin_control index_, ratio_, fine_;
};
