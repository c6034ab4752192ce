// "Windlark": a reed wind instrument on a digital waveguide. A breath signal
// drives a reed at the end of a bore of two fractional delay segments, with
// a loss filter, a reflection filter, a growl and a modulated bore length.
// Two complete bores ("cores") take turns: each retrigger starts the new note
// on the idle core and crossfades to it over 1,200 samples. The level is the
// breath.
#pragma once

#include <array>
#include <cstddef>

#include "synth/osc/synth_dsp_osc.h"

constexpr unsigned WINDLARK_CONSTANTS = 48;
constexpr unsigned WINDLARK_TABLES = 6;
constexpr unsigned WINDLARK_NOTES = 128;
constexpr unsigned WINDLARK_LINE = 1024;
constexpr unsigned WINDLARK_PRESETS = 4;
constexpr float WINDLARK_NOTE_LOW = 32.0f;
constexpr float WINDLARK_NOTE_HIGH = 104.0f;

// One preset: 48 shaping constants, then six per-note tables: T0 pitch
// correction (semitones), T1 reflection-gain offset, T2 growl offset, T3
// length-modulation offset, T4 loss-filter offset, T5 output-gain offset.
struct dsp_windlark_preset_t {
    float constants[WINDLARK_CONSTANTS];
    float tables[WINDLARK_TABLES][WINDLARK_NOTES];
};
static_assert(sizeof(dsp_windlark_preset_t) == 3264);

extern const dsp_windlark_preset_t dsp_windlark_preset_reed_one;
extern const dsp_windlark_preset_t dsp_windlark_preset_flute;
extern const dsp_windlark_preset_t dsp_windlark_preset_duduk;
extern const dsp_windlark_preset_t dsp_windlark_preset_breezelink;

extern const float dsp_phy_growl_octave[5];
extern const float dsp_phy_growl_ratio[7];

// The kernel's controls for one chunk.
struct dsp_phy_saxofony_t {
    float pressure;
    float bore_note;
    float aux;
    float aux_highpass_depth;
    float reflection_base;
    float split;
    float noise_amount;
    float noise_ducking;
    float reed_slope_base;
    float reed_slope_by_pressure;
    float reed_offset;
    float growl_depth;
    float note;
    signed char growl_octave;
    unsigned char growl_ratio;
    float length_mod_depth;
    unsigned char mod_source;
    float unused[2];
    float tap_mix;
    bool tap_polarity;
    float drive;
    float highpass_base;
    bool reed_mode;
    float loss_tracking;
    float loss_offset;
    float loss_cutoff_offset;
    unsigned char loss_type;
    float reflection_control;
    float noise_low;
    float noise_high;
    float output_gain_offset;
};

struct dsp_phy_1x {};

template <class Rate>
struct dsp_phy_saxofony;

template <>
struct dsp_phy_saxofony<dsp_phy_1x> {
    struct core_t {
        struct segment_t {
            float* line = nullptr;
            unsigned length = WINDLARK_LINE;
            unsigned write = 0;
        };
        segment_t segment[2];
        float last[2] = {0.0f, 0.0f};
        float lp1_k = 0.0f, lp1_inv = 1.0f, lp1_s = 0.0f;
        float lp2_k = 0.0f, lp2_inv = 1.0f, lp2_s = 0.0f;
        float ap_c = 0.0f, ap_s = 0.0f;
        float hp_c = 0.0f, hp_s = 0.0f;
        float mod = 0.0f, mod_coefficient = 0.18325957f;
        float loss_delay = 0.0f; // the loss filter's phase delay at the note, in samples
        float reflection_in = 1.0f, reflection_out = 1.0f, reflection_m = 0.0f, reflection_z = 0.0f;
        float growl_phase = 0.0f;
        float length = 0.0f, target = 0.0f;
        float growl_base = 0.0f;
        float note = 0.0f;

        float commuted_loss_filter(float x, float hp_mix, unsigned char type);
    };

    core_t cores[2];
    float n1 = 0.0f, n2 = 0.0f, c1 = 0.0f, c2 = 0.0f;
    float fade_in = 1.0f, fade_out = 0.0f, fade_step = 0.00083333330f;
    bool fading = false, pending = false;
    unsigned current = 0;
    float pressure = 0.0f, previous_pressure = 0.0f;
    float breath_values[SYNTH_CHUNK] = {};
    float gate = 0.0f;
    float gain_offset = 0.0f;

    void process(float* out, size_t count, float* scratch1, float* scratch2, bool audible, bool trigger,
                 const dsp_phy_saxofony_t& c);
};

// Turns a preset, its per-note tables and the five controls into the
// kernel's record, once per chunk.
struct dsp_phy_reed_one {
    const float* constants = dsp_windlark_preset_reed_one.constants;
    const float* tables = &dsp_windlark_preset_reed_one.tables[0][0];
    dsp_phy_saxofony<dsp_phy_1x> kernel;

    void process(float* out, float note, bool audible, bool trigger, float level, float aux, float loss, float noise,
                 float growl, float am);
};

// [4] "Loss filter", [5] "Noise", [6] "Growl", [7] "AM depth", [8] "Preset".
class synth_dsp_osc_windlark final : public synth_dsp_osc {
public:
    synth_dsp_osc_windlark() = default;
    void setup(unsigned char* buf) override;
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

    // Clears the four bore segments and the breath values.
    void clear_lines();

private:
    dsp_phy_reed_one reed_;
    unsigned char preset_byte_ = 255;
    float controls_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
