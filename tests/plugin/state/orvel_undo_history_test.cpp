/*
 * Drives OrvelUndoHistory through pushes, edits, undos and redos and checks which state comes
 * back. The caller owns the current state: push records it before a change, while undo and redo
 * overwrite it in place and return false when there is no step to take. Short sequences are
 * written as strings of letters and run by HistoryFixture, which numbers each change so that a
 * state can be recognised by its tag. The other tests cover the 127-step limit, the wrap round the
 * ring, restoring whole states and allocation.
 */
#include "plugin/state/orvel_undo_history.h"

#include <gtest/gtest.h>

#include "support/alloc_counter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

bool same_state(const OrvelState_t& a, const OrvelState_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A state is told apart from the others by a tag in a field nothing else
// uses here.
double tag_of(const OrvelState_t& s) { return s.internalClock; }

// The current state starts with tag 0, which is why undoing the first push in the sequences gives
// 0.
struct HistoryFixture {
    OrvelUndoHistory history;
    std::unique_ptr<OrvelState_t> current = std::make_unique<OrvelState_t>();
    double next_tag = 0;

    // The counter does not go back on undo, so no two changes share a tag. In "PUEUR" the edit
    // after the undo gets 2, and the final redo can be seen to return 1 instead.
    void change() { current->internalClock = ++next_tag; }
    // P push then change, E change without a step, U undo, R redo.
    void run(char op) {
        switch (op) {
        // The push has to come before the change, because it is the old state that an undo must
        // bring back.
        case 'P': history.push(*current); change(); break;
        case 'E': change(); break;
        case 'U': history.undo(*current); break;
        case 'R': history.redo(*current); break;
        // FAIL returns from the enclosing function, so run must stay void. It ends only this call,
        // and the caller's loop goes on.
        default: FAIL() << "unknown op " << op;
        }
    }
};

struct SequenceCase {
    const char* ops;
    std::vector<double> tags; // the current state's tag after each op
    // position is the number of steps that can be undone, and top minus position the number that
    // can be redone. In "PPUP" they go 1/1, 2/2, 1/2 and 2/2, as the last push replaces the step
    // that was undone.
    unsigned long position;
    unsigned long top;
};

class OrvelUndoHistorySequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(OrvelUndoHistorySequence, GivesTheExpectedStates) {
    const SequenceCase& c = GetParam();
    auto f = std::make_unique<HistoryFixture>();
    const std::string ops = c.ops;
    // The loop indexes tags by the position in ops, so a case with too few tags must stop here.
    ASSERT_EQ(ops.size(), c.tags.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        f->run(ops[i]);
        EXPECT_EQ(tag_of(*f->current), c.tags[i]) << "after op " << i << " of " << ops;
    }
    EXPECT_EQ(f->history.position(), c.position);
    EXPECT_EQ(f->history.top(), c.top);
    EXPECT_EQ(f->history.canUndo(), c.position > 0);
    EXPECT_EQ(f->history.canRedo(), c.position < c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrvelUndoHistorySequence,
    ::testing::Values(
        SequenceCase{"PU", {1, 0}, 0, 1},
        SequenceCase{"PUR", {1, 0, 1}, 1, 1},
        // an edit made after the push and before the undo comes back on redo
        SequenceCase{"PEUR", {1, 2, 0, 2}, 1, 1},
        SequenceCase{"PPUU", {1, 2, 1, 0}, 0, 2},
        SequenceCase{"PPUURR", {1, 2, 1, 0, 1, 2}, 2, 2},
        // a push after an undo drops state 2 for good
        SequenceCase{"PPUPRUURR", {1, 2, 1, 3, 3, 1, 0, 1, 3}, 2, 2},
        SequenceCase{"U", {0}, 0, 0},
        SequenceCase{"R", {0}, 0, 0},
        SequenceCase{"PUU", {1, 0, 0}, 0, 1},
        SequenceCase{"PURR", {1, 0, 1, 1}, 1, 1},
        // redo returns to the state kept by the first undo, not to later edits
        SequenceCase{"PUEUR", {1, 0, 2, 2, 1}, 1, 1},
        // after redo, an edit and another undo, redo returns to the edit
        SequenceCase{"PUREUR", {1, 0, 1, 2, 0, 2}, 1, 1}),
    [](const auto& info) { return std::string(info.param.ops); });

TEST(OrvelUndoHistory, UndoAtTheStartAndRedoAtTheEndChangeNothing) {
    auto f = std::make_unique<HistoryFixture>();
    // Values are set in two distant parts of the state, so a refused undo or redo that still wrote
    // to it would be noticed.
    f->current->masterVolume = 33;
    f->current->bank[7].name[0] = 'x';
    const auto before = std::make_unique<OrvelState_t>(*f->current);
    EXPECT_FALSE(f->history.undo(*f->current));
    EXPECT_FALSE(f->history.redo(*f->current));
    EXPECT_TRUE(same_state(*f->current, *before));
    EXPECT_EQ(f->history.position(), 0u);
    EXPECT_EQ(f->history.top(), 0u);

    ASSERT_TRUE(f->history.push(*f->current));
    f->change();
    const auto changed = std::make_unique<OrvelState_t>(*f->current);
    // After a push, position equals top and there is nothing to redo. The edit made since then is
    // not stored anywhere yet, so a refused redo must leave it alone.
    EXPECT_FALSE(f->history.redo(*f->current));
    EXPECT_TRUE(same_state(*f->current, *changed));
    EXPECT_EQ(f->history.position(), 1u);
    EXPECT_EQ(f->history.top(), 1u);
}

TEST(OrvelUndoHistory, OneHundredThirtyPushesKeepTheNewest127Steps) {
    auto f = std::make_unique<HistoryFixture>();
    // Push number i, counted from 0, stores tag i, and the change then makes it i + 1. After 130
    // pushes tags 0, 1 and 2 are gone, the oldest kept is 3 and the current state is 130.
    for (int i = 0; i < 130; ++i) f->run('P');
    EXPECT_EQ(tag_of(*f->current), 130);
    EXPECT_EQ(f->history.position(), 127u);
    EXPECT_EQ(f->history.top(), 127u);
    EXPECT_EQ(f->history.start(), 3u);

    for (int i = 1; i <= 127; ++i) {
        // The first undo must also keep the current state, tag 130, which no push has stored.
        // Without that the last redo below could not return to it.
        ASSERT_TRUE(f->history.undo(*f->current)) << "undo " << i;
        EXPECT_EQ(tag_of(*f->current), 130 - i);
    }
    // the three oldest states were dropped
    EXPECT_FALSE(f->history.undo(*f->current));
    EXPECT_EQ(tag_of(*f->current), 3);
    EXPECT_EQ(f->history.position(), 0u);

    for (int i = 1; i <= 127; ++i) {
        ASSERT_TRUE(f->history.redo(*f->current)) << "redo " << i;
        EXPECT_EQ(tag_of(*f->current), 3 + i);
    }
    EXPECT_FALSE(f->history.redo(*f->current));
    EXPECT_EQ(tag_of(*f->current), 130);
}

TEST(OrvelUndoHistory, WrapsRoundTheRingManyTimes) {
    auto f = std::make_unique<HistoryFixture>();
    for (int i = 0; i < 1000; ++i) f->run('P');
    // Of 1000 pushes 873 fall out of the history, and each one moves the start on by one slot, so
    // start is 873 modulo the ring size.
    EXPECT_EQ(f->history.start(), (1000u - 127u) % ORVEL_UNDO_SLOTS);
    int undos = 0;
    while (f->history.undo(*f->current)) ++undos;
    EXPECT_EQ(undos, 127);
    EXPECT_EQ(tag_of(*f->current), 1000 - 127);
    int redos = 0;
    while (f->history.redo(*f->current)) ++redos;
    EXPECT_EQ(redos, 127);
    EXPECT_EQ(tag_of(*f->current), 1000);
}

TEST(OrvelUndoHistory, RestoresTheWholeStateIncludingTheMtsEspFlag) {
    auto f = std::make_unique<HistoryFixture>();
    // s refers to the fixture's own state, so it shows the restored values after undo and redo
    // without being fetched again.
    OrvelState_t& s = *f->current;
    s.tunings[2].table = tuning_table_identity();
    std::strcpy(s.tunings[2].name, "Before");
    s.bank[199].name[0] = 'a';
    s.currentPatch.param[100] = 17;
    s.mapping = synth_mapping_default;
    s.bankIndex = 4;
    s.mtsESPClient = false;
    const auto before = std::make_unique<OrvelState_t>(s);

    ASSERT_TRUE(f->history.push(s));
    s.tunings[2].table.fraction[60] = 8192;
    std::strcpy(s.tunings[2].name, "After");
    s.bank[199].name[0] = 'b';
    s.currentPatch.param[100] = 99;
    s.mapping.channel = 3;
    s.bankIndex = 150;
    s.polyphony = 4;
    s.mtsESPClient = true;
    // This copy has to be taken before the undo, which overwrites s. It is the reference for the
    // redo below.
    const auto after = std::make_unique<OrvelState_t>(s);

    ASSERT_TRUE(f->history.undo(s));
    EXPECT_TRUE(same_state(s, *before));
    EXPECT_FALSE(s.mtsESPClient);
    ASSERT_TRUE(f->history.redo(s));
    EXPECT_TRUE(same_state(s, *after));
    EXPECT_TRUE(s.mtsESPClient);
}

TEST(OrvelUndoHistory, UndoMakesTheRestoredSlotTableActiveAtOnce) {
    auto f = std::make_unique<HistoryFixture>();
    OrvelState_t& s = *f->current;
    for (OrvelTuning_t& t : s.tunings) t.table = tuning_table_identity();
    unsigned char* tuning = patch_param(s.currentPatch.param, ORVEL_PATCH_TUNING_COORDS);
    ASSERT_NE(tuning, nullptr);
    *tuning = 3;
    // Patch byte 3 selects slot index 2, so this is the table in use. Its fraction goes from 100
    // to 200 and back, which shows that the lookup reads the restored state.
    s.tunings[2].table.fraction[60] = 100;

    ASSERT_TRUE(f->history.push(s));
    s.tunings[2].table.fraction[60] = 200;
    // Proves that the edit was in effect before the undo, so the 100 seen afterwards can only come
    // from the restore.
    ASSERT_EQ(OrvelStateTuningTable(s, OrvelStateActiveTuningIndex(s)).fraction[60], 200);

    ASSERT_TRUE(f->history.undo(s));
    EXPECT_EQ(OrvelStateActiveTuningIndex(s), 2u);
    EXPECT_EQ(OrvelStateTuningTable(s, OrvelStateActiveTuningIndex(s)).fraction[60], 100);
}

TEST(OrvelUndoHistory, AllocatesOnlyWhenBuilt) {
    auto current = std::make_unique<OrvelState_t>();
    alloc_counter_start();
    auto history = std::make_unique<OrvelUndoHistory>();
    // A counter that never counted would make the zero check at the end pass for nothing, so it is
    // first shown to notice the construction.
    EXPECT_GT(alloc_counter_stop(), 0u); // the counter sees the ring

    alloc_counter_start();

    // The calls also go past the limits: 130 pushes exceed the 127 steps kept, and the last of the
    // 128 undos is refused. The 64 redos leave steps above the position, which the next push
    // discards, so the final three redos are refused too.
    for (int i = 0; i < 130; ++i) {
        current->internalClock = i;
        history->push(*current);
    }
    for (int i = 0; i < 128; ++i) history->undo(*current);
    for (int i = 0; i < 64; ++i) history->redo(*current);
    history->push(*current);
    for (int i = 0; i < 3; ++i) history->redo(*current);
    EXPECT_EQ(alloc_counter_stop(), 0u);
}

} // namespace
