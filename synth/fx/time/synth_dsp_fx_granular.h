// Granular processor: the bus (and, with feedback, the processor's own output)
// is recorded into a one-second ring; grains, each a windowed stretch of the
// recording read at the grain's pitch, forwards or backwards, start at a rate
// set by the density, steadily or at random; a chain of all-pass filters can
// smear them into each other. The standard design of a live granulator.
#pragma once

#include <cstdint>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/synth_dsp_fx.h"

constexpr uint32_t DSP_GRANULAR_RECORDING = 48000; // one second
constexpr uint32_t DSP_GRANULAR_GUARD = 6;         // copies of the first samples past the end
constexpr size_t DSP_GRANULAR_DIFFUSER_BYTES = 8192;
constexpr unsigned DSP_GRANULAR_DIFFUSER_STAGES = 4;
constexpr unsigned DSP_GRANULAR_GRAINS = 16;       // playing at once, at most
constexpr size_t DSP_GRANULAR_ARENA_BYTES =
    DSP_GRANULAR_DIFFUSER_BYTES + (DSP_GRANULAR_RECORDING + DSP_GRANULAR_GUARD) * sizeof(float);
static_assert(DSP_GRANULAR_ARENA_BYTES == 200216);

// The grains side by side, one lane each, so four step at once; a slot is
// free when its bit in `playing` is clear.
struct dsp_grains {
    float position[DSP_GRANULAR_GRAINS];  // in the recording, samples
    float increment[DSP_GRANULAR_GRAINS]; // per sample, negative in reverse
    float phase[DSP_GRANULAR_GRAINS];     // through the grain, 0..1
    float step[DSP_GRANULAR_GRAINS];      // phase per sample
};

// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `position` 4, `size` 5,
// `density` 6, `random` 7, `shape` 8, `diffusion` 9, `reverse` 10, `pitch` 11,
// `feedback` 12.
class synth_dsp_fx_granular_processor : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    void start_grain(float delay, float length, float ratio, bool reverse);

    dsp_fx_slot slot{};
    float* diffuser{};
    float* recording{};
    uint32_t write{};
    uint32_t diffuser_write[DSP_GRANULAR_DIFFUSER_STAGES]{};
    dsp_grains grains{};
    uint32_t playing{};    // a bit for each slot in use
    float countdown{};     // samples until the next grain
    float diffusion{};     // smoothed
    float feedback{};      // smoothed
    float last{};          // the last output sample, fed back
};

// Grain length in seconds (10 ms to 1 s) and grains per second (1 to 200) of
// the size and density values.
float dsp_granular_grain_seconds(float size);
float dsp_granular_grains_per_second(float density);
