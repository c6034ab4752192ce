/*
 * Checks the stored factory bank through two views of it: the full bank that factory_bank_copy
 * fills, and the patches that patch_bank_read decodes straight from the stored bytes. The fixture
 * rebuilds both before each test, so no test sees what another did to them. Some tests compare the
 * views with each other, with the default patch, or with the stored bytes after a rewrite. The
 * others hold the described patches to rules about their content: names, colours, module types,
 * polyphony, mod wheel and load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "patch/stored/factory_bank_data.h"
#include "patch/metapatch.h"
#include "patch/catalogue/metapatch_cpu_load.h"
#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"

namespace {

class FactoryBank : public testing::Test {
protected:
    std::vector<patch_t> bank = std::vector<patch_t>(PATCH_BANK_SIZE);
    std::vector<patch_t> raw = std::vector<patch_t>(PATCH_BANK_SIZE);
    // Count returned by patch_bank_read; the tests treat slots 0 to described - 1 as decoded
    // patches. A count of zero would give the per-patch loops nothing to check, so the test that
    // pins it to PATCH_BANK_SIZE supports the others.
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
    EXPECT_EQ(described, PATCH_BANK_SIZE);
}

TEST_F(FactoryBank, CopyLeavesNoEmptySlotOtherThanTheDefault) {
    const patch_t def = patch_default();
    for (size_t i = 0; i < bank.size(); ++i) {
        if (patch_is_empty(bank[i])) {
            ASSERT_TRUE(patch_equal(bank[i], def)) << "slot " << i;
            // Compares the parameter bytes directly, so the match holds for each of them whatever
            // patch_equal chooses to look at.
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
        // Byte 0 of a slot in these three sections is its module type. Only slot 0 is sampled
        // here, so the counts below speak of the first oscillator, effect and modulator of each
        // patch.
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

// Written again, the patches give the very bytes the program carries.
TEST_F(FactoryBank, WritesBackToTheSameBytes) {
    std::vector<unsigned char> again(PATCH_BANK_WRITE_MAX);
    // The buffer starts at the writer's maximum and shrinks to the length written. That length
    // must be asserted before the memcmp, which would otherwise read beyond the shorter array.
    again.resize(patch_bank_write(raw.data(), described, again.data()));
    ASSERT_EQ(again.size(), factory_bank_data_size);
    EXPECT_EQ(0, std::memcmp(again.data(), factory_bank_data, again.size()));
}

bool name_character(char c) {
    static const std::string others = " \"-_+()[]{}!.;,:=$*%@#&'/\\?|";
    // The cast matters: std::isalnum is undefined for negative values, which a plain char may hold
    // for bytes above 127.
    return std::isalnum(static_cast<unsigned char>(c)) || others.find(c) != std::string::npos;
}

TEST_F(FactoryBank, NamesAreShortUniqueAndOfTheNameCharacters) {
    std::set<std::string> names;
    for (unsigned long i = 0; i < described; ++i) {
        const std::string name = bank[i].name;
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), PATCH_NAME_CHARS);
        EXPECT_TRUE(names.insert(name).second) << "used twice";
        EXPECT_NE(name.front(), ' ');
        EXPECT_NE(name.back(), ' ');
        for (char c : name) EXPECT_TRUE(name_character(c)) << "character " << int(c);
    }
}

// The bank is the manual of sounds: every oscillator, effect and modulator
// type is heard in at least one patch.
TEST_F(FactoryBank, EveryModuleTypeIsInSomePatch) {
    for (unsigned char s : {METAPATCH_SECTION_OSC, METAPATCH_SECTION_FX, METAPATCH_SECTION_MOD}) {
        std::set<unsigned> used;
        for (unsigned long i = 0; i < described; ++i)
            for (unsigned char slot = 0; slot < metapatch_section[s].slot_count; ++slot)
                used.insert(metapatch_module_param(bank[i].param, {s, slot})[0]);
        // Starts at 1 because type 0 is "none" in each of these sections.
        for (unsigned t = 1; t < metapatch_section[s].type_count; ++t)
            EXPECT_TRUE(used.count(t)) << metapatch_section[s].id << " " << metapatch_section[s].modules[t].id
                                       << " is in no factory patch";
    }
}

// Whatever the global voice setting, a patch plays as it was designed; every
// one answers the mod wheel (controller 1, alone or through the matrix morph);
// none costs more than the load the random patches are held to.
TEST_F(FactoryBank, EveryPatchSetsItsPolyphonyAnswersTheWheelAndFitsTheLoad) {
    constexpr unsigned char CTRL1 = 2;
    for (unsigned long i = 0; i < described; ++i) {
        const patch_t& p = bank[i];
        SCOPED_TRACE(p.name);
        const unsigned char* general = metapatch_module_param(p.param, {METAPATCH_SECTION_GENERAL, 0});
        EXPECT_NE(general[7], 0) << "plays in the global polyphony mode";
        bool wheel = false;
        for (unsigned char m = 0; m < metapatch_section[METAPATCH_SECTION_MAPPINGS].slot_count; ++m) {
            // Bytes of a mapping slot: 0 is the source, 3 the amount and 9 the sidechain source.
            // An amount of 64 counts as no effect, so source 2 with amount 64 and sidechain 0 does
            // not count as a wheel mapping, while amount 70 does.
            const unsigned char* mapping = metapatch_module_param(p.param, {METAPATCH_SECTION_MAPPINGS, m});
            // An amount, or a sidechain that gives it one (a vibrato on the wheel).
            wheel |= mapping[0] == CTRL1 && (mapping[3] != 64 || mapping[9] != 0);
        }
        EXPECT_TRUE(wheel) << "no mapping from the mod wheel";
        EXPECT_LE(metapatch_cpu_load(p.param), 85.0f);
    }
}

// One colour per group: the bank is a run of groups, each in its own colour,
// and no colour run is a stray patch.
TEST_F(FactoryBank, GroupsAreRunsOfOneColour) {
    // Pairs of colour and run length, in bank order. Colours 3, 3, 5, 3 would give {3,2}, {5,1},
    // {3,1}: a colour that returns later opens a new run, which must reach the minimum length by
    // itself.
    std::vector<std::pair<unsigned, unsigned long>> runs;
    for (unsigned long i = 0; i < described; ++i) {
        const unsigned colour = patch_metadata(bank[i]).color;
        if (runs.empty() || runs.back().first != colour) runs.push_back({colour, 0});
        ++runs.back().second;
    }
    EXPECT_GE(runs.size(), 10u);
    for (const auto& run : runs) EXPECT_GE(run.second, 10u) << "a run of colour " << run.first;
}

} // namespace
