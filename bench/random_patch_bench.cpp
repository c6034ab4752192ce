// Whole random patches within the load estimate: a fixed set of patches built
// only from the module types the factories build today (asked of the
// factories, so new models join as they land), each below 85 % by
// metapatch_cpu_load, played by sixteen held voices through the whole engine.
// Each line prints the patch's estimated load and how many times faster than
// real time it renders ("x_realtime"); the program ends with the worst of
// them and the patch that gave it. Run pinned with repetitions, e.g.
// `taskset -c 2 build/bench/random_patch_bench --benchmark_repetitions=5`:
// each patch counts with its best run. The heavy patch that ignores the
// estimate stays in poly_bench.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_flush.h"
#include "patch/catalogue/metapatch_cpu_load.h"
#include "patch/patch.h"
#include "patch/patch_defaults.h"
#include "synth/synth_poly.h"
#include "tests/support/model_slots.h"
#include "tests/synth/fx/fx_rig.h"
#include "tests/synth/mod/mod_rig.h"
#include "tests/synth/osc/osc_rig.h"

namespace {

constexpr unsigned PATCHES = 24;
// With the seed fixed, the same type lists and the same standard library give the same patches on
// each run. A newly built type changes the lists and so the patches drawn.
constexpr unsigned SEED = 2026;
constexpr float LOAD_LIMIT = 85.0f;
constexpr unsigned VOICES = 16;
constexpr unsigned CHUNKS_PER_ITERATION = 100; // 0.1 s of audio
constexpr double SECONDS_PER_ITERATION = 0.1;
constexpr unsigned WARMUP_CHUNKS = 300;        // past the fade-in and the attacks
constexpr double SLOT_FILLED = 0.75;           // chance that a module slot holds a model

// One entry outlives the benchmark runs that use it. best_realtime keeps the highest speed seen so
// far, and 0 means that the patch has not been measured.
struct random_patch {
    patch_t patch;
    float load;
    std::string description;
    double best_realtime = 0.0;
};

// Finds the usable types by trying to build each one in a test rig. Counting starts at 1 because
// make_patch leaves an empty slot at type 0.
std::vector<unsigned> built_types(unsigned section) {
    std::vector<unsigned> types;
    if (section == METAPATCH_SECTION_OSC) {
        for (unsigned t = 1; t <= SYNTH_DSP_OSC_TYPE_LAST_MODEL; ++t)
            if (make_osc_rig(static_cast<unsigned char>(t))->osc != nullptr) types.push_back(t);
    } else if (section == METAPATCH_SECTION_FX) {
        for (unsigned t = 1; t <= SYNTH_DSP_FX_TYPE_LAST; ++t)
            if (make_fx_rig(static_cast<unsigned char>(t))->build()) types.push_back(t);
    } else {
        for (unsigned t = 1; t <= SYNTH_DSP_MOD_TYPE_COUNT; ++t)
            if (make_mod_rig(static_cast<unsigned char>(t))->build()) types.push_back(t);
    }
    return types;
}

// Every parameter of the slot's current type but the type byte at random.
void randomise_params(unsigned char* patch, unsigned section, unsigned slot, std::mt19937& rng) {
    const metapatch_section_t& s = metapatch_section[section];
    unsigned char* bytes = metapatch_module_param(patch, {static_cast<unsigned char>(section), static_cast<unsigned char>(slot)});
    // The module is looked up from the slot's bytes, so the type has to be in place before this
    // function is called.
    const metapatch_module_t* module = metapatch_slot_module(s, slot, bytes);
    if (module == nullptr) return;
    for (unsigned k = 0; k < module->param_count; ++k) {
        const metapatch_param_t& param = module->params[k];
        // Changing the type here would leave the remaining values drawn for the wrong module.
        // Mappings have no such type byte, so their parameter 0 is drawn like the others.
        if (param.index == 0 && (section == METAPATCH_SECTION_OSC || section == METAPATCH_SECTION_FX ||
                                 section == METAPATCH_SECTION_MOD))
            continue;
        // The draw covers 0 to 127, and the clamp then brings it into what this parameter accepts.
        bytes[param.index] = model_param_clamp(param, rng() % 128);
    }
}

std::string type_name(unsigned section, unsigned type) { return model_module(section, type).id; }

// Draws complete patches until one falls below the load limit. The generator runs on between
// attempts, so a rejected patch is followed by a different one; the loop has no limit on attempts
// and relies on a light enough patch turning up.
random_patch make_patch(std::mt19937& rng, const std::vector<unsigned> (&types)[3]) {
    const unsigned sections[3] = {METAPATCH_SECTION_OSC, METAPATCH_SECTION_FX, METAPATCH_SECTION_MOD};
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (;;) {
        random_patch r{patch_default(), 0.0f, {}};
        std::string text;
        for (unsigned s = 0; s < 3; ++s) {
            const unsigned section = sections[s];
            for (unsigned slot = 0; slot < metapatch_section[section].slot_count; ++slot) {
                unsigned char* bytes = metapatch_module_param(
                    r.patch.param, {static_cast<unsigned char>(section), static_cast<unsigned char>(slot)});
                // Removes what the default patch has in this slot, so a slot that is skipped below
                // stays empty.
                std::fill(bytes, bytes + metapatch_section[section].stride, 0);
                // A section without buildable types is left empty, which also keeps the modulo
                // below from dividing by zero. Otherwise a draw above 0.75 skips the slot, so
                // about 18 of 24 slots are filled on average.
                if (types[s].empty() || chance(rng) > SLOT_FILLED) continue;
                const unsigned type = types[s][rng() % types[s].size()];
                // Defaults go in first: they give randomise_params the type it looks up, and they
                // remain in any byte it does not draw.
                model_fill_slot(section, type, model_setting::defaults, bytes);
                randomise_params(r.patch.param, section, slot, rng);
                text += type_name(section, type) + " ";
            }
        }
        // The added 1 makes a full set possible: with 32 mapping slots the result runs from 0 to
        // 32. Slots from this count upwards keep the default patch's mappings.
        const unsigned mappings = rng() % (metapatch_section[METAPATCH_SECTION_MAPPINGS].slot_count + 1);
        for (unsigned m = 0; m < mappings; ++m) randomise_params(r.patch.param, METAPATCH_SECTION_MAPPINGS, m, rng);
        text += std::to_string(mappings) + " mappings";
        r.load = metapatch_cpu_load(r.patch.param);
        r.description = text;
        if (r.load < LOAD_LIMIT) return r;
    }
}

// The set is built on the first call and then shared by reference, so speeds stored by the
// benchmark runs are still there when main looks for the worst patch.
std::vector<random_patch>& patches() {
    static std::vector<random_patch> set = [] {
        const std::vector<unsigned> types[3] = {built_types(METAPATCH_SECTION_OSC), built_types(METAPATCH_SECTION_FX),
                                                built_types(METAPATCH_SECTION_MOD)};
        std::mt19937 rng(SEED);
        std::vector<random_patch> v;
        for (unsigned k = 0; k < PATCHES; ++k) v.push_back(make_patch(rng, types));
        return v;
    }();
    return set;
}

// Reads the processor time of the calling thread, so time in which the system runs something else
// on the core is not counted.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_random_patch(benchmark::State& state, unsigned index) {
    bench_flush_denormals();
    // Must be a reference: a copy would lose the best speed when this run ends.
    random_patch& r = patches()[index];
    synth_mapping_t mapping = synth_mapping_default;
    // Each run starts with a new engine, so no voices or effect tails carry over from another
    // patch or repetition.
    auto poly = std::make_unique<synth_poly>(mapping);
    float input[SYNTH_CHUNK] = {}, left[SYNTH_CHUNK], right[SYNTH_CHUNK];
    double now = 0.0;
    const auto chunk = [&] {
        poly->process(r.patch.param, static_cast<unsigned>(now), now, nullptr, 0, input, input, left, right);
        now += 1.0;
    };
    for (unsigned n = 0; n < VOICES; ++n) {
        // Sixteen note-on messages at velocity 100, from note 36 to 36 + 3 * 15 = 81. One chunk is
        // rendered after each, so the voices start one after another.
        const unsigned char note[] = {0x90, static_cast<unsigned char>(36 + 3 * n), 100};
        poly->process_midi(note, sizeof note, static_cast<unsigned>(now));
        chunk();
    }
    for (unsigned c = 0; c < WARMUP_CHUNKS; ++c) chunk();
    // Taken after the warm-up, so neither building the patches nor starting the voices counts
    // towards the speed.
    const double start = thread_seconds();
    for (auto _ : state) {
        for (unsigned c = 0; c < CHUNKS_PER_ITERATION; ++c) chunk();
        benchmark::DoNotOptimize(left[0]);
    }
    const double spent = thread_seconds() - start;
    const double audio = double(state.iterations()) * SECONDS_PER_ITERATION;
    // For example, 20 iterations are 2 s of audio; rendered in 0.5 s of processor time they give
    // 4x. The check avoids a division by zero when the clock has not advanced.
    if (spent > 0.0) r.best_realtime = std::max(r.best_realtime, audio / spent);
    state.counters["load"] = r.load;
    state.counters["x_realtime"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
    state.SetLabel(r.description);
}

} // namespace

int main(int argc, char** argv) {
    // Registration only stores the index, captured by value because the lambda runs after the loop
    // has ended. The patches are not built until something first asks for them.
    for (unsigned k = 0; k < PATCHES; ++k)
        benchmark::RegisterBenchmark(("random_patch/" + std::to_string(k)).c_str(),
                                     [k](benchmark::State& st) { BM_random_patch(st, k); })
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const random_patch* worst = nullptr;
    unsigned worst_index = 0;
    for (unsigned k = 0; k < PATCHES; ++k) {
        const random_patch& r = patches()[k];
        // A patch left out by a command-line filter still has 0 and is skipped, as it would
        // otherwise always be the worst. On a tie the lower index stays.
        if (r.best_realtime > 0.0 && (worst == nullptr || r.best_realtime < worst->best_realtime)) {
            worst = &r;
            worst_index = k;
        }
    }
    if (worst != nullptr)
        std::printf("worst: %.1fx real time, random_patch/%u (load %.1f %%): %s\n", worst->best_realtime, worst_index,
                    worst->load, worst->description.c_str());
    return 0;
}
