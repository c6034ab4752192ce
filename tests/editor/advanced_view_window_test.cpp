// The advanced view in the window: its layout at the window's size, what the
// window feeds it, a paste as one undo step, and pictures of the view on the
// default patch and on a patch with every section full (ORVEL_UPDATE_GOLDENS=1
// rewrites them).
#include "editor_gui_support.h"
#include "patch/patch.h"
#include "patch/patch_defaults.h"

#ifndef ORVEL_EDITOR_GOLDENS
#error "the folder of the golden pictures is set by the build"
#endif

using namespace orvel_gui;

namespace {

unsigned long undoPosition(OrvelProcessor& p) {
    const juce::ScopedLock sl(p.stateLock);
    return p.undoHistory().position();
}

unsigned char patchByte(OrvelProcessor& p, metapatch_param_coords_t c) {
    const juce::ScopedLock sl(p.stateLock);
    const unsigned char* b = patch_param(p.currentState().currentPatch.param, c);
    return b != nullptr ? *b : 0xFF;
}

// Every oscillator, effect and modulator slot holds a model and every
// mapping is assigned, as the tables allow.
patch_t fullPatch() {
    patch_t p = patch_default();
    patch_update_t report;
    patch_update_fill(report);
    auto set = [&](unsigned char section, unsigned char slot, unsigned char param, unsigned char value) {
        const patch_transaction_t t = patch_transaction_t::set({section, slot}, param, value);
        patch_transaction_process(p.param, &t, 1, report);
    };
    for (unsigned char section : {METAPATCH_SECTION_OSC, METAPATCH_SECTION_FX, METAPATCH_SECTION_MOD}) {
        const metapatch_section_t& s = metapatch_section[section];
        for (unsigned char slot = 0; slot < s.slot_count; ++slot)
            set(section, slot, 0, static_cast<unsigned char>(1 + (slot * 7) % (s.type_count - 1)));
    }
    for (unsigned char m = 0; m < 32; ++m) {
        set(METAPATCH_SECTION_MAPPINGS, m, METAPATCH_MAPPING_SOURCE, static_cast<unsigned char>(1 + m % 45));
        set(METAPATCH_SECTION_MAPPINGS, m, METAPATCH_MAPPING_DESTINATION_MODULE, static_cast<unsigned char>(m % 8));
        set(METAPATCH_SECTION_MAPPINGS, m, METAPATCH_MAPPING_DESTINATION_PARAM, 0);
        set(METAPATCH_SECTION_MAPPINGS, m, METAPATCH_MAPPING_AMOUNT, static_cast<unsigned char>(64 + m));
    }
    return p;
}

struct AdvancedView : ::testing::Test {
    std::unique_ptr<EditorOnDesktop> window;
    OrvelProcessorEditor* editor = nullptr;
    OrvelProcessor* processor = nullptr;

    void SetUp() override {
        juce::StringPairArray settings;
        settings.set("Appearance", "0");
        settings.set("FeedbackSpeed", "2");
        window = std::make_unique<EditorOnDesktop>(true, settings);
        editor = window->editor.get();
        processor = window->processor.get();
        ASSERT_TRUE(pumpUntil([&] { return !editor->bankRefreshTimerForTests().isTimerRunning(); }, 2000));
        // Focusing a module shows the advanced view.
        editor->focusOnModule({METAPATCH_SECTION_GENERAL, 0});
        ASSERT_TRUE(editor->getAdvancedView().isVisible());
        settle();
    }
    void TearDown() override { window.reset(); }

    void settle() {
        ASSERT_TRUE(pumpUntil([&] { return !editor->flushTimerForTests().isTimerRunning(); }, 2000));
        pump(150);
    }
    ORVModuleComponent& module(metapatch_module_coords_t c) {
        ORVModuleComponent* m = editor->getAdvancedView().moduleComponent(c);
        EXPECT_NE(m, nullptr);
        return *m;
    }
};

TEST_F(AdvancedView, FillsItsPlaceInTheWindowWithFourColumnsOverTheMappings) {
    ORVAdvancedViewComponent& view = editor->getAdvancedView();
    EXPECT_EQ(view.getWidth(), 1056);
    EXPECT_EQ(view.getHeight(), 560);
    const char* const titles[] = {"GENERAL", "OSCILLATORS", "EFFECTS", "MODULATORS"};
    for (int k = 0; k < ORVAdvancedViewComponent::COLUMNS; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(view.column(k).getBounds(), juce::Rectangle<int>(264 * k, 0, 264, 560 - 146));
        EXPECT_EQ(view.column(k).getTitle(), titles[k]);
    }
    EXPECT_EQ(view.mappingRow().getBounds(), juce::Rectangle<int>(0, 560 - 146, 1056, 146));
    EXPECT_EQ(view.mappingRow().moduleCount(), 32);
    EXPECT_FALSE(view.getViewport().getHorizontalScrollBar().isVisible());
    EXPECT_FALSE(view.getViewport().getVerticalScrollBar().isVisible());
    EXPECT_EQ(view.getViewport().getViewPositionX(), 0);
    // The general column lists the velocity envelope after the mixes and the reverb.
    const unsigned char general[] = {0, 2, 3, 4, 5, 1, 6, 7};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(view.column(0).module(k)->coords().slot, general[k]);
    // Every slot was built by the window's first full refresh.
    EXPECT_EQ(module({METAPATCH_SECTION_GENERAL, 0}).getTitlebar().getTitle(), "Patch");
    EXPECT_GT(module({METAPATCH_SECTION_GENERAL, 0}).widgetCount(), 0);
}

TEST_F(AdvancedView, FollowsTheFocusAndTheEditsOfTheWindow) {
    ORVAdvancedViewComponent& view = editor->getAdvancedView();
    EXPECT_TRUE(module({METAPATCH_SECTION_GENERAL, 0}).isFocused());
    editor->focusOnModule({METAPATCH_SECTION_MOD, 15});
    EXPECT_TRUE(module({METAPATCH_SECTION_MOD, 15}).isFocused());
    EXPECT_FALSE(module({METAPATCH_SECTION_GENERAL, 0}).isFocused());
    EXPECT_TRUE(view.column(3).button(15)->isActive());
    EXPECT_FALSE(view.column(0).button(0)->isActive());
    // The last modulator was scrolled into view.
    const juce::Rectangle<int> shown = view.column(3).getViewport().getViewArea();
    EXPECT_TRUE(shown.contains(module({METAPATCH_SECTION_MOD, 15}).getBounds()));

    // An oscillator given a model rebuilds and grows; the column stacks anew.
    ORVModuleComponent& osc = module({METAPATCH_SECTION_OSC, 2});
    const int before = osc.getHeight();
    editor->pushTransaction(patch_transaction_t::set({METAPATCH_SECTION_OSC, 2}, 0, 5));
    settle();
    EXPECT_GT(osc.getHeight(), before);
    EXPECT_EQ(osc.getTitlebar().getTitle(),
              juce::String(metapatch_section[METAPATCH_SECTION_OSC].modules[5].name));
    EXPECT_EQ(view.column(1).module(2)->getY(),
              view.column(1).module(0)->getHeight() + view.column(1).module(1)->getHeight());
}

TEST_F(AdvancedView, PastingAModuleIsOneUndoStep) {
    const metapatch_module_coords_t from{METAPATCH_SECTION_MOD, 0}, to{METAPATCH_SECTION_MOD, 5};
    editor->pushTransaction(patch_transaction_t::set(from, 0, 2));
    settle();
    ASSERT_TRUE(editor->canCopyModule(from));
    editor->copyModule(from);
    const unsigned long steps = undoPosition(*processor);
    ASSERT_TRUE(editor->pasteToModule(to));
    EXPECT_EQ(undoPosition(*processor), steps + 1);
    EXPECT_FALSE(editor->isCoalescing());
    EXPECT_EQ(patchByte(*processor, {METAPATCH_SECTION_MOD, 5, 0, 0}), 2);
    settle();
    EXPECT_FALSE(module(to).isEmpty());
}

TEST_F(AdvancedView, DraggingAModulesTitlebarMovesItAndAShortPressFocusesIt) {
    for (unsigned char k = 0; k < 4; ++k)
        editor->pushTransaction(patch_transaction_t::set({METAPATCH_SECTION_MOD, k}, 0, static_cast<unsigned char>(1 + k)));
    settle();
    Mouse mouse(*editor);
    ORVModuleComponent& first = module({METAPATCH_SECTION_MOD, 0});
    ORVModuleComponent& third = module({METAPATCH_SECTION_MOD, 2});
    const juce::Point<int> grip = editor->getLocalPoint(&first.getTitlebar(), juce::Point<int>{60, 10});

    // Three pixels start no drag; the press is a click that focuses.
    mouse.press(*editor, grip);
    mouse.dragTo(*editor, grip.translated(0, 3));
    EXPECT_FALSE(first.isDraggingModule());
    mouse.release(*editor, grip.translated(0, 3));
    EXPECT_EQ(editor->focusedModule().section, METAPATCH_SECTION_MOD);
    EXPECT_EQ(editor->focusedModule().slot, 0);

    // Onto the lower half of the third modulator: the first goes after it.
    const juce::Point<int> lower =
        editor->getLocalPoint(&third, juce::Point<int>{60, third.getHeight() * 3 / 4});
    mouse.press(*editor, grip);
    mouse.dragTo(*editor, grip.translated(0, 8));
    EXPECT_TRUE(first.isDraggingModule());
    mouse.dragTo(*editor, lower.translated(0, -2));
    mouse.dragTo(*editor, lower);
    pump(30);
    EXPECT_TRUE(third.isDropIndicatorShown());
    EXPECT_FALSE(third.dropsBefore());
    const unsigned long steps = undoPosition(*processor);
    mouse.release(*editor, lower);
    pump(30);
    EXPECT_EQ(undoPosition(*processor), steps + 1);
    EXPECT_EQ(patchByte(*processor, {METAPATCH_SECTION_MOD, 2, 0, 0}), 1);
    EXPECT_EQ(patchByte(*processor, {METAPATCH_SECTION_MOD, 0, 0, 0}), 2);
    EXPECT_EQ(patchByte(*processor, {METAPATCH_SECTION_MOD, 1, 0, 0}), 3);
    EXPECT_FALSE(first.isDraggingModule());
}

TEST_F(AdvancedView, AVerticalDragOnAModuleScrollsItsColumnAndASidewaysOneThePage) {
    // At the window's smallest width the four columns are wider than the view.
    editor->setSize(1175, 720);
    editor->performResized();
    ORVAdvancedViewComponent& view = editor->getAdvancedView();
    ASSERT_TRUE(view.getViewport().getHorizontalScrollBar().isVisible());
    ORVModuleColumnComponent& general = view.column(0);
    ORVModuleComponent& patch = module({METAPATCH_SECTION_GENERAL, 0});
    ASSERT_GT(patch.labelCount(), 4);
    // A label passes its presses to the module, which hands them to the column;
    // this one sits in the column's right half, in view after the pan.
    auto labelCentre = [&] {
        return editor->getLocalArea(patch.label(3), patch.label(3)->getLocalBounds()).getCentre();
    };
    Mouse mouse(*editor);

    juce::Point<int> at = labelCentre();
    mouse.press(*editor, at);
    for (int k = 1; k <= 6; ++k) mouse.dragTo(*editor, at.translated(-10 * k, 1));
    mouse.release(*editor, at.translated(-60, 1));
    const int panned = view.getViewport().getViewPositionX();
    EXPECT_GT(panned, 30);
    EXPECT_EQ(general.getViewport().getViewPositionY(), 0);

    at = labelCentre();
    mouse.press(*editor, at);
    for (int k = 1; k <= 10; ++k) mouse.dragTo(*editor, at.translated(0, -10 * k));
    mouse.release(*editor, at.translated(0, -100));
    EXPECT_GT(general.getViewport().getViewPositionY(), 50);
    EXPECT_EQ(view.getViewport().getViewPositionX(), panned);
    // A release after a drag focuses nothing new.
    EXPECT_EQ(editor->focusedModule().slot, 0);
}


TEST_F(AdvancedView, PictureOfTheDefaultPatch) {
    ORVAdvancedViewComponent& view = editor->getAdvancedView();
    compareWithGolden(view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f), "advanced_view_default");
}

TEST_F(AdvancedView, PictureOfAPatchWithEverySectionFull) {
    const patch_t full = fullPatch();
    editor->pushTransaction(patch_transaction_t::replace(full.param));
    settle();
    ORVAdvancedViewComponent& view = editor->getAdvancedView();
    for (unsigned char m = 0; m < 32; ++m) ASSERT_FALSE(module({METAPATCH_SECTION_MAPPINGS, m}).isEmpty());
    for (unsigned char s = 0; s < 16; ++s) ASSERT_FALSE(module({METAPATCH_SECTION_MOD, s}).isEmpty());
    // The mapping row is wider than the view: its own scroll bar, none for the columns.
    EXPECT_TRUE(view.mappingRow().getViewport().getHorizontalScrollBar().isVisible());
    EXPECT_FALSE(view.getViewport().getHorizontalScrollBar().isVisible());
    compareWithGolden(view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f), "advanced_view_full");
}

} // namespace
