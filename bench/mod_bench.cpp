// Cost of the control-rate kernels behind the modulators, per 48-sample chunk
// and in nanoseconds per sample of audio they stand for. Modulator classes add
// their rows here as they are built.
#include <benchmark/benchmark.h>

#include <cmath>

#include "synth/arp/dsp_arpeggiator.h"
#include "synth/dsp_param.h"
#include "synth/dsp_random.h"
#include "synth/kernels/dsp_envelope.h"
#include "synth/kernels/dsp_filter_ladder.h"
#include "synth/kernels/dsp_lfo.h"

namespace {

// One chunk per iteration: report the time per sample of the chunk.
void per_sample(benchmark::State& state) {
    state.counters["per_sample"] = benchmark::Counter(double(state.iterations()) * double(SYNTH_CHUNK),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_envelope_adsr(benchmark::State& state) {
    dsp_envelope_definition_t def{};
    def.points[0] = {0.0f, 0.3f, 0.2f};
    def.points[1] = {1.0f, 0.4f, 0.7f};
    def.points[2] = {0.6f, 0.35f, 0.5f};
    def.count = 3;
    def.sustain_point = 2;
    def.hard_reset = 1;
    dsp_envelope env{};
    // The envelope keeps a pointer to def, so def must live as long as env is processed.
    env.definition = &def;
    // Chunks 0 to 999 have the gate on, 1000 to 1499 have it off, and 1500 starts the next note,
    // so both the held and the released part are in the average.
    unsigned chunk = 0;
    for (auto _ : state) {
        // A note every 1.5 s, held for one second.
        const bool gate = chunk++ % 1500 < 1000;
        benchmark::DoNotOptimize(env.process(gate, false, nullptr));
    }
    per_sample(state);
}
BENCHMARK(BM_envelope_adsr);

void BM_lfo(benchmark::State& state) {
    dsp_random_seed(1);
    dsp_lfo lfo;
    lfo.shape = int(state.range(0));
    lfo.rate = 0.6f;
    lfo.variation = 0.3f;
    for (auto _ : state) benchmark::DoNotOptimize(lfo.process(false, nullptr, nullptr));
    per_sample(state);
}
BENCHMARK(BM_lfo)->DenseRange(0, 4)->ArgName("shape");

void BM_ladder_chunk(benchmark::State& state) {
    dsp_filter_ladder_multimode f{};
    // The cutoff comes first because alpha0 below is worked out from the G it sets.
    f.set_cutoff_note(80.0f);
    f.k = 3.5f;
    // alpha0 depends on both k and G and has to be computed again if either changes. With G = 0.5
    // it would be 1 / (1 + 3.5 * 0.0625), about 0.82.
    f.alpha0 = 1.0f / (1.0f + f.k * f.G * f.G * f.G * f.G);
    const bool saturate = state.range(0) != 0;
    float in[SYNTH_CHUNK], out[SYNTH_CHUNK];
    // The input is computed before the loop, so the cost of std::sin stays out of the timing.
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) in[i] = std::sin(float(i) * 0.3f) * 0.5f;
    for (auto _ : state) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            f.process(in[i], saturate);
            out[i] = f.lp4();
        }
        benchmark::DoNotOptimize(out);
        // Together with the line above, this makes the compiler treat out as read, so the stores
        // in the inner loop are kept.
        benchmark::ClobberMemory();
    }
    per_sample(state);
}
BENCHMARK(BM_ladder_chunk)->Arg(0)->Arg(1)->ArgName("saturate");

void BM_arpeggiator(benchmark::State& state) {
    dsp_random_seed(1);
    // The notes are deliberately out of pitch order, so modes that go by pitch cannot rely on a
    // sorted list; velocities[i] belongs to notes[i].
    const unsigned char notes[8] = {72, 60, 67, 64, 79, 62, 65, 69};
    const unsigned char velocities[8] = {90, 91, 92, 93, 94, 95, 96, 97};
    const auto mode = static_cast<dsp_arpeggiator_mode_t>(state.range(0));
    dsp_arpeggiator arp{};
    unsigned time = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(arp.process(notes, velocities, 8, time, mode, 6, 3, 3, 12, 0, 0.6f));
        // Time moves on by one per call, so the pattern advances instead of the same instant being
        // timed again.
        ++time;
    }
    per_sample(state);
}
BENCHMARK(BM_arpeggiator)->Arg(dsp_arpeggiator_mode_up)->Arg(dsp_arpeggiator_mode_pinky_up_down)
    ->Arg(dsp_arpeggiator_mode_random)->ArgName("mode");

} // namespace
