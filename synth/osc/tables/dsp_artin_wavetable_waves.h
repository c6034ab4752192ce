// The wave bank of the wavetable oscillators: 256 single-cycle waves of 128
// unsigned bytes (128 is the centre line) and a guard byte that repeats the
// first, grouped as the definitions, map and lines index it: voices, plucked
// and bowed strings, percussion, organ, classic shapes, digital spectra,
// drones, metallic and fantasy timbres and bells, each wave summed from the
// harmonics of its group's spectrum at its place in the group.
#pragma once

#include <array>
#include <cstdint>

constexpr unsigned DSP_ARTIN_WAVES = 256;
constexpr unsigned DSP_ARTIN_WAVE_LENGTH = 128;
constexpr unsigned DSP_ARTIN_WAVE_STRIDE = DSP_ARTIN_WAVE_LENGTH + 1;

extern const std::array<uint8_t, DSP_ARTIN_WAVES * DSP_ARTIN_WAVE_STRIDE> dsp_artin_wavetable_waves;

inline const uint8_t* dsp_artin_wave(unsigned index) {
    return dsp_artin_wavetable_waves.data() + (index & (DSP_ARTIN_WAVES - 1)) * DSP_ARTIN_WAVE_STRIDE;
}

// One group of neighbouring waves that morph into each other.
struct dsp_artin_wave_group_t {
    const char* name;
    unsigned first, last;
};
constexpr unsigned DSP_ARTIN_WAVE_GROUPS = 20;
extern const dsp_artin_wave_group_t dsp_artin_wave_groups[DSP_ARTIN_WAVE_GROUPS];
