// Every oscillator model the factory builds, swept: every parameter at its
// ends and middle, random settings with mapped bytes, notes across the
// keyboard, random triggers and input. A model passes when its output stays
// finite, within 2.0 (6 dB above full scale), free of subnormals, and it
// allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "osc_rig.h"
#include "support/alloc_counter.h"
#include "support/model_slots.h"
#include "support/test_scale.h"

namespace {

constexpr float OSC_SWEEP_BOUND = 2.0f;
constexpr unsigned OSC_SWEEP_RANDOM_SETS = 16;
const size_t OSC_SWEEP_CHUNKS = test_chunks(60);

// One configuration to render: the slot bytes and mapping results that run_case copies over the
// rig's own, and the note the rig is built at. The name serves only the failure message.
struct sweep_case {
    std::string name;
    unsigned char bytes[SYNTH_DSP_OSC_SLOT_BYTES];
    float mapping[SYNTH_MAPPING_RESULTS];
    float note;
};

// Renders one case; returns an empty string when it passes.
std::string run_case(unsigned type, const sweep_case& c, std::mt19937& rng) {
    auto rig = make_osc_rig(static_cast<unsigned char>(type), c.note);
    // The record already points at these arrays, so copying in place is enough. It also replaces
    // the type, semitone and fine bytes the constructor set, so a case has to carry a complete
    // slot.
    std::memcpy(rig->bytes, c.bytes, sizeof rig->bytes);
    std::memcpy(rig->mapping, c.mapping, sizeof rig->mapping);
    if (rig->osc == nullptr) return "not built";
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::uniform_int_distribution<int> die(0, 15);
    for (size_t chunk = 0; chunk < OSC_SWEEP_CHUNKS; ++chunk) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            rig->input[0][i] = noise(rng);
            rig->input[1][i] = noise(rng);
        }
        // Each trigger source fires with a chance of 1 in 16, drawn anew for every chunk.
        for (unsigned char& t : rig->triggers) t = die(rng) == 0;
        // The counter brackets process() alone, so building the rig or a message is not charged to
        // the model.
        alloc_counter_start();
        rig->osc->process(rig->record);
        const unsigned long allocations = alloc_counter_stop();
        rig->record.start = false;
        if (allocations != 0) return "allocates while rendering";
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const float x = rig->output[i];
            // The finite check is needed beside the bound because a NaN compares false with
            // everything and would slip past it. Exact zero is not subnormal, so silence passes.
            if (!std::isfinite(x) || std::fabs(x) > OSC_SWEEP_BOUND || std::fpclassify(x) == FP_SUBNORMAL)
                return "sample " + std::to_string(chunk * SYNTH_CHUNK + i) + " is " + std::to_string(x);
        }
    }
    return {};
}

std::vector<sweep_case> cases_for(unsigned type) {
    const unsigned section = METAPATCH_SECTION_OSC;
    const metapatch_module_t& m = model_module(section, type);
    std::vector<sweep_case> cases;
    // Value-initialising the case leaves every mapping result at 0.
    auto base = [&](const std::string& name, model_setting s, float note) {
        sweep_case c{};
        c.name = name;
        model_fill_slot(section, type, s, c.bytes);
        c.note = note;
        return c;
    };
    // Ten notes, 1, 15, 29 and so on; 1 + 9 * 14 lands exactly on 127.
    for (float note = 1.0f; note <= 127.0f; note += 14.0f) {
        cases.push_back(base("defaults", model_setting::defaults, note));
        cases.push_back(base("lowest", model_setting::lowest, note));
        cases.push_back(base("highest", model_setting::highest, note));
    }
    cases.push_back(base("highest", model_setting::highest, 127.0f));
    for (unsigned k = 0; k < m.param_count; ++k) {
        const metapatch_param_t& param = m.params[k];
        // Byte 0 holds the type, which must keep matching the model that was built.
        if (param.index == 0) continue;
        for (unsigned v : {0u, 64u, 127u}) {
            sweep_case c = base(std::string(param.id) + "=" + std::to_string(v), model_setting::defaults, 60.0f);
            // The name keeps the requested value, even where the clamp stores another.
            c.bytes[param.index] = model_param_clamp(param, v);
            cases.push_back(c);
        }
    }
    // Seeded from the type alone, so a model gets the same random sets on every run.
    std::mt19937 rng(type * 7919u + 1u);
    for (unsigned set = 0; set < OSC_SWEEP_RANDOM_SETS; ++set) {
        sweep_case c = base("random " + std::to_string(set), model_setting::defaults, 0.0f);
        c.note = float(1 + rng() % 127) + float(rng() % 100) * 0.01f;
        // The draw reaches 127.99, past the top note.
        if (c.note > 127.0f) c.note = 127.0f;
        for (unsigned k = 0; k < m.param_count; ++k) {
            const metapatch_param_t& param = m.params[k];
            if (param.index == 0) continue;
            // Continuous parameters are sometimes mapped, with results past
            // both ends of the range.
            if (param.type->kind == METAPATCH_KIND_PLAIN && param.type->mappable && rng() % 6 == 0) {
                const unsigned r = rng() % SYNTH_MAPPING_RESULTS;
                // The high bit marks the byte as mapped and the low bits pick the result: r = 5
                // gives 0x85. Two parameters may draw the same r and then share the value written
                // last.
                c.bytes[param.index] = static_cast<unsigned char>(0x80u | r);
                // Gives -16 to 143. The cast to int comes before the subtraction, which would wrap
                // around in unsigned arithmetic.
                c.mapping[r] = float(int(rng() % 160) - 16);
            } else {
                c.bytes[param.index] = model_param_clamp(param, rng() % 128);
            }
        }
        cases.push_back(c);
    }
    return cases;
}

class OscSweep : public testing::TestWithParam<unsigned> {};

TEST_P(OscSweep, EveryParameterAndNoteStaysFiniteAndBounded) {
    const unsigned type = GetParam();
    {
        synth_dsp_osc_block_t block;
        synth_dsp_osc_arena_t arena;
        // A trial build, so that a type the factory returns null for is skipped rather than failed
        // by run_case. The object lives in the local block and arena, hence the explicit
        // destructor call.
        synth_dsp_osc* osc = synth_dsp_make_osc(static_cast<unsigned char>(type), block.bytes, arena.bytes);
        if (osc == nullptr) GTEST_SKIP() << "not built";
        osc->~synth_dsp_osc();
    }
    // One generator runs through all cases in order, so a case's noise and triggers depend on
    // those rendered before it.
    std::mt19937 rng(type);
    for (const sweep_case& c : cases_for(type)) {
        const std::string fault = run_case(type, c, rng);
        ASSERT_TRUE(fault.empty()) << model_module(METAPATCH_SECTION_OSC, type).id << ", " << c.name << ", note "
                                   << c.note << ": " << fault;
    }
}

// Range leaves out its end, so the + 1 brings in the last model.
INSTANTIATE_TEST_SUITE_P(AllModels, OscSweep, testing::Range(1u, unsigned(SYNTH_DSP_OSC_TYPE_LAST_MODEL) + 1u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             // The id becomes part of the test name, so ids must be unique and
                             // hold only characters GoogleTest accepts there.
                             return std::string(model_module(METAPATCH_SECTION_OSC, info.param).id);
                         });

} // namespace
