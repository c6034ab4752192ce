/*
 * Checks which notes count as held or latched while keys and the hold pedal go down and up, and
 * which voice a new note or the snapshot is given. The manager tests send events with explicit
 * times to a manager bound to one input, then read the outcome from that input's lists and fields.
 * The voice choice tests use no manager: they pass a table of notes and start times, busy flags
 * and a voice count to free functions, so the arguments alone fix each expected voice.
 */
#include "synth/synth_voice_alloc.h"

#include <gtest/gtest.h>

#include "synth/synth_note_list.h"

namespace {

// The storage is bound to the input before the manager is bound to that same input. The manager
// changes the input in place, so the tests read results there and not from a copy.
struct Manager : ::testing::Test {
    synth_note_storage_t storage{};
    synth_input_t input{};
    synth_input_manager manager{};
    void SetUp() override {
        synth_note_storage_bind(storage, input);
        manager.bind(input);
    }
    // Only the first count entries are compared, so leftovers further on in the array don't
    // matter. Widening to unsigned makes a failed comparison print numbers instead of characters.
    std::vector<unsigned> held() const {
        return std::vector<unsigned>(input.held.notes, input.held.notes + input.held.count);
    }
    std::vector<unsigned> latched() const {
        return std::vector<unsigned>(input.latched.notes, input.latched.notes + input.latched.count);
    }
};

// Fills voices from 0 upwards in list order; later voices keep the state reset_all gives them. The
// list must not be longer than the table has voices.
synth_voice_table_t table_of(std::initializer_list<std::pair<unsigned char, uint32_t>> voices) {
    synth_voice_table_t t{};
    t.reset_all();
    unsigned v = 0;
    for (auto [note, time] : voices) {
        t.note[v] = note;
        t.note_on_time[v] = time;
        ++v;
    }
    return t;
}

} // namespace

TEST_F(Manager, HeldNotesInPressOrderAndFallBackToLatest) {
    manager.on_note_on(60, 100, 10);
    manager.on_note_on(64, 90, 20);
    manager.on_note_on(67, 80, 30);
    EXPECT_EQ(held(), (std::vector<unsigned>{60, 64, 67}));
    EXPECT_EQ(input.note, 67);
    EXPECT_FLOAT_EQ(input.velocity, 80.0f / 127.0f);
    EXPECT_EQ(input.note_on_time, 30u);

    // The result tells whether the note left the held list: true here, false for the second
    // release of 67 below, and also false while the pedal keeps a note.
    EXPECT_TRUE(manager.on_note_off(67, 0, 40, false));
    EXPECT_EQ(input.note, 64); // mono: releasing 67 returns to 64
    EXPECT_EQ(held(), (std::vector<unsigned>{60, 64}));
    EXPECT_FALSE(manager.on_note_off(67, 0, 41, false)); // not held any more
}

TEST_F(Manager, NoteAtTimeZeroIsHeldAndReleased) {
    // The clock restarts at 0 when playback is prepared.
    manager.on_note_on(60, 100, 0);
    // The time stored for the note differs from the event's own 0, and the release at the same
    // time 0 must still find the note.
    EXPECT_NE(manager.note_on_time[60], 0u);
    EXPECT_TRUE(manager.on_note_off(60, 0, 0, false));
    EXPECT_EQ(input.held.count, 0);
}

TEST_F(Manager, ThirtyThirdNoteDropsTheOldest) {
    for (unsigned n = 0; n < 32; ++n) manager.on_note_on(static_cast<unsigned char>(40 + n), 100, 0);
    ASSERT_EQ(input.held.count, 32);
    // All at time 0: the oldest is the lowest note, and the loop ends.
    manager.on_note_on(100, 100, 0);
    EXPECT_EQ(input.held.count, 32);
    EXPECT_EQ(synth_note_list_find(input.held, 40), SYNTH_NOTE_LIST_NOT_FOUND);
    EXPECT_NE(synth_note_list_find(input.held, 100), SYNTH_NOTE_LIST_NOT_FOUND);

    // Notes 41 to 71 and 100 all share time 0, so the tie again goes to the lowest note and 41
    // makes room.
    manager.on_note_on(101, 100, 500);
    EXPECT_EQ(synth_note_list_find(input.held, 41), SYNTH_NOTE_LIST_NOT_FOUND);
    EXPECT_EQ(input.held.count, 32);
}

TEST_F(Manager, SameNoteAgainRetriggers) {
    manager.on_note_on(60, 100, 10);
    // Cleared so that the 1 expected below can only come from the second press.
    input.retrigger = 0;
    const unsigned char count = input.note_on_count;
    manager.on_note_on(60, 50, 20);
    EXPECT_EQ(input.retrigger, 1);
    EXPECT_EQ(held(), (std::vector<unsigned>{60}));
    // The sum is an int, so a count of 255 would give 256; the cast wraps it to 0 as a byte
    // counter does.
    EXPECT_EQ(input.note_on_count, static_cast<unsigned char>(count + 1));
}

TEST_F(Manager, PedalDefersReleaseUntilUp) {
    manager.on_note_on(60, 100, 10);
    manager.on_note_on(64, 100, 11);
    manager.set_hold(true);
    EXPECT_FALSE(manager.on_note_off(60, 0, 20, false));
    EXPECT_FALSE(manager.on_note_off(64, 0, 21, false));
    EXPECT_EQ(input.held.count, 2);
    // Lifting the pedal takes two calls: the hold is switched off, then release_pedal_notes lets
    // go of the waiting notes. A second call finds none left and returns false.
    manager.set_hold(false);
    EXPECT_TRUE(manager.release_pedal_notes(30));
    EXPECT_EQ(input.held.count, 0);
    EXPECT_FALSE(manager.release_pedal_notes(31));
}

TEST_F(Manager, RepressedNoteUnderPedalIsNotReleasedAtPedalUp) {
    manager.on_note_on(60, 100, 10);
    manager.set_hold(true);
    manager.on_note_off(60, 0, 20, false);
    manager.on_note_on(60, 100, 30); // pressed again: no longer waits for the pedal
    manager.set_hold(false);
    EXPECT_FALSE(manager.release_pedal_notes(40));
    EXPECT_EQ(held(), (std::vector<unsigned>{60}));
}

TEST_F(Manager, LatchedListTogglesWhileKeysAreHeld) {
    manager.on_note_on(60, 100, 10);
    manager.on_note_on(64, 100, 11);
    manager.on_note_off(60, 0, 12, false);
    manager.on_note_off(64, 0, 13, false);
    EXPECT_EQ(latched(), (std::vector<unsigned>{60, 64})); // kept after the keys are up

    // No key is down at this point, so the press starts the latched list anew instead of adding to
    // 60 and 64.
    manager.on_note_on(67, 100, 20); // first note of a new phrase
    EXPECT_EQ(latched(), (std::vector<unsigned>{67}));
    manager.on_note_on(72, 100, 21);
    EXPECT_EQ(latched(), (std::vector<unsigned>{67, 72}));
    manager.on_note_off(67, 0, 22, false);
    manager.on_note_on(67, 100, 23); // 72 still held: toggles 67 out
    EXPECT_EQ(latched(), (std::vector<unsigned>{72}));
}

TEST_F(Manager, ExpressionHold) {
    struct Case {
        uint32_t expression_at, note_at;
        bool kept;
    };
    // An expression value that comes before its note survives a gap of up to 1000, limit included:
    // gaps of 500 and 1000 keep 0.7, while 1001 and 1500 reset it to 0.
    const Case cases[] = {{1000, 2500, false}, {1000, 1500, true}, {1000, 2000, true}, {1000, 2001, false}};
    for (const Case& c : cases) {
        SetUp();
        // The value is written directly because on_expression is told only the time.
        input.expression = 0.7f;
        manager.on_expression(c.expression_at);
        manager.on_note_on(60, 100, c.note_at);
        EXPECT_EQ(input.expression_pending != 0, c.kept) << c.note_at - c.expression_at;
        EXPECT_FLOAT_EQ(input.expression, c.kept ? 0.7f : 0.0f);
    }
}

// A free voice comes first, then one that still sounds without a note, and only then a voice whose
// note is held. Within the last two groups the earliest start time wins, and ties go to the lowest
// voice.
TEST(VoiceChoice, FreeThenReleasedThenOldest) {
    constexpr unsigned char NONE = SYNTH_NOTE_NONE;
    struct Case {
        const char* what;
        synth_voice_table_t table;
        std::array<bool, SYNTH_VOICES> busy;
        unsigned voice_count;
        unsigned expected;
    };
    const std::array<bool, SYNTH_VOICES> idle{};
    std::array<bool, SYNTH_VOICES> all_busy;
    all_busy.fill(true);
    std::array<bool, SYNTH_VOICES> first_two_busy{};
    first_two_busy[0] = first_two_busy[1] = true;
    // In the third case voices 0 and 2 are released with times 50 and 40, so 2 wins although held
    // voice 3 dates from 5. In the wrapping case 3 is less than 0xFFFFFFF0, so voice 1 counts as
    // the oldest. With a count of 2, released voice 2 is out of reach and the older of the two
    // held notes is taken.
    const Case cases[] = {
        {"lowest free", table_of({}), idle, 16, 0},
        {"free after busy ones", table_of({}), first_two_busy, 16, 2},
        {"released and sounding, oldest first", table_of({{NONE, 50}, {60, 10}, {NONE, 40}, {62, 5}}), all_busy, 4,
         2},
        {"released ties go low", table_of({{61, 1}, {NONE, 40}, {NONE, 40}}), all_busy, 3, 1},
        {"all held: oldest note", table_of({{60, 30}, {61, 20}, {62, 25}, {63, 20}}), all_busy, 4, 1},
        {"wrapping times compare unsigned", table_of({{60, 0xFFFFFFF0u}, {61, 3}}), all_busy, 2, 1},
        {"beyond the voice count ignored", table_of({{60, 30}, {61, 20}, {NONE, 1}}), all_busy, 2, 1},
        {"no voices", table_of({}), idle, 0, SYNTH_NO_VOICE},
    };
    for (const Case& c : cases) EXPECT_EQ(synth_voice_for_next_note(c.table, c.busy.data(), c.voice_count), c.expected) << c.what;
}

TEST(VoiceChoice, SixteenNotesThenTheSeventeenthStealsTheOldest) {
    synth_voice_table_t t{};
    t.reset_all();
    std::array<bool, SYNTH_VOICES> busy{};
    for (unsigned n = 0; n < 16; ++n) {
        const unsigned v = synth_voice_for_next_note(t, busy.data(), 16);
        ASSERT_EQ(v, n);
        t.note[v] = static_cast<unsigned char>(60 + n);
        t.note_on_time[v] = 100 + n;
        busy[v] = true;
    }
    // Every voice now has a note and is busy, so the variant that may not steal finds none.
    EXPECT_EQ(synth_voice_without_stealing(t, busy.data(), 16), SYNTH_NO_VOICE);
    EXPECT_EQ(synth_voice_for_next_note(t, busy.data(), 16), 0u);
    // The snapshot looks for the opposite end: voice 15 started last, at 115, while stealing takes
    // voice 0, started at 100.
    EXPECT_EQ(synth_voice_for_snapshot(t, busy.data(), 16), 15u);
}

TEST(VoiceChoice, SnapshotPrefersLatestNoteElseLowestFree) {
    std::array<bool, SYNTH_VOICES> busy{};
    busy[0] = true;
    synth_voice_table_t none = table_of({});
    // Without any note the choice falls to the lowest voice that is not busy, which skips voice 0.
    EXPECT_EQ(synth_voice_for_snapshot(none, busy.data(), 16), 1u);
    synth_voice_table_t t = table_of({{60, 10}, {62, 30}, {64, 30}});
    EXPECT_EQ(synth_voice_for_snapshot(t, busy.data(), 16), 1u); // ties: the lowest voice
}
