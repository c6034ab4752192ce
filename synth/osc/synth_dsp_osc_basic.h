// The plain oscillator models: sine, triangle, square, sawtooth and white
// noise. All play full scale in -1..1 and leave the level to the graph.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/synth_dsp_osc.h"

// A phase whose increment ramps across each chunk from the previous chunk's
// target to the new one. Each sample's phase comes from the ramp's sum in
// closed form, so no sample waits on the one before it, and the phase is kept
// in double, so it does not drift over hours of a held note.
struct dsp_osc_phase {
    double phase = 0.0; // 0 <= phase < 1
    float previous_increment = SYNTH_DSP_OSC_INITIAL_INCREMENT;

    // One chunk: each sample's phase (0..1), and where given its increment
    // and whether the phase passed 1 in it (1.0f, else 0.0f).
    void chunk(float target, float* phases, float* increments = nullptr, float* wraps = nullptr);
    // The same chunk, unrendered.
    void skip(float target);
};

// Pulse wave with polynomial-corrected edges and one sample of latency.
// Frequency and width ramp from the previous call's values across each call.
struct dsp_macro_square {
    dsp_osc_phase phase{0.5};
    float previous_pw = 0.5f;
    float next_sample = 0.0f;
    bool high = true;

    void process(float* out, float frequency, float pw); // one chunk
};

class synth_dsp_osc_sine final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool advance_unheard(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_osc_phase phase_;
};

class synth_dsp_osc_triangle final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_osc_phase phase_{0.5};
    float next_sample_ = 0.0f;
    bool rising_ = true;
};

// Parameter [4] "Pulse width".
class synth_dsp_osc_square final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_macro_square kernel_;
    float pulse_width_ = 0.0f; // smoothed
};

class synth_dsp_osc_sawtooth final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_osc_phase phase_{0.5};
    float next_sample_ = 0.0f;
};

// One white-noise sample from a 32-bit random word, uniform in -1 <= x < 1.
// Only the top 24 bits are used: they fill a float exactly, while the whole
// word would round up to +1.0 near the top of its range.
inline float dsp_noise_from_word(uint32_t word) {
    constexpr float scale = 1.0f / 8388608.0f; // 2^-23
    return float(word >> 8) * scale - 1.0f;
}

// A voice's own white-noise words: a counter through an odd multiplier and
// an integer hash, so every word of a chunk is computed independently of the
// others and no draw touches the shared pool. Keyed from the pool when it
// first plays, so a seeded pool still gives the same noise every time.
struct dsp_noise_source {
    uint32_t key = 0;
    uint32_t step = 0; // odd once keyed: the counter visits all 2^32 words
    uint32_t count = 0;

    bool keyed() const { return (step & 1u) != 0; }
    void seed(uint32_t a, uint32_t b, uint32_t c) {
        key = a;
        step = b | 1u;
        count = c;
    }
    static uint32_t hash(uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        x ^= x >> 16;
        return x;
    }
    void process(float* out, size_t n);
};

// Uniform in -1..1, independent of every byte of the slot.
class synth_dsp_osc_noise final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_noise_source source_;
};
