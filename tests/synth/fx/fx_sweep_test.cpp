// Every effect the factory builds, swept: every parameter at its ends and
// middle and random settings with mapped bytes, on noise on both buses with
// random triggers, gates and clock; then a minute of noise at the highest
// settings (maximum feedback, resonance and drive). An effect passes when
// both buses stay finite, within 32 (30 dB above the full-scale input), free
// of subnormals, and it allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "fx_rig.h"
#include "support/alloc_counter.h"
#include "support/model_slots.h"
#include "support/test_scale.h"

namespace {

// Peak magnitude allowed on either bus. The input noise stays within 1, so passing effects may
// still build up through resonance or feedback.
constexpr float FX_SWEEP_BOUND = 32.0f;
constexpr unsigned FX_SWEEP_RANDOM_SETS = 16;
// A second is 1000 chunks, so 60 is 60 ms per setting and 60000 the full minute, before
// test_chunks has its say.
const size_t FX_SWEEP_CHUNKS = test_chunks(60);
const size_t FX_SWEEP_MINUTE = test_chunks(60000);

// One setting to render. A byte of 0x80 or more points into mapping, so the two arrays must be
// filled together.
struct sweep_case {
    std::string name;
    unsigned char bytes[SYNTH_DSP_FX_SLOT_BYTES];
    float mapping[SYNTH_MAPPING_RESULTS];
    size_t chunks;
};

bool bad(float x) { return !std::isfinite(x) || std::fabs(x) > FX_SWEEP_BOUND || std::fpclassify(x) == FP_SUBNORMAL; }

// Returns an empty string on a pass, otherwise the first fault. The generator is shared by the
// cases of an effect, so the noise a case hears depends on those run before it.
std::string run_case(unsigned type, const sweep_case& c, std::mt19937& rng) {
    auto rig = make_fx_rig(static_cast<unsigned char>(type));
    // This replaces the type byte set by the constructor, and build() picks the effect from it, so
    // the case's bytes must carry the type too.
    std::memcpy(rig->bytes, c.bytes, sizeof rig->bytes);
    std::memcpy(rig->mapping, c.mapping, sizeof rig->mapping);
    for (float& l : rig->levels) l = 1.0f;
    if (!rig->build()) return "not built";
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> die(0, 15);
    for (size_t chunk = 0; chunk < c.chunks; ++chunk) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            // process() works in place, so both buses need fresh noise each chunk or the effect
            // would be fed its own output.
            rig->main[i] = noise(rng);
            rig->aux[i] = noise(rng);
            rig->input[0][i] = noise(rng);
            rig->input[1][i] = noise(rng);
        }
        if (chunk % 64 == 0)
            for (float& v : rig->value_sources) v = unit(rng);
        for (unsigned char& t : rig->triggers) t = die(rng) == 0;
        if (chunk % 16 == 0)
            for (unsigned char& g : rig->gates) g = die(rng) < 8;
        // 24 ticks per 500 chunks: chunk 20 is still tick 0, chunk 21 the first edge, chunk 250
        // tick 12.
        rig->record.clock = uint32_t(uint64_t(chunk) * 24u / 500u); // 120 BPM
        // Only process() is counted; the fault strings below allocate, so the count must stop
        // before them.
        alloc_counter_start();
        rig->fx->process(rig->record);
        const unsigned long allocations = alloc_counter_stop();
        if (allocations != 0) return "allocates while rendering";
        // to_string prints six decimals, so a subnormal is reported as 0.000000.
        for (size_t i = 0; i < SYNTH_CHUNK; ++i)
            if (bad(rig->main[i]) || bad(rig->aux[i]))
                return "sample " + std::to_string(chunk * SYNTH_CHUNK + i) + " is " + std::to_string(rig->main[i]) +
                       " / " + std::to_string(rig->aux[i]);
    }
    return {};
}

std::vector<sweep_case> cases_for(unsigned type) {
    const unsigned section = METAPATCH_SECTION_FX;
    const metapatch_module_t& m = model_module(section, type);
    std::vector<sweep_case> cases;
    auto base = [&](const std::string& name, model_setting s) {
        sweep_case c{};
        c.name = name;
        model_fill_slot(section, type, s, c.bytes);
        c.chunks = FX_SWEEP_CHUNKS;
        return c;
    };
    cases.push_back(base("defaults", model_setting::defaults));
    cases.push_back(base("lowest", model_setting::lowest));
    for (unsigned k = 0; k < m.param_count; ++k) {
        const metapatch_param_t& param = m.params[k];
        // Index 0 is the type byte; changing it would sweep another effect.
        if (param.index == 0) continue;
        for (unsigned v : {0u, 64u, 127u}) {
            sweep_case c = base(std::string(param.id) + "=" + std::to_string(v), model_setting::defaults);
            c.bytes[param.index] = model_param_clamp(param, v);
            cases.push_back(c);
        }
    }
    // Seeded by type alone, so the random settings of an effect repeat whatever the noise
    // generator has drawn.
    std::mt19937 rng(type * 104729u + 3u);
    for (unsigned set = 0; set < FX_SWEEP_RANDOM_SETS; ++set) {
        sweep_case c = base("random " + std::to_string(set), model_setting::defaults);
        for (unsigned k = 0; k < m.param_count; ++k) {
            const metapatch_param_t& param = m.params[k];
            if (param.index == 0) continue;
            if (param.type->kind == METAPATCH_KIND_PLAIN && param.type->mappable && rng() % 6 == 0) {
                const unsigned r = rng() % SYNTH_MAPPING_RESULTS;
                // Result 5 gives byte 0x85. Two parameters may draw the same result; both then
                // read the value written last.
                c.bytes[param.index] = static_cast<unsigned char>(0x80u | r);
                // Spans -16 to 143, past both ends of 0..127. The cast to int comes first because
                // an unsigned draw of 10 less 16 would wrap instead of giving -6.
                c.mapping[r] = float(int(rng() % 160) - 16);
            } else {
                c.bytes[param.index] = model_param_clamp(param, rng() % 128);
            }
        }
        cases.push_back(c);
    }
    sweep_case worst = base("a minute at the highest settings", model_setting::highest);
    worst.chunks = FX_SWEEP_MINUTE;
    cases.push_back(worst);
    return cases;
}

class FxSweep : public testing::TestWithParam<unsigned> {};

TEST_P(FxSweep, EveryParameterAndAMinuteOfNoiseStayFiniteAndBounded) {
    const unsigned type = GetParam();
    {
        // Types the factory does not build are skipped here; the scope frees this large rig before
        // the sweep.
        auto probe = make_fx_rig(static_cast<unsigned char>(type));
        if (!probe->build()) GTEST_SKIP() << "not built";
    }
    std::mt19937 rng(type);
    for (const sweep_case& c : cases_for(type)) {
        const std::string fault = run_case(type, c, rng);
        ASSERT_TRUE(fault.empty()) << model_module(METAPATCH_SECTION_FX, type).id << ", " << c.name << ": " << fault;
    }
}

// Range excludes its end, hence the + 1 to reach the last type.
INSTANTIATE_TEST_SUITE_P(AllEffects, FxSweep, testing::Range(1u, SYNTH_DSP_FX_TYPE_LAST + 1u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             // GoogleTest accepts only unique names of letters, digits and
                             // underscores, so the ids must keep to that.
                             return std::string(model_module(METAPATCH_SECTION_FX, info.param).id);
                         });

} // namespace
