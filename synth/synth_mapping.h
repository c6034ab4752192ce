// How incoming MIDI controllers reach the voices: which controller numbers drive
// expression and ctrl1..ctrl4, the volume and hold-pedal controllers, bend
// ranges, the channel filter and where MPE pressure and slide go. The engine
// reads it by reference; the plug-in state owns it.
#pragma once

#include <cstdint>

constexpr unsigned SYNTH_MAPPING_EXPRESSION_CCS = 3;
constexpr unsigned SYNTH_MAPPING_CTRLS = 4;       // ctrl1..ctrl4
constexpr unsigned SYNTH_MAPPING_CTRL_CCS = 2;    // controllers per ctrl

// Controller numbers 0..127 are MIDI controllers; 128 stands for (channel or
// poly) pressure and 129 matches nothing.
constexpr uint32_t SYNTH_MAPPING_CC_PRESSURE = 128;
constexpr uint32_t SYNTH_MAPPING_CC_NONE = 129;

// Channels 0..14 are MIDI channels 1..15; 15 and above listen to every channel.
constexpr uint32_t SYNTH_MAPPING_CHANNEL_OMNI = 16;

// Destinations of MPE pressure and slide; ctrl k (1..4) is
// SYNTH_MAPPING_DEST_CTRL1 + k - 1, anything above ctrl4 goes nowhere.
constexpr uint32_t SYNTH_MAPPING_DEST_NONE = 0;
constexpr uint32_t SYNTH_MAPPING_DEST_EXPRESSION = 1;
constexpr uint32_t SYNTH_MAPPING_DEST_CTRL1 = 2;

struct synth_mapping_t {
    uint32_t expression_cc[SYNTH_MAPPING_EXPRESSION_CCS];
    uint32_t ctrl_cc[SYNTH_MAPPING_CTRLS][SYNTH_MAPPING_CTRL_CCS];
    uint32_t volume_cc;
    uint32_t hold_pedal_cc;
    uint32_t bend_range;     // semitones for a full channel bend
    uint32_t channel;
    uint32_t mpe_bend_range; // semitones for a full per-note bend
    uint32_t mpe_pressure;
    uint32_t mpe_slide;
};
static_assert(sizeof(synth_mapping_t) == 18 * sizeof(uint32_t));

inline constexpr synth_mapping_t synth_mapping_default = {
    {2, 11, SYNTH_MAPPING_CC_NONE},
    {{1, SYNTH_MAPPING_CC_NONE}, {75, 74}, {76, SYNTH_MAPPING_CC_PRESSURE}, {12, 84}},
    7,
    64,
    2,
    SYNTH_MAPPING_CHANNEL_OMNI,
    48,
    SYNTH_MAPPING_DEST_EXPRESSION,
    SYNTH_MAPPING_DEST_CTRL1 + 1, // ctrl2
};
