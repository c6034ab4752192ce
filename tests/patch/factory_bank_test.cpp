#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "patch/factory_bank_data.h"
#include "patch/patch_defaults.h"
#include "patch/patch_record.h"

namespace {

class FactoryBank : public testing::Test {
protected:
    std::vector<patch_t> bank = std::vector<patch_t>(PATCH_BANK_SIZE);
    std::vector<patch_t> raw = std::vector<patch_t>(PATCH_BANK_SIZE);
    unsigned long described = 0;

    void SetUp() override {
        // Something a copy must overwrite in every slot.
        for (patch_t& p : bank) std::memset(&p, 0x5A, sizeof p);
        factory_bank_copy(bank.data());
        described = patch_bank_read(raw.data(), factory_bank_data, factory_bank_data_size);
    }
};

TEST_F(FactoryBank, IsACompressedBankOfDescribedPatches) {
    ASSERT_GE(factory_bank_data_size, 2u);
    EXPECT_EQ(factory_bank_data[0], 'b');
    EXPECT_EQ(factory_bank_data[1], 1);
    EXPECT_GE(described, 4u);
    EXPECT_LE(described, PATCH_BANK_SIZE);
}

TEST_F(FactoryBank, CopyLeavesNoEmptySlotOtherThanTheDefault) {
    const patch_t def = patch_default();
    for (size_t i = 0; i < bank.size(); ++i) {
        if (patch_is_empty(bank[i])) {
            ASSERT_TRUE(patch_equal(bank[i], def)) << "slot " << i;
            ASSERT_EQ(0, std::memcmp(bank[i].param, def.param, PATCH_PARAM_BYTES)) << "slot " << i;
        }
    }
}

TEST_F(FactoryBank, CopyHoldsTheDescribedPatchesThenDefaults) {
    for (unsigned long i = 0; i < described; ++i) {
        EXPECT_FALSE(patch_is_empty(raw[i])) << "slot " << i;
        EXPECT_TRUE(patch_equal(bank[i], raw[i])) << "slot " << i;
    }
    for (size_t i = described; i < bank.size(); ++i) ASSERT_TRUE(patch_equal(bank[i], patch_default())) << i;
}

TEST_F(FactoryBank, PatchesDifferInNameColourAndModules) {
    std::set<std::string> names;
    std::set<unsigned> colours, oscillators, effects, modulators;
    for (unsigned long i = 0; i < described; ++i) {
        const patch_t& p = bank[i];
        names.insert(p.name);
        colours.insert(patch_metadata(p).color);
        oscillators.insert(metapatch_module_param(p.param, {METAPATCH_SECTION_OSC, 0})[0]);
        effects.insert(metapatch_module_param(p.param, {METAPATCH_SECTION_FX, 0})[0]);
        modulators.insert(metapatch_module_param(p.param, {METAPATCH_SECTION_MOD, 0})[0]);
    }
    EXPECT_EQ(names.size(), described) << "two factory patches share a name";
    EXPECT_GE(colours.size(), 4u);
    EXPECT_GE(oscillators.size(), 4u);
    EXPECT_GE(effects.size(), 4u);
    EXPECT_GE(modulators.size(), 2u);
}

TEST_F(FactoryBank, EveryPatchSurvivesItsRecord) {
    for (unsigned long i = 0; i < described; ++i) {
        unsigned char record[PATCH_RECORD_SIZE];
        patch_write(bank[i], record);
        patch_t back;
        ASSERT_TRUE(patch_read(back, record, sizeof record));
        EXPECT_TRUE(patch_equal(back, bank[i]));
        EXPECT_EQ(0, std::memcmp(back.param, bank[i].param, PATCH_PARAM_BYTES)) << "slot " << i;
    }
}

} // namespace
