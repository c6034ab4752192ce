// The dynamics family: noise gate, compressor and booster. Each follows the
// level of its bus (or of the other bus, as a sidechain) and sets a gain. The
// level is followed at every sample, the gain is computed in decibels once
// every DSP_DYNAMICS_STEP samples and interpolated between, which keeps the
// logarithms off the per-sample path.
#pragma once

#include <cmath>

#include <cstdint>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/synth_dsp_fx.h"

constexpr unsigned DSP_DYNAMICS_STEP = 8;
constexpr unsigned DSP_DYNAMICS_STEPS = SYNTH_CHUNK / DSP_DYNAMICS_STEP;
static_assert(SYNTH_CHUNK % DSP_DYNAMICS_STEP == 0);

// The lookahead delays the bus by up to 20 ms while the level is read from the
// undelayed signal, so the gain moves before the sound arrives.
constexpr uint32_t DSP_LOOKAHEAD_LINE = 1024; // power of two, above 20 ms
constexpr uint32_t DSP_LOOKAHEAD_MASK = DSP_LOOKAHEAD_LINE - 1;
struct dsp_lookahead {
    float* line;
    uint32_t write;

    void bind(float* buf);
    // Writes `in` delayed by `samples` (< DSP_LOOKAHEAD_LINE) into `out`.
    void process(const float* in, float* out, size_t n, uint32_t samples);
};
// The lookahead value (off, 1, 2, 5, 10, 20 ms) in samples.
uint32_t dsp_lookahead_samples(float value);

// Peak level, in decibels, of each step of the chunk: the largest magnitude
// in the step held against a decay of the previous level.
struct dsp_peak_follower {
    float level; // linear

    void process(const float* x, float* step_db, float release_per_step);
};

// The per-step factor of a one-pole for a time in seconds, kept while the
// time holds: it costs an exponential.
struct dsp_step_factor_cache {
    float seconds = NAN; // NaN differs from every time, so the first call computes
    float factor = 0.0f;
    float of(float s);
};

// A feed-forward compressor in the log domain: the peak level enters a static
// curve with a soft knee, and the gain reduction rises with the attack time
// and falls as the peak level releases.
// Parameters: `bus` 1, `dry_wet` 2, `sidechain` 3, `threshold` 4, `ratio` 5,
// `attack` 6, `release` 7, `knee_width` 8, `makeup_gain` 9, `lookahead` 10.
class synth_dsp_fx_compressor : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_lookahead lookahead{};
    dsp_peak_follower follower{};
    float reduction_db{}; // smoothed
    float gain{};         // linear, at the end of the last step
    dsp_step_factor_cache attack{}, release{};
};

// Gain reduction in dB of the static curve for a level in dB: threshold and
// knee width in dB, slope 1 - 1/ratio (1 for limiting).
float dsp_compressor_reduction_db(float level_db, float threshold_db, float knee_db, float slope);

// A gate with hysteresis and hold: it opens when the level reaches the
// threshold and closes once the level has stayed below the threshold minus
// the hysteresis for the hold time. Opening follows the attack time, closing
// the release time; closed, the bus keeps the attenuation level.
// Parameters: `bus` 1, `dry_wet` 2, `sidechain` 3, `threshold` 4, `attack` 5,
// `hold` 6, `release` 7, `hysteresis` 8, `attenuation` 9, `inverted` 10,
// `lookahead` 11.
class synth_dsp_fx_noise_gate : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_lookahead lookahead{};
    dsp_peak_follower follower{};
    float gain{};        // linear, smoothed
    uint32_t held{};     // samples below the closing level while open
    bool open{};
    dsp_step_factor_cache attack{}, release{};
};

// An upward compressor: the quieter the bus is below the sensitivity level,
// the more it is brought up, by up to 24 dB; a negative boost pushes the
// quiet parts down instead.
// Parameters: `bus` 1, `sensitivity` 2, `boost` 3 (bipolar).
class synth_dsp_fx_booster : public synth_dsp_fx {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_peak_follower follower{};
    float gain_db{}; // smoothed
    float gain = 1.0f;
};

// Decibel conversions accurate to about 0.001 dB, cheap enough for the
// control rate of the dynamics.
float dsp_fast_db(float linear);
float dsp_fast_gain(float db);
