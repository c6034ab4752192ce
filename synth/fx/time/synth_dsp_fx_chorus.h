// Chorus: the bus read from a short delay line whose length an LFO sweeps, with
// feedback; mixed with the dry bus, the moving copy thickens it. The standard
// design, and the cheapest that gives a smooth sweep: one interpolated tap.
#pragma once

#include <cstdint>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/synth_dsp_fx.h"

constexpr uint32_t DSP_CHORUS_LINE = 1272;        // 26.5 ms, the longest time
constexpr float DSP_CHORUS_FEEDBACK_MAX = 0.9f;

// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `time` 4, `feedback` 5,
// `modulation_rate` 6, `modulation_amount` 7 (how far the delay moves, up to
// 6.5 ms either way).
class synth_dsp_fx_chorus : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    float* line{};
    uint32_t write{};
    uint32_t phase{};   // LFO, a cycle is 2^32
    float centre{};     // smoothed, samples
    float depth{};      // smoothed, samples
    float delay = 1.0f; // at the end of the last chunk, samples
    float feedback{};   // smoothed
};
