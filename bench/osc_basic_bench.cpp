// Rendering cost of the basic waveforms, one 48-sample chunk per iteration,
// as the per-voice graph calls them. Reports the time per sample.
#include <benchmark/benchmark.h>

#include <cstring>

#include "synth/osc/synth_dsp_osc.h"

namespace {

// Holds the memory the oscillator is built in together with the buffers and tables it reads and
// writes. The arrays marked alignas(16) start on 16-byte boundaries, which aligned four-float
// vector loads and stores need.
struct osc_bench_slot {
    synth_dsp_osc_block_t block;
    synth_dsp_osc_arena_t arena;
    alignas(16) float output[SYNTH_CHUNK];
    alignas(16) float scratch[SYNTH_DSP_OSC_SCRATCH_BLOCKS][SYNTH_CHUNK];
    alignas(16) float silence[SYNTH_CHUNK];
    unsigned char bytes[SYNTH_DSP_OSC_SLOT_BYTES];
    float value_sources[SYNTH_VALUE_SOURCES];
    unsigned char triggers[SYNTH_TRIGGER_SOURCES];
    float pitch[SYNTH_DSP_OSC_PITCH_SOURCES];
    float mapping[SYNTH_MAPPING_RESULTS];
};

// The static slot is shared by the waveform benchmarks and reused each time the library calls one
// again with another iteration count, so these runs must not overlap.
void render_basic(benchmark::State& state, unsigned char type) {
    static osc_bench_slot slot; // two slot memories: too large for the stack
    // Clears what an earlier run left behind; the silence buffer, which serves as three of the
    // record's inputs, depends on this for its zeros.
    std::memset(&slot, 0, sizeof slot);
    slot.bytes[SYNTH_DSP_OSC_BYTE_TYPE] = type;
    slot.bytes[SYNTH_DSP_OSC_BYTE_SEMITONE] = 64;
    slot.bytes[SYNTH_DSP_OSC_BYTE_FINE] = 64;
    slot.bytes[SYNTH_DSP_OSC_BYTE_PARAM] = 40;
    // Each pitch source gets the same value, so the result does not depend on which one the
    // oscillator reads.
    for (float& p : slot.pitch) p = 57.3f;
    synth_dsp_osc_process_param_t record{slot.output,
                                         {slot.scratch[0], slot.scratch[1], slot.scratch[2], slot.scratch[3]},
                                         slot.silence,
                                         slot.silence,
                                         slot.silence,
                                         slot.bytes,
                                         8,
                                         slot.value_sources,
                                         slot.triggers,
                                         slot.pitch,
                                         slot.mapping,
                                         1.0f,
                                         0.0f,
                                         true,
                                         false,
                                         false,
                                         nullptr,
                                         nullptr};
    // The oscillator is built for the same type that was written to the slot's type byte, so both
    // must come from the one argument.
    synth_dsp_osc* osc = synth_dsp_make_osc(type, slot.block.bytes, slot.arena.bytes);
    if (osc == nullptr) {
        state.SkipWithError("type builds no model");
        return;
    }
    for (auto _ : state) {
        // The record is set up once outside the loop, so the timing covers rendering and not
        // preparation.
        osc->process(record);
        // These two calls make the compiler treat the output as used and memory as changed, so it
        // cannot drop or merge the renders.
        benchmark::DoNotOptimize(slot.output);
        benchmark::ClobberMemory();
    }
    // Only the destructor is called, because the object lives in the static slot and must not go
    // to delete.
    osc->~synth_dsp_osc();
    // For example, 1000 iterations of 48 samples are 48000 samples; if they take 187.2 us, the
    // inverted rate is 3.9 ns.
    const double samples = double(state.iterations()) * double(SYNTH_CHUNK);
    // seconds per sample, printed with an SI prefix ("3.9n" is 3.9 ns)
    state.counters["per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_osc_noise(benchmark::State& state) { render_basic(state, 4); }
void BM_osc_sine(benchmark::State& state) { render_basic(state, 34); }
void BM_osc_triangle(benchmark::State& state) { render_basic(state, 35); }
void BM_osc_square(benchmark::State& state) { render_basic(state, 36); }
void BM_osc_sawtooth(benchmark::State& state) { render_basic(state, 37); }

} // namespace

BENCHMARK(BM_osc_noise);
BENCHMARK(BM_osc_sine);
BENCHMARK(BM_osc_triangle);
BENCHMARK(BM_osc_square);
BENCHMARK(BM_osc_sawtooth);
