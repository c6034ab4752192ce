// What the voice layer tells one voice's graph each chunk: the notes held on
// the voice, the channel's controllers and bend, the latest note and the clock.
#pragma once

#include <cstdint>

constexpr unsigned SYNTH_VOICES = 16;
constexpr unsigned SYNTH_NOTE_LIST_CAPACITY = 32; // held and latched notes
constexpr unsigned SYNTH_NOTE_SLOTS = 3;
constexpr unsigned SYNTH_INPUT_CTRLS = 4;
constexpr unsigned char SYNTH_NOTE_AT_START = 64;

// A view of one of the voice's note lists: the arrays live in the voice
// layer's note storage.
struct synth_note_list_t {
    unsigned char* notes;
    unsigned char* velocities;
    unsigned char count;
};

struct synth_input_t {
    synth_note_list_t held;    // in the order pressed
    synth_note_list_t latched; // what the arpeggiator keeps after the keys are up
    synth_note_list_t slots;   // notes keep their slot; a released slot has velocity 0
    float ctrl[SYNTH_INPUT_CTRLS]; // 0..1
    float expression;              // 0..1
    float bend;                    // -1..1
    float bend_semitones;
    float velocity;                // 0..1, of the latest note
    float reserved;                // always 0
    uint32_t note_on_time;         // ms, of the latest note
    uint32_t clock_position;       // ticks of 1/24 quarter note, written per chunk
    unsigned char note;            // latest held note
    unsigned char transport_change; // a host position appeared or vanished
    unsigned char hold;            // hold pedal down
    unsigned char expression_pending;
    unsigned char retrigger;       // restart the envelopes this chunk
    // Counts every note-on given to the voice, wrapping. A chunk in which it
    // differs from the count the graph saw last had a note-on, whatever the
    // event's time stamp said.
    unsigned char note_on_count;
};
static_assert(sizeof(synth_input_t) == 128);
