// "Corroboree": breath-driven white noise through two resonant high-pass
// stages tuned two octaves above the note, driven into a soft clipper. The
// level is the breath.
#pragma once

#include <array>

#include "synth/osc/synth_dsp_osc.h"

constexpr unsigned CORROBOREE_CURVE_SIZE = 16;
// The noise swells slowly with the breath, the filter opens quickly.
extern const std::array<float, CORROBOREE_CURVE_SIZE> synth_dsp_builtin_osc_corroboree_noise_breath_curve;
extern const std::array<float, CORROBOREE_CURVE_SIZE> synth_dsp_builtin_osc_corroboree_filter_breath_curve;

// [4] "Drive", [5] "Resonance".
class synth_dsp_osc_corroboree final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    struct stage_t {
        float s1, s2;
        float cutoff, resonance; // of the previous chunk
        float w, wk, j, w_step, wk_step, j_step; // this chunk's coefficients
        bool silent;
        void begin(float to_cutoff, float to_resonance);
        void end(float to_cutoff, float to_resonance);
    };
    float amplitude_;
    stage_t stages_[2];
    float cutoff_;
    float drive_;
    float output_gain_;
};
