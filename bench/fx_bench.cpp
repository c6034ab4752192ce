// Cost of the effect library per engine sample, one 48-sample chunk at a time:
// each built effect and its kernels. Reports nanoseconds per sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "synth/dsp_random.h"
#include "synth/fx/kernels/dsp_amplifier_saturating.h"
#include "synth/fx/kernels/dsp_reverb_kernel.h"
#include "synth/fx/kernels/dsp_sample_rate_converter.h"
#include "synth/fx/synth_dsp_fx.h"

namespace {

// One effect slot with every buffer and source array that its process record points at. The record
// holds pointers into this same object and fx points into block, so a copied or moved slot would
// still refer to the old one; run_effect therefore builds it in place on the heap.
struct bench_slot {
    synth_dsp_fx_block_t block;
    synth_dsp_fx_arena_t arena;
    alignas(16) float main[SYNTH_CHUNK];
    alignas(16) float aux[SYNTH_CHUNK];
    alignas(16) float scratch[SYNTH_DSP_FX_SCRATCH_BLOCKS][SYNTH_CHUNK];
    alignas(16) float zeros[SYNTH_CHUNK];
    unsigned char bytes[SYNTH_DSP_FX_SLOT_BYTES];
    float value_sources[SYNTH_VALUE_SOURCES];
    unsigned char triggers[SYNTH_TRIGGER_SOURCES];
    unsigned char gates[SYNTH_GATE_SOURCES];
    float pitch[SYNTH_DSP_FX_PITCH_SOURCES];
    float levels[SYNTH_DSP_FX_LEVELS];
    float mapping[SYNTH_MAPPING_RESULTS];
    synth_dsp_fx_process_param_t record;
    synth_dsp_fx* fx = nullptr;

    bench_slot(metapatch_type_fx_type_t type, const unsigned char* params, size_t count) {
        // This runs after the member initialisers and zeroes what they set, so it has to stay the
        // first statement: the bytes, pitches and record written below would be lost if it came
        // later.
        std::memset(static_cast<void*>(this), 0, sizeof *this);
        // Byte 0 holds the type and parameter k goes to byte k + 1, so the six reverb parameters
        // fill bytes 1 to 6. count may be at most SYNTH_DSP_FX_SLOT_BYTES - 1.
        bytes[0] = type;
        for (size_t k = 0; k < count; ++k) bytes[k + 1] = params[k];
        for (float& p : pitch) p = 64.0f;
        // The fields are filled by position, so a change to the order in
        // synth_dsp_fx_process_param_t must be followed here. One silent block serves all three
        // inputs that are given zeros.
        record = synth_dsp_fx_process_param_t{
            main, aux, {scratch[0], scratch[1], scratch[2], scratch[3]}, zeros, zeros, zeros, bytes,
            SYNTH_DSP_FX_MODULE_INDEX_FIRST, value_sources, triggers, gates, pitch, levels, mapping, 0, 0.375f, 0};
        // The effect is built last, in storage the slot owns: the object in block, its larger
        // memory in arena. run_effect tests fx for null before it uses the slot.
        fx = synth_dsp_fx_object(synth_dsp_make_fx(type, block.bytes, arena.bytes));
    }
    ~bench_slot() {
        // The effect lives inside block and was not allocated by itself, so only its destructor is
        // called; a delete would try to free part of the slot.
        if (fx != nullptr) fx->~synth_dsp_fx();
    }
};

void fill_noise(float* x, size_t n) {
    // 0x1p-32f scales a 32-bit draw to 0..1 and the subtraction centres it: a draw of 0 gives -0.5
    // and 0x80000000 gives 0.5 - 0.5 = 0.
    for (size_t i = 0; i < n; ++i) x[i] = float(dsp_random()) * 0x1p-32f - 0.5f;
}

void per_sample(benchmark::State& state) {
    // kIsRate with kInvert turns the count into seconds divided by samples, which the library
    // prints with an SI prefix. A million iterations in 0.48 s are 48 million samples, shown as
    // 10n.
    state.counters["ns_per_sample"] = benchmark::Counter(double(state.iterations()) * double(SYNTH_CHUNK),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Builds one slot, then times process on it over and over. The effect keeps its state between
// iterations, so the figure is for running on, not for starting up. The seed is set before the
// build, so that random draws made there and the noise after it repeat from run to run.
void run_effect(benchmark::State& state, metapatch_type_fx_type_t type, const unsigned char* params, size_t count) {
    dsp_random_seed(1);
    auto slot = std::make_unique<bench_slot>(type, params, count);
    if (slot->fx == nullptr) {
        // The return is needed as well as the skip, because the loop below would call through the
        // null fx.
        state.SkipWithError("effect not built");
        return;
    }
    alignas(16) float input[SYNTH_CHUNK];
    alignas(16) float second[SYNTH_CHUNK];
    fill_noise(input, SYNTH_CHUNK);
    fill_noise(second, SYNTH_CHUNK);
    // Both buses carry a signal, so two-input effects work on real input.
    for (auto _ : state) {
        // The effect may write its result over both buses, so they are refilled before each call;
        // otherwise it would be fed its own output and the level could drift from run to run. The
        // two small copies are part of the measured time.
        std::memcpy(slot->main, input, sizeof input);
        std::memcpy(slot->aux, second, sizeof second);
        slot->fx->process(slot->record);
        benchmark::DoNotOptimize(slot->main[0]);
        benchmark::DoNotOptimize(slot->aux[0]);
    }
    per_sample(state);
}

// Passes the benchmark's argument on as a parameter byte, so the 0, 1 and 2 registered with Arg
// reach the slot unchanged.
unsigned char oversampling_arg(const benchmark::State& state) { return static_cast<unsigned char>(state.range(0)); }

// bus, dry_wet, gain, oversampling
void BM_fx_saturating_amplifier(benchmark::State& state) {
    // The values are matched to parameters by position alone: bus 0 goes to byte 1 of the slot,
    // dry_wet 127 to byte 2, gain 100 to byte 3 and the oversampling argument to byte 4.
    const unsigned char params[] = {0, 127, 100, static_cast<unsigned char>(state.range(0))};
    run_effect(state, metapatch_type_fx_type_saturating_amplifier, params, sizeof params);
}
BENCHMARK(BM_fx_saturating_amplifier)->Arg(0)->Arg(1)->Arg(2)->ArgName("oversampling");

// bus, send, dry_wet, time, diffusion, damping
void BM_fx_reverb(benchmark::State& state) {
    const unsigned char params[] = {0, 127, 64, 100, 80, 40};
    run_effect(state, metapatch_type_fx_type_reverb, params, sizeof params);
}
BENCHMARK(BM_fx_reverb);

// bus, dry_wet, drive, oversampling
void BM_fx_drive(benchmark::State& state) {
    const unsigned char params[] = {0, 127, 90, oversampling_arg(state)};
    run_effect(state, metapatch_type_fx_type_drive, params, sizeof params);
}
BENCHMARK(BM_fx_drive)->Arg(0)->Arg(1)->Arg(2)->ArgName("oversampling");

// bus, dry_wet, depth, reduction
void BM_fx_bitcrusher(benchmark::State& state) {
    const unsigned char params[] = {0, 127, 90, 20};
    run_effect(state, metapatch_type_fx_type_bitcrusher, params, sizeof params);
}
BENCHMARK(BM_fx_bitcrusher);

// bus, gain, gain2, dry_wet, mix, oversampling
void BM_fx_crossfader_drive(benchmark::State& state) {
    const unsigned char params[] = {0, 60, 60, 127, 64, oversampling_arg(state)};
    run_effect(state, metapatch_type_fx_type_crossfader_drive, params, sizeof params);
}
BENCHMARK(BM_fx_crossfader_drive)->Arg(0)->Arg(1)->Arg(2)->ArgName("oversampling");

// bus, dry_wet, gain, gain2, fold, oversampling
void BM_fx_crossfolder(benchmark::State& state) {
    const unsigned char params[] = {0, 127, 60, 60, 80, oversampling_arg(state)};
    run_effect(state, metapatch_type_fx_type_crossfolder, params, sizeof params);
}
BENCHMARK(BM_fx_crossfolder)->Arg(0)->Arg(1)->Arg(2)->ArgName("oversampling");

// bus, dry_wet, gain, gain2, boost, analog, oversampling
void BM_fx_ringmod(benchmark::State& state) {
    // analog is fixed at 1, so the other setting of that switch is not timed here.
    const unsigned char params[] = {0, 127, 60, 60, 30, 1, oversampling_arg(state)};
    run_effect(state, metapatch_type_fx_type_ringmod, params, sizeof params);
}
BENCHMARK(BM_fx_ringmod)->Arg(0)->Arg(1)->Arg(2)->ArgName("oversampling");

// bus, dry_wet, gain, gain2, bits, oversampling
void BM_fx_xormod(benchmark::State& state) {
    const unsigned char params[] = {0, 127, 60, 60, 64, oversampling_arg(state)};
    run_effect(state, metapatch_type_fx_type_xormod, params, sizeof params);
}
BENCHMARK(BM_fx_xormod)->Arg(0)->Arg(1)->Arg(2)->ArgName("oversampling");

// bus, dry_wet, gain, gain2, comparison_operator, oversampling
void BM_fx_cmpmod(benchmark::State& state) {
    const unsigned char params[] = {0, 127, 60, 60, 64, oversampling_arg(state)};
    run_effect(state, metapatch_type_fx_type_cmpmod, params, sizeof params);
}
BENCHMARK(BM_fx_cmpmod)->Arg(0)->Arg(1)->Arg(2)->ArgName("oversampling");

void BM_dsp_reverb_kernel(benchmark::State& state) {
    // The kernel is handed this memory once, in reset, and works in it on every later process
    // call, so the buffer must outlive the loop. Allocating floats gives the alignment they need
    // although reset takes bytes; make_unique also zeroes them.
    auto buffer = std::make_unique<float[]>(DSP_REVERB_BUFFER_FLOATS);
    dsp_reverb_kernel kernel{};
    kernel.reset(reinterpret_cast<unsigned char*>(buffer.get()));
    alignas(16) float input[SYNTH_CHUNK];
    alignas(16) float block[SYNTH_CHUNK];
    dsp_random_seed(2);
    fill_noise(input, SYNTH_CHUNK);
    for (auto _ : state) {
        // Input and output are separate blocks, so the noise stays intact and needs no copy per
        // iteration, unlike in run_effect. The kernel's own state carries on from one iteration to
        // the next.
        kernel.process(input, block, SYNTH_CHUNK, 0.8f, 0.6f, 0.3f);
        benchmark::DoNotOptimize(block[0]);
    }
    per_sample(state);
}
BENCHMARK(BM_dsp_reverb_kernel);

void BM_dsp_amplifier_saturating(benchmark::State& state) {
    dsp_amplifier_saturating amp{};
    alignas(16) float input[SYNTH_CHUNK];
    alignas(16) float block[SYNTH_CHUNK];
    dsp_random_seed(3);
    fill_noise(input, SYNTH_CHUNK);
    for (auto _ : state) {
        amp.process(input, block, SYNTH_CHUNK, 0.7f);
        benchmark::DoNotOptimize(block[0]);
    }
    per_sample(state);
}
BENCHMARK(BM_dsp_amplifier_saturating);

template <unsigned factor> void BM_dsp_sample_rate_converter_round_trip(benchmark::State& state) {
    auto wrapper = std::make_unique<dsp_sample_rate_converter_fx<factor>>();
    alignas(16) float input[SYNTH_CHUNK];
    alignas(16) float block[SYNTH_CHUNK];
    dsp_random_seed(4);
    fill_noise(input, SYNTH_CHUNK);
    for (auto _ : state) {
        // The callback stands where an effect would work on the converted block. It is left empty,
        // so the time is that of the converter alone.
        wrapper->process(input, block, [](float*, size_t) {});
        benchmark::DoNotOptimize(block[0]);
    }
    // The count is of samples at the engine's rate, not at the raised one, so the lines for
    // factors 2 and 4 compare directly.
    per_sample(state);
}
BENCHMARK(BM_dsp_sample_rate_converter_round_trip<2>);
BENCHMARK(BM_dsp_sample_rate_converter_round_trip<4>);

} // namespace
