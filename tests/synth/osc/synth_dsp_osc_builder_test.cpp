/*
 * Tests the breath-driven instrument models in two ways: as rendered sound, checked for pitch,
 * loudness, brightness and silence, and as bare arithmetic on the mapping and keyscale lookups.
 * The sound tests and the parameter sweep walk the MODELS table, whose type byte picks the
 * oscillator to render and whose model pointer feeds the parameter code directly. Each rendered
 * case starts from a new oscillator, so no case inherits breath or pitch state from the one before
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "osc_graph_pitch.h"
#include "osc_rig.h"
#include "patch/types/metapatch_types.h"
#include "support/signal_analysis.h"
#include "synth/osc/physical/dsp_phybuilder.h"

namespace {

// Ties the type byte used for rendering to the model data it should play. low and high repeat the
// model's own note range on purpose: the first test compares them, so changing a range in the
// model means changing its row too.
struct builder_case {
    const char* name;
    unsigned char type;
    const dsp_phybuilder_model_t* model;
    unsigned char low, high;
    bool brightens; // with the breath; a soft flute or pocket sax is breathy instead
};

const builder_case MODELS[] = {
    {"brass", metapatch_type_osc_type_brass, &dsp_phybuilder_model_brass, 47, 86, true},
    {"bass brass", metapatch_type_osc_type_bass_brass, &dsp_phybuilder_model_bass_brass, 11, 98, true},
    {"flute", metapatch_type_osc_type_flute, &dsp_phybuilder_model_flute, 48, 110, false},
    {"pocket sax", metapatch_type_osc_type_pocketsax, &dsp_phybuilder_model_pocketsax, 24, 103, false},
    {"cylysax", metapatch_type_osc_type_cylysax, &dsp_phybuilder_model_cylysax, 48, 101, true},
};

// A twentieth of a semitone, applied to plain, soft and fully bent notes alike.
constexpr double BUILDER_TUNING_CENTS = 5.0;

// Share of the power above `hz`, a measure of brightness that breath noise
// far below the tone does not sway.
double power_above(const std::vector<float>& x, double hz) {
    const std::vector<double> mag = signal_spectrum(x.data(), x.size());
    const double bin_hz = 48000.0 / double(x.size());
    double above = 0.0, total = 0.0;
    // Starting at bin 1 keeps a constant offset out of both sums.
    for (size_t k = 1; k < mag.size(); ++k) {
        total += mag[k] * mag[k];
        if (double(k) * bin_hz >= hz) above += mag[k] * mag[k];
    }
    // An all-zero spectrum gives 0/0, a NaN, and EXPECT_GT fails on NaN, so silence cannot pass as
    // bright.
    return above / total;
}

TEST(osc_builder, every_model_plays_in_tune_over_its_range_through_the_engine) {
    for (const builder_case& m : MODELS) {
        ASSERT_EQ(m.model->note_low, m.low) << m.name;
        ASSERT_EQ(m.model->note_high, m.high) << m.name;
        // Both ends and steps across the range.
        std::vector<unsigned char> notes{m.low, m.high};
        // For brass, 47 to 86, this adds 52, 61, 70 and 79 to the two ends.
        for (unsigned n = m.low + 5; n < m.high; n += 9) notes.push_back(static_cast<unsigned char>(n));
        for (unsigned char note : notes) {
            const std::vector<float> x = osc_graph_render(m.type, note, [](unsigned char*) {});
            EXPECT_NEAR(osc_graph_cents(x, note), 0.0, BUILDER_TUNING_CENTS) << m.name << " at note " << int(note);
            // The pitch check says nothing about loudness, so a note that barely sounds has to be
            // caught here.
            EXPECT_GT(signal_rms(x.data(), x.size()), 0.02) << m.name << " at note " << int(note);
        }
    }
}

// Playing the models directly: louder and brighter with more breath, in tune
// at a soft breath too, and two semitones up at full bend.
TEST(osc_builder, breath_and_bend_shape_every_model) {
    for (const builder_case& m : MODELS) {
        // Note 60 lies inside the range of all five models, and so does 62, where the full bend
        // lands.
        const float note = 60.0f;
        auto play = [&](float level, float bend) {
            auto rig = make_osc_rig(m.type, note);
            rig->record.level = level;
            rig->record.pitch_bend = bend;
            // The first 24000 samples, half a second, are rendered and dropped so that the onset
            // does not colour the measurements; 16384 remain.
            std::vector<float> x = rig->render(24000 + 16384);
            return std::vector<float>(x.begin() + 24000, x.end());
        };
        const std::vector<float> soft = play(0.25f, 0.0f);
        const std::vector<float> loud = play(1.0f, 0.0f);
        EXPECT_GT(signal_rms(loud.data(), loud.size()), 2.0 * signal_rms(soft.data(), soft.size())) << m.name;
        if (m.brightens) {
            // At note 60 the limit is about 654 Hz, between the second and third harmonics, so
            // this compares the share held by the third harmonic and up.
            EXPECT_GT(power_above(loud, 2.5 * note_hz(note)), power_above(soft, 2.5 * note_hz(note))) << m.name;
        }
        EXPECT_NEAR(osc_graph_cents(soft, note), 0.0, BUILDER_TUNING_CENTS) << m.name;
        const std::vector<float> bent = play(1.0f, 1.0f);
        EXPECT_NEAR(osc_graph_cents(bent, note + 2.0), 0.0, BUILDER_TUNING_CENTS) << m.name;
    }
}

TEST(osc_builder, breath_zero_is_silence_and_the_level_is_internal) {
    for (const builder_case& m : MODELS) {
        auto rig = make_osc_rig(m.type, 60.0f);
        // Stops the test before the null pointer would be dereferenced below.
        ASSERT_NE(rig->osc, nullptr);
        EXPECT_TRUE(rig->osc->uses_level_internally()) << m.name;
        rig->record.level = 0.0f;
        rig->record.audible = false;
        const std::vector<float> x = rig->render(4800);
        // The comparison is exact: a faint residue of noise at zero breath counts as a failure.
        EXPECT_EQ(signal_peak(x.data(), x.size()), 0.0) << m.name;
    }
}

// Whatever the breath, note, bend and macros, and however a mapping or
// keyscale pushes, all 52 parameters end inside 0..1.
TEST(osc_builder, every_parameter_stays_inside_its_range) {
    for (const builder_case& m : MODELS) {
        // Gives 72 combinations per model. Notes 1 and 127 lie outside the range of every model in
        // the table, so the keyscales are also read beyond their normal notes.
        for (float breath : {0.0f, 0.5f, 1.0f})
            for (float note : {1.0f, float(m.low), float(m.high), 127.0f})
                for (float bend : {-1.0f, 0.0f, 1.0f})
                    for (float macro : {0.0f, 1.0f}) {
                        // A new core for each combination, so that no result depends on the inputs
                        // tried before it.
                        dsp_phybuilder_core core{};
                        dsp_phybuilder_macros_t macros{};
                        for (float& v : macros.values) v = macro;
                        const dsp_phybuilder_in_t in{breath, note, bend, static_cast<unsigned char>(note), 0};
                        // Left uninitialised, so apply_keyscales_mappings has to write every entry
                        // before the loop below reads it.
                        float params[DSP_PHYBUILDER_PARAMS];
                        core.apply_keyscales_mappings(*m.model, in, true, macros, params);
                        // A NaN fails both comparisons, so this also catches a lookup that divided
                        // zero by zero.
                        for (unsigned k = 0; k < DSP_PHYBUILDER_PARAMS; ++k) {
                            EXPECT_GE(params[k], 0.0f) << m.name << " parameter " << k;
                            EXPECT_LE(params[k], 1.0f) << m.name << " parameter " << k;
                        }
                    }
    }
}

// The lookups: inverted and negative sources, a zero-width span (which would
// divide by zero), one-breakpoint keyscales, breath columns that coincide.
TEST(osc_builder, lookups_invert_mirror_and_survive_empty_spans) {
    struct mapping_case {
        const char* what;
        dsp_phybuilder_mapping_t map;
        float x;
        float expected;
    };
    // In these rows the fourth and fifth numbers are the ends of the source span and the first
    // scales the result. From 1 to 0 with source 0.25, the position is (0.25 - 1) / (0 - 1) =
    // 0.75.
    const mapping_case mappings[] = {
        {"linear, halfway", {1.0f, 0.0f, 0.5f, 0.0f, 1.0f, 1, 0, 0}, 0.5f, 0.5f},
        {"from above to below inverts", {1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1, 0, 0}, 0.25f, 0.75f},
        {"a negative source mirrors", {1.0f, 0.0f, 0.5f, 0.0f, 1.0f, 1, 0, 0}, -0.5f, -0.5f},
        {"the offset scales", {-0.5f, 0.0f, 0.5f, 0.0f, 1.0f, 1, 0, 0}, 1.0f, -0.5f},
        {"an empty span is a step: below", {1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1, 0, 0}, 0.4f, 0.0f},
        {"an empty span is a step: at it", {1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1, 0, 0}, 0.5f, 1.0f},
        {"the log curve rises early", {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1, 0, 0}, 0.25f, 0.0f},
    };
    for (const mapping_case& c : mappings) {
        const float v = c.map.get(c.x, 0.0f);
        ASSERT_TRUE(std::isfinite(v)) << c.what;
        // The row with curve 0 is held to a bound, not a value: a straight line would give 0.25
        // there, the curve must already be past 0.6, and the row's expected field goes unread.
        if (c.map.curve == 0.0f)
            EXPECT_GT(v, 0.6f) << c.what;
        else
            EXPECT_NEAR(v, c.expected, 1e-4f) << c.what;
    }

    // With a count of 1 the second pair, 0.9 at note 70, must be ignored, even at notes above 70.
    dsp_phybuilder_param_keyscale_t one{{0.3f, 0.9f}, {60, 70}, 1, 0};
    for (float n : {0.0f, 59.0f, 60.0f, 100.0f, 127.0f}) EXPECT_FLOAT_EQ(one.get(n), 0.3f);
    // With both points in use, note 65 is halfway and gives 0.5, while notes outside 60 to 70 hold
    // the nearest end value.
    dsp_phybuilder_param_keyscale_t two{{0.0f, 1.0f}, {60, 70}, 2, 0};
    EXPECT_FLOAT_EQ(two.get(40.0f), 0.0f);
    EXPECT_FLOAT_EQ(two.get(65.0f), 0.5f);
    EXPECT_FLOAT_EQ(two.get(90.0f), 1.0f);

    dsp_phybuilder_pitch_keyscale_t pitch{};
    // Every row is the same, so the result depends on breath alone and the note chosen below does
    // not matter.
    for (auto& row : pitch.cents) {
        row[0] = 0;
        row[1] = 100;
        row[2] = 200;
    }
    const float same[3] = {0.5f, 0.5f, 0.5f};
    // Only finiteness is required when the columns coincide; which column wins is left open.
    for (float b : {0.0f, 0.5f, 1.0f}) EXPECT_TRUE(std::isfinite(pitch.get(10.0f, b, same))) << b;
    const float spread[3] = {0.0f, 0.5f, 1.0f};
    // Breath 0.25 is halfway between the columns at 0 and 0.5, so 0 and 100 cents blend to 50. The
    // result is in semitones, hence 0.5.
    EXPECT_NEAR(pitch.get(10.0f, 0.25f, spread), 0.5f, 1e-5f);
    EXPECT_NEAR(pitch.get(10.0f, 0.75f, spread), 1.5f, 1e-5f);
}

TEST(osc_builder, an_engine_that_was_never_reset_writes_silence) {
    dsp_phybuilder builder;
    float out[SYNTH_CHUNK];
    // Filled with ones so that a process call that returns without touching the buffer fails as
    // well.
    for (float& x : out) x = 1.0f;
    builder.process(dsp_phybuilder_model_brass, {1.0f, 60.0f, 0.0f, 60, 0}, dsp_phybuilder_macros_t{}, out);
    for (float x : out) EXPECT_EQ(x, 0.0f);
}

} // namespace
