#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "support/alloc_counter.h"
#include "synth/osc/synth_dsp_osc.h"
#include "osc_rig.h"

namespace {

// Types whose models are not built yet: the factory gives null for them, as
// for a type it rejects, and the slot stays silent. A model that arrives takes
// its row off this table; nothing in 1..59 may silently build nothing.
struct missing_type_t {
    unsigned type;
    const char* model;
};
// Every model is built now; the table stays for the next type the catalogue gains.
const std::vector<missing_type_t> MISSING_TYPES = {};

bool is_missing(unsigned type) {
    return std::any_of(std::begin(MISSING_TYPES), std::end(MISSING_TYPES),
                       [type](const missing_type_t& m) { return m.type == type; });
}

std::vector<unsigned> built_types() {
    std::vector<unsigned> types;
    for (unsigned t = 1; t <= SYNTH_DSP_OSC_TYPE_LAST_MODEL; ++t)
        if (!is_missing(t)) types.push_back(t);
    return types;
}

} // namespace

TEST(SynthDspOscFactory, BuildsExactlyTheTypesThatAreNotListedMissing) {
    synth_dsp_osc_block_t block;
    synth_dsp_osc_arena_t arena;
    for (unsigned t = 1; t <= SYNTH_DSP_OSC_TYPE_LAST_MODEL; ++t) {
        synth_dsp_osc* osc = synth_dsp_make_osc(static_cast<unsigned char>(t), block.bytes, arena.bytes);
        EXPECT_EQ(osc == nullptr, is_missing(t)) << "type " << t;
        if (osc != nullptr) osc->~synth_dsp_osc();
    }
}

// Type 0, the replicant and every value past it build nothing and leave the
// block as it was.
TEST(SynthDspOscFactory, RefusesNoneReplicantAndUnknownTypes) {
    synth_dsp_osc_block_t block;
    synth_dsp_osc_arena_t arena;
    for (unsigned t : {0u, 60u, 61u, 62u, 100u, 127u, 128u, 200u, 255u}) {
        std::memset(block.bytes, 0xA5, sizeof block.bytes);
        EXPECT_EQ(synth_dsp_make_osc(static_cast<unsigned char>(t), block.bytes, arena.bytes), nullptr) << t;
        EXPECT_TRUE(std::all_of(block.bytes, block.bytes + sizeof block.bytes,
                                [](unsigned char b) { return b == 0xA5; }))
            << "type " << t << " wrote into the block";
    }
}

// Built in place at the start of its block, with nothing allocated while it is
// built, renders and is destroyed.
TEST(SynthDspOscFactory, BuildsInPlaceAndAllocatesNothing) {
    for (unsigned t : built_types()) {
        auto rig = make_osc_rig(static_cast<unsigned char>(t));
        rig->osc->~synth_dsp_osc();
        rig->osc = nullptr;
        alloc_counter_start();
        synth_dsp_osc* osc = synth_dsp_make_osc(static_cast<unsigned char>(t), rig->block.bytes, rig->arena.bytes);
        for (int chunk = 0; chunk < 8; ++chunk) {
            osc->process(rig->record);
            (void)osc->uses_level_internally();
        }
        osc->~synth_dsp_osc();
        EXPECT_EQ(alloc_counter_stop(), 0u) << "type " << t;
        EXPECT_EQ(static_cast<void*>(osc), static_cast<void*>(rig->block.bytes)) << "type " << t;
    }
}

// A model placed off the alignment its SIMD state needs would fault later; the
// factory refuses such a block (and a missing one) instead.
TEST(SynthDspOscFactory, RefusesMisalignedOrMissingMemory) {
    static_assert(alignof(synth_dsp_osc_block_t) >= SYNTH_DSP_OSC_ALIGN);
    static_assert(SYNTH_DSP_OSC_BLOCK_SIZE % SYNTH_DSP_OSC_ALIGN == 0, "consecutive blocks stay aligned");
    static_assert(SYNTH_DSP_OSC_ARENA_SIZE % SYNTH_DSP_OSC_ALIGN == 0, "consecutive arenas stay aligned");
    alignas(SYNTH_DSP_OSC_ALIGN) static unsigned char memory[SYNTH_DSP_OSC_BLOCK_SIZE + SYNTH_DSP_OSC_ALIGN];
    synth_dsp_osc_arena_t arena;
    for (unsigned t : built_types()) {
        EXPECT_EQ(synth_dsp_make_osc(static_cast<unsigned char>(t), memory + 4, arena.bytes), nullptr) << t;
        EXPECT_EQ(synth_dsp_make_osc(static_cast<unsigned char>(t), nullptr, arena.bytes), nullptr) << t;
    }
    // An arena at an odd offset (a voice arena whose size is not a multiple
    // of the alignment) is refused the same way.
    alignas(SYNTH_DSP_OSC_ALIGN) static unsigned char odd_arena[SYNTH_DSP_OSC_ARENA_SIZE + SYNTH_DSP_OSC_ALIGN];
    synth_dsp_osc_block_t block;
    for (unsigned t : built_types()) {
        EXPECT_EQ(synth_dsp_make_osc(static_cast<unsigned char>(t), block.bytes, odd_arena + 6), nullptr) << t;
        synth_dsp_osc* osc = synth_dsp_make_osc(static_cast<unsigned char>(t), block.bytes, odd_arena + 16);
        ASSERT_NE(osc, nullptr) << t;
        osc->~synth_dsp_osc();
    }
}

// The basic waveforms leave the level to the graph.
TEST(SynthDspOscFactory, BasicModelsLeaveTheLevelToTheGraph) {
    for (unsigned t : {4u, 34u, 35u, 36u, 37u}) {
        auto rig = make_osc_rig(static_cast<unsigned char>(t));
        ASSERT_NE(rig->osc, nullptr) << t;
        EXPECT_FALSE(rig->osc->uses_level_internally()) << t;
    }
}
