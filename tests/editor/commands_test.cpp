// The command table, its keys and the menu bar: what is registered in which
// build, every command run from its menu item and from its key, and the
// active and ticked states at both ends of the bank.
#include "editor_gui_support.h"

#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace orvel_gui;

namespace {

// Opens an editor window for each test and drives its commands by menu or by key. The window owns
// the editor and the processor; the two raw pointers are borrowed from it, so after window.reset()
// they must not be used until open() has set them again.
struct Commands : ::testing::Test {
    std::unique_ptr<EditorOnDesktop> window;
    OrvelProcessorEditor* editor = nullptr;
    OrvelProcessor* processor = nullptr;

    void SetUp() override { open(); }
    void TearDown() override { window.reset(); }

    void open() {
        // The old window goes first; otherwise make_unique would build the second editor while the
        // first is still alive.
        window.reset();
        window = std::make_unique<EditorOnDesktop>();
        editor = window->editor.get();
        processor = window->processor.get();
        // Tests start with the bank refresh timer at rest. A failed ASSERT leaves open() but not
        // its caller; when that caller is SetUp(), GoogleTest then skips the test body.
        ASSERT_TRUE(pumpUntil([&] { return !editor->bankRefreshTimerForTests().isTimerRunning(); }, 2000));
    }
    juce::ApplicationCommandManager& commands() { return editor->applicationCommandManager(); }
    // Copies the state under the processor's lock and returns it by value, so callers can compare
    // it with no lock held. A copy shows the moment it was taken, so take a new one after running
    // a command.
    OrvelState_t snapshot() {
        const juce::ScopedLock sl(processor->stateLock);
        return processor->currentState();
    }
    unsigned long undoPosition() {
        const juce::ScopedLock sl(processor->stateLock);
        return processor->undoHistory().position();
    }
    // Asks the editor itself instead of reading the command manager's registered copy, so the
    // flags reflect the state at the time of the call.
    juce::ApplicationCommandInfo info(juce::CommandID id) {
        juce::ApplicationCommandInfo i(id);
        editor->getCommandInfo(id, i);
        return i;
    }
    bool active(juce::CommandID id) { return (info(id).flags & juce::ApplicationCommandInfo::isDisabled) == 0; }
    bool ticked(juce::CommandID id) { return (info(id).flags & juce::ApplicationCommandInfo::isTicked) != 0; }

    // What a menu item does when it is chosen.
    bool runFromMenu(juce::CommandID id) {
        // A command that no menu holds is refused, so a true result stands for both the item and
        // the dispatch. Passing true to invoke() posts the command to the message loop: the caller
        // has to pump before looking for its effect.
        if (!menuHolds(id)) return false;
        juce::ApplicationCommandTarget::InvocationInfo i(id);
        i.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
        return commands().invoke(i, true);
    }
    bool menuHolds(juce::CommandID id) {
        // The iterator stays on one menu level, so submenus are searched by recursion, which needs
        // a std::function because a lambda cannot name itself. An item counts when it is bound to
        // this editor's command manager; the same id on a plain item is not enough.
        std::function<bool(const juce::PopupMenu&)> search = [&](const juce::PopupMenu& m) {
            for (juce::PopupMenu::MenuItemIterator it(m); it.next();) {
                const juce::PopupMenu::Item& item = it.getItem();
                if (item.subMenu != nullptr && search(*item.subMenu)) return true;
                if (item.itemID == id && item.commandManager == &commands()) return true;
            }
            return false;
        };
        const juce::StringArray names = editor->getMenuBarNames();
        for (int k = 0; k < names.size(); ++k)
            if (search(editor->getMenuForIndex(k, names[k]))) return true;
        return false;
    }
    // The key of the command as the window's peer delivers it.
    void runFromKey(juce::CommandID id) {
        const juce::Array<juce::KeyPress> keys = commands().getKeyMappings()->getKeyPressesAssignedToCommand(id);
        ASSERT_FALSE(keys.isEmpty()) << id;
        press(keys[0]);
    }
    // Sends the key through the window's peer, so it takes the route of real input, from the
    // focused component up through its parents and their key listeners. The editor or one of its
    // children must have the focus first, or the key would not reach the command mappings.
    void press(const juce::KeyPress& key) {
        editor->grabKeyboardFocus();
        ASSERT_TRUE(pumpUntil([&] { return editor->hasKeyboardFocus(true); }, 1000));
        juce::ComponentPeer* peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
        // JUCE keeps the held modifiers in a global, so code that looks there sees the same state
        // as the key event carries. It is cleared right after, or later events would appear to
        // have the modifier still down.
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        peer->handleKeyPress(key);
        juce::ModifierKeys::currentModifiers = {};
        pump(10);
    }
    // Ends the dialogs a command has opened. exitModalState() completes through the message loop,
    // hence the pump after each call. Modal components can be stacked, so up to five are ended,
    // the current one first. The early return spares commands without a dialog the waits.
    void closeDialogs() {
        if (editor->openDialogCount() == 0 && juce::Component::getCurrentlyModalComponent() == nullptr) return;
        pump(30);
        for (int k = 0; k < 5 && juce::Component::getCurrentlyModalComponent() != nullptr; ++k) {
            juce::Component::getCurrentlyModalComponent()->exitModalState(0);
            pump(30);
        }
        EXPECT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 0; }, 2000));
    }
    void select(int index) {
        // Sets the index on the processor directly, without using the commands under test, so the
        // command manager has to be told to read the active states again.
        processor->setPatchIndex(static_cast<unsigned long>(index));
        pump(10);
        commands().commandStatusChanged();
    }
};

TEST_F(Commands, ThePlugInRegistersTheTableInOrderWithTheHighContrastPair) {
    juce::Array<juce::CommandID> ids;
    editor->getAllCommands(ids);
    const juce::Array<juce::CommandID> expected = {4100, 4101, 8221, 8222, 8198, 8214, 8212, 8213, 8211, 8192,
                                                   8193, 8194, 8195, 8196, 8197, 8226, 8227, 8228, 8229, 8230,
                                                   8199, 8200, 8201, 8202, 8203, 8205, 8206, 8207, 8208, 8209,
                                                   8210, 4104, 4105, 8217, 8216, 8218, 8215, 8219, 8223, 8224};
    // The comparison is by position, so moving a command within the table fails as much as
    // dropping one. The high-contrast pair is 8207 and 8208; 8220 must not appear here.
    EXPECT_EQ(ids, expected);
    // The list above is what the editor offers. This checks that the manager has registered each
    // id too, which key mappings and menu items depend on.
    for (juce::CommandID id : ids) EXPECT_NE(commands().getCommandForID(id), nullptr) << id;
}

TEST_F(Commands, TheStandaloneAddsItsOwnItems) {
    // An AudioProcessor reads the wrapper type while it is being constructed, so the type is set
    // before open() builds the new one. It is put back straight after, or processors made by later
    // tests would also count as standalone.
    window.reset();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    open();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_TRUE(editor->isStandalone());
    juce::Array<juce::CommandID> ids;
    editor->getAllCommands(ids);
    // The extra command sits right after Copy and Paste; in the plug-in this position holds 8221.
    EXPECT_EQ(ids[2], 8220);
    std::vector<int> file;
    const juce::PopupMenu menu = editor->getMenuForIndex(0, "File");
    // Separators have no command id, so -1 marks them. What follows the separator, 8220 and 8198,
    // is missing from the plug-in's File menu.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        file.push_back(it.getItem().isSeparator ? -1 : it.getItem().itemID);
    EXPECT_EQ(file, (std::vector<int>{8211, 8214, 8196, 8197, 8192, 8193, 8194, 8195, -1, 8220, 8198}));
    EXPECT_EQ(info(8220).shortName, "Audio/MIDI Settings...");
    const auto keys = commands().getKeyMappings()->getKeyPressesAssignedToCommand(8220);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0], juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0));
}

// The expected ticks and disabled items are the starting state of a newly opened editor: for
// example "Previous patch" is off because the first patch of the bank is selected.
TEST_F(Commands, TheMenuBarHoldsItsMenusInOrder) {
    EXPECT_EQ(editor->getMenuBarNames(), juce::StringArray({"File", "Edit", "View", "Help"}));
    // Separators as -1, submenus by their name.
    auto layout = [&](int index) {
        std::vector<std::string> out;
        // Flattens a menu into one string per item. A submenu gives "Appearance>" and then its
        // children with the prefix "Appearance/"; " *" marks a ticked item and " (off)" a disabled
        // one. Thus "Appearance/Light *" is the ticked, enabled item Light in that submenu.
        std::function<void(const juce::PopupMenu&, const std::string&)> walk = [&](const juce::PopupMenu& m,
                                                                                   const std::string& prefix) {
            for (juce::PopupMenu::MenuItemIterator it(m); it.next();) {
                const auto& item = it.getItem();
                if (item.isSeparator)
                    out.push_back(prefix + "-");
                else if (item.subMenu != nullptr) {
                    out.push_back(prefix + item.text.toStdString() + ">");
                    walk(*item.subMenu, prefix + item.text.toStdString() + "/");
                } else
                    out.push_back(prefix + item.text.toStdString() + (item.isTicked ? " *" : "") +
                                  (item.isEnabled ? "" : " (off)"));
            }
        };
        walk(editor->getMenuForIndex(index, editor->getMenuBarNames()[index]), "");
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(layout(0), (V{"Rename patch", "Save Patch", "Import Patch...", "Export Patch...", "Import Bank...",
                            "Export Bank...", "Reset Bank", "Reset Bank To Factory"}));
    EXPECT_EQ(layout(1), (V{"Undo (off)", "Redo (off)", "Copy (off)", "Paste (off)", "Copy Patch", "Paste Patch",
                            "Autofill Matrix", "Unmap Matrix", "Compactify Patch", "Randomize Patch", "Reset Patch"}));
    EXPECT_EQ(layout(2), (V{"Previous patch (off)", "Next patch", "Matrix View *", "Editor View", "Appearance>",
                            "Appearance/Light *", "Appearance/Dark", "Appearance/High-Contrast Light",
                            "Appearance/High-Contrast Dark", "Scale>", "Scale/100% *", "Scale/110%", "Scale/120%",
                            "Scale/130%", "Scale/150%", "Software rendering *", "Freeze feedback when inactive", "-",
                            "Show real-time feedback *", "Slow down feedback", "Disable feedback"}));
    EXPECT_EQ(layout(3), (V{"About Orvel V", "Orvel V Manual"}));
}

TEST_F(Commands, EachRowHasItsNameCategoryAndKey) {
    struct Row {
        juce::CommandID id;
        const char* name;
        const char* category;
        juce::KeyPress key; // keyCode 0: none
    };
    const int cmd = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;
    // The text character is 0, which KeyPress equality treats as matching whatever the other side
    // has. Letter case in the key code is ignored too, so a mapping stored with 'C' equals one
    // written with 'c'.
    auto k = [](int code, int mods) { return juce::KeyPress(code, juce::ModifierKeys(mods), 0); };
    const Row rows[] = {
        {4100, "Copy", "Edit", k('c', cmd)},
        {4101, "Paste", "Edit", k('v', cmd)},
        {4104, "Undo", "Edit", k('z', cmd)},
        {4105, "Redo", "Edit", k('z', cmd | shift)},
        {8192, "Import Bank...", "File", k('i', cmd | shift)},
        {8193, "Export Bank...", "File", k('e', cmd | shift)},
        {8194, "Reset Bank", "File", {}},
        {8195, "Reset Bank To Factory", "File", {}},
        {8196, "Import Patch...", "File", k('o', cmd)},
        {8197, "Export Patch...", "File", k('s', cmd | shift)},
        {8198, "Close Window", "File", k('w', cmd)},
        {8199, "Software rendering", "View", {}},
        {8200, "Freeze feedback when inactive", "View", {}},
        {8201, "Show real-time feedback", "View", {}},
        {8202, "Slow down feedback", "View", {}},
        {8203, "Disable feedback", "View", {}},
        {8205, "Light", "Appearance", {}},
        {8206, "Dark", "Appearance", {}},
        {8207, "High-Contrast Light", "Appearance", {}},
        {8208, "High-Contrast Dark", "Appearance", {}},
        {8209, "Next patch", "View", k(juce::KeyPress::downKey, cmd)},
        {8210, "Previous patch", "View", k(juce::KeyPress::upKey, cmd)},
        {8211, "Rename patch", "File", k('r', cmd)},
        {8212, "Copy Patch", "Edit", k('c', cmd | shift)},
        {8213, "Paste Patch", "Edit", k('v', cmd | shift)},
        {8214, "Save Patch", "File", k('s', cmd)},
        {8215, "Autofill Matrix", "Edit", k('l', cmd | shift)},
        {8216, "Randomize Patch", "Edit", k('n', cmd | shift)},
        {8217, "Reset Patch", "Edit", k('r', cmd | shift)},
        {8218, "Compactify Patch", "Edit", k('y', cmd | shift)},
        {8219, "Unmap Matrix", "Edit", k('u', cmd | shift)},
        {8221, "About Orvel V", "Help", {}},
        {8222, "Orvel V Manual", "Help", {}},
        {8223, "Matrix View", "View", k('i', cmd)},
        {8224, "Editor View", "View", k('e', cmd)},
        {8226, "100%", "Scale", {}},
        {8227, "110%", "Scale", {}},
        {8228, "120%", "Scale", {}},
        {8229, "130%", "Scale", {}},
        {8230, "150%", "Scale", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const juce::ApplicationCommandInfo i = info(r.id);
        EXPECT_EQ(i.categoryName, r.category);
        EXPECT_EQ(i.shortName, r.name);
        const auto keys = commands().getKeyMappings()->getKeyPressesAssignedToCommand(r.id);
        // A default KeyPress has key code 0, so the rows written with {} come here: the mapping
        // must be empty, and there is no key to look up.
        if (r.key.getKeyCode() == 0) {
            EXPECT_TRUE(keys.isEmpty());
            continue;
        }
        ASSERT_EQ(keys.size(), 1);
        EXPECT_EQ(keys[0], r.key);
        EXPECT_EQ(commands().getKeyMappings()->findCommandForKeyPress(r.key), r.id);
    }
    EXPECT_EQ(info(8221).description, "");
    EXPECT_EQ(info(8203).description, "Disable real-time feedback from the synth");
}

TEST_F(Commands, PreviousAndNextFollowTheEndsOfTheBank) {
    select(0);
    EXPECT_FALSE(active(8210));
    EXPECT_TRUE(active(8209));
    // The key is pressed although the command is inactive: the index must stay at 0 and not wrap
    // round to the end of the bank.
    press(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(snapshot().bankIndex, 0u);
    press(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(snapshot().bankIndex, 1u);

    select(199);
    EXPECT_TRUE(active(8210));
    EXPECT_FALSE(active(8209));
    // A refused command must leave no undo step either, so the position before the key press is
    // kept for comparison.
    const unsigned long position = undoPosition();
    press(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(snapshot().bankIndex, 199u);
    EXPECT_EQ(undoPosition(), position);
    EXPECT_TRUE(runFromMenu(8210));
    pump(20);
    EXPECT_EQ(snapshot().bankIndex, 198u);
}

// The steps build on each other. The GENERAL section allows neither command; an OSC module allows
// Copy, but Paste stays off until something has been copied. After that Paste is active for the
// OSC module and goes off again on an FX module, so the copied kind has to match the focused one.
TEST_F(Commands, CopyAndPasteFollowTheFocusedModule) {
    editor->focusOnModule({METAPATCH_SECTION_GENERAL, 0});
    EXPECT_FALSE(active(4100));
    EXPECT_FALSE(active(4101));
    editor->focusOnModule({METAPATCH_SECTION_OSC, 0});
    EXPECT_TRUE(active(4100));
    EXPECT_FALSE(active(4101));
    runFromKey(4100);
    EXPECT_TRUE(active(4101));
    editor->focusOnModule({METAPATCH_SECTION_FX, 0});
    EXPECT_FALSE(active(4101));
}

// One row per command: what it is run on and what shows that it ran.
struct Effect {
    juce::CommandID id;
    std::function<void(Commands&)> before;
    std::function<bool(Commands&)> ran;
};

// Builds a new set of rows on each call. They run in order on one window, so a row inherits what
// earlier ones left behind: 8206, 8207 and 8208 need no setup because each finds the appearance
// chosen by the row before it. Check such neighbours before moving or removing a row.
std::vector<Effect> effects() {
    auto settings = [](Commands& c) { return c.editor->settings(); };
    auto dialogShown = [](Commands& c) {
        // Allows two seconds for the dialog to appear, then closes it before reporting, so the
        // next row does not start behind a modal window.
        const bool shown = pumpUntil([&] { return c.editor->openDialogCount() > 0; }, 2000);
        c.closeDialogs();
        return shown;
    };
    auto undoStep = [](Commands& c) {
        return std::make_shared<unsigned long>(c.undoPosition());
    };
    // Shared by the lambdas that store a position and those that compare it. They outlive this
    // function, and the shared_ptr keeps the map alive with them.
    auto positions = std::make_shared<std::map<juce::CommandID, unsigned long>>();
    // Returns a setup step that files the current undo position under the command's id.
    auto rememberUndo = [positions, undoStep](juce::CommandID id) {
        return [positions, undoStep, id](Commands& c) { (*positions)[id] = *undoStep(c); };
    };
    // Passes when the command has added exactly one undo step: with 4 remembered, 5 passes, while
    // 4 (nothing pushed) and 6 (two steps) fail.
    auto oneUndoStep = [positions](juce::CommandID id) {
        return [positions, id](Commands& c) { return c.undoPosition() == (*positions)[id] + 1; };
    };
    auto nothing = [](Commands&) {};
    // Where a command toggles or selects a value, the setup first moves the editor away from the
    // result. Software rendering is switched on so that 8199 must end with it off, and feedback is
    // stopped so that the 30 ms interval has to come from 8201.
    return {
        {4101,
         [](Commands& c) {
             // Copies the module and then changes its parameter 1 to 3, so the paste has something
             // to put back. The copied value is the default one, because this row comes first
             // after open().
             c.editor->focusOnModule({METAPATCH_SECTION_OSC, 1});
             c.editor->copyModule({METAPATCH_SECTION_OSC, 1});
             c.editor->pushTransaction(patch_transaction_t::set(metapatch_module_coords_t{METAPATCH_SECTION_OSC, 1}, 1, 3));
         },
         [](Commands& c) {
             return c.snapshot().currentPatch.param[148 + 1] == patch_default().param[148 + 1];
         }},
        {4104,
         [=](Commands& c) {
             // The change gives Undo a step to take back. The position is stored after it, so the
             // command must land one lower; the check adds 1 on the left instead of subtracting
             // from an unsigned value.
             c.editor->pushTransaction(patch_transaction_t::set(metapatch_module_coords_t{METAPATCH_SECTION_OSC, 0}, 1, 7));
             rememberUndo(4104)(c);
         },
         [positions](Commands& c) { return c.undoPosition() + 1 == (*positions)[4104]; }},
        {4105,
         [=](Commands& c) {
             // Redo needs a step that has been undone. The position is stored after the undo, so
             // the command must raise it by one.
             c.editor->pushTransaction(patch_transaction_t::set(metapatch_module_coords_t{METAPATCH_SECTION_OSC, 0}, 1, 7));
             c.processor->undo();
             rememberUndo(4105)(c);
         },
         oneUndoStep(4105)},
        {8192, nothing, dialogShown},
        {8193, nothing, dialogShown},
        {8194, [](Commands& c) { c.processor->setPatchIndex(4); },
         [](Commands& c) { return patch_equal(c.snapshot().bank[7], patch_default()) && c.snapshot().bankIndex == 0; }},
        {8195, [](Commands& c) { c.processor->resetBank(); },
         [](Commands& c) {
             // The setup called resetBank(), so a match with the factory's slot 3 shows that the
             // command has filled the bank again.
             auto factory = std::make_unique<patch_t[]>(PATCH_BANK_SIZE);
             factory_bank_copy(factory.get());
             return patch_equal(c.snapshot().bank[3], factory[3]);
         }},
        {8196, nothing, dialogShown},
        {8197, nothing, dialogShown},
        {8198, nothing, [](Commands& c) { return c.editor->isShowing(); }},
        {8199, [](Commands& c) { c.editor->setUsesSoftwareRenderer(true); },
         [=](Commands& c) { return !settings(c)->getBoolValue("UseSoftwareRenderer", true); }},
        {8200, [](Commands& c) { c.editor->setFeedbackFreezesWhenInactive(false); },
         [=](Commands& c) { return settings(c)->getBoolValue("FeedbackFreezeWhenInactive", false); }},
        {8201, [](Commands& c) { c.editor->setFeedbackSpeed(ORVFeedbackSpeedOff); },
         [](Commands& c) { return c.editor->snapshotTimerForTests().getTimerInterval() == 30; }},
        {8202, nothing, [](Commands& c) { return c.editor->snapshotTimerForTests().getTimerInterval() == 100; }},
        {8203, nothing, [](Commands& c) { return !c.editor->snapshotTimerForTests().isTimerRunning(); }},
        {8205, [](Commands& c) { c.editor->setAppearance(2); }, [](Commands& c) { return c.editor->appearance() == 1; }},
        {8206, nothing, [](Commands& c) { return c.editor->appearance() == 2; }},
        {8207, nothing, [](Commands& c) { return c.editor->appearance() == 3; }},
        {8208, nothing, [](Commands& c) { return c.editor->appearance() == 4; }},
        {8209, [](Commands& c) { c.select(0); }, [](Commands& c) { return c.snapshot().bankIndex == 1; }},
        {8210, [](Commands& c) { c.select(5); }, [](Commands& c) { return c.snapshot().bankIndex == 4; }},
        {8211, nothing, dialogShown},
        {8212, [](Commands&) { juce::SystemClipboard::copyTextToClipboard("nothing"); },
         [](Commands& c) {
             // The clipboard must hold the current patch as a record of PATCH_RECORD_SIZE bytes in
             // Base64. The setup put other text there first, so a patch copied earlier cannot
             // satisfy the check.
             unsigned char record[PATCH_RECORD_SIZE];
             patch_write(c.snapshot().currentPatch, record);
             return juce::SystemClipboard::getTextFromClipboard() == juce::Base64::toBase64(record, sizeof record);
         }},
        {8213,
         [](Commands& c) {
             // Puts a patch on the clipboard in the same Base64 form that 8212 writes. The new
             // name tells the pasted patch from the one that was there.
             patch_t p = patch_test();
             std::strcpy(p.name, "Pasted");
             unsigned char record[PATCH_RECORD_SIZE];
             patch_write(p, record);
             juce::SystemClipboard::copyTextToClipboard(juce::Base64::toBase64(record, sizeof record));
             (void)c;
         },
         [](Commands& c) { return std::string(c.snapshot().currentPatch.name) == "Pasted"; }},
        {8214,
         [](Commands& c) {
             // The edit goes to the current patch, so saving has something to carry over before
             // the bank slot and the current patch are compared.
             c.editor->pushTransaction(patch_transaction_t::set(metapatch_module_coords_t{METAPATCH_SECTION_OSC, 0}, 1, 9));
         },
         [](Commands& c) { return patch_equal(c.snapshot().bank[c.snapshot().bankIndex], c.snapshot().currentPatch); }},
        {8215, rememberUndo(8215), oneUndoStep(8215)},
        {8216, [](Commands& c) { c.editor->resetCurrentPatch(); },
         [](Commands& c) { return std::string(c.snapshot().currentPatch.name) == "(random)"; }},
        {8217, [](Commands& c) { c.editor->randomizeCurrentPatch(); },
         [](Commands& c) { return patch_equal(c.snapshot().currentPatch, patch_default()); }},
        {8218, rememberUndo(8218), oneUndoStep(8218)},
        {8219, rememberUndo(8219), oneUndoStep(8219)},
        {8221, nothing, [](Commands&) { return true; }},
        {8222, nothing, [](Commands&) { return true; }},
        {8223, [](Commands& c) { c.editor->focusOnModule({METAPATCH_SECTION_OSC, 0}); },
         [](Commands& c) { return !c.snapshot().inAdvancedView; }},
        {8224, [](Commands& c) { c.editor->perform(juce::ApplicationCommandTarget::InvocationInfo(8223)); },
         [](Commands& c) { return c.snapshot().inAdvancedView; }},
        {8226, [](Commands& c) { c.editor->setUIScaleFactor(1.5f); },
         [](Commands& c) { return c.editor->uiScaleFactor() == 1.0f; }},
        {8227, nothing, [](Commands& c) { return juce::roundToInt(c.editor->uiScaleFactor() * 100) == 110; }},
        {8228, nothing, [](Commands& c) { return juce::roundToInt(c.editor->uiScaleFactor() * 100) == 120; }},
        {8229, nothing, [](Commands& c) { return juce::roundToInt(c.editor->uiScaleFactor() * 100) == 130; }},
        {8230, nothing, [](Commands& c) { return juce::roundToInt(c.editor->uiScaleFactor() * 100) == 150; }},
    };
}

TEST_F(Commands, EveryCommandRunsFromItsMenuItemAndFromItsKey) {
    // The menu pass comes first; the key pass then starts again with a new editor and processor
    // and a new set of rows.
    for (bool byKey : {false, true}) {
        open();
        for (const Effect& e : effects()) {
            const bool hasKey = !commands().getKeyMappings()->getKeyPressesAssignedToCommand(e.id).isEmpty();
            // A skipped row does not run its setup either, so in the key pass the remaining rows
            // follow one another with different starting states than in the menu pass.
            if (byKey && !hasKey) continue;
            // The plug-in's File menu has no "Close Window"; its key stays.
            if (!byKey && e.id == 8198) continue;
            SCOPED_TRACE(std::to_string(e.id) + (byKey ? " by key" : " from the menu"));
            e.before(*this);
            pump(10);
            // The setups change the editor and processor directly, so the manager is told to
            // refresh its active states before the command is tried.
            commands().commandStatusChanged();
            if (byKey) {
                runFromKey(e.id);
            } else {
                // Checked apart from the run, so that a failure tells a missing menu item from a
                // command that was refused.
                EXPECT_TRUE(menuHolds(e.id));
                EXPECT_TRUE(runFromMenu(e.id));
            }
            // The menu route posts its command, so the message loop has to run before the effect
            // can be read.
            pump(20);
            EXPECT_TRUE(e.ran(*this));
            // Covers rows whose own check closes nothing; a dialog left open would block the
            // keyboard focus that the next key press needs.
            closeDialogs();
        }
    }
}

TEST_F(Commands, TickedStatesFollowTheSettings) {
    editor->setAppearance(0);
    // No system scheme here: "Automatic" is not offered and "Light" shows it.
    EXPECT_TRUE(ticked(8205));
    EXPECT_FALSE(ticked(8206));
    // Appearance 4 is the high-contrast dark choice. The ticks behave as an exclusive group, so
    // the earlier Light tick must go when the new one appears.
    editor->setAppearance(4);
    EXPECT_TRUE(ticked(8208));
    EXPECT_FALSE(ticked(8205));
    // The scale items must recognise the float 1.1f as 110%, and 100% must lose its tick.
    editor->setUIScaleFactor(1.1f);
    EXPECT_TRUE(ticked(8227));
    EXPECT_FALSE(ticked(8226));
    editor->setFeedbackSpeed(ORVFeedbackSpeedSlow);
    EXPECT_TRUE(ticked(8202));
    EXPECT_FALSE(ticked(8201));
    editor->setUsesSoftwareRenderer(false);
    EXPECT_FALSE(ticked(8199));
    editor->setUsesSoftwareRenderer(true);
    EXPECT_TRUE(ticked(8199));
    EXPECT_FALSE(ticked(8200));
    editor->setFeedbackFreezesWhenInactive(true);
    EXPECT_TRUE(ticked(8200));
    EXPECT_TRUE(ticked(8223));
    // perform() is called on the editor directly and not posted as in runFromMenu(), so the ticks
    // can be read without pumping.
    editor->perform(juce::ApplicationCommandTarget::InvocationInfo(8224));
    EXPECT_TRUE(ticked(8224));
    EXPECT_FALSE(ticked(8223));
}

} // namespace
