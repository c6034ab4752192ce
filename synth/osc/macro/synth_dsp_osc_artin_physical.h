// The waveguide macro-oscillators in 16-bit fixed point: a three-voice
// plucked string (PLUK), a bowed string (BOWD), a single reed (BLOW) and a
// flute (FLUT). Each keeps its delay lines in its object, decodes its pitch
// and two smoothed controls per chunk and applies the slot level itself (as
// the pluck's amplitude, the bow's force, the breath).
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

constexpr unsigned DSP_ARTIN_PLUK_VOICES = 3;
constexpr uint32_t DSP_ARTIN_PLUK_LINE = 1024; // plus a guard copy of entry 0
constexpr uint32_t DSP_ARTIN_BOWD_BRIDGE = 1024;
constexpr uint32_t DSP_ARTIN_BOWD_NECK = 4096;
constexpr uint32_t DSP_ARTIN_BLOW_BORE = 2048;
constexpr uint32_t DSP_ARTIN_FLUT_BORE = 4096;
constexpr uint32_t DSP_ARTIN_FLUT_JET = 1024;

// Karplus-Strong strings, each a wavetable of one period read at the note's
// phase rate and smoothed just ahead of the read; a pluck fills the next of
// the three strings in turn, so the oldest is cut by the fourth pluck.
struct dsp_artin_pluk {
    struct voice {
        uint32_t size = DSP_ARTIN_PLUK_LINE, mask = DSP_ARTIN_PLUK_LINE - 1, shift = 0;
        uint32_t cursor = 0;
        int32_t countdown = 0; // line entries still to fill with the pluck's noise
        uint32_t phase = 0, increment = 0, ceiling = 0;
    };
    int16_t* lines[DSP_ARTIN_PLUK_VOICES] = {}; // DSP_ARTIN_PLUK_LINE + 1 entries each
    voice voices[DSP_ARTIN_PLUK_VOICES];
    float pluck_gain = 0.0f;
    unsigned current = 0;

    // A non-zero gain plucks the next string; damping 0..1 (1 rings longest),
    // position 0..1.
    void process(float* out, size_t count, float note, float gain, float damping, float position);
};

// A bowed string: bridge and neck lines joined at the bow by a friction
// curve, a bridge low-pass and a resonant body filter.
struct dsp_artin_bowd {
    int8_t* bridge = nullptr; // DSP_ARTIN_BOWD_BRIDGE
    int8_t* neck = nullptr;   // DSP_ARTIN_BOWD_NECK
    uint32_t write = 0;
    int32_t lowpass = 0, z1 = 0, z2 = 0;
    float latency_note = -1.0f; // the note the loop latency was worked out for
    uint32_t latency = 0;

    void process(float* out, size_t count, bool reset, float note, float friction, float position, float level);
};

// A reed at the end of a bore with an inverting, lossy reflection.
struct dsp_artin_blow {
    int16_t* bore = nullptr; // DSP_ARTIN_BLOW_BORE
    uint32_t write = 0;
    int32_t previous_bore = 0, body = 0;

    void process(float* out, size_t count, bool reset, float note, float pressure, float geometry, float level);
};

// A jet driving a bore: the bore's return, low-passed and freed of DC, meets
// the breath in the jet line whose output saturates into the bore.
struct dsp_artin_flut {
    int8_t* bore = nullptr; // DSP_ARTIN_FLUT_BORE
    int8_t* jet = nullptr;  // DSP_ARTIN_FLUT_JET
    uint32_t write = 0;
    int32_t filter = 0, previous_filter = 0, dc = 0;
    int32_t output_in = 0, output_dc = 0; // the output's DC blocker

    void process(float* out, size_t count, float note, bool reset, float pressure, float geometry, float level);
};

// Parameters: [4] damping, [5] pluck position, [6] trigger.
class synth_dsp_osc_artin_pluk final : public synth_dsp_osc {
public:
    synth_dsp_osc_artin_pluk();
    synth_dsp_osc_artin_pluk(const synth_dsp_osc_artin_pluk&) = delete;
    synth_dsp_osc_artin_pluk& operator=(const synth_dsp_osc_artin_pluk&) = delete;
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    int16_t lines_[DSP_ARTIN_PLUK_VOICES][DSP_ARTIN_PLUK_LINE + 1] = {};
    dsp_artin_pluk kernel_;
    dsp_artin_control damping_, position_;
};

// Parameters: [4] friction, [5] bow position.
class synth_dsp_osc_artin_bowd final : public synth_dsp_osc {
public:
    synth_dsp_osc_artin_bowd();
    synth_dsp_osc_artin_bowd(const synth_dsp_osc_artin_bowd&) = delete;
    synth_dsp_osc_artin_bowd& operator=(const synth_dsp_osc_artin_bowd&) = delete;
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    int8_t bridge_[DSP_ARTIN_BOWD_BRIDGE] = {};
    int8_t neck_[DSP_ARTIN_BOWD_NECK] = {};
    dsp_artin_bowd kernel_;
    dsp_artin_control friction_, position_;
};

// Parameters: [4] air pressure, [5] instrument geometry.
class synth_dsp_osc_artin_blow final : public synth_dsp_osc {
public:
    synth_dsp_osc_artin_blow();
    synth_dsp_osc_artin_blow(const synth_dsp_osc_artin_blow&) = delete;
    synth_dsp_osc_artin_blow& operator=(const synth_dsp_osc_artin_blow&) = delete;
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    int16_t bore_[DSP_ARTIN_BLOW_BORE] = {};
    dsp_artin_blow kernel_;
    dsp_artin_control pressure_, geometry_;
};

// Parameters: [4] air pressure, [5] instrument geometry.
class synth_dsp_osc_artin_flut final : public synth_dsp_osc {
public:
    synth_dsp_osc_artin_flut();
    synth_dsp_osc_artin_flut(const synth_dsp_osc_artin_flut&) = delete;
    synth_dsp_osc_artin_flut& operator=(const synth_dsp_osc_artin_flut&) = delete;
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    int8_t bore_[DSP_ARTIN_FLUT_BORE] = {};
    int8_t jet_[DSP_ARTIN_FLUT_JET] = {};
    dsp_artin_flut kernel_;
    dsp_artin_control pressure_, geometry_;
};
