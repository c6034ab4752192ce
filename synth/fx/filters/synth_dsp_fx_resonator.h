// The resonator effects: the bus excites a modal body or waveguide strings
// tuned to a pitch source. With more than one voice, a new note (a pitch jump
// of half a semitone or more) moves to the next voice while the previous ones
// ring on.
#pragma once

#include "synth/fx/kernels/dsp_fx_slot.h"
#include "synth/fx/synth_dsp_fx.h"
#include "synth/kernels/dsp_resonator_modal.h"
#include "synth/kernels/dsp_resonator_string.h"

constexpr unsigned SYNTH_DSP_FX_RESONATOR_VOICES = 3;
// Modes of each `quality` value, low to ultra.
constexpr unsigned SYNTH_DSP_FX_MODAL_MODES[] = {8, 12, 16, 20, 24};

// The voice a note plays on.
struct synth_dsp_fx_resonator_voices {
    float notes[SYNTH_DSP_FX_RESONATOR_VOICES];
    unsigned active;

    // Returns the voice that the note excites.
    unsigned play(float note, unsigned voices);
};

// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `structure` 4, `brightness` 5,
// `damping` 6, `position` 7, `voices` 8 (1..3), `pitch_source` 9, `semitone`
// 10, `fine` 11, `quality` 12. Three voices of the largest mode set do not fit
// the object block, so the voices live in the arena.
class synth_dsp_fx_modal_resonator : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_resonator_modal* modal{};
    synth_dsp_fx_resonator_voices voices{};
    float structure{}, brightness{}, damping{}, position{}; // smoothed
};
constexpr size_t SYNTH_DSP_FX_MODAL_ARENA_BYTES = SYNTH_DSP_FX_RESONATOR_VOICES * sizeof(dsp_resonator_modal);

// Parameters: `bus` 1, `send` 2, `dry_wet` 3, `structure` 4, `brightness` 5,
// `damping` 6, `position` 7, `voices` 8, `pitch_source` 9, `semitone` 10,
// `fine` 11. Structure 0 gives each voice one string; above 0, the three
// strings form one voice with its sympathetic strings, as loud and as
// detuned as the structure says.
class synth_dsp_fx_string_resonator : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    dsp_fx_slot slot{};
    dsp_resonator_string strings{};
    synth_dsp_fx_resonator_voices voices{};
    float structure{}, brightness{}, damping{}, position{};
};
