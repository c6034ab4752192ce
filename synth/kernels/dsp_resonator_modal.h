// Modal resonator: a body's modes as state-variable band-pass filters (the
// trapezoidal form, which stays in tune down to the lowest notes where a
// direct-form two-pole loses its frequency to rounding), in batches
// of four so that the per-sample loop runs four modes side by side. The
// standard modal-synthesis design: the structure spaces the modes from
// harmonic (a beam-like string) through plate-like to bell-like ratios, the
// brightness tilts their levels, the damping sets how long they ring (higher
// modes die sooner), the position weights them as exciting a point of the
// body does; a second pickup point gives the auxiliary output. Driven by noise,
// its level does not depend on the damping.
#pragma once

#include <cstddef>

constexpr unsigned DSP_RESONATOR_MODAL_BATCH = 4;
constexpr unsigned DSP_RESONATOR_MODAL_MODES_MAX = 24;
constexpr unsigned DSP_RESONATOR_MODAL_BATCHES_MAX = DSP_RESONATOR_MODAL_MODES_MAX / DSP_RESONATOR_MODAL_BATCH;
// Decay of the fundamental: 8 s at damping 0, 10 ms at damping 1.
constexpr float DSP_RESONATOR_MODAL_LONGEST_S = 8.0f;
constexpr float DSP_RESONATOR_MODAL_SHORTEST_S = 0.01f;

struct dsp_resonator_modal_batch {
    float a1[DSP_RESONATOR_MODAL_BATCH];   // 1 / (1 + g (g + k)), g = tan(pi f), k = 1 / Q
    float a2[DSP_RESONATOR_MODAL_BATCH];   // g a1
    float a3[DSP_RESONATOR_MODAL_BATCH];   // g a2
    // Two samples in one step, s <- s + E s + F0 x0 + F1 x1, and the second
    // sample's band-pass C s + C3 x0 + a2 x1 (see the kernel).
    float e11[DSP_RESONATOR_MODAL_BATCH], e12[DSP_RESONATOR_MODAL_BATCH];
    float e21[DSP_RESONATOR_MODAL_BATCH], e22[DSP_RESONATOR_MODAL_BATCH];
    float f01[DSP_RESONATOR_MODAL_BATCH], f02[DSP_RESONATOR_MODAL_BATCH];
    float f11[DSP_RESONATOR_MODAL_BATCH], f12[DSP_RESONATOR_MODAL_BATCH];
    float c1[DSP_RESONATOR_MODAL_BATCH], c2[DSP_RESONATOR_MODAL_BATCH], c3[DSP_RESONATOR_MODAL_BATCH];
    float main[DSP_RESONATOR_MODAL_BATCH]; // output gain times the main pickup's weight
    float aux[DSP_RESONATOR_MODAL_BATCH];  // ... the aux pickup's
    float s1[DSP_RESONATOR_MODAL_BATCH];   // the two integrator states of each mode
    float s2[DSP_RESONATOR_MODAL_BATCH];
};

struct dsp_resonator_modal {
    dsp_resonator_modal_batch batch[DSP_RESONATOR_MODAL_BATCHES_MAX];
    unsigned batches; // in use
    // The settings the coefficients were computed for.
    float frequency, structure, brightness, damping, position;

    // Clears the modes.
    void reset();
    // Frequency in cycles per sample; the others 0..1; `modes` is rounded up to
    // whole batches. Recomputes only what changed.
    void set(float frequency, float structure, float brightness, float damping, float position, unsigned modes);
    // Adds the resonator's response to `in` into `main` and `aux` (which may
    // be null when only `main` is heard).
    void process(const float* in, float* main, float* aux, size_t n);
};

// Frequency ratio of mode k (0 is the fundamental) for a structure 0..1.
float dsp_resonator_modal_ratio(unsigned k, float structure);
// Decay time (to -60 dB) of the fundamental for a damping 0..1.
float dsp_resonator_modal_decay_seconds(float damping);
