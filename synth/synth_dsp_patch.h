// Where the voice graph finds the bytes it reads itself in the 960 parameter
// bytes: the general section's fixed slots and the starts and strides of the
// other sections.
#pragma once

constexpr unsigned SYNTH_DSP_GENERAL_STRIDE = 16;
constexpr unsigned SYNTH_DSP_OSC_OFFSET = 128;
constexpr unsigned SYNTH_DSP_FX_OFFSET = 188;
constexpr unsigned SYNTH_DSP_MOD_OFFSET = 288;
constexpr unsigned SYNTH_DSP_MAPPING_OFFSET = 608;
constexpr unsigned SYNTH_DSP_SLOT_STRIDE = 20; // oscillators, effects, modulators
constexpr unsigned SYNTH_DSP_MAPPING_STRIDE = 11;

// General slots by position in the section.
constexpr unsigned SYNTH_DSP_GENERAL = 0 * SYNTH_DSP_GENERAL_STRIDE;
constexpr unsigned SYNTH_DSP_VELOCITY_ENVELOPE = 1 * SYNTH_DSP_GENERAL_STRIDE;
constexpr unsigned SYNTH_DSP_MIX_MAIN = 2 * SYNTH_DSP_GENERAL_STRIDE;
constexpr unsigned SYNTH_DSP_MIX_AUX = 3 * SYNTH_DSP_GENERAL_STRIDE;
constexpr unsigned SYNTH_DSP_REVERB = 4 * SYNTH_DSP_GENERAL_STRIDE;
constexpr unsigned SYNTH_DSP_ARP = 5 * SYNTH_DSP_GENERAL_STRIDE;
constexpr unsigned SYNTH_DSP_MACROS = 6 * SYNTH_DSP_GENERAL_STRIDE;
constexpr unsigned SYNTH_DSP_MACROS2 = 7 * SYNTH_DSP_GENERAL_STRIDE;

enum synth_dsp_general_param : unsigned {
    SYNTH_DSP_GENERAL_VOLUME = 0,
    SYNTH_DSP_GENERAL_SEMITONE = 2,
    SYNTH_DSP_GENERAL_FINE = 3,
    SYNTH_DSP_GENERAL_GLIDE_TIME = 4,
    SYNTH_DSP_GENERAL_GLIDE_TYPE = 5,
};

enum synth_dsp_velocity_envelope_param : unsigned {
    SYNTH_DSP_VELENV_ATTACK_MAX = 0,
    SYNTH_DSP_VELENV_DECAY_MAX = 1,
    SYNTH_DSP_VELENV_SUSTAIN_MAX = 2,
    SYNTH_DSP_VELENV_RELEASE_MAX = 3,
    SYNTH_DSP_VELENV_ATTACK_MIN = 4,
    SYNTH_DSP_VELENV_DECAY_MIN = 5,
    SYNTH_DSP_VELENV_SUSTAIN_MIN = 6,
    SYNTH_DSP_VELENV_RELEASE_MIN = 7,
    SYNTH_DSP_VELENV_ATTACK_LEVEL_MAX = 8,
    SYNTH_DSP_VELENV_ATTACK_LEVEL_MIN = 9,
    SYNTH_DSP_VELENV_SHAPE = 10,
    SYNTH_DSP_VELENV_FOLLOW = 11,
};

// The same layout on both buses.
enum synth_dsp_mix_param : unsigned {
    SYNTH_DSP_MIX_OSC1 = 0, // osc1..osc3: 0..2
    SYNTH_DSP_MIX_NOISE = 3,
    SYNTH_DSP_MIX_LEVEL = 4,
    SYNTH_DSP_MIX_REVERB = 5,
    SYNTH_DSP_MIX_PAN = 6,
    SYNTH_DSP_MIX_NOISE_SOURCE = 7,
};

enum synth_dsp_reverb_param : unsigned {
    SYNTH_DSP_REVERB_BYPASS = 0,
    SYNTH_DSP_REVERB_SEND = 1,
    SYNTH_DSP_REVERB_DRY_WET = 2,
    SYNTH_DSP_REVERB_TIME = 3,
    SYNTH_DSP_REVERB_DIFFUSION = 4,
    SYNTH_DSP_REVERB_DAMPING = 5,
};

enum synth_dsp_arp_param : unsigned {
    SYNTH_DSP_ARP_MODE = 0,
    SYNTH_DSP_ARP_RATE = 1,
    SYNTH_DSP_ARP_GATE = 2,
    SYNTH_DSP_ARP_SWING = 3,
    SYNTH_DSP_ARP_REPEATS = 4,
    SYNTH_DSP_ARP_DISTANCE = 5,
    SYNTH_DSP_ARP_OFFSET = 6,
    SYNTH_DSP_ARP_ENABLED = 7,
};

// The main matrix holds macro1..macro11, morph, macro12..macro14; the
// alternate matrix macro1..macro14 in order.
constexpr unsigned SYNTH_DSP_MACROS_MORPH = 11;
constexpr unsigned SYNTH_DSP_MACRO_COUNT = 14;
constexpr unsigned synth_dsp_macros_position(unsigned macro) { return macro < SYNTH_DSP_MACROS_MORPH ? macro : macro + 1; }
