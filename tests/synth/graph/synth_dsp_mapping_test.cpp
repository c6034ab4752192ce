/*
 * Checks how mappings turn value sources into changed parameters and how the patch gets its bytes
 * back. synth_dsp_mapping_evaluate puts a marker where a mapped byte stood and the float value in
 * results, readers get either kind through dsp_param_value, and synth_dsp_mapping_restore writes
 * the stored bytes back. The fixture keeps the state that lasts between chunks, the smoothers and
 * routes, beside the patch. A test that evaluates repeatedly must restore the patch or call SetUp
 * in between, or the next evaluation would find a marker instead of the base value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graph_rig.h"
#include "patch/types/metapatch_types.h"
#include "synth/synth_dsp_mapping.h"
#include "synth/synth_dsp_patch.h"

namespace {

constexpr unsigned char GENERAL = metapatch_type_module_list_general;
constexpr unsigned char OSC1 = metapatch_type_module_list_osc1;
constexpr unsigned char MAPPING1 = metapatch_type_module_list_mapping1;
constexpr unsigned char SRC_CTRL1 = metapatch_type_value_source_ctrl1;
constexpr unsigned char SRC_BEND = metapatch_type_value_source_bend;
constexpr unsigned char SRC_CTRL2 = metapatch_type_value_source_ctrl2;

// One mapping in plain fields. The defaults pass the source on unchanged: full amount and scale,
// the whole range, a straight curve at 64, no smoothing and no sidechain. A test names just the
// fields it varies.
struct mapping_t {
    unsigned char source = SRC_CTRL1;
    unsigned char module = GENERAL;
    // An index into the destination list of the module, not a byte offset. Position 0 of the
    // general module is the expression, which has no byte in the patch.
    unsigned char position = 0;
    // Signed around 64: 0 is -1, 64 is 0, 80 is (80 - 64) / 64 = 0.25, and 127 counts as a full 1.
    unsigned char amount = 127;
    unsigned char min = 0;
    unsigned char max = 127;
    unsigned char curve = 64;
    unsigned char smoothing = 0;
    // Unsigned, unlike the amount: 0 is 0, 64 is 0.5 and 127 is 1.
    unsigned char scale = 127;
    unsigned char sidechain = 0;
    unsigned char sidechain_amount = 64;
};

struct mapping_fixture : ::testing::Test {
    unsigned char patch[PATCH_PARAM_BYTES];
    float value_sources[SYNTH_VALUE_SOURCES] = {};
    synth_dsp_mapping_smoother_t smoothers[SYNTH_DSP_MAPPINGS] = {};
    // Where each slot's destination was found, kept from chunk to chunk. All zeros is the starting
    // state, in which everything still has to be looked up.
    synth_dsp_mapping_route_t routes[SYNTH_DSP_MAPPINGS] = {};
    synth_dsp_mapping_results_t results{};
    float outputs[SYNTH_MAPPING_RESULTS] = {};
    patch_snapshot_t snapshot{};

    // Also called in the middle of tests to get a new patch. It resets the patch alone:
    // value_sources, smoothers, routes and outputs keep what the last evaluation left in them.
    void SetUp() override {
        const patch_t p = patch_default();
        std::memcpy(patch, p.param, sizeof patch);
        graph_clear_mappings(patch);
    }
    unsigned char* general() { return patch + SYNTH_DSP_GENERAL; }
    unsigned char position_of(metapatch_module_coords_t coords, unsigned char entry) {
        return graph_destination_position(patch, coords, entry);
    }
    // Position of the general module's `volume` in its destination list.
    unsigned char volume_position() { return position_of({METAPATCH_SECTION_GENERAL, 0}, SYNTH_DSP_GENERAL_VOLUME); }
    void set(unsigned slot, const mapping_t& m) {
        unsigned char* b = patch + SYNTH_DSP_MAPPING_OFFSET + slot * SYNTH_DSP_MAPPING_STRIDE;
        // The order here is the byte order of a mapping slot and has to follow it. Only these 11
        // bytes are written; the stride sets where the next slot begins.
        const unsigned char bytes[11] = {m.source, m.module, m.position, m.amount, m.min, m.max,
                                         m.curve, m.smoothing, m.scale, m.sidechain, m.sidechain_amount};
        std::memcpy(b, bytes, sizeof bytes);
    }
    void evaluate() { synth_dsp_mapping_evaluate(patch, value_sources, smoothers, routes, results, outputs); }
    // The value a reader of byte `offset` sees.
    float read(unsigned offset) { return dsp_param_value(patch[offset], results.value); }
};

TEST_F(mapping_fixture, two_mappings_on_one_byte_share_a_clamped_result) {
    general()[SYNTH_DSP_GENERAL_VOLUME] = 100;
    value_sources[SRC_CTRL1] = 0.2f;
    set(5, {.position = volume_position()});
    set(3, {.position = volume_position()});
    // Both slots name the same byte, so they share result 0 and the byte becomes 0x80. The sum is
    // 100 + 2 x 25.4 = 150.8, clamped to 127, while each slot's output still shows its own 0.2.
    synth_dsp_mapping_evaluate(patch, value_sources, smoothers, routes, results, outputs);
    EXPECT_EQ(results.count, 1u);
    EXPECT_EQ(patch[SYNTH_DSP_GENERAL_VOLUME], 0x80);
    EXPECT_FLOAT_EQ(outputs[5], 0.2f);
    EXPECT_FLOAT_EQ(outputs[3], 0.2f);
    EXPECT_FLOAT_EQ(read(SYNTH_DSP_GENERAL_VOLUME), 127.0f);

    // One mapping alone adds 0.2 x 127.
    SetUp();
    general()[SYNTH_DSP_GENERAL_VOLUME] = 100;
    set(5, {.position = volume_position()});
    // The source is still at 0.2, since SetUp leaves value_sources alone, so the volume reads 100
    // + 25.4.
    evaluate();
    EXPECT_NEAR(read(SYNTH_DSP_GENERAL_VOLUME), 125.4f, 1e-4f);
}

// One mapping from ctrl1 onto the general module's volume, which starts at
// 64: the mapping's output o, so that the volume reads 64 + 127 o (clamped).
// Curves are checked by the side they bend to (NAN: below the line, INFINITY:
// above it).
struct mapping_case_t {
    const char* what;
    float source;
    mapping_t mapping;
    float output;
};

TEST_F(mapping_fixture, table_of_sources_ranges_curves_and_amounts) {
    const unsigned char volume = volume_position();
    const float below_line = NAN;
    const float above_line = INFINITY;
    // Some rows worked through: amount 0 is -1, so a quarter source takes the volume to 64 - 31.75
    // = 32.25. A range of 0 to 64 turns 0.25 x 127 = 31.75 into 31.75 / 64, about 0.496. With both
    // ends at 127 the range gives 1, and amount 80 makes 0.25 of it. A sidechain source at 1 with
    // amount 127 lifts a centred amount from 0 to 1, so the quarter source passes whole.
    const mapping_case_t cases[] = {
        {"full source, full amount", 1.0f, {.position = volume}, 1.0f},
        {"quarter source", 0.25f, {.position = volume}, 0.25f},
        {"negative amount", 0.25f, {.position = volume, .amount = 0}, -0.25f},
        {"centre amount does nothing", 1.0f, {.position = volume, .amount = 64}, 0.0f},
        {"scale 64 halves", 0.25f, {.position = volume, .scale = 64}, 0.125f},
        {"scale 0 does nothing", 1.0f, {.position = volume, .scale = 0}, 0.0f},
        {"below the range gives 0", 0.2f, {.position = volume, .min = 64}, 0.0f},
        {"the range spreads its window", 0.25f, {.position = volume, .min = 0, .max = 64}, 0.25f * 127.0f / 64.0f},
        {"inverted range turns 0 into full", 0.0f, {.position = volume, .min = 127, .max = 0}, 1.0f},
        {"inverted range turns full into 0", 1.0f, {.position = volume, .min = 127, .max = 0}, 0.0f},
        {"min equal to max holds that value", 0.3f, {.position = volume, .min = 64, .max = 64}, 64.0f / 127.0f},
        {"min equal to max ignores the source", 0.9f, {.position = volume, .min = 64, .max = 64}, 64.0f / 127.0f},
        {"min equal to max ignores its sign", -0.9f, {.position = volume, .min = 32, .max = 32}, 32.0f / 127.0f},
        {"min and max at 0 give nothing", 1.0f, {.position = volume, .min = 0, .max = 0}, 0.0f},
        {"min and max at the top give everything", 0.0f, {.position = volume, .amount = 80, .min = 127, .max = 127},
         0.25f},
        {"exponential curve bends down", 0.25f, {.position = volume, .curve = 127}, below_line},
        {"logarithmic curve bends up", 0.25f, {.position = volume, .curve = 0}, above_line},
        {"sidechain adds to the amount", 0.25f,
         {.position = volume, .amount = 64, .sidechain = SRC_CTRL2, .sidechain_amount = 127}, 0.25f},
        {"sidechain out of range is ignored", 0.25f,
         {.position = volume, .amount = 64, .sidechain = 47, .sidechain_amount = 127}, 0.0f},
        {"source 0 is unassigned", 1.0f, {.source = 0, .position = volume}, 0.0f},
        {"source 47 is no source", 1.0f, {.source = 47, .position = volume}, 0.0f},
        {"destination 127 is no destination", 1.0f, {.position = 127}, 0.0f},
        {"position past the list is ignored", 1.0f, {.position = 100}, 0.0f},
        {"module 64 is no module", 1.0f, {.module = 64, .position = volume}, 0.0f},
    };
    for (const mapping_case_t& c : cases) {
        // Evaluation leaves a marker in the volume byte and nothing restores it here, so each case
        // needs a new patch. The smoothers do carry over, without effect because smoothing is 0 in
        // every row.
        SetUp();
        general()[SYNTH_DSP_GENERAL_VOLUME] = 64;
        value_sources[SRC_CTRL1] = c.source;
        // Full for every case, though only the row whose sidechain names ctrl2 takes it in.
        value_sources[SRC_CTRL2] = 1.0f;
        set(7, c.mapping);
        evaluate();
        const float v = read(SYNTH_DSP_GENERAL_VOLUME);
        ASSERT_TRUE(std::isfinite(v)) << c.what;
        // The reading that a straight curve would give: 64 + 0.25 x 127 = 95.75 for the two curve
        // rows. A bent curve has to miss it by more than 1 and still stay above the base, or
        // within 127.
        const float line = 64.0f + c.source * 127.0f;
        if (std::isnan(c.output)) {
            EXPECT_GT(v, 64.0f) << c.what;
            EXPECT_LT(v, line - 1.0f) << c.what;
        } else if (std::isinf(c.output)) {
            EXPECT_GT(v, line + 1.0f) << c.what;
            EXPECT_LE(v, 127.0f) << c.what;
        } else {
            // The reading is clamped but the output is not: a full source makes 64 + 127 = 191,
            // which reads as 127, while outputs[7] stays at 1.
            const float expected = std::fmin(std::fmax(64.0f + c.output * 127.0f, 0.0f), 127.0f);
            EXPECT_NEAR(v, expected, 1e-3f) << c.what;
            EXPECT_NEAR(outputs[7], c.output, 1e-5f) << c.what;
        }
    }
}

TEST_F(mapping_fixture, a_negative_source_keeps_its_sign) {
    general()[SYNTH_DSP_GENERAL_VOLUME] = 64;
    value_sources[SRC_BEND] = -0.5f;
    set(0, {.source = SRC_BEND, .position = volume_position()});
    // The range applies to the size of the source, so -0.5 is not cut to 0 for lying below a min
    // of 0; half of 127 is taken off the volume.
    evaluate();
    EXPECT_NEAR(read(SYNTH_DSP_GENERAL_VOLUME), 64.0f - 63.5f, 1e-3f);
    EXPECT_NEAR(outputs[0], -0.5f, 1e-6f);
}

TEST_F(mapping_fixture, skipped_mappings_show_zero_output) {
    // Stands for an earlier chunk's value, which the evaluation has to overwrite even for a slot
    // it skips.
    outputs[4] = 9.0f;
    set(4, {.source = 47, .position = volume_position()});
    evaluate();
    EXPECT_EQ(outputs[4], 0.0f);
    EXPECT_EQ(results.count, 0u);
}

TEST_F(mapping_fixture, a_destination_that_does_not_fit_the_module_type_is_ignored) {
    // Oscillator 1 without a type has no parameters to map.
    patch[SYNTH_DSP_OSC_OFFSET] = metapatch_type_osc_type_none;
    set(2, {.module = OSC1, .position = 0});
    // A sine's list is shorter than 19 entries.
    set(1, {.module = static_cast<unsigned char>(OSC1 + 1), .position = 19});
    patch[SYNTH_DSP_OSC_OFFSET + SYNTH_DSP_SLOT_STRIDE] = metapatch_type_osc_type_sine;
    // Taken before the evaluation, because a destination that resolved by mistake would leave a
    // marker somewhere in the patch, and the comparison finds it wherever it lies.
    unsigned char before[PATCH_PARAM_BYTES];
    std::memcpy(before, patch, sizeof before);
    evaluate();
    EXPECT_EQ(results.count, 0u);
    EXPECT_EQ(std::memcmp(before, patch, sizeof before), 0);
}

TEST_F(mapping_fixture, a_higher_mapping_steers_a_lower_one_but_not_itself) {
    // Slot 31 moves the `min` of slot 0 from 0 to 127 x 0.5; slot 0 maps
    // ctrl1 = 0.25 onto volume and so falls below its range.
    const unsigned char min_position = position_of({METAPATCH_SECTION_MAPPINGS, 0}, METAPATCH_MAPPING_MIN);
    // Without a destination slot 31 would be skipped, and the checks below would fail for a reason
    // that has nothing to do with the order of slots.
    ASSERT_NE(min_position, METAPATCH_MAPPING_NO_DESTINATION);
    general()[SYNTH_DSP_GENERAL_VOLUME] = 64;
    value_sources[SRC_CTRL1] = 0.25f;
    value_sources[SRC_CTRL2] = 0.5f;
    set(31, {.source = SRC_CTRL2, .module = MAPPING1, .position = min_position});
    set(0, {.position = volume_position()});
    // Slot 31 is evaluated before slot 0, which therefore reads a min of 0 + 0.5 x 127 = 63.5. Its
    // source, 0.25 x 127 = 31.75, lies below that and gives 0. Had slot 0 used the stored min of
    // 0, the volume would read 95.75.
    evaluate();
    EXPECT_NEAR(read(SYNTH_DSP_MAPPING_OFFSET + METAPATCH_MAPPING_MIN), 63.5f, 1e-3f);
    EXPECT_NEAR(read(SYNTH_DSP_GENERAL_VOLUME), 64.0f, 1e-3f);
    EXPECT_EQ(outputs[0], 0.0f);
}

// The graph keeps where each mapping's destination lies from one chunk to the
// next. After every edit between chunks the kept routes must give what a
// graph that looks everything up afresh gives, in that same chunk.
TEST_F(mapping_fixture, edits_between_chunks_reach_the_destination_at_once) {
    unsigned char* osc2 = patch + SYNTH_DSP_OSC_OFFSET + SYNTH_DSP_SLOT_STRIDE;
    unsigned char* slot2 = patch + SYNTH_DSP_MAPPING_OFFSET + 2 * SYNTH_DSP_MAPPING_STRIDE;
    const unsigned char osc2_module = static_cast<unsigned char>(OSC1 + 1);
    value_sources[SRC_CTRL1] = 0.3f;
    osc2[0] = metapatch_type_osc_type_sine;
    set(2, {.module = osc2_module, .position = 1});

    // One change made between two chunks. The lambdas capture nothing, so they convert to the
    // plain function pointer; they get the slot of oscillator 2, whose byte 0 is its type, and
    // mapping slot 2.
    struct edit_t {
        const char* what;
        void (*apply)(unsigned char* osc2, unsigned char* slot2);
    };
    // The edits build on one another, so their order matters: "position" acts on the type set just
    // before it, and "module" must also write a position, because "no position" has taken it away.
    const edit_t edits[] = {
        {"first chunk", [](unsigned char*, unsigned char*) {}},
        {"unchanged", [](unsigned char*, unsigned char*) {}},
        {"type none", [](unsigned char* o, unsigned char*) { o[0] = metapatch_type_osc_type_none; }},
        {"type back", [](unsigned char* o, unsigned char*) { o[0] = metapatch_type_osc_type_sine; }},
        {"other type", [](unsigned char* o, unsigned char*) { o[0] = metapatch_type_osc_type_artin_fm; }},
        {"position", [](unsigned char*, unsigned char* m) { m[METAPATCH_MAPPING_DESTINATION_PARAM] = 3; }},
        {"no position", [](unsigned char*, unsigned char* m) { m[METAPATCH_MAPPING_DESTINATION_PARAM] = METAPATCH_MAPPING_NO_DESTINATION; }},
        {"module", [](unsigned char*, unsigned char* m) {
             m[METAPATCH_MAPPING_DESTINATION_MODULE] = GENERAL;
             m[METAPATCH_MAPPING_DESTINATION_PARAM] = 0; }},
    };
    for (const edit_t& e : edits) {
        e.apply(osc2, slot2);
        unsigned char fresh_patch[PATCH_PARAM_BYTES];
        // Patch and smoothers are copied before either evaluation runs, so that both start alike
        // and differ only in their routes, which are empty for the fresh one.
        std::memcpy(fresh_patch, patch, sizeof patch);
        synth_dsp_mapping_smoother_t fresh_smoothers[SYNTH_DSP_MAPPINGS];
        std::memcpy(fresh_smoothers, smoothers, sizeof smoothers);
        synth_dsp_mapping_route_t fresh_routes[SYNTH_DSP_MAPPINGS] = {};
        synth_dsp_mapping_results_t fresh{};
        float fresh_outputs[SYNTH_MAPPING_RESULTS] = {};
        synth_dsp_mapping_evaluate(fresh_patch, value_sources, fresh_smoothers, fresh_routes, fresh, fresh_outputs);
        evaluate();
        EXPECT_EQ(std::memcmp(fresh_patch, patch, sizeof patch), 0) << e.what;
        ASSERT_EQ(fresh.count, results.count) << e.what;
        for (unsigned i = 0; i < results.count; ++i) {
            EXPECT_EQ(fresh.value[i], results.value[i]) << e.what;
            // The addresses point into two different patch arrays, so they can be compared only as
            // offsets. A null address marks a result without a patch byte, as the last edit makes.
            EXPECT_EQ(fresh.address[i] == nullptr, results.address[i] == nullptr) << e.what;
            if (fresh.address[i] != nullptr) {
                EXPECT_EQ(fresh.address[i] - fresh_patch, results.address[i] - patch) << e.what;
            }
            EXPECT_EQ(fresh.module[i], results.module[i]) << e.what;
            EXPECT_EQ(fresh.index[i], results.index[i]) << e.what;
        }
        // Compared bit for bit: the same arithmetic on the same inputs leaves no room for a
        // tolerance.
        EXPECT_EQ(std::memcmp(fresh_outputs, outputs, sizeof outputs), 0) << e.what;
        if (std::strcmp(e.what, "type none") == 0 || std::strcmp(e.what, "no position") == 0) {
            EXPECT_EQ(results.count, 0u) << e.what;
        }
        if (std::strcmp(e.what, "module") == 0) {
            // The expression has no byte to read, so it is found by module and position.
            EXPECT_NE(synth_dsp_mapping_find(results, GENERAL, 0), nullptr) << e.what; // "expression"
        }
        // Takes the markers out again, so that the next edit and the next copy start from stored
        // bytes.
        synth_dsp_mapping_restore(patch, results, snapshot);
    }
}

TEST_F(mapping_fixture, restore_puts_back_every_byte_and_reports_the_modulated_ones) {
    general()[SYNTH_DSP_GENERAL_VOLUME] = 100;
    value_sources[SRC_CTRL1] = 0.1f;
    set(9, {.position = volume_position()});
    set(8, {.position = 0}); // the additional destination "expression"
    unsigned char before[PATCH_PARAM_BYTES];
    std::memcpy(before, patch, sizeof before);
    evaluate();
    EXPECT_NE(std::memcmp(before, patch, sizeof before), 0);
    synth_dsp_mapping_restore(patch, results, snapshot);
    EXPECT_EQ(std::memcmp(before, patch, sizeof before), 0);
    EXPECT_EQ(snapshot.offsets[0], int16_t(SYNTH_DSP_GENERAL_VOLUME));
    EXPECT_EQ(snapshot.values[0], 112); // 100 + 12.7, truncated
    // There are two results but just one entry, as the expression has no offset in the patch to
    // report.
    for (unsigned i = 1; i < SYNTH_MAPPING_RESULTS; ++i) EXPECT_EQ(snapshot.offsets[i], -1) << i;
    // The results outlast the restore, so the expression can still be looked up once the bytes are
    // back.
    const float* expression = synth_dsp_mapping_find(results, GENERAL, 0);
    ASSERT_NE(expression, nullptr);
    EXPECT_NEAR(*expression, 0.1f, 1e-6f);
}

TEST_F(mapping_fixture, smoothing_ramps_over_its_time_and_zero_jumps) {
    // A base of 0 leaves all 127 steps to the mapping, so the reading follows the whole ramp
    // without being clamped.
    general()[SYNTH_DSP_GENERAL_VOLUME] = 0;
    value_sources[SRC_CTRL1] = 1.0f;
    set(0, {.position = volume_position(), .smoothing = 127});
    unsigned chunks = 0;
    float v = 0.0f;
    // The bound ends the loop for a ramp that never arrives, and the upper check on chunks then
    // fails.
    while (chunks < 6000) {
        evaluate();
        v = read(SYNTH_DSP_GENERAL_VOLUME);
        // Puts the base back to 0 for the next chunk, while the smoothers keep their place in the
        // ramp.
        synth_dsp_mapping_restore(patch, results, snapshot);
        ++chunks;
        if (v >= 126.99f) break;
    }
    // A smoothing of 127 is expected to take 5000 chunks, with ten either way as tolerance.
    EXPECT_GE(chunks, 4990u);
    EXPECT_LE(chunks, 5010u);

    SetUp();
    general()[SYNTH_DSP_GENERAL_VOLUME] = 0;
    value_sources[SRC_CTRL1] = 1.0f;
    set(0, {.position = volume_position(), .smoothing = 0});
    evaluate();
    EXPECT_FLOAT_EQ(read(SYNTH_DSP_GENERAL_VOLUME), 127.0f);
}

TEST(synth_dsp_mapping_range, min_equal_to_max_is_that_constant_without_nan) {
    for (unsigned v = 0; v < 128; ++v) {
        // With min equal to max the span is 0, and dividing by it would give infinity, or NaN
        // where the source sits exactly on the value, which is why v / 127 is among the sources.
        // The result must be v / 127 for each of them, whatever the sign.
        for (float s : {0.0f, float(v) / 127.0f, 0.5f, 1.0f, -1.0f}) {
            const float r = synth_dsp_mapping_range(s, float(v), float(v));
            EXPECT_TRUE(std::isfinite(r)) << v << " " << s;
            EXPECT_FLOAT_EQ(r, float(v) / 127.0f) << v << " " << s;
        }
    }
    // A NaN source has to come out as 0, so that it cannot spread into the parameters.
    EXPECT_EQ(synth_dsp_mapping_range(std::nanf(""), 0.0f, 127.0f), 0.0f);
}

} // namespace
