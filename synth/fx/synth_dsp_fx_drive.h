// The drive and two-input family: overdrive and bitcrusher on one bus, and
// the effects that combine this bus with the other one (cross-fader with
// drive, cross-folder, ring, XOR and comparison modulators). The nonlinear
// ones run at 1x, 2x or 4x the engine rate.
#pragma once

#include <cmath>
#include <cstdint>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/kernels/dsp_sample_rate_converter.h"
#include "synth/fx/synth_dsp_fx.h"

// One converter pair per factor, so switching the factor keeps the other's
// history.
struct synth_dsp_fx_oversampling_1 {
    dsp_sample_rate_converter_fx<2> x2;
    dsp_sample_rate_converter_fx<4> x4;
};
struct synth_dsp_fx_oversampling_2 {
    dsp_sample_rate_converter_fx2<2> x2;
    dsp_sample_rate_converter_fx2<4> x4;
};

// Parameters: `bus` 1, `dry_wet` 2, `drive` 3, `oversampling` 4.
class synth_dsp_fx_drive : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    float drive{};
    synth_dsp_fx_oversampling_1 converters{};
};

// Parameters: `bus` 1, `dry_wet` 2, `depth` 3, `reduction` 4.
class synth_dsp_fx_bitcrusher : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    float phase{}; // position within the held sample, 0..1
    float held{};
};

// The state every two-input effect keeps: the mix stage, the smoothed gains
// of this bus and the other bus, one smoothed shaping control, converters.
struct synth_dsp_fx_two_input_state {
    dsp_fx_slot slot;
    float gain;
    float gain2;
    float control;
    synth_dsp_fx_oversampling_2 converters;
};

// Parameters: `bus` 1, `gain` 2, `gain2` 3, `dry_wet` 4, `mix` 5, `oversampling` 6.
class synth_dsp_fx_crossfader_drive : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    synth_dsp_fx_two_input_state state{};
};

// Parameters: `bus` 1, `dry_wet` 2, `gain` 3, `gain2` 4, `fold` 5, `oversampling` 6.
class synth_dsp_fx_crossfolder : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    synth_dsp_fx_two_input_state state{};
};

// Parameters: `bus` 1, `dry_wet` 2, `gain` 3, `gain2` 4, `boost` 5, `analog` 6,
// `oversampling` 7.
class synth_dsp_fx_ringmod : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    synth_dsp_fx_two_input_state state{};
};

// Parameters: `bus` 1, `dry_wet` 2, `gain` 3, `gain2` 4, `bits` 5, `oversampling` 6.
class synth_dsp_fx_xormod : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    synth_dsp_fx_two_input_state state{};
};

// Parameters: `bus` 1, `dry_wet` 2, `gain` 3, `gain2` 4, `comparison_operator` 5,
// `oversampling` 6.
class synth_dsp_fx_cmpmod : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    synth_dsp_fx_two_input_state state{};
};

// The shaping curves, bounded for any finite input.
constexpr float SYNTH_DSP_FX_CLIP_KNEE = 1.5f;          // where the cubic reaches its flat top
constexpr float SYNTH_DSP_FX_CLIP_CUBIC = 4.0f / 27.0f; // x - (4/27) x^3 is 1 with slope 0 at 1.5
// Cubic soft clip: slope 1 at 0, flat at +-1 from +-1.5 on; NaN gives 0.
// Selects rather than branches, so that the loops around it vectorise.
inline float synth_dsp_fx_drive_clip(float x) {
    const float cubic = x - SYNTH_DSP_FX_CLIP_CUBIC * x * x * x;
    const float outside = x > SYNTH_DSP_FX_CLIP_KNEE ? 1.0f : (x < -SYNTH_DSP_FX_CLIP_KNEE ? -1.0f : 0.0f);
    return (x >= -SYNTH_DSP_FX_CLIP_KNEE && x <= SYNTH_DSP_FX_CLIP_KNEE) ? cubic : outside;
}
// std::floor by integer conversion, inline so that loops vectorise: floats of
// magnitude 2^23 and more are whole already (and non-finite ones pass).
inline float synth_dsp_fx_drive_floor(float t) {
    constexpr float WHOLE_FROM = 8388608.0f; // 2^23
    const bool small = std::fabs(t) < WHOLE_FROM;
    const float s = small ? t : 0.0f;
    const float r = float(int32_t(s));
    const float down = r > s ? r - 1.0f : r;
    return small ? down : t;
}
// Triangle wavefolder: the identity inside +-1, reflected at +-1 beyond.
inline float synth_dsp_fx_drive_fold(float x) {
    // A triangle of period 4 through the origin with slope 1 there.
    const float t = (x + 1.0f) * 0.25f;
    const float phase = t - synth_dsp_fx_drive_floor(t);
    const float y = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    return std::isfinite(x) ? y : 0.0f;
}
