// The three exciters that set resonators ringing, and their oscillator
// models "Bow", "Wind" and "Strike". None reads a pitch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/tables/dsp_exciter_tables.h"
#include "synth/osc/synth_dsp_osc.h"

// Bow noise: a random sign that flips on about half the samples, pushed
// towards plain noise by the pressure, then low-passed by the timbre.
struct dsp_exciter_modal_bow {
    float polarity = 0.0f;
    float s1 = 0.0f;
    float s2 = 0.0f;
    dsp_exciter_svf_block svf;

    void process(float* out, size_t count, bool start, float timbre, float pressure);
};

namespace dsp_exciter_modal_private {

constexpr unsigned DIFFUSER_SIZE = 1024;

// Four nested all-passes in one ring, smearing the breath in time.
struct diffuser {
    float* ring = nullptr; // DIFFUSER_SIZE floats
    unsigned cursor = 0;

    void process(float* io, size_t count);
};

} // namespace dsp_exciter_modal_private

// Breath noise read from the recorded noise at a speed set by the timbre,
// jumping at random to a place set by the flow.
struct dsp_exciter_modal_blow {
    uint32_t position = 0; // 15.17 fixed point; wraps inside the noise
    float gain = 0.0f;     // smoothed
    dsp_exciter_modal_private::diffuser diffuser;

    // `buffer` holds the diffuser's ring: 4,096 bytes, float-aligned.
    void reset(unsigned char* buffer);
    void process(float* out, size_t count, float gain, float timbre, float flow, float color);
};

// Mallets below a third (two neighbouring strikes blended), single impulses
// up to two thirds, bursts of particles above.
struct dsp_exciter_modal_strike {
    float gain = 0.0f; // smoothed
    float s1 = 0.0f;
    float s2 = 0.0f;
    uint32_t position = 0; // 16.16 fixed point
    unsigned impulse_countdown = 0;
    float particle_energy = 0.0f;
    float particle_decay = 0.0f;
    unsigned particle_countdown = 0;
    dsp_exciter_svf_block svf;

    void process(float* out, size_t count, bool audible, bool trigger, float gain, float timbre, float mallet);
};

// [1] "Timbre", [2] "Bow pressure". The graph applies the level.
class synth_dsp_osc_bow final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return false; }

private:
    dsp_exciter_modal_bow exciter_;
};

// [1] "Timbre", [2] "Color", [3] "Flow"; the level is the exciter's gain.
class synth_dsp_osc_wind final : public synth_dsp_osc {
public:
    synth_dsp_osc_wind() { exciter_.reset(reinterpret_cast<unsigned char*>(ring_)); }
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_exciter_modal_blow exciter_;
    float ring_[dsp_exciter_modal_private::DIFFUSER_SIZE];
};

// [1] "Timbre", [2] "Mallet type", [3] "Trigger"; the level is the gain.
class synth_dsp_osc_strike final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_exciter_modal_strike exciter_;
};
