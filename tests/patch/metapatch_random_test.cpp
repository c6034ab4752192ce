/*
 * Checks the random patch generator over many seeds. The seeded form must repeat itself exactly,
 * and its patches must stay under the load limit, survive storage, sound on the main bus and use
 * their modulators. Patches with struck oscillators are checked separately for an envelope without
 * attack. The unseeded form takes its seed from the shared random pool, so it is tested for how
 * many values it draws and for working while another thread draws as well.
 */
#include "patch/metapatch_random.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "patch/catalogue/metapatch_cpu_load.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"
#include "patch/patch_operations.h"
#include "patch/stored/patch_record.h"
#include "synth/dsp_random.h"

namespace {

constexpr unsigned PATCHES = 400;

const unsigned char* slot(const patch_t& p, unsigned char s, unsigned char index) {
    return metapatch_module_param(p.param, {s, index});
}

TEST(metapatch_random, equal_seeds_give_equal_patches_and_different_seeds_differ) {
    // The three start from the same default patch, so a difference between them comes from the
    // seed.
    patch_t a = patch_default(), b = patch_default(), c = patch_default();
    metapatch_init_random_seeded(a.param, 7);
    metapatch_init_random_seeded(b.param, 7);
    metapatch_init_random_seeded(c.param, 8);
    EXPECT_TRUE(patch_equal(a, b));
    EXPECT_FALSE(patch_equal(a, c));
}

TEST(metapatch_random, draws_only_a_seed_from_the_shared_pool) {
    // Two draws per patch: the audio thread's models keep nearly all values.
    dsp_random_seed(5);
    patch_t p = patch_default();
    metapatch_init_random(p.param);
    // If the generator drew two values, this is the third after seeding. The replay below skips
    // two and must land on the same value; one draw more or less would shift the sequence.
    const uint32_t after = dsp_random();
    dsp_random_seed(5);
    dsp_random();
    dsp_random();
    EXPECT_EQ(dsp_random(), after);
}

TEST(metapatch_random, random_patches_are_playable) {
    std::set<unsigned> osc_types;
    unsigned with_effects = 0, with_modulators = 0;
    for (unsigned i = 0; i < PATCHES; ++i) {
        patch_t p = patch_default();
        metapatch_init_random_seeded(p.param, 1000 + i);
        // Adds i to the failure messages of this round; the seed to replay is 1000 + i.
        SCOPED_TRACE(i);
        EXPECT_LT(metapatch_cpu_load(p.param), METAPATCH_RANDOM_LOAD_LIMIT);
        // The stored form reads back unchanged: only values the types allow.
        unsigned char record[PATCH_RECORD_SIZE];
        patch_write(p, record);
        patch_t back;
        ASSERT_TRUE(patch_read(back, record, sizeof record));
        EXPECT_TRUE(patch_equal(back, p));

        // A sounding first oscillator, heard on the main bus, at a level.
        const unsigned char osc = slot(p, METAPATCH_SECTION_OSC, 0)[0];
        EXPECT_NE(osc, 0);
        EXPECT_NE(osc, metapatch_type_osc_type_replicant);
        osc_types.insert(osc);
        EXPECT_GE(slot(p, METAPATCH_SECTION_GENERAL, 2)[0], 100); // mix_main osc1
        EXPECT_GE(slot(p, METAPATCH_SECTION_GENERAL, 0)[0], 96);  // volume

        // The velocity envelope drives the voice level: mapping 0 is expression
        // onto the general module's first destination at full amount.
        const unsigned char* m0 = slot(p, METAPATCH_SECTION_MAPPINGS, 0);
        EXPECT_EQ(m0[METAPATCH_MAPPING_SOURCE], metapatch_type_value_source_expression);
        EXPECT_EQ(m0[METAPATCH_MAPPING_DESTINATION_MODULE], metapatch_type_module_list_general);
        EXPECT_EQ(m0[METAPATCH_MAPPING_DESTINATION_PARAM], 0);
        EXPECT_EQ(m0[METAPATCH_MAPPING_AMOUNT], 127);

        // Every other mapping reaches a destination of a module that exists
        // and moves it by a real amount; every modulator is used.
        bool mod_used[16] = {};
        unsigned mappings = 0;
        // Starts at 1 because mapping 0 was checked above, which also keeps it out of the count of
        // drawn mappings.
        for (unsigned char m = 1; m < 32; ++m) {
            const unsigned char* bytes = slot(p, METAPATCH_SECTION_MAPPINGS, m);
            const unsigned char source = bytes[METAPATCH_MAPPING_SOURCE];
            if (!source) continue;
            ++mappings;
            const metapatch_module_coords_t dest = metapatch_module_list_value_to_coords[bytes[1]];
            const metapatch_module_t* module = metapatch_module(p.param, dest);
            // The next check dereferences module, so a mapping that points at an empty slot ends
            // the test here.
            ASSERT_NE(module, nullptr);
            EXPECT_LT(bytes[METAPATCH_MAPPING_DESTINATION_PARAM], module->destination_count);
            const int amount = bytes[METAPATCH_MAPPING_AMOUNT] - 64;
            // Amounts are centred on 64, and the sidechain amount counts when a sidechain source
            // is set. Amount 62 with sidechain amount 66 gives 2 + 2 = 4, which just passes.
            const int side = bytes[METAPATCH_MAPPING_SIDECHAIN] ? bytes[METAPATCH_MAPPING_SIDECHAIN_AMOUNT] - 64 : 0;
            EXPECT_GE(std::abs(amount) + std::abs(side), 4);
            // A modulator counts as used in either role. The 16 modulator sources are numbered in
            // slot order, so subtracting the first gives the slot.
            for (unsigned char s : {source, bytes[METAPATCH_MAPPING_SIDECHAIN]})
                if (s >= METAPATCH_VALUE_SOURCE_FIRST_MODULATOR && s < METAPATCH_VALUE_SOURCE_FIRST_MODULATOR + 16)
                    mod_used[s - METAPATCH_VALUE_SOURCE_FIRST_MODULATOR] = true;
        }
        for (unsigned char k = 0; k < 16; ++k) {
            if (slot(p, METAPATCH_SECTION_MOD, k)[0]) {
                EXPECT_TRUE(mod_used[k]) << "modulator " << int(k);
            }
        }
        with_modulators += mappings > 0;
        bool fx = false;
        for (unsigned char k = 0; k < 5; ++k) fx = fx || slot(p, METAPATCH_SECTION_FX, k)[0] != 0;
        with_effects += fx;
    }
    // Variety: many oscillator models, most patches with effects and modulation.
    EXPECT_GT(osc_types.size(), 30u);
    // 400 * 7 / 10 is 280, so at least 281 patches must qualify. The multiplication has to come
    // first, as 7 / 10 alone is 0 in whole numbers.
    EXPECT_GT(with_effects, PATCHES * 7 / 10);
    EXPECT_GT(with_modulators, PATCHES * 7 / 10);
}

TEST(metapatch_random, struck_oscillators_get_an_envelope_open_at_the_strike) {
    // These ring from one impulse at the voice level when the note starts:
    // any attack ramp leaves them all but silent.
    const std::set<unsigned char> struck = {metapatch_type_osc_type_modal_resonator,
                                            metapatch_type_osc_type_string_resonator,
                                            metapatch_type_osc_type_artin_pluk, metapatch_type_osc_type_artin_bell};
    const metapatch_module_t& env = metapatch_section_general_module[1];
    // The offsets are looked up by id. If an id is not found, -1 stays and the ASSERTs below stop
    // the test before it is used as an index.
    int attack_max = -1, attack_min = -1;
    for (unsigned k = 0; k < env.param_count; ++k) {
        if (!std::strcmp(env.params[k].id, "attack_max")) attack_max = int(k);
        if (!std::strcmp(env.params[k].id, "attack_min")) attack_min = int(k);
    }
    ASSERT_GE(attack_max, 0);
    ASSERT_GE(attack_min, 0);
    unsigned seen = 0, sustained_with_ramp = 0;
    for (unsigned i = 0; i < 2000; ++i) {
        patch_t p = patch_default();
        metapatch_init_random_seeded(p.param, 50000 + i);
        bool has_struck = false;
        unsigned char previous = 0;
        for (unsigned char k = 0; k < 3; ++k) {
            unsigned char type = slot(p, METAPATCH_SECTION_OSC, k)[0];
            // previous keeps the resolved type, so a bell followed by two replicants counts as
            // struck throughout, while a replicant in slot 0 or after an empty slot resolves to 0.
            if (type == metapatch_type_osc_type_replicant) type = previous;
            has_struck = has_struck || struck.count(type);
            previous = type;
        }
        const unsigned char* e = slot(p, METAPATCH_SECTION_GENERAL, 1);
        if (has_struck) {
            ++seen;
            EXPECT_EQ(e[attack_max], 0) << i;
            EXPECT_EQ(e[attack_min], 0) << i;
        } else {
            sustained_with_ramp += e[attack_max] > 0;
        }
    }
    // If hardly any seed drew a struck oscillator, the envelope checks above would pass without
    // having tested much.
    EXPECT_GT(seen, 50u);
    // Other patches keep their drawn attacks: slow pads still exist.
    EXPECT_GT(sustained_with_ramp, 500u);
}

TEST(metapatch_random, patches_made_while_another_thread_draws_stay_playable) {
    // The audio thread's models draw from the same pool meanwhile.
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> drawn{0};
    // The lambda holds stop and drawn by reference, so the thread has to be joined before they go
    // out of scope.
    std::thread audio([&] {
        uint32_t sink = 0;
        while (!stop.load(std::memory_order_relaxed)) sink ^= dsp_random();
        drawn = sink;
    });
    for (unsigned i = 0; i < 200; ++i) {
        patch_t p = patch_default();
        metapatch_init_random(p.param);
        // EXPECT, not ASSERT: leaving the test early would destroy a thread that is not yet
        // joined, which terminates the program. The patches depend on how the two threads
        // interleave, so the checks are limited to properties that must hold for any seed.
        EXPECT_LT(metapatch_cpu_load(p.param), METAPATCH_RANDOM_LOAD_LIMIT) << i;
        EXPECT_NE(slot(p, METAPATCH_SECTION_OSC, 0)[0], 0) << i;
    }
    // Must come before join, or the thread's loop would not end and join would wait forever.
    stop = true;
    audio.join();
    (void)drawn.load();
}

TEST(metapatch_random, patch_random_is_named_for_the_save_rule) {
    EXPECT_STREQ(patch_random().name, "(random)");
}

} // namespace
