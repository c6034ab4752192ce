// Rotary speakers: a crossover (a two-pole low-pass and its complement) splits the bus into a treble horn and a bass
// drum, each turning at its own speed with its own inertia; as a rotor turns,
// its sound reaches the listener through a moving delay (Doppler) and at a
// moving level. The mono speaker sums one listening point, the stereo one
// listens from two points a quarter turn apart, one per bus.
#pragma once

#include <cstdint>

#include "synth/fx/synth_dsp_fx.h"

constexpr uint32_t DSP_ROTARY_LINE = 240; // 5 ms per rotor
constexpr float DSP_ROTARY_HORN_SLOW_HZ = 0.8f;
constexpr float DSP_ROTARY_HORN_FAST_HZ = 6.8f;
constexpr float DSP_ROTARY_DRUM_SLOW_HZ = 0.66f;
constexpr float DSP_ROTARY_DRUM_FAST_HZ = 5.9f;
constexpr float DSP_ROTARY_HORN_INERTIA_S = 0.5f; // time constant of a speed change
constexpr float DSP_ROTARY_DRUM_INERTIA_S = 2.5f;
constexpr float DSP_ROTARY_CROSSOVER_HZ = 800.0f;

// One rotor: its speed follows the target through its inertia, its angle
// advances once per chunk and is interpolated across it.
struct dsp_rotor {
    float hz;       // current speed
    uint32_t angle; // a turn is 2^32

    // Advances one chunk towards the speed target.
    void turn(float target_hz, float inertia);
};

// The crossover's low half: two equal one-pole low-pass stages in series,
// y += (x - y) k. Each stage runs four samples per step, y[n+j] = a^(j+1)
// y[n-1] + sum of k a^(j-i) x[n+i] (a = 1 - k), so its serial chain is one
// step per four samples; it matches the sample-by-sample recursion to within
// rounding. A chunk that leaves a stage faint (only in the faint tail of a
// sound) runs again sample by sample with the flush.
struct dsp_rotary_crossover {
    float low[2]; // the stages' states

    // The low half of a chunk of `in`.
    void process(const float* in, float* lows);
};

// The state both speakers share: crossover, rotors, lines and smoothed depth.
struct dsp_rotary {
    float* horn_line;
    float* drum_line;
    uint32_t write;
    dsp_rotary_crossover crossover;
    float depth; // smoothed 0..1
    dsp_rotor horn;
    dsp_rotor drum;
    // Delay and gain of each listening point at the end of the last chunk.
    float horn_delay[2], horn_gain[2], drum_delay[2], drum_gain[2];

    void bind(float* buf);
    // Renders `points` listening points (1 or 2) of the speaker fed with `in`,
    // which may be one of `out`: it is read before any output is written.
    void process(const float* in, float* const* out, unsigned points, float speed, float amount);
};

// Parameters: `bus` 1, `speed` 2 (slow at 0, fast at 127), `amount` 3.
class synth_dsp_fx_rotary_speaker : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_rotary rotary{};
};

// Parameters: `input_bus` 1 (both, main, aux), `speed` 2, `amount` 3. The
// left listening point goes to the main bus, the right one to the aux bus.
class synth_dsp_fx_rotary_speaker_stereo : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_rotary rotary{};
};
