#include "synth/patch_snapshot.h"

#include <cmath>

#include "synth/dsp_smooth.h"

namespace {
constexpr float LEVEL_FLOOR = 0.02f;
constexpr float LEVEL_FULL = 0.92f;
constexpr float LEVEL_STEPS = 10.0f;
constexpr float DENORMAL_FLOOR = 1e-20f;
} // namespace

float synth_dsp_signal_level_display(float v) {
    if (!(v >= LEVEL_FLOOR)) return 0.0f; // also catches NaN
    if (v > LEVEL_FULL) return 1.0f;
    const float d = 1.0f - v;
    const float d2 = d * d;
    const float d4 = d2 * d2;
    // To the nearest tenth: truncation would leave a full-scale sine, whose
    // followed magnitude is about 0.64, one step short of full.
    return std::round(LEVEL_STEPS - LEVEL_STEPS * d4 * d4) / LEVEL_STEPS;
}

float synth_dsp_signal_level(float& follower, const float* x, size_t n) {
    float v = follower;
    for (size_t i = 0; i < n; ++i) v = dsp_smooth_step(v, std::fabs(x[i]), DSP_SMOOTH_SAMPLE);
    if (!(v > DENORMAL_FLOOR)) v = 0.0f; // a silent signal settles at 0, and NaN never stays
    follower = v;
    return synth_dsp_signal_level_display(v);
}
