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
#include "synth/synth_dsp_patch.h"

namespace {

constexpr double RATE = 48000.0;

// A parameter byte that differs from the catalogue default for the
// measurement: where a model's default is detuned on purpose.
struct setting_t {
    unsigned param; // slot byte
    unsigned char value;
};
struct pitched_model_t {
    unsigned type;
    const char* name;
    std::vector<setting_t> settings;
    unsigned harmonic; // 0: the strongest of the first eight
};

const pitched_model_t PITCHED[] = {
    {39, "artin_sub", {}, 0},
    {40, "artin_csaw", {}, 0},
    {41, "artin_morph", {}, 0},
    {42, "artin_sawsqr", {}, 0},
    {43, "artin_fold", {}, 0},
    {44, "artin_sync", {}, 0},
    {45, "artin_x3", {}, 0},
    // The swarm spreads its saws around the note; at the least detune they
    // lie within a fraction of a cent of it.
    {46, "artin_sawswarm", {{4, 0}}, 0},
    {47, "artin_sawcomb", {}, 0},
    {48, "artin_buzz", {}, 0},
    {49, "artin_vosm", {}, 0},
    {50, "artin_vowl", {}, 0},
    {51, "artin_vfof", {}, 0},
    {52, "artin_harm", {}, 0},
    {53, "artin_fm", {}, 0},
    {55, "artin_zpdf", {}, 0},
    {56, "artin_wtbl", {}, 0},
    {57, "artin_wmap", {}, 0},
    {58, "artin_wlin", {}, 0},
    // The chord control's first row detunes the four voices by design; the
    // third row (+2, +7, +12 semitones) leaves the note's fundamental to voice 1.
    {59, "artin_wtx4", {{5, 17}}, 1},
};

// Writes a module type and its catalogue defaults into an oscillator slot.
void put_model(unsigned char* slot, unsigned type) {
    const metapatch_module_t& m = metapatch_section_osc_module[type];
    std::memset(slot, 0, metapatch_section[METAPATCH_SECTION_OSC].stride);
    for (unsigned k = 0; k < m.param_count; ++k) slot[m.params[k].index] = m.params[k].default_value;
    slot[0] = static_cast<unsigned char>(type);
}

// One held note of a patch with the model in oscillator 1, the other slots
// empty and the reverb bypassed (its moving delays smear the pitch).
std::vector<float> engine_note(const pitched_model_t& model, unsigned char note) {
    graph_rig rig;
    put_model(rig.slot(METAPATCH_SECTION_OSC, 0), model.type);
    for (const setting_t& s : model.settings) rig.slot(METAPATCH_SECTION_OSC, 0)[s.param] = s.value;
    for (unsigned k = 1; k < 3; ++k) rig.slot(METAPATCH_SECTION_OSC, k)[0] = metapatch_type_osc_type_none;
    rig.patch[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS] = 1;
    rig.render_left(SYNTH_DSP_FADE_HOLD_CHUNKS + 100);
    rig.note_on(note);
    rig.render_left(300);
    return rig.render_left(2000);
}

double measured_cents(const std::vector<float>& x, double hz, unsigned harmonic) {
    const double f = harmonic == 0 ? osc_pitch(x, hz, RATE) : osc_harmonic_pitch(x, hz, RATE, harmonic);
    return signal_cents(f, hz);
}

std::vector<float> sine(double hz, size_t n) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = float(0.5 * std::sin(2.0 * M_PI * hz * double(i) / RATE));
    return x;
}

std::vector<float> naive_saw(double hz, size_t n) {
    std::vector<float> x(n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        phase += hz / RATE;
        if (phase >= 1.0) phase -= 1.0;
        x[i] = float(2.0 * phase - 1.0);
    }
    return x;
}

} // namespace

// The measurement tells a cent apart at the lowest and highest notes of the
// table, on a pure tone and on a naive saw whose aliases crowd the harmonics.
TEST(ArtinTuning, TheMeasurementSeesOneCent) {
    for (double note : {24.0, 48.0, 69.0, 96.0}) {
        const double hz = note_hz(note);
        for (double detune : {0.0, 1.0, -1.0}) {
            const double played = hz * std::exp2(detune / 1200.0);
            EXPECT_NEAR(measured_cents(sine(played, 57600), hz, 0), detune, 0.05) << note;
            EXPECT_NEAR(measured_cents(naive_saw(played, 57600), hz, 0), detune, 0.1) << note;
        }
    }
}

TEST(ArtinTuning, EveryPitchedModelIsInTuneThroughTheEngine) {
    for (const pitched_model_t& model : PITCHED) {
        for (unsigned char note : {24, 48, 69, 96}) {
            const std::vector<float> x = engine_note(model, note);
            ASSERT_GT(signal_rms(x.data(), x.size()), 1e-3) << model.name << " note " << int(note);
            EXPECT_NEAR(measured_cents(x, note_hz(note), model.harmonic), 0.0, 1.0)
                << model.name << " note " << int(note);
        }
    }
}

namespace {

// Output level 25 chunks after the note is released, relative to the held note.
double release_ratio(unsigned type) {
    graph_rig rig;
    put_model(rig.slot(METAPATCH_SECTION_OSC, 0), type);
    for (unsigned k = 1; k < 3; ++k) rig.slot(METAPATCH_SECTION_OSC, k)[0] = metapatch_type_osc_type_none;
    rig.patch[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS] = 1;
    rig.render_left(SYNTH_DSP_FADE_HOLD_CHUNKS + 100);
    rig.note_on(57);
    const std::vector<float> held = rig.render_left(400);
    rig.note_off(57);
    const std::vector<float> released = rig.render_left(30);
    const double before = signal_rms(held.data() + held.size() - 20 * SYNTH_CHUNK, 20 * SYNTH_CHUNK);
    const double after = signal_rms(released.data() + 20 * SYNTH_CHUNK, 10 * SYNTH_CHUNK);
    return after / before;
}

} // namespace

// The two-formant oscillator slews the level it hands back to the graph, and
// the graph applies that level: its release lasts longer than the envelope's.
TEST(ArtinTuning, SlewedLevelReachesTheOutput) {
    const double plain = release_ratio(56); // a wavetable: the envelope alone
    const double slewed = release_ratio(49);
    EXPECT_LT(plain, 0.1);
    EXPECT_GT(slewed, 0.3);
}
