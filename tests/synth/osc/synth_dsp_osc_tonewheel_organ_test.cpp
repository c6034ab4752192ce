#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "osc_model_rig.h"
#include "osc_pitch.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char ORGAN = 25;
constexpr unsigned GAIN = 4, CLICK = 5, PERCUSSION = 6, PRESET = 7, MIX = 8, DRAWBAR = 9;
constexpr double FOOTAGE[9] = {0.5, 1.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0};

// Every drawbar in, only the given ones pulled out; no percussion or click,
// the amplifier barely driven.
osc_bytes registration(std::vector<std::pair<unsigned, unsigned char>> pulled) {
    osc_bytes b = {{GAIN, 0}, {CLICK, 0}, {PERCUSSION, 64}, {MIX, 0}};
    for (unsigned k = 0; k < 9; ++k) b.push_back({DRAWBAR + k, 0});
    for (auto [k, v] : pulled) b.push_back({DRAWBAR + k, v});
    return b;
}

double level_db(const std::vector<float>& x, double hz) { return osc_db(osc_level(x, hz, RATE)); }

} // namespace

// One drawbar pulled plays its footage, in tune within a cent through the
// engine, and nothing else of note.
TEST(TonewheelOrgan, OneDrawbarPlaysItsFootage) {
    for (unsigned k = 0; k < 9; ++k) {
        for (unsigned char note : {36, 60}) {
            const double f = note_hz(note), wheel = f * FOOTAGE[k];
            const std::vector<float> x = osc_engine_note(ORGAN, registration({{k, 127}}), note, 1000);
            ASSERT_GT(signal_rms(x.data(), x.size()), 1e-3) << k;
            EXPECT_NEAR(signal_cents(osc_harmonic_pitch(x, wheel, RATE, 1), wheel), 0.0, 1.0)
                << "drawbar " << k << " note " << int(note);
            for (double other : FOOTAGE) {
                if (other != FOOTAGE[k]) {
                    EXPECT_LT(level_db(x, f * other), level_db(x, wheel) - 30.0) << k << " " << other;
                }
            }
        }
    }
}

// Drawbars add their wheels: 16' and 8' together sound both, at the step
// levels of their drawbars (3 dB per step).
TEST(TonewheelOrgan, DrawbarsAddTheirWheels) {
    const double f = note_hz(48);
    auto rig = osc_model(ORGAN, 48.0f, registration({{0, 127}, {2, 96}, {5, 64}}));
    rig->render(300 * SYNTH_CHUNK);
    const std::vector<float> x = rig->render(48000);
    EXPECT_NEAR(level_db(x, f) - level_db(x, 0.5 * f), -6.0, 0.5);  // 6 against 8 steps
    EXPECT_NEAR(level_db(x, 4 * f) - level_db(x, 0.5 * f), -12.0, 0.5); // 4 against 8
}

// The key click is a burst of crackle at the note's start, the percussion a
// decaying second or third harmonic.
TEST(TonewheelOrgan, ClickAndPercussionMarkTheStartOfANote) {
    const double f = note_hz(60);
    auto start = [&](const osc_bytes& b, double seconds) {
        dsp_random_seed(4);
        auto rig = osc_model(ORGAN, 60.0f, b);
        return rig->render(size_t(seconds * RATE));
    };
    osc_bytes clicking = registration({{2, 127}});
    clicking.push_back({CLICK, 127});
    const std::vector<float> quiet = start(registration({{2, 127}}), 0.01), loud = start(clicking, 0.01);
    std::vector<float> hq(quiet.size()), hl(loud.size());
    for (size_t i = 1; i < quiet.size(); ++i) hq[i] = quiet[i] - quiet[i - 1], hl[i] = loud[i] - loud[i - 1];
    EXPECT_GT(signal_db(signal_rms(hl.data(), hl.size()) / signal_rms(hq.data(), hq.size())), 20.0);

    struct case_t {
        unsigned char percussion;
        double harmonic;
    };
    for (const case_t& c : {case_t{127, 3.0}, case_t{0, 2.0}}) {
        osc_bytes b = registration({{2, 127}});
        b.push_back({PERCUSSION, c.percussion});
        const std::vector<float> x = start(b, 2.0);
        const std::vector<float> early(x.begin() + 2400, x.begin() + 12000), late(x.end() - 9600, x.end());
        EXPECT_GT(level_db(early, c.harmonic * f), level_db(early, f) - 10.0) << int(c.percussion);
        EXPECT_LT(level_db(late, c.harmonic * f), level_db(early, c.harmonic * f) - 40.0) << int(c.percussion);
    }
}

// With mix 0 the preset is not heard, with mix 127 only the preset is.
TEST(TonewheelOrgan, MixBlendsThePresetWithTheDrawbars) {
    const double f = note_hz(48);
    auto play = [&](unsigned char preset, unsigned char mix) {
        osc_bytes b = registration({{2, 127}});
        b.push_back({PRESET, preset});
        b.push_back({MIX, mix});
        auto rig = osc_model(ORGAN, 48.0f, b);
        rig->render(300 * SYNTH_CHUNK);
        return rig->render(48000);
    };
    const std::vector<float> a = play(0, 0), b = play(127, 0);
    EXPECT_NEAR(level_db(a, 8 * f) - level_db(b, 8 * f), 0.0, 0.1);
    // Preset 127 is the full organ: every wheel at once.
    const std::vector<float> full = play(127, 127);
    for (double r : FOOTAGE) EXPECT_GT(level_db(full, r * f), level_db(full, f) - 3.5) << r;
    const std::vector<float> flute = play(0, 127);
    EXPECT_LT(level_db(flute, 0.5 * f), level_db(flute, f) - 40.0);
}

// The gain drives the amplifier into saturation: odd harmonics grow.
TEST(TonewheelOrgan, GainDrivesTheAmplifier) {
    const double f = note_hz(48);
    double third[2];
    for (int k = 0; k < 2; ++k) {
        osc_bytes b = registration({{2, 127}});
        b.push_back({GAIN, static_cast<unsigned char>(k == 0 ? 0 : 127)});
        auto rig = osc_model(ORGAN, 48.0f, b);
        rig->render(300 * SYNTH_CHUNK);
        const std::vector<float> x = rig->render(48000);
        third[k] = level_db(x, 3 * f) - level_db(x, f);
    }
    EXPECT_GT(third[1], third[0] + 20.0);
}

// The level is the swell pedal: silent at 0, and applied by the model.
TEST(TonewheelOrgan, LevelIsTheSwellPedal) {
    auto rig = osc_model(ORGAN, 48.0f);
    EXPECT_TRUE(rig->osc->uses_level_internally());
    rig->record.level = 0.0f;
    const std::vector<float> x = rig->render(9600);
    EXPECT_LT(signal_peak(x.data(), x.size()), 1e-6);
}
