// The timing modulators: gate and trigger delays (which put the delayed flag
// back in place of the original), a held impulse, a trigger counter, a delay
// line for a value source and a sample-and-hold latch.
#pragma once

#include <cstdint>

#include "synth/mod/synth_dsp_mod.h"

// The histories of the delays: one entry per chunk, up to a second.
constexpr unsigned SYNTH_DSP_MOD_DELAY_CHUNKS = 1000;

constexpr float SYNTH_DSP_MOD_DELAY_CHUNKS_PER_STEP = 7.8125f;

// Delay time in chunks (1..1000) of a time parameter value.
inline float synth_dsp_mod_delay_chunks(float v) {
    const float d = v < 127.0f ? v * SYNTH_DSP_MOD_DELAY_CHUNKS_PER_STEP : float(SYNTH_DSP_MOD_DELAY_CHUNKS);
    if (!(d > 1.0f)) return 1.0f;
    return d < float(SYNTH_DSP_MOD_DELAY_CHUNKS) ? d : float(SYNTH_DSP_MOD_DELAY_CHUNKS);
}

// Reads the entry `chunks` behind the write position of a 1000-entry ring, as
// the two neighbours around it and the fraction between them.
struct synth_dsp_mod_delay_tap_t {
    unsigned first;
    unsigned second;
    float fraction;
};
inline synth_dsp_mod_delay_tap_t synth_dsp_mod_delay_tap(uint32_t write_position, float chunks) {
    // chunks is 1..1000, so one turn of the ring brings the position back.
    float r = float(int(write_position)) - chunks;
    if (r < 0.0f) r += float(SYNTH_DSP_MOD_DELAY_CHUNKS);
    unsigned i = static_cast<unsigned>(r);
    const float fraction = r - float(int(i));
    if (i >= SYNTH_DSP_MOD_DELAY_CHUNKS) i = 0;
    const unsigned next = i + 1 < SYNTH_DSP_MOD_DELAY_CHUNKS ? i + 1 : 0;
    return {i, next, fraction};
}

// Shared by the gate and trigger delays: a ring of flag values in the arena.
class synth_dsp_mod_flag_delay : public synth_dsp_mod {
public:
    static constexpr size_t ARENA_BYTES = SYNTH_DSP_MOD_DELAY_CHUNKS;
    void setup(unsigned char* buf) override;

protected:
    // Delays `flag` in place and returns the delayed value.
    bool delay(unsigned char& flag, float time_value);

private:
    unsigned char* history = nullptr;
    uint32_t write_position = 0;
};

class synth_dsp_mod_gate_delay final : public synth_dsp_mod_flag_delay {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_trigger_delay final : public synth_dsp_mod_flag_delay {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float pulse = 0.0f;
};

class synth_dsp_mod_impulse final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float level = 0.0f;
    synth_dsp_mod_watch<3, 1> watch; // the fall time
    float fall_coefficient = 0.0f;
};

class synth_dsp_mod_count final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    uint8_t count = 0;
};

class synth_dsp_mod_delay final : public synth_dsp_mod {
public:
    static constexpr size_t ARENA_BYTES = SYNTH_DSP_MOD_DELAY_CHUNKS * sizeof(float);
    void setup(unsigned char* buf) override;
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float* history = nullptr;
    uint32_t write_position = 0;
};

class synth_dsp_mod_latch final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float held = 0.0f;
};
