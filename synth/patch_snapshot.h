// The engine's feedback record: what the voice of the latest note is doing,
// in a plain 440-byte block that the renderer copies out after each chunk and
// the editor reads without locking.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/dsp_param.h"

constexpr unsigned PATCH_SNAPSHOT_SIZE = 440;
constexpr int16_t PATCH_SNAPSHOT_NO_OFFSET = -1;
constexpr unsigned PATCH_SNAPSHOT_CONTROLLER_OUTPUTS = 4;

struct patch_snapshot_t {
    // Per mapping result: the modulated byte's offset within the 960
    // parameter bytes (-1 for float results and unused ones) and its value.
    int16_t offsets[SYNTH_MAPPING_RESULTS];
    unsigned char values[SYNTH_MAPPING_RESULTS];
    // Set by the renderer for the snapshot voice only, null otherwise.
    float* mapping_outputs; // SYNTH_MAPPING_RESULTS floats
    float* signal_levels;   // SYNTH_DSP_SIGNAL_LEVELS floats
    // The graph's live value sources; every reader reads them from here.
    float value_sources[SYNTH_VALUE_SOURCES];
    float controller_outputs[PATCH_SNAPSHOT_CONTROLLER_OUTPUTS]; // the matrix's out1..out4
    uint32_t trigger_times[SYNTH_TRIGGER_SOURCES]; // chunk time each trigger last fired
    unsigned char gate_flags[SYNTH_GATE_SOURCES];
    unsigned char reserved;
    uint32_t time; // of the latest chunk, milliseconds
    unsigned char unused[4];
};
static_assert(sizeof(patch_snapshot_t) == PATCH_SNAPSHOT_SIZE);
static_assert(offsetof(patch_snapshot_t, values) == 64);
static_assert(offsetof(patch_snapshot_t, mapping_outputs) == 96);
static_assert(offsetof(patch_snapshot_t, signal_levels) == 104);
static_assert(offsetof(patch_snapshot_t, value_sources) == 112);
static_assert(offsetof(patch_snapshot_t, controller_outputs) == 300);
static_assert(offsetof(patch_snapshot_t, trigger_times) == 316);
static_assert(offsetof(patch_snapshot_t, gate_flags) == 420);
static_assert(offsetof(patch_snapshot_t, time) == 432);

// The signal-level record: one display level (0, 0.1, ..., 1.0) per point
// of the signal chain.
enum synth_dsp_signal_level_t : unsigned {
    SYNTH_DSP_LEVEL_OSC_MAIN = 0,     // 0..2: oscillators into the main bus
    SYNTH_DSP_LEVEL_NOISE_MAIN = 3,
    SYNTH_DSP_LEVEL_FX_MAIN = 4,      // 4..8: the main bus after each effect
    SYNTH_DSP_LEVEL_MAIN = 9,         // the main bus after its level
    SYNTH_DSP_LEVEL_REVERB_MAIN = 10, // what the main bus sends to the reverb
    SYNTH_DSP_LEVEL_OSC_AUX = 11,     // 11..13
    SYNTH_DSP_LEVEL_NOISE_AUX = 14,
    SYNTH_DSP_LEVEL_FX_AUX = 15,      // 15..19
    SYNTH_DSP_LEVEL_AUX = 20,
    SYNTH_DSP_LEVEL_REVERB_AUX = 21,
    SYNTH_DSP_LEVEL_REVERB = 22,
    SYNTH_DSP_LEVEL_PAN_LEFT = 23,
    SYNTH_DSP_LEVEL_PAN_RIGHT = 24,
    SYNTH_DSP_LEVEL_OUT_LEFT = 25,
    SYNTH_DSP_LEVEL_OUT_RIGHT = 26,
    SYNTH_DSP_SIGNAL_LEVELS = 27,
};

// One level follower per signal-level entry, kept across chunks by the
// renderer for the snapshot voice.
struct synth_dsp_audio_snapshotter {
    float follower[SYNTH_DSP_SIGNAL_LEVELS];
};

// Follows the magnitude of `n` samples in `follower` and returns the display
// level of the result.
float synth_dsp_signal_level(float& follower, const float* x, size_t n);
// The display level of a follower value: 0 below 0.02, 1 above 0.92, else
// 1 - (1 - v)^8 to the nearest tenth.
float synth_dsp_signal_level_display(float v);
