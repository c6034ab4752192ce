/*
 * Runs edits through patch_transaction_process and checks both results: the bytes of the parameter
 * area and the report of what changed in each module slot. A report entry is
 * PATCH_UPDATE_UNCHANGED, the index of the one parameter edited, or PATCH_UPDATE_SEVERAL, and it
 * accumulates until patch_update_fill clears it. Tests set their scene by writing bytes directly,
 * which leaves the report alone, and use Edit for the edits under test. The last test sends random
 * edits to a patch held between guard bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"
#include "patch/patch_transaction.h"
#include "patch_offsets.h"

using namespace patch_offsets;

namespace {

// Gives the index that byte() and set() take. A missing id fails the test without stopping it, and
// later checks then look at parameter 0.
unsigned char index_of(unsigned section, unsigned type, const char* id) {
    const metapatch_module_t& m = metapatch_section[section].modules[type];
    for (unsigned i = 0; i < m.param_count; ++i)
        if (std::strcmp(m.params[i].id, id) == 0) return static_cast<unsigned char>(i);
    ADD_FAILURE() << "no parameter " << id << " in " << m.id;
    return 0;
}

// A mapping stores a position in its target's destination list, not a parameter index, so the two
// numbers can differ for the same parameter. The entry searched for is a parameter index or
// METAPATCH_ADDITIONAL_DEST.
unsigned char position_of(unsigned section, unsigned type, unsigned char entry) {
    const metapatch_module_t& m = metapatch_section[section].modules[type];
    for (unsigned i = 0; i < m.destination_count; ++i)
        if (m.destinations[i] == entry) return static_cast<unsigned char>(i);
    ADD_FAILURE() << "entry " << int(entry) << " not a destination of " << m.id;
    return 0;
}

// One test scene: a default patch and a cleared report. The report keeps merging across calls of
// run(), so a test that wants the effect of a later edit alone must refill update or start a new
// Edit.
struct Edit {
    patch_t patch = patch_default();
    patch_update_t update{};
    Edit() { patch_update_fill(update); }
    void run(const patch_transaction_t& t) { patch_transaction_process(patch.param, &t, 1, update); }
    void set(unsigned section, unsigned slot, unsigned param, unsigned char value) {
        run(patch_transaction_t::set({static_cast<unsigned char>(section), static_cast<unsigned char>(slot)},
                                     static_cast<unsigned char>(param), value));
    }
    unsigned char report(unsigned section, unsigned slot) const { return update[global(section, slot)]; }
    bool untouched_report() const {
        for (unsigned i = 0; i < METAPATCH_MODULE_COUNT; ++i)
            if (update[i] != PATCH_UPDATE_UNCHANGED) return false;
        return true;
    }
};

constexpr unsigned GEN = METAPATCH_SECTION_GENERAL, OSC = METAPATCH_SECTION_OSC, FX = METAPATCH_SECTION_FX,
                   MOD = METAPATCH_SECTION_MOD, MAP = METAPATCH_SECTION_MAPPINGS;

TEST(PatchTransaction, SetClampsAndReports) {
    // volume (plain) is 127 in the default patch.
    {
        // The report follows the requested value, not the clamped result. Asking for the stored
        // 127 reports nothing, while 200 is clamped to the same 127 and is still reported as
        // parameter 0.
        Edit e;
        e.set(GEN, 0, 0, 127);
        EXPECT_TRUE(e.untouched_report());
        e.set(GEN, 0, 0, 200);
        EXPECT_EQ(byte(e.patch, GEN, 0, 0), 127);
        EXPECT_EQ(e.report(GEN, 0), 0);
    }
    struct Case {
        unsigned section, slot, type;
        const char* param;
        unsigned char value, stored;
    };
    const Case cases[] = {
        {GEN, 0, 0, "polyphony_mode", 9, 2},  // ordinal of three values
        {GEN, 0, 0, "color", 200, 8},         // ordinal of nine values
        {GEN, 5, 5, "repeats", 0, 1},         // range 1..8
        {GEN, 5, 5, "repeats", 100, 8},
        {GEN, 2, 2, "pan", 130, 127},         // plain
    };
    for (const Case& c : cases) {
        Edit e;
        const unsigned char i = index_of(c.section, c.type, c.param);
        e.set(c.section, c.slot, i, c.value);
        EXPECT_EQ(byte(e.patch, c.section, c.slot, i), c.stored) << c.param;
        EXPECT_EQ(e.report(c.section, c.slot), i) << c.param;
    }
}

TEST(PatchTransaction, ReportMergesParametersOfOneSlot) {
    Edit e;
    e.set(GEN, 2, 3, 10);
    e.set(GEN, 2, 3, 11);
    EXPECT_EQ(e.report(GEN, 2), 3);
    e.set(GEN, 2, 4, 11);
    EXPECT_EQ(e.report(GEN, 2), PATCH_UPDATE_SEVERAL);
    EXPECT_EQ(e.report(GEN, 3), PATCH_UPDATE_UNCHANGED);
}

TEST(PatchTransaction, IgnoredEditsChangeNothing) {
    // Each entry must leave both the patch and the report alone. Besides indices out of range, the
    // list holds a move within the general section, a move of a slot onto itself and the kind
    // values 0 and 6.
    const patch_transaction_t ignored[] = {
        patch_transaction_t::set({5, 0}, 0, 1),
        patch_transaction_t::set({OSC, 3}, 1, 1),
        patch_transaction_t::set({OSC, 0}, 4, 1), // the sine has four parameters
        patch_transaction_t::set({MAP, 32}, 0, 1),
        patch_transaction_t::reset({FX, 9}, 0),
        patch_transaction_t::move(GEN, 0, 3),
        patch_transaction_t::move(OSC, 0, 5),
        patch_transaction_t::move(MOD, 4, 4),
        patch_transaction_t::swap(FX, 1, 5),
        patch_transaction_t::swap(9, 0, 1),
        patch_transaction_t::of(static_cast<patch_transaction_kind>(0)),
        patch_transaction_t::of(static_cast<patch_transaction_kind>(6)),
    };
    for (const patch_transaction_t& t : ignored) {
        Edit e;
        const patch_t before = e.patch;
        e.run(t);
        EXPECT_EQ(std::memcmp(&before, &e.patch, sizeof before), 0) << int(t.kind);
        EXPECT_TRUE(e.untouched_report()) << int(t.kind);
    }
    // A typed slot whose type byte is out of range takes no writes.
    Edit e;
    // Written directly to bypass the transaction. The bad type also blocks a set of the type byte
    // itself, so the edit to type 3 does not repair the slot and 61 stays.
    byte(e.patch, OSC, 2, 0) = 61;
    e.set(OSC, 2, 1, 5);
    e.set(OSC, 2, 0, 3);
    EXPECT_EQ(byte(e.patch, OSC, 2, 1), 0);
    EXPECT_EQ(byte(e.patch, OSC, 2, 0), 61);
}

TEST(PatchTransaction, ResetTakesTheDefaultThroughTheSameRules) {
    Edit e;
    const unsigned char vol = index_of(GEN, 0, "volume");
    e.set(GEN, 0, vol, 3);
    // The set above already reported vol. Clearing the report here is what makes the last check
    // show that the reset itself reports the parameter.
    patch_update_fill(e.update);
    e.run(patch_transaction_t::reset({GEN, 0}, vol));
    EXPECT_EQ(byte(e.patch, GEN, 0, vol), 127);
    EXPECT_EQ(e.report(GEN, 0), vol);
}

TEST(PatchTransaction, ReplaceCopiesTheParameterAreaOnly) {
    Edit e;
    patch_t other = patch_bypass();
    // The two names differ, so a copy that ran past the parameter area into the name would show.
    std::strcpy(other.name, "other");
    e.run(patch_transaction_t::replace(other.param));
    EXPECT_EQ(std::memcmp(e.patch.param, other.param, sizeof other.param), 0);
    EXPECT_STREQ(e.patch.name, "(empty)");
    for (unsigned i = 0; i < METAPATCH_MODULE_COUNT; ++i) EXPECT_EQ(e.update[i], PATCH_UPDATE_SEVERAL);
}

TEST(PatchTransaction, TypeChangeKeepsMatchingParametersAndRepairsMappings) {
    Edit e;
    const unsigned char osc1 = list_value(OSC, 0);
    byte(e.patch, OSC, 0, 2) = 70; // semitone of the sine
    const unsigned char expr_on_sine = position_of(OSC, metapatch_type_osc_type_sine, METAPATCH_ADDITIONAL_DEST);
    const unsigned char semi_on_sine = position_of(OSC, metapatch_type_osc_type_sine, 2);
    put_mapping(e.patch, 5, SOURCE_CTRL3, osc1, expr_on_sine);
    put_mapping(e.patch, 6, SOURCE_CTRL3, osc1, semi_on_sine);

    // Setting parameter 0 of a typed slot changes its type. The semitone keeps 70 because both
    // types have it, pulse_width reads 64 without having been set, and both mappings get the
    // positions their targets have in the square's list.
    e.set(OSC, 0, 0, metapatch_type_osc_type_square);
    EXPECT_EQ(byte(e.patch, OSC, 0, 2), 70);
    EXPECT_EQ(byte(e.patch, OSC, 0, index_of(OSC, metapatch_type_osc_type_square, "pulse_width")), 64);
    EXPECT_EQ(e.report(OSC, 0), PATCH_UPDATE_SEVERAL);
    EXPECT_EQ(byte(e.patch, MAP, 5, METAPATCH_MAPPING_DESTINATION_PARAM),
              position_of(OSC, metapatch_type_osc_type_square, METAPATCH_ADDITIONAL_DEST));
    EXPECT_EQ(byte(e.patch, MAP, 6, METAPATCH_MAPPING_DESTINATION_PARAM),
              position_of(OSC, metapatch_type_osc_type_square, 2));
    // Repaired mappings appear in the report too, although the edit named only the oscillator
    // slot.
    EXPECT_EQ(e.report(MAP, 5), PATCH_UPDATE_SEVERAL);

    // The bow has no semitone: a mapping to it must not start modulating
    // whatever parameter now sits at its old position.
    e.set(OSC, 0, 0, metapatch_type_osc_type_bow);
    EXPECT_EQ(byte(e.patch, MAP, 6, METAPATCH_MAPPING_DESTINATION_PARAM), METAPATCH_MAPPING_NO_DESTINATION);
    EXPECT_EQ(byte(e.patch, MAP, 5, METAPATCH_MAPPING_DESTINATION_PARAM),
              position_of(OSC, metapatch_type_osc_type_bow, METAPATCH_ADDITIONAL_DEST));
    // To "none", which offers nothing.
    e.set(OSC, 0, 0, metapatch_type_osc_type_none);
    EXPECT_EQ(byte(e.patch, MAP, 5, METAPATCH_MAPPING_DESTINATION_PARAM), METAPATCH_MAPPING_NO_DESTINATION);
}

TEST(PatchTransaction, MappingDestinationRecheck) {
    Edit e;
    // Choosing "no destination" keeps it.
    e.set(MAP, 0, METAPATCH_MAPPING_DESTINATION_PARAM, METAPATCH_MAPPING_NO_DESTINATION);
    EXPECT_EQ(byte(e.patch, MAP, 0, METAPATCH_MAPPING_DESTINATION_PARAM), METAPATCH_MAPPING_NO_DESTINATION);
    EXPECT_EQ(e.report(MAP, 0), PATCH_UPDATE_SEVERAL);
    // A position past the list is lowered to its last entry.
    e.set(MAP, 1, METAPATCH_MAPPING_DESTINATION_PARAM, 100);
    // Relies on mapping 1 of the default patch aiming at general module 6, whose list supplies the
    // upper limit for the requested 100.
    const metapatch_module_t& macros = metapatch_section[GEN].modules[6];
    EXPECT_EQ(byte(e.patch, MAP, 1, METAPATCH_MAPPING_DESTINATION_PARAM), macros.destination_count - 1);
    // A module without destinations (an empty oscillator slot) gives position 0.
    e.set(MAP, 1, METAPATCH_MAPPING_DESTINATION_MODULE, list_value(OSC, 2));
    // Choosing another module rechecks the position already stored, which the previous edit left
    // at the end of the macro list.
    EXPECT_EQ(byte(e.patch, MAP, 1, METAPATCH_MAPPING_DESTINATION_PARAM), 0);
    // A module-list value is clamped to the last slot like any ordinal value.
    e.set(MAP, 1, METAPATCH_MAPPING_DESTINATION_MODULE, 90);
    EXPECT_EQ(byte(e.patch, MAP, 1, METAPATCH_MAPPING_DESTINATION_MODULE), 63);
    // One past the 64 slots, left by a stored patch, points the mapping at nothing.
    byte(e.patch, MAP, 1, METAPATCH_MAPPING_DESTINATION_MODULE) = 90;
    e.set(MAP, 1, METAPATCH_MAPPING_DESTINATION_PARAM, 1);
    // Editing the position also checks the module byte. The stored 90 is not lowered to 63, as a
    // set of it would be, but becomes 0, and the requested position 1 drops to 0 with it.
    EXPECT_EQ(byte(e.patch, MAP, 1, METAPATCH_MAPPING_DESTINATION_MODULE), 0);
    EXPECT_EQ(byte(e.patch, MAP, 1, METAPATCH_MAPPING_DESTINATION_PARAM), 0);
}

// Default patch with its 32 mapping slots, 11 bytes each, cleared, and a simple LFO in all 16
// modulator slots. After the clearing, only the mappings a test puts in name modulators.
patch_t with_lfos() {
    patch_t p = patch_default();
    std::memset(p.param + offset(MAP, 0), 0, 32 * 11);
    for (unsigned s = 0; s < 16; ++s) byte(p, MOD, s, 0) = metapatch_type_mod_type_lfo_simple;
    return p;
}

TEST(PatchTransaction, MoveCarriesModulatorSourcesAlong) {
    Edit e;
    e.patch = with_lfos();
    for (unsigned s = 0; s < 4; ++s) put_mapping(e.patch, s, mod_source(s), 0, 0);
    put_mapping(e.patch, 4, mod_source(2), 0, 0);
    byte(e.patch, MAP, 4, METAPATCH_MAPPING_SIDECHAIN) = mod_source(0);
    // A modulator input that names another modulator.
    byte(e.patch, MOD, 6, 0) = metapatch_type_mod_type_xform;
    byte(e.patch, MOD, 6, index_of(MOD, metapatch_type_mod_type_xform, "input")) = mod_source(3);
    byte(e.patch, MOD, 0, 1) = 99; // marks the moved modulator

    e.run(patch_transaction_t::move(MOD, 0, 3));
    EXPECT_EQ(byte(e.patch, MOD, 3, 1), 99);
    // Moving 0 to 3 shifts the modulators it passes down by one: 0 becomes 3, 1 becomes 0, 2
    // becomes 1 and 3 becomes 2. Mapping 4 used 2 and now names 1.
    const unsigned char expected[] = {mod_source(3), mod_source(0), mod_source(1), mod_source(2), mod_source(1)};
    for (unsigned m = 0; m < 5; ++m) EXPECT_EQ(byte(e.patch, MAP, m, METAPATCH_MAPPING_SOURCE), expected[m]) << m;
    EXPECT_EQ(byte(e.patch, MAP, 4, METAPATCH_MAPPING_SIDECHAIN), mod_source(3));
    EXPECT_EQ(byte(e.patch, MOD, 6, 1), mod_source(2));
    for (unsigned s = 0; s <= 3; ++s) EXPECT_EQ(e.report(MOD, s), PATCH_UPDATE_SEVERAL);
    EXPECT_EQ(e.report(MOD, 4), PATCH_UPDATE_UNCHANGED);
    // Slot 6 is outside the moved span, but its input was renumbered from modulator 3 to 2, so it
    // reports that one parameter.
    EXPECT_EQ(e.report(MOD, 6), 1);
}

TEST(PatchTransaction, MoveEffectRepointsMappings) {
    Edit e;
    for (unsigned s = 0; s < 5; ++s) {
        byte(e.patch, FX, s, 0) = metapatch_type_fx_type_vca;
        byte(e.patch, FX, s, 2) = static_cast<unsigned char>(10 + s);
        put_mapping(e.patch, 10 + s, SOURCE_CTRL3, list_value(FX, s), 0);
    }
    e.run(patch_transaction_t::move(FX, 4, 0));
    // Effect 4 goes to the front and the others move up by one, so slot 0 holds 14 and slot 1
    // holds 10. Mapping 10 + s must follow its effect, from 4 to 0 or from s to s + 1.
    const unsigned char levels[] = {14, 10, 11, 12, 13};
    for (unsigned s = 0; s < 5; ++s) {
        EXPECT_EQ(byte(e.patch, FX, s, 2), levels[s]);
        // The mapping still reaches the effect it was made for.
        const unsigned now = byte(e.patch, MAP, 10 + s, METAPATCH_MAPPING_DESTINATION_MODULE);
        EXPECT_EQ(now, list_value(FX, s == 4 ? 0 : s + 1));
    }
}

TEST(PatchTransaction, SwapExchangesOnlyTheTwoModulators) {
    Edit e;
    e.patch = with_lfos();
    put_mapping(e.patch, 0, mod_source(2), 0, 0);
    put_mapping(e.patch, 1, mod_source(5), 0, 0);
    // Modulator 3 lies between the swapped slots. A swap leaves it in place, where a move from 2
    // to 5 would shift it, while the sidechain of the same mapping is still repointed.
    put_mapping(e.patch, 2, mod_source(3), 0, 0);
    byte(e.patch, MAP, 2, METAPATCH_MAPPING_SIDECHAIN) = mod_source(5);
    e.run(patch_transaction_t::swap(MOD, 2, 5));
    EXPECT_EQ(byte(e.patch, MAP, 0, METAPATCH_MAPPING_SOURCE), mod_source(5));
    EXPECT_EQ(byte(e.patch, MAP, 1, METAPATCH_MAPPING_SOURCE), mod_source(2));
    EXPECT_EQ(byte(e.patch, MAP, 2, METAPATCH_MAPPING_SOURCE), mod_source(3));
    EXPECT_EQ(byte(e.patch, MAP, 2, METAPATCH_MAPPING_SIDECHAIN), mod_source(2));
    EXPECT_EQ(e.report(MOD, 2), PATCH_UPDATE_SEVERAL);
    EXPECT_EQ(e.report(MOD, 5), PATCH_UPDATE_SEVERAL);
    EXPECT_EQ(e.report(MOD, 3), PATCH_UPDATE_UNCHANGED);
}

// Random edits of every kind never touch bytes outside the parameter area and
// never leave a value outside its type; run under the sanitizers in CI.
TEST(PatchTransaction, RandomEditsStayInBounds) {
    std::mt19937 rng(12345);
    // Guard bytes on both sides of the patch show a write just outside it even without a
    // sanitizer.
    struct Guarded {
        unsigned char before[64];
        patch_t patch;
        unsigned char after[64];
    } g;
    std::memset(g.before, 0xA5, sizeof g.before);
    std::memset(g.after, 0x5A, sizeof g.after);
    g.patch = patch_default();
    patch_update_t update;
    patch_update_fill(update);
    static const patch_t bypass = patch_bypass();
    for (int i = 0; i < 20000; ++i) {
        // The draws reach past what exists: kinds 0 and 6 are unknown, and slot numbers up to 33
        // exceed the 32 mappings. A replace gets a real patch, since it copies a whole parameter
        // area.
        patch_transaction_t t = patch_transaction_t::of(static_cast<patch_transaction_kind>(rng() % 7));
        const unsigned char section = static_cast<unsigned char>(rng() % 7);
        if (t.kind == PATCH_TRANSACTION_REPLACE) {
            t = patch_transaction_t::replace(bypass.param);
        } else if (t.kind == PATCH_TRANSACTION_SET || t.kind == PATCH_TRANSACTION_RESET) {
            t.param = {{section, static_cast<unsigned char>(rng() % 34)}, static_cast<unsigned char>(rng() % 24),
                       static_cast<unsigned char>(rng())};
        } else {
            t.slots = {section, static_cast<unsigned char>(rng() % 34), static_cast<unsigned char>(rng() % 34)};
        }
        patch_transaction_process(g.patch.param, &t, 1, update);
    }
    for (unsigned char b : g.before) ASSERT_EQ(b, 0xA5);
    for (unsigned char b : g.after) ASSERT_EQ(b, 0x5A);
    EXPECT_STREQ(g.patch.name, "(empty)");
    for (unsigned section = 0; section < METAPATCH_SECTION_COUNT; ++section)
        for (unsigned slot = 0; slot < section_slots[section]; ++slot) {
            const metapatch_module_t* m = metapatch_module(g.patch.param, {static_cast<unsigned char>(section),
                                                                           static_cast<unsigned char>(slot)});
            if (!m) continue;
            for (unsigned i = 0; i < m->param_count; ++i) {
                const unsigned char v = byte(g.patch, section, slot, i);
                const metapatch_type_t& type = *m->params[i].type;
                EXPECT_LE(v, 127);
                // An ordinal counts from 0, so its largest value is value_count - 1, whereas the
                // max of a range is itself allowed.
                if (type.kind == METAPATCH_KIND_ORDINAL) {
                    EXPECT_LT(v, type.value_count);
                }
                if (type.kind == METAPATCH_KIND_RANGE) {
                    EXPECT_GE(v, type.min);
                    EXPECT_LE(v, type.max);
                }
            }
        }
}

} // namespace
