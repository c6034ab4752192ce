#include "synth/kernels/dsp_filter_ladder.h"

#include <cmath>

#include "synth/tables/dsp_pitch_tables.h"

namespace {

constexpr float DSP_LADDER_HALF_PI = 1.57079633f;
// States this small would decay into denormals once the input stops.
constexpr float DSP_LADDER_FLUSH = 1e-20f;

// tan(x) on 0..pi/4, close enough for a cutoff.
float dsp_ladder_tan(float x) {
    const float x2 = x * x;
    return x * (1.0f + x2 * (0.31755f + x2 * 0.2033f));
}

// Soft clip of the loop input: a rational tanh, exactly +-1 from +-3 on.
float dsp_ladder_saturate(float u) {
    if (u < -3.0f) return -1.0f;
    if (u > 3.0f) return 1.0f;
    const float u2 = u * u;
    return u * (u2 + 27.0f) / (9.0f * u2 + 27.0f);
}

} // namespace

void dsp_filter_ladder_multimode::process(float in, bool saturate) {
    const float S = stage[3].s + G * (stage[2].s + G * (stage[1].s + G * stage[0].s));
    u = (in * (1.0f + 0.5f * k) - k * beta * S) * alpha0;
    if (saturate) u = dsp_ladder_saturate(u);
    float x = u;
    for (dsp_filter_ladder_stage_t& st : stage) {
        const float v = (x - st.s) * G;
        st.y = st.s + v;
        st.s = st.y + v;
        if (std::fabs(st.s) < DSP_LADDER_FLUSH) st.s = 0.0f;
        x = st.y;
    }
}

void dsp_filter_ladder_multimode::set_cutoff_note(float note) {
    const float B = 1.5f * dsp_pitch_increment(note);
    float E;
    if (B < 0.5f)
        E = 1.0f / (1.0f + dsp_ladder_tan(B * DSP_LADDER_HALF_PI));
    else if (B < 1.0f)
        E = 1.0f - 1.0f / (1.0f + dsp_ladder_tan(DSP_LADDER_HALF_PI - B * DSP_LADDER_HALF_PI));
    else
        E = 0.0f;
    beta = E;
    G = 1.0f - E;
    alpha0 = 1.0f;
    k = 0.0f;
}
