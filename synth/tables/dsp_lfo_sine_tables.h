// The tables of the LFO's morphing sine, 1,025 signed 16-bit values each,
// read by 10-bit index plus 16-bit fraction (the extra entry makes index 1023
// safe to interpolate).
#pragma once

constexpr unsigned DSP_LFO_SINE_TABLE_SIZE = 1025;

// 32767 sin(2 pi k / 1024); entry 1024 closes the cycle at 0.
extern const short dsp_lfo_sine_wave[DSP_LFO_SINE_TABLE_SIZE];
// 32767 x^7 with x = (k - 512) / 512; entry 1024 repeats entry 1023.
extern const short dsp_lfo_sine_fold_power[DSP_LFO_SINE_TABLE_SIZE];
// A folding curve over the same x, odd about the middle: it rises to a peak,
// folds down through a trough and climbs back to the top.
extern const short dsp_lfo_sine_fold_sine[DSP_LFO_SINE_TABLE_SIZE];
