/*
 * Checks the load estimate computed from a patch's parameter bytes against sums of per-module
 * costs. Most tests start from a bare patch of known cost, write type or parameter bytes into
 * chosen slots, and expect the bare cost plus the added costs, all times one scale factor. Where a
 * mapping's cost is needed, some tests measure it as the difference between two loads and others
 * take it from the shared cost constants.
 */
#include "patch/catalogue/metapatch_cpu_load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "patch/catalogue/metapatch_cost.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"

namespace {

// Costs are added up unscaled and multiplied by this once at the end: a bare patch is 7.6 x
// 1.0638298, about 8.085.
constexpr double SCALE = 1.0638298;
constexpr double GENERAL_COST = 7.6;
constexpr unsigned char OSC_CYLYSAX = 20, OSC_SINE = 34, OSC_REPLICANT = 60; // costs 69, 2.67, 0
constexpr unsigned char FX_REVERB = 34;                                      // cost 13
constexpr unsigned char MOD_LFO_SIMPLE = 1;                                  // cost 0.25
constexpr unsigned REVERB_SLOT = 4, REVERB_BYPASS = 0;

// The pointer goes into the patch itself, so a write through it changes p. Byte 0 of an
// oscillator, effect or modulator slot holds the type, and byte 0 of a mapping slot its source.
unsigned char* slot(patch_t& p, unsigned char s, unsigned index) {
    return metapatch_module_param(p.param, {s, static_cast<unsigned char>(index)});
}

// Every typed slot "none", no mapping assigned, the reverb bypassed.
patch_t bare() {
    patch_t p;
    // metapatch_init gets the parameter array alone, so the memset is what gives the rest of the
    // patch defined values.
    std::memset(&p, 0, sizeof p);
    metapatch_init(p.param);
    // With the reverb running, its own cost would be added and GENERAL_COST alone would no longer
    // describe this patch.
    slot(p, METAPATCH_SECTION_GENERAL, REVERB_SLOT)[REVERB_BYPASS] = 1;
    return p;
}

void set_osc(patch_t& p, unsigned index, unsigned char type) { slot(p, METAPATCH_SECTION_OSC, index)[0] = type; }

void assign_mappings(patch_t& p, unsigned count) {
    for (unsigned i = 0; i < count; ++i) slot(p, METAPATCH_SECTION_MAPPINGS, i)[0] = 2; // ctrl1
}

float load(const patch_t& p) { return metapatch_cpu_load(p.param); }

TEST(MetapatchCpuLoad, NoPatchIsFull) { EXPECT_FLOAT_EQ(metapatch_cpu_load(nullptr), 100.0f); }

TEST(MetapatchCpuLoad, BarePatchCostsTheGeneralModule) {
    EXPECT_NEAR(load(bare()), GENERAL_COST * SCALE, 1e-4);
}

TEST(MetapatchCpuLoad, OneExpensiveOscillator) {
    patch_t p = bare();
    set_osc(p, 1, OSC_CYLYSAX);
    EXPECT_NEAR(load(p), (GENERAL_COST + 69) * SCALE, 1e-3);
}

TEST(MetapatchCpuLoad, ReplicantCostsWhatTheOscillatorBeforeItCosts) {
    // The cost column leaves out the general module and the scale. In the second row the last
    // replicant follows another replicant and still costs 69, so the copied cost is passed along
    // the chain; in the third the empty slot 1 resets it to 0.
    struct { unsigned char o0, o1, o2; double cost; } cases[] = {
        {OSC_CYLYSAX, OSC_REPLICANT, 0, 69 + 69},
        {OSC_CYLYSAX, OSC_REPLICANT, OSC_REPLICANT, 3 * 69},
        {OSC_SINE, 0, OSC_REPLICANT, 2.67},        // after an empty slot: nothing
        {OSC_REPLICANT, OSC_SINE, 0, 0 + 2.67},    // in slot 0: its own cost
        {OSC_REPLICANT, OSC_REPLICANT, 0, 0},
    };
    for (const auto& c : cases) {
        patch_t p = bare();
        set_osc(p, 0, c.o0);
        set_osc(p, 1, c.o1);
        set_osc(p, 2, c.o2);
        EXPECT_NEAR(load(p), (GENERAL_COST + c.cost) * SCALE, 1e-3)
            << int(c.o0) << " " << int(c.o1) << " " << int(c.o2);
    }
}

TEST(MetapatchCpuLoad, EachAssignedMappingAddsTheSameCost) {
    patch_t one = bare();
    assign_mappings(one, 1);
    // The step is measured, not taken from the constants, so this test is about linearity: 17
    // mappings must cost 17 steps.
    const double step = load(one) - load(bare());
    EXPECT_GT(step, 0.0);
    for (unsigned n : {2u, 17u, 32u}) {
        patch_t p = bare();
        assign_mappings(p, n);
        EXPECT_NEAR(load(p) - load(bare()), n * step, 1e-3) << n;
    }
}

TEST(MetapatchCpuLoad, TypeByteOutOfRangeCostsNothing) {
    patch_t p = bare();
    set_osc(p, 0, 61);
    slot(p, METAPATCH_SECTION_FX, 0)[0] = 200;
    EXPECT_NEAR(load(p), load(bare()), 1e-5);
}

TEST(MetapatchCpuLoad, AllSlotsFull) {
    patch_t p = bare();
    for (unsigned i = 0; i < 3; ++i) set_osc(p, i, OSC_CYLYSAX);
    for (unsigned i = 0; i < 5; ++i) slot(p, METAPATCH_SECTION_FX, i)[0] = FX_REVERB;
    for (unsigned i = 0; i < 16; ++i) slot(p, METAPATCH_SECTION_MOD, i)[0] = MOD_LFO_SIMPLE;
    patch_t one = bare();
    assign_mappings(one, 1);
    // Dividing by the scale and taking off the general cost leaves one mapping's unscaled cost,
    // which can join the other unscaled terms below.
    const double mapping = load(one) / SCALE - GENERAL_COST;
    assign_mappings(p, 32);
    // Without the mappings the sum is 7.6 + 207 + 65 + 4 = 283.6, about 301.7 after scaling, so
    // the load must not be capped at the 100 returned for a null patch.
    const double expected = GENERAL_COST + 3 * 69 + 5 * 13 + 16 * 0.25 + 32 * mapping;
    const float got = load(p);
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, expected * SCALE, 1e-2);
}

TEST(MetapatchCpuLoad, DefaultPatch) {
    // The general module, the running reverb, one sine, one simple LFO and three mappings.
    const double expected = GENERAL_COST + metapatch_cost::GENERAL_REVERB + 2.67 + 0.25 + 3 * metapatch_cost::MAPPING;
    EXPECT_NEAR(metapatch_cpu_load(patch_default().param), expected * SCALE, 1e-3);
}

TEST(MetapatchCpuLoad, OneMoreMappingAddsTheMappingConstant) {
    for (unsigned n : {0u, 1u, 31u}) {
        patch_t before = bare();
        assign_mappings(before, n);
        patch_t after = bare();
        assign_mappings(after, n + 1);
        EXPECT_NEAR(load(after) - load(before), metapatch_cost::MAPPING * SCALE, 1e-4) << n;
    }
}

TEST(MetapatchCpuLoad, RunningReverbAddsItsCost) {
    patch_t p = bare();
    slot(p, METAPATCH_SECTION_GENERAL, REVERB_SLOT)[REVERB_BYPASS] = 0;
    EXPECT_NEAR(load(p) - load(bare()), metapatch_cost::GENERAL_REVERB * SCALE, 1e-4);
}

TEST(MetapatchCpuLoad, ReplicantCopiesAComputedCost) {
    patch_t p = bare();
    unsigned char* osc0 = slot(p, METAPATCH_SECTION_OSC, 0);
    const metapatch_module_t& modal = metapatch_section_osc_module[metapatch_type_osc_type_modal_resonator];
    for (unsigned i = 0; i < modal.param_count; ++i) osc0[i] = modal.params[i].default_value;
    // The type goes in after the loop, because the loop writes the default of params[0] over byte
    // 0.
    osc0[0] = metapatch_type_osc_type_modal_resonator;
    osc0[8] = 3; // voices
    osc0[9] = 4; // quality
    set_osc(p, 1, OSC_REPLICANT);
    // Voices 3 selects row 2 and quality 4 column 4 of the cost table. The factor 2 is the
    // oscillator itself plus the replicant in slot 1.
    EXPECT_NEAR(load(p), (GENERAL_COST + 2 * metapatch_cost::MODAL_RESONATOR[2][4]) * SCALE, 1e-3);
}

TEST(MetapatchCpuLoad, EffectCostFollowsItsOversampling) {
    patch_t p = bare();
    unsigned char* fx = slot(p, METAPATCH_SECTION_FX, 2);
    fx[0] = metapatch_type_fx_type_drive;
    const unsigned char oversampling = 4; // bus, dry_wet, drive, oversampling
    for (unsigned char os = 0; os < 3; ++os) {
        // The oversampling byte indexes the DRIVE costs directly, unlike the voices byte above,
        // which is one more than its row.
        fx[oversampling] = os;
        EXPECT_NEAR(load(p), (GENERAL_COST + metapatch_cost::DRIVE[os]) * SCALE, 1e-3) << int(os);
    }
}

} // namespace
