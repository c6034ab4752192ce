#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/synth_dsp_fx_snare.h"

namespace {

constexpr double RATE = 48000.0;
constexpr size_t N = 1 << 16;

std::unique_ptr<fx_rig> snare(unsigned char tuning, unsigned char buzz, unsigned char damping, unsigned char distance) {
    auto rig = make_fx_rig(metapatch_type_fx_type_snare_drum);
    rig->bytes[2] = 127;
    rig->bytes[3] = 127;
    rig->bytes[4] = tuning;
    rig->bytes[5] = buzz;
    rig->bytes[6] = damping;
    rig->bytes[7] = distance;
    EXPECT_TRUE(rig->build());
    rig->run(std::vector<float>(48 * 200, 0.0f));
    return rig;
}

std::vector<float> hit(fx_rig& rig, float strength, size_t n = N) {
    std::vector<float> in(n, 0.0f);
    in[0] = strength;
    return rig.run(in);
}

// Energy above 4 kHz over the energy of the whole output.
double treble_share(const std::vector<float>& x) {
    const std::vector<double> mag = signal_spectrum(x.data(), x.size());
    double high = 0.0, all = 0.0;
    for (size_t b = 1; b < mag.size(); ++b) {
        all += mag[b] * mag[b];
        if (double(b) * RATE / double(x.size()) > 4000.0) high += mag[b] * mag[b];
    }
    return high / all;
}

// Without the snares the head rings at its tuning: 60 Hz at 0 to 340 Hz at 127.
TEST(SynthDspFxSnare, HeadRingsAtItsTuning) {
    for (unsigned char tuning : {0, 64, 127}) {
        auto rig = snare(tuning, 0, 40, 0);
        const std::vector<float> out = hit(*rig, 1.0f);
        const double hz = dsp_snare_head_hz(dsp_param_unit_of(float(tuning)));
        EXPECT_NEAR(signal_cents(signal_peak_frequency(out.data(), N, RATE, 0.97 * hz, 1.03 * hz), hz), 0.0, 1.0) << int(tuning);
    }
}

// Seconds for the level to fall from 10 to 40 dB below its start, times two.
double decay_seconds(const std::vector<float>& x) {
    std::vector<double> level;
    for (size_t at = 0; at + 480 <= x.size(); at += 480) level.push_back(20.0 * std::log10(signal_rms(x.data() + at, 480) + 1e-30));
    double t0 = -1.0, t1 = -1.0;
    for (size_t k = 1; k < level.size(); ++k) {
        if (t0 < 0.0 && level[k] < level[0] - 10.0) t0 = double(k);
        if (t1 < 0.0 && level[k] < level[0] - 40.0) t1 = double(k);
    }
    return 2.0 * (t1 - t0) * 0.01;
}

// The damping sets how long the head rings, from 1.8 s at -100 % to 50 ms at 100 %.
TEST(SynthDspFxSnare, DampingSetsTheRing) {
    for (unsigned char damping : {32, 64, 96}) {
        auto rig = snare(64, 0, damping, 0);
        const double measured = decay_seconds(hit(*rig, 1.0f, size_t(RATE * 3)));
        const double expected = dsp_snare_decay_seconds(dsp_param_bipolar_of(float(damping)));
        EXPECT_NEAR(measured, expected, 0.25 * expected) << int(damping);
    }
}

// The snares add a bright rattle; set far from the head they rattle only on
// hard hits.
TEST(SynthDspFxSnare, SnaresRattleWhereTheHeadReachesThem) {
    auto plain = snare(64, 0, 114, 0);
    auto buzzing = snare(64, 127, 114, 0);
    const double without = treble_share(hit(*plain, 1.0f));
    const double with = treble_share(hit(*buzzing, 1.0f));
    EXPECT_GT(with, 20.0 * without);
    auto far = snare(64, 127, 114, 64);
    const double soft = treble_share(hit(*far, 0.02f));
    auto far2 = snare(64, 127, 114, 64);
    const double hard = treble_share(hit(*far2, 1.0f));
    EXPECT_LT(soft, 2.0 * without);
    EXPECT_GT(hard, 10.0 * soft);
}

} // namespace
