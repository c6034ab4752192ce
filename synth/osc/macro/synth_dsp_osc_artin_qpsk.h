// The modem macro-oscillator, designed here: a carrier at the note whose
// phase steps by quarter turns, two bits per symbol, sending a frame of
// sixteen bits over and over: a fixed start pattern and the seven data bits
// of the modulation control. The baud rate sets how many carrier cycles a
// symbol lasts; each step of phase is crossfaded over a quarter symbol, as
// a modem's shaping filter would. A trigger starts the frame again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

constexpr unsigned DSP_QPSK_FRAME_SYMBOLS = 8;
// The frame of a data byte: two bits per symbol, first symbol in the low bits.
uint32_t dsp_qpsk_frame(unsigned data);

class synth_dsp_osc_artin_qpsk final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    uint32_t carrier_ = 0;
    uint32_t symbol_phase_ = 0;  // through the current symbol, a full turn per symbol
    unsigned symbol_ = 0;        // index in the frame
    uint32_t offset_ = 0;        // carrier phase offset of the current symbol
    uint32_t previous_offset_ = 0;
    dsp_artin_control baud_;
};
