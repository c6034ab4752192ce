#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/fx/time/synth_dsp_fx_granular.h"

namespace {

constexpr double RATE = 48000.0;

std::unique_ptr<fx_rig> granular(unsigned char size, unsigned char density, unsigned char random, unsigned char reverse,
                                 unsigned char pitch) {
    auto rig = make_fx_rig(metapatch_type_fx_type_granular_processor);
    rig->bytes[2] = 127;
    rig->bytes[3] = 127;
    rig->bytes[4] = 20; // position
    rig->bytes[5] = size;
    rig->bytes[6] = density;
    rig->bytes[7] = random;
    rig->bytes[8] = 13; // shape
    rig->bytes[10] = reverse;
    rig->bytes[11] = pitch;
    EXPECT_TRUE(rig->build());
    return rig;
}

// Grains started per second, counted as the output rising out of silence
// (short grains that never overlap, on a steady input).
double grains_per_second(fx_rig& rig, double seconds, std::vector<double>* intervals = nullptr) {
    rig.run(std::vector<float>(size_t(RATE), 0.5f));
    const std::vector<float> out = rig.run(std::vector<float>(size_t(RATE * seconds), 0.5f));
    size_t count = 0, previous = 0;
    bool on = false;
    for (size_t i = 0; i < out.size(); ++i) {
        if (!on && out[i] > 0.25f) {
            on = true;
            if (count > 0 && intervals != nullptr) intervals->push_back(double(i - previous) / RATE);
            previous = i;
            ++count;
        } else if (on && out[i] < 0.05f) {
            on = false;
        }
    }
    return double(count) / seconds;
}

// Density sets how many grains start each second (1 to 200); at random they
// come as often on average, at irregular intervals.
TEST(SynthDspFxGranular, DensitySetsTheGrainRate) {
    dsp_random_seed(7);
    for (unsigned char density : {0, 32, 64}) {
        const double expected = dsp_granular_grains_per_second(dsp_param_unit_of(float(density)));
        auto steady = granular(0, density, 0, 0, 64);
        EXPECT_NEAR(grains_per_second(*steady, 8.0), expected, 0.05 * expected + 0.2) << int(density);
        auto random = granular(0, density, 1, 0, 64);
        std::vector<double> intervals;
        EXPECT_NEAR(grains_per_second(*random, 8.0, &intervals), expected, 0.25 * expected + 0.5) << int(density);
        double mean = 0.0, var = 0.0;
        for (double t : intervals) mean += t / double(intervals.size());
        for (double t : intervals) var += (t - mean) * (t - mean) / double(intervals.size());
        if (intervals.size() > 10) {
            EXPECT_GT(std::sqrt(var), 0.3 * mean) << int(density);
        }
    }
}

// Grains play the recording at their pitch: an octave up doubles a sine. A
// steady grain rate r turns the output into lines r apart, so the strongest
// line lies within r / 2 of the pitch.
TEST(SynthDspFxGranular, GrainsPlayAtTheirPitch) {
    for (unsigned char pitch : {127, 64, 0}) {
        auto rig = granular(64, 80, 0, 0, pitch);
        const std::vector<float> in = fx_sine(500.0, size_t(RATE * 4), 0.5);
        const std::vector<float> out = rig->run(in);
        const double ratio = std::exp2((pitch == 127 ? 12.0 : pitch * 0.1875 - 12.0) / 12.0);
        const double f = signal_peak_frequency(out.data() + 48000, 1 << 17, RATE, 490.0 * ratio, 510.0 * ratio);
        const double rate = dsp_granular_grains_per_second(dsp_param_unit_of(80.0f));
        EXPECT_NEAR(f, 500.0 * ratio, 0.5 * rate + 1.0) << int(pitch);
    }
}

// Reversed grains read the recording backwards: a rising ramp comes out
// falling within each grain.
TEST(SynthDspFxGranular, ReverseReadsBackwards) {
    for (unsigned char reverse : {0, 1}) {
        auto rig = granular(90, 20, 0, reverse, 64);
        std::vector<float> ramp(size_t(RATE * 4));
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i % 48000) / 48000.0f * 0.5f;
        const std::vector<float> out = rig->run(ramp);
        size_t rising = 0, falling = 0;
        for (size_t i = 48001; i < out.size(); ++i) {
            const float d = out[i] - out[i - 1];
            // Only inside grains, away from their edges and the ramp's wrap.
            if (std::fabs(out[i]) < 0.01f || std::fabs(d) > 0.002f) continue;
            if (d > 0.0f) ++rising;
            if (d < 0.0f) ++falling;
        }
        if (reverse) {
            EXPECT_GT(falling, 10 * rising);
        } else {
            EXPECT_GT(rising, 10 * falling);
        }
    }
}

} // namespace
