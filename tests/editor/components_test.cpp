// The small components, in a real window, driven by mouse events through the
// window's peer.
#include "editor/components/meters/ORVCPULoadComponent.h"
#include "editor/components/toolbar/ORVLabelComponent.h"
#include "editor/components/toolbar/ORVStatusBarComponent.h"
#include "editor/components/toolbar/ORVTextButton.h"
#include "editor/components/toolbar/ORVToolbarButton.h"
#include "editor/components/meters/ORVValueMeterComponent.h"
#include "editor_gui_support.h"
#include "fake_editor.h"

using namespace orvel_gui;

namespace {

// A top-level window that holds one component under test.
class Stage : public juce::Component {
public:
    // The child is held by reference, so the tests declare it before the Stage: destruction runs
    // in reverse, and the window goes while the child still exists. addToDesktop creates the peer
    // that Mouse sends its events through, and the short pump handles the messages that follow the
    // window's opening.
    explicit Stage(juce::Component& child, juce::Rectangle<int> at = {20, 20, 96, 32}) {
        setLookAndFeel(&laf);
        setSize(400, 200);
        addAndMakeVisible(child);
        child.setBounds(at);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
        pump(10);
    }
    ~Stage() override {
        // laf is a member, so it is destroyed before the Component base class. The component must
        // let go of it here, or the base would be left holding a look-and-feel that no longer
        // exists.
        removeFromDesktop();
        setLookAndFeel(nullptr);
    }
    ORVLookAndFeel laf{{0, 0}};
    std::vector<juce::Point<int>> presses; // a parent's view of presses passed on to it
    // A press lands here either directly or because a child forwards it. The position is in the
    // Stage's own coordinates, which is what the label test at the end relies on.
    void mouseDown(const juce::MouseEvent& e) override { presses.push_back(e.getPosition()); }
};

// What is observed is the timer: showing help starts a 100 ms wait, hiding and showing again
// within it keeps the newer title, and the timer then stops by itself. The limit of 1000 ms leaves
// room for ten intervals.
TEST(StatusBar, HelpRepaintsOnceAfterItsDelay) {
    ORVStatusBarComponent bar;
    Stage stage(bar, {0, 0, 400, 24});
    bar.showHelp("Title", "Text");
    EXPECT_TRUE(bar.isTimerRunning());
    EXPECT_EQ(bar.getTimerInterval(), 100);
    bar.hideHelp();
    bar.showHelp("Other", "More");
    EXPECT_EQ(bar.helpTitle(), "Other");
    EXPECT_TRUE(pumpUntil([&] { return !bar.isTimerRunning(); }, 1000));
}

TEST(StatusBar, ChildrenKeepTheirWidthsInARowFromEitherEnd) {
    ORVStatusBarComponent bar;
    juce::Component a, b, hidden;
    a.setSize(40, 10);
    b.setSize(22, 10);
    hidden.setSize(30, 10);
    bar.addAndMakeVisible(a);
    bar.addAndMakeVisible(b);
    bar.addChildComponent(hidden);
    // The bar gets its first size here, after the children have theirs. With an inset of 2 the
    // inner right edge is 298, so a starts at 298 - 40 = 258 and b at 258 - 22 = 236; the height
    // is 24 - 4 = 20.
    Stage stage(bar, {0, 0, 300, 24});
    // From the right, in child order; the full inner height.
    EXPECT_EQ(a.getBounds(), juce::Rectangle<int>(258, 2, 40, 20));
    EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(236, 2, 22, 20));
    EXPECT_EQ(bar.rowEnd(), 236);
    // Both insets count, the hidden child does not: 40 + 22 + 2 * 2 = 66. Once the 30 wide child
    // is shown the sum becomes 96.
    EXPECT_EQ(bar.widthUsedByChildren(), 66);
    bar.setPlacesChildrenFromLeft(true);
    // The bar's size has not changed, so the framework would send no resized() of its own; the new
    // direction is laid out by calling it directly.
    bar.resized();
    EXPECT_EQ(a.getBounds(), juce::Rectangle<int>(2, 2, 40, 20));
    EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(42, 2, 22, 20));
    // Too narrow: the last child gets what is left, and its width comes back later.
    bar.setSize(50, 24);
    // The inner width is 50 - 4 = 46 and a takes 40 of it, which leaves 6. The bar has to remember
    // b's wanted width of 22 separately, since b's current width is now the squeezed one.
    EXPECT_EQ(b.getWidth(), 6);
    bar.setSize(300, 24);
    EXPECT_EQ(b.getWidth(), 22);
    // Showing a hidden child makes room for it.
    hidden.setVisible(true);
    // The row continues after a and b, at 2 + 40 + 22 = 64, without an explicit call to resized().
    EXPECT_EQ(hidden.getBounds(), juce::Rectangle<int>(64, 2, 30, 20));
    EXPECT_EQ(bar.widthUsedByChildren(), 96);
}

// One row for both button suites. The name becomes the suffix of the test's name, so it must be
// unique within a suite and hold letters and digits alone.
struct ButtonCase {
    const char* name;
    bool fireOnPress;
    bool releaseInside;
    int clicks;
};

class TextButtonEvents : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(TextButtonEvents, ClickCallbacksAndHelp) {
    const ButtonCase& c = GetParam();
    FakeEditor fake;
    ORVTextButton button(fake);
    button.setHelp("Help title", "Help text");
    button.fireOnPress = c.fireOnPress;
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    Stage stage(button);
    Mouse mouse(stage);
    mouse.moveTo(button, {10, 10});
    EXPECT_EQ(fake.title, "Help title");
    EXPECT_TRUE(button.isHovered());
    mouse.press(button, {10, 10});
    // The point is local to the button, which sits at (20, 20): (200, 150) is (220, 170) in the
    // Stage, still inside the 400 x 200 window but outside the 96 x 32 button. The drag comes
    // before the release so that the button sees the pointer leave while it is held.
    mouse.dragTo(button, c.releaseInside ? juce::Point<int>{12, 12} : juce::Point<int>{200, 150});
    mouse.release(button, c.releaseInside ? juce::Point<int>{12, 12} : juce::Point<int>{200, 150});
    EXPECT_EQ(clicks, c.clicks);
    if (c.clicks > 0) {
        EXPECT_TRUE(fake.title.isEmpty()); // the click hides the help
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextButtonEvents,
                         ::testing::Values(ButtonCase{"ReleaseInside", false, true, 1},
                                           ButtonCase{"ReleaseOutside", false, false, 0},
                                           ButtonCase{"FireOnPress", true, true, 1},
                                           ButtonCase{"FireOnPressThenLeave", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextButton, DisabledIgnoresTheMouse) {
    FakeEditor fake;
    ORVTextButton button(fake);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.setEnabled(false);
    Stage stage(button);
    Mouse mouse(stage);
    // A click starts with a move onto the button, so this covers hovering too: a disabled button
    // must not ask the editor to show help either.
    mouse.click(button, {5, 5});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(fake.shows, 0);
}

class ToolbarButtonEvents : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ToolbarButtonEvents, PressReleaseAndClick) {
    const ButtonCase& c = GetParam();
    FakeEditor fake;
    ORVToolbarButton button(fake);
    button.setHelp("Tempo", "Adjust the internal tempo");
    button.setAboveText("TEMPO");
    button.setText("120 BPM");
    button.fireOnPress = c.fireOnPress;
    // The three callbacks write into one list, so their order is checked and not just their
    // number.
    std::vector<std::string> calls;
    button.onPress = [&] { calls.push_back("press"); };
    button.onRelease = [&] { calls.push_back("release"); };
    button.onClick = [&] { calls.push_back("click"); };
    Stage stage(button);
    Mouse mouse(stage);
    mouse.moveTo(button, {8, 8});
    EXPECT_EQ(fake.title, "Tempo");
    mouse.press(button, {8, 8});
    EXPECT_TRUE(button.isPressed());
    const juce::Point<int> end = c.releaseInside ? juce::Point<int>{9, 9} : juce::Point<int>{300, 150};
    mouse.dragTo(button, end);
    mouse.release(button, end);
    // With fireOnPress the click comes between press and release, wherever the release happens;
    // otherwise it follows the release, and only if that lands inside. ReleaseInside gives press,
    // release, click; FireOnPressThenLeave gives press, click, release.
    std::vector<std::string> expected{"press"};
    if (c.fireOnPress) expected.push_back("click");
    expected.push_back("release");
    if (!c.fireOnPress && c.releaseInside) expected.push_back("click");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(static_cast<int>(std::count(calls.begin(), calls.end(), "click")), c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolbarButtonEvents,
                         ::testing::Values(ButtonCase{"ReleaseInside", false, true, 1},
                                           ButtonCase{"ReleaseOutside", false, false, 0},
                                           ButtonCase{"FireOnPress", true, true, 1},
                                           ButtonCase{"FireOnPressThenLeave", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToolbarButton, DisablingDropsTheHoverAndUnhoverHidesTheHelp) {
    FakeEditor fake;
    ORVToolbarButton button(fake);
    button.setIcon(FontAwesomeIcon::Undo);
    Stage stage(button);
    Mouse mouse(stage);
    mouse.moveTo(button, {4, 4});
    EXPECT_TRUE(button.isHovered());
    button.setEnabled(false);
    EXPECT_FALSE(button.isHovered());
    button.setEnabled(true);
    // Re-enabling alone brings no mouse event. Leaving for an empty spot of the window and coming
    // back gives the button a fresh enter, so it is hovered again before unhover() is tried.
    mouse.moveTo(stage, {300, 150});
    mouse.moveTo(button, {4, 4});
    // Counted after the moves, which can hide help themselves, so the difference belongs to
    // unhover() alone.
    const int hides = fake.hides;
    button.unhover();
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(fake.hides, hides + 1);
    EXPECT_EQ(button.kind(), ORVToolbarButton::fontAwesome);
}

TEST(ValueMeter, FillFollowsTheValue) {
    FakeEditor fake;
    ORVValueMeterComponent meter(fake);
    meter.setSize(22, 22); // track: x 1..21, y 2..20
    struct Case {
        bool bidirectional;
        float value;
        juce::Rectangle<float> area;
    };
    // The one-way fill grows up from the bottom edge at y = 20: 0.5 of the 18 high track is 9, so
    // it starts at 11, and 3.0 is clamped to a full track. The two-way fill grows sideways from
    // the centre x = 11: -1 covers the left 10 pixels, 0.5 covers 5 to the right, and 0 has no
    // width.
    const Case cases[] = {
        {false, 0.0f, {1, 20, 20, 0}},   {false, 0.5f, {1, 11, 20, 9}},  {false, 1.0f, {1, 2, 20, 18}},
        {false, 3.0f, {1, 2, 20, 18}},   {true, -1.0f, {1, 2, 10, 18}},  {true, 0.5f, {11, 2, 5, 18}},
        {true, 0.0f, {11, 2, 0, 18}},
    };
    for (const Case& c : cases) {
        meter.setBidirectional(c.bidirectional);
        meter.setValue(c.value);
        EXPECT_EQ(meter.valueArea(), c.area) << c.bidirectional << " " << c.value;
    }
}

TEST(ValueMeter, RightClickOpensItsMenuAndHoverShowsHelp) {
    FakeEditor fake;
    ORVValueMeterComponent meter(fake);
    meter.setHelp("Control A", "ModWheel by default");
    int rightClicks = 0;
    meter.onRightClick = [&] { ++rightClicks; };
    Stage stage(meter, {20, 20, 22, 22});
    Mouse mouse(stage);
    mouse.moveTo(meter, {5, 5});
    EXPECT_EQ(fake.title, "Control A");
    mouse.click(meter, {5, 5});
    EXPECT_EQ(rightClicks, 0);
    // The last argument presses the right button. The left click above must leave the count at 0,
    // so the meter has to tell the buttons apart.
    mouse.press(meter, {5, 5}, true);
    mouse.release(meter, {5, 5});
    EXPECT_EQ(rightClicks, 1);
}

TEST(CPULoad, TextFollowsTheLoadAndHelpNamesTheHardware) {
    FakeEditor fake;
    ORVCPULoadComponent load(fake);
    EXPECT_EQ(load.getText(), "0%");
    load.setCPULoad(42);
    EXPECT_EQ(load.getText(), "42%");
    // Loads above 100 are shown as they are, not clamped, so an overload can be read off the
    // display.
    load.setCPULoad(140);
    EXPECT_EQ(load.getText(), "140%");
    Stage stage(load, {10, 10, 42, 22});
    Mouse mouse(stage);
    mouse.moveTo(load, {3, 3});
    EXPECT_EQ(fake.title, "Patch load on Orvel Lux");
    EXPECT_EQ(fake.text, "The amount of resources used by the patch (must stay under 100% to run on Orvel Lux)");
    mouse.moveTo(stage, {300, 150});
    EXPECT_TRUE(fake.title.isEmpty());
}

TEST(Label, PassesPressesToItsParentInTheParentsCoordinates) {
    FakeEditor fake;
    ORVLabelComponent label(fake);
    label.setText("CUTOFF");
    label.setHelp("Cutoff", "The filter's cutoff");
    Stage stage(label, {50, 40, 60, 14});
    Mouse mouse(stage);
    mouse.moveTo(label, {5, 5});
    EXPECT_EQ(fake.title, "Cutoff");
    mouse.press(label, {5, 5});
    mouse.release(label, {5, 5});
    // Exactly one press must arrive: none would mean the label swallowed it, two that it was
    // forwarded twice. The label is at (50, 40), so its point (5, 5) is (55, 45) for the parent.
    ASSERT_EQ(stage.presses.size(), 1u);
    EXPECT_EQ(stage.presses[0], juce::Point<int>(55, 45));
}

} // namespace
