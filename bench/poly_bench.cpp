// The whole engine: sixteen held voices of the default patch and of a heavy
// patch for 10 s of audio each, the default patch with no note, and the
// worst single chunk while the patch or the voice count changes.
// "x_realtime" is how many times faster than real time the engine renders on
// this core; a 48-sample chunk lasts 1000 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>

#include "bench/bench_flush.h"
#include "patch/patch.h"
#include "patch/patch_defaults.h"
#include "synth/dsp_random.h"
#include "synth/synth_poly.h"

namespace {

constexpr unsigned SECONDS = 10;
constexpr unsigned CHUNKS_PER_SECOND = 1000;
constexpr unsigned PROBE_CHUNKS = 300;
constexpr unsigned SWITCH_CHUNKS = 400; // long enough for the fade-out, reset and fade-in
constexpr unsigned NOTES_AFTER_CHUNKS = 100;


struct engine_rig {
    synth_mapping_t mapping = synth_mapping_default;
    std::unique_ptr<synth_poly> poly = std::make_unique<synth_poly>(mapping);
    double now_ms = 0.0;
    float input[SYNTH_CHUNK] = {};
    float left[SYNTH_CHUNK], right[SYNTH_CHUNK];

    void midi(std::initializer_list<unsigned char> bytes) {
        poly->process_midi(bytes.begin(), static_cast<unsigned long>(bytes.size()), static_cast<unsigned>(now_ms));
    }
    void chunk(const patch_t& patch) {
        poly->process(patch.param, static_cast<unsigned>(now_ms), now_ms, nullptr, 0, input, input, left, right);
        now_ms += 1.0;
    }
    void hold_notes(unsigned count, const patch_t& patch) {
        for (unsigned n = 0; n < count; ++n) {
            midi({0x90, static_cast<unsigned char>(36 + 3 * n), 100});
            chunk(patch);
        }
    }
};

// Puts `type` in the slot with its parameters at their defaults.
void set_slot(patch_t& patch, unsigned char section, unsigned slot, unsigned char type) {
    const metapatch_section_t& s = metapatch_section[section];
    unsigned char* bytes = metapatch_module_param(patch.param, {section, static_cast<unsigned char>(slot)});
    std::fill(bytes, bytes + s.stride, 0);
    bytes[0] = type;
    const metapatch_module_t* module = metapatch_slot_module(s, slot, bytes);
    if (module == nullptr) return;
    const unsigned count = std::min<unsigned>(module->param_count, s.stride);
    for (unsigned k = 1; k < count; ++k) bytes[k] = module->params[k].default_value;
}

// The type of a section that takes longest to render in slot 0 with one voice.
unsigned char costliest_type(unsigned char section, unsigned char skip) {
    unsigned char best = 0;
    double best_seconds = -1.0;
    for (unsigned t = 1; t < metapatch_section[section].type_count; ++t) {
        if (t == skip) continue;
        patch_t patch = patch_default();
        set_slot(patch, section, 0, static_cast<unsigned char>(t));
        engine_rig rig;
        rig.hold_notes(1, patch);
        for (unsigned c = 0; c < 50; ++c) rig.chunk(patch);
        const auto start = std::chrono::steady_clock::now();
        for (unsigned c = 0; c < PROBE_CHUNKS; ++c) rig.chunk(patch);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > best_seconds) {
            best_seconds = seconds;
            best = static_cast<unsigned char>(t);
        }
    }
    return best;
}

constexpr unsigned char OSC_REPLICANT = 60;

// Three oscillators, five effects and sixteen modulators of the costliest
// types built so far, and thirty-two smoothed mappings from the modulators
// onto oscillator and effect parameters.
const patch_t& heavy_patch() {
    static const patch_t patch = [] {
        bench_flush_denormals();
        dsp_random_seed(1);
        patch_t p = patch_default();
        const unsigned char osc = costliest_type(METAPATCH_SECTION_OSC, OSC_REPLICANT);
        const unsigned char fx = costliest_type(METAPATCH_SECTION_FX, 0);
        const unsigned char mod = costliest_type(METAPATCH_SECTION_MOD, 0);
        for (unsigned k = 0; k < metapatch_section[METAPATCH_SECTION_OSC].slot_count; ++k)
            set_slot(p, METAPATCH_SECTION_OSC, k, osc);
        for (unsigned k = 0; k < metapatch_section[METAPATCH_SECTION_FX].slot_count; ++k)
            set_slot(p, METAPATCH_SECTION_FX, k, fx);
        for (unsigned k = 0; k < metapatch_section[METAPATCH_SECTION_MOD].slot_count; ++k)
            set_slot(p, METAPATCH_SECTION_MOD, k, mod);
        for (unsigned m = 0; m < metapatch_section[METAPATCH_SECTION_MAPPINGS].slot_count; ++m) {
            unsigned char* b = metapatch_module_param(p.param, {METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(m)});
            const bool to_osc = m % 2 == 0;
            const unsigned char slot = static_cast<unsigned char>(to_osc ? m / 2 % 3 : m / 2 % 5);
            b[METAPATCH_MAPPING_SOURCE] = static_cast<unsigned char>(METAPATCH_VALUE_SOURCE_FIRST_MODULATOR + m % 16);
            b[METAPATCH_MAPPING_DESTINATION_MODULE] =
                metapatch.module_list_value[to_osc ? METAPATCH_SECTION_OSC : METAPATCH_SECTION_FX][slot];
            b[METAPATCH_MAPPING_DESTINATION_PARAM] = static_cast<unsigned char>(3 + m / 8);
            b[METAPATCH_MAPPING_AMOUNT] = 80;
            b[METAPATCH_MAPPING_MAX] = 127;
            b[METAPATCH_MAPPING_SMOOTHING] = 64;
        }
        return p;
    }();
    return patch;
}

void render_held_voices(benchmark::State& state, const patch_t& patch) {
    bench_flush_denormals();
    dsp_random_seed(1);
    engine_rig rig;
    rig.hold_notes(SYNTH_VOICES, patch);
    for (unsigned c = 0; c < 100; ++c) rig.chunk(patch);
    for (auto _ : state) {
        for (unsigned c = 0; c < SECONDS * CHUNKS_PER_SECOND; ++c) rig.chunk(patch);
        benchmark::DoNotOptimize(rig.left[0]);
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * SECONDS, benchmark::Counter::kIsRate);
}

void BM_sixteen_voices_default_patch(benchmark::State& state) { render_held_voices(state, patch_default()); }

// No note at all: what an idle instance's engine costs, per 10 s of audio.
void BM_idle_default_patch(benchmark::State& state) {
    bench_flush_denormals();
    dsp_random_seed(1);
    engine_rig rig;
    const patch_t patch = patch_default();
    for (unsigned c = 0; c < CHUNKS_PER_SECOND; ++c) rig.chunk(patch);
    for (auto _ : state) {
        for (unsigned c = 0; c < SECONDS * CHUNKS_PER_SECOND; ++c) rig.chunk(patch);
        benchmark::DoNotOptimize(rig.left[0]);
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * SECONDS, benchmark::Counter::kIsRate);
}
void BM_sixteen_voices_heavy_patch(benchmark::State& state) { render_held_voices(state, heavy_patch()); }

// Slowest chunk, in microseconds, while sixteen held voices go from one patch
// to the other (the processor's program change) or the voice count changes;
// once the reset is through, sixteen notes start in one chunk, so that every
// voice builds its models at once.
template <bool VoiceCount>
void worst_chunk(benchmark::State& state) {
    bench_flush_denormals();
    dsp_random_seed(1);
    const patch_t patches[2] = {patch_default(), heavy_patch()};
    engine_rig rig;
    rig.hold_notes(SYNTH_VOICES, patches[0]);
    unsigned current = 0;
    double worst_us = 0.0;
    for (auto _ : state) {
        if (VoiceCount) {
            rig.poly->cfg.voice_count = rig.poly->cfg.voice_count == SYNTH_VOICES ? SYNTH_VOICES - 1 : SYNTH_VOICES;
        } else {
            current ^= 1;
            rig.poly->needs_reset();
        }
        for (unsigned c = 0; c < SWITCH_CHUNKS; ++c) {
            if (c == NOTES_AFTER_CHUNKS) {
                rig.midi({0xB0, 123, 0});
                for (unsigned n = 0; n < SYNTH_VOICES; ++n) rig.midi({0x90, static_cast<unsigned char>(40 + 2 * n), 100});
            }
            const auto start = std::chrono::steady_clock::now();
            rig.chunk(patches[current]);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            worst_us = std::max(worst_us, us);
        }
    }
    state.counters["worst_chunk_us"] = worst_us;
}

void BM_worst_chunk_program_change(benchmark::State& state) { worst_chunk<false>(state); }
void BM_worst_chunk_voice_count_change(benchmark::State& state) { worst_chunk<true>(state); }

} // namespace

BENCHMARK(BM_sixteen_voices_default_patch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sixteen_voices_heavy_patch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_idle_default_patch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_worst_chunk_program_change)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_worst_chunk_voice_count_change)->Unit(benchmark::kMillisecond)->Iterations(20);
