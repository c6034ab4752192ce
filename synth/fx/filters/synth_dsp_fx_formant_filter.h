// The "Dirty formant filter" effect: a bus through the five-formant bank.
#pragma once

#include <cmath>

#include "synth/fx/kernels/dsp_artin_vfof.h"
#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/synth_dsp_fx.h"

constexpr unsigned SYNTH_DSP_FX_FORMANT_FILTER_BYTE_SEND = 2;
constexpr unsigned SYNTH_DSP_FX_FORMANT_FILTER_BYTE_DRY_WET = 3;
constexpr unsigned SYNTH_DSP_FX_FORMANT_FILTER_BYTE_VOWEL = 4;
constexpr unsigned SYNTH_DSP_FX_FORMANT_FILTER_BYTE_AGE = 5;

class synth_dsp_fx_formant_filter : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_artin_vfof filter{};
    dsp_fx_slot slot{};
    float vowel = 0.0f, age = 0.0f; // smoothed per chunk
    float tuned_vowel = NAN, tuned_age = NAN; // what the bank was last set to
};
