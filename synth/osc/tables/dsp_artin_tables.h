// Constant tables of the fixed-point macro-oscillators: the increment and
// delay lookups, the 16-bit sine, the waveshapers, the state-variable filter
// coefficients and the comb-spectrum zones. All are built by the compiler.
#pragma once

#include <array>
#include <cstdint>

constexpr unsigned DSP_ARTIN_PITCH_ENTRIES = 97;  // notes 116..128 in eighths of a semitone
constexpr unsigned DSP_ARTIN_TABLE_SIZE = 257;    // one period of 256 steps plus a guard
constexpr unsigned DSP_ARTIN_BUZZ_ZONES = 15;

// floor(2^33 F(116 + k/8) / 48000): the fixed increment of the top octave.
extern const std::array<uint32_t, DSP_ARTIN_PITCH_ENTRIES> dsp_mtof32_table;
// floor(2^27 48000 / F(116 + k/8)): the period of the top octave in samples,
// 16.16 fixed point scaled by 2^11.
extern const std::array<uint32_t, DSP_ARTIN_PITCH_ENTRIES> dsp_artin_delay32_table;

// One period of a negated cosine, 127 - 32639 cos(2 pi k / 256).
extern const std::array<int16_t, DSP_ARTIN_TABLE_SIZE> dsp_artin_sine_table;
// Transfer curves over -1..1 in 256 steps; the guard repeats the last step.
extern const std::array<int16_t, DSP_ARTIN_TABLE_SIZE> dsp_artin_waveshape_violent_overdrive;
extern const std::array<int16_t, DSP_ARTIN_TABLE_SIZE> dsp_artin_waveshape_moderate_overdrive;
extern const std::array<int16_t, DSP_ARTIN_TABLE_SIZE> dsp_artin_waveshape_sine_fold;
extern const std::array<int16_t, DSP_ARTIN_TABLE_SIZE> dsp_artin_waveshape_triangle_fold;

// State-variable filter coefficient by MIDI note: 65534 sin(pi F(n) / 48000),
// capped where the filter would turn unstable.
extern const std::array<uint16_t, DSP_ARTIN_TABLE_SIZE> dsp_artin_svf_cutoff_table;
// State-variable filter damping by resonance position, falling from almost
// 1 to almost 0.
extern const std::array<uint16_t, DSP_ARTIN_TABLE_SIZE> dsp_artin_svf_damp_table;

// Zone z holds one period of a band-limited pulse with no harmonic above
// 24 kHz at note 8z + 8; neighbouring entries differ by less than 2^15.
extern const std::array<std::array<int16_t, DSP_ARTIN_TABLE_SIZE>, DSP_ARTIN_BUZZ_ZONES> dsp_artin_buzz1_tables;

// Highest harmonic a comb-spectrum zone may hold.
unsigned dsp_artin_buzz_zone_harmonics(unsigned zone);
