// The tuning menu: its slot submenus with every built-in tuning, the
// reference-tone dialog, the tuning-file imports with their message boxes,
// and the undo step of every change.
#include "editor/tuning/tuning_builtin.h"
#include "editor/tuning/tuning_import.h"
#include "editor_gui_support.h"
#include "menu_support.h"

#include <cstring>

using namespace orvel_gui;

namespace {

// Each test gets a fresh window, which owns both the editor and the processor. The two raw
// pointers are only shortcuts into it and dangle once TearDown resets the window.
struct TuningMenu : ::testing::Test {
    std::unique_ptr<EditorOnDesktop> window;
    OrvelProcessorEditor* editor = nullptr;
    OrvelProcessor* processor = nullptr;
    juce::File folder;

    void SetUp() override {
        window = std::make_unique<EditorOnDesktop>();
        editor = window->editor.get();
        processor = window->processor.get();
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("orvel-tuning-menu", "", false);
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder or before the bank refresh timer has stopped.
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_TRUE(pumpUntil([&] { return !editor->bankRefreshTimerForTests().isTimerRunning(); }, 2000));
    }
    void TearDown() override {
        // The window goes first, so no editor is left alive when the folder it imported from is
        // deleted.
        window.reset();
        folder.deleteRecursively();
    }

    // Returns the slot by value. A test can therefore hold a copy from before a change and compare
    // it with a later one.
    OrvelTuning_t slot(unsigned long k) { return processor->tuning(k); }
    // The lock is held until the position has been read. Tests compare two positions: an equal one
    // means no undo step was added, one higher means exactly one was.
    unsigned long undoPosition() {
        const juce::ScopedLock sl(processor->stateLock);
        return processor->undoHistory().position();
    }
    // Uses EXPECT because ASSERT needs a function that returns void. After a failed write the file
    // is still returned, and the test goes on with the failure recorded.
    juce::File write(const char* name, const juce::String& text) {
        juce::File f = folder.getChildFile(name);
        EXPECT_TRUE(f.replaceWithText(text));
        return f;
    }
    // The message box in front once it is shown: its title and message; closed.
    std::pair<juce::String, juce::String> takeMessageBox() {
        ORVAlertWindow* box = nullptr;
        // On a timeout the caller gets two empty strings instead of a null box, so its check of
        // the title fails cleanly.
        if (!pumpUntil(
                [&] {
                    box = dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent());
                    return box != nullptr;
                },
                1000))
            return {};
        // Both strings are copied out before the modal state ends, because the box may be deleted
        // after that.
        std::pair<juce::String, juce::String> seen{box->getName(), box->getProperties()["message"].toString()};
        box->exitModalState(1);
        // JUCE finishes a modal dismissal through the message loop, so the loop has to run until
        // the editor counts no open dialog. Otherwise the next wait for a modal component could
        // start with this one unfinished.
        pumpUntil([&] { return editor->openDialogCount() == 0; }, 1000);
        return seen;
    }
};

// Compares raw bytes, so one differing fraction step in a single note is enough to make two tables
// unequal.
bool sameTable(const tuning_table_t& a, const tuning_table_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The length is capped at 16, so a name that fills its field without a terminator is not read past
// its end.
juce::String nameOf(const OrvelTuning_t& t) { return juce::String::fromUTF8(t.name, (int)strnlen(t.name, 16)); }

TEST_F(TuningMenu, ListsMTSESPAndTheEightSlotsWithNamesAndTheGlobalOne) {
    juce::PopupMenu menu = editor->tuningsSubMenu();
    const juce::StringArray texts = menuTexts(menu);
    // Ten entries are the client item, a separator and eight slots. The slot shown as TUNk
    // therefore sits at index k + 1, for example TUN2 at 3. The assert also guards the indexing
    // below.
    ASSERT_EQ(texts.size(), 10);
    EXPECT_EQ(texts[0], "MTS-ESP Client");
    EXPECT_FALSE(menuItem(menu, {"MTS-ESP Client"})->isTicked);
    EXPECT_EQ(texts[1], "-");
    EXPECT_EQ(texts[2], "TUN1 (global)");
    for (int k = 2; k <= 8; ++k) EXPECT_EQ(texts[k + 1], "TUN" + juce::String(k));

    // Slot arguments count from zero while labels count from one: slot 2 is shown as TUN3 and
    // stands at index 4. Making it global also has to take the mark off TUN1.
    editor->setTuning(2, "Pelog", tuning_builtins()[0].definition, false);
    processor->setGlobalTuningIndex(2);
    const juce::StringArray renamed = menuTexts(editor->tuningsSubMenu());
    EXPECT_EQ(renamed[2], "TUN1");
    EXPECT_EQ(renamed[4], "TUN3 Pelog (global)");
    // The slot the current patch plays is ticked.
    const unsigned long active = processor->activeTuning();
    // Built anew, since the menu made at the start holds the entries of that moment.
    juce::PopupMenu again = editor->tuningsSubMenu();
    for (unsigned long k = 0; k < ORVEL_TUNING_SLOTS; ++k)
        EXPECT_EQ(menuItem(again, {("TUN" + juce::String((int)k + 1)).toRawUTF8()})->isTicked, k == active) << k;
    // Slot 2 is already the global one, so its own item is disabled. Choosing the item in slot 5
    // moves the global index there.
    EXPECT_FALSE(menuItem(editor->specificTuningSubMenu(2), {"Set As Global Tuning"})->isEnabled);
    ASSERT_TRUE(chooseMenuItem(editor->specificTuningSubMenu(5), {"Set As Global Tuning"}));
    EXPECT_EQ(processor->currentState().globalTuningIndex, 5u);
    // A name too long for the slot keeps its first 15 characters.
    editor->setTuning(6, "  A tuning name far too long  ", tuning_definition_default, false);
    EXPECT_EQ(nameOf(slot(6)), "A tuning name f");
    EXPECT_EQ(slot(6).name[15], '\0');
}

TEST_F(TuningMenu, SlotSubmenuHoldsTheBuiltInsInGroupsAndEachStoresItsTable) {
    juce::PopupMenu menu = editor->specificTuningSubMenu(1);
    const juce::StringArray texts = menuTexts(menu);
    // Guards the fixed indices 0 to 5 read below.
    ASSERT_GE(texts.size(), 8);
    EXPECT_EQ(texts[0], "Set As Global Tuning");
    EXPECT_EQ(texts[1], "-");
    EXPECT_EQ(texts[2], "Import SCL/KBM/both/SYX...");
    EXPECT_EQ(texts[3], "-");
    EXPECT_EQ(texts[4], "None (12edo)");
    EXPECT_EQ(texts[5], "12edo with reference tone (A4)...");
    juce::StringArray headers;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().isSectionHeader) headers.add(it.getItem().text);
    EXPECT_EQ(headers, juce::StringArray({"Non-Western", "Well Temperament", "Meantone", "Just Intonation",
                                          "Non-Octave", "Equal Temperament"}));
    // Six fixed entries, one header per group and one entry per built-in must account for the
    // whole menu. A built-in left out of every group, or listed twice, changes the sum.
    EXPECT_EQ(texts.size(), 6 + headers.size() + static_cast<int>(tuning_builtins().size()));

    unsigned long undo = undoPosition();
    // The submenu is rebuilt for each built-in and the choice made by label, so a label wired to
    // another entry's table shows up as a table or name mismatch.
    for (const tuning_builtin_t& b : tuning_builtins()) {
        SCOPED_TRACE(b.label);
        ASSERT_TRUE(chooseMenuItem(editor->specificTuningSubMenu(1), {b.label}));
        const OrvelTuning_t stored = slot(1);
        EXPECT_TRUE(sameTable(stored.table, b.definition.tuning_table()));
        EXPECT_EQ(nameOf(stored), b.name);
        // Fifteen bytes and a terminator fill the 16-byte name field, so no built-in name is cut
        // when stored.
        EXPECT_LE(std::strlen(b.name), 15u);
        // The expected position moves along with the loop, so a choice that added no step or two
        // steps fails at its own label.
        EXPECT_EQ(undoPosition(), ++undo);
    }
    // The default tuning is stored with an empty name, which the toolbar and the slot menu then
    // show as the bare TUN label.
    ASSERT_TRUE(chooseMenuItem(editor->specificTuningSubMenu(1), {"None (12edo)"}));
    EXPECT_TRUE(sameTable(slot(1).table, tuning_definition_default.tuning_table()));
    EXPECT_EQ(nameOf(slot(1)), "");
    // One undo brings the previous tuning back.
    processor->undo();
    // The loop left the last built-in in the slot, so that is the name a single undo must restore.
    EXPECT_EQ(nameOf(slot(1)), tuning_builtins().back().name);
}

TEST_F(TuningMenu, TheToolbarShowsTheActiveSlotsName) {
    const unsigned long active = processor->activeTuning();
    // The active index picks a submenu below, so it has to be a real slot.
    ASSERT_LT(active, ORVEL_TUNING_SLOTS);
    ORVToolbarButton& button = *editor->toolbarButton("Tuning");
    EXPECT_EQ(button.getText(), "TUN" + juce::String((int)active + 1));
    ASSERT_TRUE(chooseMenuItem(editor->specificTuningSubMenu(active), {"19edo"}));
    // The button is read right after the choice with no pumping in between, so its text has to be
    // updated synchronously.
    EXPECT_EQ(button.getText(), "19edo");
    ASSERT_TRUE(chooseMenuItem(editor->specificTuningSubMenu(active), {"None (12edo)"}));
    EXPECT_EQ(button.getText(), "TUN" + juce::String((int)active + 1));
}

TEST_F(TuningMenu, ReferenceToneRefusesWhatIsOutOfRangeAndStoresTheRest) {
    struct Case {
        const char* typed;
        bool stored;
        const char* name;
        // The reference in thousandths of a hertz: a typed 440 becomes 440000. Refused rows never
        // reach the check that reads this field or the name.
        uint32_t mhz;
    };
    // The rows sit on both limits: 0 and 16000 are refused while 15999 is stored. Empty text is
    // refused as well, not taken as the default 440.
    const Case cases[] = {{"0", false, "", 0},          {"16000", false, "", 0}, {"", false, "", 0},
                          {"440", true, "A4=440Hz", 440000}, {"432", true, "A4=432Hz", 432000},
                          {"15999", true, "A4=15999Hz", 15999000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const OrvelTuning_t before = slot(3);
        const unsigned long undo = undoPosition();
        ASSERT_TRUE(chooseMenuItem(editor->specificTuningSubMenu(3), {"12edo with reference tone (A4)..."}));
        ORVAlertWindow* dialog = nullptr;
        // The assignment inside the condition keeps the pointer of the last poll, so after the
        // assert the dialog is known to be non-null.
        ASSERT_TRUE(pumpUntil(
            [&] { return (dialog = dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent())); },
            1000));
        EXPECT_EQ(dialog->getName(), "12edo with reference tone");
        juce::TextEditor* field = dialog->getTextEditor("frequency");
        ASSERT_NE(field, nullptr);
        // The field starts at 440 whatever the slot holds. The 15999 row opens the dialog after
        // 432 was stored and still finds 440.
        EXPECT_EQ(field->getText(), "440");
        EXPECT_TRUE(pumpUntil([&] { return field->hasKeyboardFocus(false); }, 1000));
        field->setText(c.typed);
        // Result 1 confirms the dialog; the end of this test uses 0 for Cancel.
        dialog->exitModalState(1);
        if (!c.stored) {
            const auto [title, message] = takeMessageBox();
            EXPECT_EQ(title, "Invalid Frequency");
            EXPECT_TRUE(message.isNotEmpty());
            const OrvelTuning_t after = slot(3);
            // The comparison covers the whole slot, so a refused value may change neither the name
            // nor the table.
            EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
            EXPECT_EQ(undoPosition(), undo);
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 0; }, 1000));
        EXPECT_EQ(nameOf(slot(3)), c.name);
        // Note 69 is A4. Comparing whole tables shows that the typed frequency was tied to that
        // note and scaled to thousandths.
        EXPECT_TRUE(sameTable(slot(3).table, tuning_definition_t::equal_temperament({c.mhz, 69}).tuning_table()));
        EXPECT_EQ(undoPosition(), undo + 1);
    }
    // Five digits at most, digits only; Cancel stores nothing.
    const unsigned long undo = undoPosition();
    editor->showReferenceToneDialog(3);
    ORVAlertWindow* dialog = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] { return (dialog = dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent())); }, 1000));
    juce::TextEditor* field = dialog->getTextEditor("frequency");
    // With the old 440 selected, the insertion replaces it. Left in place, it would take three of
    // the five allowed digits.
    field->selectAll();
    // The x is filtered out, leaving 44123456, and the limit of five then keeps 44123.
    field->insertTextAtCaret("4x4123456");
    EXPECT_EQ(field->getText(), "44123");
    dialog->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 0; }, 1000));
    EXPECT_EQ(undoPosition(), undo);
}

// Twelve pitches follow the count. Those with a decimal point are cents, and the closing 2/1 is a
// ratio, the octave.
const char* const TWELVE_TET =
    "! 12tet.scl\n!\nTwelve-tone equal temperament\n 12\n!\n 100.0\n 200.0\n 300.0\n 400.0\n 500.0\n 600.0\n"
    " 700.0\n 800.0\n 900.0\n 1000.0\n 1100.0\n 2/1\n";
// An empty map, so keys follow the scale step by step. Notes 0 to 127 are covered, 60 is the
// middle note, and note 69 is set to 432 Hz.
const char* const A432 = "! a432.kbm\n0\n0\n127\n60\n69\n432.0\n0\n";

TEST_F(TuningMenu, ChosenFilesImportOrFailWithTheirMessage) {
    const juce::File scl = write("Equal.scl", TWELVE_TET);
    // The capital extension matters: the two-scales row only gets its message if this file is also
    // recognised as a scale.
    const juce::File scl2 = write("Other.SCL", TWELVE_TET);
    const juce::File kbm = write("a432.kbm", A432);
    // The line that should hold the note count is a word, so parsing fails although the extension
    // is right.
    const juce::File badScl = write("bad.scl", "! bad\nA scale\n three\n");
    const juce::File text = write("notes.txt", "nothing");
    // A bulk dump of an octave-up table named "Up", a timing byte inside.
    juce::MemoryOutputStream dump;
    for (int b : {0xF0, 0x7E, 0x00, 0x08, 0x01, 0x00}) dump.writeByte((char)b);
    dump.writeByte('U');
    dump.writeByte('p');
    // Two letters and fourteen zeros fill the sixteen characters of the name.
    for (int k = 2; k < 16; ++k) dump.writeByte(0);
    // If the import counted this byte as data, every following note entry would shift by one and
    // the table checks at the end of the test would fail.
    dump.writeByte((char)0xF8);
    // Three bytes per note: the semitone, then a fraction of zero. The cap keeps the top notes
    // within a data byte, so note 60 becomes 72 while 115 and all above it become 127.
    for (int n = 0; n < 128; ++n) {
        dump.writeByte((char)std::min(n + 12, 127));
        dump.writeByte(0);
        dump.writeByte(0);
    }
    dump.writeByte(0);
    dump.writeByte((char)0xF7);
    const juce::File syx = folder.getChildFile("up.syx");
    ASSERT_TRUE(syx.replaceWithData(dump.getData(), dump.getDataSize()));
    const unsigned char noise[] = {0xF0, 0x01, 0x02, 0xF7};
    const juce::File notADump = folder.getChildFile("noise.syx");
    ASSERT_TRUE(notADump.replaceWithData(noise, sizeof noise));
    // Never created, so reading it fails.
    const juce::File missing = folder.getChildFile("gone.syx");

    struct Case {
        const char* what;
        juce::Array<juce::File> files;
        const char* message; // null: imported
        const char* name;
    };
    // The order of files within a row matters: a scale after a dump and a dump after a scale give
    // different messages. The same mapping listed twice counts as two. With a scale and a mapping
    // the name comes from the scale, even when the mapping is listed first, and a dump brings its
    // own name.
    const Case cases[] = {
        {"scale alone", {scl}, nullptr, "Equal"},
        {"scale and mapping", {kbm, scl}, nullptr, "Equal"},
        {"mapping alone", {text, kbm}, nullptr, "a432"},
        {"dump", {syx}, nullptr, "Up"},
        {"two scales", {scl, scl2}, "Only one SCL file can be imported at a time.", nullptr},
        {"two mappings", {kbm, kbm}, "Only one KBM file can be imported at a time.", nullptr},
        {"scale after dump", {syx, scl}, "SCL files cannot be imported with SYX files.", nullptr},
        {"mapping after dump", {syx, kbm}, "KBM files cannot be imported with SYX files.", nullptr},
        {"dump after scale", {scl, syx}, "SYX files cannot be imported with other files.", nullptr},
        {"two dumps", {syx, syx}, "Only one SYX file can be imported at a time.", nullptr},
        {"nothing usable", {text}, "No valid tuning data found in the given files.", nullptr},
        {"bad scale", {badScl}, "Unable to parse the SCL file.", nullptr},
        {"not a dump", {notADump}, "The file is not a valid tuning file.", nullptr},
        {"unreadable", {missing}, "Unable to read the file.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts a known name in the slot, so an earlier row's result cannot pass for this one's.
        // The undo position is read afterwards, so this call does not count towards the import's
        // step.
        editor->setTuning(4, "Before", tuning_definition_default, false);
        const OrvelTuning_t before = slot(4);
        const unsigned long undo = undoPosition();
        const bool imported = editor->importTuningFromChosenFiles(4, c.files);
        EXPECT_EQ(imported, c.message == nullptr);
        if (c.message != nullptr) {
            const auto [title, message] = takeMessageBox();
            EXPECT_EQ(title, "Import failed");
            EXPECT_EQ(message, c.message);
            const OrvelTuning_t after = slot(4);
            EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
            EXPECT_EQ(undoPosition(), undo);
            continue;
        }
        EXPECT_EQ(nameOf(slot(4)), c.name);
        EXPECT_EQ(undoPosition(), undo + 1);
        // Gives a message box that was wrongly posted time to appear before the dialogs are
        // counted.
        pump(20);
        EXPECT_EQ(editor->openDialogCount(), 0);
    }
    // What the imports stored: the 12-tone scale is the identity, A4 = 432 Hz
    // lowers every note alike, the dump raises by an octave.
    ASSERT_TRUE(editor->importTuningFromChosenFiles(4, {scl}));
    EXPECT_TRUE(sameTable(slot(4).table, tuning_definition_default.tuning_table()));
    ASSERT_TRUE(editor->importTuningFromChosenFiles(4, {scl, kbm}));
    // The fraction counts in 1/16384 of a semitone. At 432 Hz, A4 lies about 0.318 semitones below
    // 69, so the sum is near 68.682, and the tolerance is one fraction step.
    const double a4 = slot(4).table.semitone[69] + slot(4).table.fraction[69] / 16384.0;
    EXPECT_NEAR(a4, 69.0 + 12.0 * std::log2(432.0 / 440.0), 1.0 / 16384.0);
    ASSERT_TRUE(editor->importTuningFromChosenFiles(4, {syx}));
    EXPECT_EQ(slot(4).table.semitone[60], 72);
    EXPECT_EQ(slot(4).table.semitone[127], 127);
}

TEST_F(TuningMenu, TheImportChooserIsTitledAndACancelChangesNothing) {
    const OrvelTuning_t before = slot(0);
    const unsigned long undo = undoPosition();
    ASSERT_TRUE(chooseMenuItem(editor->specificTuningSubMenu(0), {"Import SCL/KBM/both/SYX..."}));
    // The dialog count and the overlay are checked before any pumping, so both must change as soon
    // as the item is chosen, ahead of the chooser becoming modal.
    EXPECT_EQ(editor->openDialogCount(), 1);
    EXPECT_TRUE(editor->getOverlay().isShown());
    juce::Component* modal = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (modal = juce::Component::getCurrentlyModalComponent()) != nullptr; }, 2000));
    EXPECT_EQ(modal->getName(), "Import tuning (SCL/KBM/both/SYX)");
    modal->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 0; }, 2000));
    EXPECT_FALSE(editor->getOverlay().isShown());
    const OrvelTuning_t after = slot(0);
    EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
    EXPECT_EQ(undoPosition(), undo);
}

} // namespace

namespace {

TEST_F(TuningMenu, MTSESPClientSwitchesAndHidesTheSlots) {
    ASSERT_TRUE(chooseMenuItem(editor->tuningsSubMenu(), {"MTS-ESP Client"}));
    EXPECT_TRUE(processor->isMTSESPEnabled());
    juce::PopupMenu menu = editor->tuningsSubMenu();
    // Whether a tuning master is connected depends on the machine running the test, so both menus
    // are accepted. In either case the slots are gone.
    EXPECT_EQ(menuTexts(menu), juce::StringArray(processor->isMTSESPConnected()
                                                     ? juce::StringArray({"MTS-ESP Client", "(connected)"})
                                                     : juce::StringArray({"MTS-ESP Client"})));
    EXPECT_TRUE(menuItem(menu, {"MTS-ESP Client"})->isTicked);
    EXPECT_EQ(editor->toolbarButton("Tuning")->getText(), "MTS-ESP");
    EXPECT_TRUE(editor->mtsPollTimerForTests().isTimerRunning());
    EXPECT_EQ(editor->mtsPollTimerForTests().getTimerInterval(), 2000);
    // Choosing the same item again switches the client off, which brings back all ten entries and
    // stops the poll timer.
    ASSERT_TRUE(chooseMenuItem(menu, {"MTS-ESP Client"}));
    EXPECT_FALSE(processor->isMTSESPEnabled());
    EXPECT_EQ(menuTexts(editor->tuningsSubMenu()).size(), 10);
    EXPECT_FALSE(editor->mtsPollTimerForTests().isTimerRunning());
}

} // namespace
