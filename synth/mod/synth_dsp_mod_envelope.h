// The envelope modulators: the plain ADSR on the controller gate, the DAHDSR
// with its own gate and retrigger (and its eight-times slower twin), and
// `time`, a single linear ramp from 0 to 1 that each trigger restarts.
#pragma once

#include "synth/kernels/dsp_envelope.h"
#include "synth/mod/synth_dsp_mod.h"

class synth_dsp_mod_env_simple final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    dsp_envelope_definition_t definition{};
    dsp_envelope envelope = dsp_envelope_for(&definition);
    synth_dsp_mod_watch<0, 5> watch;
};

// Shared by `env` and `slow_env`, which differ only in their time scales.
class synth_dsp_mod_dahdsr : public synth_dsp_mod {
protected:
    void run(synth_dsp_mod_process_param_t& p, const float* time_scales);

private:
    void rebuild(const synth_dsp_mod_process_param_t& p);

    dsp_envelope_definition_t definition{};
    dsp_envelope envelope = dsp_envelope_for(&definition);
    unsigned char last_point = 255; // the point seen in the previous chunk
    synth_dsp_mod_watch<0, 12> watch; // the bytes the definition was built from
};

class synth_dsp_mod_env final : public synth_dsp_mod_dahdsr {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_slow_env final : public synth_dsp_mod_dahdsr {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_time final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    dsp_envelope_ramp ramp;
    float increment = 0.0f;
    unsigned char started = 0;
    unsigned char end_reported = 0;
    synth_dsp_mod_watch<0, 3> watch;
};
