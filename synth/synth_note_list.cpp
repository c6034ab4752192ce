/*
 * Edits a voice's note lists in place through views into separate storage, which must be bound
 * first. Plain lists stay packed in insertion order. Slots instead mark a release with velocity 0,
 * so the other notes keep their positions.
 */
#include "synth/synth_note_list.h"

void synth_note_storage_bind(synth_note_storage_t& storage, synth_input_t& input) {
    // The storage must outlive the input's use of these lists, which hold only pointers into it.
    input.held = {storage.held_notes, storage.held_velocities, 0};
    input.latched = {storage.latched_notes, storage.latched_velocities, 0};
    input.slots = {storage.slot_notes, storage.slot_velocities, 0};
}

int synth_note_list_find(const synth_note_list_t& list, unsigned char note) {
    for (unsigned i = 0; i < list.count; ++i)
        if (list.notes[i] == note) return int(i);
    return SYNTH_NOTE_LIST_NOT_FOUND;
}

bool synth_note_list_append(synth_note_list_t& list, unsigned capacity, unsigned char note, unsigned char velocity) {
    if (list.count >= capacity) return false;
    list.notes[list.count] = note;
    list.velocities[list.count] = velocity;
    ++list.count;
    return true;
}

void synth_note_list_remove_at(synth_note_list_t& list, unsigned index) {
    if (index >= list.count) return;
    // Ascending order reads each entry before overwriting it: removing index 1 from 60, 64, 67
    // leaves 60, 67.
    for (unsigned i = index + 1; i < list.count; ++i) {
        list.notes[i - 1] = list.notes[i];
        list.velocities[i - 1] = list.velocities[i];
    }
    --list.count;
}

void synth_note_slots_press(synth_note_list_t& slots, unsigned char note, unsigned char velocity) {
    for (unsigned i = 0; i < slots.count; ++i) {
        if (slots.notes[i] == note && slots.velocities[i] != 0) {
            slots.velocities[i] = velocity;
            return;
        }
    }
    // The lowest released slot is reused before the list grows.
    for (unsigned i = 0; i < slots.count; ++i) {
        if (slots.velocities[i] == 0) {
            slots.notes[i] = note;
            slots.velocities[i] = velocity;
            return;
        }
    }
    // With all three slots sounding, the append fails and the new note is dropped.
    synth_note_list_append(slots, SYNTH_NOTE_SLOTS, note, velocity);
}

void synth_note_slots_release(synth_note_list_t& slots, unsigned char note) {
    for (unsigned i = 0; i < slots.count; ++i) {
        if (slots.notes[i] == note && slots.velocities[i] != 0) {
            slots.velocities[i] = 0;
            return;
        }
    }
}
