// The virtual-analog macro-oscillators: classic analog shapes built in fixed
// point (CSAW, MORPH, SAWSQR, SUB, FOLD, SYNC, X3, SAWSWARM, SAWCOMB, BUZZ).
// Each decodes its pitch and controls once per chunk and lets its kernel
// render the chunk; the graph applies the level.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/kernels/dsp_artin_kernels.h"
#include "synth/osc/synth_dsp_osc.h"

// A control smoothed once per chunk from 0, as every model reads them.
struct dsp_artin_control {
    float y = 0.0f;
    float unit(const synth_dsp_osc_process_param_t& p, unsigned k) {
        return y = dsp_smooth_step(y, synth_dsp_osc_unit(p, k), DSP_SMOOTH_CHUNK);
    }
    // The byte minus 64, unnormalised (semitones).
    float centred(const synth_dsp_osc_process_param_t& p, unsigned k) {
        return y = dsp_smooth_step(y, synth_dsp_osc_value(p, k) - 64.0f, DSP_SMOOTH_CHUNK);
    }
    // The bipolar value b / 64 - 1.
    float bipolar(const synth_dsp_osc_process_param_t& p, unsigned k) {
        return y = dsp_smooth_step(y, dsp_param_bipolar_of(synth_dsp_osc_value(p, k)), DSP_SMOOTH_CHUNK);
    }
};

// A saw whose reset jumps to an adjustable level and holds there for a notch.
struct dsp_artin_csaw {
    uint32_t phase = 0;
    uint32_t threshold = 0;   // end of the notch, written per chunk
    int32_t level = 0;        // held during the notch
    int32_t reset_level = 0;  // where the ramp jumps at the wrap
    int32_t offset = 0;
    bool high = false;

    float process(int32_t& next_sample, float increment);
    float process_fixed(int32_t& next_sample, uint32_t increment);
    // A block at a held increment: the same samples, the stretches between
    // events rendered at once.
    void run(float* out, size_t count, int32_t& next_sample, uint32_t increment);
};

class synth_dsp_osc_artin_csaw final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_csaw kernel_;
    float previous_increment_ = 0.001f;
    int32_t next_sample_ = 0;
    dsp_artin_control notch_, depth_;
};

enum dsp_artin_morph_osc_t : uint8_t { DSP_ARTIN_MORPH_TRIANGLE, DSP_ARTIN_MORPH_SAW, DSP_ARTIN_MORPH_SQUARE };

int32_t dsp_artin_morph_process(dsp_artin_morph_osc_t shape, uint32_t& phase, int32_t& next_sample, bool& high,
                                uint32_t increment, uint32_t threshold);

// Two shapes crossfaded, a low-pass and a fuzz stage.
struct dsp_artin_morph {
    int32_t previous_pitch = 128;
    dsp_artin_morph_osc_t shape_a = DSP_ARTIN_MORPH_TRIANGLE, shape_b = DSP_ARTIN_MORPH_SAW;
    uint32_t phase[2] = {};
    int32_t next[2] = {};
    bool high[2] = {};
    // Half a cycle until the pulse range is first visited: a square, not a
    // constant high level that would add half a saw and a DC offset.
    uint32_t square_threshold = DSP_ARTIN_HALF_CYCLE;
    uint32_t balance = 0;
    int32_t lowpass = 0;
    int32_t cutoff_offset = 0, fuzz = 0;

    void set(int32_t waveform, int32_t tone);
    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_morph final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_morph kernel_;
    dsp_artin_control waveform_, tone_;
};

class synth_dsp_osc_artin_sawsqr final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_saw_square kernel_;
    dsp_artin_control timbre_, waveform_;
};

// A main oscillator and a square one or two octaves below it.
template <bool VARIABLE_SAW>
struct dsp_artin_sub {
    float previous_increment = 0.001f;
    uint32_t phase = 0, sub_phase = 0;
    int32_t next = 0, sub_next = 0;
    bool high = false, sub_high = false;
    uint32_t threshold = 0;
    unsigned octave_shift = 1;
    int32_t sub_mix = 0;

    void process(float* out, size_t count, float increment);
};

class synth_dsp_osc_artin_sub final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_sub<false> square_;
    dsp_artin_sub<true> saw_;
    dsp_artin_control pwm_, sub_;
};

// A sine and a triangle through their folders, crossfaded.
struct dsp_artin_sine_triangle {
    float previous_increment = 0.001f;
    uint32_t sine_phase = 0, triangle_phase = 0;
    int32_t previous_sine_gain = 0, previous_triangle_gain = 0;
    int32_t fold = 0;
    uint32_t mix = 0;

    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_fold final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_sine_triangle kernel_;
    dsp_artin_control fold_, waveform_;
};

// A master and a slave of one shape; the master restarts the slave.
template <bool VARIABLE_SAW>
struct dsp_artin_dual_sync {
    uint32_t master_phase = 0, slave_phase = 0;
    float previous_increment = 0.001f;
    int32_t master_next = 0, slave_next = 0;
    float ratio = 0.5f;
    float balance = 0.0f;
    uint32_t master_threshold = 0, slave_threshold = 0;
    bool master_high = false, slave_high = false;

    void process(float* out, size_t count, float increment);
};

class synth_dsp_osc_artin_sync final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_dual_sync<false> square_;
    dsp_artin_dual_sync<true> saw_;
    dsp_artin_control sync_, balance_, pwm_;
};

// Three sines multiplied, through a soft saturation.
struct dsp_artin_ring {
    uint32_t phase[3] = {0u - 0x40000000u, 0, 0}; // the first leads by a quarter cycle
    float offset[2] = {};
    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_x3 final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_multiple<dsp_artin_square, 3> square_;
    dsp_artin_multiple<dsp_artin_saw, 3> saw_;
    dsp_artin_multiple<dsp_artin_triangle, 3> triangle_;
    dsp_artin_multiple<dsp_artin_sine, 3> sine_;
    dsp_artin_ring ring_;
    dsp_artin_control pitch2_, pitch3_, detune_;
};

// Seven detuned saws through a state-variable high-pass.
struct dsp_artin_saw_swarm {
    static constexpr unsigned SAWS = 7;
    uint32_t phase[SAWS] = {};
    int32_t next[SAWS] = {};
    float detune = 0.0f;
    int32_t cutoff_offset = 0;
    int32_t lowpass = 0, bandpass = 0;

    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_sawswarm final : public synth_dsp_osc {
public:
    synth_dsp_osc_artin_sawswarm();
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_saw_swarm kernel_;
    dsp_artin_control detune_, filter_;
};

class synth_dsp_osc_artin_sawcomb final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    int16_t line_[dsp_artin_saw_comb::LINE] = {};
    dsp_artin_saw_comb kernel_;
    dsp_artin_control tuning_, feedback_;
};

// Two comb-spectrum oscillators, each crossfading between two zones.
struct dsp_artin_buzz {
    uint32_t phase[2] = {};
    // The crossfaded zones of the last block, kept while the zone position
    // holds (`position` is the 1/128-semitone value that chose them, -1 for none).
    int32_t position = -1;
    float wave[DSP_ARTIN_TABLE_SIZE] = {};
    void process(float* out, size_t count, float note, float waveform, float detune);
};

class synth_dsp_osc_artin_buzz final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_buzz kernel_;
    dsp_artin_control waveform_, detune_;
};
