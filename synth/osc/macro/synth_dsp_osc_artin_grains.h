// The granular macro-oscillators, designed here. CLOU is a cloud of sine
// grains: up to eight overlapping grains of 40 ms, each at the note or
// scattered around it, restarting at random moments. PRTC lets particles of
// noise fall at random into two resonant band-pass filters that take turns,
// each retuned around the note as a particle strikes it. The graph applies
// the level.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_noise.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

constexpr unsigned DSP_CLOUD_GRAINS = 8;
constexpr unsigned DSP_CLOUD_GRAIN_CHUNKS = 40; // 40 ms

struct dsp_cloud_grain {
    uint32_t phase = 0;
    float ratio = 1.0f;     // to the note
    unsigned age = 0;       // chunks since the grain began
    unsigned wait = 0;      // chunks of silence before it begins
    bool sounding = false;
};

class synth_dsp_osc_artin_clou final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_cloud_grain grain_[DSP_CLOUD_GRAINS];
    uint32_t random_ = 0;
    dsp_artin_control density_, scatter_;
};

class synth_dsp_osc_artin_prtc final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_resonant_filter resonator_[2];
    unsigned turn_ = 0;
    dsp_artin_noise_source noise_;
    dsp_artin_control density_, scatter_;
};
