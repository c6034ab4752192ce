/*
 * Checks the lookups that turn section, slot and parameter coordinates into bytes of a patch and
 * descriptions of modules. Most tests start from an all-zero patch, write a type byte where one
 * matters, and compare the returned pointers with addresses worked out by hand in patch_offsets.
 * Coordinates that name nothing must give null, not a neighbouring byte. The index tables are
 * checked in both directions.
 */
#include <gtest/gtest.h>

#include "patch/types/metapatch_types.h"
#include "patch/patch.h"
#include "patch_offsets.h"

using namespace patch_offsets;

namespace {

patch_t zeroed() {
    patch_t p{};
    return p;
}

// The type byte at parameter 0 decides how many parameters a slot has, so the same coordinates can
// resolve or fail.
TEST(PatchAccess, ParameterExistsOnlyWithinTheCurrentType) {
    patch_t p = zeroed();
    byte(p, METAPATCH_SECTION_OSC, 1, 0) = metapatch_type_osc_type_bow; // type, timbre, pressure
    EXPECT_EQ(patch_param(p.param, coords(METAPATCH_SECTION_OSC, 1, 5)), nullptr);
    // The hand-made address is 128 + 1 * 20 + 2 = 150.
    EXPECT_EQ(patch_param(p.param, coords(METAPATCH_SECTION_OSC, 1, 2)), p.param + offset(METAPATCH_SECTION_OSC, 1, 2));

    // Indexes 0 to 5 now exist and 6 is the first one past the end, though it still lies inside
    // the 20-byte slot.
    byte(p, METAPATCH_SECTION_OSC, 1, 0) = metapatch_type_osc_type_artin_nois; // six parameters
    EXPECT_EQ(patch_param(p.param, coords(METAPATCH_SECTION_OSC, 1, 5)), p.param + offset(METAPATCH_SECTION_OSC, 1, 5));
    EXPECT_EQ(patch_param(p.param, coords(METAPATCH_SECTION_OSC, 1, 6)), nullptr);
}

TEST(PatchAccess, UntypedSlotsResolveByPosition) {
    patch_t p = zeroed();
    // With 0x55 in every byte, a lookup that took parameter 0 of these slots for a type would not
    // find the expected module.
    std::memset(p.param, 0x55, sizeof p.param);
    const metapatch_module_t* reverb = metapatch_module(p.param, {METAPATCH_SECTION_GENERAL, 4});
    ASSERT_NE(reverb, nullptr);
    EXPECT_STREQ(reverb->id, "reverb");
    const metapatch_module_t* mapping = metapatch_module(p.param, {METAPATCH_SECTION_MAPPINGS, 31});
    ASSERT_NE(mapping, nullptr);
    EXPECT_STREQ(mapping->id, "mapping");
    const char* general_ids[] = {"general", "velocity_envelope", "mix_main", "mix_aux",
                                 "reverb",  "arp",               "macros",   "macros2"};
    for (unsigned slot = 0; slot < 8; ++slot) {
        const metapatch_module_t* m = metapatch_module(p.param, {METAPATCH_SECTION_GENERAL, static_cast<unsigned char>(slot)});
        ASSERT_NE(m, nullptr) << slot;
        EXPECT_STREQ(m->id, general_ids[slot]);
    }
}

TEST(PatchAccess, OutOfRangeTypeOrCoordinatesResolveToNothing) {
    patch_t p = zeroed();
    byte(p, METAPATCH_SECTION_OSC, 0, 0) = 61;
    EXPECT_EQ(metapatch_module(p.param, {METAPATCH_SECTION_OSC, 0}), nullptr);
    EXPECT_EQ(metapatch_param(p.param, coords(METAPATCH_SECTION_OSC, 0, 0)), nullptr);
    EXPECT_EQ(patch_param(p.param, coords(METAPATCH_SECTION_OSC, 0, 0)), nullptr);

    // The flag separates a missing slot from a slot that exists but lacks the parameter; in the
    // second case the module lookup must still succeed.
    struct Case {
        metapatch_param_coords_t at;
        bool slot_exists;
    };
    const Case bad[] = {
        {coords(5, 0, 0), false}, {coords(255, 0, 0), false}, {coords(METAPATCH_SECTION_OSC, 3, 0), false},
        {coords(METAPATCH_SECTION_FX, 5, 0), false}, {coords(METAPATCH_SECTION_MOD, 16, 0), false},
        {coords(METAPATCH_SECTION_MAPPINGS, 32, 0), false}, {coords(METAPATCH_SECTION_GENERAL, 8, 0), false},
        {coords(METAPATCH_SECTION_MAPPINGS, 0, 11), true}, {coords(METAPATCH_SECTION_GENERAL, 0, 255), true},
    };
    for (const Case& c : bad) {
        EXPECT_EQ(patch_param(p.param, c.at), nullptr) << c.at.word();
        EXPECT_EQ(metapatch_param(p.param, c.at), nullptr) << c.at.word();
        EXPECT_EQ(metapatch_module(p.param, c.at.module()) != nullptr, c.slot_exists) << c.at.word();
    }
}

TEST(PatchAccess, GlobalIndexesBothWays) {
    // Mappings start at global index 32, so 33 is mapping slot 1.
    EXPECT_EQ(metapatch.coords[33].section, METAPATCH_SECTION_MAPPINGS);
    EXPECT_EQ(metapatch.coords[33].slot, 1);
    EXPECT_EQ(metapatch.global_index[METAPATCH_SECTION_GENERAL][5], 5);
    for (unsigned section = 0; section < METAPATCH_SECTION_COUNT; ++section)
        for (unsigned slot = 0; slot < section_slots[section]; ++slot) {
            const unsigned g = metapatch.global_index[section][slot];
            EXPECT_EQ(g, global(section, slot));
            EXPECT_EQ(metapatch.coords[g].section, section);
            EXPECT_EQ(metapatch.coords[g].slot, slot);
            // List values part from global indexes only in the last general slots: arp has global
            // index 5 but list value 7.
            EXPECT_EQ(metapatch.module_list_value[section][slot], list_value(section, slot));
            const metapatch_module_coords_t back = metapatch_module_list_value_to_coords[list_value(section, slot)];
            EXPECT_EQ(back.section, section);
            EXPECT_EQ(back.slot, slot);
        }
}

TEST(PatchAccess, SectionAccessorAndSlotAddresses) {
    patch_t p = zeroed();
    byte(p, METAPATCH_SECTION_MOD, 15, 0) = metapatch_type_mod_type_lfo;
    metapatch_access_section_t mods(p.param, METAPATCH_SECTION_MOD);
    const auto last = mods.module(15);
    // The last modulation slot starts at 288 + 15 * 20 = 588.
    EXPECT_EQ(last.bytes, p.param + offset(METAPATCH_SECTION_MOD, 15));
    ASSERT_NE(last.module, nullptr);
    EXPECT_STREQ(last.module->id, "lfo");
    EXPECT_EQ(mods.module(16).module, nullptr);
    // Slot 16 would begin at 608, the first mapping byte, so an unchecked accessor would hand out
    // another section's data.
    EXPECT_EQ(mods.module(16).bytes, nullptr);
    for (unsigned section = 0; section < METAPATCH_SECTION_COUNT; ++section) {
        EXPECT_EQ(metapatch_access_section_index[section], section_offset[section]);
        EXPECT_EQ(metapatch_module_param(p.param, {static_cast<unsigned char>(section), 1}),
                  p.param + offset(section, 1));
    }
}

} // namespace
