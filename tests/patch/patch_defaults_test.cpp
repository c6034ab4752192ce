/*
 * Pins down the contents of the ready-made patches and the queries that read a patch's mappings
 * and effect buses. Tests take a fresh default patch, change a few bytes through the hand-written
 * offsets and look at the answer, so no test depends on another. The default patch comes with
 * three mappings in use, and the mapping tests count on those exact slots.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"
#include "patch_offsets.h"

using namespace patch_offsets;

namespace {

constexpr unsigned GEN = METAPATCH_SECTION_GENERAL, OSC = METAPATCH_SECTION_OSC, FX = METAPATCH_SECTION_FX,
                   MOD = METAPATCH_SECTION_MOD, MAP = METAPATCH_SECTION_MAPPINGS;

TEST(PatchDefaults, DefaultPatchHoldsThePresetSound) {
    const patch_t p = patch_default();
    EXPECT_STREQ(p.name, "(empty)");
    EXPECT_EQ(p.reserved, 0);
    EXPECT_EQ(byte(p, GEN, 0, 0), 127); // volume
    EXPECT_EQ(byte(p, OSC, 0, 0), metapatch_type_osc_type_sine);
    EXPECT_EQ(byte(p, OSC, 0, 1), 1);
    EXPECT_EQ(byte(p, OSC, 0, 2), 64);
    EXPECT_EQ(byte(p, OSC, 0, 3), 64);
    EXPECT_EQ(byte(p, MOD, 0, 0), metapatch_type_mod_type_lfo_simple);
    EXPECT_EQ(byte(p, MOD, 0, 1), 64);

    struct Mapping {
        unsigned char source, module, position, amount, sidechain, sidechain_amount;
    };
    // Rows stand in slot order. Mapping 1 names its module by list value, 5 for macros, although
    // that module sits in general slot 6. The last row is an unassigned mapping: source 0, with
    // its amounts still at their defaults.
    const Mapping expected[] = {
        {SOURCE_EXPRESSION, 0, 0, 127, 0, 64},
        {SOURCE_CTRL1, LIST_MACROS, 0, 127, 0, 64},
        {SOURCE_CTRL2, 0, 3, 64, mod_source(0), 70},
        {0, 0, 0, 127, 0, 64},
    };
    for (unsigned m = 0; m < 4; ++m) {
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_SOURCE), expected[m].source) << m;
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_DESTINATION_MODULE), expected[m].module) << m;
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_DESTINATION_PARAM), expected[m].position) << m;
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_AMOUNT), expected[m].amount) << m;
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_MIN), 0) << m;
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_MAX), 127) << m;
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_CURVE), 64) << m;
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_SCALE), 127) << m;
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_SIDECHAIN), expected[m].sidechain) << m;
        EXPECT_EQ(byte(p, MAP, m, METAPATCH_MAPPING_SIDECHAIN_AMOUNT), expected[m].sidechain_amount) << m;
    }
    // Mapping 0 drives the additional destination "expression"; mapping 2 the fine tuning.
    const metapatch_module_t& general = metapatch_section[GEN].modules[0];
    EXPECT_EQ(general.destinations[0], METAPATCH_ADDITIONAL_DEST);
    // A mapping stores a position in the module's destination list, not a parameter index.
    // Position 3 is therefore looked up in destinations first, and the result then indexes params.
    EXPECT_STREQ(general.params[general.destinations[3]].id, "fine");
    EXPECT_STREQ(metapatch_section[GEN].modules[6].params[metapatch_section[GEN].modules[6].destinations[0]].id, "morph");
}

TEST(PatchDefaults, EveryParameterStartsAtItsDefault) {
    patch_t p = patch_default();
    for (unsigned section = 0; section < METAPATCH_SECTION_COUNT; ++section)
        for (unsigned slot = 0; slot < section_slots[section]; ++slot) {
            const metapatch_module_t* m = metapatch_module(p.param, {static_cast<unsigned char>(section),
                                                                     static_cast<unsigned char>(slot)});
            ASSERT_NE(m, nullptr);
            // These sections hold values the preset chose, so they may differ from the table.
            // Effects stay in the loop, because the preset leaves their slots at the defaults.
            if (section == OSC || section == MOD || section == MAP) continue; // the preset sound
            for (unsigned i = 0; i < m->param_count; ++i)
                EXPECT_EQ(byte(p, section, slot, i), m->params[i].default_value) << m->id << "." << m->params[i].id;
        }
    // metapatch_init leaves a cleared typed slot empty and the name alone.
    patch_t q{};
    std::strcpy(q.name, "keep");
    // Starting from zeroed bytes shows what the call itself writes: the volume rises to 127 while
    // effect slot 0 keeps type 0.
    metapatch_init(q.param);
    EXPECT_EQ(byte(q, FX, 0, 0), 0);
    EXPECT_STREQ(q.name, "keep");
    EXPECT_EQ(byte(q, GEN, 0, 0), 127);
}

TEST(PatchDefaults, StandardPatches) {
    const patch_t test = patch_test();
    EXPECT_STREQ(test.name, "(test)");
    patch_t renamed = patch_default();
    std::strcpy(renamed.name, "(test)");
    // Equality covers the name, so the default patch has to be renamed first; after that, a match
    // proves that the two patches differ in nothing else that is compared.
    EXPECT_TRUE(patch_equal(test, renamed));

    const patch_t bypass = patch_bypass();
    EXPECT_STREQ(bypass.name, "");
    // Unlike the default patch, this one has volume 0, no oscillator type in slot 0 and no source
    // in mapping 0.
    EXPECT_EQ(byte(bypass, GEN, 0, 0), 0);
    EXPECT_EQ(byte(bypass, OSC, 0, 0), 0);
    EXPECT_EQ(byte(bypass, MAP, 0, METAPATCH_MAPPING_SOURCE), 0);

    const patch_metadata_t md = patch_metadata_default();
    EXPECT_STREQ(md.name, "(empty)");
    EXPECT_EQ(md.color, 0);
    patch_t coloured = patch_default();
    byte(coloured, GEN, 0, 1) = metapatch_type_color_teal;
    // The name has sixteen characters, and the metadata must carry it without cutting it.
    std::strcpy(coloured.name, "sixteen chars ok");
    const patch_metadata_t m2 = patch_metadata(coloured);
    EXPECT_STREQ(m2.name, "sixteen chars ok");
    // The colour comes from general parameter 1, where teal has the value 5.
    EXPECT_EQ(m2.color, 5);
}

TEST(PatchDefaults, EmptinessLooksAtTheFewBytesItNames) {
    EXPECT_TRUE(patch_is_empty(patch_default()));
    struct Case {
        unsigned section, slot, param;
        unsigned char value;
        bool empty;
    };
    // Each row changes one byte of a fresh default patch. Some edits do not count: a main mix
    // level, or clearing the type of modulator 0 or the source of mapping 1. Choosing another type
    // or source in those same slots does count.
    const Case cases[] = {
        {GEN, 0, 1, 3, false},                     // colour
        {GEN, 2, 4, 10, true},                     // a level of the main mix
        {OSC, 0, 0, metapatch_type_osc_type_square, false},
        {OSC, 1, 0, metapatch_type_osc_type_sine, false},
        {FX, 0, 0, metapatch_type_fx_type_vca, false},
        {MOD, 0, 0, 0, true},
        {MOD, 0, 0, metapatch_type_mod_type_lfo, false},
        {MOD, 1, 0, 1, false},
        {MAP, 1, 0, 0, true},
        {MAP, 1, 0, 4, false},
        {MAP, 3, 0, 1, false},
    };
    for (const Case& c : cases) {
        patch_t p = patch_default();
        byte(p, c.section, c.slot, c.param) = c.value;
        EXPECT_EQ(patch_is_empty(p), c.empty) << c.section << "/" << c.slot << "/" << c.param;
    }
    patch_t named = patch_default();
    // One trailing space is enough, since the name has to match exactly.
    std::strcpy(named.name, "(empty) ");
    EXPECT_FALSE(patch_is_empty(named));
}

TEST(PatchDefaults, EqualityIgnoresTheReservedByteAndBytesPastTheName) {
    patch_t a = patch_default(), b = patch_default();
    b.reserved = 9;
    EXPECT_TRUE(patch_equal(a, b));
    // The seven characters of the name put its NUL at index 7, so index 10 is never part of the
    // text.
    b.name[10] = 'x'; // after the NUL of "(empty)"
    EXPECT_TRUE(patch_equal(a, b));
    // The parameter area ends at 608 + 32 * 11 = 960 bytes. Flipping a bit in byte 959 shows that
    // the comparison reaches the very last one.
    b.param[959] ^= 1;
    EXPECT_FALSE(patch_equal(a, b));
}

TEST(PatchDefaults, MappingQueries) {
    patch_t p = patch_default();
    // The preset uses mappings 0 to 2, which makes 3 the first free slot.
    EXPECT_EQ(metapatch_first_unassigned_mapping_slot(p.param), 3);
    EXPECT_FALSE(metapatch_is_mapping_section_full(p.param));

    unsigned char out[METAPATCH_MAPPINGS_OUT_MAX];
    // Modulator 0 is source 12 and appears only as the sidechain of mapping 2, so this hit proves
    // that sidechains are searched as well.
    ASSERT_EQ(metapatch_mappings_using_source(p.param, mod_source(0), out), 1u);
    EXPECT_EQ(out[0], 2);
    // Source 0 means unassigned. It gets the invalid marker, not a list of the free mappings, and
    // so does 47.
    EXPECT_EQ(metapatch_mappings_using_source(p.param, 0, out), METAPATCH_MAPPINGS_INVALID);
    EXPECT_EQ(metapatch_mappings_using_source(p.param, 47, out), METAPATCH_MAPPINGS_INVALID);

    // Every mapping names one source as source and as sidechain: 64 answers fit.
    for (unsigned m = 0; m < 32; ++m) {
        byte(p, MAP, m, METAPATCH_MAPPING_SOURCE) = SOURCE_CTRL3;
        byte(p, MAP, m, METAPATCH_MAPPING_SIDECHAIN) = SOURCE_CTRL3;
    }
    EXPECT_TRUE(metapatch_is_mapping_section_full(p.param));
    // With no slot free the answer is 32, one past the last slot, so a caller must compare it with
    // the slot count before using it as an index.
    EXPECT_EQ(metapatch_first_unassigned_mapping_slot(p.param), 32);
    ASSERT_EQ(metapatch_mappings_using_source(p.param, SOURCE_CTRL3, out), 64u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[31], 31);
    // Hits as source come first in slot order, then hits as sidechain, so entry 32 starts again at
    // mapping 0. A mapping used both ways is listed twice, which is why the output needs room for
    // twice the number of slots.
    EXPECT_EQ(out[32], 0);
    EXPECT_EQ(out[63], 31);
}

TEST(PatchDefaults, MappingsToAParameter) {
    patch_t p = patch_default();
    unsigned char out[METAPATCH_MAPPINGS_OUT_MAX];
    // fine (general parameter 3) is destination position 3: mapping 2.
    ASSERT_EQ(metapatch_mappings_to_param(p.param, coords(GEN, 0, 3), out), 1u);
    EXPECT_EQ(out[0], 2);
    // A parameter with an unmappable type, and one past the type's parameters.
    EXPECT_EQ(metapatch_mappings_to_param(p.param, coords(GEN, 0, 1), out), METAPATCH_MAPPINGS_INVALID);
    EXPECT_EQ(metapatch_mappings_to_param(p.param, coords(OSC, 0, 9), out), METAPATCH_MAPPINGS_INVALID);
    // This parameter can be a destination but nothing drives it: a valid question with the answer
    // zero, unlike the two refusals above.
    EXPECT_EQ(metapatch_mappings_to_param(p.param, coords(OSC, 0, 2), out), 0u);
}

// The answer uses one code for all effects: 0 for both buses, 1 for main, 2 for aux and 3 where
// there is no effect to ask about.
TEST(PatchDefaults, EffectBuses) {
    patch_t p = patch_default();
    EXPECT_EQ(metapatch_fx_universal_bus_type(p.param, 0), 3u); // no effect
    byte(p, FX, 1, 0) = metapatch_type_fx_type_vca;
    byte(p, FX, 1, 1) = metapatch_type_bus_aux;
    EXPECT_EQ(metapatch_fx_universal_bus_type(p.param, 1), 2u);
    byte(p, FX, 1, 1) = metapatch_type_bus_main;
    EXPECT_EQ(metapatch_fx_universal_bus_type(p.param, 1), 1u);
    // This effect's bus parameter has its own set of values that includes both, and the query must
    // translate it to the common code.
    byte(p, FX, 2, 0) = metapatch_type_fx_type_rotary_speaker_stereo;
    byte(p, FX, 2, 1) = metapatch_type_bus_with_both_both;
    EXPECT_EQ(metapatch_fx_universal_bus_type(p.param, 2), 0u);
    // Without a bus parameter the effect counts as feeding both buses, and the level stored in
    // parameter 1 must not be read as a bus.
    byte(p, FX, 3, 0) = metapatch_type_fx_type_pingpong_delay; // parameter 1 is a level
    EXPECT_EQ(metapatch_fx_universal_bus_type(p.param, 3), 0u);
    // Neither a type with no effect behind it nor slot 5, one past the last, may be looked up
    // further; both give the code for no effect.
    byte(p, FX, 4, 0) = 36;
    EXPECT_EQ(metapatch_fx_universal_bus_type(p.param, 4), 3u);
    EXPECT_EQ(metapatch_fx_universal_bus_type(p.param, 5), 3u);
}

} // namespace
