// The logic modulators: gate and trigger combinators, gate-to-trigger
// conversion and a comparator with hysteresis. They read and write the
// voice's trigger and gate flags, which later modules of the chunk see.
#pragma once

#include "synth/mod/synth_dsp_mod.h"

// `logical_operation` (0..8; above 8 acts as set) applied to an accumulated
// value and an input: set, or, and, xor, imply, nor, nand, xnor, nimply.
// `trigger_operation` uses the first five.
bool synth_dsp_mod_logic_apply(unsigned char op, bool a, bool g);

class synth_dsp_mod_gate_combinator final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;
};

class synth_dsp_mod_trigger_combinator final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float pulse = 0.0f;
};

class synth_dsp_mod_gate2trig final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float pulse = 0.0f;
    unsigned char previous = 0;
};

class synth_dsp_mod_compare final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    unsigned char above = 0;
    synth_dsp_mod_watch<2, 2> watch; // the thresholds
    float upper = 0.0f, lower = 0.0f;
};
