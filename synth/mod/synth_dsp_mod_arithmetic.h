// The arithmetic modulators: an accumulator of change, a 16-entry lookup
// table, running minimum and maximum, two- and four-point interpolation and
// a chain of arithmetic on four value sources.
#pragma once

#include "synth/mod/synth_dsp_mod.h"

class synth_dsp_mod_accumulate final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float filter_state = 0.0f;
    synth_dsp_mod_watch<2, 2> watch; // gain and filter
    float gain = 0.0f;
    float coefficient = 0.0f;
    float accumulator = 0.0f;
    unsigned char descending = 0;
};

class synth_dsp_mod_lut16 final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_min final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float extreme = 0.0f;
};

class synth_dsp_mod_max final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float extreme = 0.0f;
};

class synth_dsp_mod_lerp final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_morph final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    synth_dsp_mod_watch<1, 7> watch; // stops and values
    float lo = 0.0f, hi = 0.0f;
    float v[4]{};
};

class synth_dsp_mod_calculate final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};
