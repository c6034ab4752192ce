// The level effects: a VCA and a tremolo that scale their bus, and a
// cross-fader that replaces its bus with a blend of both buses. They work in
// place, without a send or dry/wet stage.
#pragma once

#include <array>

#include "synth/fx/synth_dsp_fx.h"

// Slot bytes.
constexpr unsigned SYNTH_DSP_FX_VCA_BYTE_LEVEL = 2;
constexpr unsigned SYNTH_DSP_FX_TREMOLO_BYTE_SPEED = 2;
constexpr unsigned SYNTH_DSP_FX_TREMOLO_BYTE_AMOUNT = 3;
constexpr unsigned SYNTH_DSP_FX_CROSSFADER_BYTE_MIX = 2;

// Equal-power fade gains by mix x 255: both start flat for four entries and
// square-sum to one half, so the blend sits 3 dB below either input.
constexpr unsigned DSP_CROSSFADER_TABLE_SIZE = 257;
extern const std::array<float, DSP_CROSSFADER_TABLE_SIZE> dsp_crossfader_fade_in;
extern const std::array<float, DSP_CROSSFADER_TABLE_SIZE> dsp_crossfader_fade_out;

// The tremolo's rate in cycles per sample for a `speed` value 0..127.
float synth_dsp_fx_tremolo_rate(float speed);

// Parameters: `bus` 1, `level` 2.
class synth_dsp_fx_vca : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    float gain{};
};

// Parameters: `bus` 1, `speed` 2, `amount` 3. The level dips twice per cycle
// (by the absolute sine), down to 1 - amount.
class synth_dsp_fx_tremolo : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    float depth{};
    float rate{};  // cycles per sample
    float phase{}; // 0..1
};

// Parameters: `bus` 1, `mix` 2 (this bus at 0, the other bus at 127).
class synth_dsp_fx_crossfader : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    float other_gain{};
    float this_gain{1.0f}; // a fresh cross-fader starts from its own bus
};
