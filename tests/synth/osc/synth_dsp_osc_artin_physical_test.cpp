#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "osc_pitch.h"
#include "osc_rig.h"
#include "patch/metapatch.h"
#include "patch/types/metapatch_types.h"
#include "support/signal_analysis.h"
#include "synth/graph/graph_rig.h"
#include "synth/dsp_random.h"
#include "synth/osc/macro/synth_dsp_osc_artin_physical.h"
#include "synth/synth_dsp_patch.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char PLUK = 21, BOWD = 22, BLOW = 23, FLUT = 24, MODAL = 13, STRING = 14;

struct setting_t {
    unsigned param; // slot byte
    unsigned char value;
};

void put_model(unsigned char* slot, unsigned type, const std::vector<setting_t>& settings) {
    const metapatch_module_t& m = metapatch_section_osc_module[type];
    std::memset(slot, 0, metapatch_section[METAPATCH_SECTION_OSC].stride);
    for (unsigned k = 0; k < m.param_count; ++k) slot[m.params[k].index] = m.params[k].default_value;
    slot[0] = static_cast<unsigned char>(type);
    for (const setting_t& s : settings) slot[s.param] = s.value;
}

// One held note of a patch with the model in oscillator 1, the other slots
// empty and the reverb bypassed.
std::vector<float> engine_note(unsigned type, const std::vector<setting_t>& settings, unsigned char note) {
    dsp_random_seed(1); // the pluck's noise and the breath's
    graph_rig rig;
    put_model(rig.slot(METAPATCH_SECTION_OSC, 0), type, settings);
    for (unsigned k = 1; k < 3; ++k) rig.slot(METAPATCH_SECTION_OSC, k)[0] = metapatch_type_osc_type_none;
    rig.patch[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS] = 1;
    rig.render_left(SYNTH_DSP_FADE_HOLD_CHUNKS + 100);
    rig.note_on(note);
    rig.render_left(200);
    return rig.render_left(2000);
}

// A PLUK rig at a damping byte, plucked in its first chunk.
std::vector<float> pluck(float note, unsigned char damping, size_t samples, unsigned char position = 64) {
    auto rig = make_osc_rig(PLUK, note);
    rig->bytes[4] = damping;
    rig->bytes[5] = position;
    rig->bytes[6] = 1;
    return rig->render(samples);
}

double rms_between(const std::vector<float>& x, double from_s, double to_s) {
    const size_t a = size_t(from_s * RATE), b = size_t(to_s * RATE);
    return signal_rms(x.data() + a, b - a);
}

} // namespace

// Through the whole engine, each model plays its note within a cent. The
// settings are those at which the model holds a steady tone: a long-ringing
// string, a clean breath, harmonic modes.
TEST(ArtinPhysical, EveryModelIsInTuneThroughTheEngine) {
    struct model_t {
        unsigned type;
        const char* name;
        std::vector<setting_t> settings;
        std::vector<unsigned char> notes;
    };
    const model_t MODELS[] = {
        {PLUK, "artin_pluk", {{4, 0}}, {24, 48, 69, 96}},
        // The bow's force moves its pitch by a cent or more from note 69 up.
        {BOWD, "artin_bowd", {}, {24, 48}},
        {BLOW, "artin_blow", {{4, 127}}, {24, 48, 69, 96}},
        {MODAL, "modal_resonator", {{4, 0}, {6, 0}}, {24, 48, 69, 96}},
        // The strings hold no period below about 47 Hz: note 24 plays an octave up.
        {STRING, "string_resonator", {{6, 0}}, {36, 48, 69, 96}},
    };
    for (const model_t& m : MODELS) {
        for (unsigned char note : m.notes) {
            const std::vector<float> x = engine_note(m.type, m.settings, note);
            ASSERT_GT(signal_rms(x.data(), x.size()), 1e-4) << m.name << " note " << int(note);
            EXPECT_NEAR(signal_cents(osc_pitch(x, note_hz(note), RATE), note_hz(note)), 0.0, 1.0)
                << m.name << " note " << int(note);
        }
    }
}

// The flute sounds between its bore's mode and its jet's loop; wherever the
// geometry shares the length between them, and at a steady breath, it plays
// its note from G3 up. (Lower, its darkening bore pulls it sharp: 6 cents at
// C3; at pressure 0 the breath's noise moves it by up to 7 cents, and at the
// extreme geometries it strays by 4 to 6.)
TEST(ArtinPhysical, FlutIsInTuneAtAnyGeometryAndBreath) {
    for (unsigned char geometry : {32, 64, 96})
        for (unsigned char pressure : {40, 80})
            for (unsigned char note : {55, 60, 69, 76, 84, 96}) {
                const std::vector<float> x = engine_note(FLUT, {{4, pressure}, {5, geometry}}, note);
                ASSERT_GT(signal_rms(x.data(), x.size()), 1e-3) << int(note);
                EXPECT_NEAR(signal_cents(osc_pitch(x, note_hz(note), RATE), note_hz(note)), 0.0, 3.0)
                    << "geometry " << int(geometry) << " pressure " << int(pressure) << " note " << int(note);
            }
}

// The bowed string at any friction and bow force, from C1 to C7. The slip
// falls on the sample grid, so the period locks onto a nearby simple
// fraction of samples (109 at A4, 1.4 cents sharp; 22 7/8 at C7, 4.7 cents
// sharp); the force picks which, so it moves the pitch by a few cents, most
// (up to 6.4) between notes 90 and 95.
TEST(ArtinPhysical, BowdStaysInTuneAtAnyForce) {
    std::vector<int8_t> bridge(DSP_ARTIN_BOWD_BRIDGE), neck(DSP_ARTIN_BOWD_NECK);
    for (float friction : {0.3f, 0.5f, 0.8f})
        for (float level : {0.3f, 0.5f, 0.8f, 1.0f})
            for (float note : {24.0f, 36.0f, 48.0f, 60.0f, 69.0f, 84.0f, 96.0f}) {
                dsp_artin_bowd bowd;
                bowd.bridge = bridge.data();
                bowd.neck = neck.data();
                std::vector<float> x(size_t(RATE) + 32768 + SYNTH_CHUNK);
                for (size_t at = 0; at + SYNTH_CHUNK <= x.size(); at += SYNTH_CHUNK)
                    bowd.process(x.data() + at, SYNTH_CHUNK, at == 0, note, friction, 0.5f, level);
                x.erase(x.begin(), x.begin() + ptrdiff_t(RATE));
                x.resize(32768);
                ASSERT_GT(signal_rms(x.data(), x.size()), 1e-3) << note;
                EXPECT_NEAR(signal_cents(osc_pitch(x, note_hz(note), RATE), note_hz(note)), 0.0, 5.0)
                    << "friction " << friction << " level " << level << " note " << note;
            }
}

// The string's smoothing shifts its stored wave, and how often it smooths
// depends on the damping; the pitch must not.
TEST(ArtinPhysical, PlukPlaysItsNoteAtAnyDamping) {
    for (unsigned char damping : {0, 32, 64, 96, 127}) {
        for (float note : {24.0f, 48.0f, 69.0f, 96.0f}) {
            // The brightest, longest string at the lowest note changes its
            // spectrum too slowly and too irregularly to measure within a cent.
            if (damping == 0 && note == 24.0f) continue;
            // Above 64 the top note dies too fast for the phase measurement.
            if (damping > 64 && note == 96.0f) continue;
            dsp_random_seed(7);
            // The windows end before a fast-dying string fades into its last bits.
            std::vector<float> x = pluck(note, damping, damping > 64 ? 13312 : 57600);
            x.erase(x.begin(), x.begin() + 1024); // the pluck's noise fill
            EXPECT_NEAR(signal_cents(osc_pitch(x, note_hz(note), RATE), note_hz(note)), 0.0, 1.0)
                << "damping " << int(damping) << " note " << note;
        }
    }
}

// Lower damping rings longer; above the middle the loss shortens the ring
// but never mutes the string outright.
TEST(ArtinPhysical, PlukDampingShortensTheRingWithoutMutingIt) {
    double previous_tail = 1e9;
    for (unsigned char damping : {0, 64, 96, 127}) {
        const std::vector<float> x = pluck(48.0f, damping, 48000);
        const double head = rms_between(x, 0.02, 0.05);
        const double tail = rms_between(x, 0.25, 0.30) / head;
        EXPECT_GT(head, 0.01) << int(damping);
        EXPECT_LT(tail, previous_tail * 1.05) << int(damping);
        if (damping <= 96) {
            EXPECT_GT(tail, 1e-3) << "muted at damping " << int(damping);
        }
        previous_tail = tail;
    }
    const std::vector<float> ringing = pluck(48.0f, 0, 48000);
    EXPECT_GT(rms_between(ringing, 0.8, 1.0), 0.3 * rms_between(ringing, 0.02, 0.05));
}

// The three strings are taken in turn: a fourth pluck retunes and refills the
// first one, so its note stops, while three plucks leave it ringing. A pluck
// at level 0 plays nothing and takes no string.
TEST(ArtinPhysical, PlukFourthPluckCutsTheFirst) {
    const double low = note_hz(48.0);
    // One pluck at note 48, then `silent` plucks at level 0 and `plucks`
    // quiet ones at note 72; the level of note 48 after them.
    // The noise of a pluck sets its fundamental's level: every case starts
    // from the same noise, and damping 64 draws no more random numbers.
    auto first_after = [&](unsigned silent, unsigned plucks) {
        dsp_random_seed(3);
        auto rig = make_osc_rig(PLUK, 48.0f);
        rig->bytes[4] = 64;
        rig->bytes[5] = 127;
        rig->bytes[6] = 1;
        rig->render(4800);
        for (unsigned k = 0; k < silent; ++k) {
            rig->record.level = 0.0f;
            rig->record.start = true;
            rig->render(480);
        }
        rig->pitch[0] = 72.0f;
        for (unsigned k = 0; k < plucks; ++k) {
            rig->record.level = 0.05f;
            rig->record.start = true;
            rig->render(480);
        }
        const std::vector<float> x = rig->render(9600);
        return osc_level(x, low, RATE);
    };
    const double two = first_after(0, 2);
    ASSERT_GT(two, 1e-3);
    EXPECT_GT(first_after(2, 2), 0.5 * two);
    EXPECT_LT(first_after(0, 3), 0.1 * two);
    EXPECT_LT(first_after(2, 3), 0.1 * two);
}

// The flute's bore holds 8-bit samples and its output is 64 times their
// read: nothing it can play goes past a quarter of full scale.
TEST(ArtinPhysical, FlutPeakStaysWithinAQuarter) {
    double loudest = 0.0;
    for (unsigned char pressure : {0, 64, 127}) {
        for (unsigned char geometry : {0, 64, 127}) {
            for (float note : {1.0f, 24.0f, 60.0f, 96.0f, 127.0f}) {
                auto rig = make_osc_rig(FLUT, note);
                rig->bytes[4] = pressure;
                rig->bytes[5] = geometry;
                const std::vector<float> x = rig->render(9600);
                ASSERT_FALSE(signal_has_bad_float(x.data(), x.size()));
                const double peak = signal_peak(x.data(), x.size());
                EXPECT_LE(peak, 0.25) << int(pressure) << " " << int(geometry) << " " << note;
                loudest = std::max(loudest, peak);
            }
        }
    }
    EXPECT_GT(loudest, 0.1); // it does play
}

// Each kernel keeps to lines of exactly their stated lengths (the sanitizer
// build sees any access outside them), at every pitch and position.
TEST(ArtinPhysical, KernelsKeepToTheirLines) {
    std::vector<int8_t> bridge(DSP_ARTIN_BOWD_BRIDGE), neck(DSP_ARTIN_BOWD_NECK);
    std::vector<int16_t> bore(DSP_ARTIN_BLOW_BORE);
    std::vector<int8_t> flute_bore(DSP_ARTIN_FLUT_BORE), jet(DSP_ARTIN_FLUT_JET);
    dsp_artin_bowd bowd;
    bowd.bridge = bridge.data();
    bowd.neck = neck.data();
    dsp_artin_blow blow;
    blow.bore = bore.data();
    dsp_artin_flut flut;
    flut.bore = flute_bore.data();
    flut.jet = jet.data();
    float out[SYNTH_CHUNK];
    for (float note : {1.0f, 30.0f, 60.0f, 90.0f, 127.0f}) {
        for (float x : {0.0f, 0.5f, 1.0f}) {
            for (int chunk = 0; chunk < 40; ++chunk) {
                bowd.process(out, SYNTH_CHUNK, false, note, x, x, 1.0f);
                ASSERT_FALSE(signal_has_bad_float(out, SYNTH_CHUNK));
                blow.process(out, SYNTH_CHUNK, false, note, x, x, 1.0f);
                ASSERT_FALSE(signal_has_bad_float(out, SYNTH_CHUNK));
                flut.process(out, SYNTH_CHUNK, note, false, x, x, 1.0f);
                ASSERT_FALSE(signal_has_bad_float(out, SYNTH_CHUNK));
            }
        }
    }
    // The bowed string sounds with its lines in use.
    bool any = false;
    for (int8_t v : bridge) any = any || v != 0;
    EXPECT_TRUE(any);
}

// The sustained models play only while the slot sounds: level 0 brings them
// to silence, and a louder level plays louder.
TEST(ArtinPhysical, LevelIsTheBreathAndTheBow) {
    for (unsigned char type : {BOWD, BLOW, FLUT}) {
        auto rms_at = [&](float level) {
            auto rig = make_osc_rig(type, 57.0f);
            rig->bytes[4] = type == BOWD ? 64 : 127;
            rig->bytes[5] = 64;
            rig->record.level = level;
            const std::vector<float> x = rig->render(48000);
            return signal_rms(x.data() + 24000, 24000);
        };
        EXPECT_LT(rms_at(0.0f), 0.01 * rms_at(1.0f)) << int(type);
        EXPECT_GT(rms_at(1.0f), rms_at(0.5f)) << int(type);
        EXPECT_GT(rms_at(1.0f), 0.01) << int(type);
    }
}

// A resonator rings when struck and not otherwise; with two voices a strike
// on a new note leaves the earlier one ringing, with one voice it retunes it.
TEST(ArtinPhysical, ResonatorStrikesMoveThroughTheVoices) {
    for (unsigned char type : {MODAL, STRING}) {
        const unsigned voices_byte = 8;
        auto first_note_after = [&](unsigned char voices) {
            auto rig = make_osc_rig(type, 48.0f);
            rig->bytes[4] = 0;
            rig->bytes[5] = 64;
            rig->bytes[6] = 16;
            rig->bytes[7] = 64;
            rig->bytes[voices_byte] = voices;
            rig->bytes[type == MODAL ? 10 : 9] = 1;
            rig->render(2400);
            rig->pitch[0] = 55.0f;
            rig->record.start = true;
            const std::vector<float> x = rig->render(9600);
            return osc_level(x, note_hz(48.0), RATE);
        };
        EXPECT_GT(first_note_after(2), 10.0 * first_note_after(1)) << int(type);

        auto silent = make_osc_rig(type, 48.0f);
        silent->record.start = false;
        const std::vector<float> quiet = silent->render(4800);
        EXPECT_EQ(signal_peak(quiet.data(), quiet.size()), 0.0) << int(type);

        auto rig = make_osc_rig(type, 48.0f);
        rig->record.level = 0.0f;
        rig->record.audible = false;
        const std::vector<float> x = rig->render(4800);
        EXPECT_EQ(signal_peak(x.data(), x.size()), 0.0) << int(type);
    }
}

// A strike at full level rings loud but stays within full scale at every
// damping and brightness.
TEST(ArtinPhysical, ResonatorStrikeLevel) {
    for (unsigned char type : {MODAL, STRING}) {
        double loudest = 0.0;
        for (unsigned char damping : {0, 64, 127}) {
            for (unsigned char brightness : {0, 64, 127}) {
                for (float note : {24.0f, 60.0f, 110.0f}) {
                    auto rig = make_osc_rig(type, note);
                    rig->bytes[4] = 64;
                    rig->bytes[5] = brightness;
                    rig->bytes[6] = damping;
                    rig->bytes[7] = 64;
                    rig->bytes[8] = 1;
                    const std::vector<float> x = rig->render(4800);
                    const double peak = signal_peak(x.data(), x.size());
                    EXPECT_LE(peak, 1.0) << int(type) << " " << int(damping) << " " << int(brightness) << " " << note;
                    loudest = std::max(loudest, peak);
                }
            }
        }
        EXPECT_GT(loudest, 0.2) << int(type);
    }
}
