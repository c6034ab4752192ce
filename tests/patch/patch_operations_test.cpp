/*
 * Tests adding a mapping to a patch, from the parameter a user points at to the bytes stored in
 * the mapping slot. The fixture fills one oscillator and one effect slot so that their parameters
 * can be destinations. A successful add is checked byte by byte along with its update mark, and a
 * refused one must leave every parameter byte as it was.
 */
#include "patch/patch_operations.h"

#include <gtest/gtest.h>

#include <cstring>

#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"
#include "support/model_slots.h"

namespace {

// Returns the first byte of the slot. The arguments are unsigned char because the braces that
// build the coordinates do not allow a narrowing conversion.
unsigned char* slot(patch_t& p, unsigned char s, unsigned char index) { return metapatch_module_param(p.param, {s, index}); }

// The default patch with a square in oscillator 2 and a ladder filter in effect 1.
patch_t fixture() {
    patch_t p = patch_default();
    model_fill_slot(METAPATCH_SECTION_OSC, metapatch_type_osc_type_square, model_setting::defaults,
                    slot(p, METAPATCH_SECTION_OSC, 1));
    model_fill_slot(METAPATCH_SECTION_FX, metapatch_type_fx_type_filter_ladder, model_setting::defaults,
                    slot(p, METAPATCH_SECTION_FX, 0));
    return p;
}

TEST(patch_operation_add_mapping, takes_the_first_free_slot_and_names_the_destination_by_position) {
    struct add_case {
        const char* name;
        metapatch_param_coords_t destination;
        bool added;
        unsigned char module_value; // the destination byte written
        unsigned char position;
    };
    // The caller names a parameter by its index, and the mapping stores its place in the module's
    // destination list. For the ladder filter, parameter 4 becomes position 1. A level has no
    // parameter index and goes by METAPATCH_ADDITIONAL_DEST: last in the square's list, position
    // 3, but first in the general module's, position 0.
    const add_case cases[] = {
        // Ladder filter: dry_wet, cutoff, ...: cutoff (parameter 4) is listed second.
        {"an effect parameter", {METAPATCH_SECTION_FX, 0, 4, 0}, true, metapatch_type_module_list_fx1, 1},
        // Square: semitone, fine, pulse_width, +expression.
        {"an oscillator's level", {METAPATCH_SECTION_OSC, 1, METAPATCH_ADDITIONAL_DEST, 0}, true,
         metapatch_type_module_list_osc2, 3},
        {"the patch level", {METAPATCH_SECTION_GENERAL, 0, METAPATCH_ADDITIONAL_DEST, 0}, true,
         metapatch_type_module_list_general, 0},
        {"a parameter that is no destination", {METAPATCH_SECTION_FX, 0, 3, 0}, false, 0, 0},
        {"a slot without a module", {METAPATCH_SECTION_FX, 1, 1, 0}, false, 0, 0},
        {"a module without destinations", {METAPATCH_SECTION_GENERAL, 7, 0, 0}, false, 0, 0},
        {"a parameter past the module's", {METAPATCH_SECTION_OSC, 1, 9, 0}, false, 0, 0},
    };
    for (const add_case& c : cases) {
        SCOPED_TRACE(c.name);
        patch_t p = fixture();
        const patch_t before = p;
        patch_update_t update;
        patch_update_fill(update);
        const bool added =
            patch_operation_add_mapping(p.param, metapatch_type_value_source_mod1, c.destination, 100, update);
        ASSERT_EQ(added, c.added);
        if (!added) {
            EXPECT_EQ(std::memcmp(p.param, before.param, PATCH_PARAM_BYTES), 0);
            continue;
        }
        const unsigned char* m = slot(p, METAPATCH_SECTION_MAPPINGS, 3); // the default patch uses 0..2
        EXPECT_EQ(m[METAPATCH_MAPPING_SOURCE], metapatch_type_value_source_mod1);
        EXPECT_EQ(m[METAPATCH_MAPPING_DESTINATION_MODULE], c.module_value);
        EXPECT_EQ(m[METAPATCH_MAPPING_DESTINATION_PARAM], c.position);
        EXPECT_EQ(m[METAPATCH_MAPPING_AMOUNT], 100);
        EXPECT_EQ(m[METAPATCH_MAPPING_MAX], 127); // the rest at the mapping defaults
        EXPECT_EQ(m[METAPATCH_MAPPING_SIDECHAIN], 0);
        // Updates are kept per module under the global index, here 32 + 3 = 35. The add writes
        // more than one byte of the mapping, hence the value for several.
        EXPECT_EQ(update[metapatch.global_index[METAPATCH_SECTION_MAPPINGS][3]], PATCH_UPDATE_SEVERAL);
    }
}

TEST(patch_operation_add_mapping, writes_the_sidechain_and_refuses_a_full_section) {
    patch_t p = fixture();
    patch_update_t update;
    patch_update_fill(update);
    const metapatch_param_coords_t cutoff{METAPATCH_SECTION_FX, 0, 4, 0};
    // The trailing pair is the sidechain source and its amount; the other calls leave it out.
    ASSERT_TRUE(patch_operation_add_mapping(p.param, metapatch_type_value_source_macro3, cutoff, 64, update,
                                            {metapatch_type_value_source_random, 90}));
    const unsigned char* m = slot(p, METAPATCH_SECTION_MAPPINGS, 3);
    EXPECT_EQ(m[METAPATCH_MAPPING_SIDECHAIN], metapatch_type_value_source_random);
    EXPECT_EQ(m[METAPATCH_MAPPING_SIDECHAIN_AMOUNT], 90);
    // Each add takes one slot, so 28 more fill the section after slots 0 to 3. The assertion also
    // ends the test when an add fails, as the loop would otherwise never finish.
    while (!metapatch_is_mapping_section_full(p.param))
        ASSERT_TRUE(patch_operation_add_mapping(p.param, metapatch_type_value_source_ctrl1, cutoff, 80, update));
    const patch_t full = p;
    EXPECT_FALSE(patch_operation_add_mapping(p.param, metapatch_type_value_source_ctrl1, cutoff, 80, update));
    // A full section must refuse the mapping without overwriting an existing one.
    EXPECT_EQ(std::memcmp(p.param, full.param, PATCH_PARAM_BYTES), 0);
}

} // namespace
