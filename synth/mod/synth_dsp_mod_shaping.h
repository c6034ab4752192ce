// The shaping modulators: range and curve shaping with slew (`xform`), curves
// (`curve`), quantising, polarity change, smoothing, and limiting, wrapping
// or folding into an interval.
#pragma once

#include <cmath>

#include "synth/mod/synth_dsp_mod.h"
#include "synth/tables/dsp_curve_tables.h"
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
inline float synth_dsp_mod_curve_apply(const synth_dsp_mod_curve_blend_t& blend, float y) {
    float m = std::fabs(y);
    if (!(m > 0.0f)) m = 0.0f;
    if (m > 1.0f) m = 1.0f;
    auto read = [m](const float* table) {
        if (table == nullptr) return m;
        // m is within 0..1, so the position needs no limits.
        const float position = m * float(DSP_CURVE_TABLE_STEPS);
        const size_t i = static_cast<size_t>(position);
        return table[i] + (table[i + 1] - table[i]) * (position - float(i));
    };
    const float ra = read(blend.a);
    const float r = blend.t == 0.0f ? ra : ra + (read(blend.b) - ra) * blend.t;
    return y < 0.0f ? -r : r;
}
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

// The interval of clamp, wrap and fold, read from its two bytes when they
// change.
struct synth_dsp_mod_bounds {
    synth_dsp_mod_watch<2, 2> watch;
    float a = 0.0f, b = 0.0f;
};

class synth_dsp_mod_clamp final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    synth_dsp_mod_bounds bounds;
};

class synth_dsp_mod_wrap final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    synth_dsp_mod_bounds bounds;
};

class synth_dsp_mod_fold final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    synth_dsp_mod_bounds bounds;
};
