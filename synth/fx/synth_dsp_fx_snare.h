// Snare drum: the bus strikes a drum head, and the head rattles the snares.
// The head is a set of membrane modes (state-variable band-passes at the
// ratios of a circular membrane); where the head swings further than the
// snares' distance, the contact drives noise into five short delay lines
// mixed by a Householder matrix, the dense, inharmonic ring of the wires. A
// compact modal-plus-waveguide design, cheaper than a mesh and tunable.
#pragma once

#include <cstdint>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/synth_dsp_fx.h"

constexpr unsigned DSP_SNARE_MODES = 6;
constexpr unsigned DSP_SNARE_LANES = 8; // the modes in two batches of four, the last two silent
constexpr unsigned DSP_SNARE_LINES = 5;
constexpr uint32_t DSP_SNARE_LINE = 2400; // floats, 50 ms

// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `tuning` 4, `buzz` 5, `damping` 6
// (bipolar: -1 rings longest), `distance` 7.
class synth_dsp_fx_snare_drum : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    void tune(float tuning, float damping);

    dsp_fx_slot slot{};
    float* lines[DSP_SNARE_LINES]{};
    uint32_t lengths[DSP_SNARE_LINES]{};
    uint32_t write{};
    alignas(16) float a1[DSP_SNARE_LANES]{};
    alignas(16) float a2[DSP_SNARE_LANES]{};
    alignas(16) float a3[DSP_SNARE_LANES]{};
    alignas(16) float gain[DSP_SNARE_LANES]{};
    alignas(16) float s1[DSP_SNARE_LANES]{};
    alignas(16) float s2[DSP_SNARE_LANES]{};
    float wire_loss{};
    float tuned[2] = {-1.0f, -1.0f}; // the tuning and damping the head was set for
    float tuning{}, buzz{}, damping{}, distance{}; // smoothed
    float wire_tone{};                             // low-pass state of the wires
    uint32_t noise = 0x9E3779B9u;
};

// Fundamental of the head in Hz for a tuning 0..1 (60 to 340 Hz).
float dsp_snare_head_hz(float tuning);
// Decay time (to -60 dB) of the head's fundamental for a damping -1..1.
float dsp_snare_decay_seconds(float damping);
