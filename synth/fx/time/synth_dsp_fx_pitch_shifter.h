// Pitch shifter: two read heads rotate through a delay line at the shifted
// rate, half a window apart, and a crossfade hands the output from one to the
// other while each jumps back. The standard time-domain design: cheap, no
// latency beyond the window, and any ratio up and down an octave.
#pragma once

#include <cstdint>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/synth_dsp_fx.h"

constexpr uint32_t DSP_PITCH_SHIFTER_LINE = 65536;
constexpr uint32_t DSP_PITCH_SHIFTER_MASK = DSP_PITCH_SHIFTER_LINE - 1;

// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `pitch` 4 (-12..12 semitones),
// `time` 5 (the window, 20 ms to 1 s).
class synth_dsp_fx_pitch_shifter : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    float* line{};
    uint32_t write{};
    float window{};   // smoothed, samples
    float position{}; // of the first head within the window, 0..1
};
