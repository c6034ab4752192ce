// The window's command table, its key presses and the menu bar built from it.
// Every menu item and key runs a command of this table; its active and
// ticked states are computed when the framework asks.
#include "editor/OrvelProcessorEditor.h"

#include "editor/ORVStandaloneHooks.h"
#include "editor/components/look/ORVPlatform.h"

namespace {

// These ids tie the tables, the menus, getCommandInfo and perform() together. Each value must be
// unique, since lookups go by value alone, and must not be 0, which JUCE treats as no command.
// They are written out rather than counted up, so adding one does not shift the others.
enum ORVCommand : juce::CommandID {
    ORVCommandCopy = 4100,
    ORVCommandPaste = 4101,
    ORVCommandUndo = 4104,
    ORVCommandRedo = 4105,
    ORVCommandImportBank = 8192,
    ORVCommandExportBank = 8193,
    ORVCommandResetBank = 8194,
    ORVCommandResetBankToFactory = 8195,
    ORVCommandImportPatch = 8196,
    ORVCommandExportPatch = 8197,
    ORVCommandCloseWindow = 8198,
    ORVCommandSoftwareRendering = 8199,
    ORVCommandFreezeFeedback = 8200,
    ORVCommandFeedbackFast = 8201,
    ORVCommandFeedbackSlow = 8202,
    ORVCommandFeedbackOff = 8203,
    ORVCommandAppearanceAutomatic = 8204,
    ORVCommandAppearanceLight = 8205,
    ORVCommandAppearanceDark = 8206,
    ORVCommandAppearanceHighContrastLight = 8207,
    ORVCommandAppearanceHighContrastDark = 8208,
    ORVCommandNextPatch = 8209,
    ORVCommandPreviousPatch = 8210,
    ORVCommandRenamePatch = 8211,
    ORVCommandCopyPatch = 8212,
    ORVCommandPastePatch = 8213,
    ORVCommandSavePatch = 8214,
    ORVCommandAutofillMatrix = 8215,
    ORVCommandRandomizePatch = 8216,
    ORVCommandResetPatch = 8217,
    ORVCommandCompactifyPatch = 8218,
    ORVCommandUnmapMatrix = 8219,
    ORVCommandAudioSettings = 8220,
    ORVCommandAbout = 8221,
    ORVCommandManual = 8222,
    ORVCommandMatrixView = 8223,
    ORVCommandEditorView = 8224,
    ORVCommandScale100 = 8226,
    ORVCommandScale110 = 8227,
    ORVCommandScale120 = 8228,
    ORVCommandScale130 = 8229,
    ORVCommandScale150 = 8230,
};

// JUCE maps commandModifier to the Command key on macOS and to Ctrl elsewhere, so one table serves
// all platforms.
constexpr int CMD = juce::ModifierKeys::commandModifier;
constexpr int SHIFT_CMD = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;

// The fixed part of a command: its texts and default key. Whether it is active or ticked depends
// on the moment and is worked out in getCommandInfo.
struct CommandRow {
    ORVCommand id;
    const char* name;
    const char* description;
    const char* category;
    // This field alone decides whether a shortcut is registered: a row with a key but modifiers 0
    // would get none.
    int modifiers; // 0: no key
    // Either a character such as 'c' or a JUCE key code such as KeyPress::downKey. Letters are
    // written in lower case even with Shift, which belongs in modifiers.
    int key;
};

// The order here has no effect, because rows are found by id; the menus set their own order. A new
// command needs an enum value, a row here, an entry in getAllCommands, a case in perform() and, to
// be seen, a place in getMenuForIndex. Each pair of modifiers and key must stay unique: Command+C
// copies a module, while Shift+Command+C copies the patch.
const CommandRow commandRows[] = {
    {ORVCommandCopy, "Copy", "Copy the selected module", "Edit", CMD, 'c'},
    {ORVCommandPaste, "Paste", "Paste the contents of module clipboard into the selected module", "Edit", CMD, 'v'},
    {ORVCommandUndo, "Undo", "Undo the last change", "Edit", CMD, 'z'},
    {ORVCommandRedo, "Redo", "Redo the last undo", "Edit", SHIFT_CMD, 'z'},
    {ORVCommandImportBank, "Import Bank...", "Import a bank from a file", "File", SHIFT_CMD, 'i'},
    {ORVCommandExportBank, "Export Bank...", "Export the current bank to a file", "File", SHIFT_CMD, 'e'},
    {ORVCommandResetBank, "Reset Bank", "Reset the entire bank", "File", 0, 0},
    {ORVCommandResetBankToFactory, "Reset Bank To Factory", "Reset the entire bank to the factory state", "File", 0, 0},
    {ORVCommandImportPatch, "Import Patch...", "Import a patch from a file, replacing the current patch", "File", CMD,
     'o'},
    {ORVCommandExportPatch, "Export Patch...", "Export the currently edited patch to a file", "File", SHIFT_CMD, 's'},
    {ORVCommandCloseWindow, "Close Window", "Close the editor window", "File", CMD, 'w'},
    {ORVCommandSoftwareRendering, "Software rendering", "Use software rendering (slower, but always supported)",
     "View", 0, 0},
    {ORVCommandFreezeFeedback, "Freeze feedback when inactive", "Lightens the load when the editor is not in use",
     "View", 0, 0},
    {ORVCommandFeedbackFast, "Show real-time feedback", "Show real-time feedback from the synth", "View", 0, 0},
    {ORVCommandFeedbackSlow, "Slow down feedback", "Slow down real-time feedback from the synth", "View", 0, 0},
    {ORVCommandFeedbackOff, "Disable feedback", "Disable real-time feedback from the synth", "View", 0, 0},
    {ORVCommandAppearanceAutomatic, "Automatic", "Change the appearance depending on operating system settings",
     "Appearance", 0, 0},
    {ORVCommandAppearanceLight, "Light", "Use a dark-on-white appearance", "Appearance", 0, 0},
    {ORVCommandAppearanceDark, "Dark", "Use a white-on-dark appearance", "Appearance", 0, 0},
    {ORVCommandAppearanceHighContrastLight, "High-Contrast Light", "Use a high-contrast dark-on-white appearance",
     "Appearance", 0, 0},
    {ORVCommandAppearanceHighContrastDark, "High-Contrast Dark", "Use a high-contrast white-on-dark appearance",
     "Appearance", 0, 0},
    {ORVCommandNextPatch, "Next patch", "Select the next patch in the bank", "View", CMD, juce::KeyPress::downKey},
    {ORVCommandPreviousPatch, "Previous patch", "Select the previous patch in the bank", "View", CMD,
     juce::KeyPress::upKey},
    {ORVCommandRenamePatch, "Rename patch", "Change the name of the current patch", "File", CMD, 'r'},
    {ORVCommandCopyPatch, "Copy Patch", "Copy the currently edited patch to the clipboard", "Edit", SHIFT_CMD, 'c'},
    {ORVCommandPastePatch, "Paste Patch",
     "Paste the contents of clipboard as a patch and replace the currently edited patch", "Edit", SHIFT_CMD, 'v'},
    {ORVCommandSavePatch, "Save Patch", "Save the currently edited patch back into the bank", "File", CMD, 's'},
    {ORVCommandAutofillMatrix, "Autofill Matrix", "Try to add missing matrix mappings", "Edit", SHIFT_CMD, 'l'},
    {ORVCommandRandomizePatch, "Randomize Patch", "Reset the patch to a random state", "Edit", SHIFT_CMD, 'n'},
    {ORVCommandResetPatch, "Reset Patch", "Reset the patch to its initial state", "Edit", SHIFT_CMD, 'r'},
    {ORVCommandCompactifyPatch, "Compactify Patch", "Remove all holes in the effects, modulators, and mappings",
     "Edit", SHIFT_CMD, 'y'},
    {ORVCommandUnmapMatrix, "Unmap Matrix", "Remove all matrix mappings", "Edit", SHIFT_CMD, 'u'},
    {ORVCommandAudioSettings, "Audio/MIDI Settings...", "Setup audio and MIDI devices", "File", CMD, ','},
    {ORVCommandAbout, "About Orvel V", "", "Help", 0, 0},
    {ORVCommandManual, "Orvel V Manual", "Show the user manual", "Help", 0, 0},
    {ORVCommandMatrixView, "Matrix View", "Show the simpler matrix view of the patch", "View", CMD, 'i'},
    {ORVCommandEditorView, "Editor View", "Show the advanced editor view of the patch", "View", CMD, 'e'},
    {ORVCommandScale100, "100%", "Restore the user interface to its original scale", "Scale", 0, 0},
    {ORVCommandScale110, "110%", "Set the user interface 10% larger", "Scale", 0, 0},
    {ORVCommandScale120, "120%", "Set the user interface 20% larger", "Scale", 0, 0},
    {ORVCommandScale130, "130%", "Set the user interface 30% larger", "Scale", 0, 0},
    {ORVCommandScale150, "150%", "Set the user interface 50% larger", "Scale", 0, 0},
};

// The scale of each scale command; the menu and the ticks read this one table.
struct ScaleRow {
    ORVCommand id;
    float scale;
};
// Here the order does count: the Scale submenu lists the rows as they stand. A further scale needs
// a row here and in commandRows, but no new code, since registering, ticking and performing all
// loop over this table.
constexpr ScaleRow scaleRows[] = {
    {ORVCommandScale100, 1.0f}, {ORVCommandScale110, 1.1f}, {ORVCommandScale120, 1.2f},
    {ORVCommandScale130, 1.3f}, {ORVCommandScale150, 1.5f},
};

struct AppearanceRow {
    ORVCommand id;
    ORVAppearance appearance;
};
// Automatic stays in the table on every system. Where the system scheme cannot be read,
// getAllCommands does not register it, and the menu then shows no item for it.
constexpr AppearanceRow appearanceRows[] = {
    {ORVCommandAppearanceAutomatic, ORVAppearanceAutomatic},
    {ORVCommandAppearanceLight, ORVAppearanceLight},
    {ORVCommandAppearanceDark, ORVAppearanceDark},
    {ORVCommandAppearanceHighContrastLight, ORVAppearanceHighContrastLight},
    {ORVCommandAppearanceHighContrastDark, ORVAppearanceHighContrastDark},
};

struct FeedbackRow {
    ORVCommand id;
    ORVFeedbackSpeed speed;
};
// The three rows are alternatives, so with a valid stored speed exactly one is ticked. Their order
// is the order at the end of the View menu.
constexpr FeedbackRow feedbackRows[] = {
    {ORVCommandFeedbackFast, ORVFeedbackSpeedFast},
    {ORVCommandFeedbackSlow, ORVFeedbackSpeedSlow},
    {ORVCommandFeedbackOff, ORVFeedbackSpeedOff},
};

// Gives the first row with this id, or null for an id the table does not hold. The pointer refers
// to a constant table and stays valid for the life of the program.
const CommandRow* rowFor(juce::CommandID id) {
    for (const CommandRow& r : commandRows)
        if (r.id == id) return &r;
    return nullptr;
}

} // namespace

// The wrapper type is set when the processor is created and does not change, so the set of
// registered commands stays right for the window's whole life. Any other type, including the
// undefined one of a processor made without a wrapper, counts as not standalone.
bool OrvelProcessorEditor::isStandalone() const {
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

// The command manager calls this on registration and then asks getCommandInfo about each id. An id
// left out here has neither a shortcut nor a menu item, even if it has a row in commandRows.
void OrvelProcessorEditor::getAllCommands(juce::Array<juce::CommandID>& commands) {
    commands.addArray({ORVCommandCopy, ORVCommandPaste});
    if (isStandalone()) commands.add(ORVCommandAudioSettings);
    commands.addArray({ORVCommandAbout, ORVCommandManual, ORVCommandCloseWindow, ORVCommandSavePatch,
                       ORVCommandCopyPatch, ORVCommandPastePatch, ORVCommandRenamePatch, ORVCommandImportBank,
                       ORVCommandExportBank, ORVCommandResetBank, ORVCommandResetBankToFactory, ORVCommandImportPatch,
                       ORVCommandExportPatch});
    for (const ScaleRow& s : scaleRows) commands.add(s.id);
    commands.addArray({ORVCommandSoftwareRendering, ORVCommandFreezeFeedback});
    for (const FeedbackRow& f : feedbackRows) commands.add(f.id);
    // Automatic is offered only where the system's scheme can be read; the other appearances are
    // always registered.
    for (const AppearanceRow& a : appearanceRows)
        if (a.appearance != ORVAppearanceAutomatic || ORVSupportsSystemColourSchemeMode()) commands.add(a.id);
    commands.addArray({ORVCommandNextPatch, ORVCommandPreviousPatch, ORVCommandUndo, ORVCommandRedo,
                       ORVCommandResetPatch, ORVCommandRandomizePatch, ORVCommandCompactifyPatch,
                       ORVCommandAutofillMatrix, ORVCommandUnmapMatrix, ORVCommandMatrixView, ORVCommandEditorView});
}

// Fills in the fixed texts first and the changing state after them. The framework calls it again
// whenever it builds a menu or checks a command, so it must stay quick and change nothing.
void OrvelProcessorEditor::getCommandInfo(juce::CommandID command, juce::ApplicationCommandInfo& result) {
    const CommandRow* row = rowFor(command);
    // An id without a row leaves result as it came.
    if (row == nullptr) return;
    // Flags of 0 mean active and not ticked. Commands that nothing below mentions keep that state
    // and are therefore always available.
    result.setInfo(row->name, row->description, row->category, 0);
    if (row->modifiers != 0) result.addDefaultKeypress(row->key, juce::ModifierKeys(row->modifiers));

    // The values are copied out under the lock and used after it is released, so the module checks
    // and settings lookups below do not hold up other users of the state.
    bool canUndo = false, canRedo = false, advanced = false;
    int index = 0;
    {
        const juce::ScopedLock sl(processor.stateLock);
        // The position counts the steps that can be undone and top marks the newest one. At
        // position 3 with top 5 both commands are active; at 0 there is nothing to undo, and at 5
        // nothing to redo.
        canUndo = processor.undoHistory().position() != 0;
        canRedo = processor.undoHistory().position() < processor.undoHistory().top();
        advanced = state().inAdvancedView;
        index = static_cast<int>(state().bankIndex);
    }
    switch (command) {
    case ORVCommandCopy: result.setActive(canCopyModule(focused)); break;
    case ORVCommandPaste: result.setActive(canPasteToModule(focused)); break;
    case ORVCommandUndo: result.setActive(canUndo); break;
    case ORVCommandRedo: result.setActive(canRedo); break;
    // The bank does not wrap round: Next is greyed on the last patch and Previous on patch 0.
    case ORVCommandNextPatch: result.setActive(index < LAST_BANK_INDEX); break;
    case ORVCommandPreviousPatch: result.setActive(index > 0); break;
    case ORVCommandSoftwareRendering: result.setTicked(usesSoftwareRenderer()); break;
    case ORVCommandFreezeFeedback: result.setTicked(feedbackFreezesWhenInactive()); break;
    case ORVCommandMatrixView: result.setTicked(!advanced); break;
    case ORVCommandEditorView: result.setTicked(advanced); break;
    default: break;
    }
    // The ids in the three tables have no case in the switch above; they pass through its default
    // and are matched here. Since ids are unique, at most one of the loops sets a tick.
    for (const FeedbackRow& f : feedbackRows)
        if (f.id == command) result.setTicked(feedbackSpeed() == f.speed);
    for (const AppearanceRow& a : appearanceRows)
        if (a.id == command) {
            // Read inside the match, so the setting is looked up only for appearance commands.
            const int stored = appearance();
            // Without a readable system scheme "Automatic" looks light.
            const bool automaticAsLight = a.appearance == ORVAppearanceLight && stored == ORVAppearanceAutomatic &&
                                          !ORVSupportsSystemColourSchemeMode();
            // Where Automatic is stored but has no menu item, Light takes the tick, so the group
            // still shows which look is in force. Where Automatic is on offer, only the stored
            // choice is ticked.
            result.setTicked(stored == a.appearance || automaticAsLight);
        }
    // Compared as whole percentages, because a factor such as 1.1 has no exact float form and may
    // differ slightly after being stored. Both sides then round to 110. A stored 1.25 rounds to
    // 125 and ticks none of the rows.
    for (const ScaleRow& s : scaleRows)
        if (s.id == command)
            result.setTicked(juce::roundToInt(uiScaleFactor() * 100.0f) == juce::roundToInt(s.scale * 100.0f));
}

// Every menu item and shortcut ends here, on the message thread. Most cases hand over to one
// operation of the window or the processor.
bool OrvelProcessorEditor::perform(const InvocationInfo& info) {
    const int index = currentPatchNumber();
    switch (info.commandID) {
    case ORVCommandCopy: copyModule(focused); break;
    case ORVCommandPaste: pasteToModule(focused); break;
    case ORVCommandUndo:
    case ORVCommandRedo:
        // Both directions move the position in the undo history, so both need the same two
        // refreshes afterwards; otherwise the Undo and Redo items and buttons would keep their old
        // state.
        if (info.commandID == ORVCommandUndo)
            processor.undo();
        else
            processor.redo();
        commandStatusChanged();
        updateEnables();
        break;
    case ORVCommandImportBank: importBank(); break;
    case ORVCommandExportBank: exportBank(); break;
    case ORVCommandResetBank: processor.resetBank(); break;
    case ORVCommandResetBankToFactory: processor.resetBankToFactory(); break;
    case ORVCommandImportPatch: importToCurrentPatch(); break;
    case ORVCommandExportPatch: exportCurrentPatch(); break;
    case ORVCommandCloseWindow:
        // In a plug-in the window belongs to the host, so the command does nothing there.
        if (isStandalone()) ORVCloseWindow();
        break;
    case ORVCommandSoftwareRendering: setUsesSoftwareRenderer(!usesSoftwareRenderer()); break;
    case ORVCommandFreezeFeedback: setFeedbackFreezesWhenInactive(!feedbackFreezesWhenInactive()); break;
    case ORVCommandNextPatch:
        // The bound is tested here as well as in getCommandInfo, so index + 1 can never run past
        // the bank, whatever state the menu last showed.
        if (index < LAST_BANK_INDEX) bankSelectPatch(index + 1);
        break;
    case ORVCommandPreviousPatch:
        if (index > 0) bankSelectPatch(index - 1);
        break;
    case ORVCommandRenamePatch: renameCurrentPatch(); break;
    case ORVCommandCopyPatch: copyCurrentPatch(); break;
    case ORVCommandPastePatch: pasteToCurrentPatch(); break;
    case ORVCommandSavePatch: save(); break;
    case ORVCommandAutofillMatrix: autofillMatrix(); break;
    case ORVCommandRandomizePatch: randomizeCurrentPatch(); break;
    case ORVCommandResetPatch: resetCurrentPatch(); break;
    case ORVCommandCompactifyPatch: compactCurrentPatch(); break;
    case ORVCommandUnmapMatrix: unmapMatrix(); break;
    case ORVCommandAudioSettings:
        if (isStandalone()) {
            // The overlay goes up before the dialog opens and comes down in the dialog's callback.
            getOverlay().show();
            // The callback runs when the dialog closes, by which time the editor may have been
            // deleted. The SafePointer then reads as null and the callback does nothing; a
            // captured this would dangle.
            ORVOpenAudioSettingsDialog([safe = juce::Component::SafePointer<OrvelProcessorEditor>(this)](int) {
                if (safe != nullptr) safe->getOverlay().hide();
            });
        }
        break;
    case ORVCommandAbout: showAboutDialog(); break;
    case ORVCommandManual: showManual(); break;
    case ORVCommandMatrixView:
    case ORVCommandEditorView:
        {
            // The lock covers only the write. Its block ends before stateEdited() and
            // onViewChanged(), so neither runs with the lock held by this method.
            const juce::ScopedLock sl(processor.stateLock);
            // One assignment serves both commands: Editor View stores true and Matrix View false.
            // Choosing the view already shown stores the same value again.
            stateForEditing().inAdvancedView = info.commandID == ORVCommandEditorView;
        }
        processor.stateEdited();
        // Must follow the write, because visiblePatchView() picks the view from the flag just
        // stored.
        onViewChanged();
        break;
    // The choices driven by tables end up here. An id matches at most one row across the three
    // tables, so at most one setter runs, and an unknown id changes nothing.
    default:
        for (const FeedbackRow& f : feedbackRows)
            if (f.id == info.commandID) setFeedbackSpeed(f.speed);
        for (const AppearanceRow& a : appearanceRows)
            if (a.id == info.commandID) setAppearance(a.appearance);
        for (const ScaleRow& s : scaleRows)
            if (s.id == info.commandID) setUIScaleFactor(s.scale);
        break;
    }
    // True tells JUCE that the command was dealt with. That holds even when a guard above chose to
    // do nothing, such as Next on the last patch.
    return true;
}

// The position of each name is the index passed to getMenuForIndex: File is 0 and Help is 3.
// Inserting or reordering a name means renumbering the cases there.
juce::StringArray OrvelProcessorEditor::getMenuBarNames() { return {"File", "Edit", "View", "Help"}; }

// Builds the menu afresh on each call. Adding a command item makes the manager ask getCommandInfo,
// so the greyed and ticked states are those of the moment the menu is built.
juce::PopupMenu OrvelProcessorEditor::getMenuForIndex(int topLevelMenuIndex, const juce::String&) {
    juce::PopupMenu menu;
    juce::ApplicationCommandManager* commands = &commandManager;
    // An id that is not registered (the framework's cut and delete, the
    // standalone's items in the plug-in) shows no item.
    auto add = [commands](juce::PopupMenu& m, std::initializer_list<juce::CommandID> ids) {
        // The items appear in the order of the list; the order of registration plays no part.
        for (juce::CommandID id : ids) m.addCommandItem(commands, id);
    };
    switch (topLevelMenuIndex) {
    case 0:
        add(menu, {ORVCommandRenamePatch, ORVCommandSavePatch, ORVCommandImportPatch, ORVCommandExportPatch,
                   ORVCommandImportBank, ORVCommandExportBank, ORVCommandResetBank, ORVCommandResetBankToFactory});
        // The separator is added together with the two standalone items, so a plug-in's File menu
        // does not end in a stray line.
        if (isStandalone()) {
            menu.addSeparator();
            add(menu, {ORVCommandAudioSettings, ORVCommandCloseWindow});
        }
        break;
    case 1:
        add(menu, {ORVCommandUndo, ORVCommandRedo, juce::StandardApplicationCommandIDs::cut, ORVCommandCopy,
                   ORVCommandPaste, juce::StandardApplicationCommandIDs::del, ORVCommandCopyPatch,
                   ORVCommandPastePatch, ORVCommandAutofillMatrix, ORVCommandUnmapMatrix, ORVCommandCompactifyPatch,
                   ORVCommandRandomizePatch, ORVCommandResetPatch});
        break;
    case 2: {
        add(menu, {ORVCommandPreviousPatch, ORVCommandNextPatch, ORVCommandMatrixView, ORVCommandEditorView});
        juce::PopupMenu appearanceMenu, scaleMenu;
        for (const AppearanceRow& a : appearanceRows) appearanceMenu.addCommandItem(commands, a.id);
        for (const ScaleRow& s : scaleRows) scaleMenu.addCommandItem(commands, s.id);
        // The submenu is handed over as it stands, so its items must be added first; anything
        // added to appearanceMenu afterwards would not appear.
        menu.addSubMenu("Appearance", appearanceMenu);
        menu.addSubMenu("Scale", scaleMenu);
        add(menu, {ORVCommandSoftwareRendering, ORVCommandFreezeFeedback});
        menu.addSeparator();
        // Added straight to the View menu rather than to a submenu, after a separator that sets
        // the three alternatives apart from the on/off items above.
        for (const FeedbackRow& f : feedbackRows) menu.addCommandItem(commands, f.id);
        break;
    }
    case 3: add(menu, {ORVCommandAbout, ORVCommandManual}); break;
    // An index outside 0 to 3 gives an empty menu.
    default: break;
    }
    return menu;
}
