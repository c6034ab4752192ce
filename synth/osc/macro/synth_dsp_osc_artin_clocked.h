// The clocked digital macro-oscillators: lo-fi sound from a clocked counter.
// TOY holds and bit-masks an 8-bit sawtooth like a circuit-bent toy; CLKN
// clocks random samples through a loop that repeats and quantises them. Both
// work in 16-bit integers; the graph applies the level.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

// A sawtooth read at four sub-steps per sample, each either refreshed or held
// by a counter, then smoothed down to one sample.
struct dsp_artin_toy {
    uint32_t phase = 0;
    uint32_t hold_counter = 0;
    uint32_t hold_period = 512; // sub-steps a value is held
    uint32_t held = 0;          // 8-bit value of the last sub-step
    uint32_t mask = 0;          // 0..127: which bits of the saw are masked

    void process(float* out, size_t count, float frequency);
};

class synth_dsp_osc_artin_toy final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_toy kernel_;
    dsp_artin_control clock_, bits_;
};

// Random values drawn on each tick of a clock, the sequence restarted from
// its seed after a number of ticks, each value quantised to a few levels.
struct dsp_artin_clkn {
    uint32_t clock_phase = 0;
    uint32_t seed = 0;
    uint32_t cycle_phase = 0;
    uint32_t state = 0;
    int32_t held = 0;
    int32_t cycle_control = 0;        // 16383..28507: the loop length
    int32_t quantization_control = 0; // 0..32767: the number of levels

    void process(float* out, size_t count, float frequency);
};

class synth_dsp_osc_artin_clkn final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_clkn kernel_;
    dsp_artin_control cycle_, quantization_;
};
