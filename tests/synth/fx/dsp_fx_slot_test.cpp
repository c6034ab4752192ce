#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "synth/fx/kernels/dsp_fx_slot.h"

namespace {

// A kernel that mutes the work block shows the wet smoother directly: the
// output is the input times (1 - wet).
TEST(DspFxSlot, FreshSlotFadesTheWetSignalInOverAboutFifteenMilliseconds) {
    dsp_fx_slot slot{};
    const size_t n = 48 * 200;
    std::vector<float> in(n, 1.0f);
    std::vector<float> out(n);
    std::vector<float> work(SYNTH_CHUNK);
    for (size_t at = 0; at < n; at += SYNTH_CHUNK)
        slot.process(in.data() + at, work.data(), out.data() + at, SYNTH_CHUNK, 1.0f, 1.0f,
                     [](float* w, size_t count) {
                         for (size_t i = 0; i < count; ++i) w[i] = 0.0f;
                     });
    const auto wet_at_ms = [&](double ms) { return 1.0 - out[size_t(ms * 48.0) - 1]; };
    EXPECT_LT(wet_at_ms(1.0), 0.08);
    // One time constant (1 - 1/e of the way) falls at about 14.5 ms.
    EXPECT_NEAR(wet_at_ms(14.5), 1.0 - std::exp(-1.0), 0.01);
    EXPECT_GT(wet_at_ms(100.0), 0.999);
}

// With a kernel that passes the work block through, the output is the input
// scaled by send * wet + (1 - wet): send and wet each follow the per-sample
// smoother from 0.
TEST(DspFxSlot, SendAndWetSmoothPerSampleInOrder) {
    dsp_fx_slot slot{};
    std::vector<float> in(SYNTH_CHUNK, 1.0f);
    std::vector<float> out(SYNTH_CHUNK);
    std::vector<float> work(SYNTH_CHUNK);
    slot.process(in.data(), work.data(), out.data(), SYNTH_CHUNK, 0.5f, 1.0f, [](float*, size_t) {});
    float s = 0.0f;
    float w = 0.0f;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        s = (s - 0.5f) * 0.99856144f + 0.5f;
        w = (w - 1.0f) * 0.99856144f + 1.0f;
        EXPECT_FLOAT_EQ(out[i], 1.0f + (s - 1.0f) * w) << i;
    }
    EXPECT_FLOAT_EQ(slot.send, s);
    EXPECT_FLOAT_EQ(slot.wet, w);
}

TEST(DspFxSlot, DryOnlyPassesTheInputExactly) {
    dsp_fx_slot slot{};
    const std::vector<float> in = fx_sine(1000.0, SYNTH_CHUNK * 10);
    std::vector<float> out(in.size());
    std::vector<float> work(SYNTH_CHUNK);
    for (size_t at = 0; at < in.size(); at += SYNTH_CHUNK)
        slot.process(in.data() + at, work.data(), out.data() + at, SYNTH_CHUNK, 1.0f, 0.0f,
                     [](float* wb, size_t count) {
                         for (size_t i = 0; i < count; ++i) wb[i] = 1e6f;
                     });
    EXPECT_EQ(out, in);
}

} // namespace
