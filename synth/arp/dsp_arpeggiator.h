// The arpeggiator: turns the notes a voice holds (or has latched) into a
// sequence of single notes, one per step of the voice clock, with a gate.
#pragma once

#include <cstdint>

enum dsp_arpeggiator_mode_t : int {
    dsp_arpeggiator_mode_up = 0,
    dsp_arpeggiator_mode_down = 1,
    dsp_arpeggiator_mode_up_down = 2,
    dsp_arpeggiator_mode_down_up = 3,
    dsp_arpeggiator_mode_up_and_down = 4,
    dsp_arpeggiator_mode_down_and_up = 5,
    dsp_arpeggiator_mode_converge = 6,
    dsp_arpeggiator_mode_diverge = 7,
    dsp_arpeggiator_mode_converge_diverge = 8,
    dsp_arpeggiator_mode_thumb_up = 9,
    dsp_arpeggiator_mode_thumb_up_down = 10,
    dsp_arpeggiator_mode_pinky_up = 11,
    dsp_arpeggiator_mode_pinky_up_down = 12,
    dsp_arpeggiator_mode_order = 13,
    dsp_arpeggiator_mode_random = 14,
};

constexpr unsigned DSP_ARPEGGIATOR_MODES = 15;
constexpr unsigned long DSP_ARPEGGIATOR_MAX_NOTES = 32;

// How each mode presents itself, in mode order.
struct dsp_arpeggiator_mode_info_t {
    const char* id;
    const char* name;
    const char* description;
};
extern const dsp_arpeggiator_mode_info_t dsp_arpeggiator_modes[DSP_ARPEGGIATOR_MODES];

// Positions in one pass of the pattern for n notes; 0 for no notes or an
// unknown mode.
unsigned long dsp_arpeggiator_pattern_length(dsp_arpeggiator_mode_t mode, unsigned long n);

// The index into the notes array of position s of the pattern; `sorted` holds
// the note indices in ascending note order. Positions wrap at the pattern
// length, so every index is below n.
unsigned long dsp_arpeggiator_pattern_get(dsp_arpeggiator_mode_t mode, unsigned long n, unsigned long s,
                                          unsigned long const* sorted, unsigned int random16);

// All zero when built: stopped.
struct dsp_arpeggiator {
    uint64_t octave;     // 0..repeats-1
    uint64_t step;       // position in the current pass
    uint32_t step_time;  // time of the latest step, in the caller's unit
    unsigned char note;
    unsigned char velocity;
    unsigned char has_notes;
    unsigned char swing_phase;
    unsigned char running;
    unsigned char gate;

    // Advances the sequence; true when a new note was chosen (a step was taken
    // or the sequence started).
    bool process(unsigned char const* notes, unsigned char const* velocities, unsigned long count,
                 unsigned int time, dsp_arpeggiator_mode_t mode, unsigned int period, unsigned int gate_length,
                 unsigned long repeats, signed char octave_step, int offset, float swing);

private:
    void choose(unsigned char const* notes, unsigned char const* velocities, unsigned long count,
                dsp_arpeggiator_mode_t mode, unsigned long repeats, signed char octave_step, int offset);
};
