/*
 * Exercises the note lists and the three-note slots on bare storage, without an engine. A list
 * closes the gap when a note is removed, whereas a slot keeps its released note in place until
 * another press takes it over.
 */
#include "synth/synth_note_list.h"

#include <gtest/gtest.h>

namespace {

struct NoteLists : ::testing::Test {
    synth_note_storage_t storage{};
    synth_input_t input{};
    // The lists in input work on arrays that belong to storage, so they have to be bound before
    // the first append.
    void SetUp() override { synth_note_storage_bind(storage, input); }
};

} // namespace

TEST_F(NoteLists, AppendFindRemoveKeepOrder) {
    for (unsigned char n : {60, 64, 67, 72}) ASSERT_TRUE(synth_note_list_append(input.held, 32, n, 100));
    EXPECT_EQ(synth_note_list_find(input.held, 67), 2);
    EXPECT_EQ(synth_note_list_find(input.held, 61), SYNTH_NOTE_LIST_NOT_FOUND);
    // Taking out index 1 (note 64) moves 67 and 72 down one place each, so the order of pressing
    // survives.
    synth_note_list_remove_at(input.held, 1);
    ASSERT_EQ(input.held.count, 3);
    EXPECT_EQ(input.held.notes[0], 60);
    EXPECT_EQ(input.held.notes[1], 67);
    EXPECT_EQ(input.held.notes[2], 72);
    synth_note_list_remove_at(input.held, 7); // past the end: nothing
    EXPECT_EQ(input.held.count, 3);
}

TEST_F(NoteLists, AppendStopsAtCapacity) {
    // Each note equals its index, so the last stored value shows that the final append landed in
    // the final place.
    for (unsigned n = 0; n < SYNTH_NOTE_LIST_CAPACITY; ++n)
        ASSERT_TRUE(synth_note_list_append(input.latched, SYNTH_NOTE_LIST_CAPACITY, static_cast<unsigned char>(n), 1));
    EXPECT_FALSE(synth_note_list_append(input.latched, SYNTH_NOTE_LIST_CAPACITY, 100, 1));
    EXPECT_EQ(input.latched.count, SYNTH_NOTE_LIST_CAPACITY);
    // The lists do not overlap in the storage.
    EXPECT_EQ(input.held.count, 0);
    EXPECT_EQ(storage.held_notes[0], 0);
    EXPECT_EQ(storage.latched_notes[SYNTH_NOTE_LIST_CAPACITY - 1], SYNTH_NOTE_LIST_CAPACITY - 1);
}

TEST_F(NoteLists, SlotsKeepTheirPlaces) {
    synth_note_slots_press(input.slots, 60, 10);
    synth_note_slots_press(input.slots, 64, 20);
    synth_note_slots_press(input.slots, 67, 30);
    synth_note_slots_press(input.slots, 71, 40); // three sounding slots: unchanged
    ASSERT_EQ(input.slots.count, 3);
    EXPECT_EQ(input.slots.notes[2], 67);

    synth_note_slots_release(input.slots, 64);
    EXPECT_EQ(input.slots.notes[1], 64);
    // Velocity 0 marks the slot as released while its note stays readable.
    EXPECT_EQ(input.slots.velocities[1], 0);

    synth_note_slots_press(input.slots, 60, 99); // pressed again: new velocity, same slot
    EXPECT_EQ(input.slots.velocities[0], 99);
    // Slot 1 is the only one at velocity 0, so 72 replaces 64 there and the count stays 3.
    synth_note_slots_press(input.slots, 72, 50); // takes the released slot
    EXPECT_EQ(input.slots.notes[1], 72);
    EXPECT_EQ(input.slots.velocities[1], 50);
    EXPECT_EQ(input.slots.count, 3);
}
