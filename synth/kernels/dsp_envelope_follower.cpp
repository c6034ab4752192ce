#include "synth/kernels/dsp_envelope_follower.h"

#include <cmath>

namespace {
constexpr float SLOW_FOLLOWER = 0.99928045f;
constexpr float SMALLEST_NORMAL = 1.1754944e-38f;
// Band powers this small would decay into denormals once the input stops.
constexpr float FLUSH = 1e-30f;

float flush(float x) { return std::fabs(x) < FLUSH ? 0.0f : x; }
} // namespace

float dsp_envelope_follower::process_with_timbre(float in, float attack, float release, float* timbre) {
    low.process(in);
    mid.process(in);
    low.s1 = flush(low.s1);
    low.s2 = flush(low.s2);
    mid.s1 = flush(mid.s1);
    mid.s2 = flush(mid.s2);
    const float band[DSP_ENVELOPE_FOLLOWER_BANDS] = {low.lp * low.lp, mid.lp * mid.lp, mid.hp * mid.hp};
    float sum = 0.0f;
    for (unsigned b = 0; b < DSP_ENVELOPE_FOLLOWER_BANDS; ++b) {
        const float peak = peaks[b].process(band[b]);
        fast[b] = flush((fast[b] - peak) * (fast[b] < peak ? attack : release) + peak);
        slow[b] = flush((slow[b] - peak) * SLOW_FOLLOWER + peak);
        sum += fast[b];
    }
    if (timbre != nullptr) *timbre = (2.0f * slow[2] + slow[1]) / (slow[2] + slow[0] + 1.0f + slow[1]);
    return sum < SMALLEST_NORMAL ? 0.0f : std::sqrt(sum);
}
