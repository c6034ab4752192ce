// The resonator oscillators: a modal body or waveguide strings tuned to the
// slot's note, rung by the exciter input the voice gives them and struck by
// an impulse of the slot level whenever the trigger fires. With more than one
// voice each strike moves to the next voice while the earlier ones ring on.
#pragma once

#include "synth/kernels/dsp_resonator_modal.h"
#include "synth/kernels/dsp_resonator_string.h"
#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

constexpr unsigned SYNTH_DSP_OSC_RESONATOR_VOICES = 3;

// Which voice rings at which note: the struck voice follows the slot's note.
struct synth_dsp_osc_resonator_voices {
    float notes[SYNTH_DSP_OSC_RESONATOR_VOICES] = {};
    unsigned active = 0;

    // Moves to the next voice on a strike; returns the voice that plays.
    unsigned play(float note, bool strike, unsigned count);
};

// Parameters: [4] structure, [5] brightness, [6] damping, [7] position,
// [8] voices 1..3, [9] quality 0..4, [10] trigger.
class synth_dsp_osc_modal_resonator final : public synth_dsp_osc {
public:
    synth_dsp_osc_modal_resonator();
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_resonator_modal modal_[SYNTH_DSP_OSC_RESONATOR_VOICES];
    synth_dsp_osc_resonator_voices voices_;
    dsp_artin_control structure_, brightness_, damping_, position_;
    float ring_damping_ = -1.0f, ring_ = 0.0f; // the strike's ring for that damping
};

// Parameters: [4] structure, [5] brightness, [6] damping, [7] position,
// [8] voices 1..3, [9] trigger. Structure 0 gives each voice one string;
// above 0 the three strings are one voice with two sympathetic strings.
class synth_dsp_osc_string_resonator final : public synth_dsp_osc {
public:
    synth_dsp_osc_string_resonator() = default;
    void setup(unsigned char* buf) override;
    void process(synth_dsp_osc_process_param_t& p) override;
    bool uses_level_internally() const override { return true; }

private:
    dsp_resonator_string strings_{};
    bool bound_ = false;
    synth_dsp_osc_resonator_voices voices_;
    dsp_artin_control structure_, brightness_, damping_, position_;
};
static_assert(DSP_RESONATOR_STRING_ARENA_BYTES <= SYNTH_DSP_OSC_ARENA_SIZE, "strings do not fit the arena");
