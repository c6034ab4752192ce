#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "synth/dsp_param.h"
#include "synth/fx/kernels/dsp_svf.h"

namespace {

// The block form steps the filter four samples at a time; it must play what
// the sample-by-sample filter plays, up to rounding, for every damping the
// effects use, including the wide cuts of the equaliser (damping far beyond
// sqrt 2, a pole near the origin) and a narrow resonance.
TEST(DspSvf, BlockFormMatchesTheSampleBySampleFilter) {
    struct mix_t {
        const char* name;
        float m0, m1_per_k, m2;
    };
    const mix_t mixes[] = {{"low-pass", 0, 0, 1}, {"band-pass", 0, 1, 0}, {"high-pass", 1, -1, -1}, {"peak", 1, 7, 0}};
    const float dampings[] = {0.04f, 1.41421356f, 6.0f, 40.0f};
    const float cutoffs[] = {0.0005f, 0.02f, 0.3f};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(48000);
    for (float& v : x) v = d(rng);
    for (const mix_t& m : mixes)
        for (float k : dampings)
            for (float f : cutoffs) {
                const dsp_svf_coefficients c = dsp_svf_coefficients::make(f, k);
                const float m1 = m.m1_per_k * c.k;
                dsp_svf one{}, block{};
                std::vector<float> y = x;
                double worst = 0.0, peak = 0.0;
                // Whole chunks, and blocks that end between the block's
                // four-sample steps.
                const size_t sizes[] = {SYNTH_CHUNK, 45, 3};
                size_t turn = 0;
                for (size_t at = 0, size = 0; at < x.size(); at += size) {
                    size = sizes[turn++ % 3];
                    dsp_svf_block(block, c, m.m0, m1, m.m2, y.data() + at, size);
                    for (size_t i = at; i < at + size; ++i) {
                        float v1, v2;
                        one.tick(c, x[i], v1, v2);
                        const double want = m.m0 * x[i] + m1 * v1 + m.m2 * v2;
                        worst = std::fmax(worst, std::fabs(want - y[i]));
                        peak = std::fmax(peak, std::fabs(want));
                    }
                }
                // Rounding, far below anything audible: -90 dB of full scale
                // (a narrow resonance at 24 Hz, the worst case, differs by
                // 1.4e-5; the two-sample steps before gave 4e-5).
                EXPECT_LT(worst, 3e-5 * std::fmax(peak, 1.0))
                    << m.name << " damping " << k << " cutoff " << f << " peak " << peak;
            }
}

} // namespace
