// The modulators that listen to an audio block: the envelope follower, the
// timbre follower (the share of high frequencies) and the drum trigger,
// which fires on each rise of a three-band level.
#pragma once

#include "synth/kernels/dsp_envelope_follower.h"
#include "synth/kernels/dsp_filter_ladder.h"
#include "synth/mod/synth_dsp_mod.h"

class synth_dsp_mod_envelope_follower final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float level = 0.0f;
    // Factors and scales derived from the bytes rise .. gain.
    float rise = 0.0f, fall = 0.0f, floor = 0.0f, gain = 0.0f;
    synth_dsp_mod_watch<2, 4> watch;
};

class synth_dsp_mod_timbre_follower final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    dsp_filter_ladder_multimode filter{};
    float cutoff_value = -1.0f; // the sensitivity the filter was tuned for
    float input_power = 0.0f;
    float high_power = 0.0f;
    float level = 0.0f;
    // Factors and scales derived from the bytes rise .. gain.
    float rise = 0.0f, fall = 0.0f, threshold = 0.0f, gain = 0.0f;
    synth_dsp_mod_watch<2, 4> watch;
};

class synth_dsp_mod_drum_trigger final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    dsp_envelope_follower follower{};
    float previous = 0.0f;
    // Factors and scales derived from the bytes attack .. gain.
    float attack = 0.0f, release = 0.0f, threshold = 0.0f, gain = 0.0f;
    synth_dsp_mod_watch<2, 4> watch;
};
