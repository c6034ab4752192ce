// The rendering adapter's cost beside the engine's: one second of audio with
// sixteen held voices of the default patch, rendered by the engine alone at
// its own 48 kHz and through the adapter in host blocks at 44.1 kHz (both
// sample-rate converters working) and at 48 kHz (no conversion); and both
// with no note at all, what an idle instance costs. Each iteration is one
// second of audio, so the times compare directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_flush.h"
#include "patch/patch_defaults.h"
#include "plugin/orvel_render_adapter.h"
#include "synth/synth_poly.h"

namespace {

constexpr unsigned VOICES = 16;
constexpr unsigned CHUNKS_PER_SECOND = 1000;
constexpr unsigned WARMUP_SECONDS = 1;


struct patch_client : rendering_adapter_client {
    patch_t patch = patch_default();
    unsigned char const* rendering_chunk_patch() override { return patch.param; }
};

void hold_voices(synth_poly& poly) {
    for (unsigned n = 0; n < VOICES; ++n) {
        const unsigned char note[] = {0x90, static_cast<unsigned char>(36 + 3 * n), 100};
        poly.process_midi(note, sizeof note, 0);
    }
}

// `state.range(0)` held voices (16, or 0 for an idle instrument).
void BM_engine_alone_48k(benchmark::State& state) {
    bench_flush_denormals();
    synth_mapping_t mapping = synth_mapping_default;
    auto poly = std::make_unique<synth_poly>(mapping);
    const patch_t patch = patch_default();
    float input[SYNTH_CHUNK] = {}, left[SYNTH_CHUNK], right[SYNTH_CHUNK];
    double now = 0;
    if (state.range(0) > 0) hold_voices(*poly);
    auto second = [&] {
        for (unsigned c = 0; c < CHUNKS_PER_SECOND; ++c, now += 1.0)
            poly->process(patch.param, static_cast<unsigned>(now), now, nullptr, 0, input, input, left, right);
    };
    for (unsigned s = 0; s < WARMUP_SECONDS; ++s) second();
    for (auto _ : state) {
        second();
        benchmark::DoNotOptimize(left[0]);
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_adapter(benchmark::State& state) {
    bench_flush_denormals();
    const double rate = static_cast<double>(state.range(0));
    const size_t block = static_cast<size_t>(state.range(1));
    synth_mapping_t mapping = synth_mapping_default;
    auto poly = std::make_unique<synth_poly>(mapping);
    patch_client client;
    rendering_adapter adapter;
    if (!adapter.setup(rate, block)) {
        state.SkipWithError("setup failed");
        return;
    }
    std::vector<float> in(block, 0.0f), left(block), right(block);
    const rendering_adapter_timing_t timing{false, 120.0, 0.0};
    const size_t frames_per_second = static_cast<size_t>(rate);
    if (state.range(2) > 0) hold_voices(*poly);
    auto second = [&] {
        for (size_t done = 0; done < frames_per_second; done += block) {
            const size_t n = std::min(block, frames_per_second - done);
            adapter.process(*poly, client, timing, in.data(), in.data(), left.data(), right.data(), n);
        }
    };
    for (unsigned s = 0; s < WARMUP_SECONDS; ++s) second();
    for (auto _ : state) {
        second();
        benchmark::DoNotOptimize(left[0]);
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_engine_alone_48k)->Arg(16)->Arg(0)->ArgName("voices")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_adapter)
    ->ArgNames({"rate", "block", "voices"})
    ->Args({44100, 512, 16})
    ->Args({44100, 64, 16})
    ->Args({48000, 512, 16})
    ->Args({44100, 512, 0})
    ->Unit(benchmark::kMillisecond);
