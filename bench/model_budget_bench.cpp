// The speed budget of every model the factories build: one voice's 48-sample
// chunk per iteration, at the catalogue defaults and at the lowest and highest
// setting of every parameter. Each line prints the time per chunk, the
// model's estimated cost at those settings and their ratio: a model is within
// its budget when `ratio` is at most 40 ns (the aim is 25 ns). Run pinned to
// one core and take the best of five, e.g. `taskset -c 2
// build/bench/model_budget_bench --benchmark_repetitions=5
// --benchmark_filter=osc/`.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>

#include "bench/bench_flush.h"
#include "synth/dsp_random.h"
#include "synth/synth_dsp_control.h"
#include "synth/synth_dsp_patch.h"
#include "tests/support/model_slots.h"
#include "tests/synth/fx/fx_rig.h"
#include "tests/synth/mod/mod_rig.h"
#include "tests/synth/osc/osc_rig.h"

namespace {

// Inputs cycle through this many chunks of noise, so no model sees a
// periodic input it could settle on.
constexpr unsigned NOISE_CHUNKS = 64;
// Triggers fire and gates toggle this often, so envelopes and percussion keep
// working instead of decaying into their cheapest state.
constexpr unsigned TRIGGER_PERIOD = 250;
constexpr double BENCH_NOTE = 60.0;

struct noise_bank {
    // The first chunks again at the end, for readers of several blocks.
    static constexpr unsigned EXTRA = SYNTH_DSP_MOD_AUDIO_BLOCKS;
    alignas(16) float x[NOISE_CHUNKS + EXTRA][SYNTH_CHUNK];
    explicit noise_bank(unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (unsigned k = 0; k < NOISE_CHUNKS; ++k)
            for (float& v : x[k]) v = d(rng);
        for (unsigned k = 0; k < EXTRA; ++k) std::memcpy(x[NOISE_CHUNKS + k], x[k], sizeof x[k]);
    }
};

void report(benchmark::State& state, float cost) {
    const double chunks = double(state.iterations());
    state.counters["cost"] = cost;
    state.counters["ns_per_chunk"] = benchmark::Counter(chunks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ratio"] =
        benchmark::Counter(chunks * double(cost), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void run_osc(benchmark::State& state, unsigned type, model_setting setting) {
    bench_flush_denormals();
    dsp_random_seed(1);
    auto rig = make_osc_rig(static_cast<unsigned char>(type), BENCH_NOTE);
    model_fill_slot(METAPATCH_SECTION_OSC, type, setting, rig->bytes);
    const auto noise = std::make_unique<noise_bank>(type);
    unsigned chunk = 0;
    for (auto _ : state) {
        const unsigned k = chunk % NOISE_CHUNKS;
        rig->record.input_left = noise->x[k];
        rig->record.input_right = noise->x[(k + 1) % NOISE_CHUNKS];
        rig->triggers[1] = chunk % TRIGGER_PERIOD == 0;
        rig->osc->process(rig->record);
        rig->record.start = false;
        benchmark::DoNotOptimize(rig->output[0]);
        ++chunk;
    }
    report(state, model_cost(METAPATCH_SECTION_OSC, type, rig->bytes));
}

void run_fx(benchmark::State& state, unsigned type, model_setting setting) {
    bench_flush_denormals();
    dsp_random_seed(1);
    auto rig = make_fx_rig(static_cast<unsigned char>(type));
    model_fill_slot(METAPATCH_SECTION_FX, type, setting, rig->bytes);
    for (float& l : rig->levels) l = 1.0f;
    rig->build();
    const auto noise = std::make_unique<noise_bank>(type);
    unsigned chunk = 0;
    // Both buses carry a signal, so two-input effects work on real input.
    for (auto _ : state) {
        const unsigned k = chunk % NOISE_CHUNKS;
        std::memcpy(rig->main, noise->x[k], sizeof rig->main);
        std::memcpy(rig->aux, noise->x[(k + 7) % NOISE_CHUNKS], sizeof rig->aux);
        rig->triggers[1] = chunk % TRIGGER_PERIOD == 0;
        rig->gates[1] = chunk % TRIGGER_PERIOD < TRIGGER_PERIOD / 2;
        rig->record.clock = uint32_t(uint64_t(chunk) * 24u / 500u);
        rig->fx->process(rig->record);
        benchmark::DoNotOptimize(rig->main[0]);
        benchmark::DoNotOptimize(rig->aux[0]);
        ++chunk;
    }
    report(state, model_cost(METAPATCH_SECTION_FX, type, rig->bytes));
}

// The rig's own share of every mod/ line: the same loop and call around a
// class that only writes its output. Kept out of line, so that the compiler's
// guess at the one class it can see still pays for a call.
class bench_empty_mod final : public synth_dsp_mod {
public:
    __attribute__((noinline)) void process(synth_dsp_mod_process_param_t& p) override {
        p.output = 0.0f;
        asm volatile("");
    }
};

// Inputs advance by one noise chunk per iteration; the bank repeats its first
// blocks at its end so each block is one pointer step from the last, and the
// trigger and gate follow a counter, so the loop itself costs only a few
// instructions beside the call (see mod/rig_only).
template <bool Empty>
void run_mod(benchmark::State& state, unsigned type, model_setting setting) {
    bench_flush_denormals();
    dsp_random_seed(1);
    auto rig = make_mod_rig(static_cast<unsigned char>(type));
    model_fill_slot(METAPATCH_SECTION_MOD, type, setting, rig->bytes);
    if constexpr (Empty) {
        rig->mod = new (rig->block.bytes) bench_empty_mod;
    } else {
        rig->build();
    }
    const auto noise = std::make_unique<noise_bank>(type);
    for (unsigned v = 0; v < SYNTH_VALUE_SOURCES; ++v) rig->value_sources[v] = noise->x[0][v % SYNTH_CHUNK];
    unsigned chunk = 0, period = 0;
    for (auto _ : state) {
        const float* block = noise->x[chunk];
        for (unsigned b = 1; b < SYNTH_DSP_MOD_AUDIO_BLOCKS; ++b) rig->record.audio[b] = block + b * SYNTH_CHUNK;
        rig->triggers[1] = period == 0;
        rig->gates[1] = period < TRIGGER_PERIOD / 2;
        benchmark::DoNotOptimize(rig->step());
        chunk = chunk + 1 < NOISE_CHUNKS ? chunk + 1 : 0;
        period = period + 1 < TRIGGER_PERIOD ? period + 1 : 0;
    }
    if constexpr (Empty) {
        state.counters["ns_per_chunk"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    } else {
        report(state, model_cost(METAPATCH_SECTION_MOD, type, rig->bytes));
    }
}

// The engine's own dispatch: all sixteen slots hold one class and run
// through the graph's modulator stage, the line reports time per slot. With
// the empty class it is the least a modulator can cost in a voice.
template <bool Empty>
void run_mod_stage(benchmark::State& state, unsigned type, model_setting setting) {
    bench_flush_denormals();
    dsp_random_seed(1);
    struct stage_rig {
        synth_dsp_mod_block_t blocks[SYNTH_DSP_MOD_SLOTS];
        synth_dsp_mod_arena_t arenas[SYNTH_DSP_MOD_SLOTS];
        unsigned char patch[SYNTH_DSP_MAPPING_OFFSET];
        float value_sources[SYNTH_VALUE_SOURCES];
        unsigned char triggers[SYNTH_TRIGGER_SOURCES];
        unsigned char gates[SYNTH_GATE_SOURCES];
        float pitch[SYNTH_DSP_PITCH_SOURCES];
        float mapping[SYNTH_MAPPING_RESULTS];
        unsigned char built[SYNTH_DSP_MOD_SLOTS];
        unsigned char* objects[SYNTH_DSP_MOD_SLOTS];
        unsigned char* arena_starts[SYNTH_DSP_MOD_SLOTS];
    };
    const auto rig = std::make_unique<stage_rig>();
    std::memset(rig->patch, 0, sizeof rig->patch);
    std::memset(rig->triggers, 0, sizeof rig->triggers);
    std::memset(rig->gates, 0, sizeof rig->gates);
    std::memset(rig->pitch, 0, sizeof rig->pitch);
    std::memset(rig->mapping, 0, sizeof rig->mapping);
    const auto noise = std::make_unique<noise_bank>(type);
    for (unsigned v = 0; v < SYNTH_VALUE_SOURCES; ++v) rig->value_sources[v] = noise->x[0][v % SYNTH_CHUNK];
    for (unsigned k = 0; k < SYNTH_DSP_MOD_SLOTS; ++k) {
        unsigned char* bytes = rig->patch + SYNTH_DSP_MOD_OFFSET + k * SYNTH_DSP_SLOT_STRIDE;
        model_fill_slot(METAPATCH_SECTION_MOD, type, setting, bytes);
        rig->arena_starts[k] = rig->arenas[k].bytes;
        if constexpr (Empty) {
            rig->objects[k] = reinterpret_cast<unsigned char*>(new (rig->blocks[k].bytes) bench_empty_mod);
        } else {
            rig->objects[k] =
                synth_dsp_make_mod(metapatch_type_mod_type_t(type), rig->blocks[k].bytes, rig->arena_starts[k]);
        }
        rig->built[k] = static_cast<unsigned char>(type);
    }
    synth_dsp_mod_slots_t slots{rig->objects, rig->blocks, rig->arena_starts, rig->built};
    synth_dsp_control_io_t io{};
    io.patch = rig->patch;
    io.mapping_results = rig->mapping;
    io.value_sources = rig->value_sources;
    io.gate_flags = rig->gates;
    io.trigger_flags = rig->triggers;
    io.pitch = rig->pitch;
    // Block 0 is silence, as the graph hands it.
    alignas(16) static const float silence[SYNTH_CHUNK] = {};
    const float* audio[SYNTH_DSP_MOD_AUDIO_BLOCKS] = {silence};
    unsigned chunk = 0, period = 0;
    uint32_t clock = 0;
    for (auto _ : state) {
        const float* block = noise->x[chunk];
        for (unsigned b = 1; b < SYNTH_DSP_MOD_AUDIO_BLOCKS; ++b) audio[b] = block + b * SYNTH_CHUNK;
        rig->triggers[1] = period == 0;
        rig->gates[1] = period < TRIGGER_PERIOD / 2;
        synth_dsp_modulator_stage(slots, io, audio, clock / 500u);
        benchmark::DoNotOptimize(rig->value_sources[metapatch_type_value_source_mod1]);
        clock += 24u;
        chunk = chunk + 1 < NOISE_CHUNKS ? chunk + 1 : 0;
        period = period + 1 < TRIGGER_PERIOD ? period + 1 : 0;
    }
    for (unsigned k = 0; k < SYNTH_DSP_MOD_SLOTS; ++k)
        if (slots.objects[k] != nullptr) synth_dsp_mod_object(slots.objects[k])->~synth_dsp_mod();
    const double calls = double(state.iterations()) * SYNTH_DSP_MOD_SLOTS;
    state.counters["ns_per_chunk"] = benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if constexpr (!Empty) {
        const float cost = model_cost(METAPATCH_SECTION_MOD, type, rig->patch + SYNTH_DSP_MOD_OFFSET);
        state.counters["cost"] = cost;
        state.counters["ratio"] =
            benchmark::Counter(calls * double(cost), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

bool osc_built(unsigned type) { return make_osc_rig(static_cast<unsigned char>(type))->osc != nullptr; }
bool fx_built(unsigned type) { return make_fx_rig(static_cast<unsigned char>(type))->build(); }
bool mod_built(unsigned type) { return make_mod_rig(static_cast<unsigned char>(type))->build(); }

void register_all() {
    const struct {
        model_setting setting;
        const char* name;
    } settings[] = {{model_setting::defaults, "defaults"},
                    {model_setting::lowest, "lowest"},
                    {model_setting::highest, "highest"}};
    for (unsigned type = 1; type <= SYNTH_DSP_OSC_TYPE_LAST_MODEL; ++type) {
        if (!osc_built(type)) continue;
        for (const auto& s : settings)
            benchmark::RegisterBenchmark(
                ("osc/" + std::string(model_module(METAPATCH_SECTION_OSC, type).id) + "/" + s.name).c_str(),
                [type, setting = s.setting](benchmark::State& st) { run_osc(st, type, setting); });
    }
    for (unsigned type = 1; type <= SYNTH_DSP_FX_TYPE_LAST; ++type) {
        if (!fx_built(type)) continue;
        for (const auto& s : settings)
            benchmark::RegisterBenchmark(
                ("fx/" + std::string(model_module(METAPATCH_SECTION_FX, type).id) + "/" + s.name).c_str(),
                [type, setting = s.setting](benchmark::State& st) { run_fx(st, type, setting); });
    }
    for (unsigned type = 1; type <= SYNTH_DSP_MOD_TYPE_COUNT; ++type) {
        if (!mod_built(type)) continue;
        for (const auto& s : settings)
            benchmark::RegisterBenchmark(
                ("mod/" + std::string(model_module(METAPATCH_SECTION_MOD, type).id) + "/" + s.name).c_str(),
                [type, setting = s.setting](benchmark::State& st) { run_mod<false>(st, type, setting); });
    }
    benchmark::RegisterBenchmark("mod/rig_only", [](benchmark::State& st) {
        run_mod<true>(st, metapatch_type_mod_type_latch, model_setting::defaults);
    });
    benchmark::RegisterBenchmark("mod_stage/rig_only", [](benchmark::State& st) {
        run_mod_stage<true>(st, metapatch_type_mod_type_latch, model_setting::defaults);
    });
    for (unsigned type = 1; type <= SYNTH_DSP_MOD_TYPE_COUNT; ++type) {
        if (!mod_built(type)) continue;
        benchmark::RegisterBenchmark(
            ("mod_stage/" + std::string(model_module(METAPATCH_SECTION_MOD, type).id) + "/defaults").c_str(),
            [type](benchmark::State& st) { run_mod_stage<false>(st, type, model_setting::defaults); });
    }
}

} // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
