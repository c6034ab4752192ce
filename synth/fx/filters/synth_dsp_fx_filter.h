// The filter effects: a tuned comb, a bank of four tuned band-passes, a
// state-variable filter and a ladder filter. Each runs in place on its bus
// through the send and dry/wet stage.
#pragma once

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/kernels/dsp_svf.h"
#include "synth/fx/synth_dsp_fx.h"
#include "synth/kernels/dsp_filter_ladder.h"

// A `filter_cutoff` value names the frequency 1.5 times the pitch of that
// note (a fifth above it), as its formatter shows.
constexpr float SYNTH_DSP_FX_CUTOFF_PER_PITCH = 1.5f;
// Key follow moves the cutoff around this played note.
constexpr float SYNTH_DSP_FX_KEYFOLLOW_CENTRE = 60.0f;

// The cutoff in cycles per sample for a cutoff note 0..127.
float synth_dsp_fx_cutoff(float note);

// Slot bytes of the comb filter.
constexpr unsigned SYNTH_DSP_FX_COMB_BYTE_SEND = 2;
constexpr unsigned SYNTH_DSP_FX_COMB_BYTE_DRY_WET = 3;
constexpr unsigned SYNTH_DSP_FX_COMB_BYTE_FEEDBACK = 4;
constexpr unsigned SYNTH_DSP_FX_COMB_BYTE_PITCH_SOURCE = 5;
constexpr unsigned SYNTH_DSP_FX_COMB_BYTE_SEMITONE = 6;
constexpr unsigned SYNTH_DSP_FX_COMB_BYTE_FINE = 7;
// The comb's line in its arena: 4,096 floats.
constexpr unsigned SYNTH_DSP_FX_COMB_LINE = 4096;
// Longest period the line holds with the interpolator's taps around it.
constexpr float SYNTH_DSP_FX_COMB_PERIOD_MAX = float(SYNTH_DSP_FX_COMB_LINE - 3);
// Shortest: the interpolator reads two samples ahead of the period.
constexpr float SYNTH_DSP_FX_COMB_PERIOD_MIN = 3.0f;
// Strongest feedback, short of the unstable 1.
constexpr float SYNTH_DSP_FX_COMB_FEEDBACK_MAX = 0.99f;

// The four-point Lagrange weights of the samples at delays whole - 1 ..
// whole + 2 for a delay of whole + a fraction.
struct synth_dsp_fx_comb_taps_t {
    unsigned whole;
    float c0, c1, c2, c3;
};
synth_dsp_fx_comb_taps_t synth_dsp_fx_comb_taps(float period);

// The shortest steady periods (whole below this) chain each sample to the one
// two or three before it.
constexpr unsigned SYNTH_DSP_FX_COMB_SHORT_WHOLE = 5;
// The comb over `n` samples of `x` in place at such a period: the line's
// last samples held in registers, the feedback folded into the weights and
// the newest tap added last, so that a sample waits on one multiply and one
// add of the one before. Sums in another order than the sample-by-sample
// form: the same filter to within rounding.
void synth_dsp_fx_comb_short(float* line, unsigned& position, const synth_dsp_fx_comb_taps_t& t, float g, float norm,
                             float* x, size_t n);

// Feedback comb tuned to the period of its pitch: y[n] = x[n] + g y[n - T],
// read between samples by four-point Lagrange interpolation so that high
// notes stay in tune. The output is scaled by sqrt(1 - g^2), which keeps the
// power of white noise.
// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `feedback` 4,
// `pitch_source` 5, `semitone` 6, `fine` 7.
class synth_dsp_fx_comb_filter : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    float* line{};
    unsigned position{}; // where the next sample is written
    float period{};      // samples; 0 until the first chunk
    float feedback{};
};

// Slot bytes of the filter bank; band b (0..3) uses the bytes of each group
// at the group's first byte + b.
constexpr unsigned SYNTH_DSP_FX_FILTER_BANK_BYTE_PITCH_SOURCE = 2;
constexpr unsigned SYNTH_DSP_FX_FILTER_BANK_BYTE_DRY_WET = 3;
constexpr unsigned SYNTH_DSP_FX_FILTER_BANK_BYTE_SEMITONE = 4;
constexpr unsigned SYNTH_DSP_FX_FILTER_BANK_BYTE_FINE = 8;
constexpr unsigned SYNTH_DSP_FX_FILTER_BANK_BYTE_RESONANCE = 12;
constexpr unsigned SYNTH_DSP_FX_FILTER_BANK_BYTE_LEVEL = 16;
constexpr unsigned SYNTH_DSP_FX_FILTER_BANK_BANDS = 4;

// The Q of a band for its resonance 0..1: 0.71 (about two octaves) up to 64.
float synth_dsp_fx_filter_bank_q(float resonance);

// Four trapezoidal state-variable band-passes in parallel, each normalised to
// unity gain at its centre, tuned like a pitched effect and summed with their
// levels (a `gain` byte: 32 is unity).
class synth_dsp_fx_filter_bank : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_svf bands[SYNTH_DSP_FX_FILTER_BANK_BANDS]{};
    // The coefficients of each band and what they were made for; a note of
    // 0 (below any pitch) makes the first chunk compute them.
    dsp_svf_coefficients tuned[SYNTH_DSP_FX_FILTER_BANK_BANDS]{};
    float tuned_note[SYNTH_DSP_FX_FILTER_BANK_BANDS]{};
    float tuned_resonance[SYNTH_DSP_FX_FILTER_BANK_BANDS]{};
    float level[SYNTH_DSP_FX_FILTER_BANK_BANDS]{}; // smoothed per chunk
};

// Slot bytes shared by the state-variable and ladder filters.
constexpr unsigned SYNTH_DSP_FX_FILTER_BYTE_DRY_WET = 2;
constexpr unsigned SYNTH_DSP_FX_FILTER_BYTE_MODE = 3;
constexpr unsigned SYNTH_DSP_FX_FILTER_BYTE_CUTOFF = 4;
constexpr unsigned SYNTH_DSP_FX_FILTER_BYTE_RESONANCE = 5;
constexpr unsigned SYNTH_DSP_FX_FILTER_BYTE_KEYFOLLOW = 6;

// The damping 1/Q of the state-variable filter for a resonance 0..1: a flat
// (Butterworth) response at 0, a Q of 25 at 1.
float synth_dsp_fx_filter_svf_damping(float resonance);

// Trapezoidal state-variable filter (see dsp_svf.h): low-pass, band-pass
// (unity gain at the cutoff), high-pass and notch.
// Parameters: `bus` 1, `dry_wet` 2, `mode` 3, `cutoff` 4, `resonance` 5,
// `keyfollow` 6.
class synth_dsp_fx_filter_svf : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_svf svf{};
    float note{}; // smoothed cutoff note
    float damping{};
    bool started{};
};

// The ladder's loop gain for a resonance 0..1; it self-oscillates from 4.
constexpr float SYNTH_DSP_FX_LADDER_RESONANCE_MAX = 4.2f;

// Four-pole ladder on the shared ladder kernel, with its soft-clipped loop
// so that self-oscillation stays bounded. Modes, in the order of the mode
// list: low-pass 6/12/18/24 dB, high-pass 6/12/18/24 dB, band-pass 12/24 dB,
// notch, phaser.
// Parameters: `bus` 1, `dry_wet` 2, `mode` 3, `cutoff` 4, `resonance` 5,
// `keyfollow` 6.
class synth_dsp_fx_filter_ladder : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_filter_ladder_multimode ladder{};
    float note{};
    float resonance{};
    bool started{};
};
