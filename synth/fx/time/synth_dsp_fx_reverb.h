// The reverb effect: the shared reverb kernel on one bus of the slot, with
// send and dry/wet.
#pragma once

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/kernels/dsp_reverb_kernel.h"
#include "synth/fx/synth_dsp_fx.h"

// Slot bytes of the effect.
constexpr unsigned SYNTH_DSP_FX_REVERB_BYTE_SEND = 2;
constexpr unsigned SYNTH_DSP_FX_REVERB_BYTE_DRY_WET = 3;
constexpr unsigned SYNTH_DSP_FX_REVERB_BYTE_TIME = 4;
constexpr unsigned SYNTH_DSP_FX_REVERB_BYTE_DIFFUSION = 5;
constexpr unsigned SYNTH_DSP_FX_REVERB_BYTE_DAMPING = 6;

static_assert(DSP_REVERB_BUFFER_BYTES <= SYNTH_DSP_FX_ARENA_SIZE, "the reverb buffer does not fit the slot arena");

class synth_dsp_fx_reverb : public synth_dsp_fx {
public:
    // Binds the kernel to the first DSP_REVERB_BUFFER_BYTES of the arena.
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_reverb_kernel reverb{};
};
