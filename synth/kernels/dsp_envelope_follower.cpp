#include "synth/kernels/dsp_envelope_follower.h"

#include <cmath>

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

// Packing the two filters' states into one vector would tie their chains
// together; kept scalar, they overlap.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
float dsp_envelope_follower::process_block_sum(const float* in, size_t n, float attack, float release) {
    // Each filter's states advance as s' = A s + B in; the band outputs are
    // read from the states before the step, off the states' own chain.
    struct step_t {
        float a11, a12, a21, a22, b1, b2;
    };
    auto step_of = [](const dsp_state_variable_filter_t& f) {
        const float gh = f.g * f.h;
        return step_t{1.0f - 2.0f * gh * f.r, -2.0f * gh,           2.0f * f.g - 2.0f * f.g * gh * f.r,
                      1.0f - 2.0f * f.g * gh, 2.0f * gh,            2.0f * f.g * gh};
    };
    const step_t lo = step_of(low), mi = step_of(mid);
    float ls1 = low.s1, ls2 = low.s2, ms1 = mid.s1, ms2 = mid.s2;
    const float lg = low.g, lh = low.h, lr = low.r, mg = mid.g, mh = mid.h, mr = mid.r;
    float level[SYNTH_ENVELOPE_FOLLOWER_BLOCK];
    float sum = 0.0f;
    for (size_t start = 0; start < n; start += SYNTH_ENVELOPE_FOLLOWER_BLOCK) {
        const size_t m = n - start < SYNTH_ENVELOPE_FOLLOWER_BLOCK ? n - start : SYNTH_ENVELOPE_FOLLOWER_BLOCK;
        for (size_t i = 0; i < m; ++i) {
            const float x = in[start + i];
            const float lhp = (x - (lr * ls1 + ls2)) * lh;
            const float llp = ls2 + lg * (ls1 + lg * lhp);
            const float mhp = (x - (mr * ms1 + ms2)) * mh;
            const float mlp = ms2 + mg * (ms1 + mg * mhp);
            const float nl1 = lo.a11 * ls1 + lo.a12 * ls2 + lo.b1 * x;
            ls2 = lo.a21 * ls1 + lo.a22 * ls2 + lo.b2 * x;
            ls1 = nl1;
            const float nm1 = mi.a11 * ms1 + mi.a12 * ms2 + mi.b1 * x;
            ms2 = mi.a21 * ms1 + mi.a22 * ms2 + mi.b2 * x;
            ms1 = nm1;
            const float band[DSP_ENVELOPE_FOLLOWER_BANDS] = {llp * llp, mlp * mlp, mhp * mhp};
            float total = 0.0f;
            for (unsigned b = 0; b < DSP_ENVELOPE_FOLLOWER_BANDS; ++b) {
                const float peak = peaks[b].process(band[b]);
                fast[b] = (fast[b] - peak) * (fast[b] < peak ? attack : release) + peak;
                total += fast[b];
            }
            level[i] = total;
        }
        sum += sum_of_roots(level, m);
    }
    low.s1 = flush(ls1);
    low.s2 = flush(ls2);
    mid.s1 = flush(ms1);
    mid.s2 = flush(ms2);
    for (float& f : fast) f = flush(f);
    return sum;
}
