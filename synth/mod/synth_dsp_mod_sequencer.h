// The trigger-driven sequencers: a step sequencer of up to sixteen values, a
// euclidean rhythm of 2..64 steps and a rhythm read from the bits of eight
// hexadecimal digits.
#pragma once

#include <cstdint>

#include "synth/mod/synth_dsp_mod.h"

class synth_dsp_mod_sequencer final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    uint64_t position = 0;
    float held = 0.0f;
    unsigned char started = 0;
};

class synth_dsp_mod_euclidean_sequencer final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    int position = 0;
    unsigned char last_hit = 0;
};

class synth_dsp_mod_hexadecimal_sequencer final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    int position = 0;
    synth_dsp_mod_watch<1, 11> watch; // the bytes up to the last digit
    uint32_t pattern = 0;
    int length = 1;
};
