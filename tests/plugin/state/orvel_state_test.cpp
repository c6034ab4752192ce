/*
 * Pins down the default state, the identity tuning table and the rule that picks the active
 * tuning. Most tests take a fresh state from default_state, then either compare its fields and raw
 * bytes with expected values or change a field and ask which tuning results. The active index and
 * the table lookup are tested apart, but they meet in ORVEL_TUNING_BUILTIN, the index that stands
 * for no slot.
 */
#include "plugin/state/orvel_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::unique_ptr<OrvelState_t> default_state() {
    auto state = std::make_unique<OrvelState_t>();
    OrvelStateSetDefault(*state);
    return state;
}

// memcmp sees padding and unused array bytes as well as values, so two states pass only if those
// bytes agree too.
bool same_bytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

TEST(OrvelStateDefault, MappingMatchesTheDocumentedControllers) {
    const auto s = default_state();
    const synth_mapping_t& m = s->mapping;
    EXPECT_EQ(m.expression_cc[0], 2u);
    EXPECT_EQ(m.expression_cc[1], 11u);
    EXPECT_EQ(m.expression_cc[2], 129u);
    const uint32_t pairs[4][2] = {{1, 129}, {75, 74}, {76, 128}, {12, 84}};
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_EQ(m.ctrl_cc[k][0], pairs[k][0]) << "ctrl" << k + 1;
        EXPECT_EQ(m.ctrl_cc[k][1], pairs[k][1]) << "ctrl" << k + 1;
    }
    EXPECT_EQ(m.volume_cc, 7u);
    EXPECT_EQ(m.hold_pedal_cc, 64u);
    EXPECT_EQ(m.bend_range, 2u);
    EXPECT_EQ(m.channel, 16u);
    EXPECT_EQ(m.mpe_bend_range, 48u);
    EXPECT_EQ(m.mpe_pressure, 1u); // expression
    EXPECT_EQ(m.mpe_slide, 3u);    // ctrl2
}

TEST(OrvelStateDefault, GlobalSettings) {
    const auto s = default_state();
    EXPECT_EQ(s->internalClockTempo, 120);
    EXPECT_EQ(s->polyphony, 16);
    EXPECT_EQ(s->masterVolume, 160);
    EXPECT_EQ(s->bankIndex, 0u);
    EXPECT_EQ(s->globalTuningIndex, 0u);
    EXPECT_FALSE(s->polyphonic);
    EXPECT_FALSE(s->mpe);
    EXPECT_FALSE(s->forceInternalClock);
    EXPECT_EQ(s->internalClock, 0.0);
    EXPECT_FALSE(s->inAdvancedView);
    EXPECT_FALSE(s->simpleMatrixIsAlternate);
    EXPECT_FALSE(s->mtsESPClient);
}

TEST(OrvelStateDefault, EveryTuningSlotIsTheIdentityWithAnEmptyName) {
    const auto s = default_state();
    // The whole array is compared, so every byte after the terminator must be zero as well, not
    // just the first one.
    const char empty_name[ORVEL_TUNING_NAME_SIZE] = {};
    for (unsigned long i = 0; i < ORVEL_TUNING_SLOTS; ++i) {
        const OrvelTuning_t& t = s->tunings[i];
        EXPECT_TRUE(tuning_table_is_identity(t.table)) << "slot " << i;
        EXPECT_TRUE(same_bytes(t.name, empty_name, sizeof empty_name)) << "slot " << i;
        // These two checks read the table directly, so they do not depend on
        // tuning_table_is_identity being right.
        EXPECT_EQ(t.table.semitone[69], 69);
        EXPECT_EQ(t.table.fraction[69], 0);
    }
}

TEST(OrvelStateDefault, BankIsTheFactoryBankAndCurrentPatchIsSlotZero) {
    const auto s = default_state();
    auto factory = std::make_unique<patch_t[]>(PATCH_BANK_SIZE);
    factory_bank_copy(factory.get());
    EXPECT_TRUE(same_bytes(s->bank, factory.get(), sizeof s->bank));
    EXPECT_TRUE(same_bytes(&s->currentPatch, &s->bank[0], sizeof(patch_t)));
}

TEST(OrvelStateDefault, InPlaceAndByValueAgreeWhateverWasThereBefore) {
    auto dirty = std::make_unique<OrvelState_t>();
    // A byte that OrvelStateSetDefault leaves unwritten keeps 0xA5 and shows up as a difference
    // from the by-value copy. The cast to void pointer tells the compiler that overwriting the raw
    // object is intended.
    std::memset(static_cast<void*>(dirty.get()), 0xA5, sizeof(OrvelState_t));
    OrvelStateSetDefault(*dirty);
    const auto by_value = std::make_unique<OrvelState_t>(OrvelStateDefault());
    EXPECT_TRUE(same_bytes(dirty.get(), by_value.get(), sizeof(OrvelState_t)));
}

TEST(TuningTable, IdentityIsRecognisedAndAnyDetuneIsNot) {
    EXPECT_TRUE(tuning_table_is_identity(tuning_table_default));
    tuning_table_t t = tuning_table_identity();
    // The smallest change at the last note's fraction, and below at the first note's semitone,
    // must be noticed, so the check has to cover both arrays from end to end.
    t.fraction[127] = 1;
    EXPECT_FALSE(tuning_table_is_identity(t));
    t = tuning_table_identity();
    t.semitone[0] = 1;
    EXPECT_FALSE(tuning_table_is_identity(t));
}

// The patch byte decides first: 0 follows the global index, 1 to 8 name slots 0 to 7, and larger
// values give the built-in tuning. So byte 3 gives slot 2 whatever the global index is, and byte 9
// gives ORVEL_TUNING_BUILTIN.
struct ActiveTuningCase {
    unsigned char patch_tuning;
    uint64_t global_index;
    unsigned long expected;
};

class OrvelStateActiveTuning : public ::testing::TestWithParam<ActiveTuningCase> {};

TEST_P(OrvelStateActiveTuning, FollowsThePatchByte) {
    const ActiveTuningCase c = GetParam();
    auto s = default_state();
    // patch_param returns a pointer into the patch itself, so writing through it changes the state
    // under test. The null check must come before that write.
    unsigned char* byte = patch_param(s->currentPatch.param, ORVEL_PATCH_TUNING_COORDS);
    ASSERT_NE(byte, nullptr);
    *byte = c.patch_tuning;
    // The index is 64 bits wide and must be range checked at that width. The low 32 bits of 1ull
    // << 40 are zero, so narrowing it first would wrongly pick slot 0.
    s->globalTuningIndex = c.global_index;
    EXPECT_EQ(OrvelStateActiveTuningIndex(*s), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrvelStateActiveTuning,
                         ::testing::Values(ActiveTuningCase{0, 0, 0}, ActiveTuningCase{0, 5, 5},
                                           ActiveTuningCase{0, 7, 7}, ActiveTuningCase{1, 5, 0},
                                           ActiveTuningCase{3, 0, 2}, ActiveTuningCase{8, 0, 7},
                                           ActiveTuningCase{9, 0, ORVEL_TUNING_BUILTIN},
                                           ActiveTuningCase{10, 0, ORVEL_TUNING_BUILTIN},
                                           ActiveTuningCase{127, 3, ORVEL_TUNING_BUILTIN},
                                           // a global index past the slots must not name one
                                           ActiveTuningCase{0, 8, ORVEL_TUNING_BUILTIN},
                                           ActiveTuningCase{0, 1ull << 40, ORVEL_TUNING_BUILTIN}),
                         [](const auto& info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores, so no two cases may share both the patch byte and the
                             // global index.
                             return "patch" + std::to_string(info.param.patch_tuning) + "_global" +
                                    std::to_string(info.param.global_index);
                         });

TEST(OrvelStateTuningTable, SlotsGiveTheirTablesAndTheRestTheBuiltIn) {
    auto s = default_state();
    s->tunings[2].table.fraction[60] = 4096;
    // Addresses are compared because the function returns a reference to the table inside the
    // state, not a copy. An index past the slots, such as 1000, gives the shared default table
    // instead.
    EXPECT_EQ(&OrvelStateTuningTable(*s, 2), &s->tunings[2].table);
    EXPECT_EQ(OrvelStateTuningTable(*s, 2).fraction[60], 4096);
    EXPECT_EQ(&OrvelStateTuningTable(*s, ORVEL_TUNING_BUILTIN), &tuning_table_default);
    EXPECT_EQ(&OrvelStateTuningTable(*s, 1000), &tuning_table_default);
}

} // namespace
