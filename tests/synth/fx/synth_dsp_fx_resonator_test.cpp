#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/filters/synth_dsp_fx_resonator.h"

namespace {

constexpr double RATE = 48000.0;
constexpr size_t N = 1 << 17;

double note_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

std::unique_ptr<fx_rig> resonator(unsigned char type, unsigned char voices) {
    auto rig = make_fx_rig(type);
    rig->bytes[2] = 127;  // send
    rig->bytes[3] = 127;  // dry/wet
    rig->bytes[4] = 0;    // structure
    rig->bytes[5] = 80;   // brightness
    rig->bytes[6] = 20;   // damping
    rig->bytes[7] = 64;   // position
    rig->bytes[8] = voices;
    rig->bytes[9] = 1;    // pitch source 1
    rig->bytes[10] = 64;  // semitone
    rig->bytes[11] = 64;  // fine
    EXPECT_TRUE(rig->build());
    return rig;
}

// An impulse, once the send has faded in, on the chosen bus.
std::vector<float> strike(fx_rig& rig, size_t n, bool aux = false) {
    rig.run(std::vector<float>(48 * 200, 0.0f), aux);
    std::vector<float> in(n, 0.0f);
    in[0] = 1.0f;
    return rig.run(in, aux);
}

// The effects play the note of their pitch source, moved by semitone and fine.
TEST(SynthDspFxResonator, RingsAtThePitchOfItsSource) {
    struct case_t {
        float source_note;
        unsigned char semitone, fine;
        double note;
    };
    const case_t cases[] = {{69.0f, 64, 64, 69.0}, {60.0f, 76, 64, 72.0}, {50.0f, 64, 96, 50.5}};
    for (unsigned char type : {metapatch_type_fx_type_modal_resonator, metapatch_type_fx_type_string_resonator})
        for (const case_t& c : cases) {
            auto rig = resonator(type, 1);
            rig->pitch[1] = c.source_note;
            rig->bytes[10] = c.semitone;
            rig->bytes[11] = c.fine;
            // The string on the aux bus, to see the bus choice too.
            const bool aux = type == metapatch_type_fx_type_string_resonator;
            rig->bytes[SYNTH_DSP_FX_BYTE_BUS] = aux ? 1 : 0;
            const std::vector<float> out = strike(*rig, N, aux);
            const double f = signal_peak_frequency(out.data(), N, RATE, 0.97 * note_hz(c.note), 1.03 * note_hz(c.note));
            EXPECT_NEAR(signal_cents(f, note_hz(c.note)), 0.0, 1.0) << int(type) << " " << c.note;
        }
}

// Level of the component nearest `hz` in the spectrum of x.
double level_at(const std::vector<float>& x, double hz) {
    const std::vector<double> mag = signal_spectrum(x.data(), x.size());
    const size_t b = size_t(hz * double(x.size()) / RATE + 0.5);
    return std::max({mag[b - 1], mag[b], mag[b + 1]});
}

// With two voices a new note starts on the second voice and the first one rings
// on; with one voice the new note retunes the only resonator.
TEST(SynthDspFxResonator, NewNotesMoveToTheNextVoice) {
    for (unsigned char type : {metapatch_type_fx_type_modal_resonator, metapatch_type_fx_type_string_resonator}) {
        double kept[2] = {};
        for (unsigned char voices : {1, 2}) {
            auto rig = resonator(type, voices);
            rig->pitch[1] = 60.0f;
            strike(*rig, 48 * 100);
            rig->pitch[1] = 67.0f;
            const std::vector<float> out = strike(*rig, N);
            kept[voices - 1] = level_at(out, note_hz(60.0)) / level_at(out, note_hz(67.0));
        }
        EXPECT_LT(kept[0], 0.01) << int(type);
        EXPECT_GT(kept[1], 0.05) << int(type);
    }
}

// Above structure 0 the string sounds sympathetic strings a fifth and an
// octave up.
TEST(SynthDspFxResonator, StructureAddsSympatheticStrings) {
    double fifth[2] = {};
    for (unsigned char structure : {0, 127}) {
        auto rig = resonator(metapatch_type_fx_type_string_resonator, 1);
        rig->pitch[1] = 57.0f;
        rig->bytes[4] = structure;
        const std::vector<float> out = strike(*rig, N);
        // The fifth's sympathetic string is 20 cents sharp at full structure.
        fifth[structure ? 1 : 0] = level_at(out, note_hz(57.0) * 1.4983071 * std::pow(2.0, 0.2 / 12.0));
    }
    EXPECT_GT(fifth[1], 10.0 * fifth[0]);
}

// A minute of full-scale noise at the longest ring and the most modes stays
// bounded (the modes are normalised so that noise power does not depend on
// their decay).
TEST(SynthDspFxResonator, StaysBoundedAtTheLongestRing) {
    for (unsigned char type : {metapatch_type_fx_type_modal_resonator, metapatch_type_fx_type_string_resonator}) {
        auto rig = resonator(type, 3);
        rig->bytes[5] = 127;
        rig->bytes[6] = 0;
        rig->bytes[12] = 4;
        uint32_t seed = 99;
        double peak = 0.0;
        for (int chunk = 0; chunk < 60000; ++chunk) {
            if (chunk % 500 == 0) rig->pitch[1] = float(30 + (chunk / 500) % 70);
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                seed = seed * 1664525u + 1013904223u;
                rig->main[i] = float(seed >> 8) * 0x1p-23f - 1.0f;
            }
            rig->fx->process(rig->record);
            ASSERT_FALSE(signal_has_bad_float(rig->main, SYNTH_CHUNK)) << int(type);
            peak = std::max(peak, signal_peak(rig->main, SYNTH_CHUNK));
        }
        EXPECT_LT(peak, 30.0) << int(type);
    }
}

} // namespace
