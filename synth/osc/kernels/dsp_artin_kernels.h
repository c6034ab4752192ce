// Fixed-point kernels of the macro-oscillators that more than one model plays:
// the saw/square blend, three detuned oscillators of one shape, and a saw
// through a tuned comb. Each renders a block of floats from its own state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/kernels/dsp_artin_fixed.h"

// One square (dsp_artin_square_process) or variable saw
// (dsp_artin_variable_saw_process) over a block at a held increment: the
// same samples as stepping it, with the stretches between its events found
// by division and rendered at once. `sync_in` (restarts) and `sync_out`
// (wraps) hold a value per sample, or are null.
void dsp_artin_square_run(int32_t* out, size_t count, uint32_t increment, uint32_t threshold, uint32_t& phase,
                          int32_t& next, bool& high, const unsigned char* sync_in = nullptr,
                          unsigned char* sync_out = nullptr);
void dsp_artin_variable_saw_run(int32_t* out, size_t count, uint32_t increment, uint32_t threshold,
                                uint32_t& phase, int32_t& next, bool& high, const unsigned char* sync_in = nullptr,
                                unsigned char* sync_out = nullptr);

// A rising saw (dsp_artin_saw_process) over a block at a held increment,
// its stretches between wraps rendered at once.
void dsp_artin_saw_run(int32_t* out, size_t count, uint32_t increment, uint32_t& phase, int32_t& next);

// A variable saw blended with a square of the same pitch. The float increment
// and the blend ramp across each block from the previous block's values.
struct dsp_artin_saw_square {
    float previous_increment = 0.001f;
    float previous_blend = 0.0f;
    uint32_t saw_phase = 0, square_phase = 0;
    int32_t saw_next = 0, square_next = 0;
    bool saw_high = false, square_high = false;
    uint32_t saw_threshold = 0, square_threshold = 0;

    // Thresholds from the 0..32767 timbre: the saw's fall and the square's width.
    void set_timbre(int32_t timbre);
    void process(float* out, size_t count, float increment, float blend);
};

// One of the oscillator shapes of dsp_artin_multiple: a step from a phase.
struct dsp_artin_square {
    static int32_t step(uint32_t& phase, int32_t& next, bool& high, uint32_t increment) {
        return dsp_artin_square_step(phase, next, high, increment, DSP_ARTIN_HALF_CYCLE);
    }
};
struct dsp_artin_saw {
    static int32_t step(uint32_t& phase, int32_t& next, bool&, uint32_t increment) {
        return dsp_artin_saw_process(phase, next, increment);
    }
};
struct dsp_artin_triangle {
    static int32_t step(uint32_t& phase, int32_t&, bool&, uint32_t increment) {
        return dsp_artin_triangle_process(phase, increment);
    }
};
struct dsp_artin_sine {
    static int32_t step(uint32_t& phase, int32_t&, bool&, uint32_t increment) {
        phase += increment;
        return dsp_artin_table_read(dsp_artin_sine_table.data(), phase);
    }
};

// N oscillators of one shape: the first at the note, the others at the note
// plus their offsets (semitones), each weighted 21/64.
template <class Shape, size_t N>
struct dsp_artin_multiple {
    float previous_note = 1.0f;
    uint32_t phase[N] = {};
    int32_t next[N] = {};
    bool high[N] = {};
    float offset[N - 1] = {};

    void process(float* out, size_t count, float note);
};

// A saw through a comb of 8,192 samples (the caller's line) tuned relative
// to the note, with feedback through a soft saturation.
struct dsp_artin_saw_comb {
    static constexpr unsigned LINE = 8192;
    unsigned write = 0;
    float previous_increment = 0.001f;
    uint32_t phase = 0;
    int32_t next = 0;
    float tuning = 1.0f;     // comb pitch offset in semitones
    int32_t delay_pitch = 0; // smoothed comb pitch, 1/128 semitone
    int32_t feedback = 0;    // Q15, signed

    // Feedback from the 0..32767 control: negative left of the middle.
    void set_feedback(int32_t control);
    void process(int16_t* line, float* out, size_t count, float note);
};

// The comb's delay in samples (16.16 fixed point) for a pitch in 1/128
// semitone; 0 when the period would not fit the line.
uint32_t dsp_artin_comb_delay(int32_t pitch);
