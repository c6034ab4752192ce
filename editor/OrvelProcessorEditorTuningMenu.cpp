// The tuning menu and its slot submenus, the reference-tone dialog and the
// tuning-file imports of the editor window. What a file or a dialog's text
// makes of a slot is worked out by editor/tuning/; here are the menus, the
// chooser, the message boxes and the undo step of every change.
#include "editor/OrvelProcessorEditor.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "editor/tuning/tuning_builtin.h"
#include "editor/tuning/tuning_import.h"

namespace {

// Every item runs its own action; ids only tell the items apart.
struct TuningMenuItems {
    juce::Component::SafePointer<juce::Component> owner;
    // Starts at 1 because a popup menu reports 0 when it is dismissed without a choice.
    int next = 1;
    // A null action gives an item that does nothing when chosen, as for the "(connected)" line.
    void add(juce::PopupMenu& menu, const juce::String& text, bool enabled, bool ticked,
             std::function<void()> action) {
        juce::PopupMenu::Item item(text);
        item.itemID = next++;
        item.isEnabled = enabled;
        item.isTicked = ticked;
        // The framework runs a chosen action from the message queue, when
        // the window may have gone.
        if (action)
            item.action = [owner = owner, action = std::move(action)] {
                // The actions capture the editor as a bare this, so the owner check has to come
                // before the call.
                if (owner != nullptr) action();
            };
        menu.addItem(std::move(item));
    }
};

juce::String slotName(const OrvelTuning_t& slot) {
    // The length is capped at the array size, so a name that fills the array without a terminator
    // is not read past its end.
    return juce::String::fromUTF8(slot.name, static_cast<int>(strnlen(slot.name, sizeof slot.name)));
}

// A chosen file's whole text; false when it cannot be read.
bool readText(const juce::File& file, std::string& text) {
    juce::FileInputStream in(file);
    if (!in.openedOk()) return false;
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock(bytes);
    // Copied by length and not as a C string, so zero bytes in the file survive.
    text.assign(static_cast<const char*>(bytes.getData()), bytes.getSize());
    return true;
}

} // namespace

juce::PopupMenu OrvelProcessorEditor::tuningsSubMenu() {
    juce::PopupMenu menu;
    TuningMenuItems items{this};
    const bool mts = processor.isMTSESPEnabled();
    // The action captures the state the menu was built with, so a click sets the opposite of what
    // the tick showed.
    items.add(menu, "MTS-ESP Client", true, mts, [this, mts] {
        processor.setMTSESPEnabled(!mts);
        updateToolbar();
        commandStatusChanged();
    });
    // With the client on, the menu ends here, so the slots cannot be reached from it until the
    // client is switched off.
    if (mts) {
        if (processor.isMTSESPConnected()) items.add(menu, "(connected)", false, false, nullptr);
        return menu;
    }
    menu.addSeparator();
    unsigned long global = 0;
    {
        // The lock covers just the copy of the index; the labels below are built from that copy.
        const juce::ScopedLock sl(processor.stateLock);
        global = static_cast<unsigned long>(state().globalTuningIndex);
    }
    const unsigned long active = processor.activeTuning();
    for (unsigned long slot = 0; slot < ORVEL_TUNING_SLOTS; ++slot) {
        // Slots count from 0 but labels from 1: slot 0 named "Just" reads "TUN1 Just", with "
        // (global)" after it if it is the global one. The tick follows the active tuning, which is
        // asked for separately from the global index.
        juce::String label = "TUN" + juce::String(static_cast<int>(slot) + 1);
        const juce::String name = slotName(processor.tuning(slot));
        if (name.isNotEmpty()) label << " " << name;
        if (slot == global) label << " (global)";
        menu.addSubMenu(label, specificTuningSubMenu(slot), true, nullptr, slot == active);
    }
    return menu;
}

// Slot 0 numbers its items from 1000 and slot 1 from 2000, so one slot's menu must stay below 1000
// items to keep the ids distinct.
juce::PopupMenu OrvelProcessorEditor::specificTuningSubMenu(unsigned long slot) {
    juce::PopupMenu menu;
    // Ids stay apart from the other slots' submenus of the same menu.
    TuningMenuItems items{this, static_cast<int>(slot) * 1000 + 1000};
    unsigned long global = 0;
    {
        const juce::ScopedLock sl(processor.stateLock);
        global = static_cast<unsigned long>(state().globalTuningIndex);
    }
    items.add(menu, "Set As Global Tuning", slot != global, false, [this, slot] {
        processor.setGlobalTuningIndex(slot);
        updateToolbar();
        commandStatusChanged();
    });
    menu.addSeparator();
    items.add(menu, "Import SCL/KBM/both/SYX...", true, false, [this, slot] { importTuning(slot); });
    menu.addSeparator();
    // Clearing a slot is an ordinary store of an empty name and the default definition, so it gets
    // an undo step like any other change.
    items.add(menu, TUNING_LABEL_NONE, true, false,
              [this, slot] { setTuning(slot, {}, tuning_definition_default, false); });
    items.add(menu, TUNING_LABEL_REFERENCE_TONE, true, false, [this, slot] { showReferenceToneDialog(slot); });
    const char* group = nullptr;
    for (const tuning_builtin_t& b : tuning_builtins()) {
        // A header is added when the group text differs from the previous entry's, so entries of
        // one group must be adjacent in the table: groups A, A, B, A would show the header A
        // twice.
        if (group == nullptr || std::strcmp(group, b.group) != 0) {
            group = b.group;
            menu.addSectionHeader(group);
        }
        // The entry is captured by reference and read when the item is chosen, after this function
        // has returned, so the table must outlive the menu.
        items.add(menu, b.label, true, false,
                  [this, slot, &b] { setTuning(slot, juce::String::fromUTF8(b.name), b.definition, false); });
    }
    return menu;
}

// The menu items, the dialog and the file imports all store through here. A slot out of range is
// ignored before an undo step is made. The last argument is unnamed and has no effect.
void OrvelProcessorEditor::setTuning(unsigned long slot, juce::String const& name,
                                     tuning_definition_t const& definition, bool) {
    if (slot >= ORVEL_TUNING_SLOTS) return;
    // Has to come before the store, so that the undo step holds the slot's earlier content.
    undoCheckpoint();
    const std::string utf8 = name.toStdString();
    {
        const juce::ScopedLock sl(processor.stateLock);
        tuning_slot_store(stateForEditing().tunings[slot], utf8, definition);
    }
    // Called once the lock is released and the slot holds its new tuning, so the refreshes that
    // follow come after the edit.
    processor.stateEdited();
    updateToolbar();
    commandStatusChanged();
}

// Sets up the dialog and leaves the answer to the callback: OK gives 1 and Cancel 0. A text that
// yields no tuning opens a message box and leaves the slot as it was.
void OrvelProcessorEditor::showReferenceToneDialog(unsigned long slot) {
    auto* window = new ORVAlertWindow(this);
    window->setName(TUNING_REFERENCE_TONE_TITLE);
    window->addTextEditor("frequency", TUNING_REFERENCE_TONE_INITIAL, TUNING_REFERENCE_TONE_LABEL);
    juce::TextEditor* field = window->getTextEditor("frequency");
    field->setInputRestrictions(TUNING_REFERENCE_TONE_LENGTH, TUNING_REFERENCE_TONE_CHARACTERS);
    window->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    showModalAboveOverlay(window, [this, slot](ORVAlertWindow& done, int result) {
        if (result != 1) return;
        const std::optional<tuning_import_t> tuning =
            tuning_reference_tone(done.getTextEditorContents("frequency").toStdString());
        if (!tuning) {
            showModalAboveOverlay(TUNING_INVALID_FREQUENCY_TITLE, TUNING_INVALID_FREQUENCY_MESSAGE);
            return;
        }
        setTuning(slot, juce::String::fromUTF8(tuning->name.c_str()), tuning->definition, false);
    });
    // Keyboard focus can be taken only by a component that is showing, so the request waits for
    // the message queue. The dialog may be closed by then, hence the guarded pointer.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<juce::TextEditor>(field)] {
        if (safe != nullptr && safe->isShowing()) safe->grabKeyboardFocus();
    });
}

void OrvelProcessorEditor::importTuning(unsigned long slot) {
    auto* chooser = new juce::FileChooser(TUNING_IMPORT_CHOOSER_TITLE, juce::File(), TUNING_IMPORT_CHOOSER_FILTER);
    // Several files can be selected so that an SCL and its KBM are imported in one go.
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                      juce::FileBrowserComponent::canSelectMultipleItems;
    showModalAboveOverlay(
        chooser, flags,
        [this, slot](const juce::FileChooser& done) {
            const juce::Array<juce::File> files = done.getResults();
            // A cancelled chooser gives an empty list, and the slot is left alone.
            if (!files.isEmpty()) importTuningFromChosenFiles(slot, files);
        },
        nullptr);
}

// Decides from the file names alone which files to read. Returns false after showing a message,
// and true once the tuning has been handed to setTuning.
bool OrvelProcessorEditor::importTuningFromChosenFiles(unsigned long slot, juce::Array<juce::File> const& files) {
    std::vector<std::string> names;
    for (const juce::File& f : files) names.push_back(f.getFileName().toStdString());
    // The views point into names, so they are made after the last push_back; a later one could
    // move the strings.
    const std::vector<std::string_view> views(names.begin(), names.end());
    const tuning_import_choice_t choice = tuning_import_choose(views);
    if (choice.error != nullptr) {
        showModalAboveOverlay(TUNING_IMPORT_FAILED_TITLE, choice.error);
        return false;
    }
    // The choice holds positions in the list of names, which has the order of files, so they index
    // files directly. A SYX choice is taken before any Scala one.
    if (choice.syx) return importTuningFromSYXFile(slot, files[static_cast<int>(*choice.syx)]);
    return importTuningFromScalaFile(slot, choice.scl ? files[static_cast<int>(*choice.scl)] : juce::File(),
                                     choice.kbm ? files[static_cast<int>(*choice.kbm)] : juce::File());
}

bool OrvelProcessorEditor::importTuningFromSYXFile(unsigned long slot, juce::File const& file) {
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes)) {
        showModalAboveOverlay(TUNING_IMPORT_FAILED_TITLE, TUNING_IMPORT_UNREADABLE);
        return false;
    }
    // The span borrows the memory of bytes, which must stay unchanged during the call.
    const tuning_import_t tuning = tuning_import_sysex(
        std::span<const unsigned char>(static_cast<const unsigned char*>(bytes.getData()), bytes.getSize()));
    if (!tuning) {
        showModalAboveOverlay(TUNING_IMPORT_FAILED_TITLE, tuning.error);
        return false;
    }
    setTuning(slot, juce::String::fromUTF8(tuning.name.c_str()), tuning.definition, false);
    return true;
}

// A default-constructed file stands for the kind not chosen.
bool OrvelProcessorEditor::importTuningFromScalaFile(unsigned long slot, juce::File const& scl,
                                                     juce::File const& kbm) {
    std::string sclName, kbmName, sclText, kbmText;
    // The ties hold references, so name and text write to the four strings above. Both files are
    // read before anything is stored: if the KBM cannot be read, the SCL is not imported on its
    // own.
    for (const auto& [file, name, text] : {std::tie(scl, sclName, sclText), std::tie(kbm, kbmName, kbmText)}) {
        if (file == juce::File()) continue;
        if (!readText(file, text)) {
            showModalAboveOverlay(TUNING_IMPORT_FAILED_TITLE, TUNING_IMPORT_UNREADABLE);
            return false;
        }
        name = file.getFileName().toStdString();
    }
    const tuning_import_file_t sclFile{sclName, sclText}, kbmFile{kbmName, kbmText};
    // A null pointer marks a kind that was not chosen, which differs from a chosen file that is
    // empty: that one still passes a pointer to its empty text.
    const tuning_import_t tuning =
        tuning_import_scala(scl == juce::File() ? nullptr : &sclFile, kbm == juce::File() ? nullptr : &kbmFile);
    if (!tuning) {
        showModalAboveOverlay(TUNING_IMPORT_FAILED_TITLE, tuning.error);
        return false;
    }
    setTuning(slot, juce::String::fromUTF8(tuning.name.c_str()), tuning.definition, false);
    return true;
}
