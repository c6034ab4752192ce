// Modulators inside the whole voice graph: the default patch's vibrato heard
// in the rendered audio, and the order in which slots see each other.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/signal_analysis.h"
#include "synth/graph/graph_rig.h"
#include "synth/synth_dsp_patch.h"

namespace {

constexpr unsigned SECOND = 1000; // chunks
constexpr unsigned SETTLE = SYNTH_DSP_FADE_HOLD_CHUNKS + 300;
constexpr unsigned CTRL2 = 1;
constexpr double LFO_HZ = 3.1623; // the default LFO's rate 64

struct vibrato_t {
    double rate_hz;    // of the pitch movement
    double depth_cents; // peak to peak
};

// The pitch track of a note from the times of its upward zero crossings,
// and the rate and depth of its movement.
vibrato_t measure_vibrato(const std::vector<float>& x) {
    std::vector<double> times, cents;
    double last = -1.0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double at = double(i - 1) + double(x[i - 1]) / (double(x[i - 1]) - double(x[i]));
            if (last >= 0.0) {
                times.push_back((at + last) * 0.5 / GRAPH_RATE);
                cents.push_back(signal_cents(GRAPH_RATE / (at - last), 440.0));
            }
            last = at;
        }
    }
    double mean = 0.0, lo = 1e9, hi = -1e9;
    for (double c : cents) {
        mean += c;
        lo = c < lo ? c : lo;
        hi = c > hi ? c : hi;
    }
    mean /= double(cents.size());
    // Upward crossings of the mean pitch, each placed between its periods.
    std::vector<double> ups;
    for (size_t i = 1; i < cents.size(); ++i)
        if (cents[i - 1] < mean && cents[i] >= mean) {
            const double f = (mean - cents[i - 1]) / (cents[i] - cents[i - 1]);
            ups.push_back(times[i - 1] + f * (times[i] - times[i - 1]));
        }
    const double rate = ups.size() < 2 ? 0.0 : double(ups.size() - 1) / (ups.back() - ups.front());
    return {rate, hi - lo};
}

std::vector<float> play_default_patch(float ctrl2) {
    graph_rig rig;
    rig.patch[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS] = 1; // no moving delays in the measurement
    rig.input.ctrl[CTRL2] = ctrl2;
    rig.render_left(SYNTH_DSP_FADE_HOLD_CHUNKS + 100);
    rig.note_on(69);
    rig.render_left(SETTLE);
    return rig.render_left(3 * SECOND);
}

TEST(SynthDspModEngine, DefaultVibratoMovesThePitchAtTheLfoRateWithTheControllerUp) {
    const vibrato_t up = measure_vibrato(play_default_patch(1.0f));
    EXPECT_NEAR(up.rate_hz, LFO_HZ, LFO_HZ * 0.02);
    EXPECT_GT(up.depth_cents, 5.0);
    RecordProperty("vibrato_rate_hz", std::to_string(up.rate_hz));
    RecordProperty("vibrato_depth_cents", std::to_string(up.depth_cents));
    const vibrato_t down = measure_vibrato(play_default_patch(0.0f));
    EXPECT_LT(down.depth_cents, 0.5);
}

// The measurement itself: a steady tone has no vibrato; a tone swept by a
// 5 Hz sine of 20 cents peak to peak reads as such.
TEST(SynthDspModEngine, VibratoMeasurementSeesWhatItIsFed) {
    std::vector<float> steady(3 * 48000), swept(3 * 48000);
    double phase = 0.0;
    for (size_t i = 0; i < steady.size(); ++i) {
        const double t = double(i) / GRAPH_RATE;
        steady[i] = float(std::sin(2.0 * M_PI * 440.0 * t));
        const double f = 440.0 * std::pow(2.0, 10.0 / 1200.0 * std::sin(2.0 * M_PI * 5.0 * t));
        phase += 2.0 * M_PI * f / GRAPH_RATE;
        swept[i] = float(std::sin(phase));
    }
    EXPECT_LT(measure_vibrato(steady).depth_cents, 0.1);
    const vibrato_t v = measure_vibrato(swept);
    EXPECT_NEAR(v.rate_hz, 5.0, 0.05);
    EXPECT_NEAR(v.depth_cents, 20.0, 1.0);
}

// Slot 2 ramps (time, 8 s); slots 1 and 3 copy it through `lerp`. Slot 3,
// above it, sees this chunk's ramp; slot 1, below it, the previous chunk's.
TEST(SynthDspModEngine, LowerSlotsAreSeenFromThisChunkAndHigherOnesFromTheLast) {
    constexpr unsigned char TIME = 36, LERP = 45, MOD2 = 13;
    graph_rig rig;
    unsigned char* slots = rig.patch + SYNTH_DSP_MOD_OFFSET;
    const unsigned char copy[] = {LERP, MOD2, MOD2, 0};
    std::memcpy(slots, copy, sizeof copy);
    std::memcpy(slots + 2 * SYNTH_DSP_SLOT_STRIDE, copy, sizeof copy);
    const unsigned char ramp[] = {TIME, 0, 127, 0};
    std::memcpy(slots + SYNTH_DSP_SLOT_STRIDE, ramp, sizeof ramp);
    const float* vs = rig.dsp->snapshot.value_sources;
    float previous = 0.0f;
    for (unsigned c = 0; c < 100; ++c) {
        rig.render();
        const float mod1 = vs[12], mod2 = vs[13], mod3 = vs[14];
        if (c > 2) {
            EXPECT_GT(mod2, previous) << c;
        }
        EXPECT_EQ(mod3, mod2) << c;
        EXPECT_EQ(mod1, previous) << c;
        previous = mod2;
    }
}

} // namespace
