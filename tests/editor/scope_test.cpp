// The scope's recording, polarity, focus following and menu choices.
#include "editor/components/meters/ORVScopeComponent.h"
#include "editor/components/look/ORVLookAndFeel.h"
#include "editor_gui_support.h"
#include "fake_editor.h"

namespace {

// Every other source in the snapshot stays at zero. The index goes straight into value_sources, so
// callers must pass a source number that lies inside the array.
patch_snapshot_t snapshotWith(unsigned source, float value) {
    patch_snapshot_t s{};
    s.value_sources[source] = value;
    return s;
}

struct ScopeFixture : ::testing::Test {
    // Declared before the scope, which is built on a reference to it: members are destroyed in
    // reverse order, so the fake outlives the scope.
    FakeEditor fake;
    ORVScopeComponent scope{fake};
    void SetUp() override { scope.setSize(200, 40); }
};

TEST_F(ScopeFixture, AScopeOfWidthZeroRecordsNothing) {
    scope.setSize(0, 40);
    scope.setValueSource(metapatch_type_value_source_ctrl1);
    // Index 2 is where the snapshot holds the value read for ctrl1, here and in the tests below.
    // With no pixel columns there is nothing to keep it for.
    scope.updateFeedbackWithSnapshot(snapshotWith(2, 0.5f));
    EXPECT_EQ(scope.historySize(), 0);
}

TEST_F(ScopeFixture, KeepsAsManyValuesAsThePlotIsWide) {
    scope.setSize(50, 40);
    scope.setValueSource(metapatch_type_value_source_ctrl1);
    // The 120 values swing between 0 and 1 and are more than twice the 50 columns, so the count
    // has to stop at the width rather than at the number of updates.
    for (int k = 0; k < 120; ++k) scope.updateFeedbackWithSnapshot(snapshotWith(2, static_cast<float>(k % 2)));
    EXPECT_EQ(scope.historySize(), 50);
    // A new width starts a new history.
    scope.setSize(60, 40);
    EXPECT_EQ(scope.historySize(), 0);
}

TEST_F(ScopeFixture, AFullRingTakesNoMore) {
    scope.setSize(3000, 40);
    scope.setValueSource(metapatch_type_value_source_ctrl1);
    // The plot is wider than the number of updates, so neither the width nor the 2500 values set
    // the limit, but the ring itself. One of its RING places stays unused.
    for (int k = 0; k < 2500; ++k) scope.updateFeedbackWithSnapshot(snapshotWith(2, static_cast<float>(k % 7) / 7.0f));
    EXPECT_EQ(scope.historySize(), ORVScopeComponent::RING - 1);
}

TEST_F(ScopeFixture, PolarityFollowsTheSource) {
    scope.setValueSource(metapatch_type_value_source_ctrl1);
    EXPECT_FALSE(scope.isBipolar());
    // While unipolar, 0 sits on the bottom edge and 1 on the top: in a height of 40 that is y 40
    // and y 0. Once bipolar, the same height puts 0 in the middle at 20 and -1 at the bottom.
    EXPECT_EQ(scope.toY(0.0f, 40), 40);
    EXPECT_EQ(scope.toY(1.0f, 40), 0);
    scope.updateFeedbackWithSnapshot(snapshotWith(2, 0.2f));
    EXPECT_FALSE(scope.isBipolar());
    // A single value below zero is enough to switch the range over.
    scope.updateFeedbackWithSnapshot(snapshotWith(2, -0.1f));
    EXPECT_TRUE(scope.isBipolar());
    scope.updateFeedbackWithSnapshot(snapshotWith(2, 0.9f));
    EXPECT_TRUE(scope.isBipolar()); // for good, until the source changes
    EXPECT_EQ(scope.toY(0.0f, 40), 20);
    EXPECT_EQ(scope.toY(-1.0f, 40), 40);
    scope.setValueSource(metapatch_type_value_source_ctrl2);
    EXPECT_FALSE(scope.isBipolar());
    scope.setValueSource(metapatch_type_value_source_bend);
    EXPECT_TRUE(scope.isBipolar()); // pitch bend is bipolar from the start
}

TEST_F(ScopeFixture, FollowingTheFocusWatchesModulatorsAndTheVelocityEnvelope) {
    struct Case {
        metapatch_module_coords_t focus;
        unsigned char source;
    };
    scope.followFocus();
    const Case cases[] = {
        {{METAPATCH_SECTION_MOD, 3}, metapatch_type_value_source_mod4},
        {{METAPATCH_SECTION_GENERAL, 1}, metapatch_type_value_source_velenv},
        {{METAPATCH_SECTION_OSC, 0}, metapatch_type_value_source_velenv}, // keeps the last
        {{METAPATCH_SECTION_MOD, 15}, metapatch_type_value_source_mod16},
        {{METAPATCH_SECTION_FX, 2}, metapatch_type_value_source_mod16},
    };
    // The rows run in order on one scope, so a row whose module cannot be watched expects the
    // source left by the row before. Slots count from zero and modulators from one: slot 3 gives
    // mod4, slot 15 gives mod16.
    for (const Case& c : cases) {
        scope.moduleDidFocus(c.focus);
        EXPECT_EQ(scope.valueSource(), c.source) << int(c.focus.section) << "/" << int(c.focus.slot);
        EXPECT_TRUE(scope.title().endsWith("*"));
    }
    // Not following: focus changes leave the source.
    scope.setValueSource(metapatch_type_value_source_ctrl3);
    // Choosing a source by hand has ended the following, so this focus on the first modulator must
    // not select mod1. The star in the title goes with it.
    scope.moduleDidFocus({METAPATCH_SECTION_MOD, 0});
    EXPECT_EQ(scope.valueSource(), metapatch_type_value_source_ctrl3);
    EXPECT_FALSE(scope.title().endsWith("*"));
}

TEST_F(ScopeFixture, ATypeChangeOfTheWatchedModulatorClearsItsHistory) {
    scope.setValueSource(metapatch_type_value_source_mod3);
    // One negative value sets up both things a clear must undo: a history of one entry and the
    // bipolar range.
    scope.updateFeedbackWithSnapshot(snapshotWith(metapatch_type_value_source_mod3, -0.5f));
    ASSERT_TRUE(scope.isBipolar());
    patch_update_t report;
    patch_update_fill(report);
    // Reports are indexed by a module's global index, not by section and slot. Slot 1 is mod2, a
    // neighbour that must have no effect, and slot 2 is the watched mod3.
    const unsigned char other = metapatch.global_index[METAPATCH_SECTION_MOD][1];
    const unsigned char mine = metapatch.global_index[METAPATCH_SECTION_MOD][2];
    report[other] = PATCH_UPDATE_SEVERAL;
    report[mine] = 4; // one parameter: the history stays
    scope.patchDidUpdate(report);
    EXPECT_EQ(scope.historySize(), 1);
    report[mine] = PATCH_UPDATE_SEVERAL;
    scope.patchDidUpdate(report);
    EXPECT_EQ(scope.historySize(), 0);
    EXPECT_FALSE(scope.isBipolar());
}

TEST_F(ScopeFixture, AFlatLineHoldsUntilTheValueMoves) {
    scope.setSize(20, 40);
    scope.setValueSource(metapatch_type_value_source_ctrl1);
    // Forty equal values are twice the 20 columns, so the whole plot is flat before holding is
    // checked.
    for (int k = 0; k < 40; ++k) scope.updateFeedbackWithSnapshot(snapshotWith(2, 0.25f));
    EXPECT_TRUE(scope.isHolding());
    const float first = scope.historyValue(0);
    // In the unipolar range a step of 0.01 over 40 pixels is 0.4 of a pixel. The later step to 0.9
    // is 26 pixels and ends the hold.
    scope.updateFeedbackWithSnapshot(snapshotWith(2, 0.25f + 0.01f)); // less than a pixel: held
    EXPECT_EQ(scope.historyValue(scope.historySize() - 1), first);
    scope.updateFeedbackWithSnapshot(snapshotWith(2, 0.9f));
    EXPECT_FALSE(scope.isHolding());
    EXPECT_FLOAT_EQ(scope.historyValue(scope.historySize() - 1), 0.9f);
}

TEST_F(ScopeFixture, MenuChoices) {
    struct Case {
        int result;
        unsigned char source;
        bool following;
    };
    scope.setValueSource(metapatch_type_value_source_ctrl1);
    const Case cases[] = {
        {0, metapatch_type_value_source_ctrl1, false},      // dismissed
        {-1, metapatch_type_value_source_ctrl1, false},     // dismissed
        {256 | 7, metapatch_type_value_source_bend, false}, // watch pitch bend
        {256 | 47, metapatch_type_value_source_bend, false}, // past the sources: nothing
        {ORVScopeComponent::MENU_FOLLOW_FOCUS, metapatch_type_value_source_bend, true}, // follow the focus
        {256, metapatch_type_value_source_none, false},     // value source 0 is a source, not the focus
        {256 | 3, metapatch_type_value_source_ctrl2, false},
    };
    // Each row starts from what the last one left. A source is offered as 256 plus its number, so
    // 263 is pitch bend, and source 0 becomes 256, which cannot be mistaken for the 0 of a
    // dismissed menu.
    for (const Case& c : cases) {
        scope.chooseFromMenu(c.result);
        EXPECT_EQ(scope.valueSource(), c.source) << c.result;
        EXPECT_EQ(scope.isFollowingFocus(), c.following) << c.result;
    }
    // The rows passed through pitch bend, which is bipolar, but end on ctrl2, which starts
    // unipolar again.
    EXPECT_FALSE(scope.isBipolar());
}

TEST_F(ScopeFixture, HoverShowsTheSourcesNameAndDescription) {
    scope.setValueSource(metapatch_type_value_source_ctrl1);
    const metapatch_type_ordinal_value_t& v = metapatch_type_value_source.values[metapatch_type_value_source_ctrl1];
    scope.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &scope, &scope, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ(fake.title, juce::String::fromUTF8(v.name));
    EXPECT_EQ(fake.title, scope.title());
}

} // namespace
