// The shaping modulators: range and curve shaping with slew (`xform`), curves
// (`curve`), quantising, polarity change, smoothing, and limiting, wrapping
// or folding into an interval.
#pragma once

#include "synth/mod/synth_dsp_mod.h"
#include "synth/synth_dsp_mapping.h"

// The curve stage of `xform` and `curve`: |y| (limited to 0..1) bent from
// logarithmic (amount 0) through linear (0.5) to exponential (1), or with the
// sigmoid type from the plateau curve through linear to the S-curve; the
// result keeps the sign of y. The blend depends on the parameters only, so
// classes keep it until they change.
struct synth_dsp_mod_curve_blend_t {
    const float* a; // null reads the line
    const float* b;
    float t;        // 0 reads `a` alone
};
synth_dsp_mod_curve_blend_t synth_dsp_mod_curve_blend(float amount, unsigned char curve_type);
float synth_dsp_mod_curve_apply(const synth_dsp_mod_curve_blend_t& blend, float y);
float synth_dsp_mod_curve_stage(float y, float amount, unsigned char curve_type);

class synth_dsp_mod_xform final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    synth_dsp_mapping_smoother_t slew{};
    // What bytes min .. fall_time were last read as.
    synth_dsp_mod_watch<2, 6> watch;
    float a = 0.0f, b = 0.0f; // the bounds, in their order
    synth_dsp_mod_curve_blend_t blend{};
    float rise = 0.0f, fall = 0.0f;
};

class synth_dsp_mod_curve final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    synth_dsp_mod_watch<2, 2> watch; // shape and amount
    synth_dsp_mod_curve_blend_t blend{};
};

class synth_dsp_mod_quantize final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_polarize final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_smooth final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    synth_dsp_mapping_smoother_t linear{};
    float exponential = 0.0f;
    // What bytes rise_time .. link were last read as.
    synth_dsp_mod_watch<2, 4> watch;
    float rise = 0.0f, fall = 0.0f;
    float rise_factor = 0.0f, fall_factor = 0.0f;
};

class synth_dsp_mod_clamp final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_wrap final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_fold final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};
