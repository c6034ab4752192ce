// The phaser: a chain of swept all-pass filters with feedback; mixed with
// the dry bus its phase shifts cancel into notches that move with the sweep.
#pragma once

#include <cstdint>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/synth_dsp_fx.h"

// Slot bytes.
constexpr unsigned SYNTH_DSP_FX_PHASER_BYTE_SEND = 2;
constexpr unsigned SYNTH_DSP_FX_PHASER_BYTE_DRY_WET = 3;
constexpr unsigned SYNTH_DSP_FX_PHASER_BYTE_RATE = 4;
constexpr unsigned SYNTH_DSP_FX_PHASER_BYTE_FEEDBACK = 5;

// Six first-order stages give three notches.
constexpr unsigned SYNTH_DSP_FX_PHASER_STAGES = 6;
// The stages' common corner sweeps between these, in Hz.
constexpr float SYNTH_DSP_FX_PHASER_LOW_HZ = 100.0f;
constexpr float SYNTH_DSP_FX_PHASER_HIGH_HZ = 4000.0f;
// Feedback at 127, short of the ringing that 1 would give.
constexpr float SYNTH_DSP_FX_PHASER_FEEDBACK_MAX = 0.85f;

// The sweep's phase increment per chunk (a cycle is 2^32) for a `rate`
// value, from the table the rate's formatter reads.
uint32_t synth_dsp_fx_phaser_increment(float rate);

// The chain with feedback over one chunk, in place: each sample enters as
// `work[i] + feedback * last`, the stage gain rising by `step` before each
// sample from `from`; `state` and `last` carry over.
void synth_dsp_fx_phaser_feedback_chain(float (&state)[SYNTH_DSP_FX_PHASER_STAGES], float& last, float from,
                                        float step, float feedback, float* work);

// Six trapezoidal first-order all-passes (y = 2 lp - x of a one-pole
// low-pass, which stays stable however fast it is swept) share one corner
// that a triangle sweeps exponentially; the chain's output is fed back to
// its input.
// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `rate` 4, `feedback` 5.
class synth_dsp_fx_phaser : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    float state[SYNTH_DSP_FX_PHASER_STAGES]{};
    float last{};     // the chain's last output
    float feedback{}; // smoothed per chunk
    uint32_t phase{}; // of the sweep, a cycle is 2^32
    float gain{};     // the stage gain at `phase`
    bool gain_known{};
};
