// The FM operator: an oscillator on the through-zero virtual-analog kernel
// whose frequency the bus modulates, replacing the bus with its wave. Run at
// 1x, 2x or 4x the engine rate.
#pragma once

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/kernels/dsp_sample_rate_converter.h"
#include "synth/fx/synth_dsp_fx.h"
#include "synth/osc/kernels/dsp_va.h"

// Slot bytes.
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_INDEX = 2;
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_SCALE = 3;
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_WAVEFORM = 4;
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_PITCH_SOURCE = 5;
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_SEMITONE = 6;
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_FINE = 7;
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_SELFMOD = 8;
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_DAMPING = 9;
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_THROUGH_ZERO = 10;
constexpr unsigned SYNTH_DSP_FX_FM_BYTE_OVERSAMPLING = 11;

// The range of the modulation index that `scale` sets: 1 at 0, 100 at 127,
// as its formatter shows.
float synth_dsp_fx_fm_operator_scale(float v);

// Feedback of the operator's output onto its own frequency at selfmod 127.
constexpr float SYNTH_DSP_FX_FM_SELFMOD_MAX = 1.0f;
// Damping 127 low-passes the modulation at about 7 Hz; each step of 1/128
// lowers the cutoff by 10/128 of an octave.
constexpr float SYNTH_DSP_FX_FM_DAMPING_OCTAVES = 10.0f;
// The fastest the phase may turn, in cycles per (oversampled) sample, either
// way: short of half a cycle, where a wave stops being a wave.
constexpr float SYNTH_DSP_FX_FM_INCREMENT_MAX = 0.45f;

// Linear frequency modulation: the operator runs at f (1 + I m + S y), f the
// pitch, I the index, m the (damped) bus, S the self-modulation and y the
// operator's last sample; with through-zero off the frequency stops at 0.
// Parameters: `bus` 1, `modulation_index` 2, `scale` 3, `waveform` 4,
// `pitch_source` 5, `semitone` 6, `fine` 7, `selfmod` 8, `damping` 9,
// `through_zero` 10, `oversampling` 11.
class synth_dsp_fx_fm_operator : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_va va{};
    float index{};    // smoothed per chunk
    float selfmod{};
    float position{}; // waveform position 0..1
    float damped{};   // the low-passed modulation
    float last{};     // the operator's last sample
    bool va_in_step{}; // the kernel's other shapes follow its phase
    // One wrapper per factor, so switching the factor keeps the other's history.
    dsp_sample_rate_converter_fx<2> x2{};
    dsp_sample_rate_converter_fx<4> x4{};
};
