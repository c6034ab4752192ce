// The send and dry/wet stage around an effect kernel: the input is scaled by
// the send smoother into a work block, the kernel runs on it, and the result
// is crossfaded with the input by the dry/wet smoother.
#pragma once

#include <cstddef>

#include "synth/dsp_smooth.h"

struct dsp_fx_slot {
    float send; // smoothed send, starts at 0 so a new effect fades in
    float wet;  // smoothed dry/wet, starts at 0

    // The send stage alone: work = in scaled by the send smoother.
    // A smoother whose step leaves it where it is has settled for good (the
    // same step from the same value), so the steady state skips the
    // sample-by-sample chain with the same output. It settles within a
    // rounding of its target, not always on it.
    void send_stage(const float* in, float* work, size_t n, float send_target) {
        if (dsp_smooth_step(send, send_target, DSP_SMOOTH_SAMPLE) == send) {
            const float g = send;
            for (size_t i = 0; i < n; ++i) work[i] = in[i] * g;
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            send = dsp_smooth_step(send, send_target, DSP_SMOOTH_SAMPLE);
            work[i] = in[i] * send;
        }
    }

    // The dry/wet stage alone: out = in moved towards work by the wet
    // smoother. `out` may be `in`.
    void wet_stage(const float* in, const float* work, float* out, size_t n, float wet_target) {
        if (dsp_smooth_step(wet, wet_target, DSP_SMOOTH_SAMPLE) == wet) {
            const float w = wet;
            for (size_t i = 0; i < n; ++i) out[i] = in[i] + (work[i] - in[i]) * w;
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            wet = dsp_smooth_step(wet, wet_target, DSP_SMOOTH_SAMPLE);
            out[i] = in[i] + (work[i] - in[i]) * wet;
        }
    }

    // Both stages around `kernel(work, n)`, which processes the work block in
    // place. `out` may be `in`; `work` must be neither.
    template <class Kernel>
    void process(const float* in, float* work, float* out, size_t n, float send_target, float wet_target,
                 Kernel&& kernel) {
        send_stage(in, work, n, send_target);
        kernel(work, n);
        wet_stage(in, work, out, n, wet_target);
    }
};
