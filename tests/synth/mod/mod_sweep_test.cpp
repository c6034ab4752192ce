// Every modulator class the factory builds, swept: every byte 0..127 of every
// parameter and random settings with mapped bytes, against random value
// sources, triggers, gates and audio. A class passes when its output stays
// finite and within -1..1, and it allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "mod_rig.h"
#include "support/alloc_counter.h"
#include "support/model_slots.h"
#include "support/test_scale.h"

namespace {

// The check in run() is a strict greater-than, so an output of exactly 1 or -1 still passes.
constexpr float MOD_SWEEP_BOUND = 1.0f;
constexpr unsigned MOD_SWEEP_RANDOM_SETS = 16;
// Whatever scale test_chunks applies, a run has at least eight chunks. Gates are redrawn every
// fourth chunk, so even the shortest run sees two gate patterns, at chunks 0 and 4.
const size_t MOD_SWEEP_CHUNKS = test_chunks(24) < 8 ? 8 : test_chunks(24);
const size_t MOD_SWEEP_RANDOM_CHUNKS = test_chunks(2000);

// Returns an empty string when every chunk passes, otherwise the first fault found. The copy of
// the slot overwrites bytes[0], and build() picks the class from that byte, so the caller's slot
// must carry the type there too.
std::string run(unsigned type, const unsigned char* bytes, const float* mapping, size_t chunks, std::mt19937& rng) {
    auto rig = make_mod_rig(static_cast<unsigned char>(type));
    std::memcpy(rig->bytes, bytes, sizeof rig->bytes);
    std::memcpy(rig->mapping, mapping, sizeof rig->mapping);
    if (!rig->build()) return "not built";
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::uniform_int_distribution<int> die(0, 7);
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        // Starts at 1, so audio block 0 keeps the zeros from the rig's constructor.
        for (unsigned b = 1; b < SYNTH_DSP_MOD_AUDIO_BLOCKS; ++b)
            for (float& x : rig->audio[b]) x = noise(rng);
        if (chunk % 8 == 0)
            for (float& v : rig->value_sources) v = noise(rng);
        // A fresh draw in each chunk, set with a chance of one in eight, also wipes the flags the
        // class itself raised in the chunk before.
        for (unsigned char& t : rig->triggers) t = die(rng) == 0;
        if (chunk % 4 == 0)
            for (unsigned char& g : rig->gates) g = die(rng) < 4;
        // Only the step is counted. Building the rig and the fault strings may allocate, so both
        // stay outside the counted span.
        alloc_counter_start();
        const float out = rig->step();
        const unsigned long allocations = alloc_counter_stop();
        if (allocations != 0) return "allocates while rendering";
        if (!std::isfinite(out) || std::fabs(out) > MOD_SWEEP_BOUND)
            return "chunk " + std::to_string(chunk) + " gives " + std::to_string(out);
    }
    return {};
}

class ModSweep : public testing::TestWithParam<unsigned> {};

TEST_P(ModSweep, EveryByteOfEveryParameterGivesFiniteOutputInRange) {
    const unsigned type = GetParam();
    {
        // A throwaway rig asks the factory first, so a type it returns null for is skipped here
        // instead of failing as "not built" inside run().
        auto probe = make_mod_rig(static_cast<unsigned char>(type));
        if (!probe->build()) GTEST_SKIP() << "not built";
    }
    const unsigned section = METAPATCH_SECTION_MOD;
    const metapatch_module_t& m = model_module(section, type);
    // Seeding with the type makes a failure repeat. The one generator runs on through all
    // settings, so skipping or reordering a setting changes the noise that the later ones get.
    std::mt19937 rng(type);
    const float no_mapping[SYNTH_MAPPING_RESULTS] = {};
    unsigned char bytes[SYNTH_DSP_MOD_SLOT_BYTES];
    for (unsigned k = 0; k < m.param_count; ++k) {
        const metapatch_param_t& param = m.params[k];
        // Parameter 0 is the type byte; changing it would make build() create another class.
        if (param.index == 0) continue;
        for (unsigned v = 0; v < 128; ++v) {
            // Refilled with the defaults for each value, so one parameter at a time departs from
            // them.
            model_fill_slot(section, type, model_setting::defaults, bytes);
            bytes[param.index] = model_param_clamp(param, v);
            const std::string fault = run(type, bytes, no_mapping, MOD_SWEEP_CHUNKS, rng);
            ASSERT_TRUE(fault.empty()) << m.id << ", " << param.id << "=" << v << ": " << fault;
        }
    }
    for (unsigned set = 0; set < MOD_SWEEP_RANDOM_SETS; ++set) {
        float mapping[SYNTH_MAPPING_RESULTS] = {};
        model_fill_slot(section, type, model_setting::defaults, bytes);
        for (unsigned k = 0; k < m.param_count; ++k) {
            const metapatch_param_t& param = m.params[k];
            if (param.index == 0) continue;
            // About one in six mappable plain parameters gets a mapped byte: the top bit set and a
            // result index below it, so r = 5 gives 0x85. The result ranges from -16 to 143, on
            // purpose wider than the 0..127 of a plain byte. Two parameters may draw the same r;
            // they then share the value written last.
            if (param.type->kind == METAPATCH_KIND_PLAIN && param.type->mappable && rng() % 6 == 0) {
                const unsigned r = rng() % SYNTH_MAPPING_RESULTS;
                bytes[param.index] = static_cast<unsigned char>(0x80u | r);
                mapping[r] = float(int(rng() % 160) - 16);
            } else {
                bytes[param.index] = model_param_clamp(param, rng() % 128);
            }
        }
        const std::string fault = run(type, bytes, mapping, MOD_SWEEP_RANDOM_CHUNKS, rng);
        ASSERT_TRUE(fault.empty()) << m.id << ", random " << set << ": " << fault;
    }
}

// Type numbers start at 1 and Range leaves out its end, hence the + 1 to reach the last class.
INSTANTIATE_TEST_SUITE_P(AllClasses, ModSweep, testing::Range(1u, SYNTH_DSP_MOD_TYPE_COUNT + 1u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names and needs them unique, which the catalogue ids must therefore
                             // satisfy.
                             return std::string(model_module(METAPATCH_SECTION_MOD, info.param).id);
                         });

} // namespace
