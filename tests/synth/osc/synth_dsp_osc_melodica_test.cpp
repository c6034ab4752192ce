#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "osc_model_rig.h"
#include "osc_pitch.h"
#include "support/signal_analysis.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char REED = 26;
constexpr unsigned TIMBRE = 4, COLOR = 5, OVERSAMPLING = 6, TRIGGER = 7;

std::vector<float> settled(float note, const osc_bytes& bytes, size_t n = 32768) {
    auto rig = osc_model(REED, note, bytes);
    rig->bytes[TRIGGER] = 26; // only the note's start
    rig->render(300 * SYNTH_CHUNK);
    return rig->render(n);
}

} // namespace

// Across its natural range the reed plays its note within a cent through the
// whole engine, oversampled or not.
TEST(FreeReed, InTuneThroughTheEngine) {
    for (unsigned char oversampling : {0, 1})
        for (unsigned char note : {53, 60, 69, 77, 89}) {
            const std::vector<float> x = osc_engine_note(REED, {{OVERSAMPLING, oversampling}}, note);
            ASSERT_GT(signal_rms(x.data(), x.size()), 1e-3) << int(note);
            EXPECT_NEAR(signal_cents(osc_pitch(x, note_hz(note), RATE), note_hz(note)), 0.0, 1.0)
                << int(note) << " oversampling " << int(oversampling);
        }
}

// The timbre brightens the reed; the colour moves the chamber's resonance
// up, lifting the harmonics near its top.
TEST(FreeReed, TimbreAndColourShapeTheSpectrum) {
    const std::vector<float> dull = settled(60.0f, {{TIMBRE, 0}}), bright = settled(60.0f, {{TIMBRE, 127}});
    EXPECT_GT(signal_spectral_centroid(bright.data(), bright.size(), RATE),
              1.2 * signal_spectral_centroid(dull.data(), dull.size(), RATE));
    const double f = note_hz(60), top = f * std::round(2828.0 / f);
    auto lift = [&](const std::vector<float>& x) { return osc_db(osc_level(x, top, RATE) / osc_level(x, f, RATE)); };
    EXPECT_GT(lift(settled(60.0f, {{COLOR, 127}})), lift(settled(60.0f, {{COLOR, 0}})) + 3.0);
}

// Oversampling keeps the bright reed's folded harmonics down at a high note.
TEST(FreeReed, OversamplingLowersTheAliases) {
    const float note = 88.3f; // its harmonics fold between harmonics
    const double f = note_hz(note);
    double worst[2];
    for (unsigned char k : {0, 1}) {
        const std::vector<float> x = settled(note, {{TIMBRE, 127}, {OVERSAMPLING, k}}, 65536);
        const signal_alias_report r = signal_aliasing(x.data(), 65536, RATE, f, 20000.0);
        ASSERT_TRUE(r.separated);
        worst[k] = r.worst_db;
    }
    EXPECT_LT(worst[1], worst[0] - 10.0) << worst[0] << " / " << worst[1];
}

// A trigger makes the reed speak again from rest; the level is the bellows.
TEST(FreeReed, TriggerRestartsTheReedAndLevelIsTheBellows) {
    auto rig = osc_model(REED, 60.0f, {{TRIGGER, 1}});
    rig->render(300 * SYNTH_CHUNK);
    const std::vector<float> steady = rig->render(960);
    rig->triggers[1] = 1;
    const std::vector<float> onset = rig->render(480);
    EXPECT_LT(signal_rms(onset.data(), 480), 0.5 * signal_rms(steady.data(), 960));
    EXPECT_TRUE(rig->osc->uses_level_internally());
    auto silent = osc_model(REED, 60.0f);
    silent->record.level = 0.0f;
    const std::vector<float> x = silent->render(9600);
    EXPECT_EQ(signal_peak(x.data(), x.size()), 0.0);
}
