/*
 * Checks the effect factory and the parameter readers that effects share. The factory tests build
 * effects in the rig's own block and arena, and cover which types build, what is refused, whether
 * old memory contents leak into the sound and whether building or processing allocates.
 * built_types supplies the types for the tests that render audio. The parameter tests need no
 * effect: they set bytes, mapping results and pitches by hand and compare the values read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx_rig.h"
#include "support/alloc_counter.h"
#include "support/signal_analysis.h"
#include "synth/fx/synth_dsp_fx.h"

namespace {

// The effect types whose models come with their own families; the factory
// must refuse each of them until its model is written, and this list shrinks
// as they arrive.
const std::vector<std::string> still_missing = {
};

// Indexed by type number, so the order must match the type enumeration. A list that is too short
// still compiles and leaves null pointers at the end, which the first test would turn into a
// std::string.
const char* const type_keys[SYNTH_DSP_FX_TYPE_LAST + 1] = {
    "none", "modal_resonator", "string_resonator", "snare_drum", "formant_filter", "comb_filter",
    "filter_bank", "filter_svf", "filter_ladder", "simple_eq", "vca",
    "tremolo", "noise_gate", "compressor", "booster", "crossfader",
    "crossfader_drive", "rotary_speaker_stereo", "saturating_amplifier", "drive", "bitcrusher",
    "crossfolder", "ringmod", "xormod", "cmpmod", "chorus",
    "phaser", "pitch_shifter", "rotary_speaker", "fm_operator", "delay",
    "delay_sync", "pingpong_delay", "pingpong_delay_sync", "reverb", "granular_processor",
};

TEST(SynthDspFxFactory, BuildsEveryWrittenTypeAndNamesTheMissingOnes) {
    std::vector<std::string> missing;
    // Starts at 1 because type 0 means no effect, which the factory refuses.
    for (unsigned type = 1; type <= SYNTH_DSP_FX_TYPE_LAST; ++type) {
        auto rig = make_fx_rig(static_cast<unsigned char>(type));
        if (!rig->build()) {
            missing.push_back(type_keys[type]);
            continue;
        }
        // The object has to begin at the first byte of the block; the casts to void* let the two
        // pointer types be compared.
        EXPECT_EQ(static_cast<void*>(rig->fx), static_cast<void*>(rig->block.bytes)) << type_keys[type];
    }
    EXPECT_EQ(missing, still_missing);
}

TEST(SynthDspFxFactory, RefusesTypesOutsideTheLibraryAndTouchesNothing) {
    // 0 is the empty type, 36 the first number past the last key, and 255 the largest a byte can
    // hold.
    for (unsigned type : {0u, 36u, 60u, 127u, 255u}) {
        auto rig = make_fx_rig(0);
        std::memset(rig->block.bytes, 0xA5, sizeof rig->block.bytes);
        rig->arena.bytes[0] = 0x5A;
        EXPECT_EQ(synth_dsp_make_fx(metapatch_type_fx_type_t(type), rig->block.bytes, rig->arena.bytes), nullptr)
            << type;
        // ASSERT stops at the first changed byte instead of reporting the whole block.
        for (unsigned char b : rig->block.bytes) ASSERT_EQ(b, 0xA5) << type;
        EXPECT_EQ(rig->arena.bytes[0], 0x5A) << type;
    }
}

TEST(SynthDspFxFactory, RefusesMemoryOffItsAlignment) {
    auto rig = make_fx_rig(0);
    // An offset of 4 keeps float alignment but breaks the stricter alignment the factory asks for.
    // Block and arena are shifted one at a time, so each check is exercised alone.
    EXPECT_EQ(synth_dsp_make_fx(metapatch_type_fx_type_reverb, rig->block.bytes + 4, rig->arena.bytes), nullptr);
    EXPECT_EQ(synth_dsp_make_fx(metapatch_type_fx_type_reverb, rig->block.bytes, rig->arena.bytes + 4), nullptr);
    EXPECT_EQ(synth_dsp_make_fx(metapatch_type_fx_type_reverb, rig->block.bytes, nullptr), nullptr);
    EXPECT_EQ(synth_dsp_make_fx(metapatch_type_fx_type_reverb, nullptr, rig->arena.bytes), nullptr);
    // An effect without an arena does not need one.
    unsigned char* obj = synth_dsp_make_fx(metapatch_type_fx_type_saturating_amplifier, rig->block.bytes, nullptr);
    ASSERT_NE(obj, nullptr);
    // The object lives in the rig's block and was made without rig->build, so the test ends its
    // life with an explicit destructor call; the memory stays with the rig.
    synth_dsp_fx_object(obj)->~synth_dsp_fx();
}

TEST(SynthDspFxFactory, ArenaUseFitsTheSlotArena) {
    for (unsigned type = 0; type <= SYNTH_DSP_FX_TYPE_LAST; ++type)
        EXPECT_LE(synth_dsp_fx_arena_use[type], SYNTH_DSP_FX_ARENA_SIZE) << type_keys[type];
}

// A setup that clears its arena must clear the bytes it uses, whatever the
// voice left there, and a rebuild starts from the same state.
// Every type the factory builds, for the tests that cover them all.
std::vector<unsigned char> built_types() {
    // The list comes from real builds, so a refused type is skipped here and reported by
    // BuildsEveryWrittenTypeAndNamesTheMissingOnes.
    std::vector<unsigned char> types;
    for (unsigned type = 1; type <= SYNTH_DSP_FX_TYPE_LAST; ++type) {
        auto rig = make_fx_rig(static_cast<unsigned char>(type));
        if (rig->build()) types.push_back(static_cast<unsigned char>(type));
    }
    return types;
}

TEST(SynthDspFxFactory, RebuildOverOldMemoryRendersLikeAFreshBuild) {
    const std::vector<float> in = fx_sine(440.0, 4800, 0.5);
    for (unsigned char type : built_types()) {
        auto fresh = make_fx_rig(type);
        auto reused = make_fx_rig(type);
        for (auto* rig : {fresh.get(), reused.get()}) {
            // Both rigs need identical settings, since the outputs are compared sample for sample
            // with no tolerance.
            rig->bytes[2] = 100;
            rig->bytes[3] = 100;
            rig->bytes[4] = 100;
            rig->bytes[5] = 100;
        }
        // Four bytes of 0x7F read as a float of about 3.4e38, so state that setup forgets to
        // initialise is likely to show in the output.
        std::memset(reused->block.bytes, 0x7F, sizeof reused->block.bytes);
        std::memset(reused->arena.bytes, 0x7F, sizeof reused->arena.bytes);
        ASSERT_TRUE(fresh->build());
        ASSERT_TRUE(reused->build());
        EXPECT_EQ(fresh->run(in), reused->run(in)) << type_keys[type];
    }
}

// Every byte at every parameter position, so each oversampling byte of the
// family sees each factor.
TEST(SynthDspFxFactory, BuildingAndProcessingAllocateNothing) {
    for (unsigned char type : built_types()) {
        for (unsigned char value : {0, 1, 2, 64, 127}) {
            auto rig = make_fx_rig(type);
            // Starts at 1, leaving byte 0 as make_fx_rig set it.
            for (unsigned k = 1; k < SYNTH_DSP_FX_SLOT_BYTES; ++k) rig->bytes[k] = value;
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                rig->main[i] = float(i % 7) * 0.1f;
                rig->aux[i] = float(i % 5) * -0.2f;
            }
            // Counting starts after the rig exists, because making the rig allocates.
            alloc_counter_start();
            const bool built = rig->build();
            // The buffers are not refilled, so the effect's output becomes its next input for 20
            // chunks.
            for (int chunk = 0; chunk < 20; ++chunk) rig->fx->process(rig->record);
            EXPECT_EQ(alloc_counter_stop(), 0u) << type_keys[type];
            // Checked after the counter has stopped, so the test framework's own work is not
            // counted.
            EXPECT_TRUE(built);
            EXPECT_FALSE(signal_has_bad_float(rig->main, SYNTH_CHUNK)) << type_keys[type] << " " << int(value);
            EXPECT_FALSE(signal_has_bad_float(rig->aux, SYNTH_CHUNK)) << type_keys[type] << " " << int(value);
        }
    }
}

// Mapped bytes read the mapping result named by the low 7 bits; the results
// hold 32 values, and a name past them reads 0, never the memory beside them.
TEST(SynthDspFxParameters, MappedBytesReadBoundedResults) {
    struct guarded_t {
        float results[SYNTH_MAPPING_RESULTS];
        float beside[128];
    } g{};
    // The largest name, 127, would land at beside[95], still inside the struct. An unbounded read
    // therefore returns 99, a value no case expects, instead of leaving the object.
    for (float& v : g.beside) v = 99.0f;
    g.results[3] = 42.5f;
    g.results[4] = -5.0f;
    g.results[5] = 300.0f;
    g.results[31] = 64.0f;
    struct case_t {
        unsigned char byte;
        float value;
    };
    // 0x84 names result 4, where -5 is clamped to 0, and 0x85 names result 5, where 300 is clamped
    // to 127. 0x9F is the last result, 31, and 0xA0 the first name past it.
    const case_t cases[] = {
        {0, 0.0f},     {64, 64.0f}, {127, 127.0f}, {0x83, 42.5f}, {0x84, 0.0f},
        {0x85, 127.0f}, {0x9F, 64.0f}, {0xA0, 0.0f}, {0xFF, 0.0f},
    };
    synth_dsp_fx_process_param_t p{};
    p.mapping_results = g.results;
    unsigned char bytes[SYNTH_DSP_FX_SLOT_BYTES] = {};
    p.bytes = bytes;
    for (const case_t& c : cases) {
        bytes[2] = c.byte;
        EXPECT_EQ(synth_dsp_fx_value(p, 2), c.value) << int(c.byte);
    }
    bytes[2] = 127;
    // Both 127 to 1 and 64 to 0.5 must hold exactly, which rules out a plain division by 127 or by
    // 128.
    EXPECT_EQ(synth_dsp_fx_unit(p, 2), 1.0f);
    bytes[2] = 64;
    EXPECT_EQ(synth_dsp_fx_unit(p, 2), 0.5f);
    EXPECT_EQ(synth_dsp_fx_bipolar(p, 2), 0.0f);
    bytes[2] = 0;
    EXPECT_EQ(synth_dsp_fx_bipolar(p, 2), -1.0f);
}

TEST(SynthDspFxParameters, ComputePitch) {
    auto rig = make_fx_rig(0);
    for (unsigned s = 0; s < SYNTH_DSP_FX_PITCH_SOURCES; ++s) rig->pitch[s] = 50.0f + float(s);
    rig->mapping[2] = 200.0f;
    struct case_t {
        unsigned char source, semitone, fine;
        float note;
    };
    // Semitone and fine both count from 64, and fine spans one semitone either way: source 9 gives
    // 59 + 63 + 1 = 123. Sources 12 and 255 fall back to source 0. Three zeros sum to 50 - 64 - 1
    // = -15 and come out as 1. Byte 0x82 reads mapping result 2, whose 200 is clamped to 127,
    // giving 50 + 63 = 113.
    const case_t cases[] = {
        {0, 64, 64, 50.0f},   {3, 64, 64, 53.0f},   {12, 64, 64, 50.0f},  {255, 64, 64, 50.0f},
        {1, 76, 64, 63.0f},   {1, 64, 96, 51.5f},   {1, 64, 127, 52.0f},  {1, 64, 0, 50.0f},
        {0, 0, 0, 1.0f},      {9, 127, 127, 123.0f}, {0, 0x82, 64, 113.0f},
    };
    for (const case_t& c : cases)
        EXPECT_FLOAT_EQ(compute_pitch(c.source, c.semitone, c.fine, rig->record), c.note)
            << int(c.source) << " " << int(c.semitone) << " " << int(c.fine);
    // The sum would be 120 + 63 + 1 = 184, so this reaches the upper limit of 127.
    rig->pitch[0] = 120.0f;
    EXPECT_EQ(compute_pitch(0, 127, 127, rig->record), 127.0f);
}

} // namespace
