#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "osc_model_rig.h"
#include "osc_pitch.h"
#include "support/signal_analysis.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char GUITAR = 28;
constexpr unsigned TIMBRE = 4, DAMPEN = 5, FEEDBACK = 6, FEEDBACK_PITCH = 7;

// A picked note: the controls settle first, then the string is picked.
std::vector<float> picked(float note, const osc_bytes& bytes, double seconds) {
    auto rig = osc_model(GUITAR, note, bytes);
    rig->render(200 * SYNTH_CHUNK);
    rig->record.start = true;
    return rig->render(size_t(seconds * RATE));
}

std::vector<float> part(const std::vector<float>& x, double from_s, double to_s) {
    return std::vector<float>(x.begin() + ptrdiff_t(from_s * RATE), x.begin() + ptrdiff_t(to_s * RATE));
}

} // namespace

// Over the guitar's range the picked string is in tune within a cent
// through the whole engine.
TEST(OverdriveGuitar, InTuneThroughTheEngine) {
    for (unsigned char note : {40, 45, 52, 64, 76}) {
        const std::vector<float> x = osc_engine_note(GUITAR, {}, note, 1000, 20);
        ASSERT_GT(signal_rms(x.data(), x.size()), 1e-3) << int(note);
        EXPECT_NEAR(signal_cents(osc_pitch(x, note_hz(note), RATE), note_hz(note)), 0.0, 1.0) << int(note);
    }
}

// The palm mutes the string: it dies far sooner; the pickup's tone
// brightens the sound.
TEST(OverdriveGuitar, DampenShortensAndTimbreBrightens) {
    const std::vector<float> open = picked(52.0f, {{DAMPEN, 0}}, 2.0), muted = picked(52.0f, {{DAMPEN, 127}}, 2.0);
    const std::vector<float> open_late = part(open, 1.5, 2.0), muted_late = part(muted, 1.5, 2.0);
    EXPECT_LT(signal_db(signal_rms(muted_late.data(), muted_late.size()) / signal_rms(open_late.data(), open_late.size())),
              -20.0);
    const std::vector<float> dark = picked(52.0f, {{TIMBRE, 0}}, 0.5), bright = picked(52.0f, {{TIMBRE, 127}}, 0.5);
    EXPECT_GT(signal_spectral_centroid(bright.data(), 16384, RATE), 1.3 * signal_spectral_centroid(dark.data(), 16384, RATE));
}

// Feedback swells in at the chosen harmonic and holds it after the muted
// string has died away.
TEST(OverdriveGuitar, FeedbackSettlesOnTheChosenHarmonic) {
    const double f = note_hz(52);
    struct case_t {
        unsigned char pitch;
        double harmonic;
    };
    for (const case_t& c : {case_t{0, 1.0}, case_t{40, 2.0}, case_t{64, 2.0 * std::exp2(7.0 / 12.0)},
                            case_t{127, 2.0 * std::exp2(16.0 / 12.0)}}) {
        const osc_bytes with = {{DAMPEN, 127}, {FEEDBACK, 127}, {FEEDBACK_PITCH, c.pitch}};
        const osc_bytes without = {{DAMPEN, 127}, {FEEDBACK, 0}, {FEEDBACK_PITCH, c.pitch}};
        const std::vector<float> a = part(picked(52.0f, with, 3.0), 2.5, 3.0);
        const std::vector<float> b = part(picked(52.0f, without, 3.0), 2.5, 3.0);
        const double hz = f * c.harmonic;
        EXPECT_GT(osc_db(osc_level(a, hz, RATE)), -20.0) << int(c.pitch);
        EXPECT_LT(osc_db(osc_level(b, hz, RATE)), -60.0) << int(c.pitch);
    }
}

TEST(OverdriveGuitar, LevelIsThePick) {
    auto rig = osc_model(GUITAR, 52.0f);
    EXPECT_TRUE(rig->osc->uses_level_internally());
    rig->record.level = 0.0f;
    const std::vector<float> x = rig->render(9600);
    EXPECT_EQ(signal_peak(x.data(), x.size()), 0.0);
}
