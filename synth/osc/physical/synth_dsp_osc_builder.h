// The model builder's five oscillators: each is a model description played
// by the builder engine. The level is the breath.
#pragma once

#include "synth/osc/physical/dsp_phybuilder.h"
#include "synth/osc/synth_dsp_osc.h"

static_assert(DSP_PHYBUILDER_SCRATCH_BYTES <= SYNTH_DSP_OSC_ARENA_SIZE, "the builder's lines need the whole arena");

class synth_dsp_osc_builder_base : public synth_dsp_osc {
public:
    void setup(unsigned char* buf) override { builder_.reset(&core_, buf); }
    bool uses_level_internally() const override { return true; }

protected:
    // Plays one chunk with the given macros.
    void play(synth_dsp_osc_process_param_t& p, const dsp_phybuilder_model_t& model,
              const dsp_phybuilder_macros_t& macros);

private:
    dsp_phybuilder builder_;
    dsp_phybuilder_core core_;
};

// [4] "Timbre", [5] "Drive", [6] "Growl", [7] "Reflection", smoothed per chunk.
class synth_dsp_osc_brass_family : public synth_dsp_osc_builder_base {
protected:
    void play_smoothed(synth_dsp_osc_process_param_t& p, const dsp_phybuilder_model_t& model);

private:
    float macros_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class synth_dsp_osc_brass final : public synth_dsp_osc_brass_family {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
};
class synth_dsp_osc_bass_brass final : public synth_dsp_osc_brass_family {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
};
// [4] "Growl".
class synth_dsp_osc_flute final : public synth_dsp_osc_builder_base {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
};
// [4] "Timbre", [5] "Noise", [6] "Growl", [7] "Color".
class synth_dsp_osc_pocketsax final : public synth_dsp_osc_builder_base {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
};
class synth_dsp_osc_cylysax final : public synth_dsp_osc_builder_base {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
};
