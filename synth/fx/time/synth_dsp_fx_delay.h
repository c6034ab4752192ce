// The delay family: an interpolated one-second line with feedback and a
// one-pole damping filter in the loop, on one bus or bouncing between both,
// with the time set directly or measured from the clock.
#pragma once

#include <cstdint>

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/synth_dsp_fx.h"

constexpr uint32_t DSP_DELAY_LINE_SAMPLES = 48000; // one second
constexpr float DSP_DELAY_SHORTEST_SAMPLES = 48.000004f;
constexpr float DSP_DELAY_TIME_SMOOTH = 0.99985605f;   // per sample
constexpr float DSP_DELAY_DAMPING_MAX = 0.985f;
// A loop gain of 1 would let a sustained input build up without limit.
constexpr float DSP_DELAY_LOOP_GAIN_MAX = 0.95f;
constexpr float DSP_PINGPONG_SEND_SMOOTH = 0.99712497f; // per sample

// One line read by linear interpolation; the read position trails the write
// position by the smoothed delay, so a new time glides instead of jumping.
// The smoother runs on the distance to the target: a float holding the delay
// itself stops moving several samples short of a long target, where each
// step is smaller than the float's resolution.
struct dsp_delay {
    float* line;
    float target;   // delay in samples being approached
    float distance; // smoothed delay minus target
    float feedback; // smoothed loop gain
    float damped;   // damping filter state
    uint32_t write;
    bool jump;      // the next call starts at its targets

    void bind(float* buf);
    // Writes only the delayed signal; `out` may be `in`; n is at most a chunk.
    void process(const float* in, float* out, size_t n, float time, float feedback, float damping);
};

// Two lines, each fed by the other's output, sharing one time and feedback.
struct dsp_delay_pingpong {
    float* left;
    float* right;
    float target;
    float distance;
    float feedback;
    float damped_left;
    float damped_right;
    uint32_t write;
    bool jump;

    void bind(float* buf);
    void process(const float* in_left, const float* in_right, float* out_left, float* out_right, size_t n,
                 float time, float feedback, float damping);
};

// The length of a clock division, measured in chunks between the clock ticks
// that begin and end it. It only counts from a tick it has seen arrive, so the
// first call and a clock that jumps back start a new measurement instead of
// measuring a fragment.
struct dsp_fx_clock_measure {
    float seconds = 0.5f; // until the first full division is measured
    uint32_t last_tick;
    uint32_t chunks;      // since last_tick
    uint32_t seen_tick;
    bool seen;
    bool armed;

    // At the start of a chunk; true when a new length was measured.
    bool measure(uint32_t clock, unsigned division);
    // At the end of every chunk.
    void end_chunk() {
        if (chunks < MAX_CHUNKS) ++chunks;
    }

    static constexpr unsigned DIVISIONS = 14;
    static constexpr uint32_t MAX_CHUNKS = 1u << 30;
    static constexpr float JITTER_SECONDS = 0.0015f; // a chunk, with rounding room
};

// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `time` 4 (seconds), `feedback` 5,
// `damping` 6.
class synth_dsp_fx_delay : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

protected:
    void render(synth_dsp_fx_process_param_t& p, float seconds);

    dsp_fx_slot slot{};
    dsp_delay delay{};
};

// As the delay, with `time` 4 a clock division (0..13).
class synth_dsp_fx_delay_sync : public synth_dsp_fx_delay {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_clock_measure clock{};
};

// Parameters: `send` 1, `dry_wet` 2, `balance` 3 (bipolar), `time` 4 (seconds),
// `feedback` 5, `damping` 6. The main bus feeds the left line, the aux bus the
// right one.
class synth_dsp_fx_pingpong_delay : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

protected:
    void render(synth_dsp_fx_process_param_t& p, float seconds);

    float wet_main{};
    float wet_aux{};
    float send_main{};
    float send_aux{};
    dsp_delay_pingpong delay{};
};

// As the ping-pong delay, with `time` 4 a clock division.
class synth_dsp_fx_pingpong_delay_sync : public synth_dsp_fx_pingpong_delay {
public:
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_clock_measure clock{};
};

// Slot bytes shared by the four effects.
constexpr unsigned SYNTH_DSP_FX_DELAY_BYTE_SEND = 2;
constexpr unsigned SYNTH_DSP_FX_DELAY_BYTE_DRY_WET = 3;
constexpr unsigned SYNTH_DSP_FX_PINGPONG_BYTE_SEND = 1;
constexpr unsigned SYNTH_DSP_FX_PINGPONG_BYTE_DRY_WET = 2;
constexpr unsigned SYNTH_DSP_FX_PINGPONG_BYTE_BALANCE = 3;
constexpr unsigned SYNTH_DSP_FX_DELAY_BYTE_TIME = 4;
constexpr unsigned SYNTH_DSP_FX_DELAY_BYTE_FEEDBACK = 5;
constexpr unsigned SYNTH_DSP_FX_DELAY_BYTE_DAMPING = 6;
