#include "synth/kernels/dsp_envelope_follower.h"

#include <cmath>

#include "synth/dsp_vector_clones.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {
constexpr float SLOW_FOLLOWER = 0.99928045f;
constexpr float SMALLEST_NORMAL = 1.1754944e-38f;
// Band powers this small would decay into denormals once the input stops.
constexpr float FLUSH = 1e-30f;
constexpr size_t SYNTH_ENVELOPE_FOLLOWER_BLOCK = 48;

float flush(float x) { return std::fabs(x) < FLUSH ? 0.0f : x; }

using band_v4 = float __attribute__((vector_size(16)));
using band_mask_v4 = int __attribute__((vector_size(16)));
static_assert(DSP_ENVELOPE_FOLLOWER_BANDS < 4, "the bands share one four-lane vector");

// A float blend keeps the followers' chains in the float domain.
band_v4 band_select(band_mask_v4 mask, band_v4 yes, band_v4 no) {
#if defined(__clang__)
    return reinterpret_cast<band_v4>((mask & reinterpret_cast<band_mask_v4>(yes)) |
                                     (~mask & reinterpret_cast<band_mask_v4>(no)));
#else
    return mask ? yes : no;
#endif
}

// The sum of the roots of n levels (0 for a level below the smallest normal),
// four at a time where the machine has vector roots.
float sum_of_roots(const float* level, size_t n) {
    size_t i = 0;
    float sum = 0.0f;
#if defined(__SSE__)
    const __m128 smallest = _mm_set1_ps(SMALLEST_NORMAL);
    __m128 acc = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(level + i);
        acc = _mm_add_ps(acc, _mm_and_ps(_mm_sqrt_ps(v), _mm_cmpge_ps(v, smallest)));
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, acc);
    sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#endif
    for (; i < n; ++i) sum += level[i] < SMALLEST_NORMAL ? 0.0f : std::sqrt(level[i]);
    return sum;
}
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

// The two filters run side by side in lanes 0 (low) and 1 (mid) of one
// vector, each lane its own chain; lanes 2 and 3 idle at 0.
DSP_VECTOR_CLONES
float dsp_envelope_follower::process_block_sum(const float* in, size_t n, float attack, float release) {
    // Each filter's states advance as s' = A s + B in; the band outputs are
    // read from the states before the step, off the states' own chain.
    band_v4 a11{}, a12{}, a21{}, a22{}, b1{}, b2{}, g{}, h{}, r{}, s1{}, s2{};
    const dsp_state_variable_filter_t* filters[2] = {&low, &mid};
    for (unsigned k = 0; k < 2; ++k) {
        const dsp_state_variable_filter_t& f = *filters[k];
        const float gh = f.g * f.h;
        a11[k] = 1.0f - 2.0f * gh * f.r;
        a12[k] = -2.0f * gh;
        a21[k] = 2.0f * f.g - 2.0f * f.g * gh * f.r;
        a22[k] = 1.0f - 2.0f * f.g * gh;
        b1[k] = 2.0f * gh;
        b2[k] = 2.0f * f.g * gh;
        g[k] = f.g;
        h[k] = f.h;
        r[k] = f.r;
        s1[k] = f.s1;
        s2[k] = f.s2;
    }
    float level[SYNTH_ENVELOPE_FOLLOWER_BLOCK];
    float sum = 0.0f;
    band_v4 older = {peaks[0].older, peaks[1].older, peaks[2].older, 0.0f};
    band_v4 old = {peaks[0].old, peaks[1].old, peaks[2].old, 0.0f};
    band_v4 peak = {peaks[0].peak, peaks[1].peak, peaks[2].peak, 0.0f};
    band_v4 f4 = {fast[0], fast[1], fast[2], 0.0f};
    const band_v4 attack4 = {attack, attack, attack, attack};
    const band_v4 release4 = {release, release, release, release};
    for (size_t start = 0; start < n; start += SYNTH_ENVELOPE_FOLLOWER_BLOCK) {
        const size_t m = n - start < SYNTH_ENVELOPE_FOLLOWER_BLOCK ? n - start : SYNTH_ENVELOPE_FOLLOWER_BLOCK;
        for (size_t i = 0; i < m; ++i) {
            const float xs = in[start + i];
            const band_v4 x = {xs, xs, xs, xs};
            const band_v4 hp = (x - (r * s1 + s2)) * h;
            const band_v4 lp = s2 + g * (s1 + g * hp);
            const band_v4 n1 = a11 * s1 + a12 * s2 + b1 * x;
            s2 = a21 * s1 + a22 * s2 + b2 * x;
            s1 = n1;
            // The three bands side by side, the fourth lane idle at 0. The
            // peak holds and the followers' direction follow the noise at
            // random, so they are selected by masks, never branched on.
            const band_v4 lp2 = lp * lp, hp2 = hp * hp;
            const band_v4 m4 = {lp2[0], lp2[1], hp2[1], 0.0f};
            const band_mask_v4 up = (older < old) & (old < m4) & (m4 > peak);
            const band_mask_v4 turn = (older <= old) & (old >= m4);
            peak = band_select(up, m4, band_select(turn, old, peak));
            older = old;
            old = m4;
            const band_v4 factor = band_select(f4 < peak, attack4, release4);
            f4 = (f4 - peak) * factor + peak;
            level[i] = (f4[0] + f4[1]) + f4[2];
        }
        sum += sum_of_roots(level, m);
    }
    for (unsigned b = 0; b < DSP_ENVELOPE_FOLLOWER_BANDS; ++b) {
        peaks[b] = {older[b], old[b], peak[b]};
        fast[b] = flush(f4[b]);
    }
    low.s1 = flush(s1[0]);
    low.s2 = flush(s2[0]);
    mid.s1 = flush(s1[1]);
    mid.s2 = flush(s2[1]);
    return sum;
}
