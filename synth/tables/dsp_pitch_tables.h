// Note number to phase increment at the engine rate, and the sub-semitone
// factors that refine it.
#pragma once

#include <array>

constexpr unsigned DSP_PITCH_NOTES = 129;        // notes 0..128
constexpr unsigned DSP_SUBSEMITONE_STEPS = 256;  // k / 255 of a semitone, k = 0..255

// Cycles per sample of MIDI note k (note 69 is 440 Hz).
extern const std::array<float, DSP_PITCH_NOTES> dsp_pitch_frequency;
// 2^(k / (255 * 12)).
extern const std::array<float, DSP_SUBSEMITONE_STEPS> dsp_multiplier_subsemitone;

// Cycles per sample of a fractional note: the note's entry times the factor of
// its fraction. The note is clamped to the table.
inline float dsp_pitch_increment(float note) {
    if (!(note > 0.0f)) note = 0.0f;
    if (note > float(DSP_PITCH_NOTES - 1)) note = float(DSP_PITCH_NOTES - 1);
    const unsigned n = static_cast<unsigned>(note);
    unsigned k = static_cast<unsigned>((note - float(n)) * float(DSP_SUBSEMITONE_STEPS));
    if (k >= DSP_SUBSEMITONE_STEPS) k = DSP_SUBSEMITONE_STEPS - 1;
    return dsp_pitch_frequency[n] * dsp_multiplier_subsemitone[k];
}
