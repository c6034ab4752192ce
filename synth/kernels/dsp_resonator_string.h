// String resonator: waveguide strings (a delay line closed by a loop low-pass
// and a loss factor, tuned by a fractional delay), the standard plucked-string
// design. Each string's second, short line combs its input as plucking at a
// point along the string does. With more than one string in use, the others
// are sympathetic strings a fifth and an octave up, slightly detuned, fed by
// the first one.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr unsigned DSP_RESONATOR_STRINGS = 3;
constexpr uint32_t DSP_RESONATOR_STRING_LINE = 1024;      // floats: 4,096 bytes
constexpr uint32_t DSP_RESONATOR_STRING_COMB_LINE = 256;  // floats: 1,024 bytes
constexpr size_t DSP_RESONATOR_STRING_ARENA_BYTES =
    DSP_RESONATOR_STRINGS * (DSP_RESONATOR_STRING_LINE + DSP_RESONATOR_STRING_COMB_LINE) * sizeof(float);
// Decay of the fundamental: 10 s at damping 0, 20 ms at damping 1.
constexpr float DSP_RESONATOR_STRING_LONGEST_S = 10.0f;
constexpr float DSP_RESONATOR_STRING_SHORTEST_S = 0.02f;

struct dsp_string {
    float* line;
    float* comb;
    uint32_t write;
    uint32_t comb_write;
    float delay;     // loop delay in samples, less the filter's
    float loss;      // per trip around the loop
    float pole;      // loop low-pass: y = x + (y - x) pole
    float state;     // loop low-pass state
    uint32_t pluck;  // comb delay in samples
    float settings[4]; // what the loop was last set for

    void bind(float* line, float* comb);
    // Frequency in cycles per sample; brightness, damping, position 0..1.
    void set(float frequency, float brightness, float damping, float position);
    // Adds the string's output for `in` into `out`.
    void process(const float* in, float* out, size_t n);
    // Writes it into `out`: the same samples as adding to zeros, as the loop
    // never holds a negative zero.
    void render(const float* in, float* out, size_t n);
};

struct dsp_resonator_string {
    dsp_string strings[DSP_RESONATOR_STRINGS];

    // Binds the three strings to DSP_RESONATOR_STRING_ARENA_BYTES of `buf`.
    void bind(unsigned char* buf);
    // Strings 1 and 2 as sympathetic strings of string 0, which plays `note`:
    // fed by its output `played`, they add into `out` as loud and as detuned
    // as the structure 0..1 says. `feed` and `ring` are n floats of scratch.
    void sympathetic(float note, float structure, float brightness, float damping, float position,
                     const float* played, float* feed, float* ring, float* out, size_t n);
};

// The lowest frequency a string holds, in cycles per sample; a lower note
// plays in the highest octave below it that fits.
float dsp_resonator_string_lowest();
// Decay time (to -60 dB) of the fundamental for a damping 0..1.
float dsp_resonator_string_decay_seconds(float damping);
