// The chaos modulators: one-dimensional maps iterated on each trigger
// (logistic, tent, circle, and a family that morphs from Duffing through
// gingerbreadman and Bernoulli to Henon) and a 32-cell elementary cellular
// automaton.
#pragma once

#include <cstdint>

#include "synth/mod/synth_dsp_mod.h"
#include "synth/tables/dsp_chaos_tables.h"

class synth_dsp_mod_logistic_map final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float x = 0.5f;
    synth_dsp_mod_watch<2, 1> watch; // the parameter byte and r read from it
    float r = 0.0f;
    float bipolar_offset = 0.0f; // (r - 1) / r, the fixed point
};

class synth_dsp_mod_tent_map final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float x = 0.5f;
    synth_dsp_mod_watch<2, 1> watch; // the parameter byte and mu read from it
    float mu = 0.0f;
    float bipolar_offset = 0.0f; // mu / (1 + mu), the fixed point
};

class synth_dsp_mod_circle_map final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float theta = 0.5f;
};

class synth_dsp_mod_chaotic_map final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float x = -1.0f; // below 0: not yet started
    float y = -1.0f;
};

class synth_dsp_mod_cellular_automaton final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    uint32_t cells = 0; // cell i is bit i
    unsigned char started = 0;
};
