// The window's whole-patch and whole-bank operations: save and rename with
// their names, the clipboard, random, unmap, compactify and autofill, and
// every file operation through real files in a temporary folder, with the
// message box of each failure and nothing changed by it.
#include "editor_gui_support.h"

#include "editor/ORVFileWriting.h"
#include "patch/catalogue/metapatch_cpu_load.h"
#include "patch/patch_defaults.h"
#include "patch/stored/patch_file.h"
#include "patch/stored/patch_record.h"
#include "patch/stored/patch_sysex.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace orvel_gui;

namespace {

// Short form for the coordinates of slot `k` in the mapping section. The tests below use slots 0
// to 31.
constexpr metapatch_module_coords_t MAPPING(unsigned char k) { return {METAPATCH_SECTION_MAPPINGS, k}; }

// Works on its own copy of `p`, so the caller's patch keeps its name. Clearing the whole field
// first leaves no tail of a longer old name. strncpy cuts a name at PATCH_NAME_CHARS and adds no
// terminator in that case, so the ending zero can only come from the cleared bytes.
patch_t named(patch_t p, const char* name) {
    std::memset(p.name, 0, sizeof p.name);
    std::strncpy(p.name, name, PATCH_NAME_CHARS);
    return p;
}

// Each test gets a fresh window, processor and folder. `editor` and `processor` are borrowed from
// `window` and dangle once it is reset, which one test does itself before TearDown.
struct Operations : ::testing::Test {
    std::unique_ptr<EditorOnDesktop> window;
    OrvelProcessorEditor* editor = nullptr;
    OrvelProcessor* processor = nullptr;
    // Used only for its unique unused path. SetUp makes a directory there instead of a file.
    juce::TemporaryFile folderName;
    juce::File folder;

    void SetUp() override {
        window = std::make_unique<EditorOnDesktop>();
        editor = window->editor.get();
        processor = window->processor.get();
        // Waits for the refresh timer to come to rest after opening, so a test that later expects
        // it to be running does not see the one from start-up.
        ASSERT_TRUE(pumpUntil([&] { return !editor->bankRefreshTimerForTests().isTimerRunning(); }, 2000));
        folder = folderName.getFile();
        ASSERT_TRUE(folder.createDirectory());
    }
    // The window goes first, so nothing of the editor is alive when its files are deleted.
    // Resetting an already empty pointer does nothing, so a test may close the window early.
    void TearDown() override {
        window.reset();
        folder.deleteRecursively();
    }

    // Returns the state by value. The copy is complete before the lock is released, so callers can
    // compare it at leisure while the processor goes on.
    OrvelState_t snapshot() {
        const juce::ScopedLock sl(processor->stateLock);
        return processor->currentState();
    }
    patch_t current() { return snapshot().currentPatch; }
    patch_t bank(int k) { return snapshot().bank[k]; }
    // The tests compare this only with an earlier reading, never with a fixed number, so steps
    // made during set-up do not matter. Read it after `select` and `setCurrent` and just before
    // the operation under test.
    unsigned long undoPosition() {
        const juce::ScopedLock sl(processor->stateLock);
        return processor->undoHistory().position();
    }
    // Puts `patch` in as the current patch without touching the bank.
    void setCurrent(const patch_t& patch) {
        {
            // The lock covers only the write. The inner scope ends it before `stateEdited()` is
            // called, so that call does not run with this lock held.
            const juce::ScopedLock sl(processor->stateLock);
            processor->editableState().currentPatch = patch;
        }
        processor->stateEdited();
    }
    // `index` counts from zero, while names and titles shown to the user count from one:
    // `select(5)` goes with "User6" and "Rename Patch #6". The short pump lets the message loop
    // deliver what the change posted.
    void select(int index) {
        processor->setPatchIndex(static_cast<unsigned long>(index));
        pump(10);
    }
    // The message box the window posted: its title and sentence; closed.
    std::pair<std::string, std::string> takeMessageBox() {
        // A missing box or a dialog of another type comes back as a marker text. The caller's
        // comparison then fails with a readable value instead of a null pointer being used.
        if (!pumpUntil([&] { return editor->openDialogCount() == 1; }, 2000)) return {"(none)", ""};
        auto* box = dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (box == nullptr) return {"(not a box)", ""};
        // The box describes itself as "title. sentence".
        const juce::String title = box->getName();
        // With the title "Import failed" and the description "Import failed. Unable to read the
        // file." this leaves "Unable to read the file." If the description does not begin that way
        // and the pattern is absent, the text is empty.
        const juce::String text = box->getDescription().fromFirstOccurrenceOf(title + ". ", false, false);
        std::pair<std::string, std::string> seen{title.toStdString(), text.toStdString()};
    // Both strings were copied out above, because the box may be gone once it is dismissed.
    box->exitModalState(1);
        // Waits until the dialog is really closed. Otherwise the next call could count this box as
        // its own.
        pumpUntil([&] { return editor->openDialogCount() == 0; }, 2000);
        return seen;
    }
    juce::File write(const char* name, const void* data, size_t size) {
        const juce::File f = folder.getChildFile(name);
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(f.replaceWithData(data, size));
        return f;
    }
};

TEST_F(Operations, SaveNamesAnUnnamedPatchAfterItsSlotAndWritesItBack) {
    struct Case {
        const char* name;
        const char* saved;
    };
    // Slot index 5 gives "User6" for the two placeholder names and for an empty one. "(random) 2"
    // is kept, which shows that the whole name has to match and not just its beginning.
    const Case cases[] = {{"(random)", "User6"}, {"(empty)", "User6"}, {"", "User6"}, {"Warm Pad", "Warm Pad"},
                          {"(random) 2", "(random) 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(5);
        patch_t edited = named(patch_test(), c.name);
        setCurrent(edited);
        // Read after the slot and the patch are in place, so the difference of one below belongs
        // to `save()` alone.
        const unsigned long before = undoPosition();
        editor->save();
        EXPECT_STREQ(current().name, c.saved);
        EXPECT_STREQ(bank(5).name, c.saved);
        // Only the parameters are compared with the edited patch, since its name may have been
        // replaced on saving.
        EXPECT_EQ(std::memcmp(bank(5).param, edited.param, sizeof edited.param), 0);
        EXPECT_EQ(undoPosition(), before + 1);
    }
}

TEST_F(Operations, RenameKeepsTheNameCharactersAndIgnoresShortNames) {
    select(2);
    const patch_t before = bank(2);
    setCurrent(named(patch_test(), "Old"));
    struct Case {
        const char* typed;
        const char* stored; // null: ignored
    };
    // A name needs at least two characters after cleaning: "  y  " trims to one and "~~" loses
    // both. Tabs and tildes are dropped, so "  Tab\tbed~ " becomes "Tabbed". The limit is 16
    // bytes, not 16 characters: in the last case the degree sign takes two, so "Deg", the sign and
    // the space use 6 and ten digits fit.
    const Case cases[] = {
        {"x", nullptr},
        {"  y  ", nullptr},
        {"~~", nullptr},
        {"Bright Lead", "Bright Lead"},
        {"  Tab\tbed~ ", "Tabbed"},
        {"A very long patch name", "A very long patc"},
        {"Deg\xC2\xB0 123456789012", "Deg\xC2\xB0 1234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const unsigned long position = undoPosition();
        const std::string previous = current().name;
        // The return value tells whether the name was taken. A refused name must leave both the
        // undo history and the previous name alone.
        EXPECT_EQ(editor->renameCurrentPatchTo(juce::String::fromUTF8(c.typed)), c.stored != nullptr);
        if (c.stored == nullptr) {
            EXPECT_EQ(undoPosition(), position);
            EXPECT_EQ(std::string(current().name), previous);
            continue;
        }
        EXPECT_EQ(undoPosition(), position + 1);
        EXPECT_STREQ(current().name, c.stored);
        // Renaming stores the whole working copy into its slot.
        EXPECT_STREQ(bank(2).name, c.stored);
        EXPECT_EQ(std::memcmp(bank(2).param, patch_test().param, PATCH_PARAM_BYTES), 0);
    }
    // Slot 2 held other parameters at the start. Without this, the match inside the loop could be
    // true of a slot that was never written.
    EXPECT_NE(std::memcmp(before.param, patch_test().param, PATCH_PARAM_BYTES), 0);
}

TEST_F(Operations, TheRenameDialogAsksWithTheSlotNumberAndRenames) {
    select(5);
    setCurrent(named(current(), "Before"));
    editor->renameCurrentPatch();
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 1; }, 1000));
    auto* box = dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Rename Patch #6");
    juce::StringArray buttons;
    // Collects the button texts in child order, so the comparison checks their order as well as
    // their wording.
    for (juce::Component* c : box->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(c)) buttons.add(b->getButtonText());
    EXPECT_EQ(buttons, juce::StringArray({"Rename", "Cancel"}));
    juce::TextEditor* field = box->getTextEditor("name");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText(), "Before");
    // The caret insertion below stands for typing, so the field must have the focus first.
    ASSERT_TRUE(pumpUntil([&] { return field->hasKeyboardFocus(false); }, 1000));
    // The field takes only name characters, 16 of them. (Each change is let
    // settle: the field applies its own text value asynchronously.)
    field->setText({});
    pump(10);
    field->insertTextAtCaret("After~ and a very long tail");
    pump(10);
    // The tilde is dropped before the cut: "After and a very long tail" is then shortened to its
    // first 16 characters.
    EXPECT_EQ(field->getText(), "After and a very");
    // Result 1 stands for "Rename" and 0, used further down, for "Cancel".
    box->exitModalState(1);
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 0; }, 1000));
    EXPECT_STREQ(current().name, "After and a very");
    EXPECT_STREQ(bank(5).name, "After and a very");

    editor->renameCurrentPatch();
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 1; }, 1000));
    // The first box has been closed, so the pointer has to be fetched again for the second one.
    box = dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(box, nullptr);
    box->getTextEditor("name")->setText("Cancelled");
    // Taken while the dialog is open, after the text was changed, so the check below covers
    // exactly the cancelling.
    const unsigned long position = undoPosition();
    box->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 0; }, 1000));
    EXPECT_STREQ(current().name, "After and a very");
    EXPECT_EQ(undoPosition(), position);
}

TEST_F(Operations, CopyAndPasteGoThroughTheClipboardAsBase64) {
    const patch_t copied = named(patch_test(), "Copied");
    setCurrent(copied);
    editor->copyCurrentPatch();
    const juce::String text = juce::SystemClipboard::getTextFromClipboard();
    juce::MemoryOutputStream decoded;
    ASSERT_TRUE(juce::Base64::convertFromBase64(decoded, text));
    // The clipboard holds exactly one patch record, with nothing before or after it.
    EXPECT_EQ(decoded.getDataSize(), PATCH_RECORD_SIZE);

    // Replaces the working copy with a different patch, so that equality after pasting can only
    // come from the clipboard.
    setCurrent(patch_default());
    const patch_t slot = bank(0);
    const unsigned long position = undoPosition();
    editor->pasteToCurrentPatch();
    EXPECT_TRUE(patch_equal(current(), copied));
    EXPECT_STREQ(current().name, "Copied");
    EXPECT_EQ(undoPosition(), position + 1);
    // Pasting changes the working copy only. The selected slot keeps its patch until something
    // saves it.
    EXPECT_TRUE(patch_equal(bank(0), slot));
    EXPECT_TRUE(editor->bankRefreshTimerForTests().isTimerRunning());
    EXPECT_EQ(editor->bankRefreshTimerForTests().getTimerInterval(), 200);
}

TEST_F(Operations, PastingWhatIsNotAPatchRecordChangesNothing) {
    unsigned char record[PATCH_RECORD_SIZE];
    patch_write(patch_test(), record);
    // The last two entries are valid Base64, so decoding succeeds and they have to be refused for
    // their contents.
    const juce::String cases[] = {
        "",
        "not base64 at all %%%",
        "Hello, world",
        juce::Base64::toBase64(record, 1000), // a record cut short
        juce::Base64::toBase64("Q1234567", 8),
    };
    setCurrent(named(patch_default(), "Kept"));
    for (const juce::String& text : cases) {
        SCOPED_TRACE(text.substring(0, 20).toStdString());
        juce::SystemClipboard::copyTextToClipboard(text);
        const unsigned long position = undoPosition();
        editor->pasteToCurrentPatch();
        EXPECT_EQ(undoPosition(), position);
        EXPECT_STREQ(current().name, "Kept");
        // A paste that fails is silent, unlike a failed file import, which posts a message box.
        EXPECT_EQ(editor->openDialogCount(), 0);
    }
}

TEST_F(Operations, RandomizeMakesAPlayablePatchInOneUndoStepAndLeavesTheBank) {
    const patch_t slot = bank(0);
    const unsigned long position = undoPosition();
    editor->randomizeCurrentPatch();
    EXPECT_EQ(undoPosition(), position + 1);
    EXPECT_STREQ(current().name, "(random)");
    EXPECT_NE(std::memcmp(current().param, slot.param, PATCH_PARAM_BYTES), 0);
    EXPECT_TRUE(patch_equal(bank(0), slot));
    // A random patch must stay below a load of 85, as estimated by `metapatch_cpu_load` from its
    // parameters.
    EXPECT_LT(metapatch_cpu_load(current().param), 85.0f);
}

// A patch with these mappings: (slot, source, sidechain).
patch_t withMappings(std::initializer_list<std::array<unsigned char, 3>> mappings) {
    patch_t p = patch_default();
    patch_update_t ignored;
    // Frees all 32 slots first, since source 0 means no mapping. The patch then holds the listed
    // mappings and none that the default patch may bring along.
    for (unsigned char k = 0; k < 32; ++k) {
        const patch_transaction_t t = patch_transaction_t::set(MAPPING(k), METAPATCH_MAPPING_SOURCE, 0);
        patch_transaction_process(p.param, &t, 1, ignored);
    }
    for (const auto& m : mappings) {
        // Source and sidechain are applied as one transaction of two changes. The remaining fields
        // of the mapping keep what the default patch has there.
        const patch_transaction_t t[] = {
            patch_transaction_t::set(MAPPING(m[0]), METAPATCH_MAPPING_SOURCE, m[1]),
            patch_transaction_t::set(MAPPING(m[0]), METAPATCH_MAPPING_SIDECHAIN, m[2]),
        };
        patch_transaction_process(p.param, t, 2, ignored);
    }
    return p;
}

unsigned char source(const patch_t& p, unsigned char slot) {
    return metapatch_module_param(p.param, MAPPING(slot))[METAPATCH_MAPPING_SOURCE];
}

TEST_F(Operations, UnmapRemovesTheMappingsOfMatrixSourcesOnly) {
    // Sources 28 to 41 are the matrix ones, and the cases sit on both edges. 28 and 41 are
    // cleared, while 2 and 27 stay, even with the sidechain 42 just outside the range. Slots 2 and
    // 5 have ordinary sources, 6 and 42, but are cleared because their sidechains, 41 and 28, are
    // matrix sources.
    setCurrent(withMappings({{0, 28, 0}, {1, 2, 0}, {2, 6, 41}, {3, 41, 0}, {4, 27, 42}, {5, 42, 28}}));
    const unsigned long position = undoPosition();
    editor->unmapMatrix();
    EXPECT_EQ(undoPosition(), position + 1);
    const patch_t p = current();
    const unsigned char expected[] = {0, 2, 0, 0, 27, 0};
    for (unsigned char k = 0; k < 6; ++k) EXPECT_EQ(source(p, k), expected[k]) << int(k);
}

TEST_F(Operations, CompactifyClosesTheHolesOfEffectsModulatorsAndMappings) {
    // Slots 1, 4 and 31 are used, with holes before and between them. Their sources 2, 3 and 4
    // must end up in slots 0, 1 and 2 in the same order.
    patch_t p = withMappings({{1, 2, 0}, {4, 3, 0}, {31, 4, 0}});
    patch_update_t ignored;
    // Parameter 0 of an effect or modulator is its type, and type 0 marks an empty slot.
    auto setType = [&](unsigned char section, unsigned char slot, unsigned char type) {
        const patch_transaction_t t = patch_transaction_t::set({section, slot}, 0, type);
        patch_transaction_process(p.param, &t, 1, ignored);
    };
    // Empties all 5 effect and 16 modulator slots before two of each are filled. The last slot of
    // each section is among them, so a compaction that stops one short would show.
    for (unsigned char k = 0; k < 5; ++k) setType(METAPATCH_SECTION_FX, k, 0);
    for (unsigned char k = 0; k < 16; ++k) setType(METAPATCH_SECTION_MOD, k, 0);
    setType(METAPATCH_SECTION_FX, 2, 3);
    setType(METAPATCH_SECTION_FX, 4, 5);
    setType(METAPATCH_SECTION_MOD, 7, 2);
    setType(METAPATCH_SECTION_MOD, 15, 4);
    setCurrent(p);
    // One byte from each oscillator, taken before compacting for the comparison at the end.
    const unsigned char osc[3] = {p.param[128], p.param[148], p.param[168]};
    editor->compactCurrentPatch();
    const patch_t c = current();
    auto type = [&](unsigned char section, unsigned char slot) {
        return metapatch_module_param(c.param, {section, slot})[0];
    };
    EXPECT_EQ(type(METAPATCH_SECTION_FX, 0), 3);
    EXPECT_EQ(type(METAPATCH_SECTION_FX, 1), 5);
    EXPECT_EQ(type(METAPATCH_SECTION_FX, 2), 0);
    EXPECT_EQ(type(METAPATCH_SECTION_MOD, 0), 2);
    EXPECT_EQ(type(METAPATCH_SECTION_MOD, 1), 4);
    EXPECT_EQ(type(METAPATCH_SECTION_MOD, 2), 0);
    EXPECT_EQ(source(c, 0), 2);
    EXPECT_EQ(source(c, 1), 3);
    EXPECT_EQ(source(c, 2), 4);
    EXPECT_EQ(source(c, 3), 0);
    // Oscillators and the general section stay where they are.
    EXPECT_EQ(c.param[128], osc[0]);
    EXPECT_EQ(c.param[148], osc[1]);
    EXPECT_EQ(c.param[168], osc[2]);
    EXPECT_EQ(std::memcmp(c.param, p.param, 128), 0);
}

TEST_F(Operations, AutofillGivesEachUnusedMatrixSourceOneMappingToTheCurrentModules) {
    // Source 29 is mapped beforehand, so autofill has to leave it at that one mapping.
    setCurrent(withMappings({{0, 29, 0}}));
    const unsigned long position = undoPosition();
    editor->autofillMatrix();
    EXPECT_EQ(undoPosition(), position + 1);
    const patch_t p = current();
    int uses[64] = {};
    for (unsigned char k = 0; k < 32; ++k) {
        const unsigned char* m = metapatch_module_param(p.param, MAPPING(k));
        const unsigned char s = m[METAPATCH_MAPPING_SOURCE];
        if (s == 0) continue;
        ++uses[s];
        // This mapping was made by the test and not by autofill, so the rules below do not apply
        // to it.
        if (s == 29) continue;
        EXPECT_GE(s, 28);
        EXPECT_LE(s, 41);
        // The destination module is in the patch.
        const unsigned char global = m[METAPATCH_MAPPING_DESTINATION_MODULE];
        // The module number indexes `metapatch.coords` next, so a number out of range has to end
        // the test here.
        ASSERT_LT(global, METAPATCH_MODULE_COUNT);
        const metapatch_module_coords_t d = metapatch.coords[global];
        // A null pointer means that the patch has no such module. A mapping to it would have no
        // effect.
        EXPECT_NE(metapatch_module(p.param, d), nullptr) << int(s);
        // Section and slot are joined into one number, so a failure shows both: 4 is section 0,
        // slot 4, and 203 would be section 2, slot 3.
        if (s == 38) {
            EXPECT_EQ(d.section * 100 + d.slot, 4);
        }
        if (s == 39) {
            EXPECT_EQ(d.section * 100 + d.slot, 2);
        }
        if (s == 30) {
            EXPECT_EQ(m[METAPATCH_MAPPING_SIDECHAIN], 46);
        }
        const unsigned char amount = m[METAPATCH_MAPPING_AMOUNT];
        // Expected amounts: 0 for sources 34 and 37, 96 for 38, 64 for 30 and 127 for the others.
        const unsigned char expected = s == 34 || s == 37 ? 0 : s == 38 ? 96 : s == 30 ? 64 : 127;
        EXPECT_EQ(amount, expected) << int(s);
    }
    EXPECT_EQ(uses[29], 1); // already mapped: nothing new
    // At most one and not exactly one: a source may be left without a mapping. Only 38 and 39 are
    // required to have theirs.
    for (int s = 28; s <= 41; ++s) EXPECT_LE(uses[s], 1) << s;
    EXPECT_EQ(uses[38], 1);
    EXPECT_EQ(uses[39], 1);
    // A second run finds every source in use.
    editor->autofillMatrix();
    EXPECT_TRUE(patch_equal(current(), p));
}

TEST_F(Operations, ResetAndPatchImportReplaceTheWorkingCopyOnly) {
    select(3);
    const patch_t slot = bank(3);
    const unsigned long position = undoPosition();
    editor->resetCurrentPatch();
    EXPECT_TRUE(patch_equal(current(), patch_default()));
    EXPECT_TRUE(patch_equal(bank(3), slot));
    EXPECT_EQ(undoPosition(), position + 1);

    unsigned char record[PATCH_RECORD_SIZE];
    patch_write(named(patch_test(), "Recorded"), record);
    // Here the file is the bare record without any SysEx framing, which the import accepts too.
    const juce::File file = write("plain.orvellux-patch", record, sizeof record);
    EXPECT_TRUE(editor->importPatchFromFilename(file.getFullPathName()));
    EXPECT_STREQ(current().name, "Recorded");
    EXPECT_TRUE(patch_equal(bank(3), slot));
    // One undo step for the reset and one for the import.
    EXPECT_EQ(undoPosition(), position + 2);
    // Saving is what writes it back.
    editor->save();
    EXPECT_STREQ(bank(3).name, "Recorded");
}

TEST_F(Operations, PatchAndBankFilesRoundTrip) {
    select(7);
    const patch_t exported = named(patch_test(), "Round Trip");
    setCurrent(exported);
    const juce::File patchFile = folder.getChildFile("one.orvellux-patch");
    ASSERT_TRUE(editor->exportCurrentPatchToFile(patchFile));
    juce::MemoryBlock data;
    ASSERT_TRUE(patchFile.loadFileAsData(data));
    // An exported patch file is a SysEx stream, and 0xF0 is the byte that starts a SysEx message.
    EXPECT_EQ(static_cast<const unsigned char*>(data.getData())[0], 0xF0);
    setCurrent(patch_default());
    ASSERT_TRUE(editor->importPatchFromFilename(patchFile.getFullPathName()));
    EXPECT_TRUE(patch_equal(current(), exported));

    // The bank, with a changed slot, out and back in over a reset bank.
    editor->save();
    const OrvelState_t before = snapshot();
    const juce::File bankFile = folder.getChildFile("all.orvellux-bank");
    ASSERT_TRUE(editor->exportBankToFile(bankFile));
    processor->resetBank();
    // Makes sure that the reset really removed the saved patch. Otherwise the import could do
    // nothing and the comparison would still hold.
    EXPECT_FALSE(patch_equal(bank(7), exported));
    ASSERT_TRUE(editor->importBankFromFilename(bankFile.getFullPathName()));
    for (int k = 0; k < 200; ++k) EXPECT_TRUE(patch_equal(bank(k), before.bank[k])) << k;
    // Importing a bank also selects slot 0 and loads its patch as the current one, although slot 7
    // was selected before.
    EXPECT_EQ(snapshot().bankIndex, 0u);
    EXPECT_TRUE(patch_equal(current(), before.bank[0]));
    // No temporary file is left beside the targets.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 2);
}

TEST_F(Operations, ASysexFileWithoutItsLastFlagStillImports) {
    const patch_t p = named(patch_test(), "No last flag");
    std::vector<unsigned char> stream(PATCH_SYSEX_STREAM_MAX);
    // The buffer starts at the largest possible size and is then cut to the number of bytes
    // written.
    stream.resize(patch_sysex_stream(p, stream.data(), stream.size()));
    ASSERT_GT(stream.size(), 8u);
    // The flags byte of the last message loses its last bit.
    size_t last = stream.size() - 2;
    while (stream[last] != 0xF0) --last;
    // The search runs backwards from just before the closing byte to the nearest 0xF0. Data bytes
    // in SysEx stay below 0x80, so that can only be the start of the last message. Its flags are 6
    // bytes further on, and only the one bit is cleared.
    stream[last + 6] &= static_cast<unsigned char>(~PATCH_SYSEX_LAST);
    const juce::File file = write("nolast.syx", stream.data(), stream.size());
    ASSERT_TRUE(editor->importPatchFromFilename(file.getFullPathName()));
    EXPECT_TRUE(patch_equal(current(), p));
}

TEST_F(Operations, EveryFailedFileOperationShowsItsMessageAndChangesNothing) {
    select(4);
    setCurrent(named(patch_test(), "Untouched"));
    // Begins with the SysEx start byte, so the first byte alone does not give it away. The 16
    // bytes include the string's closing zero.
    const juce::File garbage = write("garbage.orvellux-patch", "\xF0\x01\x02 not a patch", 16);
    const juce::File shortBank = write("short.orvellux-bank", "b\x01", 2);
    std::vector<unsigned char> noise(400, 0x5A);
    const juce::File noiseBank = write("noise.orvellux-bank", noise.data(), noise.size());
    const juce::File missing = folder.getChildFile("missing.orvellux-patch");
    // The parent folder does not exist, and exporting must not create it.
    const juce::File noFolder = folder.getChildFile("no such folder").getChildFile("x.orvellux-patch");
    const juce::File readOnly = folder.getChildFile("read-only");
    ASSERT_TRUE(readOnly.createDirectory());
    const juce::File kept = readOnly.getChildFile("kept.orvellux-bank");
    ASSERT_TRUE(kept.replaceWithText("old contents"));
    // Mode 0500 lets the owner list and enter the folder but not create files in it. The mode is
    // put back at the end, since deleting an entry needs write permission on its folder.
    ASSERT_EQ(::chmod(readOnly.getFullPathName().toRawUTF8(), 0500), 0);
    // Permission bits do not stop root. For root the read-only case therefore just returns false,
    // and its empty title skips the message check.
    const bool root = ::geteuid() == 0;

    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* title;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"missing patch", [&] { return editor->importPatchFromFilename(missing.getFullPathName()); },
         "Import failed", "Unable to read the file."},
        {"a folder as patch", [&] { return editor->importPatchFromFilename(folder.getFullPathName()); },
         "Import failed", "Unable to read the file."},
        {"garbage patch", [&] { return editor->importPatchFromFilename(garbage.getFullPathName()); },
         "Import failed", "The file is not a valid patch file."},
        {"missing bank", [&] { return editor->importBankFromFilename(missing.getFullPathName()); }, "Import failed",
         "Unable to read the file."},
        {"short bank", [&] { return editor->importBankFromFilename(shortBank.getFullPathName()); }, "Import failed",
         "This file is not a valid bank file."},
        {"noise bank", [&] { return editor->importBankFromFilename(noiseBank.getFullPathName()); }, "Import failed",
         "This file is not a valid bank file."},
        {"patch into no folder", [&] { return editor->exportCurrentPatchToFile(noFolder); }, "Export failed",
         "Unable to open the file."},
        {"bank into no folder", [&] { return editor->exportBankToFile(noFolder); }, "Export failed",
         "Unable to open the file."},
        {"bank into a read-only folder", [&] { return root ? false : editor->exportBankToFile(kept); },
         root ? "" : "Export failed", root ? "" : "Unable to open the file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OrvelState_t before = snapshot();
        const unsigned long position = undoPosition();
        EXPECT_FALSE(c.run());
        if (*c.title != 0) {
            // Also closes the box, so the next case starts with no dialog open.
            const auto box = takeMessageBox();
            EXPECT_EQ(box.first, c.title);
            EXPECT_EQ(box.second, c.text);
        }
        const OrvelState_t after = snapshot();
        EXPECT_TRUE(patch_equal(after.currentPatch, before.currentPatch));
        // ASSERT stops at the first slot that differs instead of reporting up to 200 of them.
        for (int k = 0; k < 200; ++k) ASSERT_TRUE(patch_equal(after.bank[k], before.bank[k])) << k;
        EXPECT_EQ(undoPosition(), position);
    }
    // The failed export must not have truncated or replaced the file that was already there.
    EXPECT_EQ(kept.loadFileAsString(), "old contents");
    ::chmod(readOnly.getFullPathName().toRawUTF8(), 0700);
}

TEST(FileWriting, ReplacingWritesWholeFilesAndNeverThroughASymlink) {
    juce::TemporaryFile folderName;
    const juce::File folder = folderName.getFile();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File elsewhere = folder.getChildFile("elsewhere");
    ASSERT_TRUE(elsewhere.replaceWithText("not yours"));
    const juce::File link = folder.getChildFile("link.orvellux-bank");
    ASSERT_EQ(::symlink(elsewhere.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // The write takes the place of the link itself: the link becomes an ordinary file, and the
    // file it pointed to keeps its contents.
    EXPECT_EQ(ORVWriteFileReplacing(link, "new", 3), ORVFileWriteResult::ok);
    EXPECT_EQ(elsewhere.loadFileAsString(), "not yours");
    EXPECT_FALSE(link.isSymbolicLink());
    EXPECT_EQ(link.loadFileAsString(), "new");
    EXPECT_EQ(ORVWriteFileReplacing(link, "newer", 5), ORVFileWriteResult::ok);
    EXPECT_EQ(link.loadFileAsString(), "newer");
    // Only the two named files are there, so neither write left a temporary one behind.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 2);
    folder.deleteRecursively();
}

TEST_F(Operations, TheDragOutFileIsPrivateNamedAfterThePatchAndRemovedWhenDone) {
    select(5);
    setCurrent(named(patch_test(), "My: Pad/1?"));
    const juce::String first = editor->bankExportCurrentPatchToTemporaryFile();
    ASSERT_TRUE(first.isNotEmpty());
    const juce::File file(first);
    // The prefix is the slot number counted from one with three digits, so index 5 gives "006".
    // The colon, slash and question mark are dropped: "My: Pad/1?" becomes "My Pad1".
    EXPECT_EQ(file.getFileName(), "006-My Pad1.orvellux-patch");
    struct stat info{};
    // lstat does not follow links, so this describes the entry itself and a link to a directory
    // would fail the next check.
    ASSERT_EQ(::lstat(file.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    ASSERT_EQ(::lstat(first.toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // No permission at all for group and others. The owner's bits are left open.
    EXPECT_EQ(info.st_mode & 077, 0u);
    juce::MemoryBlock data;
    ASSERT_TRUE(file.loadFileAsData(data));
    patch_t read{};
    ASSERT_EQ(patch_file_import(read, static_cast<const unsigned char*>(data.getData()), data.getSize()), PATCH_FILE_OK);
    EXPECT_TRUE(patch_equal(read, current()));

    // A name of removed characters only; the next file replaces the first,
    // in a folder of its own.
    setCurrent(named(patch_test(), "\"#@,;:<>*|?\\/'"));
    const juce::String second = editor->bankExportCurrentPatchToTemporaryFile();
    ASSERT_TRUE(second.isNotEmpty());
    // With no character left, the name is made from the slot number, this time without leading
    // zeros.
    EXPECT_EQ(juce::File(second).getFileName(), "006-OrvelVPatch6.orvellux-patch");
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(file.getParentDirectory().exists());
    EXPECT_NE(juce::File(second).getParentDirectory(), file.getParentDirectory());
    // Closing the window has to remove the last file and its folder. From here on `editor` and
    // `processor` must not be used.
    window.reset();
    EXPECT_FALSE(juce::File(second).exists());
    EXPECT_FALSE(juce::File(second).getParentDirectory().exists());
}

TEST_F(Operations, ABankDroppedOnTheWindowReplacesTheBank) {
    std::vector<unsigned char> bytes(PATCH_BANK_WRITE_MAX);
    {
        // The array of 200 patches is kept on the heap and freed at the end of this block, once
        // the bytes are written.
        auto patches = std::make_unique<patch_t[]>(200);
        for (int k = 0; k < 200; ++k) patches[k] = named(patch_test(), ("Dropped " + std::to_string(k)).c_str());
        bytes.resize(patch_bank_write(patches.get(), 200, bytes.data()));
    }
    const juce::File bankFile = write("dropped.orvellux-bank", bytes.data(), bytes.size());
    const juce::StringArray one{bankFile.getFullPathName()};
    EXPECT_TRUE(editor->isInterestedInFileDrag(one));
    // Only bank files are taken by dragging. A patch file is refused here, although the editor can
    // import one by name.
    EXPECT_FALSE(editor->isInterestedInFileDrag({"/tmp/a.orvellux-patch"}));
    EXPECT_FALSE(editor->isInterestedInFileDrag({"/tmp/a.txt"}));
    editor->fileDragEnter(one, 10, 10);
    EXPECT_TRUE(editor->getOverlay().isShown());
    editor->fileDragExit(one);
    EXPECT_FALSE(editor->getOverlay().isShown());

    // Two files at once: nothing.
    editor->fileDragEnter(one, 10, 10);
    // The drop still ends the drag and hides the overlay, but neither of the files is imported.
    editor->filesDropped({bankFile.getFullPathName(), bankFile.getFullPathName()}, 10, 10);
    EXPECT_FALSE(editor->getOverlay().isShown());
    EXPECT_STRNE(bank(3).name, "Dropped 3");

    editor->fileDragEnter(one, 10, 10);
    editor->filesDropped(one, 10, 10);
    EXPECT_FALSE(editor->getOverlay().isShown());
    EXPECT_STREQ(bank(3).name, "Dropped 3");
    // Slot 0 of the new bank becomes the current patch, as with an import by file name.
    EXPECT_STREQ(current().name, "Dropped 0");
}

TEST_F(Operations, TheBankMenuActsOnTheCurrentPatch) {
    select(9);
    // With this placeholder name, saving slot index 9 stores "User10", which shows whether a save
    // took place.
    setCurrent(named(patch_test(), "(random)"));
    // 0, -1 and 6 match no action: no dialog opens and nothing is saved.
    editor->bankMenuItemChosen(0);
    editor->bankMenuItemChosen(-1);
    editor->bankMenuItemChosen(6);
    EXPECT_EQ(editor->openDialogCount(), 0);
    EXPECT_STRNE(bank(9).name, "User10");
    editor->bankMenuItemChosen(2); // Save
    EXPECT_STREQ(bank(9).name, "User10");
    editor->bankMenuItemChosen(3); // Reset
    EXPECT_TRUE(patch_equal(current(), patch_default()));
    // Reset acts on the working copy alone, so the slot keeps what was saved before.
    EXPECT_STREQ(bank(9).name, "User10");
    editor->bankMenuItemChosen(1); // Rename...
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 1; }, 1000));
    auto* box = dynamic_cast<ORVAlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Rename Patch #10");
    // Cancels and then waits for the dialog to close, so that none is open when the window is
    // destroyed.
    box->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return editor->openDialogCount() == 0; }, 1000));
}

} // namespace
