// The LFO modulators: the plain and advanced LFOs, the slow LFO (periods of
// a second to a day) and the LFO that takes its period from the clock.
#pragma once

#include <cstdint>

#include "synth/kernels/dsp_envelope.h"
#include "synth/kernels/dsp_lfo.h"
#include "synth/mod/synth_dsp_mod.h"

// A free-running sine at the rate parameter.
class synth_dsp_mod_lfo_simple final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    dsp_lfo lfo;
};

// Shape, variation, a reset trigger with its phase, and a fade in or out that
// each trigger restarts.
class synth_dsp_mod_lfo final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    dsp_lfo lfo;
    dsp_envelope_ramp fade;
    float fade_from = 0.0f, fade_to = 1.0f, fade_increment = 0.0f;
    synth_dsp_mod_watch<0, 7> watch; // the bytes rate .. phase were read from
};

class synth_dsp_mod_slow_lfo final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    dsp_lfo lfo;
    unsigned increment = 0;
    synth_dsp_mod_watch<0, 6> watch; // the bytes period .. phase were read from
};

// One cycle per clock division, measured in chunks between division
// boundaries; 1/15 Hz until the first division has been measured.
class synth_dsp_mod_lfo_sync final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

    static constexpr uint32_t SLOWEST_INCREMENT = 286331; // 1/15 Hz

private:
    dsp_lfo lfo;
    uint32_t last_sync_tick = 0;
    uint32_t chunks_since_sync = 0;
    uint32_t increment = SLOWEST_INCREMENT;
    bool armed = false; // a measurement has a valid start tick
    synth_dsp_mod_watch<0, 6> watch; // the bytes shape .. phase were read from
};
