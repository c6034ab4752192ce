// The control stage of a voice: once per chunk, after the audio, it computes
// what the next chunk's modules read: clock-division triggers, gates and note
// triggers, the arpeggiator step, the current and previous notes, the tuned
// and glided pitch of every pitch source, the velocity envelope, the value
// sources that come from the input, the macros, and then the modulators.
#pragma once

#include <cstdint>

#include "synth/arp/dsp_arpeggiator.h"
#include "synth/dsp_param.h"
#include "synth/kernels/dsp_envelope.h"
#include "synth/mod/synth_dsp_mod.h"
#include "synth/orvel_external_tuner.h"
#include "synth/synth_dsp_mapping.h"
#include "synth/synth_input.h"
#include "synth/tuning_table.h"

constexpr unsigned SYNTH_DSP_CLOCK_DIVISIONS = 14;
constexpr unsigned SYNTH_DSP_PITCH_SOURCES = 10;
constexpr unsigned SYNTH_DSP_MOD_SLOTS = 16;
constexpr float SYNTH_DSP_PITCH_NONE = 64.0f;
constexpr unsigned char SYNTH_DSP_TRIGGER_FIRST_DIVISION = 6;

// Length of each clock division in ticks (24 per quarter note), longest first.
inline constexpr uint64_t dsp_clock_division_ticks[SYNTH_DSP_CLOCK_DIVISIONS] = {
    384, 288, 192, 96, 48, 32, 24, 16, 12, 8, 6, 4, 3, 2};

// A jump of the clock position further than this within one chunk is a
// relocation of the transport, not time passing: at any playable tempo the
// clock moves by a fraction of a tick per millisecond.
constexpr uint32_t SYNTH_DSP_CLOCK_RELOCATION_TICKS = 24;

struct synth_dsp_clock_t {
    uint32_t base;                              // clock position at the latest restart
    uint32_t markers[SYNTH_DSP_CLOCK_DIVISIONS]; // count at each division's latest trigger
    uint32_t count;                             // ticks since the restart: the voice clock
    uint32_t previous_position;
    unsigned char running;                      // previous_position is valid
};

// Advances the clock divisions to `position` and fires their triggers. A
// restart, or a position that moves backwards or leaps, starts counting
// again from the new position.
void synth_dsp_clock_process(synth_dsp_clock_t& clock, uint32_t position, bool restart,
                             unsigned char* trigger_flags);

// Linear and exponential glide; the patch picks which one is heard.
struct synth_dsp_glide_t {
    synth_dsp_mapping_smoother_t linear;
    float exponential;   // current value
    unsigned char active;
};

struct synth_dsp_control_t {
    synth_dsp_clock_t clock;
    unsigned char restart; // set by reset: the next chunk restarts the clock
    // Gates.
    unsigned char previous_gate;
    unsigned char previous_trigger_gate;
    unsigned char delayed_gate;
    unsigned char delay_counter;
    // Notes.
    unsigned char note;
    unsigned char previous_note;
    unsigned char previous_note2;
    unsigned char note_changed; // the latest chunk changed the note without a new gate
    // The input's note-on count last seen, and whether a note-on is still
    // waiting for the voice to start its note.
    unsigned char note_on_count;
    unsigned char note_on_seen;
    unsigned char note_on_pending;
    // Arpeggiator.
    dsp_arpeggiator arp;
    // Pitch.
    synth_dsp_glide_t glide;
    float bend;
    float bend_semitones;
    // Velocity envelope.
    float velocity;
    dsp_envelope_definition_t envelope_definition;
    dsp_envelope envelope;
};

// Start state: notes 64, the clock restarting at the next chunk, the
// envelope bound to its definition.
void synth_dsp_control_reset(synth_dsp_control_t& control);

// What the stage reads and writes in its voice.
struct synth_dsp_control_io_t {
    const synth_input_t* input;
    const unsigned char* patch;      // the graph's patch copy, modulated bytes included
    const float* mapping_results;
    const tuning_table_t* tuning;
    OrvelExternalTuner const* tuner; // null unless a tuning master retunes notes
    uint32_t time_ms;
    float* value_sources;            // SYNTH_VALUE_SOURCES
    unsigned char* gate_flags;       // SYNTH_GATE_SOURCES
    unsigned char* trigger_flags;    // SYNTH_TRIGGER_SOURCES
    float* pitch;                    // SYNTH_DSP_PITCH_SOURCES
};

// Steps 1 to 13 of the chunk's control work: everything but the modulators.
void synth_dsp_control_process(synth_dsp_control_t& control, const synth_dsp_control_io_t& io);

// The modulators' slots as the graph keeps them: its own arrays, read and
// written in place (copying them in and out each chunk cost more than the
// slots' checks).
struct synth_dsp_mod_slots_t {
    unsigned char** objects;       // SYNTH_DSP_MOD_SLOTS, null when the slot holds no object
    synth_dsp_mod_block_t* blocks; // SYNTH_DSP_MOD_SLOTS
    unsigned char* const* arenas;  // SYNTH_DSP_MOD_SLOTS
    unsigned char* built;          // SYNTH_DSP_MOD_SLOTS built type bytes
};

// Runs the sixteen modulators in slot order, rebuilding a slot whose type
// changed; each output becomes its value source at once. `audio` holds the
// five blocks of the audio-source order.
void synth_dsp_modulator_stage(synth_dsp_mod_slots_t& slots, const synth_dsp_control_io_t& io,
                               const float* const* audio, uint32_t clock);

// The tuned pitch of a fractional note through a tuning table, before the
// patch's own transposition.
float synth_dsp_tuned_pitch(const tuning_table_t& tuning, float note);
