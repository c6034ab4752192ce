#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "osc_model_rig.h"
#include "osc_pitch.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/osc/macro/synth_dsp_osc_artin_percussion.h"
#include "synth/poly/poly_fixture.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char BELL = 29, DRUM = 30, KICK = 31, CYMB = 32, SNAR = 33;
constexpr unsigned BYTE_A = 4, BYTE_B = 5, BYTE_TRIGGER = 6;
constexpr unsigned char NO_TRIGGER_SOURCE = 26; // only the start of a note strikes

// Peaks of a rendered tone near each expected ratio of f, as ratios.
void expect_partials(const std::vector<float>& x, double f, const std::vector<double>& ratios, double tolerance,
                     const char* what) {
    const size_t n = 65536;
    ASSERT_GE(x.size(), n);
    for (double r : ratios) {
        const double found = signal_peak_frequency(x.data() + x.size() - n, n, RATE, r * f * 0.985, r * f * 1.015);
        EXPECT_NEAR(found / f, r, r * tolerance) << what << " partial " << r;
    }
}

// Level in dB of the component at `hz` in a window of x centred at `seconds`.
double level_at(const std::vector<float>& x, double hz, double seconds, double window = 0.2) {
    const size_t n = size_t(window * RATE);
    const size_t from = size_t(seconds * RATE) - n / 2;
    return osc_db(std::abs(osc_component(x.data(), from, n, hz, RATE)));
}

} // namespace

// At inharmonicity 0 the bell's partials lie at the ratios it is built on
// (the pairs at 0.560/0.561 and 0.920/0.921 are closer than any window can
// tell apart); at 127 they stray by about two semitones.
TEST(ArtinBell, PartialsLieAtTheBellRatios) {
    const double f = note_hz(60);
    const std::vector<double> ratios = {0.560, 0.920, 1.190, 1.699, 2.000, 2.739, 2.999, 3.759, 4.069};
    auto rig = osc_model(BELL, 60.0f, {{BYTE_A, 0}, {BYTE_B, 0}});
    const std::vector<float> x = rig->render(96000);
    expect_partials(x, f, ratios, 0.005, "inharmonicity 0");
    // The measurement sees a partial moved: at full inharmonicity the
    // lowest one sits two semitones lower.
    auto strayed = osc_model(BELL, 60.0f, {{BYTE_A, 0}, {BYTE_B, 127}});
    const std::vector<float> y = strayed->render(96000);
    const size_t n = 65536;
    const double lowest = signal_peak_frequency(y.data() + y.size() - n, n, RATE, 0.45 * f, 0.53 * f);
    EXPECT_NEAR(lowest / f, 0.560 * std::exp2(-255.0 / 1536.0), 0.003);
}

// Damping 95 lets the lowest partial fall 60 dB in about 3.6 s; bytes 0..2
// hold every partial for ever, byte 3 already decays.
TEST(ArtinBell, DampingSetsTheDecay) {
    struct case_t {
        unsigned char damping;
        double lo_s, hi_s; // time for 60 dB; 0 for none
    };
    // At the default inharmonicity the lowest partial stands alone at 0.5 f.
    const double f = note_hz(60), lowest = 0.560 * std::exp2(-255.0 / 1536.0) * f;
    for (const case_t& c : {case_t{95, 3.3, 3.9}, case_t{0, 0, 0}, case_t{1, 0, 0}, case_t{2, 0, 0},
                            case_t{3, 20.0, 400.0}, case_t{127, 1.8, 2.3}}) {
        auto rig = osc_model(BELL, 60.0f, {{BYTE_A, c.damping}});
        // The damping control glides in from 0 over the first chunks; it
        // is settled before the hit.
        rig->bytes[BYTE_TRIGGER] = NO_TRIGGER_SOURCE;
        rig->render(200 * SYNTH_CHUNK);
        rig->record.start = true;
        const std::vector<float> x = rig->render(size_t(3.0 * RATE));
        const double a = level_at(x, lowest, 0.2), b = level_at(x, lowest, 2.8);
        if (c.hi_s == 0) {
            EXPECT_NEAR(b, a, 0.3) << int(c.damping);
        } else {
            const double seconds = 60.0 / ((a - b) / 2.6);
            EXPECT_GT(seconds, c.lo_s) << int(c.damping);
            EXPECT_LT(seconds, c.hi_s) << int(c.damping);
        }
    }
}

// The drum's partials at 1, 1.6, 2.2, 2.3 and 4 times the note.
TEST(ArtinDrum, PartialsLieAtTheDrumRatios) {
    for (unsigned char note : {48, 60}) {
        auto rig = osc_model(DRUM, float(note), {{BYTE_A, 0}, {BYTE_B, 0}});
        const std::vector<float> x = rig->render(96000);
        expect_partials(x, note_hz(note), {1.0, 1.600, 2.200, 2.300, 4.000}, 0.005, "drum");
    }
}

// A hit of the kick: the first pulse at once, the second 48 samples later,
// the pitch raise ending with the third pulse's delay of 192 samples.
TEST(ArtinKick, PulsesFireAtTheirDelays) {
    dsp_artin_kick kick;
    kick.strike(1.0f);
    int first[3] = {-1, -1, -1};
    float out[4];
    for (int n = 0; n < 400; ++n) {
        kick.process(out, 1, 48.0f);
        for (int k = 0; k < 2; ++k)
            if (first[k] < 0 && kick.pulse[k].value != 0) first[k] = n;
        if (first[2] < 0 && kick.pulse[2].countdown == 0) first[2] = n;
    }
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 48);
    EXPECT_EQ(first[2], 192);
}

// The first hit after a kernel is built sounds like every later one: its
// delayed pulses and pitch raise are there from the start.
template <class Kernel, class Hit>
double first_against_later(Kernel& k, Hit hit, float note) {
    std::vector<float> first(144000), later(4800); // three seconds to ring out
    for (size_t i = 0; i < first.size(); i += SYNTH_CHUNK) hit(k, first.data() + i, note, i == 0);
    for (size_t i = 0; i < later.size(); i += SYNTH_CHUNK) hit(k, later.data() + i, note, i == 0);
    double diff = 0.0, energy = 0.0;
    for (size_t i = 0; i < 4800; ++i) {
        diff += double(first[i] - later[i]) * double(first[i] - later[i]);
        energy += double(later[i]) * double(later[i]);
    }
    EXPECT_GT(energy, 1.0);
    return diff / energy;
}

TEST(ArtinPercussion, TheFirstHitSoundsLikeALaterOne) {
    for (float note : {36.0f, 60.0f, 90.0f}) {
        dsp_artin_kick kick;
        kick.decay = kick.tone = 16384;
        EXPECT_LT(first_against_later(kick, [](dsp_artin_kick& k, float* out, float n, bool strike) {
            if (strike) k.strike(1.0f);
            k.process(out, SYNTH_CHUNK, n);
        }, note), 1e-4) << "kick " << note;
        dsp_artin_snare snare;
        snare.tone = 16384;
        snare.snappy = 0; // the noise differs from hit to hit; the bodies do not
        EXPECT_LT(first_against_later(snare, [](dsp_artin_snare& k, float* out, float n, bool strike) {
            k.process(out, SYNTH_CHUNK, n, strike ? 1.0f : 0.0f);
        }, note), 0.01) << "snare " << note;
    }
}

// The level folds into the hit: at level 0 a trigger plays nothing, and a
// louder hit is louder; the cymbal leaves its level to the graph.
TEST(ArtinPercussion, LevelFoldsIntoTheHit) {
    for (unsigned char type : {BELL, DRUM, KICK, SNAR}) {
        double peak[2];
        for (int k = 0; k < 2; ++k) {
            auto rig = osc_model(type, 48.0f);
            rig->record.level = k == 0 ? 0.0f : 0.5f;
            const std::vector<float> x = rig->render(9600);
            peak[k] = signal_peak(x.data(), x.size());
        }
        EXPECT_LT(peak[0], 1e-4) << int(type);
        EXPECT_GT(peak[1], 0.05) << int(type);
        EXPECT_TRUE(osc_model(type, 48.0f)->osc->uses_level_internally()) << int(type);
    }
    EXPECT_FALSE(osc_model(CYMB, 48.0f)->osc->uses_level_internally());
}

// Up to the top notes, at the brightest tones and longest decays, every
// model rings within full scale and dies away (no product wraps around).
TEST(ArtinPercussion, TopNotesRingCleanlyAndDieAway) {
    for (unsigned char type : {BELL, DRUM, KICK, SNAR})
        for (unsigned char note : {76, 84, 100, 127})
            for (unsigned char a : {64, 127}) {
                auto rig = osc_model(type, float(note), {{BYTE_A, type == BELL || type == DRUM ? 127 : a}, {BYTE_B, 127}});
                const std::vector<float> x = rig->render(size_t(4.0 * RATE));
                EXPECT_LE(signal_peak(x.data(), x.size()), 1.0) << int(type) << " note " << int(note);
                EXPECT_FALSE(signal_has_bad_float(x.data(), x.size()));
                // What may stay is the faint rounding noise of the integer filters.
                EXPECT_LT(signal_rms(x.data() + x.size() - 4800, 4800), 3e-3) << int(type) << " note " << int(note);
            }
}

// Each parameter is heard: its lowest and highest settings give different
// sounds (brightness or length). The bell's inharmonicity moves partials
// without changing the brightness; its partial test hears it.
TEST(ArtinPercussion, EveryParameterIsHeard) {
    struct case_t {
        unsigned char type;
        unsigned byte;
    };
    for (const case_t& c : {case_t{BELL, BYTE_A}, case_t{DRUM, BYTE_A}, case_t{DRUM, BYTE_B},
                            case_t{KICK, BYTE_A}, case_t{KICK, BYTE_B}, case_t{CYMB, BYTE_A}, case_t{CYMB, BYTE_B},
                            case_t{SNAR, BYTE_A}, case_t{SNAR, BYTE_B}}) {
        double centroid[2], energy[2];
        for (int k = 0; k < 2; ++k) {
            dsp_random_seed(11);
            auto rig = osc_model(c.type, 48.0f, {{c.byte, static_cast<unsigned char>(k == 0 ? 0 : 127)}});
            rig->bytes[BYTE_TRIGGER] = NO_TRIGGER_SOURCE;
            rig->render(200 * SYNTH_CHUNK);
            rig->record.start = true;
            const std::vector<float> x = rig->render(32768);
            centroid[k] = signal_spectral_centroid(x.data(), x.size(), RATE);
            energy[k] = signal_rms(x.data(), x.size());
        }
        const bool brighter = std::fabs(centroid[1] / centroid[0] - 1.0) > 0.1;
        const bool louder = std::fabs(signal_db(energy[1] / energy[0])) > 3.0;
        EXPECT_TRUE(brighter || louder) << int(c.type) << " byte " << c.byte << ": centroid " << centroid[0] << " / "
                                        << centroid[1] << ", rms " << energy[0] << " / " << energy[1];
    }
}

// A kick with a long decay and a snare each end their hit in exact silence
// (their filters once held a small standing offset), at the longest decays
// and the lowest notes that ring longest.
TEST(ArtinPercussion, KickAndSnareEndInExactSilence) {
    struct case_t {
        unsigned char type, a, b, note;
        double seconds; // by when the hit has ended
    };
    for (const case_t& c : {case_t{KICK, 70, 30, 36, 5.0}, case_t{KICK, 100, 30, 36, 6.0},
                            case_t{KICK, 127, 127, 36, 6.5}, case_t{KICK, 127, 0, 60, 2.0},
                            case_t{SNAR, 60, 80, 48, 2.0}, case_t{SNAR, 0, 127, 72, 2.0},
                            case_t{SNAR, 127, 0, 36, 4.0}}) {
        auto rig = osc_model(c.type, float(c.note), {{BYTE_A, c.a}, {BYTE_B, c.b}});
        const std::vector<float> x = rig->render(size_t((c.seconds + 0.5) * RATE));
        const size_t end = size_t(c.seconds * RATE);
        EXPECT_GT(signal_peak(x.data(), end), 0.05) << int(c.type) << " " << int(c.a);
        EXPECT_EQ(signal_peak(x.data() + end, x.size() - end), 0.0) << int(c.type) << " " << int(c.a);
    }
}

// Through the engine, the voice of a released kick or snare is freed once
// its hit has died away.
struct ArtinPercussionVoice : PolyFixture {};

TEST_F(ArtinPercussionVoice, AReleasedHitFreesItsVoice) {
    for (unsigned char type : {KICK, SNAR}) {
        unsigned char* slot = metapatch_module_param(patch.param, {METAPATCH_SECTION_OSC, 0});
        slot[0] = type;
        slot[BYTE_A] = type == KICK ? 100 : 60;
        slot[BYTE_B] = type == KICK ? 30 : 80;
        poly->reset();
        render(300);
        midi({0x90, 36, 100});
        const unsigned v = voice_with_note(36);
        ASSERT_NE(v, SYNTH_NO_VOICE);
        render(100);
        midi({0x80, 36, 0});
        std::vector<float> tail;
        render(8000, &tail);
        EXPECT_FALSE(poly->voice_renderer().is_voice_used(v)) << int(type);
        EXPECT_EQ(signal_peak(tail.data() + tail.size() - 1000 * SYNTH_CHUNK, 1000 * SYNTH_CHUNK), 0.0) << int(type);
    }
}
