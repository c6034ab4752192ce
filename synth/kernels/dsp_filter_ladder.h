// The four-pole ladder filter shared by the effects, the oscillators and the
// timbre follower: four trapezoidal one-pole stages in a resonant loop, one
// sample per call, with every classic response mixed from the stage outputs.
#pragma once

#include <cstddef>

struct dsp_filter_ladder_stage_t {
    float s; // state
    float y; // output
};

// All zero when built. The owner sets the four coefficients.
struct dsp_filter_ladder_multimode {
    dsp_filter_ladder_stage_t stage[4];
    float u;      // the input of the first stage
    float k;      // resonance; the loop self-oscillates from about 4
    float beta;   // feedback factor of the stage states
    float G;      // stage gain g / (1 + g)
    float alpha0; // input gain

    void process(float in, bool saturate);

    // A block of process(in, true), each output mixed from the loop input u
    // and the four stage outputs by `mix` (u, lp1, lp2, lp3, lp4). The
    // same filter up to rounding, rearranged so that a sample waits only on
    // the soft clip and one multiply-add of the one before: every stage
    // output is G^(k+1) u plus a sum of the old states, and so is the loop
    // sum of the next sample. `out` may be `in`.
    void process_block_saturated(const float* in, float* out, size_t n, const float (&mix)[5]);

    // The coefficients for a cutoff given as a MIDI note (fractions allowed),
    // with no resonance.
    void set_cutoff_note(float note);

    // A block through the ladder without resonance (k = 0) and with the input
    // saturated, writing the four-pole high-pass `process` gives for k = 0.
    // It runs the stages as a cascade of high-passes whose states are its
    // own: a filter runs either this or `process`, not both.
    void process_open_highpass4(const float* in, float* hp4_out, size_t n);

    float lp1() const { return stage[0].y; }
    float lp2() const { return stage[1].y; }
    float lp3() const { return stage[2].y; }
    float lp4() const { return stage[3].y; }
    float hp1() const { return u - stage[0].y; }
    float hp2() const { return u - 2.0f * stage[0].y + stage[1].y; }
    float hp3() const { return u - 3.0f * stage[0].y + 3.0f * stage[1].y - stage[2].y; }
    float hp4() const {
        return u - 4.0f * stage[0].y + 6.0f * stage[1].y - 4.0f * stage[2].y + stage[3].y;
    }
    float bp1() const { return 2.0f * (stage[0].y - stage[1].y); }
    float bp2() const { return 4.0f * stage[1].y - 8.0f * stage[2].y + 4.0f * stage[3].y; }
    float notch() const { return u - 2.0f * stage[0].y + 2.0f * stage[1].y; }
    // Half the input plus half of four first-order all-passes built from the
    // stages, (1 + (2H - 1)^4) / 2: two notches that follow the cutoff.
    float phaser() const {
        return u - 4.0f * stage[0].y + 12.0f * stage[1].y - 16.0f * stage[2].y + 8.0f * stage[3].y;
    }
};
