// The program's one reverb: four input all-passes, a modulated smearing tap,
// and a damped loop of two all-passes and a long modulated delay, all in one
// 16,384-float buffer addressed from a single write position.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t DSP_REVERB_BUFFER_FLOATS = 16384;
constexpr size_t DSP_REVERB_BUFFER_BYTES = DSP_REVERB_BUFFER_FLOATS * sizeof(float);

// A slow sine by the two-term recursion next = c * current - previous; the
// taps read `previous`, a cosine of amplitude 0.5.
struct dsp_reverb_oscillator_t {
    float previous;
    float current;
    float coefficient;
    float spare;
};

struct dsp_reverb_kernel {
    int32_t write;   // 0..16383, counts down
    float* buffer;   // DSP_REVERB_BUFFER_FLOATS, owned by the caller
    dsp_reverb_oscillator_t oscillator1;
    dsp_reverb_oscillator_t oscillator2;
    float diffusion; // smoothed all-pass gain
    float damping;   // smoothed loop filter coefficient
    float feedback;  // smoothed loop gain
    // The loop filter runs in steps of four samples, aligned on the write
    // position: its output at the end of the last whole step, and within the
    // current step what the step's samples add and how much of that output
    // they keep.
    float filter;
    float filter_sum;
    float filter_keep;

private:
    void step_controls(float time, float diffusion_amount, float damping_amount);

public:

    // Binds the kernel to `buf` (DSP_REVERB_BUFFER_BYTES, aligned for
    // floats), clears it and sets the start state.
    void reset(unsigned char* buf);
    // Clears the bound buffer and sets the start state again.
    void reset();
    // Renders `count` samples; `in` and `out` may be the same block. The
    // controls are unit values 0..1.
    void process(const float* in, float* out, unsigned long count, float time, float diffusion_amount,
                 float damping_amount);

    // True when the buffer and the loop filter hold +0 and nothing else: fed
    // with +0, every stage then writes +0 again and the output is +0. Reads
    // the whole buffer, so callers ask it rarely.
    bool at_rest() const;
    // What process() does for `count` samples of +0 on a kernel at rest: the
    // smoothers, the oscillators and the write position move on exactly as
    // there, the buffer is left as it is and `out` gets +0.
    void process_at_rest(float* out, unsigned long count, float time, float diffusion_amount, float damping_amount);
};
