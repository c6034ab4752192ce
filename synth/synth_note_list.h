// Operations on a voice's note lists (held, latched and the three note
// slots). The arrays belong to the voice layer's note storage.
#pragma once

#include "synth/synth_input.h"

constexpr int SYNTH_NOTE_LIST_NOT_FOUND = -1;

// The arrays behind one voice's three lists.
struct synth_note_storage_t {
    unsigned char held_notes[SYNTH_NOTE_LIST_CAPACITY];
    unsigned char held_velocities[SYNTH_NOTE_LIST_CAPACITY];
    unsigned char latched_notes[SYNTH_NOTE_LIST_CAPACITY];
    unsigned char latched_velocities[SYNTH_NOTE_LIST_CAPACITY];
    unsigned char slot_notes[SYNTH_NOTE_SLOTS];
    unsigned char slot_velocities[SYNTH_NOTE_SLOTS];
};

// Points the three lists of `input` at `storage` and empties them.
void synth_note_storage_bind(synth_note_storage_t& storage, synth_input_t& input);

// Index of `note` in the list, or SYNTH_NOTE_LIST_NOT_FOUND.
int synth_note_list_find(const synth_note_list_t& list, unsigned char note);
// Appends while fewer than `capacity` notes are listed; false when full.
bool synth_note_list_append(synth_note_list_t& list, unsigned capacity, unsigned char note, unsigned char velocity);
// Removes the entry at `index`; the entries after it move down.
void synth_note_list_remove_at(synth_note_list_t& list, unsigned index);
inline void synth_note_list_clear(synth_note_list_t& list) { list.count = 0; }

// A note pressed into the three slots: a slot sounding this note takes the new
// velocity, else the first released slot takes the note, else a slot is added
// while fewer than three exist; with three sounding slots nothing changes.
void synth_note_slots_press(synth_note_list_t& slots, unsigned char note, unsigned char velocity);
// A released note keeps its slot with velocity 0.
void synth_note_slots_release(synth_note_list_t& slots, unsigned char note);
