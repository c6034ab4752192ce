// The simple equaliser: a low-pass, a high-pass and one peaking band in
// series, through the send and dry/wet stage.
#pragma once

#include <cmath>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/kernels/dsp_svf.h"
#include "synth/fx/synth_dsp_fx.h"

// Slot bytes.
constexpr unsigned SYNTH_DSP_FX_EQ_BYTE_SEND = 2;
constexpr unsigned SYNTH_DSP_FX_EQ_BYTE_DRY_WET = 3;
constexpr unsigned SYNTH_DSP_FX_EQ_BYTE_LOW_PASS = 4;
constexpr unsigned SYNTH_DSP_FX_EQ_BYTE_HIGH_PASS = 5;
constexpr unsigned SYNTH_DSP_FX_EQ_BYTE_PEAK = 6;
constexpr unsigned SYNTH_DSP_FX_EQ_BYTE_PEAK_Q = 7;
constexpr unsigned SYNTH_DSP_FX_EQ_BYTE_PEAK_GAIN = 8;

// Boost or cut of the peaking band at gain 0 and 127.
constexpr float SYNTH_DSP_FX_EQ_PEAK_DB_MAX = 18.0f;

// What the bytes mean, for the kernel and its tests. Frequencies are in
// cycles per sample and follow the filter cutoff's law (1.5 times the pitch
// of the note). Both pass filters are open (out of the signal path) at 127:
// the low-pass cutoff rises with its byte, the high-pass cutoff falls with
// its byte, so that the defaults leave the bus flat.
float synth_dsp_fx_eq_low_pass(float v);  // cutoff for v < 127
float synth_dsp_fx_eq_high_pass(float v); // cutoff for v < 127
float synth_dsp_fx_eq_peak(float v);      // centre
float synth_dsp_fx_eq_peak_q(float v);    // 0.5 .. 16
float synth_dsp_fx_eq_peak_db(float v);   // -18 .. +18, 0 at 64

// The cookbook responses (the analog prototypes through the bilinear
// transform): Butterworth low- and high-pass, and the peaking band
// (s^2 + s A/Q + 1) / (s^2 + s/(A Q) + 1) with A^2 its gain, each realised as
// a trapezoidal state-variable filter so that moving bands stay stable.
// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `low_pass` 4, `high_pass` 5,
// `peak` 6, `peak_q` 7, `peak_gain` 8.
class synth_dsp_fx_simple_eq : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_svf low{};
    dsp_svf high{};
    dsp_svf peak{};
    // The coefficients and the values they were made for; NaN until the
    // first chunk, so that the first chunk makes them.
    dsp_svf_coefficients low_c{}, high_c{}, peak_c{};
    float peak_m1{};
    float tuned_low = NAN, tuned_high = NAN, tuned_db = NAN, tuned_q = NAN, tuned_peak = NAN;
};
