// The editor window: its size and layout, the edit path with its reports,
// flush and undo steps, host automation, dialogs above the overlay, and two
// instances side by side.
#include "editor_gui_support.h"
#include "patch/catalogue/metapatch_cpu_load.h"
#include "patch/patch.h"
#include "plugin/params/ORVAudioParameter.h"

#include <atomic>
#include <thread>

using namespace orvel_gui;

namespace {

using Rect = juce::Rectangle<int>;

unsigned long undoPosition(OrvelProcessor& p) {
    // The history is shared state, so its position is read under the same lock as the patch.
    const juce::ScopedLock sl(p.stateLock);
    return p.undoHistory().position();
}

unsigned char patchByte(OrvelProcessor& p, metapatch_param_coords_t c) {
    const juce::ScopedLock sl(p.stateLock);
    const unsigned char* b = patch_param(p.currentState().currentPatch.param, c);
    // The pointer leads into the patch, so it is followed while the lock is held. 0xFF is returned
    // when these coordinates name no parameter.
    return b != nullptr ? *b : 0xFF;
}

// A value the parameter can take that differs from its current one.
unsigned char otherValue(OrvelProcessor& p, metapatch_param_coords_t c, int step = 1) {
    const metapatch_param_t* d = nullptr;
    {
        const juce::ScopedLock sl(p.stateLock);
        d = metapatch_param(p.currentState().currentPatch.param, c);
    }
    const int now = patchByte(p, c);
    // The fallback range, used when there is no descriptor or its kind is neither ordinal nor
    // range. An ordinal with 5 values gives 0 to 4.
    int lo = 0, hi = 127;
    if (d != nullptr && d->type->kind == METAPATCH_KIND_ORDINAL) hi = d->type->value_count - 1;
    if (d != nullptr && d->type->kind == METAPATCH_KIND_RANGE) {
        lo = d->type->min;
        hi = d->type->max;
    }
    const int up = now + step, down = now - step;
    // Goes up if it can, else down, else to the lowest value. In a range of 0 to 4 with step 1, a
    // current 2 gives 3 and a current 4 gives 3; with step 5, a current 2 fits neither way and
    // gives 0.
    return static_cast<unsigned char>(up <= hi ? up : down >= lo ? down : lo);
}

// Turns section and slot into the single index by which the editor's pending report is addressed.
unsigned char globalOf(metapatch_module_coords_t m) { return metapatch.global_index[m.section][m.slot]; }

struct Window : EditorWindowTest {};

TEST_F(Window, OpensAtItsSizeWithinItsLimits) {
    EXPECT_EQ(editor->getWidth(), 1250);
    EXPECT_EQ(editor->getHeight(), 720);
    juce::ComponentBoundsConstrainer* limits = editor->getConstrainer();
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->getMinimumWidth(), 1175);
    EXPECT_EQ(limits->getMinimumHeight(), 650);
    EXPECT_EQ(limits->getMaximumWidth(), 3120);
    EXPECT_EQ(limits->getMaximumHeight(), 3120);
    EXPECT_TRUE(editor->isResizable());
    EXPECT_TRUE(processor->hasEditor());
    // Without a processor the factory returns null instead of an editor.
    EXPECT_EQ(OrvelCreateEditor(nullptr), nullptr);
}

TEST_F(Window, LaysOutItsStripsAtTheirSizes) {
    struct Case {
        const char* name;
        juce::Component& part;
        Rect bounds;
    };
    // The strips tile the window of 1250 x 720. Menu bar and toolbar end at 24 + 32 = 56, and the
    // status bar starts at 720 - 24 = 696. Between the list (194) and the scopes (200) the signal
    // view gets 856. The views start at 56 + 80 = 136, so they are 560 high.
    const Case cases[] = {
        {"menu bar", editor->getMenuBar(), {0, 0, 1250, 24}},
        {"toolbar", editor->getToolbar(), {0, 24, 1250, 32}},
        {"status bar", editor->getStatusBar(), {0, 696, 1250, 24}},
        {"bank list", editor->getBankList(), {0, 56, 194, 640}},
        {"signal view", editor->getSignalView(), {194, 56, 856, 80}},
        {"first scope", editor->getScope(0), {1050, 56, 200, 40}},
        {"second scope", editor->getScope(1), {1050, 96, 200, 40}},
        {"views", editor->getViewContainer(), {194, 136, 1056, 560}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.part.getBounds(), c.bounds) << c.name;
    // Status bar from the right: the load display, a spacer, then D, C, B, A, V, PB.
    EXPECT_EQ(editor->getCPULoad().getBounds(), Rect(1206, 2, 42, 20));
    EXPECT_EQ(editor->getMeter(5).getTitle(), "D");
    // The load display starts at 1206 and this meter ends at 1180 + 22 = 1202, which leaves a
    // spacer of 4. The six meters touch, so meter 0 is 5 * 22 pixels further left, at 1070.
    EXPECT_EQ(editor->getMeter(5).getBounds(), Rect(1180, 2, 22, 20));
    EXPECT_EQ(editor->getMeter(0).getTitle(), "PB");
    EXPECT_EQ(editor->getMeter(0).getBounds(), Rect(1070, 2, 22, 20));
    ASSERT_NE(editor->productLogoComponent(), nullptr);
    EXPECT_TRUE(editor->productLogoComponent()->isVisible());
}

TEST_F(Window, ToolbarHoldsItsButtonsInOrderWithTheirHelp) {
    struct Case {
        const char* helpTitle;
        const char* helpText;
        int x, width;
    };
    // The buttons touch: each x is the previous x plus its width, from 34 up to 786 + 32 = 818.
    // Changing one width shifts all the rows after it. In the 32 high toolbar a margin of 2 leaves
    // a height of 28.
    const Case cases[] = {
        {"Previous Patch", "Select the previous patch in the bank", 34, 32},
        {"Next Patch", "Select the next patch in the bank", 66, 32},
        {"Save Patch", "Save the currently edited patch back into the bank", 98, 96},
        {"View", "Switch between matrix and editor views", 194, 64},
        {"Undo", "Undo the last change", 258, 32},
        {"Redo", "Redo the last undo", 290, 32},
        {"Copy Patch", "Copy the currently edited patch into the clipboard", 322, 32},
        {"Paste Patch", "Paste the contents of the clipboard into the currently edited patch", 354, 32},
        {"Reset Patch", "Reset the patch to its initial state", 386, 32},
        {"Randomize Patch", "Reset the patch to a random state", 418, 32},
        {"Mode", "Switch between mono, poly, and MPE MIDI input modes", 450, 48},
        {"Polyphony", "Adjust the maximum number of voices", 498, 64},
        {"Tuning", "Setup the available tunings", 562, 64},
        {"Tempo", "Adjust the internal tempo", 626, 64},
        {"Monitor", "Monitor parts of the audio signal", 690, 64},
        {"MIDI Mappings", "Adjust the MIDI mappings", 754, 32},
        {"Manual", "Show the user manual", 786, 32},
    };
    for (const Case& c : cases) {
        // Buttons are found by their help title, and a title that is not there gives null, so
        // renaming a title breaks the lookups in the other tests too.
        ORVToolbarButton* b = editor->toolbarButton(c.helpTitle);
        ASSERT_NE(b, nullptr) << c.helpTitle;
        EXPECT_EQ(b->getHelpText(), c.helpText);
        EXPECT_EQ(b->getBounds(), Rect(c.x, 2, c.width, 28)) << c.helpTitle;
    }
    EXPECT_EQ(editor->toolbarButton("Audio/MIDI Settings"), nullptr); // standalone only
    EXPECT_EQ(editor->toolbarButton("MIDI Mappings")->kind(), ORVToolbarButton::audioIcon);
    EXPECT_EQ(editor->toolbarButton("Tempo")->getAboveText(), "TEMPO");
    EXPECT_EQ(editor->toolbarButton("Tempo")->getText(), "120 BPM");
    EXPECT_EQ(editor->toolbarButton("Monitor")->getText(), "OFF");
}

TEST_F(Window, HoveringAToolbarButtonShowsItsHelpInTheStatusBar) {
    Mouse mouse = window->mouse();
    ORVToolbarButton& mode = *editor->toolbarButton("Mode");
    // The signal view's margin, outside its boxes, shows no help.
    mouse.moveTo(editor->getSignalView(), {1, 1});
    // Coming from a spot without help, the title can only be the result of this hover.
    mouse.moveTo(mode, {5, 5});
    EXPECT_EQ(editor->getStatusBar().helpTitle(), "Mode");
    EXPECT_EQ(editor->getStatusBar().helpText(), "Switch between mono, poly, and MPE MIDI input modes");
    // A disabled button (nothing to redo) shows no help.
    mouse.moveTo(editor->getSignalView(), {1, 1});
    // The check below would prove nothing if the button were enabled, so the precondition is
    // asserted first.
    ASSERT_FALSE(editor->toolbarButton("Redo")->isEnabled());
    mouse.moveTo(*editor->toolbarButton("Redo"), {5, 5});
    EXPECT_TRUE(editor->getStatusBar().helpTitle().isEmpty());
    mouse.moveTo(editor->getSignalView(), {1, 1});
    EXPECT_TRUE(editor->getStatusBar().helpTitle().isEmpty());
}

TEST_F(Window, ResizingLaysOutOnce100msAfterTheLastChange) {
    editor->setSize(1400, 800);
    EXPECT_TRUE(editor->layoutTimerForTests().isTimerRunning());
    EXPECT_EQ(editor->layoutTimerForTests().getTimerInterval(), 100);
    // Still the old 720 - 24: changing the size only starts the timer, and the strips keep their
    // places until it fires.
    EXPECT_EQ(editor->getStatusBar().getY(), 696); // not yet
    ASSERT_TRUE(pumpUntil([&] { return !editor->layoutTimerForTests().isTimerRunning(); }, 1000));
    // Now everything follows from 1400 x 800: the status bar is at 800 - 24 = 776, the scopes at
    // 1400 - 200 = 1200, and the views are 1400 - 194 = 1206 wide and 776 - 136 = 640 high.
    EXPECT_EQ(editor->getStatusBar().getBounds(), Rect(0, 776, 1400, 24));
    EXPECT_EQ(editor->getScope(0).getBounds(), Rect(1200, 56, 200, 40));
    EXPECT_EQ(editor->getViewContainer().getBounds(), Rect(194, 136, 1206, 640));
}

TEST_F(Window, TheResizeCornerStopsAtTheLimits) {
    juce::ResizableCornerComponent* corner = nullptr;
    for (juce::Component* c : editor->getChildren())
        if (auto* r = dynamic_cast<juce::ResizableCornerComponent*>(c)) corner = r;
    ASSERT_NE(corner, nullptr);
    Mouse mouse = window->mouse();
    ASSERT_TRUE(corner->isVisible());
    // The corner takes the mouse in its lower right triangle.
    mouse.press(*corner, {12, 12});
    // The pointer moves by (-612, -412), which would ask for 638 x 308; both sides stop at their
    // minimum of 1175 x 650. The second drag overshoots the maximum of 3120 in the same way.
    mouse.dragTo(*corner, {-600, -400});
    mouse.release(*corner, {-600, -400});
    EXPECT_EQ(editor->getWidth(), 1175);
    EXPECT_EQ(editor->getHeight(), 650);
    mouse.press(*corner, {12, 12});
    mouse.dragTo(*corner, {5000, 5000});
    mouse.release(*corner, {5000, 5000});
    EXPECT_EQ(editor->getWidth(), 3120);
    EXPECT_EQ(editor->getHeight(), 3120);
}

TEST_F(Window, TinyBoundsGiveNoStripANegativeSize) {
    for (const Rect r : {Rect(0, 0, 0, 0), Rect(0, 0, 30, 10), Rect(0, 0, 150, 60), Rect(0, 0, 700, 90)}) {
        // setBounds does not consult the constrainer, so the window really takes sizes far below
        // its minimum.
        editor->setBounds(r);
        // Lays out at once instead of waiting for the 100 ms timer, so each size is checked with
        // its own layout.
        editor->performResized();
        for (juce::Component* c : editor->getChildren()) {
            EXPECT_GE(c->getWidth(), 0) << c->getName() << " at " << r.toString();
            EXPECT_GE(c->getHeight(), 0) << c->getName() << " at " << r.toString();
            // Strips stay inside; the logos are placed by transforms and clipped.
            if (dynamic_cast<juce::Drawable*>(c) == nullptr && dynamic_cast<juce::ResizableCornerComponent*>(c) == nullptr) {
                // A strip squeezed to nothing may lie anywhere; one with an area must be inside
                // the window.
                EXPECT_TRUE(editor->getLocalBounds().contains(c->getBounds()) || c->getBounds().isEmpty())
                    << c->getName() << " " << c->getBounds().toString() << " at " << r.toString();
            }
        }
    }
}

TEST_F(Window, TheProductLogoLeavesAFullToolbarAndComesBack) {
    juce::Component* logo = editor->productLogoComponent();
    // The toolbar's buttons end at x = 818, so 900 leaves 82 pixels for the logo, while 1250
    // leaves 432.
    editor->setSize(900, 720);
    editor->performResized();
    EXPECT_FALSE(logo->isVisible());
    editor->setSize(1250, 720);
    editor->performResized();
    EXPECT_TRUE(logo->isVisible());
}

TEST_F(Window, TheViewButtonSwitchesViewsWithoutAnUndoStep) {
    ORVToolbarButton& view = *editor->toolbarButton("View");
    // The starting view is read rather than assumed, and the expectations below are written
    // relative to it.
    const bool advanced = processor->currentState().inAdvancedView;
    // The text names the view a click leads to, not the one on show.
    EXPECT_EQ(view.getText(), advanced ? "EDITOR" : "MATRIX");
    EXPECT_EQ(editor->getAdvancedView().isVisible(), advanced);
    EXPECT_EQ(editor->getSimpleView().isVisible(), !advanced);
    const unsigned long before = undoPosition(*processor);
    Mouse mouse = window->mouse();
    mouse.click(view, {10, 10});
    EXPECT_EQ(processor->currentState().inAdvancedView, !advanced);
    EXPECT_EQ(view.getText(), advanced ? "MATRIX" : "EDITOR");
    // The view has just been flipped, so comparing with the old value says that the button is lit
    // while the matrix is not shown.
    EXPECT_EQ(view.isActive(), advanced);
    EXPECT_EQ(editor->getAdvancedView().isVisible(), !advanced);
    EXPECT_EQ(editor->getAdvancedView().getBounds(), editor->getViewContainer().getLocalBounds());
    // The view is part of the processor's state, but switching it must not add a step for Undo to
    // go through.
    EXPECT_EQ(undoPosition(*processor), before);
}

//==============================================================================
// Edit path.

// Two general modules, always there with many parameters, and the first
// oscillator, whose type can change.
constexpr metapatch_module_coords_t GEN6{METAPATCH_SECTION_GENERAL, 6};
// A second general module lets the cases show that edits of two modules are reported separately.
constexpr metapatch_module_coords_t GEN7{METAPATCH_SECTION_GENERAL, 7};
constexpr metapatch_module_coords_t OSC1{METAPATCH_SECTION_OSC, 0};

struct Edit {
    metapatch_module_coords_t module;
    unsigned char param;
    int step; // 0: set the value it has
};

struct MergeCase {
    const char* name;
    std::vector<Edit> edits;
    // The report byte expected for each module: a blank for no change, the parameter's number for
    // a single one, '!' for several.
    unsigned char gen6, gen7, osc1;
    bool othersUnchanged; // a type change also reaches the mappings to it
};

// Window already derives from the test base class, so just the parameter interface is added;
// TestWithParam would bring in that base a second time.
class EditPathMerges : public Window, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(EditPathMerges, PendingReportFollowsTheMergeRule) {
    const MergeCase& c = GetParam();
    // No message is dispatched between the edits, so the flush timer cannot fire in the middle and
    // the report keeps collecting.
    for (const Edit& e : c.edits) {
        const metapatch_param_coords_t coords{e.module.section, e.module.slot, e.param, 0};
        // Read again for each edit, so a second edit of the same parameter starts from the value
        // the first one left.
        const unsigned char value = e.step == 0 ? patchByte(*processor, coords) : otherValue(*processor, coords, e.step);
        editor->pushTransaction(patch_transaction_t::set(e.module, e.param, value));
    }
    EXPECT_EQ(editor->pendingReport()[globalOf(GEN6)], c.gen6);
    EXPECT_EQ(editor->pendingReport()[globalOf(GEN7)], c.gen7);
    EXPECT_EQ(editor->pendingReport()[globalOf(OSC1)], c.osc1);
    // The three modules under test have their own expectations above; the rest must be untouched,
    // except after a type change, which can reach other modules.
    for (unsigned k = 0; k < METAPATCH_MODULE_COUNT; ++k)
        if (c.othersUnchanged && k != globalOf(GEN6) && k != globalOf(GEN7) && k != globalOf(OSC1)) {
            EXPECT_EQ(editor->pendingReport()[k], ' ') << k;
        }
    // The flush hands the report on and starts a fresh one.
    ASSERT_TRUE(pumpUntil([&] { return !editor->flushTimerForTests().isTimerRunning(); }, 1000));
    for (unsigned k = 0; k < METAPATCH_MODULE_COUNT; ++k) EXPECT_EQ(editor->pendingReport()[k], ' ');
}

// A byte moves one way only. Parameter 3 twice stays 3; parameter 4 after 3 makes it '!'; and in
// SeveralStaysSeveral, going back to parameter 5 does not turn '!' into 5 again. Setting the value
// already there leaves the blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditPathMerges,
    ::testing::Values(MergeCase{"OneParameterTwice", {{GEN6, 3, 1}, {GEN6, 3, 2}}, 3, ' ', ' ', true},
                      MergeCase{"TwoParametersOfOneModule", {{GEN6, 3, 1}, {GEN6, 4, 1}}, '!', ' ', ' ', true},
                      MergeCase{"TwoModules", {{GEN6, 3, 1}, {GEN7, 4, 1}}, 3, 4, ' ', true},
                      MergeCase{"SameValueChangesNothing", {{GEN6, 3, 0}}, ' ', ' ', ' ', true},
                      MergeCase{"TypeChangeIsSeveral", {{OSC1, 0, 1}}, ' ', ' ', '!', false},
                      MergeCase{"SeveralStaysSeveral", {{GEN7, 5, 1}, {GEN7, 6, 1}, {GEN7, 5, 2}}, ' ', '!', ' ', true},
                      MergeCase{"ParameterThenTypeChange", {{OSC1, 1, 1}, {OSC1, 0, 1}}, ' ', ' ', '!', false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Window, AnEditReachesThePublishedStateAtOnceUnderTheLock) {
    const metapatch_param_coords_t c{GEN6.section, GEN6.slot, 3, 0};
    const unsigned char v = otherValue(*processor, c);
    editor->pushTransaction(patch_transaction_t::set(c, v));
    // There is no pump before this line, so the edit must have been published by the time
    // pushTransaction returns, not at the later flush.
    EXPECT_EQ(patchByte(*processor, c), v);
    // The audio thread plays it in the next block: the host parameters'
    // shown bytes follow the published copy.
    EXPECT_EQ(*patch_param(editor->currentPatch(), c), v);
}

TEST_F(Window, TheFlushComes30msAfterTheFirstEditAndIsNotRestarted) {
    const metapatch_param_coords_t c{GEN6.section, GEN6.slot, 3, 0};
    // Taken before the edit, so the measured time cannot come out shorter than the timer's real
    // delay.
    const double first = juce::Time::getMillisecondCounterHiRes();
    editor->pushTransaction(patch_transaction_t::set(c, otherValue(*processor, c, 1)));
    EXPECT_TRUE(editor->flushTimerForTests().isTimerRunning());
    EXPECT_EQ(editor->flushTimerForTests().getTimerInterval(), 30);
    pump(20);
    // On a slow machine the 20 ms pump may outlast the timer. The test then stops here rather than
    // time an edit that started a new flush.
    ASSERT_TRUE(editor->flushTimerForTests().isTimerRunning());
    const double second = juce::Time::getMillisecondCounterHiRes();
    editor->pushTransaction(patch_transaction_t::set(c, otherValue(*processor, c, 2)));
    ASSERT_TRUE(pumpUntil([&] { return editor->pendingReport()[globalOf(GEN6)] == ' '; }, 1000));
    const double flushed = juce::Time::getMillisecondCounterHiRes();
    // One millisecond less than the interval, to allow for the rounding of the timer's clock.
    EXPECT_GE(flushed - first, 29.0);
    // A restarted timer would flush 30 ms after the second edit.
    EXPECT_LT(flushed - second, 25.0) << "first " << first << " second " << second << " flushed " << flushed;
}

TEST_F(Window, EveryEditIsAnUndoStepAndADragIsOne) {
    const metapatch_param_coords_t c{GEN6.section, GEN6.slot, 3, 0};
    const unsigned long start = undoPosition(*processor);
    // An edit outside a drag is a step of its own: start + 1 here, and start + 2 with the next
    // one, which opens the drag.
    editor->pushTransaction(patch_transaction_t::set(c, otherValue(*processor, c)));
    EXPECT_EQ(undoPosition(*processor), start + 1);
    // A drag: the first change with coalescence off, then on until the release.
    editor->pushTransaction(patch_transaction_t::set(c, otherValue(*processor, c)));
    editor->setTransactionCoalescence(true);
    // Forty edits that must all fold into the step at start + 2. With coalescence off, each that
    // changes the value would add one more.
    for (int k = 0; k < 40; ++k) editor->pushTransaction(patch_transaction_t::set(c, static_cast<unsigned char>(k)));
    editor->setTransactionCoalescence(false);
    EXPECT_EQ(undoPosition(*processor), start + 2);
    ASSERT_TRUE(editor->toolbarButton("Undo")->isEnabled());
    // Undo goes back over the whole drag at once.
    editor->toolbarButton("Undo")->onClick();
    // Back at start + 1, the first edit still stands and the drag's opening edit is gone together
    // with the values that followed it.
    EXPECT_EQ(undoPosition(*processor), start + 1);
}

TEST_F(Window, APatchSwitchDropsAHalfCollectedReportAndAnOpenDrag) {
    const metapatch_param_coords_t c{GEN6.section, GEN6.slot, 3, 0};
    editor->pushTransaction(patch_transaction_t::set(c, otherValue(*processor, c)));
    // Leaves a drag open and a report pending; both belong to the patch that is about to be left.
    editor->setTransactionCoalescence(true);
    processor->setPatchIndex(3);
    // The switch reaches the editor through the message loop. Its refresh timer running is the
    // sign that the editor has noticed, and the checks below look at the state from that moment.
    ASSERT_TRUE(pumpUntil([&] { return editor->patchRefreshTimerForTests().isTimerRunning(); }, 1000));
    EXPECT_EQ(editor->patchRefreshTimerForTests().getTimerInterval(), 50);
    EXPECT_FALSE(editor->isCoalescing());
    EXPECT_FALSE(editor->flushTimerForTests().isTimerRunning());
    EXPECT_EQ(editor->pendingReport()[globalOf(GEN6)], ' ');
    EXPECT_EQ(editor->currentPatchNumber(), 3);
}

TEST_F(Window, SeveralChangesInOneModuleFocusIt) {
    editor->pushTransaction(patch_transaction_t::set(GEN7, 3, otherValue(*processor, {0, 7, 3, 0})));
    // The second, different parameter turns GEN7's report into '!', and on that the flush moves
    // the focus.
    editor->pushTransaction(patch_transaction_t::set(GEN7, 4, otherValue(*processor, {0, 7, 4, 0})));
    ASSERT_TRUE(pumpUntil([&] { return !editor->flushTimerForTests().isTimerRunning(); }, 1000));
    EXPECT_EQ(editor->focusedModule().section, GEN7.section);
    EXPECT_EQ(editor->focusedModule().slot, GEN7.slot);
    EXPECT_TRUE(processor->currentState().inAdvancedView); // focusing leaves the matrix
    // Single-parameter changes leave the focus where it is.
    editor->pushTransaction(patch_transaction_t::set(GEN6, 3, otherValue(*processor, {0, 6, 3, 0})));
    ASSERT_TRUE(pumpUntil([&] { return !editor->flushTimerForTests().isTimerRunning(); }, 1000));
    // One parameter of GEN6 gives a plain number in the report, so the flush refreshes without
    // taking the user away from GEN7.
    EXPECT_EQ(editor->focusedModule().slot, GEN7.slot);
}

TEST_F(Window, TheFlushShowsThePatchLoad) {
    // Parameter 0 of this module is its type. Another type is a large change to the patch, so a
    // display that was not refreshed is likely to show a different load.
    editor->pushTransaction(patch_transaction_t::set(OSC1, 0, otherValue(*processor, {1, 0, 0, 0}, 5)));
    ASSERT_TRUE(pumpUntil([&] { return !editor->flushTimerForTests().isTimerRunning(); }, 1000));
    float load = 0;
    {
        // The expected load is worked out here from the same patch bytes, under the lock because
        // they are shared state.
        const juce::ScopedLock sl(processor->stateLock);
        load = metapatch_cpu_load(processor->currentState().currentPatch.param);
    }
    // The display holds whole percent and the cast cuts off the fraction: 42.9 would be shown as
    // 42.
    EXPECT_EQ(editor->getCPULoad().getCPULoad(), static_cast<uint16_t>(load));
}

TEST_F(Window, AHostAutomationChangeRefreshesAtOnceWithoutAnUndoStep) {
    const metapatch_param_coords_t mode{METAPATCH_SECTION_GENERAL, 0, 7, 0};
    // Null if the parameter is not exported to the host, in which case there is nothing to
    // automate.
    ORVAudioParameter* p = processor->exportedParamForCoords(mode);
    ASSERT_NE(p, nullptr);
    const metapatch_param_t* d = metapatch_param(processor->currentState().currentPatch.param, mode);
    ASSERT_NE(d, nullptr);
    const unsigned long before = undoPosition(*processor);
    ORVToolbarButton& modeButton = *editor->toolbarButton("Mode");
    for (const unsigned char byte : {1, 2}) {
        // The host speaks in normalised values, so the byte is converted by the parameter's type.
        // No pump follows: the patch, the button's text and its lit state must all have changed
        // when the call returns.
        p->setValueNotifyingHost(ORVParamValueForByte(*d->type, byte));
        EXPECT_EQ(patchByte(*processor, mode), byte);
        EXPECT_EQ(modeButton.getText(), byte == 1 ? "POLY" : "MONO");
        EXPECT_TRUE(modeButton.isActive());
    }
    EXPECT_EQ(undoPosition(*processor), before);
    // Host changes do not go through the pending report, so no flush is left waiting.
    EXPECT_FALSE(editor->flushTimerForTests().isTimerRunning());
}

TEST_F(Window, PatchColourSetsTheAccent) {
    const unsigned char colour = 6; // blue
    editor->pushTransaction(patch_transaction_t::set({METAPATCH_SECTION_GENERAL, 0}, 1, colour));
    ASSERT_TRUE(pumpUntil([&] { return !editor->flushTimerForTests().isTimerRunning(); }, 1000));
    // One patch byte drives both: the editor's accent and, in the next check, the colour that
    // components look up through the editor.
    EXPECT_EQ(editor->accent(), ORVColourSchemeColorBlue);
    EXPECT_EQ(editor->findColour(ORVColourIdAccent).getARGB(), ORVColourSchemeWord({0, 6}, ORVColourIdAccent));
}

TEST_F(Window, CopyAndPasteOfModules) {
    struct Case {
        const char* name;
        metapatch_module_coords_t from, to;
        bool pasted;
    };
    // A module can be pasted into another slot of its own section. A slot of another section
    // refuses it, and general modules cannot be copied at all.
    const Case cases[] = {
        {"SameSection", {METAPATCH_SECTION_MOD, 0}, {METAPATCH_SECTION_MOD, 4}, true},
        {"OtherSection", {METAPATCH_SECTION_MOD, 0}, {METAPATCH_SECTION_FX, 1}, false},
        {"GeneralSection", {METAPATCH_SECTION_GENERAL, 0}, {METAPATCH_SECTION_GENERAL, 1}, false},
    };
    for (const Case& c : cases) {
        editor->copyModule(c.from);
        EXPECT_EQ(editor->canCopyModule(c.from), c.from.section != METAPATCH_SECTION_GENERAL) << c.name;
        EXPECT_EQ(editor->pasteToModule(c.to), c.pasted) << c.name;
        if (c.pasted) {
            // Held for the whole comparison, because patch points straight into the shared state.
            const juce::ScopedLock sl(processor->stateLock);
            const unsigned char* patch = processor->currentState().currentPatch.param;
            const metapatch_module_t* m = metapatch_module(patch, c.from);
            ASSERT_NE(m, nullptr);
            // The parameter count comes from the source module. Equal bytes for all its
            // parameters, the type included, are what makes the paste complete.
            for (unsigned char j = 0; j < m->param_count; ++j)
                EXPECT_EQ(*patch_param(patch, {c.to.section, c.to.slot, j, 0}),
                          *patch_param(patch, {c.from.section, c.from.slot, j, 0}))
                    << c.name << " " << int(j);
        }
    }
    // A slot whose type byte is out of range takes nothing.
    {
        // The byte is written directly, under the lock, because it is meant to be a type that does
        // not exist.
        const juce::ScopedLock sl(processor->stateLock);
        *metapatch_module_param(processor->editableState().currentPatch.param, {METAPATCH_SECTION_MOD, 7}) = 120;
    }
    // The copied module is a valid one of the same section, so the refusal can only come from the
    // damaged target slot.
    editor->copyModule({METAPATCH_SECTION_MOD, 0});
    EXPECT_FALSE(editor->pasteToModule({METAPATCH_SECTION_MOD, 7}));
}

//==============================================================================
// Dialogs and the overlay.

TEST_F(Window, AClickOutsideADialogCancelsIt) {
    auto* dialog = new ORVAlertWindow(editor);
    dialog->setName("Question");
    dialog->addButton("OK", 1);
    dialog->addButton("Cancel", 0);
    // The callback notes the window's state at the moment it runs; checked afterwards, the overlay
    // would already be gone.
    std::vector<std::string> seen;
    editor->showModalAboveOverlay(dialog, [&](ORVAlertWindow&, int result) {
        // The window is usable again before the overlay goes away.
        seen.push_back("result " + std::to_string(result));
        seen.push_back(editor->isEnabled() ? "enabled" : "disabled");
        seen.push_back(editor->getOverlay().isShown() ? "overlay" : "no overlay");
    });
    // showModalAboveOverlay returns at once, with the window disabled and the overlay up. The
    // result comes later through the callback.
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_TRUE(editor->getOverlay().isShown());
    pump(30);
    ASSERT_EQ(juce::Component::getCurrentlyModalComponent(), dialog);
    ASSERT_TRUE(editor->getBankList().isCurrentlyBlockedByAnotherModalComponent());
    // What the framework calls for a click on a window the dialog blocks (the
    // test display's window manager stretches the dialog over the whole
    // screen, so no real click can land beside it).
    dialog->inputAttemptWhenModal();
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }, 1000));
    // A click outside gives 0, the same result as the Cancel button.
    EXPECT_EQ(seen, (std::vector<std::string>{"result 0", "enabled", "overlay"}));
    EXPECT_FALSE(editor->getOverlay().isShown());
    EXPECT_EQ(editor->openDialogCount(), 0);
}

TEST_F(Window, AMessageBoxIsPostedAndShownAboveTheOverlay) {
    editor->showModalAboveOverlay("Invalid Tempo", "The tempo must be a positive number.");
    // Nothing has been dispatched since the call, so the posted box cannot exist yet; a caller
    // must not expect it to be open on return.
    EXPECT_EQ(editor->openDialogCount(), 0); // posted, not shown yet
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 1; }, 1000));
    juce::Component* modal = juce::Component::getCurrentlyModalComponent();
    auto* box = dynamic_cast<ORVAlertWindow*>(modal);
    // Also catches the case of no modal component, since casting a null pointer gives null.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Invalid Tempo");
    EXPECT_EQ(box->getNumButtons(), 1);
    // The box is a window of its own, so it has to be given the editor's look-and-feel explicitly
    // to match it.
    EXPECT_EQ(&box->getLookAndFeel(), editor->ownLookAndFeel());
    box->exitModalState(1);
    // Leaving the modal state is finished through the message loop, so the count drops some
    // messages later.
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 0; }, 1000));
    EXPECT_TRUE(editor->isEnabled());
}

TEST_F(Window, TheOverlayBlursOncePerShow) {
    editor->getOverlay().show();
    // The snapshot is taken by show(), but the blur waits for the first paint, which the
    // createComponentSnapshot call below brings about.
    EXPECT_FALSE(editor->getOverlay().isBlurred());
    // It covers the patch views, at half their size.
    EXPECT_EQ(editor->getOverlay().snapshot().getWidth(), editor->getViewContainer().getWidth() / 2);
    // Shown without a title there is no text, and so no box to draw.
    EXPECT_TRUE(editor->getOverlay().textBox(editor->getViewContainer().getLocalBounds()).isEmpty());
    (void)editor->createComponentSnapshot(editor->getLocalBounds());
    ASSERT_TRUE(editor->getOverlay().isBlurred());
    // Images share their pixels when assigned, so a real copy is needed; otherwise the later
    // comparison would be of the picture with itself.
    const juce::Image blurred = editor->getOverlay().snapshot().createCopy();
    (void)editor->createComponentSnapshot(editor->getLocalBounds());
    const juce::Image& again = editor->getOverlay().snapshot();
    // A second blur would smooth the picture further and change its pixels. A sparse grid, every
    // 13th column and 17th row, is enough to notice that.
    for (int y = 0; y < again.getHeight(); y += 17)
        for (int x = 0; x < again.getWidth(); x += 13)
            ASSERT_EQ(again.getPixelAt(x, y).getARGB(), blurred.getPixelAt(x, y).getARGB());
    editor->getOverlay().hide();
    EXPECT_FALSE(editor->getOverlay().isShown());
}

TEST_F(Window, TheOverlayBoxHoldsTitleAndSubtitleCentred) {
    editor->getOverlay().show("Drop to import", "Banks and patches");
    // The views measure 1056 x 560; reduced by 10 on each side they are 1036 x 540, and the
    // shorter side is the m below.
    const Rect views = editor->getViewContainer().getLocalBounds();
    const Rect box = editor->getOverlay().textBox(views);
    // m = 540: padding 13, at least 400 + 2 p wide and 100 + 2 p high.
    EXPECT_GE(box.getWidth(), 400 + 2 * 13);
    EXPECT_GE(box.getHeight(), 100 + 2 * 13);
    EXPECT_EQ(box.getCentre(), views.reduced(10).getCentre());
    editor->getOverlay().hide();
}

TEST(WindowClosing, ClosingWithADialogOpenRunsNoCallbackOnAFreedWindow) {
    // The forms are a dialog made by the caller, a file chooser and a message box, each open when
    // the window goes away.
    for (int form = 0; form < 3; ++form) {
        auto window = std::make_unique<EditorOnDesktop>();
        OrvelProcessorEditor& editor = *window->editor;
        // Lives outside the window and past the last pump, so a late callback could still set it
        // and would be seen.
        bool called = false;
        if (form == 0) {
            auto* dialog = new ORVAlertWindow(&editor);
            dialog->addButton("OK", 1);
            editor.showModalAboveOverlay(dialog, [&](ORVAlertWindow&, int) { called = true; });
        } else if (form == 1) {
            auto* chooser = new juce::FileChooser("Import", juce::File::getSpecialLocation(juce::File::tempDirectory),
                                                  "*", false);
            editor.showModalAboveOverlay(chooser, juce::FileBrowserComponent::openMode,
                                         [&](const juce::FileChooser&) { called = true; }, nullptr);
        } else {
            editor.showModalAboveOverlay("Failed", "Could not read the file.");
            // The message box is posted, so it has to be waited for; closing earlier would test a
            // box that was never open.
            ASSERT_TRUE(pumpUntil([&] { return editor.openDialogCount() == 1; }, 1000));
        }
        pump(30);
        window.reset(); // the host closes the view
        // Gives anything still queued by the dialog or the window time to run, now that both
        // editor and processor are gone.
        pump(60);
        // The callback must be dropped altogether, not called with a cancel result.
        EXPECT_FALSE(called) << form;
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << form;
    }
}

//==============================================================================
// Two instances in one process.

TEST(TwoInstances, ShareNeitherScaleNorLookAndFeel) {
    // Remembered before the first window opens, so that the last one closing can be shown to
    // restore it.
    juce::LookAndFeel& original = juce::LookAndFeel::getDefaultLookAndFeel();
    auto a = std::make_unique<EditorOnDesktop>();
    auto b = std::make_unique<EditorOnDesktop>();
    // Fonts resolve to Lato through a default that neither window owns.
    juce::LookAndFeel& shared = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE(&shared, a->editor->ownLookAndFeel());
    EXPECT_NE(&shared, b->editor->ownLookAndFeel());
    // A font made without a component finds its typeface through the default look-and-feel, so
    // this shows that the shared default is in place.
    EXPECT_EQ(juce::Font(12.0f).getTypefacePtr()->getName(), "Lato");

    a->editor->setUIScaleFactor(1.5f);
    EXPECT_FLOAT_EQ(a->editor->getTransform().mat00, 1.5f);
    EXPECT_TRUE(b->editor->getTransform().isIdentity());
    // The scale must be a transform on the one editor. The desktop's global factor would enlarge
    // the other instance's window as well.
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
    a->editor->setUIScaleFactor(1.0f);

    const ORVColourSchemeColor accentOfB = b->editor->accent();
    // Picks a colour that is certain to differ from b's: red, or pink if b is red already.
    // Otherwise a shared accent could go unnoticed.
    a->editor->setColourSchemeColor(accentOfB == ORVColourSchemeColorRed ? ORVColourSchemeColorPink
                                                                       : ORVColourSchemeColorRed);
    EXPECT_EQ(b->editor->accent(), accentOfB);
    a.reset();
    // The other window still draws, with its own look-and-feel.
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &shared);
    const juce::Image picture = b->editor->createComponentSnapshot(b->editor->getLocalBounds());
    // The point lies in b's toolbar strip (y 24 to 56), to the right of the last button's edge at
    // 818, so it shows the bar's own background in b's accent.
    EXPECT_EQ(picture.getPixelAt(1000, 40).getARGB(), ORVColourSchemeWord({0, accentOfB}, ORVColourIdBar));
    b.reset();
    // The default is held jointly: it stayed while b was open, and the application's own comes
    // back when the last holder goes.
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &original);
    EXPECT_EQ(ORVSharedDefaultLookAndFeel::holders(), 0);
}

TEST(HostScale, MultipliesTheWindowsOwnScale) {
    juce::StringPairArray settings;
    // Stored in percent, so 125 becomes a factor of 1.25.
    settings.set("ScaleFactor", "125");
    EditorOnDesktop window(true, settings);
    EXPECT_FLOAT_EQ(window.editor->getTransform().mat00, 1.25f);
    window.editor->setScaleFactor(2.0f); // the host's content scale
    // The two factors multiply, 1.25 * 2 = 2.5; the host's scale does not replace the user's.
    EXPECT_FLOAT_EQ(window.editor->getTransform().mat00, 2.5f);
}

//==============================================================================
// Keys, timers after closing and the OpenGL renderer.

struct RecordingTarget : juce::ApplicationCommandTarget {
    int performed = 0;
    // Null ends the chain of targets here, so a command that this target does not list is not
    // passed on.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& ids) override { ids.add(0x7001); }
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo& info) override {
        info.setInfo("Test", "A test command", "Test", 0);
        info.addDefaultKeypress('t', juce::ModifierKeys::ctrlModifier);
    }
    bool perform(const InvocationInfo&) override {
        ++performed;
        return true;
    }
};

TEST_F(Window, KeyMappingsFireWhileTheWindowHasTheFocus) {
    RecordingTarget target;
    juce::ApplicationCommandManager& commands = editor->applicationCommandManager();
    commands.registerAllCommandsForTarget(&target);
    // The manager asks this target first, so its perform() gets the command instead of the editor.
    commands.setFirstCommandTarget(&target);
    EXPECT_TRUE(editor->getWantsKeyboardFocus());
    editor->grabKeyboardFocus();
    // Focus is granted by the window system and arrives as a message. The argument true also
    // accepts a child of the editor having it.
    ASSERT_TRUE(pumpUntil([&] { return editor->hasKeyboardFocus(true); }, 1000));
    juce::ComponentPeer* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    peer->handleKeyPress(juce::KeyPress('t', juce::ModifierKeys::ctrlModifier, 't'));
    // The modifiers are global, so Ctrl has to be released again or later tests would run with it
    // held.
    juce::ModifierKeys::currentModifiers = {};
    pump(20);
    EXPECT_EQ(target.performed, 1);
    // The target is a local variable while the manager lives on with the editor, so it must be
    // taken out before it goes out of scope.
    commands.setFirstCommandTarget(editor);
    commands.removeCommand(0x7001);
}

TEST(WindowClosing, TheProcessorGoesOnWithoutTheWindow) {
    EditorOnDesktop window;
    OrvelProcessor& processor = *window.processor;
    // Both timers, 100 ms for the layout and 30 ms for the flush, are still running when the
    // editor is destroyed.
    window.editor->setSize(1300, 700); // a layout pending
    window.editor->pushTransaction(patch_transaction_t::set(GEN6, 3, 20)); // a flush pending
    window.editor->setTransientMonitorPoint(SYNTH_DSP_MONITOR_OSC1);
    EXPECT_TRUE(processor.hostParameterListener != nullptr);
    window.editor->removeFromDesktop();
    window.editor.reset();
    // The processor reaches the window through this listener, so it must be cleared by the time
    // the editor's destructor is done.
    EXPECT_TRUE(processor.hostParameterListener == nullptr);
    // Broadcasts, host writes and audio after the close reach nothing freed.
    processor.setPatchIndex(2);
    ORVAudioParameter* p = processor.exportedParamForCoords({METAPATCH_SECTION_GENERAL, 0, 7, 0});
    ASSERT_NE(p, nullptr);
    p->setValueNotifyingHost(1.0f);
    renderBlocks(processor, 5);
    // Longer than both pending delays, so a timer that had outlived the editor would fire within
    // this pump.
    pump(150);
    EXPECT_EQ(processor.getActiveEditor(), nullptr);
}

// OpenGL by default, the software renderer on request, and the software
// renderer also where the OpenGL driver is itself a software rasteriser
// (as on a virtual display), without touching the stored choice.
TEST(Renderer, OpenGLByDefaultAndTheSoftwareRendererOnRequest) {
    EditorOnDesktop gl(false);
    // The driver's name is known only after a context has come up. The wait is at most 40 * 50 ms
    // = 2 s and ends as soon as there is a name.
    for (int k = 0; k < 40 && ORVOpenGLDriverName().isEmpty(); ++k) pump(50);
    const juce::String driver = ORVOpenGLDriverName().toLowerCase();
    ASSERT_TRUE(driver.isNotEmpty());
    const bool softwareDriver = driver.contains("llvmpipe") || driver.contains("softpipe") ||
                                driver.contains("software rasterizer") || driver.contains("swrast");
    pump(50);
    // Which outcome is right depends on the machine, so it is derived from the driver's name: a
    // context on real hardware, none on a software rasteriser.
    EXPECT_EQ(gl.editor->openGL() != nullptr, !softwareDriver) << driver;
    // Reports the stored choice, which stays false even where the editor has dropped OpenGL
    // because of the driver.
    EXPECT_FALSE(gl.editor->usesSoftwareRenderer());
    gl.editor->setUsesSoftwareRenderer(true);
    // The context goes within the call; nothing is pumped in between.
    EXPECT_EQ(gl.editor->openGL(), nullptr);
    gl.editor->setUsesSoftwareRenderer(false);
    EXPECT_EQ(gl.editor->openGL() != nullptr, !softwareDriver) << driver;
    pump(100);
}

TEST(Feedback, SpeedSettingsChooseTheSnapshotTimer) {
    struct Case {
        const char* stored;
        bool running;
        int interval;
    };
    // 0 is the fast setting, 1 the slow one and 2 off. The out-of-range 7 must be treated as off
    // too, not as some default speed.
    const Case cases[] = {{"0", true, 30}, {"1", true, 100}, {"2", false, 0}, {"7", false, 0}};
    for (const Case& c : cases) {
        juce::StringPairArray settings;
        settings.set("FeedbackSpeed", c.stored);
        // Each case opens its own window, because the stored value is read when an editor is
        // created.
        EditorOnDesktop window(true, settings);
        EXPECT_EQ(window.editor->snapshotTimerForTests().isTimerRunning(), c.running) << c.stored;
        if (c.running) {
            EXPECT_EQ(window.editor->snapshotTimerForTests().getTimerInterval(), c.interval) << c.stored;
        }
    }
    juce::StringPairArray settings;
    settings.set("FeedbackSpeed", "2");
    EditorOnDesktop window(true, settings);
    // From off to fast on an open window: the setter has to start the timer itself, not just
    // change its interval.
    window.editor->setFeedbackSpeed(ORVFeedbackSpeedFast);
    EXPECT_TRUE(window.editor->snapshotTimerForTests().isTimerRunning());
    EXPECT_EQ(window.editor->snapshotTimerForTests().getTimerInterval(), 30);
}

TEST(Feedback, MetersAndScopesFollowThePlayingEngine) {
    EditorOnDesktop window;
    OrvelProcessor& processor = *window.processor;
    juce::MidiBuffer midi;
    // The events sit on samples 0, 1 and 2 of the first block. 16383 is the top of the 14-bit
    // pitch wheel and 127 the top of controller 1, so both meters should go well past half.
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 16383), 1);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 127), 2);
    // 60 blocks of 480 frames are 28800 frames, or 0.6 s of sound. The editor sees none of it
    // until the pump below lets its timers run.
    renderBlocks(processor, 60, midi);
    pump(100);
    EXPECT_GT(window.editor->getMeter(0).getValue(), 0.5f); // PB
    EXPECT_GT(window.editor->getMeter(2).getValue(), 0.5f); // A, the mod wheel
    EXPECT_GT(window.editor->getScope(1).historySize(), 0);
}

} // namespace

namespace {

// The editor of two instances opened and closed in turn, 50 times, while an
// audio thread renders both and another thread automates them; resized past
// both limits as a host resizes it, and scaled by the host.
TEST(WindowCycles, FiftyOpeningsAcrossTwoPlayingAutomatedInstances) {
    // Both processors live through all the cycles while editors come and go, so the two threads
    // below can keep using them without pause.
    std::array<std::unique_ptr<OrvelProcessor>, 2> processors;
    for (auto& p : processors) {
        p = std::make_unique<OrvelProcessor>();
        p->setRateAndBufferSizeDetails(48000.0, 480);
        p->prepareToPlay(48000.0, 480);
    }
    juce::StringPairArray settings;
    settings.set("UseSoftwareRenderer", "1");
    writeSettings(*processors[0], settings);
    // Shared between the threads, hence atomic. The audio thread only records a bad sample; the
    // verdict is given after it has been joined.
    std::atomic<bool> stop{false}, finite{true};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 480);
        for (long b = 0; !stop.load(); ++b) {
            for (auto& p : processors) {
                buffer.clear();
                juce::MidiBuffer midi;
                // A note starts every 50th block and is stopped 40 blocks later. The pitch wanders
                // with the block number: 48 at block 0, 50 at block 50 and 52 at block 100, as 100
                // % 24 is 4.
                if (b % 50 == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 48 + static_cast<int>(b % 24), 0.8f), 0);
                if (b % 50 == 40) midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
                p->processBlock(buffer, midi);
                for (int i = 0; i < 480; ++i)
                    if (!std::isfinite(buffer.getSample(0, i))) finite = false;
            }
            blocks.fetch_add(1);
            // Yields between rounds, so that rendering does not starve the message thread that
            // opens the windows.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread automation([&] {
        for (int k = 0; !stop.load(); ++k) {
            for (auto& p : processors) {
                auto& parameters = p->getParameters();
                // Sweeps up to eight parameters in tenths from 0 to 1, each offset from its
                // neighbour: with k = 9, parameter 0 gets 0.9, parameter 1 gets 1.0 and parameter
                // 2 gets 0.0. The size check allows for a shorter list.
                for (int i = 0; i < 8 && i < parameters.size(); ++i)
                    parameters[i]->setValueNotifyingHost(static_cast<float>((k + i) % 11) / 10.0f);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    for (int k = 0; k < 50; ++k) {
        // Even cycles use the first processor, odd ones the second, so one instance plays without
        // a window while the other has its own open.
        OrvelProcessor& p = *processors[static_cast<size_t>(k % 2)];
        std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        p.handleMessageThreadWork(); // host writes reach the open window
        // Every tenth window stays long enough for the 30 ms and 100 ms timers to fire. 15 ms is
        // shorter than either, so a window can close with them still pending.
        pump(k % 10 == 0 ? 120 : 15);
        if (k % 10 == 3) {
            // Unlike setBounds, this applies the editor's limits: 300 x 200 is raised to the
            // minimum and 6000 x 5000 cut to the maximum.
            editor->setBoundsConstrained({0, 0, 300, 200});
            EXPECT_EQ(editor->getBounds().getWidth(), 1175);
            EXPECT_EQ(editor->getBounds().getHeight(), 650);
            editor->setBoundsConstrained({0, 0, 6000, 5000});
            EXPECT_EQ(editor->getBounds().getWidth(), 3120);
            EXPECT_EQ(editor->getBounds().getHeight(), 3120);
            pump(120); // the delayed layout runs on the new size
        }
        if (k % 10 == 5) {
            editor->setScaleFactor(1.5f);
            pump(10);
            editor->setScaleFactor(1.0f);
        }
        // Closed while the audio and automation threads keep running, so the editor has to detach
        // itself from a processor in full use.
        editor.reset();
        EXPECT_TRUE(p.hostParameterListener == nullptr);
    }
    pump(60);
    // Both threads capture local variables by reference, so they must have ended before the checks
    // below and before this function returns.
    stop = true;
    audio.join();
    automation.join();
    for (auto& p : processors) {
        // Takes in host writes that were still waiting when automation stopped, now with no window
        // to show them.
        p->handleMessageThreadWork();
        EXPECT_EQ(p->getActiveEditor(), nullptr);
    }
    EXPECT_TRUE(finite.load());
    // Shows that the audio thread kept going during the cycles; without it, a stalled thread would
    // pass the finite check with nothing rendered.
    EXPECT_GT(blocks.load(), 50);
    // After fifty openings and closings, each editor must have given up its share of the default
    // look-and-feel.
    EXPECT_EQ(ORVSharedDefaultLookAndFeel::holders(), 0);
}

} // namespace
