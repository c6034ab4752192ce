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

// Packing the four stages into one vector would put every stage on the chain
// of the first; kept scalar, the stages overlap.
#if defined(__GNUC__) && !defined(__clang__)
#define DSP_LADDER_SCALAR_STAGES __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define DSP_LADDER_SCALAR_STAGES
#endif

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

DSP_LADDER_SCALAR_STAGES void dsp_filter_ladder_multimode::process_open_highpass4(const float* in, float* hp4_out,
                                                                                   size_t n) {
    // Without feedback the four-pole high-pass (1 - H)^4 is four one-pole
    // high-passes in a row, which also spares the cancellation of the
    // binomial sum of the low-passes. Each stage: high-pass (1 - G)(x - s),
    // state (1 - 2G) s + 2G x; the state's chain is one multiply and one add.
    const float keep = 1.0f - 2.0f * G;
    const float take = 2.0f * G;
    const float pass = 1.0f - G;
    float s1 = stage[0].s, s2 = stage[1].s, s3 = stage[2].s, s4 = stage[3].s;
    float x = u;
    constexpr size_t BLOCK = 64;
    float saturated[BLOCK];
    for (size_t start = 0; start < n; start += BLOCK) {
    const size_t m = n - start < BLOCK ? n - start : BLOCK;
    // The soft clip reaches exactly +-1 at +-3, so clamping first gives the
    // same curve without branches, a whole block at once.
    for (size_t i = 0; i < m; ++i) {
        const float v = in[start + i] * alpha0;
        const float t = v < -3.0f ? -3.0f : v > 3.0f ? 3.0f : v;
        const float t2 = t * t;
        saturated[i] = t * (t2 + 27.0f) / (9.0f * t2 + 27.0f);
    }
    for (size_t i = 0; i < m; ++i) {
        x = saturated[i];
        const float h1 = pass * (x - s1);
        s1 = keep * s1 + take * x;
        const float h2 = pass * (h1 - s2);
        s2 = keep * s2 + take * h1;
        const float h3 = pass * (h2 - s3);
        s3 = keep * s3 + take * h2;
        const float h4 = pass * (h3 - s4);
        s4 = keep * s4 + take * h3;
        hp4_out[start + i] = h4;
    }
    }
    u = x;
    const float states[4] = {s1, s2, s3, s4};
    for (unsigned k = 0; k < 4; ++k) stage[k].s = std::fabs(states[k]) < DSP_LADDER_FLUSH ? 0.0f : states[k];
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
