/*
 * Drives a reverb effect with impulses, sines and constants and checks its tail, dry path, fade-in
 * and a mapped parameter. The helper writes the parameter bytes before it builds the rig, and each
 * test then passes whole signals through run(), which returns the processed bus. Effect state
 * carries over between run() calls, so a test can send silence first and strike afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"

namespace {

constexpr unsigned BYTE_SEND = 2;
constexpr unsigned BYTE_DRY_WET = 3;
constexpr unsigned BYTE_TIME = 4;
constexpr unsigned BYTE_DIFFUSION = 5;
constexpr unsigned BYTE_DAMPING = 6;

std::unique_ptr<fx_rig> reverb(unsigned char bus, unsigned char send, unsigned char dry_wet, unsigned char time) {
    auto rig = make_fx_rig(metapatch_type_fx_type_reverb);
    rig->bytes[SYNTH_DSP_FX_BYTE_BUS] = bus;
    rig->bytes[BYTE_SEND] = send;
    rig->bytes[BYTE_DRY_WET] = dry_wet;
    rig->bytes[BYTE_TIME] = time;
    rig->bytes[BYTE_DIFFUSION] = 80;
    rig->bytes[BYTE_DAMPING] = 40;
    EXPECT_TRUE(rig->build());
    return rig;
}

TEST(SynthDspFxReverb, ImpulseOnTheChosenBusGivesATailAndLeavesTheOtherAlone) {
    for (unsigned char bus : {0, 1}) {
        auto rig = reverb(bus, 127, 127, 100);
        rig->run(std::vector<float>(48 * 600, 0.0f)); // let the controls ramp in
        std::vector<float> in(48000 * 2, 0.0f);
        in[0] = 1.0f;
        const std::vector<float> other = fx_sine(220.0, in.size(), 0.25);
        std::vector<float> other_out;
        const std::vector<float> out = rig->run(in, bus == 1, &other, &other_out);
        EXPECT_EQ(other_out, other) << int(bus);
        const double first = signal_rms(out.data() + 4800, 9600);
        // The windows cover 0.1 to 0.3 s and 1.0 to 1.2 s after the impulse: the tail must have
        // decayed by the second but still be audible above 1e-5.
        const double later = signal_rms(out.data() + 48000, 9600);
        EXPECT_GT(first, 1e-3) << int(bus);
        EXPECT_LT(later, first) << int(bus);
        EXPECT_GT(later, 1e-5) << int(bus);
    }
}

TEST(SynthDspFxReverb, DryOnlyPassesTheBusUnchanged) {
    auto rig = reverb(0, 127, 0, 100);
    const std::vector<float> in = fx_sine(440.0, 48000, 0.5);
    // Exact equality from the first sample: at dry/wet 0 not even a start-up ramp may touch the
    // bus.
    EXPECT_EQ(rig->run(in), in);
}

// While the diffusion ramps in, the reverb gives almost nothing in its
// first milliseconds, so a fully wet effect shows the dry/wet smoother fading
// the dry signal out.
TEST(SynthDspFxReverb, FreshEffectFadesItsWetSignalIn) {
    auto rig = reverb(0, 127, 127, 100);
    const std::vector<float> in(960, 1.0f);
    const std::vector<float> out = rig->run(in);
    // The dry part falls as exp(-n / 696), so after 48 samples it is about 0.933, just above the
    // bound.
    EXPECT_GT(out[47], 0.93f);                            // 1 ms: mostly dry
    EXPECT_NEAR(out[695], std::exp(-1.0f), 0.01f);        // one time constant, 14.5 ms
}

TEST(SynthDspFxReverb, MappedTimeReadsTheMappingResult) {
    // The set high bit marks the byte as mapped and the low bits pick result 7, so the value 100
    // comes from mapping[7].
    auto mapped = reverb(0, 127, 127, 0x80 | 7);
    auto direct = reverb(0, 127, 127, 100);
    mapped->mapping[7] = 100.0f;
    std::vector<float> in(48000, 0.0f);
    in[48 * 600] = 1.0f;
    EXPECT_EQ(mapped->run(in), direct->run(in));
}

} // namespace
