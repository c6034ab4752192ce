// Speed of the per-voice graph: held voices of the default patch and of a
// heavy patch (the costliest models built so far in every slot and 32
// smoothed mappings), and a reset onto the heavy patch, the worst single
// piece of work of a program change. Flush-to-zero is on, as in the
// processor. The counter "x_realtime" is seconds of audio per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_flush.h"
#include "patch/metapatch.h"
#include "patch/patch.h"
#include "patch/patch_defaults.h"
#include "synth/synth_dsp.h"

namespace {

// One chunk is 48 samples at 48 kHz, which is 1 ms; bench_graph counts time_ms up by one per chunk
// to match.
constexpr double CHUNK_SECONDS = 0.001;

// One voice holding a single note. input points into the notes and velocities arrays of the same
// object, so a voice must not move once built; bench_graph keeps each behind its own pointer, so
// that growth of its vector leaves them in place.
struct bench_voice {
    // Declared before dsp, so it is destroyed after it and the voice never outlives the memory it
    // was set up with. The trailing parentheses zero the arena.
    std::unique_ptr<unsigned char[]> arena{new unsigned char[SYNTH_DSP_ARENA_SIZE]()};
    std::unique_ptr<synth_dsp> dsp{new synth_dsp()};
    unsigned char notes[SYNTH_NOTE_LIST_CAPACITY] = {};
    unsigned char velocities[SYNTH_NOTE_LIST_CAPACITY] = {};
    synth_input_t input{};

    bench_voice(unsigned char* patch, unsigned char note) {
        // The arena has to be handed over before reset, which puts the patch's modules in place.
        dsp->setup(arena.get());
        dsp->reset(patch);
        notes[0] = note;
        velocities[0] = 100;
        // The held, latched and slot lists all view the same two arrays, each with a length of
        // one.
        input.held = {notes, velocities, 1};
        input.latched = {notes, velocities, 1};
        input.slots = {notes, velocities, 1};
        input.note = note;
        input.velocity = 100.0f / 127.0f;
        input.note_on_count = 1;
        // Marks the start of the note for the first chunk only; bench_graph::chunk clears it after
        // that.
        input.retrigger = 1;
    }
};

// A set of voices that share one patch and are mixed to mono. The patch is copied in because the
// voices take it through a non-const pointer, and it has to stay at one address while they run.
struct bench_graph {
    unsigned char patch[PATCH_PARAM_BYTES];
    std::vector<std::unique_ptr<bench_voice>> voices;
    float in[SYNTH_CHUNK] = {};
    float left[SYNTH_CHUNK];
    float right[SYNTH_CHUNK];
    float sum[SYNTH_CHUNK];
    unsigned time_ms = 1;

    bench_graph(const unsigned char* p, unsigned count) {
        // The size is that of the whole member array, so p must point at PATCH_PARAM_BYTES
        // readable bytes.
        std::memcpy(patch, p, sizeof patch);
        // The notes lie three semitones apart: sixteen voices cover 48 to 48 + 3 * 15 = 93.
        for (unsigned v = 0; v < count; ++v)
            voices.push_back(std::make_unique<bench_voice>(patch, static_cast<unsigned char>(48 + 3 * v)));
        for (unsigned c = 0; c < 50; ++c) chunk(); // past the fade-in
    }
    void chunk() {
        std::memset(sum, 0, sizeof sum);
        for (auto& v : voices) {
            // left and right are shared by the voices, so each voice's output is added to sum
            // before the next one runs.
            v->dsp->process(v->input, in, in, left, right, patch, 1.0f, false, 0, time_ms, tuning_table_default,
                            nullptr, SYNTH_DSP_MONITOR_NONE);
            // Without this every chunk would start the note again, and the benchmark would time
            // attacks instead of held notes.
            v->input.retrigger = 0;
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) sum[i] += left[i] + right[i];
        }
        ++time_ms;
    }
};

// The built type of a section with the highest fixed cost, or 0.
template <class Probe>
unsigned char costliest_type(unsigned section, unsigned first, unsigned last, Probe&& probe) {
    const metapatch_section_t& s = metapatch_section[section];
    unsigned char best = 0;
    float best_cost = -1.0f;
    // Both limits are needed: last bounds what the factory is asked for, and type_count bounds the
    // index into the section's modules.
    for (unsigned t = first; t <= last && t < s.type_count; ++t) {
        if (!probe(static_cast<unsigned char>(t))) continue;
        // best_cost starts below zero, so a built type with a cost of 0 still beats having none.
        // On a tie the lower type number stays, as only a greater cost replaces it.
        const float cost = s.modules[t].cost;
        if (cost > best_cost) best = static_cast<unsigned char>(t), best_cost = cost;
    }
    return best;
}

void set_defaults(unsigned char* patch, unsigned section, unsigned slot, unsigned char type) {
    unsigned char* bytes =
        metapatch_module_param(patch, {static_cast<unsigned char>(section), static_cast<unsigned char>(slot)});
    // The type is written first because the lookup below finds the module from the patch itself.
    bytes[0] = type;
    const metapatch_module_t* module =
        metapatch_module(patch, {static_cast<unsigned char>(section), static_cast<unsigned char>(slot)});
    // With no module for the type, only the type byte has changed and the slot's other bytes keep
    // their values.
    if (module == nullptr) return;
    // Starts at 1 because byte 0 holds the type, and writing a default there would replace it.
    for (unsigned k = 1; k < module->param_count; ++k) bytes[k] = module->params[k].default_value;
}

// The built effect type whose arena use is largest: the most memory a
// rebuild clears.
unsigned char largest_arena_fx() {
    alignas(64) static synth_dsp_fx_block_t block;
    static std::unique_ptr<unsigned char[]> arena(new (std::align_val_t(64)) unsigned char[SYNTH_DSP_FX_ARENA_SIZE]);
    unsigned char best = 0;
    for (unsigned t = 1; t <= SYNTH_DSP_FX_TYPE_LAST; ++t) {
        unsigned char* o = synth_dsp_make_fx(static_cast<metapatch_type_fx_type_t>(t), block.bytes, arena.get());
        if (o == nullptr) continue;
        // The next candidate is built in the same storage, so this one has to be destroyed first.
        synth_dsp_fx_object(o)->~synth_dsp_fx();
        // The test for 0 accepts the first type that builds even if it uses no arena; after that
        // only a larger use wins.
        if (best == 0 || synth_dsp_fx_arena_use[t] > synth_dsp_fx_arena_use[best]) best = static_cast<unsigned char>(t);
    }
    return best;
}

// Starts from the default patch, finds the costliest type of each section by really building each
// candidate, then overwrites all the slots and mappings. One arena serves all three factories
// because each probe destroys its object before the next is made.
patch_t heavy_patch() {
    patch_t p = patch_default();
    alignas(64) static synth_dsp_osc_block_t osc_block;
    alignas(64) static synth_dsp_fx_block_t fx_block;
    alignas(64) static synth_dsp_mod_block_t mod_block;
    static std::unique_ptr<unsigned char[]> arena(new (std::align_val_t(64)) unsigned char[SYNTH_DSP_FX_ARENA_SIZE]);
    const unsigned char osc = costliest_type(METAPATCH_SECTION_OSC, 1, SYNTH_DSP_OSC_TYPE_LAST_MODEL, [&](unsigned char t) {
        synth_dsp_osc* o = synth_dsp_make_osc(t, osc_block.bytes, arena.get());
        if (o) o->~synth_dsp_osc();
        // Only the pointer's value is compared here; the object it pointed at is already gone.
        return o != nullptr;
    });
    const unsigned char fx = costliest_type(METAPATCH_SECTION_FX, 1, SYNTH_DSP_FX_TYPE_LAST, [&](unsigned char t) {
        unsigned char* o = synth_dsp_make_fx(static_cast<metapatch_type_fx_type_t>(t), fx_block.bytes, arena.get());
        if (o) synth_dsp_fx_object(o)->~synth_dsp_fx();
        return o != nullptr;
    });
    const unsigned char mod = costliest_type(METAPATCH_SECTION_MOD, 1, SYNTH_DSP_MOD_TYPE_COUNT, [&](unsigned char t) {
        unsigned char* o = synth_dsp_make_mod(static_cast<metapatch_type_mod_type_t>(t), mod_block.bytes, arena.get());
        if (o) synth_dsp_mod_object(o)->~synth_dsp_mod();
        return o != nullptr;
    });
    // If no type of a section could be built, costliest_type gave 0 and its slots are written with
    // type 0.
    for (unsigned k = 0; k < SYNTH_DSP_OSC_SLOTS; ++k) set_defaults(p.param, METAPATCH_SECTION_OSC, k, osc);
    for (unsigned k = 0; k < SYNTH_DSP_FX_SLOTS; ++k) set_defaults(p.param, METAPATCH_SECTION_FX, k, fx);
    for (unsigned k = 0; k < SYNTH_DSP_MOD_SLOTS; ++k) set_defaults(p.param, METAPATCH_SECTION_MOD, k, mod);
    // Thirty-two smoothed mappings from the modulators and controllers onto
    // the first destinations of the oscillators and effects.
    for (unsigned m = 0; m < SYNTH_DSP_MAPPINGS; ++m) {
        // m % 8 picks the module and m / 8 the parameter, so no two mappings share a destination.
        // Mapping 13 goes to the sixth module from osc1, parameter index 1, with mod1 + 13 as its
        // source.
        const unsigned char target = static_cast<unsigned char>(metapatch_type_module_list_osc1 + m % 8);
        unsigned char* b = metapatch_module_param(p.param, {METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(m)});
        // Without a built modulator the modulator sources would have nothing behind them, so the
        // random source takes their place.
        b[METAPATCH_MAPPING_SOURCE] = static_cast<unsigned char>(
            mod ? unsigned(metapatch_type_value_source_mod1) + m % 16 : unsigned(metapatch_type_value_source_random));
        b[METAPATCH_MAPPING_DESTINATION_MODULE] = target;
        b[METAPATCH_MAPPING_DESTINATION_PARAM] = static_cast<unsigned char>(m / 8);
        b[METAPATCH_MAPPING_AMOUNT] = 80;
        b[METAPATCH_MAPPING_MAX] = 127;
        b[METAPATCH_MAPPING_CURVE] = 40;
        b[METAPATCH_MAPPING_SMOOTHING] = 64;
        b[METAPATCH_MAPPING_SCALE] = 127;
    }
    return p;
}

// Flushing is switched on before the graph is built, because its constructor already renders 50
// chunks.
void held_voices(benchmark::State& state, const patch_t& patch) {
    bench_flush_denormals();
    bench_graph graph(patch.param, static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        graph.chunk();
        benchmark::DoNotOptimize(graph.sum);
    }
    // 10000 iterations stand for 10 s of audio; if they take 0.5 s the counter shows 20.
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * CHUNK_SECONDS, benchmark::Counter::kIsRate);
    // The factor 1e-6 makes the inverted rate come out in microseconds: 0.5 s / (10000 * 1e-6) =
    // 50.
    state.counters["us_per_chunk"] = benchmark::Counter(double(state.iterations()) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_graph_default_patch(benchmark::State& state) { held_voices(state, patch_default()); }
void BM_graph_heavy_patch(benchmark::State& state) { held_voices(state, heavy_patch()); }

// A reset onto `patch` and the voice's first chunk after it: the work a
// program change puts into one chunk for each voice.
void voice_resets(benchmark::State& state, const patch_t& patch) {
    bench_flush_denormals();
    bench_graph graph(patch.param, 1);
    bench_voice& voice = *graph.voices[0];
    for (auto _ : state) {
        // Resets onto the patch the voice already runs, so each iteration repeats the same work.
        // The chunk after it is in the timing too, so us_per_reset is the sum of both.
        voice.dsp->reset(graph.patch);
        graph.chunk();
        benchmark::DoNotOptimize(graph.sum);
    }
    state.counters["us_per_reset"] = benchmark::Counter(double(state.iterations()) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_graph_reset_heavy_patch(benchmark::State& state) { voice_resets(state, heavy_patch()); }

// The same with every effect slot holding the effect with the largest arena.
void BM_graph_reset_largest_arenas(benchmark::State& state) {
    // Oscillators, modulators and mappings stay as in the heavy patch, so a difference between the
    // two reset benchmarks comes from the effect slots alone.
    patch_t patch = heavy_patch();
    const unsigned char fx = largest_arena_fx();
    for (unsigned k = 0; k < SYNTH_DSP_FX_SLOTS; ++k) set_defaults(patch.param, METAPATCH_SECTION_FX, k, fx);
    voice_resets(state, patch);
    state.counters["arena_bytes_per_slot"] = double(synth_dsp_fx_arena_use[fx]);
}

} // namespace

// Ten seconds of audio at least for the held voices.
BENCHMARK(BM_graph_default_patch)->Arg(1)->Arg(16)->Iterations(10000);
BENCHMARK(BM_graph_heavy_patch)->Arg(1)->Arg(16)->Iterations(10000);
BENCHMARK(BM_graph_reset_heavy_patch);
BENCHMARK(BM_graph_reset_largest_arenas);
