// The percussion macro-oscillators in 16-bit fixed point: an additive bell of
// eleven partials, a metallic drum of six partials with a noisy skin, an
// analog-style kick of decaying pulses ringing a resonant filter, a cymbal of
// six square waves and clocked noise, and a snare of two tuned bodies and a
// noise burst. All but the cymbal fold the level into the hit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

constexpr unsigned DSP_ARTIN_BELL_PARTIALS = 11;
constexpr unsigned DSP_ARTIN_DRUM_PARTIALS = 6;

// Partials of fixed pitch ratios, each decaying by its own factor per chunk.
struct dsp_artin_bell {
    uint32_t phase[DSP_ARTIN_BELL_PARTIALS] = {};
    int64_t amplitude[DSP_ARTIN_BELL_PARTIALS] = {}; // 16-bit levels with 16 fraction bits
    uint32_t increment[DSP_ARTIN_BELL_PARTIALS] = {};
    int32_t inharmonicity = 0; // 0..255, in 1/128 semitone
    int32_t decay = 0;         // 0..32767, held for ever above 31999
    unsigned cursor = 0, end = 0;
    bool recompute = false;

    // A hit: every partial at its share of `level`, from a quarter cycle.
    void strike(float level);
    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_bell final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_artin_bell kernel_;
    dsp_artin_control damping_, inharmonicity_;
};

// Six partials whose amplitudes glide to their targets across each chunk,
// two of them ring-modulated by low-passed noise.
struct dsp_artin_drum {
    uint32_t phase[DSP_ARTIN_DRUM_PARTIALS] = {};
    int64_t start[DSP_ARTIN_DRUM_PARTIALS] = {}; // 16-bit levels with 16 fraction bits
    int64_t target[DSP_ARTIN_DRUM_PARTIALS] = {};
    uint32_t increment[DSP_ARTIN_DRUM_PARTIALS] = {};
    int32_t stage[3] = {}; // the noise low-pass, three one-pole stages
    int32_t brightness = 0, decay = 0;
    bool skip_decay = false;
    uint32_t noise = 0;

    void strike(float level);
    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_drum final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_artin_drum kernel_;
    dsp_artin_control damping_, brightness_;
};

// An impulse that fires after a delay and then decays by a factor per sample;
// its signal carries the sign of its amplitude.
struct dsp_artin_pulse {
    uint32_t delay = 0;
    uint32_t decay = 0;  // per-sample factor in 1/4096
    uint32_t countdown = 0;
    uint32_t value = 0;
    int32_t amplitude = 0;

    void fire(int32_t a) {
        amplitude = a;
        countdown = delay + 1;
    }
    // Returns this sample's signal.
    int32_t step() {
        value = uint32_t((uint64_t(value) * decay) >> 12);
        if (countdown > 0 && --countdown == 0) value += uint32_t(amplitude < 0 ? -int64_t(amplitude) : amplitude);
        return amplitude < 0 ? -int32_t(value) : int32_t(value);
    }
};

// The delays and decays are the kick's own from the moment it is built, so
// the very first hit has its late pulse and its pitch raise.
struct dsp_artin_kick {
    dsp_artin_pulse pulse[3] = {{0, 3340}, {48, 3072}, {192, 4093}};
    int64_t lowpass = 0, bandpass = 0; // 16-bit levels with 16 fraction bits
    int32_t decay = 0, tone = 0;
    int32_t modulation = 64; // cutoff modulation by the filter's own level
    int32_t gate = 0;        // the hit's opening step, at its level
    int64_t output = 0;      // with 16 fraction bits

    void strike(float level);
    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_kick final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_artin_kick kernel_;
    dsp_artin_control decay_, tone_;
};

// Six detuned square waves through a band-pass and clocked noise through a
// high-pass, both at one cutoff, crossfaded.
struct dsp_artin_cymbal {
    int32_t lowpass[2] = {}, bandpass[2] = {};
    uint32_t phase[8] = {}; // six squares; two lanes of padding never sound
    uint32_t noise_clock = 0, noise = 0;
    int32_t frequency = 0; // filter coefficient
    int32_t tone = 0;      // 0 the squares, 32767 the noise

    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_cymb final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_cymbal kernel_;
    dsp_artin_control filter_, tone_;
};

// Two tuned filter bodies and a band of noise, each excited by pulses; the
// delays and decays are set from the start, as for the kick.
struct dsp_artin_snare {
    dsp_artin_pulse pulse[5] = {{0, 1536}, {48, 3072}, {48, 1200}, {0, 0}, {0, 0}};
    int64_t lowpass[3] = {}, bandpass[3] = {}; // 16-bit levels with 16 fraction bits
    int32_t tone = 0, snappy = 0;
    uint32_t noise = 0;

    // `gain` is the level of a hit in this chunk, 0 for none.
    void process(float* out, size_t count, float note, float gain);
};

class synth_dsp_osc_artin_snar final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_artin_snare kernel_;
    dsp_artin_control tone_, snappy_;
};

// One partial of the 16-bit sine table's curve (DC left out), added to
// `sum` from the phase after one increment at gain + gain_step (n + 1) for
// sample n.
struct dsp_artin_partial_t {
    float* sum;
    uint32_t* phase; // advanced by the call
    uint32_t increment;
    float gain, gain_step;
};
constexpr unsigned DSP_ARTIN_PARTIALS_MOST = 12;
// Adds up to DSP_ARTIN_PARTIALS_MOST partials, count samples (a multiple of four).
void dsp_artin_partials_add(const dsp_artin_partial_t* partials, unsigned n_partials, size_t count);
