// Parameter values turned into the quantities that kernels use, in one place so
// that a kernel and the display of its parameter agree.
#pragma once

#include "synth/dsp_param.h"

constexpr float DSP_DELAY_SHORTEST_S = 0.001f; // one chunk (48 samples)

// Delay time: the unit value in seconds, at least one chunk.
inline float dsp_delay_time_seconds(float v) {
    const float s = dsp_param_unit_of(v);
    return s > DSP_DELAY_SHORTEST_S ? s : DSP_DELAY_SHORTEST_S;
}

// A linear scale that reaches its top exactly at 127.
constexpr float dsp_scale_to_top(float v, float per_step, float offset, float top) {
    return v >= 127.0f ? top : offset + v * per_step;
}

constexpr float DSP_CHORUS_LONGEST_S = 0.0265f;
constexpr float DSP_CHORUS_DEPTH_LONGEST_S = 0.0065f;
constexpr float DSP_PITCH_SHIFTER_SHORTEST_S = 0.02f;
constexpr float DSP_PITCH_SHIFTER_LONGEST_S = 1.0f;

inline float dsp_chorus_time_seconds(float v) { return dsp_scale_to_top(v, 0.00020866141f, 0.0f, DSP_CHORUS_LONGEST_S); }
inline float dsp_chorus_modulation_seconds(float v) {
    return dsp_scale_to_top(v, 5.1181105e-5f, 0.0f, DSP_CHORUS_DEPTH_LONGEST_S);
}
inline float dsp_pitch_shifter_time_seconds(float v) {
    return dsp_scale_to_top(v, 0.0077165356f, DSP_PITCH_SHIFTER_SHORTEST_S, DSP_PITCH_SHIFTER_LONGEST_S);
}

// Transposition of a `pitch_octave` value in semitones: -12 at 0, 0 at 64, 12 at 127.
inline float dsp_pitch_octave_semitones(float v) { return dsp_scale_to_top(v, 0.1875f, -12.0f, 12.0f); }

// Steps of the euclidean sequencer: 2..64.
inline int dsp_euclidean_steps(float v) { return static_cast<int>(dsp_scale_to_top(v, 0.484375f, 2.0f, 64.0f)); }
// Hits (or rotation) of a proportion value over n steps.
inline int dsp_euclidean_share(float v, int steps) { return static_cast<int>(dsp_param_unit_of(v) * float(steps)); }

// Arpeggiator octave offset -8..8, truncated towards zero.
inline int dsp_arpeggiator_offset(float v) { return static_cast<int>(dsp_scale_to_top(v, 0.125f, -8.0f, 8.0f)); }

// Wave-bank definition (0..19) of the wavetable oscillator's table parameter.
constexpr int DSP_ARTIN_WTBL_DEFINITIONS = 20;
inline int dsp_artin_wtbl_definition_index(float v) {
    if (v >= 127.0f) return DSP_ARTIN_WTBL_DEFINITIONS - 1;
    const int i = static_cast<int>(v * 0.15625f - 0.007874016f);
    return i > 0 ? i : 0;
}
