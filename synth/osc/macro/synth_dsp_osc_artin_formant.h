// The formant and additive macro-oscillators: phase distortion with
// resonant-filter shapes (ZPDF), a two-formant pulse train (VOSM), an early
// speech synthesizer with consonants (VOWL), a saw through five formants
// (VFOF) and twelve harmonics around a centre (HARM).
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/fx/kernels/dsp_artin_vfof.h"
#include "synth/osc/kernels/dsp_artin_fixed.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

enum dsp_artin_digital_mode_t : uint8_t {
    DSP_ARTIN_DIGITAL_LOWPASS,
    DSP_ARTIN_DIGITAL_PEAKING,
    DSP_ARTIN_DIGITAL_BANDPASS,
    DSP_ARTIN_DIGITAL_HIGHPASS,
};

// A formant oscillator restarted by a master, windowed, and blended with a
// filtered-looking variant.
struct dsp_artin_digital {
    uint32_t master_phase = 0, formant_phase = 0, formant_increment = 0, second_phase = 0;
    int32_t integrator = 0;
    bool polarity = true;

    void process(float* out, size_t count, float note, dsp_artin_digital_mode_t mode, float cutoff, float waveform);
};

class synth_dsp_osc_artin_zpdf final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_digital kernel_;
    dsp_artin_control cutoff_, waveform_;
};

// A carrier restarting two formant sines, shaped into pulses.
struct dsp_macro_vosim {
    float previous_carrier = 0.001f, previous_formant[2] = {0.001f, 0.001f}, previous_shape = 0.0f;
    float carrier_phase = 0.0f, formant_phase[2] = {};

    void process(float* out, size_t count, float carrier, float formant1, float formant2, float shape);
};

class synth_dsp_osc_artin_vosm final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_macro_vosim kernel_;
    float slewed_level_ = 0.0f;
    float formant_[2] = {};
    dsp_artin_control shape_;
};

// Three formants of stepped sines and a square, restarted every period,
// with consonants that play for a while after a trigger.
struct dsp_artin_vowl {
    uint32_t formant_increment[3] = {};
    int32_t formant_amplitude[3] = {};
    uint32_t main_phase = 0, formant_phase[3] = {};
    uint32_t noise = 0;
    uint32_t countdown = 0;
    int32_t vowel_index = 0, vowel_fraction = 0;
    int32_t formant_scale = 200;

    // Loads consonant j (0..7) at the current formant scale.
    void load_consonant(unsigned j);
    // Starts consonant j for `chunks` chunks.
    void trigger(unsigned j, uint32_t chunks);
    // The vowel once the consonant is over.
    void update();
    void process(float* out, size_t count, float increment);
};

class synth_dsp_osc_artin_vowl final : public synth_dsp_osc {
public:
    synth_dsp_osc_artin_vowl();
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_vowl kernel_;
    dsp_artin_control vowel_, age_;
};

class synth_dsp_osc_artin_vfof final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_vfof kernel_;
    uint32_t phase_ = 0;
    int32_t next_sample_ = 0;
    bool tuned_ = false;
    float vowel_set_ = 0.0f, age_set_ = 0.0f;
    dsp_artin_control vowel_, age_;
};

// Twelve sine harmonics whose amplitudes follow a peak around a centre.
struct dsp_artin_harmonics {
    static constexpr unsigned HARMONICS = 12;
    uint32_t phase = 0;
    int32_t amplitude[HARMONICS] = {};
    int32_t centre = 0, bandwidth = 0;

    void process(float* out, size_t count, float increment);
};

class synth_dsp_osc_artin_harm final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_harmonics kernel_;
    dsp_artin_control frequency_, bandwidth_;
};
