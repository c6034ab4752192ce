// The filtered-noise macro-oscillators, designed here: white noise through
// resonant filters tuned to the note. NOIS sweeps one filter
// from low-pass through band-pass to high-pass; TWNQ plays two band-pass
// peaks spread around the note. The graph applies the level.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/dsp_artin_lcg.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

// A resonant second-order filter: the bilinear image of an analog
// state-variable filter whose low-pass, band-pass and high-pass outputs (the
// last two at unit gain at the resonance) are mixed by weights. Direct form
// in doubles: one short feedback chain per sample, exact enough for the
// lowest notes at the sharpest resonance.
struct dsp_artin_resonant_filter {
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    // Cutoff in cycles per sample (held below Nyquist), damping k = 1/Q.
    void set(float cutoff, float damping, float low, float band, float high);
    float process(float x) {
        // The newest output last, so the feedback chain is one product and one sum.
        const double y = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2) - a1 * y1;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return float(y);
    }
};

// The same samples as dsp_artin_resonant_filter::process over a chunk, for
// n (1 or 2) filters each with its own input: the feed-forward sums are taken
// out of the feedback chains, which run side by side.
void dsp_artin_resonant_filters_chunk(dsp_artin_resonant_filter* const* filters, const double* const* inputs,
                                      double* const* outputs, size_t n);

// White noise from a local generator that the engine's random source
// reseeds every chunk.
struct dsp_artin_noise_source {
    uint32_t state = 0;
    float next() {
        return float(int32_t(dsp_artin_lcg(state))) * (1.0f / 2147483648.0f);
    }
};

// The source's next chunk of states, drawn at once; the source moves on by a chunk.
void dsp_artin_noise_states(uint32_t* out, uint32_t& state);

// The controls a chunk's filter coefficients were computed from: a chunk
// whose note and settings are those of the last computes none.
struct dsp_artin_noise_settings {
    float f = -1.0f, a = 0.0f, b = 0.0f;
    // True when the values differ from the last ones (and keeps them).
    bool changed(float f_now, float a_now, float b_now) {
        if (f_now == f && a_now == a && b_now == b) return false;
        f = f_now, a = a_now, b = b_now;
        return true;
    }
};

class synth_dsp_osc_artin_nois final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_resonant_filter filter_;
    dsp_artin_noise_source noise_;
    dsp_artin_control resonance_, mode_;
    dsp_artin_noise_settings settings_;
};

class synth_dsp_osc_artin_twnq final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_resonant_filter low_, high_;
    dsp_artin_noise_source noise_;
    dsp_artin_control resonance_, distance_;
    dsp_artin_noise_settings settings_;
};

// Damping of the filters at a resonance 0..1: from a gentle Q of 0.5 to a
// ring of Q 100.
float dsp_artin_noise_damping(float resonance);
// The gain that brings band-limited noise around `cutoff` (cycles per
// sample) of damping k back to a steady level, whatever the note and width.
float dsp_artin_noise_gain(float cutoff, float damping);
