// The window's settings with their clamps, the feedback timer's intervals,
// the toolbar's state-button menus, the MIDI mapping settings, the
// value-source menu and the Help menu's About box and manual.
#include "editor/components/dialogs/ORVMarkdownView.h"
#include "editor_gui_support.h"
#include "menu_support.h"
#include "patch/patch.h"
#include "patch/patch_defaults.h"

using namespace orvel_gui;

namespace {

// Adds to the window fixture what the menu tests share: locked reads of the processor's state and
// a way to reach and close the dialog in front.
struct Menus : EditorWindowTest {

    // Copies the state while the lock is held, so the caller gets one consistent picture that
    // later edits do not change. Take a new copy after an action to see its effect.
    OrvelState_t stateCopy() {
        const juce::ScopedLock sl(processor->stateLock);
        return processor->currentState();
    }
    // Tests compare two readings: a difference of one means that an action made exactly one undo
    // step.
    unsigned long undoPosition() {
        const juce::ScopedLock sl(processor->stateLock);
        return processor->undoHistory().position();
    }
    // The dialog or message box in front, once it is shown.
    ORVAlertWindow* frontDialog() {
        // Dialogs may appear some messages after the call that asks for them, so this waits for up
        // to a second. The result is null if nothing came or if the modal component in front is of
        // another kind.
        if (!pumpUntil([] { return dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent()); },
                       1000))
            return nullptr;
        return dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent());
    }
    // The result stands for the button pressed. The dialog's callback runs from the message queue
    // and not inside exitModalState, so the pump is needed before its effects can be checked.
    void closeFront(int result) {
        ORVAlertWindow* box = frontDialog();
        ASSERT_NE(box, nullptr);
        box->exitModalState(result);
        pump(30);
    }
};

//==============================================================================
// Settings and feedback.

TEST(Settings, StoredValuesReadWithinTheirRanges) {
    struct Case {
        const char* key;
        const char* stored;
        int speed;      // feedbackSpeed() as read
        int appearance; // appearance() as read
    };
    // Numbers beyond the range do not fall back to the default: a speed of 7 reads as off, the
    // last one, and an appearance of 9 reads as light, just as 5 does. Each case sets one key and
    // expects the other at its default.
    const Case cases[] = {
        {"FeedbackSpeed", "0", ORVFeedbackSpeedFast, ORVAppearanceAutomatic},
        {"FeedbackSpeed", "1", ORVFeedbackSpeedSlow, ORVAppearanceAutomatic},
        {"FeedbackSpeed", "2", ORVFeedbackSpeedOff, ORVAppearanceAutomatic},
        {"FeedbackSpeed", "7", ORVFeedbackSpeedOff, ORVAppearanceAutomatic},
        {"Appearance", "4", ORVFeedbackSpeedFast, ORVAppearanceHighContrastDark},
        {"Appearance", "5", ORVFeedbackSpeedFast, ORVAppearanceLight},
        {"Appearance", "9", ORVFeedbackSpeedFast, ORVAppearanceLight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(juce::String(c.key) + "=" + c.stored);
        juce::StringPairArray settings;
        settings.set(c.key, c.stored);
        // A new window for each case, because the stored values are read when the editor opens.
        EditorOnDesktop window(true, settings);
        EXPECT_EQ(window.editor->feedbackSpeed(), c.speed);
        EXPECT_EQ(window.editor->appearance(), c.appearance);
        // The look-and-feel follows what was read: 9 paints as light.
        EXPECT_EQ(window.editor->ownLookAndFeel()->getScheme().mode,
                  ORVColourSchemeModeFromAppearance(static_cast<ORVAppearance>(c.appearance)));
        // A clamped speed must also act as what it was clamped to: with 7 stored the timer stays
        // off.
        EXPECT_EQ(window.editor->snapshotTimerForTests().isTimerRunning(), c.speed != ORVFeedbackSpeedOff);
    }
}

TEST(Settings, FeedbackFreezeIsStoredAndLeavesTheTimerAlone) {
    EditorOnDesktop window;
    OrvelProcessorEditor& editor = *window.editor;
    EXPECT_FALSE(editor.feedbackFreezesWhenInactive());
    editor.setFeedbackFreezesWhenInactive(true);
    EXPECT_TRUE(editor.feedbackFreezesWhenInactive());
    // The fallback is the opposite of the expected value, here and in the check at the end, so a
    // key that was not stored fails the test.
    EXPECT_TRUE(editor.settings()->getBoolValue("FeedbackFreezeWhenInactive", false));
    EXPECT_TRUE(editor.snapshotTimerForTests().isTimerRunning());
    EXPECT_EQ(editor.snapshotTimerForTests().getTimerInterval(), 30);
    editor.setFeedbackFreezesWhenInactive(false);
    EXPECT_FALSE(editor.settings()->getBoolValue("FeedbackFreezeWhenInactive", true));
}

// Every change of speed, from every speed: 30 ms, 100 ms, or no timer at all
// with the meters cleared.
TEST(Feedback, EverySpeedChangeLeavesTheTimerAtItsInterval) {
    // Indexed by the speed's number; 0 stands for a timer that does not run.
    const int intervals[] = {30, 100, 0};
    for (int from = 0; from < 3; ++from)
        for (int to = 0; to < 3; ++to) {
            SCOPED_TRACE(juce::String(from) + " -> " + juce::String(to));
            juce::StringPairArray settings;
            settings.set("FeedbackSpeed", juce::String(from));
            // Opened afresh for all nine pairs, those with equal speeds included, so that the
            // starting speed comes from the settings and not from an earlier change.
            EditorOnDesktop window(true, settings);
            OrvelProcessorEditor& editor = *window.editor;
            // A meter reading above zero, so that clearing it can be seen when feedback is
            // switched off.
            editor.getMeter(2).setValue(0.7f);
            editor.setFeedbackSpeed(static_cast<ORVFeedbackSpeed>(to));
            // The fallback of -1 is no speed, so a setting that was not written cannot pass.
            EXPECT_EQ(editor.settings()->getIntValue("FeedbackSpeed", -1), to);
            ORVTimer& timer = editor.snapshotTimerForTests();
            EXPECT_EQ(timer.isTimerRunning(), intervals[to] != 0);
            if (intervals[to] != 0) {
                EXPECT_EQ(timer.getTimerInterval(), intervals[to]);
            } else if (from != ORVFeedbackSpeedOff) {
                // Left out for off to off, where feedback was not running before and there is no
                // change that would have to clear the meter.
                EXPECT_EQ(editor.getMeter(2).getValue(), 0.0f);
            }
        }
}

//==============================================================================
// Mode, tempo, monitor and polyphony.

TEST_F(Menus, ModeMenuTicksAndSwitchesTheVoiceMode) {
    const bool poly = stateCopy().polyphonic;
    juce::PopupMenu menu = editor->modeMenu();
    EXPECT_EQ(menuTexts(menu), juce::StringArray({"Monophonic", "Polyphonic", "-", "MPE"}));
    EXPECT_EQ(menuItem(menu, {"Monophonic"})->isTicked, !poly);
    EXPECT_EQ(menuItem(menu, {"Polyphonic"})->isTicked, poly);
    // Picks the mode that is not ticked, so the choice is a real change whichever mode the window
    // starts in.
    ASSERT_TRUE(chooseMenuItem(menu, {poly ? "Monophonic" : "Polyphonic"}));
    EXPECT_EQ(stateCopy().polyphonic, !poly);
    const bool mpe = stateCopy().mpe;
    // The menu is built again for each look, since ticks are fixed when a menu is made and the
    // earlier one would show the old state.
    EXPECT_EQ(menuItem(editor->modeMenu(), {"MPE"})->isTicked, mpe);
    ASSERT_TRUE(chooseMenuItem(editor->modeMenu(), {"MPE"}));
    EXPECT_EQ(stateCopy().mpe, !mpe);
    pump(30); // the voice-settings broadcast refreshes the toolbar
    // The variable mpe holds the value from before the choice, so its negation is the mode now in
    // force.
    EXPECT_EQ(editor->toolbarButton("Mode")->getAboveText(), !mpe ? "MPE" : "MODE");
}

TEST_F(Menus, TempoZeroShowsTheInvalidTempoMessageAndKeepsTheTempo) {
    juce::PopupMenu menu = editor->tempoMenu();
    EXPECT_EQ(menuTexts(menu), juce::StringArray({"Set Internal Tempo (120 BPM)...", "Always Use Internal Tempo"}));
    ASSERT_TRUE(chooseMenuItem(menu, {"Set Internal Tempo (120 BPM)..."}));
    ORVAlertWindow* dialog = frontDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Internal Tempo");
    juce::TextEditor* field = dialog->getTextEditor("bpm");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText(), "120");
    // The field should be ready for typing, and focus arrives some messages after the dialog is
    // shown.
    EXPECT_TRUE(pumpUntil([&] { return field->hasKeyboardFocus(false); }, 1000));
    // Taken before the refused entry and used again at the end, so one comparison covers both the
    // refused and the accepted tempo.
    const unsigned long undo = undoPosition();
    field->setText("0");
    dialog->exitModalState(1);
    // The tempo dialog can still be the modal component for a moment, so the wait goes by the
    // box's name and not just by its type.
    ORVAlertWindow* box = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            box = dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent());
            return box != nullptr && box->getName() == "Invalid Tempo";
        },
        1000));
    EXPECT_EQ(box->getProperties()["message"].toString(), "The tempo must be a positive number.");
    EXPECT_EQ(stateCopy().internalClockTempo, 120);
    // A refused tempo must leave neither a changed state nor an empty undo step behind.
    EXPECT_EQ(undoPosition(), undo);
    closeFront(1);

    // Digits only, three at most; a valid tempo is one undo step.
    editor->showInternalTempoDialog();
    dialog = frontDialog();
    ASSERT_NE(dialog, nullptr);
    // Selecting everything first makes the insertion replace the old 120. Inserted text passes
    // through the field's filter as typing does: the letter drops out of 9a05 and 905 remains,
    // which fills the three places.
    dialog->getTextEditor("bpm")->selectAll();
    dialog->getTextEditor("bpm")->insertTextAtCaret("9a05");
    EXPECT_EQ(dialog->getTextEditor("bpm")->getText(), "905");
    dialog->getTextEditor("bpm")->setText("90");
    dialog->exitModalState(1);
    // The dialog closes and applies its value from the message queue, so the state is read after
    // the count of open dialogs has dropped to zero.
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 0; }, 1000));
    EXPECT_EQ(stateCopy().internalClockTempo, 90);
    // One step in total since before the zero was entered.
    EXPECT_EQ(undoPosition(), undo + 1);
}

TEST_F(Menus, AlwaysUseInternalTempoToggles) {
    const bool forced = stateCopy().forceInternalClock;
    EXPECT_EQ(menuItem(editor->tempoMenu(), {"Always Use Internal Tempo"})->isTicked, forced);
    // Built anew here and in the check below, because the tick comes from the state at the time
    // the menu is made.
    ASSERT_TRUE(chooseMenuItem(editor->tempoMenu(), {"Always Use Internal Tempo"}));
    EXPECT_EQ(stateCopy().forceInternalClock, !forced);
    EXPECT_EQ(menuItem(editor->tempoMenu(), {"Always Use Internal Tempo"})->isTicked, !forced);
}

TEST_F(Menus, AMonitorChoiceIsKeptAndAClickSwitchesItOffWithoutAMenu) {
    juce::PopupMenu menu = editor->monitorMenu();
    EXPECT_EQ(menuTexts(menu), juce::StringArray({"OSC1", "OSC2", "OSC3", "FX1", "FX2", "FX3", "FX4", "FX5",
                                                  "Main (Pre-FX)", "Aux (Pre-FX)", "Reverb"}));
    // Item numbers start at 1, as JUCE uses 0 for a dismissed menu. After the three oscillators
    // FX1 is 4, and so FX2 is 5.
    EXPECT_EQ(menuItem(menu, {"FX2"})->itemID, 5);
    ASSERT_TRUE(chooseMenuItem(menu, {"FX2"}));
    // The effects' monitor points follow one another, so FX2 is one past FX1.
    EXPECT_EQ(editor->persistentMonitorPoint(), SYNTH_DSP_MONITOR_FX1 + 1);
    ORVToolbarButton& button = *editor->toolbarButton("Monitor");
    EXPECT_EQ(button.getText(), "FX2");
    EXPECT_TRUE(button.isActive());
    EXPECT_TRUE(menuItem(editor->monitorMenu(), {"FX2"})->isTicked);

    Mouse mouse = window->mouse();
    // A click on an active monitor button is a shortcut to off; the menu appears on a click when
    // nothing is monitored.
    mouse.click(button, button.getLocalBounds().getCentre());
    pump(60);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0); // no menu
    EXPECT_EQ(editor->persistentMonitorPoint(), SYNTH_DSP_MONITOR_NONE);
    EXPECT_EQ(button.getText(), "OFF");
    EXPECT_FALSE(button.isActive());

    // With nothing monitored the click opens the menu.
    mouse.click(button, button.getLocalBounds().getCentre());
    EXPECT_TRUE(pumpUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 1; },
                          1000));
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the dismissed menu finish its work, including the button's return to its resting look,
    // before the state is checked.
    ASSERT_TRUE(pumpUntil([&] { return !button.isHovered(); }, 1000)); // the button drops its hover
    EXPECT_EQ(editor->persistentMonitorPoint(), SYNTH_DSP_MONITOR_NONE);
}

TEST_F(Menus, PolyphonyChoiceIsOneUndoStepAndShows) {
    juce::PopupMenu menu = editor->polyphonyMenu();
    EXPECT_EQ(menuTexts(menu), juce::StringArray({"4 voices", "8 voices", "12 voices", "16 voices"}));
    const int voices = stateCopy().polyphony;
    // Compares the number at the start of each text with the state, so exactly the current count
    // may be ticked.
    for (const char* text : {"4 voices", "8 voices", "12 voices", "16 voices"})
        EXPECT_EQ(menuItem(menu, {text})->isTicked, juce::String(text).getIntValue() == voices) << text;
    const unsigned long undo = undoPosition();
    // Avoids the count already in force, which would be no change and so could not show an undo
    // step.
    ASSERT_TRUE(chooseMenuItem(menu, {voices == 8 ? "12 voices" : "8 voices"}));
    const int chosen = voices == 8 ? 12 : 8;
    EXPECT_EQ(stateCopy().polyphony, chosen);
    EXPECT_EQ(undoPosition(), undo + 1);
    pump(30);
    EXPECT_EQ(editor->toolbarButton("Polyphony")->getText(), juce::String(chosen));
    // Undo has to bring back the count read at the start, not some fixed default.
    processor->undo();
    EXPECT_EQ(stateCopy().polyphony, voices);
}

//==============================================================================
// MIDI mappings.

TEST_F(Menus, MappingsMenuWritesTheMPEDestinationsAndControllers) {
    juce::PopupMenu menu = editor->mappingsMenu();
    ASSERT_TRUE(menuItem(menu, {"MPE Pressure (Expression)"}).has_value());
    ASSERT_TRUE(menuItem(menu, {"MPE Slide (Control B)"}).has_value());
    // The shortened text still finds the item although its title goes on with the current
    // destination in brackets.
    EXPECT_EQ(menuTexts(*menuItem(menu, {"MPE Slide"})->subMenu),
              juce::StringArray({"None", "Expression", "Control A", "Control B", "Control C", "Control D"}));
    // Section headers in the order PB, V, A, B, C, D.
    juce::StringArray headers;
    // Walks the top level alone, so headers inside submenus are not counted.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().isSectionHeader) headers.add(it.getItem().text);
    ASSERT_EQ(headers.size(), 6);
    const unsigned long undo = undoPosition();
    // Holds the path of texts to the item, a reader for the field it should write, and the value
    // expected there. The readers are lambdas without captures, which is what lets them convert to
    // plain function pointers.
    struct Case {
        std::initializer_list<const char*> path;
        uint32_t (*read)(const synth_mapping_t&);
        uint32_t value;
    };
    // Destinations are stored by their place in the submenu, so Control B is 3 and None is 0.
    // Controller fields hold the CC number itself, with 128 for aftertouch and 129 for none, just
    // above the 0 to 127 of MIDI.
    const Case cases[] = {
        {{"MPE Pressure", "Control B"}, [](const synth_mapping_t& m) { return m.mpe_pressure; }, 3},
        {{"MPE Slide", "None"}, [](const synth_mapping_t& m) { return m.mpe_slide; }, 0},
        {{"1. CC 1", "Aftertouch"}, [](const synth_mapping_t& m) { return m.ctrl_cc[0][0]; }, 128},
        {{"2. CC 74", "None"}, [](const synth_mapping_t& m) { return m.ctrl_cc[1][1]; }, 129},
        {{"3. None", "CC 119"}, [](const synth_mapping_t& m) { return m.expression_cc[2]; }, 119},
        {{"Global range (2st)", "12 st"}, [](const synth_mapping_t& m) { return m.bend_range; }, 12},
        {{"MPE range (48st)", "96 st"}, [](const synth_mapping_t& m) { return m.mpe_bend_range; }, 96},
    };
    unsigned long steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.path.begin());
        // The titles contain the current settings, so the menu has to be built again after each
        // choice for the next path to match.
        ASSERT_TRUE(chooseMenuItem(editor->mappingsMenu(), c.path));
        EXPECT_EQ(c.read(stateCopy().mapping), c.value);
        EXPECT_EQ(undoPosition(), undo + ++steps);
    }
    // The source now driven by MPE pressure shows it, ticked and disabled.
    const auto pressure = menuItem(editor->mappingsMenu(), {"MPE Pressure"});
    ASSERT_TRUE(pressure.has_value());
    juce::PopupMenu ctrl2;
    // Control B is the source to look at, since the first case sent MPE pressure there. Its second
    // controller was set to None, and slide no longer drives it.
    ASSERT_TRUE(editor->populateMenuWithMappingSettingsForValueSource(ctrl2, metapatch_type_value_source_ctrl2, false, {}));
    EXPECT_EQ(menuTexts(ctrl2), juce::StringArray({"1. CC 75", "2. None", "MPE Pressure"}));
    // The entry informs and cannot be chosen here; the destination is set from the MPE submenu.
    EXPECT_FALSE(menuItem(ctrl2, {"MPE Pressure"})->isEnabled);
    EXPECT_TRUE(menuItem(ctrl2, {"MPE Pressure"})->isTicked);
}

TEST_F(Menus, MappingSettingsOnlyForControllersAndBend) {
    for (unsigned s = 0; s < metapatch_type_value_source.value_count; ++s) {
        juce::PopupMenu menu;
        // Sources 1 to 5 and 7 have mapping settings. For the others the call has to return false
        // and leave the menu empty, so a caller can add nothing on their behalf.
        const bool expected = (s >= 1 && s <= 5) || s == 7;
        EXPECT_EQ(editor->populateMenuWithMappingSettingsForValueSource(
                      menu, static_cast<metapatch_type_value_source_t>(s), true, "MIDI Mapping for %N"),
                  expected)
            << s;
        EXPECT_EQ(menu.getNumItems() > 0, expected) << s;
    }
    juce::PopupMenu expression;
    editor->populateMenuWithMappingSettingsForValueSource(expression, metapatch_type_value_source_expression, true,
                                                          "MIDI Mapping for %N");
    const juce::StringArray texts = menuTexts(expression);
    // The title, three controller places and the MPE entry.
    ASSERT_EQ(texts.size(), 5);
    EXPECT_TRUE(texts[0].startsWith("MIDI Mapping for ")) << texts[0];
    // The placeholder must be gone from the title, replaced and not merely followed by a name.
    EXPECT_FALSE(texts[0].contains("%N"));
    EXPECT_EQ(texts[1], "1. CC 2");
    EXPECT_EQ(texts[2], "2. CC 11");
    EXPECT_EQ(texts[3], "3. None");
    EXPECT_EQ(texts[4], "MPE Pressure"); // pressure drives expression by default
    const juce::StringArray ccs = menuTexts(*menuItem(expression, {"1. CC 2"})->subMenu);
    // None, Aftertouch and CC 0 to CC 119 make 122 entries, so CC n is at index n + 2. MIDI keeps
    // 120 to 127 for channel mode messages, and they are not offered.
    ASSERT_EQ(ccs.size(), 122);
    EXPECT_EQ(ccs[0], "None");
    EXPECT_EQ(ccs[1], "Aftertouch");
    EXPECT_EQ(ccs[2], "CC 0");
    EXPECT_EQ(ccs[121], "CC 119");
    EXPECT_TRUE(menuItem(expression, {"1. CC 2", "CC 2"})->isTicked);
    EXPECT_TRUE(menuItem(expression, {"3. None", "None"})->isTicked);
}

TEST_F(Menus, AddingAMappingFromAValueSourceFillsTheFreeSlotInOneUndoStep) {
    const juce::PopupMenu menu = editor->valueSourceMenu(metapatch_type_value_source_ctrl1);
    const auto add = menuItem(menu, {"Add mapping to..."});
    ASSERT_TRUE(add.has_value());
    // The first destination the submenu offers.
    int chosen = 0;
    // Goes through the nested submenus and skips entries without a number, such as headers and
    // separators, as well as those that merely open another submenu.
    for (juce::PopupMenu::MenuItemIterator it(*add->subMenu, true); it.next() && chosen == 0;)
        if (it.getItem().itemID != 0 && it.getItem().subMenu == nullptr) chosen = it.getItem().itemID;
    // The number packs the choice: 1 in bits 16 to 19 means add a mapping, the next byte down is
    // the destination module and the lowest byte its parameter. The check also stops the test if
    // no destination was found.
    ASSERT_EQ(chosen & 0xF0000, 0x10000);
    // Read before the choice, because the new mapping takes this slot and the next call would name
    // another one.
    const unsigned char slot = metapatch_first_unassigned_mapping_slot(editor->currentPatch());
    const unsigned long undo = undoPosition();
    editor->valueSourceMenuChosen(metapatch_type_value_source_ctrl1, chosen);
    EXPECT_EQ(undoPosition(), undo + 1);
    // The writes to the slot are grouped into one undo step. The group has to be closed
    // afterwards, or later edits would join it.
    EXPECT_FALSE(editor->isCoalescing());
    const metapatch_module_t& mapping = metapatch_section_mappings_module[0];
    // The whole slot is expected to be written: source, destination module and parameter, 127, and
    // then the defaults, so nothing is left over from an earlier mapping in that slot.
    const unsigned char expected[11] = {metapatch_type_value_source_ctrl1,
                                        static_cast<unsigned char>((chosen >> 8) & 0xFF),
                                        static_cast<unsigned char>(chosen & 0xFF),
                                        127,
                                        mapping.params[4].default_value,
                                        mapping.params[5].default_value,
                                        mapping.params[6].default_value,
                                        mapping.params[7].default_value,
                                        mapping.params[8].default_value,
                                        mapping.params[9].default_value,
                                        mapping.params[10].default_value};
    const OrvelState_t s = stateCopy();
    // Reads the bytes back from the patch in the copied state, one parameter at a time, so a
    // failure names the parameter that differs.
    for (unsigned char p = 0; p < 11; ++p) {
        const unsigned char* b = patch_param(s.currentPatch.param, {METAPATCH_SECTION_MAPPINGS, slot, p, 0});
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(*b, expected[p]) << int(p);
    }
    // The new mapping is offered under "Go to...", and choosing it focuses it.
    const juce::PopupMenu after = editor->valueSourceMenu(metapatch_type_value_source_ctrl1);
    const auto goTo = menuItem(after, {"Go to..."});
    ASSERT_TRUE(goTo.has_value());
    int target = 0;
    for (juce::PopupMenu::MenuItemIterator it(*goTo->subMenu, true); it.next();)
        if ((it.getItem().itemID & 0xFF) == slot) target = it.getItem().itemID;
    // Here the tag is 4 and the low byte is the mapping's slot. The loop matches the low byte
    // alone, so this comparison makes sure of the tag as well.
    ASSERT_EQ(target, 0x40000 | slot);
    editor->valueSourceMenuChosen(metapatch_type_value_source_ctrl1, target);
    EXPECT_EQ(editor->focusedModule().section, METAPATCH_SECTION_MAPPINGS);
    EXPECT_EQ(editor->focusedModule().slot, slot);
    // A dismissed menu changes nothing.
    editor->valueSourceMenuChosen(metapatch_type_value_source_ctrl1, 0);
    // Still one step: neither the jump to the mapping nor the dismissed menu, which reports 0, may
    // touch the patch.
    EXPECT_EQ(undoPosition(), undo + 1);
}

//==============================================================================
// Help.

TEST_F(Menus, TheAboutBoxShowsTheVersionInItsMarkupView) {
    editor->showAboutDialog();
    ORVAlertWindow* box = frontDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getNumButtons(), 1);
    EXPECT_TRUE(editor->getOverlay().isShown());
    ORVMarkdownView* view = nullptr;
    // The markup view has no name to look it up by here, so the box's direct children are searched
    // by type.
    for (juce::Component* c : box->getChildren())
        if (auto* v = dynamic_cast<ORVMarkdownView*>(c)) view = v;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getWidth(), 400);
    EXPECT_EQ(view->getHeight(), 220);
    EXPECT_TRUE(view->plainText().startsWith("Version 1.3.1\n")) << view->plainText();
    EXPECT_TRUE(view->plainText().contains("user manual"));
    // Compared by address: the box has to use the editor's own look-and-feel, so that it follows
    // the window's colour scheme.
    EXPECT_EQ(&view->getLookAndFeel(), editor->ownLookAndFeel());
    closeFront(1);
    // The editor counts its open dialogs, and closing the box must take it off that count.
    EXPECT_EQ(editor->openDialogCount(), 0);
}

TEST(Manual, OnlyAWebAddressIsOpened) {
    struct Case {
        const char* stored; // null: no setting
        bool opens;
    };
    // Schemes other than http and https are refused, as are plain paths, and the result is then an
    // empty URL. A local host over http counts as a web address.
    const Case cases[] = {{nullptr, true},
                          {"https://docs.example.org/orvel/manual.html", true},
                          {"http://localhost:8000/manual", true},
                          {"file:///usr/bin/xterm", false},
                          {"/usr/bin/xterm", false},
                          {"javascript:alert(1)", false},
                          {"", false}};
    for (const Case& c : cases) {
        juce::StringPairArray settings;
        // A null leaves the key out altogether, which is how the built-in address comes into use.
        if (c.stored != nullptr) settings.set("ManualLocation", c.stored);
        EditorOnDesktop window(true, settings);
        const juce::URL url = window.editor->manualURL();
        EXPECT_EQ(!url.isEmpty(), c.opens) << (c.stored ? c.stored : "(default)");
        if (c.opens && c.stored != nullptr) {
            // An accepted address must come back exactly as it was stored.
            EXPECT_EQ(url.toString(false), c.stored);
        }
    }
}

} // namespace

namespace {

// The framework runs a chosen item's action from the message queue: a window
// closed in between is not touched.
TEST(MenuActions, RunAfterTheWindowClosedDoNothing) {
    auto window = std::make_unique<EditorOnDesktop>();
    // The items are copies, so their actions outlive the menus they came from and the editor that
    // made them.
    std::vector<juce::PopupMenu::Item> items;
    for (const juce::PopupMenu& menu : {window->editor->polyphonyMenu(), window->editor->monitorMenu(),
                                        window->editor->specificTuningSubMenu(1), window->editor->mappingsMenu()})
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().action) items.push_back(it.getItem());
    // Makes sure that the loop below has actions from the menus to run; with an empty list it
    // would pass without a test.
    ASSERT_GT(items.size(), 40u);
    window->editor->removeFromDesktop();
    // Destroys the editor while the window object, and the processor in it, stay. The actions must
    // notice for themselves that the editor is gone.
    window->editor.reset();
    for (const auto& item : items) item.action();
    window.reset();
}

} // namespace
