// The simple matrix view: its centred layout, the matrix grid with the morph
// control, "ALT MTX" swapping the matrix and its accent, matrix knobs that
// show their source's use with feedback off, the morph byte it keeps, and
// what the window feeds it. Pictures of it are in screenshot_test.cpp.
#include <cstring>

#include "editor/components/params/ORVParamKnob.h"
#include "editor/components/params/ORVParamSelector.h"
#include "editor/components/views/ORVSimpleViewComponent.h"
#include "editor_gui_support.h"
#include "fake_editor.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"

using namespace orvel_gui;

namespace {

using Rect = juce::Rectangle<int>;

// Kept as an unsigned char, the type module and parameter coordinates are built from, so it fits
// their braces without a cast.
constexpr unsigned char GENERAL = METAPATCH_SECTION_GENERAL;

// The default patch without mappings, and the matrix choice kept as the
// window keeps it.
struct MatrixEditor : FakeEditor {
    bool alternate = false;
    // Counts calls of the setter, whatever the value, so that a test can tell a choice read at
    // opening (no write) from a click (one write).
    int alternateWrites = 0;

    // Puts the default patch's bytes into the fake's own patch, then unassigns all 32 mapping
    // slots. With no source mapped at the start, a knob that reports its source in use can owe
    // that only to a mapping the test added.
    MatrixEditor() {
        const patch_t p = patch_default();
        std::memcpy(patch, p.param, sizeof p.param);
        for (unsigned m = 0; m < 32; ++m) mapping(m)[METAPATCH_MAPPING_SOURCE] = METAPATCH_MAPPING_UNASSIGNED;
    }
    // Points at the slot's bytes inside the fake's patch, to be indexed with METAPATCH_MAPPING_
    // constants. A write through it changes the patch at once and tells no view.
    unsigned char* mapping(unsigned m) {
        return metapatch_module_param(patch, {METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(m)});
    }
    void setSimpleMatrixIsAlternate(bool on) override {
        alternate = on;
        ++alternateWrites;
    }
    bool simpleMatrixIsAlternate() const override { return alternate; }
};

// The view in a window of its own, with the editor's look-and-feel above it.
class Stage : public juce::Component {
public:
    // The look-and-feel is set before the child is added, so the child finds it through its parent
    // from the start. The desktop window gives the view a peer, and the short pump lets the first
    // messages run. The child is not owned, so tests declare the view before the stage.
    Stage(juce::Component& child, int w, int h) {
        setLookAndFeel(&laf);
        setSize(w, h);
        addAndMakeVisible(child);
        child.setBounds(getLocalBounds());
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
        pump(10);
    }
    // The member laf is destroyed before the Component base, so the pointer to it has to be
    // dropped here; JUCE objects to a look-and-feel that dies while a component still uses it.
    ~Stage() override {
        removeFromDesktop();
        setLookAndFeel(nullptr);
    }
    ORVLookAndFeel laf{{0, 0}};
};

// Builds a change report with one entry set: global_index turns section and slot into the module's
// place in the report. The change is a parameter number when one byte changed, or
// PATCH_UPDATE_SEVERAL when more did.
patch_update_t reportFor(metapatch_module_coords_t m, unsigned char change) {
    patch_update_t report;
    patch_update_fill(report);
    report[metapatch.global_index[m.section][m.slot]] = change;
    return report;
}

// Mapping slot `m` from `source` to the volume, as the knob menu adds one.
void addMapping(MatrixEditor& fake, unsigned char m, unsigned char source, ORVEditorView& view) {
    // Source and destination are two transactions, so the single report that follows says several
    // parameters changed. The report is handed to the view here because the view learns of the
    // edit from patchDidUpdate.
    const metapatch_module_coords_t at{METAPATCH_SECTION_MAPPINGS, m};
    fake.pushTransaction(patch_transaction_t::set(at, METAPATCH_MAPPING_SOURCE, source));
    fake.pushTransaction(
        patch_transaction_t::set(at, METAPATCH_MAPPING_DESTINATION_MODULE, metapatch.module_list_value[GENERAL][0]));
    view.patchDidUpdate(reportFor(at, PATCH_UPDATE_SEVERAL));
}

// Column and row of each macro, in macro order. Of the 16 cells in the 4 x 4 grid two have no
// entry: {0, 3}, where the morph goes, and {3, 1}.
const int gridCells[14][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1},
                              {0, 2}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
// Parameter numbers of the macros within slot 6. Number 11 is the morph, so from index 11 on the
// parameter is one ahead of the index: the twelfth macro is parameter 12.
const unsigned char mainParams[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14};

TEST(SimpleView, ContentKeepsItsMinimumSizeAndIsCentred) {
    struct Case {
        int w, h;
        Rect content;
    };
    // Worked for the first two: 0.6 x 1056 is 633, below the minimum, so the width is 700 and x is
    // (1056 - 700) / 2 = 178. For 1206 the width is 723, and x is 241 after rounding down.
    const Case cases[] = {
        {1056, 560, {178, 42, 700, 476}},    // the window at its default size
        {1206, 640, {241, 48, 723, 544}},    // larger: 0.6 w x 0.85 h
        {500, 200, {-100, -30, 700, 260}},   // smaller than the minimum: clipped, still centred
        {2000, 1200, {400, 90, 1200, 1020}}, // large screens
    };
    MatrixEditor fake;
    ORVSimpleViewComponent view(fake);
    for (const Case& c : cases) {
        SCOPED_TRACE(juce::String(c.w) + " x " + juce::String(c.h));
        // One view goes through all the sizes, so the layout must depend on the current size alone
        // and not on the one before.
        view.setSize(c.w, c.h);
        EXPECT_EQ(view.contentBounds(), c.content);
        EXPECT_GE(view.contentBounds().getWidth(), 700);
        EXPECT_GE(view.contentBounds().getHeight(), 260);
        // One pixel of slack covers the integer halves: at 1206 wide the content's centre is 241 +
        // 361 = 602, while the window's is 603.
        EXPECT_LE(std::abs(view.contentBounds().getCentreX() - c.w / 2), 1);
        EXPECT_LE(std::abs(view.contentBounds().getCentreY() - c.h / 2), 1);
        // Every child stays within the content, the toggle at its top right.
        for (juce::Component* child : view.getChildren())
            EXPECT_TRUE(view.contentBounds().contains(child->getBounds())) << child->getBounds().toString();
        EXPECT_EQ(view.alternateButton().getRight(), view.contentBounds().getRight());
        EXPECT_EQ(view.alternateButton().getY(), view.contentBounds().getY());
    }
}

TEST(SimpleView, TheGridHoldsFourteenMacrosAndTheMorphInTheFreeCell) {
    MatrixEditor fake;
    ORVSimpleViewComponent view(fake);
    view.setSize(1056, 560);
    // W 700, H 476: matrix at x 178 + 210, y 42 + 65 + 2 x 9 + 6; cells 122 x 96,
    // controls 66 high over labels 24 high.
    const int left = 388, topY = 131, cw = 122, ch = 96, kh = 66, lb = 24;
    for (int l = 0; l < 14; ++l) {
        SCOPED_TRACE(l);
        ORVParamComponent* main = view.mainWidget(l);
        ORVParamComponent* alt = view.alternateWidget(l);
        // Both pointers are dereferenced below, so a missing widget has to end the test here.
        ASSERT_NE(main, nullptr);
        ASSERT_NE(alt, nullptr);
        EXPECT_EQ(main->coords().slot, 6);
        EXPECT_EQ(main->coords().param, mainParams[l]);
        // The alternate macros fill slot 7 without a gap, so there the parameter number is the
        // index itself; the table of numbers is for slot 6.
        EXPECT_EQ(alt->coords().slot, 7);
        EXPECT_EQ(alt->coords().param, l);
        // Macro 5, index 4, sits in column 0 and row 1, so its control starts at x 388 and y 131 +
        // 96 = 227. Control and label take 90 of the cell's 96 pixels, which leaves 6 between
        // rows.
        const Rect cell(left + cw * gridCells[l][0], topY + ch * gridCells[l][1], cw, kh);
        EXPECT_EQ(main->getBounds(), cell);
        // Both matrices lie on the same cells and share one label per cell; which one is seen is a
        // matter of visibility, not of layout.
        EXPECT_EQ(alt->getBounds(), cell);
        EXPECT_EQ(view.matrixLabel(l)->getBounds(), Rect(cell.getX(), cell.getBottom(), cw, lb));
        EXPECT_NE(dynamic_cast<ORVParamKnob*>(main), nullptr);
    }
    ORVParamKnob* morph = view.morphWidget();
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->coords().slot, 6);
    EXPECT_EQ(morph->coords().param, 11);
    // The morph lives in the same module as the main macros but is not a modulation source, so it
    // must not be treated as one when mappings change.
    EXPECT_FALSE(morph->standsForValueSource());
    EXPECT_EQ(morph->getBounds(), Rect(left, topY + 3 * ch, cw, kh));
    EXPECT_EQ(view.morphLabelComponent()->getBounds(), Rect(left, topY + 3 * ch + kh, cw, lb));
    EXPECT_EQ(view.morphLabelComponent()->getText(), "Morph");
    // The top band: the general module's volume and pitch as knobs, its
    // tuning and voice mode as selectors.
    for (int j = 0; j < 5; ++j) ASSERT_NE(view.topWidget(j), nullptr);
    EXPECT_NE(dynamic_cast<ORVParamKnob*>(view.topWidget(0)), nullptr);
    EXPECT_NE(dynamic_cast<ORVParamSelector*>(view.topWidget(3)), nullptr);
    // The second of the top columns, each 105 wide: the knob is inset by 16 on both sides, which
    // gives x 299 and width 73.
    EXPECT_EQ(view.topWidget(1)->getBounds(), Rect(178 + 105 + 16, 42, 105 - 32, 47));
}

TEST(SimpleView, MissingParametersGiveNoWidgetAndNoLabel) {
    MatrixEditor fake;
    // Slot 6 has the macros and the morph on numbers 0 to 14, so 15 is the first number without a
    // parameter. Callers have to expect a null result.
    EXPECT_EQ(MakeComponentForParam(fake, {GENERAL, 6, 15, 0}), nullptr);
    EXPECT_EQ(MakeLabelFromParam(fake, {GENERAL, 6, 15, 0}), nullptr);
    // The section count is one past the last section, so this checks the bounds of the section as
    // well as those of the parameter.
    EXPECT_EQ(MakeComponentForParam(fake, {METAPATCH_SECTION_COUNT, 0, 0, 0}), nullptr);
    // The same slot with an existing parameter does give a label, so the nulls above come from the
    // coordinates and not from the fake editor.
    const auto label = MakeLabelFromParam(fake, {GENERAL, 6, 11, 0});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "Morph");
}

TEST(SimpleView, AltMtxSwapsTheMatrixAndTheAccentAndBack) {
    MatrixEditor fake;
    ORVSimpleViewComponent view(fake);
    Stage stage(view, 1056, 560);
    const ORVColourScheme blue{ORVColourSchemeModeDark, ORVColourSchemeColorBlue};
    stage.laf.setScheme(blue);
    stage.sendLookAndFeelChange();
    // The view keeps a look-and-feel of its own and the stage does not pass schemes on, so the
    // view is told directly. The stage's own change reaches the main widgets through their
    // parents.
    view.parentColourSchemeDidChange(blue);
    const juce::Colour blueAccent = ORVLookAndFeel(blue).findColour(ORVColourIdAccent);
    const juce::Colour yellowAccent =
        ORVLookAndFeel({ORVColourSchemeModeDark, ORVColourSchemeColorYellow}).findColour(ORVColourIdAccent);
    // If the two accents were the same colour, the comparisons below would pass whichever matrix
    // was coloured.
    ASSERT_NE(blueAccent, yellowAccent);
    // Checks all 14 cells in both matrices, so a half-done swap, with both or neither widget
    // visible in some cell, fails too.
    auto shows = [&](bool alternate) {
        for (int l = 0; l < 14; ++l) {
            EXPECT_EQ(view.mainWidget(l)->isVisible(), !alternate) << l;
            EXPECT_EQ(view.alternateWidget(l)->isVisible(), alternate) << l;
        }
        EXPECT_EQ(view.alternateButton().isActive(), alternate);
    };
    shows(false);
    EXPECT_EQ(view.ownLookAndFeel().getScheme(),
              (ORVColourScheme{ORVColourSchemeModeDark, ORVColourSchemeColorBlue}));
    EXPECT_EQ(view.mainWidget(0)->findColour(ORVColourIdAccent), blueAccent);

    Mouse mouse(stage);
    mouse.click(view.alternateButton(), {10, 10});
    // The click has to reach the editor's state as well as the view, since a view opened later
    // reads its choice from there.
    EXPECT_TRUE(fake.alternate);
    shows(true);
    // Blue's complement is yellow; the alternate widgets paint with it.
    EXPECT_EQ(view.ownLookAndFeel().getScheme(),
              (ORVColourScheme{ORVColourSchemeModeDark, ORVColourSchemeColorYellow}));
    // Compared by address: the alternate widgets and the button take their colours from the view's
    // own look-and-feel, while the main widgets go on using the one above, and so stay blue.
    EXPECT_EQ(&view.alternateWidget(0)->getLookAndFeel(), &view.ownLookAndFeel());
    EXPECT_EQ(view.alternateWidget(0)->findColour(ORVColourIdAccent), yellowAccent);
    EXPECT_EQ(view.alternateButton().findColour(ORVColourIdAccent), yellowAccent);
    EXPECT_EQ(view.mainWidget(0)->findColour(ORVColourIdAccent), blueAccent);

    mouse.click(view.alternateButton(), {10, 10});
    EXPECT_FALSE(fake.alternate);
    // Two clicks make two writes, so neither the opening of the view nor the scheme change stored
    // a choice.
    EXPECT_EQ(fake.alternateWrites, 2);
    shows(false);
    EXPECT_EQ(view.ownLookAndFeel().getScheme().accent, ORVColourSchemeColorBlue);
    // The alternate widgets are hidden again but still follow the view's look-and-feel, which is
    // back on blue.
    EXPECT_EQ(view.alternateWidget(0)->findColour(ORVColourIdAccent), blueAccent);
}

TEST(SimpleView, OpensOnTheAlternateMatrixWhenTheStateSaysSo) {
    MatrixEditor fake;
    // Set before the view exists, since the constructor is what reads the choice. isVisible()
    // tells a component's own flag, so no window is needed here.
    fake.alternate = true;
    ORVSimpleViewComponent view(fake);
    EXPECT_FALSE(view.mainWidget(3)->isVisible());
    EXPECT_TRUE(view.alternateWidget(3)->isVisible());
    EXPECT_TRUE(view.alternateButton().isActive());
    // Opening reads the state and must not write it back.
    EXPECT_EQ(fake.alternateWrites, 0);
}

// Feedback never runs here: the knobs learn their sources' use from the
// patch alone.
TEST(SimpleView, MatrixKnobsShowTheirSourcesUseWithFeedbackOff) {
    MatrixEditor fake;
    ORVSimpleViewComponent view(fake);
    auto knob = [&](ORVParamComponent* w) { return dynamic_cast<ORVParamKnob*>(w); };
    ORVParamKnob* macro3 = knob(view.mainWidget(2));
    ORVParamKnob* altMacro3 = knob(view.alternateWidget(2));
    ORVParamKnob* macro12 = knob(view.mainWidget(11));
    // The source goes by the macro's place in the matrix: index 2 stands for macro 3 in both
    // matrices, and index 11 for macro 12 although its parameter number is 12.
    ASSERT_EQ(macro3->valueSource(), metapatch_type_value_source_macro3);
    ASSERT_EQ(altMacro3->valueSource(), metapatch_type_value_source_macro3);
    ASSERT_EQ(macro12->valueSource(), metapatch_type_value_source_macro12);
    EXPECT_FALSE(macro3->isSourceInUse());

    addMapping(fake, 5, metapatch_type_value_source_macro3, view);
    EXPECT_TRUE(macro3->isSourceInUse());
    EXPECT_TRUE(altMacro3->isSourceInUse());
    EXPECT_FALSE(macro12->isSourceInUse());
    EXPECT_FALSE(macro3->isFeedbackActive());
    // With feedback off no tick comes to redraw the knob, so the change of use has to schedule the
    // repaint itself.
    EXPECT_TRUE(macro3->isRepaintScheduled());

    // Turning feedback off clears what feedback showed, not the patch's state.
    view.clearFeedback();
    EXPECT_TRUE(macro3->isSourceInUse());

    // A sidechain counts as use; an unassigned slot's sidechain does not.
    fake.pushTransaction(patch_transaction_t::set({METAPATCH_SECTION_MAPPINGS, 5}, METAPATCH_MAPPING_SIDECHAIN,
                                                  metapatch_type_value_source_macro12));
    // A single byte changed, so the report names that parameter. The view must react to the
    // sidechain's number as well as to the source's and to the several mark.
    view.patchDidUpdate(reportFor({METAPATCH_SECTION_MAPPINGS, 5}, METAPATCH_MAPPING_SIDECHAIN));
    EXPECT_TRUE(macro12->isSourceInUse());
    // The sidechain byte still holds macro 12. Clearing the source alone ends the use of both
    // macros, so the sidechain has to be judged together with its slot's source.
    fake.pushTransaction(patch_transaction_t::set({METAPATCH_SECTION_MAPPINGS, 5}, METAPATCH_MAPPING_SOURCE, 0));
    view.patchDidUpdate(reportFor({METAPATCH_SECTION_MAPPINGS, 5}, METAPATCH_MAPPING_SOURCE));
    EXPECT_FALSE(macro3->isSourceInUse());
    EXPECT_FALSE(macro12->isSourceInUse());
}

TEST(SimpleView, KeepsTheMorphBytePlayedElseThePatchs) {
    MatrixEditor fake;
    const metapatch_param_coords_t morph{GENERAL, 6, 11, 0};
    *patch_param(fake.patch, morph) = 20;
    ORVSimpleViewComponent view(fake);
    EXPECT_EQ(view.morphByte(), 20);
    patch_snapshot_t snapshot{};
    // With every offset marked as none the snapshot carries no parameter at all, and the morph
    // must stay on the patch's 20 instead of taking the snapshot's zeros.
    for (auto& o : snapshot.offsets) o = PATCH_SNAPSHOT_NO_OFFSET;
    view.updateFeedbackWithSnapshot(snapshot);
    EXPECT_EQ(view.morphByte(), 20);
    // A snapshot entry is a pair: the parameter's byte offset from the start of the patch, and at
    // the same index its live value. Entry 4 is used so that the view has to search for the
    // offset, not just look at the first entry.
    snapshot.offsets[4] = static_cast<int16_t>(patch_param(fake.patch, morph) - fake.patch);
    snapshot.values[4] = 90;
    view.updateFeedbackWithSnapshot(snapshot);
    EXPECT_EQ(view.morphByte(), 90);
    EXPECT_EQ(view.morphWidget()->feedbackValue(), 90);
    // An edit of the morph does not hide what the engine plays...
    fake.pushTransaction(patch_transaction_t::set(morph.module(), 11, 30));
    view.patchDidUpdate(reportFor(morph.module(), 11));
    EXPECT_EQ(view.morphByte(), 90);
    // The knob holds both numbers at once: the edited value 30 and the live value 90 that feedback
    // last brought.
    EXPECT_EQ(view.morphWidget()->getValue(), 30);
    // ...and without feedback the patch's byte shows.
    view.clearFeedback();
    // The result is 30 and not the 20 from opening, so the edit made while feedback was showing
    // has been taken in.
    EXPECT_EQ(view.morphByte(), 30);
}

TEST(SimpleView, RecoloursItsArtworkWithTheControlColour) {
    MatrixEditor fake;
    ORVSimpleViewComponent view(fake);
    Stage stage(view, 1056, 560);
    EXPECT_EQ(view.artworkColour(), stage.laf.findColour(ORVColourIdControl).withAlpha(0.6f));
    // This time the view gets no direct call: the look-and-feel message alone has to make it
    // recolour the artwork.
    stage.laf.setScheme({ORVColourSchemeModeDark, 0});
    stage.sendLookAndFeelChange();
    EXPECT_EQ(view.artworkColour(), stage.laf.findColour(ORVColourIdControl).withAlpha(0.6f));
    // The pictures are drawn: the artwork column is not plain background.
    const juce::Image picture = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
    const juce::Colour background = stage.laf.findColour(ORVColourIdBackground);
    // Every second pixel in both directions is sampled: 95 columns by 192 rows, or 18240 points.
    // The limit of 400 asks for about two in a hundred, so thin line art is enough to pass.
    int drawn = 0;
    for (int y = 131; y < 131 + 4 * 96; y += 2)
        for (int x = 178; x < 178 + 190; x += 2)
            if (picture.getPixelAt(x, y) != background) ++drawn;
    EXPECT_GT(drawn, 400);
}

//==============================================================================
// In the window.

struct SimpleViewInWindow : ::testing::Test {
    std::unique_ptr<EditorOnDesktop> window;
    // Points into window, which owns the editor; it is valid from open() until the fixture goes.
    OrvelProcessorEditor* editor = nullptr;

    // The settings go in with the window because they are read as the editor opens. The wait lets
    // the first patch refresh finish, so that it cannot overwrite what a test does next. ASSERT
    // macros need a void function, hence the results are left in members.
    void open(const juce::StringPairArray& settings) {
        window = std::make_unique<EditorOnDesktop>(true, settings);
        editor = window->editor.get();
        ASSERT_TRUE(pumpUntil([&] { return !editor->patchRefreshTimerForTests().isTimerRunning(); }, 2000));
        ASSERT_FALSE(window->processor->currentState().inAdvancedView);
        ASSERT_TRUE(editor->getSimpleView().isVisible());
    }
    // Goes through the editor's own queue, so the widgets may lag behind; call flush() before
    // reading them.
    void edit(metapatch_module_coords_t m, unsigned char param, unsigned char value) {
        editor->pushTransaction(patch_transaction_t::set(m, param, value));
    }
    // The flush timer stops once the pending edits have been handed out, which makes its end the
    // signal to wait for.
    void flush() { ASSERT_TRUE(pumpUntil([&] { return !editor->flushTimerForTests().isTimerRunning(); }, 2000)); }
    // A mapping added from the matrix focuses it, which opens the advanced
    // view; the view button comes back.
    void backToTheMatrix() {
        ASSERT_TRUE(window->processor->currentState().inAdvancedView);
        Mouse mouse = window->mouse();
        mouse.click(*editor->toolbarButton("View"), {10, 10});
        ASSERT_TRUE(editor->getSimpleView().isVisible());
    }
    // The cast is not checked, so the index must be 0 to 13 and the cell must hold a knob, as the
    // grid test asserts for the main matrix.
    ORVParamKnob& mainKnob(int l) { return *dynamic_cast<ORVParamKnob*>(editor->getSimpleView().mainWidget(l)); }
};

TEST_F(SimpleViewInWindow, EditsAndMappingsReachItWithFeedbackOff) {
    juce::StringPairArray settings;
    // Speed 2 is off, so the snapshot timer does not run and what follows can come from patch
    // updates alone.
    settings.set("FeedbackSpeed", "2");
    open(settings);
    EXPECT_FALSE(editor->snapshotTimerForTests().isTimerRunning());
    ORVSimpleViewComponent& view = editor->getSimpleView();
    EXPECT_EQ(view.getBounds(), editor->getViewContainer().getLocalBounds());
    const unsigned char free = metapatch_first_unassigned_mapping_slot(editor->currentPatch());
    // There are 32 slots, so 32 or more would mean that no slot was free, and the edits below
    // would have no target.
    ASSERT_LT(free, 32);
    EXPECT_FALSE(mainKnob(0).isSourceInUse());
    edit({GENERAL, 6}, 0, 100);
    flush();
    EXPECT_EQ(mainKnob(0).getValue(), 100);
    // Setting the source is enough to count as use; no destination is chosen here.
    edit({METAPATCH_SECTION_MAPPINGS, free}, METAPATCH_MAPPING_SOURCE, metapatch_type_value_source_macro1);
    flush();
    backToTheMatrix();
    EXPECT_TRUE(mainKnob(0).isSourceInUse());
    EXPECT_FALSE(mainKnob(0).isFeedbackActive());
}

TEST_F(SimpleViewInWindow, FeedbackTicksReachItAndTheViewSwitchClearsThem) {
    open({});
    ASSERT_TRUE(editor->snapshotTimerForTests().isTimerRunning());
    const unsigned char free = metapatch_first_unassigned_mapping_slot(editor->currentPatch());
    edit({METAPATCH_SECTION_MAPPINGS, free}, METAPATCH_MAPPING_SOURCE, metapatch_type_value_source_macro1);
    flush();
    backToTheMatrix();
    // A macro that a mapping uses shows its live value in the matrix.
    editor->snapshotTimerForTests().timerCallback();
    EXPECT_TRUE(mainKnob(0).isFeedbackActive());
    // Leaving for the advanced view and coming back shows it refreshed, its
    // feedback cleared but its source's use kept.
    ORVToolbarButton& viewButton = *editor->toolbarButton("View");
    Mouse mouse = window->mouse();
    mouse.click(viewButton, {10, 10});
    EXPECT_FALSE(editor->getSimpleView().isVisible());
    mouse.click(viewButton, {10, 10});
    EXPECT_TRUE(editor->getSimpleView().isVisible());
    EXPECT_FALSE(mainKnob(0).isFeedbackActive());
    EXPECT_TRUE(mainKnob(0).isSourceInUse());
}

TEST_F(SimpleViewInWindow, FollowsTheWindowsColourScheme) {
    juce::StringPairArray settings;
    settings.set("Appearance", juce::String(ORVAppearanceDark));
    open(settings);
    ORVSimpleViewComponent& view = editor->getSimpleView();
    EXPECT_EQ(view.ownLookAndFeel().getScheme(), editor->ownLookAndFeel()->getScheme());
    // The accent colour is a parameter of the patch while the mode is a setting of the window.
    // This edit must change the accent and leave the mode dark, and the appearance change below
    // does the reverse: teal stays.
    edit({GENERAL, 0}, 1, ORVColourSchemeColorTeal);
    flush();
    EXPECT_EQ(view.ownLookAndFeel().getScheme(),
              (ORVColourScheme{ORVColourSchemeModeDark, ORVColourSchemeColorTeal}));
    editor->setAppearance(ORVAppearanceHighContrastLight);
    EXPECT_EQ(view.ownLookAndFeel().getScheme(),
              (ORVColourScheme{ORVColourSchemeModeHighContrastLight, ORVColourSchemeColorTeal}));
    // The matrix choice is the window's state, kept without an undo step.
    const unsigned long before = window->processor->undoHistory().position();
    Mouse mouse = window->mouse();
    mouse.click(view.alternateButton(), {10, 10});
    EXPECT_TRUE(window->processor->currentState().simpleMatrixIsAlternate);
    // An unchanged undo position shows that the click stored the choice outside the patch's
    // history.
    EXPECT_EQ(window->processor->undoHistory().position(), before);
    EXPECT_EQ(view.ownLookAndFeel().getScheme().accent, ORVColourSchemeColorComplementary[ORVColourSchemeColorTeal]);
}

} // namespace
