/*
 * Checks that modulators are built in memory the caller supplies, that running one leaves its
 * input record alone, and that the parameter and output helpers stay inside their arrays. The
 * factory takes a type number, a block and an arena; the address it returns is turned into an
 * object, run on a record where the test needs output, and destroyed by hand. ModRig owns the
 * arrays that a record points into. The parameter tests change a byte in the rig and read it
 * through the record, while the output tests work on plain flag arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "synth/mod/synth_dsp_mod.h"

namespace {

// Modulator types whose class is not built yet. Each family's work removes
// its rows, so no type silently stays without an object.
const std::vector<std::pair<unsigned, const char*>> kMissingTypes = {
};

// One slot's worth of voice state, zeroed, for driving a modulator.
struct ModRig {
    synth_dsp_mod_block_t block{};
    synth_dsp_mod_arena_t arena{};
    // Byte 0 carries the type number where a test runs a modulator; the parameter helpers take an
    // index into this array.
    unsigned char bytes[SYNTH_DSP_MOD_SLOT_BYTES]{};
    float silent[SYNTH_CHUNK]{};
    float value_sources[SYNTH_VALUE_SOURCES]{};
    unsigned char triggers[SYNTH_TRIGGER_SOURCES]{};
    unsigned char gates[SYNTH_GATE_SOURCES]{};
    float pitch[10]{};
    float results[SYNTH_MAPPING_RESULTS]{};

    // The record holds pointers into this rig, not copies. The rig must outlive it, and a byte
    // changed after this call is seen through a record made earlier.
    synth_dsp_mod_process_param_t record() {
        synth_dsp_mod_process_param_t p{};
        p.bytes = bytes;
        p.module_index = 16;
        // Every audio input gets a real block of zeros, so a modulator that reads audio never
        // meets a null pointer here.
        for (auto& a : p.audio) a = silent;
        p.value_sources = value_sources;
        p.trigger_flags = triggers;
        p.gate_flags = gates;
        p.pitch_table = pitch;
        p.mapping_results = results;
        return p;
    }
};

TEST(SynthDspModFactory, BuildsExactlyTheTypesNotListedAsMissing) {
    std::set<unsigned> missing;
    for (const auto& [type, key] : kMissingTypes) missing.insert(type);
    for (unsigned type = 1; type <= SYNTH_DSP_MOD_TYPE_COUNT; ++type) {
        ModRig rig;
        rig.bytes[0] = static_cast<unsigned char>(type);
        unsigned char* obj = synth_dsp_make_mod(static_cast<metapatch_type_mod_type_t>(type), rig.block.bytes, rig.arena.bytes);
        // A listed type has to be refused, so building its class makes this fail until the row is
        // removed. With an empty list every type from 1 up must build.
        if (missing.count(type)) {
            EXPECT_EQ(obj, nullptr) << "type " << type << " has a class: remove it from the missing list";
            continue;
        }
        // The object must start at the first byte of the block. ASSERT ends the test on a refusal,
        // before the null result could be used below.
        ASSERT_EQ(obj, rig.block.bytes) << "type " << type;
        synth_dsp_mod* mod = synth_dsp_mod_object(obj);
        synth_dsp_mod_process_param_t p = rig.record();
        // NaN marks the output as unwritten: a model that returns without storing a value leaves
        // it there and fails the finite check.
        p.output = std::numeric_limits<float>::quiet_NaN();
        const synth_dsp_mod_process_param_t before = p;
        mod->process(p);
        EXPECT_TRUE(std::isfinite(p.output)) << "type " << type << " left its output unwritten";
        // The graph hands every slot of a chunk the same record: a model that
        // changed a field would change it for the slots after it.
        EXPECT_EQ(p.bytes, before.bytes) << "type " << type;
        EXPECT_EQ(p.module_index, before.module_index) << "type " << type;
        for (unsigned a = 0; a < SYNTH_DSP_MOD_AUDIO_BLOCKS; ++a) EXPECT_EQ(p.audio[a], before.audio[a]) << "type " << type;
        EXPECT_EQ(p.value_sources, before.value_sources) << "type " << type;
        EXPECT_EQ(p.trigger_flags, before.trigger_flags) << "type " << type;
        EXPECT_EQ(p.gate_flags, before.gate_flags) << "type " << type;
        EXPECT_EQ(p.pitch_table, before.pitch_table) << "type " << type;
        EXPECT_EQ(p.mapping_results, before.mapping_results) << "type " << type;
        EXPECT_EQ(p.clock, before.clock) << "type " << type;
        // The object lives in the rig's block and was not allocated on its own, so only its
        // destructor is run; the memory goes away with the rig.
        mod->~synth_dsp_mod();
    }
}

TEST(SynthDspModFactory, RefusesTypesWithoutAClassAndTouchesNothing) {
    for (unsigned type : {0u, 48u, 49u, 127u, 255u}) {
        synth_dsp_mod_block_t block;
        synth_dsp_mod_arena_t arena;
        // Two different nonzero patterns make a stray write or an early clearing of either buffer
        // visible. A refusal therefore has to be decided before any memory is prepared.
        std::memset(block.bytes, 0xA5, sizeof block.bytes);
        std::memset(arena.bytes, 0x5A, sizeof arena.bytes);
        EXPECT_EQ(synth_dsp_make_mod(static_cast<metapatch_type_mod_type_t>(type), block.bytes, arena.bytes), nullptr);
        for (unsigned char b : block.bytes) ASSERT_EQ(b, 0xA5) << "type " << type;
        for (unsigned char b : arena.bytes) ASSERT_EQ(b, 0x5A) << "type " << type;
    }
    // Null passes through as null, so a refused build can be converted before it is tested.
    EXPECT_EQ(synth_dsp_mod_object(nullptr), nullptr);
}

TEST(SynthDspModFactory, RefusesBlocksThatCannotHoldAnObject) {
    synth_dsp_mod_block_t blocks[2];
    synth_dsp_mod_arena_t arena;
    for (unsigned type = 1; type <= SYNTH_DSP_MOD_TYPE_COUNT; ++type) {
        const auto t = static_cast<metapatch_type_mod_type_t>(type);
        EXPECT_EQ(synth_dsp_make_mod(t, nullptr, arena.bytes), nullptr);
        // Blocks and arenas are aligned to at least 16 bytes, so offsets of 4 and 2 give
        // misaligned addresses. The arena is checked for every type, even those that would accept
        // a null one.
        EXPECT_EQ(synth_dsp_make_mod(t, blocks[0].bytes + 4, arena.bytes), nullptr);
        EXPECT_EQ(synth_dsp_make_mod(t, blocks[1].bytes, arena.bytes + 2), nullptr);
    }
}

// The three classes with a history need the arena; the others build without.
TEST(SynthDspModFactory, OnlyTheDelaysNeedAnArena) {
    const std::set<unsigned> with_history = {32, 33, 37}; // gate_delay, trigger_delay, delay
    for (unsigned type = 1; type <= SYNTH_DSP_MOD_TYPE_COUNT; ++type) {
        synth_dsp_mod_block_t block;
        unsigned char* obj = synth_dsp_make_mod(static_cast<metapatch_type_mod_type_t>(type), block.bytes, nullptr);
        // The comparison works in both directions: a delay that builds without an arena fails, and
        // so does any other type that refuses to.
        EXPECT_EQ(obj == nullptr, with_history.count(type) == 1) << "type " << type;
        if (obj != nullptr) synth_dsp_mod_object(obj)->~synth_dsp_mod();
    }
    // A history starts cleared, whatever the arena held before.
    synth_dsp_mod_block_t block;
    synth_dsp_mod_arena_t arena;
    std::memset(arena.bytes, 0x7F, sizeof arena.bytes);
    // The three types take turns in the same block and arena, so the second and third also start
    // on memory that an earlier object has used.
    for (unsigned type : with_history) {
        unsigned char* obj = synth_dsp_make_mod(static_cast<metapatch_type_mod_type_t>(type), block.bytes, arena.bytes);
        ASSERT_NE(obj, nullptr);
        ModRig rig;
        rig.bytes[0] = static_cast<unsigned char>(type);
        rig.bytes[1] = 1;
        rig.bytes[2] = 127;
        synth_dsp_mod_process_param_t p = rig.record();
        synth_dsp_mod_object(obj)->process(p);
        EXPECT_EQ(p.output, 0.0f) << "type " << type;
        synth_dsp_mod_object(obj)->~synth_dsp_mod();
    }
}

TEST(SynthDspModMemory, BlocksAndArenasStayAlignedInEveryVoice) {
    // Sixteen voices of sixteen slots, laid out as the graph lays them out.
    struct Voice {
        synth_dsp_mod_block_t blocks[16];
        synth_dsp_mod_arena_t arenas[16];
    };
    // An array of voices also tests the size of Voice: without a size that is a multiple of the
    // alignment, the second and third elements would slip off it.
    static Voice voices[3];
    for (const Voice& v : voices)
        for (unsigned s = 0; s < 16; ++s) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(v.blocks[s].bytes) % SYNTH_DSP_MOD_ALIGN, 0u);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(v.arenas[s].bytes) % SYNTH_DSP_MOD_ALIGN, 0u);
        }
    EXPECT_GE(SYNTH_DSP_MOD_ALIGN, 16u);
    EXPECT_GE(alignof(synth_dsp_mod_block_t), alignof(float));
}

TEST(SynthDspModParams, MappedBytesReadTheirResultClampedAndNeverOutsideTheResults) {
    ModRig rig;
    // A byte of 0x80 or more names a result by its distance from 0x80: 0x82 reads results[2],
    // which is 63.5, and 0x9F reads results[31]. 0xA0 would be index 32, one past the end.
    rig.results[0] = -5.0f;
    rig.results[1] = 300.0f;
    rig.results[2] = 63.5f;
    rig.results[31] = 99.0f;
    rig.results[3] = std::numeric_limits<float>::quiet_NaN();
    const struct {
        unsigned char byte;
        float value;
    } cases[] = {
        {0x00, 0.0f},   {0x40, 64.0f},  {0x7F, 127.0f}, // plain bytes are their own value
        {0x80, 0.0f},                                   // a result below 0 reads 0
        {0x81, 127.0f},                                 // above 127 reads 127
        {0x82, 63.5f},  {0x9F, 99.0f},                  // the last of the 32 results
        {0x83, 0.0f},                                   // a broken result reads 0
        {0xA0, 0.0f},   {0xFF, 0.0f},                   // no result past the 32 is read
    };
    for (const auto& c : cases) {
        rig.bytes[3] = c.byte;
        synth_dsp_mod_process_param_t p = rig.record();
        EXPECT_EQ(synth_dsp_mod_value(p, 3), c.value) << std::hex << int(c.byte);
    }
}

TEST(SynthDspModParams, UnitAndBipolarValuesHitTheirEndsExactly) {
    ModRig rig;
    // Unit values are the byte over 128 and bipolar values the byte over 64 minus 1, so 96 gives
    // 0.75 and 0.5. Only 127 departs from this, giving exactly 1 instead of 127/128. Dividing by
    // powers of two is exact in float, which allows the equality checks.
    const struct {
        unsigned char byte;
        float unit, bipolar;
    } cases[] = {
        {0, 0.0f, -1.0f}, {64, 0.5f, 0.0f}, {96, 0.75f, 0.5f}, {126, 126.0f / 128.0f, 126.0f / 64.0f - 1.0f},
        {127, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        rig.bytes[1] = c.byte;
        synth_dsp_mod_process_param_t p = rig.record();
        EXPECT_EQ(synth_dsp_mod_unit(p, 1), c.unit) << int(c.byte);
        EXPECT_EQ(synth_dsp_mod_bipolar(p, 1), c.bipolar) << int(c.byte);
    }
}

TEST(SynthDspModParams, SourceTriggerGateAndAudioIndexesStayInsideTheRecord) {
    ModRig rig;
    // Each source holds its own index plus a half, so a read from the wrong slot or a value cut to
    // an integer shows up.
    for (unsigned i = 0; i < SYNTH_VALUE_SOURCES; ++i) rig.value_sources[i] = float(i) + 0.5f;
    std::memset(rig.triggers, 1, sizeof rig.triggers);
    std::memset(rig.gates, 1, sizeof rig.gates);
    synth_dsp_mod_process_param_t p = rig.record();

    rig.bytes[2] = 46;
    EXPECT_EQ(synth_dsp_mod_value_source(p, 2), 46.5f);
    // Index 47 is the first one refused. These must read 0 and not whatever lies behind the array.
    for (unsigned char b : {47, 48, 127, 255}) {
        rig.bytes[2] = b;
        EXPECT_EQ(synth_dsp_mod_value_source(p, 2), 0.0f) << int(b);
    }
    // All trigger and gate flags were set above, so a false answer below can only come from the
    // index being out of range.
    rig.bytes[2] = 25;
    EXPECT_TRUE(synth_dsp_mod_trigger(p, 2));
    for (unsigned char b : {26, 127, 255}) {
        rig.bytes[2] = b;
        EXPECT_FALSE(synth_dsp_mod_trigger(p, 2)) << int(b);
    }
    rig.bytes[2] = 10;
    EXPECT_TRUE(synth_dsp_mod_gate(p, 2));
    for (unsigned char b : {11, 127, 255}) {
        rig.bytes[2] = b;
        EXPECT_FALSE(synth_dsp_mod_gate(p, 2)) << int(b);
    }
    rig.bytes[2] = 4;
    EXPECT_EQ(synth_dsp_mod_audio(p, 2), rig.silent);
    // Audio past the last block gives null, not silence, so a caller has to test the pointer
    // before reading.
    rig.bytes[2] = 5;
    EXPECT_EQ(synth_dsp_mod_audio(p, 2), nullptr);
}

TEST(SynthDspModOutputs, TriggerOutputsRaiseOnlyTheirFlag) {
    for (unsigned value = 0; value < 256; ++value) {
        unsigned char flags[SYNTH_TRIGGER_SOURCES + 4]{}; // guard bytes past the record
        synth_dsp_mod_fire(static_cast<unsigned char>(value), flags);
        for (unsigned i = 0; i < sizeof flags; ++i) {
            // Values 1 to 6 raise flags 20 to 25: value 6 gives 19 + 6 = 25, the last index the
            // trigger reader accepts. Value 0 and everything from 7 up raise nothing.
            const bool expected = value >= 1 && value <= 6 && i == 19 + value;
            ASSERT_EQ(flags[i], expected ? 1 : 0) << "value " << value << " flag " << i;
        }
    }
}

TEST(SynthDspModOutputs, GateOutputsAddressOnlyGate1ToGate4) {
    for (unsigned value = 0; value < 256; ++value) {
        unsigned char flags[SYNTH_GATE_SOURCES + 4]{};
        synth_dsp_mod_set_gate(static_cast<unsigned char>(value), flags, true);
        for (unsigned i = 0; i < sizeof flags; ++i) {
            // Values 1 to 4 land on flags 7 to 10, and 10 is the last gate the reader accepts.
            const bool expected = value >= 1 && value <= 4 && i == 6 + value;
            ASSERT_EQ(flags[i], expected ? 1 : 0) << "value " << value << " flag " << i;
        }
        // Unlike a trigger, a gate is also lowered through the same call, and the same value must
        // find the same flag again.
        synth_dsp_mod_set_gate(static_cast<unsigned char>(value), flags, false);
        for (unsigned char f : flags) ASSERT_EQ(f, 0);
    }
}

TEST(SynthDspModOutputs, DecayingPulseJumpsToOneAndFallsAway) {
    float out = 0.0f;
    out = synth_dsp_mod_pulse(out, true);
    EXPECT_EQ(out, 1.0f);
    out = synth_dsp_mod_pulse(out, false);
    EXPECT_FLOAT_EQ(out, 0.9727385f);
    // One falling step was taken above, so these 24 make 25. Each multiplies by about 0.97274, and
    // the float rounding that builds up is why the result is compared with a tolerance.
    for (int i = 0; i < 24; ++i) out = synth_dsp_mod_pulse(out, false);
    EXPECT_NEAR(out, std::pow(0.9727385, 25.0), 1e-5); // about half after 25 chunks
    EXPECT_EQ(synth_dsp_mod_pulse(out, true), 1.0f);    // a new fire jumps again
}

} // namespace
