// The editor window's whole-patch and whole-bank operations and the bank
// list's delegate. The current patch is a working copy: only save and rename
// write it into its bank slot.
#include "editor/OrvelProcessorEditor.h"

#include "editor/ORVFileWriting.h"
#include "patch/metapatch_random.h"
#include "patch/stored/patch_file.h"
#include "patch/patch_operations.h"
#include "patch/stored/patch_record.h"
#include "patch/stored/patch_sysex.h"
#include "plugin/state/orvel_names.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Counted in characters after filtering, not in bytes.
constexpr int RENAME_MIN_CHARS = 2;
// The ids start at 1 because the popup menu returns 0 when it is dismissed without a choice.
constexpr int BANK_MENU_RENAME = 1, BANK_MENU_SAVE = 2, BANK_MENU_RESET = 3, BANK_MENU_IMPORT = 4,
              BANK_MENU_EXPORT = 5;
// Only the initial allocation; the stream grows when the clipboard holds more.
constexpr int CLIPBOARD_STREAM_START = 256;

constexpr char PATCH_EXTENSION[] = ".orvellux-patch";
constexpr char BANK_PATTERN[] = "*.orvellux-bank";
constexpr char BANK_EXTENSION[] = ".orvellux-bank";
constexpr char PATCH_IMPORT_PATTERN[] = "*.orvellux-patch;*.orvellux-patch.syx;*.syx";
constexpr char PATCH_EXPORT_PATTERN[] = "*.orvellux-patch";
// Characters a patch name loses when it becomes a file name.
const juce::String fileNameRemovedCharacters = juce::String::fromUTF8("\"#@,;:<>*|?\\/'()$^\xC2\xB0&");
// Limits typing in the rename dialog. It admits characters such as / and ? that a file name can't
// carry, which is why exports go through cleanedFileName.
const juce::String renameAllowedCharacters = juce::String::fromUTF8(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_+()[]{}!.;,:=$*%@#&\"'\xC2\xB0/\\?|");

// The range is inclusive at both ends, and code below subtracts the first source to get a
// zero-based matrix index.
constexpr unsigned char MATRIX_SOURCE_FIRST = metapatch_type_value_source_macro1;
constexpr unsigned char MATRIX_SOURCE_LAST = metapatch_type_value_source_macro14;
constexpr unsigned MAPPING_SLOTS = 32;
constexpr unsigned char FX_TYPE_LAST = 35;
constexpr unsigned char MOD_TYPE_LAST = 47;

bool isMatrixSource(unsigned char source) { return source >= MATRIX_SOURCE_FIRST && source <= MATRIX_SOURCE_LAST; }

// The length is bounded by PATCH_NAME_CHARS, so a name that fills its field without a terminator
// is still read correctly.
juce::String nameOf(const patch_t& patch) {
    return juce::String::fromUTF8(patch.name, static_cast<int>(strnlen(patch.name, PATCH_NAME_CHARS)));
}

// The patch's name as a file name, without the characters file systems and
// shells stumble on; empty when nothing is left.
juce::String cleanedFileName(const patch_t& patch) {
    return nameOf(patch).removeCharacters(fileNameRemovedCharacters).trim();
}

// The buffer starts at the largest stream size and is cut to the length written. An empty result
// means nothing could be encoded, and callers treat it as failure.
std::vector<unsigned char> sysexOf(const patch_t& patch) {
    std::vector<unsigned char> out(PATCH_SYSEX_STREAM_MAX);
    out.resize(patch_sysex_stream(patch, out.data(), out.size()));
    return out;
}

// Every module slot reported as changed in several parameters.
patch_update_t everything() {
    patch_update_t all;
    patch_update_fill(all, PATCH_UPDATE_SEVERAL);
    return all;
}

} // namespace

//==============================================================================
// The bank list's delegate.

patch_metadata_t OrvelProcessorEditor::bankMetadataForPatch(int index) {
    // An index outside the bank yields blank metadata instead of reading past the array.
    if (index < 0 || index > LAST_BANK_INDEX) return patch_metadata_t{};
    const juce::ScopedLock sl(processor.stateLock);
    return patch_metadata(state().bank[static_cast<size_t>(index)]);
}

void OrvelProcessorEditor::bankSelectPatch(int index) {
    if (index < 0 || index > LAST_BANK_INDEX) return;
    processor.setPatchIndex(static_cast<unsigned long>(index));
}

int OrvelProcessorEditor::bankCurrentPatchNumber() { return currentPatchNumber(); }

// The row index is not used: the entries act on the current patch. The menu is asynchronous, so
// the window may be gone by the time a choice arrives, hence the weak pointer.
void OrvelProcessorEditor::bankShowPopupMenuForPatch(int, juce::MouseEvent const& event) {
    juce::PopupMenu menu;
    menu.setLookAndFeel(lookAndFeel.get());
    menu.addItem(BANK_MENU_RENAME, "Rename...");
    menu.addItem(BANK_MENU_SAVE, "Save");
    menu.addSeparator();
    menu.addItem(BANK_MENU_RESET, "Reset");
    menu.addItem(BANK_MENU_IMPORT, "Import...");
    menu.addItem(BANK_MENU_EXPORT, "Export...");
    juce::PopupMenu::Options options;
    if (event.eventComponent != nullptr) options = options.withTargetComponent(event.eventComponent);
    menu.showMenuAsync(options, [safe = juce::Component::SafePointer<OrvelProcessorEditor>(this)](int result) {
        if (safe == nullptr) return;
        safe->bankMenuItemChosen(result);
    });
}

void OrvelProcessorEditor::bankMenuItemChosen(int result) {
    switch (result) {
    case BANK_MENU_RENAME: renameCurrentPatch(); break;
    case BANK_MENU_SAVE: save(); break;
    case BANK_MENU_RESET: resetCurrentPatch(); break;
    case BANK_MENU_IMPORT: importToCurrentPatch(); break;
    case BANK_MENU_EXPORT: exportCurrentPatch(); break;
    default: break;
    }
}

bool OrvelProcessorEditor::bankMovePatch(int from, int to) {
    // Negative positions are refused before the casts, which would turn -1 into a huge unsigned
    // index. The upper bound is left to the processor.
    if (from < 0 || to < 0) return false;
    return processor.bankMovePatch(static_cast<unsigned long>(from), static_cast<unsigned long>(to));
}

// The patch and its number are copied under the lock, and encoding and file writing happen after
// it. Bank index 6 with the name "Pad: Low" gives "007-Pad Low.orvellux-patch". An empty string
// means there is no file to drag.
juce::String OrvelProcessorEditor::bankExportCurrentPatchToTemporaryFile() {
    patch_t patch{};
    int number = 0;
    {
        const juce::ScopedLock sl(processor.stateLock);
        patch = state().currentPatch;
        number = static_cast<int>(state().bankIndex) + 1;
    }
    juce::String name = cleanedFileName(patch);
    if (name.isEmpty()) name = "OrvelVPatch" + juce::String(number);
    const std::vector<unsigned char> data = sysexOf(patch);
    if (data.empty()) return {};
    return dragOutFile.write(juce::String::formatted("%03d-", number) + name + PATCH_EXTENSION, data.data(),
                             data.size());
}

//==============================================================================
// Saving, renaming and the clipboard.

// The undo step comes first, so that undoing a save also takes back the
// name it gave.
void OrvelProcessorEditor::save() {
    undoCheckpoint();
    {
        const juce::ScopedLock sl(processor.stateLock);
        patch_t& patch = stateForEditing().currentPatch;
        const juce::String name = nameOf(patch);
        // Placeholder names are replaced on saving, including the one randomizeCurrentPatch gives.
        // At bank index 11 the patch becomes "User12". Clearing the whole field first keeps bytes
        // of the old name from staying behind the new one.
        if (name.isEmpty() || name == "(empty)" || name == PATCH_RANDOM_NAME) {
            std::memset(patch.name, 0, sizeof patch.name);
            std::snprintf(patch.name, sizeof patch.name, "User%d", static_cast<int>(state().bankIndex) + 1);
            processor.stateEdited();
        }
    }
    // Comes after the naming, so the bank slot receives the new name too.
    processor.commitCurrentPatch();
}

void OrvelProcessorEditor::renameCurrentPatch() {
    auto* window = new ORVAlertWindow(this);
    window->setName("Rename Patch #" + juce::String(currentPatchNumber() + 1));
    window->setMessage({});
    window->addTextEditor("name", currentPatchName());
    if (juce::TextEditor* field = window->getTextEditor("name")) {
        field->setInputRestrictions(static_cast<int>(PATCH_NAME_CHARS), renameAllowedCharacters);
        // Focus is requested from a later message, once the dialog has been put on screen below.
        // The field may be deleted before that message runs, so it is held weakly.
        juce::MessageManager::callAsync([field = juce::Component::SafePointer<juce::TextEditor>(field)] {
            if (field != nullptr) field->grabKeyboardFocus();
        });
    }
    window->addButton("Rename", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // Capturing this directly is acceptable here because showModalAboveOverlay checks that the
    // window still exists before it calls back.
    showModalAboveOverlay(window, [this](ORVAlertWindow& dialog, int result) {
        if (result == 1) renameCurrentPatchTo(dialog.getTextEditorContents("name"));
    });
}

juce::String OrvelProcessorEditor::currentPatchName() const {
    const juce::ScopedLock sl(processor.stateLock);
    return nameOf(state().currentPatch);
}

bool OrvelProcessorEditor::renameCurrentPatchTo(const juce::String& name) {
    // The extra zeroed byte keeps the name terminated, and copying the whole array later
    // overwrites every leftover byte of a longer old name.
    char kept[PATCH_NAME_CHARS + 1] = {};
    OrvelNameFilter(name.toRawUTF8(), name.getNumBytesAsUTF8(), kept, sizeof kept);
    // A name that is too short is refused before the undo step, so a failed rename leaves no
    // trace. A lone degree sign is two bytes but one character, and is refused.
    if (juce::String::fromUTF8(kept).length() < RENAME_MIN_CHARS) return false;
    undoCheckpoint();
    {
        const juce::ScopedLock sl(processor.stateLock);
        std::memcpy(stateForEditing().currentPatch.name, kept, sizeof kept);
        processor.stateEdited();
    }
    // The commit stores the whole working patch, so unsaved parameter edits reach the bank slot
    // along with the name.
    processor.commitCurrentPatch();
    return true;
}

// The binary record is written as Base64 because the system clipboard call takes text;
// pasteToCurrentPatch reverses both steps.
void OrvelProcessorEditor::copyCurrentPatch() {
    unsigned char record[PATCH_RECORD_SIZE];
    {
        const juce::ScopedLock sl(processor.stateLock);
        patch_write(state().currentPatch, record);
    }
    juce::SystemClipboard::copyTextToClipboard(juce::Base64::toBase64(record, sizeof record));
}

void OrvelProcessorEditor::pasteToCurrentPatch() {
    const juce::String text = juce::SystemClipboard::getTextFromClipboard().trim();
    juce::MemoryOutputStream decoded(CLIPBOARD_STREAM_START);
    patch_t patch{};
    // Decoding goes into a local patch and the tests run in order, each relying on the one before.
    // Text that isn't a patch only plays the alert sound: the current patch and the undo history
    // stay untouched.
    if (text.isEmpty() || !juce::Base64::convertFromBase64(decoded, text) ||
        !patch_clipboard_import(patch, static_cast<const unsigned char*>(decoded.getData()), decoded.getDataSize())) {
        getLookAndFeel().playAlertSound();
        return;
    }
    undoCheckpoint();
    {
        const juce::ScopedLock sl(processor.stateLock);
        stateForEditing().currentPatch = patch;
        processor.stateEdited();
    }
    // The whole patch was replaced, so the views are told at once instead of through the edit
    // timer. The bank slot itself is not written.
    propagateUpdate(everything());
    bankRefresh();
    bankRefreshTimer.stopTimer();
    bankRefreshTimer.startTimer(ORVEL_BANK_REFRESH_MS);
}

//==============================================================================
// Whole-patch edits.

void OrvelProcessorEditor::randomizeCurrentPatch() {
    // The random patch replaces only the working copy. The name it gets marks it as unnamed for
    // save(), which then substitutes a User name.
    undoCheckpoint();
    {
        const juce::ScopedLock sl(processor.stateLock);
        patch_t& patch = stateForEditing().currentPatch;
        metapatch_init_random(patch.param);
        std::memset(patch.name, 0, sizeof patch.name);
        std::memcpy(patch.name, PATCH_RANDOM_NAME, sizeof PATCH_RANDOM_NAME);
        processor.stateEdited();
    }
    propagateUpdate(everything());
    bankRefresh();
    updateToolbar();
}

// Shared frame for edits made of several transactions: one undo step, one locked section and one
// report. The edit runs with stateLock held, so it should only touch the patch and the report. The
// undo step is recorded even when the edit ends up changing nothing.
void OrvelProcessorEditor::applyDirectly(const std::function<void(unsigned char*, patch_update_t&)>& edit) {
    undoCheckpoint();
    patch_update_t report;
    patch_update_fill(report);
    {
        const juce::ScopedLock sl(processor.stateLock);
        edit(stateForEditing().currentPatch.param, report);
        processor.stateEdited();
    }
    propagateUpdate(report);
    updateToolbar();
}

void OrvelProcessorEditor::unmapMatrix() {
    applyDirectly([](unsigned char* patch, patch_update_t& report) {
        for (unsigned char k = 0; k < MAPPING_SLOTS; ++k) {
            const metapatch_module_coords_t slot{METAPATCH_SECTION_MAPPINGS, k};
            const unsigned char* bytes = metapatch_module_param(patch, slot);
            // A mapping is also cleared when only its sidechain is a matrix source, even if its
            // main source is something else. Source 0 means unassigned.
            if (!isMatrixSource(bytes[METAPATCH_MAPPING_SOURCE]) && !isMatrixSource(bytes[METAPATCH_MAPPING_SIDECHAIN]))
                continue;
            const patch_transaction_t t = patch_transaction_t::set(slot, METAPATCH_MAPPING_SOURCE, 0);
            patch_transaction_process(patch, &t, 1, report);
        }
    });
}

void OrvelProcessorEditor::compactCurrentPatch() {
    applyDirectly([](unsigned char* patch, patch_update_t& report) {
        // A slot is filled when its first byte is a valid non-zero type (for
        // mappings: an assigned source).
        auto compact = [&](unsigned char section, unsigned char lastType) {
            const unsigned count = metapatch_section[section].slot_count;
            auto filled = [&](unsigned slot) {
                const unsigned char first =
                    metapatch_module_param(patch, {section, static_cast<unsigned char>(slot)})[0];
                // A first byte above the last type counts as neither empty nor filled, so such a
                // slot stays where it is.
                return first != 0 && first <= lastType;
            };
            for (unsigned j = 0; j < count; ++j) {
                if (metapatch_module_param(patch, {section, static_cast<unsigned char>(j)})[0] != 0) continue;
                for (unsigned m = j + 1; m < count; ++m)
                    if (filled(m)) {
                        const patch_transaction_t t = patch_transaction_t::swap(
                            section, static_cast<unsigned char>(j), static_cast<unsigned char>(m));
                        // Going through a transaction puts both slots in the report; the patch is
                        // changed in place, so the next search sees the result.
                        patch_transaction_process(patch, &t, 1, report);
                        break;
                    }
            }
        };
        compact(METAPATCH_SECTION_FX, FX_TYPE_LAST);
        compact(METAPATCH_SECTION_MOD, MOD_TYPE_LAST);
        // With 0xFF as the limit, any non-zero source counts as filled.
        compact(METAPATCH_SECTION_MAPPINGS, 0xFF);
    });
}

namespace {

// The matrix sources in the order autofill gives them mappings, with their
// amounts. Source 30 ("Chaos") has two alternative destinations, an
// oscillator's first and else a modulator's, and brings the random source as
// its sidechain.
enum AutofillPlace { placeAny, placeModulators, placeFirstEffect, placeSecondEffect, placeFixed };
// One attempt at mapping a source. A source may have several entries; later ones are tried only
// while the source is still unmapped.
struct AutofillEntry {
    unsigned char source;
    unsigned char amount;
    AutofillPlace place;
};
constexpr AutofillEntry autofillOrder[] = {
    {28, 127, placeAny},        {30, 64, placeAny},         {29, 127, placeAny},        {30, 64, placeModulators},
    {31, 127, placeAny},        {32, 127, placeAny},        {33, 127, placeAny},        {34, 0, placeAny},
    {35, 127, placeAny},        {36, 127, placeAny},        {37, 0, placeAny},          {38, 96, placeFixed},
    {39, 127, placeFixed},      {40, 127, placeFirstEffect}, {41, 127, placeSecondEffect},
};
constexpr unsigned char CHAOS_SOURCE = metapatch_type_value_source_macro3;
constexpr unsigned char CHAOS_SIDECHAIN = metapatch_type_value_source_random;
constexpr unsigned char SPACE_SOURCE = metapatch_type_value_source_macro11;
constexpr metapatch_param_coords_t SPACE_DESTINATION{METAPATCH_SECTION_GENERAL, 4, 1, 0};
constexpr metapatch_param_coords_t SOURCE2_DESTINATION{METAPATCH_SECTION_GENERAL, 2, 1, 0};
// The matrix controls live in this slot of the general section, one parameter per source except
// for the one at MATRIX_MORPH_PARAM, which has no source of its own.
constexpr unsigned char MATRIX_SLOT = 6;
constexpr unsigned char MATRIX_MORPH_PARAM = 11;

// Only the count matters here; the list is filled because the call needs somewhere to write. The
// invalid marker is not a count and reads as not in use.
bool sourceInUse(const unsigned char* patch, unsigned char source) {
    unsigned char out[METAPATCH_MAPPINGS_OUT_MAX];
    const unsigned n = metapatch_mappings_using_source(patch, source, out);
    return n != 0 && n != METAPATCH_MAPPINGS_INVALID;
}

// Only a count of exactly zero is free, so an error result makes the parameter unavailable instead
// of inviting a mapping to it.
bool destinationFree(const unsigned char* patch, metapatch_param_coords_t d) {
    unsigned char out[METAPATCH_MAPPINGS_OUT_MAX];
    return metapatch_mappings_to_param(patch, d, out) == 0;
}

// The parameters a matrix source may take: every mappable parameter of the
// modules of the patch in its place, in slot and list order.
std::vector<metapatch_param_coords_t> autofillCandidates(const unsigned char* patch, AutofillPlace place) {
    // The order of this list decides the outcome, since autofillDestination takes the first match.
    // For placeAny that prefers oscillators, then effects, then modulators.
    std::vector<metapatch_param_coords_t> out;
    auto addSlot = [&](unsigned char section, unsigned char slot) {
        const metapatch_module_t* module = metapatch_module(patch, {section, slot});
        // Empty slots and slots with an unknown type offer no parameters.
        if (module == nullptr || metapatch_module_param(patch, {section, slot})[0] == 0) return;
        for (unsigned k = 0; k < module->destination_count; ++k)
            if (module->destinations[k] < module->param_count)
                out.push_back({section, slot, module->destinations[k], 0});
    };
    auto addSection = [&](unsigned char section, unsigned char from) {
        for (unsigned char slot = from; slot < metapatch_section[section].slot_count; ++slot) addSlot(section, slot);
    };
    switch (place) {
    case placeFirstEffect: addSection(METAPATCH_SECTION_FX, 0); break;
    // Starts at slot 1 and runs to the end of the section, so a later effect can serve when the
    // second has nothing free.
    case placeSecondEffect: addSection(METAPATCH_SECTION_FX, 1); break;
    case placeModulators: addSection(METAPATCH_SECTION_MOD, 0); break;
    case placeAny:
        addSection(METAPATCH_SECTION_OSC, 0);
        addSection(METAPATCH_SECTION_FX, 0);
        addSection(METAPATCH_SECTION_MOD, 0);
        break;
    case placeFixed: break;
    }
    return out;
}

// The destination of a matrix source: a fixed one; else a free parameter
// named as the matrix control ("Timbre", "Decay", ...); else the first free
// one of its place.
bool autofillDestination(const unsigned char* patch, const AutofillEntry& e, metapatch_param_coords_t& d) {
    // Fixed destinations are not tested with destinationFree, so the new mapping can join others
    // already on that parameter.
    if (e.place == placeFixed) {
        d = e.source == SPACE_SOURCE ? SPACE_DESTINATION : SOURCE2_DESTINATION;
        return true;
    }
    const std::vector<metapatch_param_coords_t> candidates = autofillCandidates(patch, e.place);
    // Indexes from 11 up shift by one to step over the morph parameter. Source 38 has k = 10 and
    // reads parameter 10; source 40 has k = 12 and reads parameter 13.
    const unsigned k = e.source - MATRIX_SOURCE_FIRST;
    const metapatch_param_t* own = metapatch_param(
        patch, {METAPATCH_SECTION_GENERAL, MATRIX_SLOT,
                static_cast<unsigned char>(k < MATRIX_MORPH_PARAM ? k : k + 1), 0});
    // First pass: a free parameter with the control's own name, ignoring case, wins even when an
    // earlier candidate is free.
    if (own != nullptr)
        for (const metapatch_param_coords_t& c : candidates) {
            const metapatch_param_t* p = metapatch_param(patch, c);
            if (p != nullptr && juce::String(p->name).equalsIgnoreCase(own->name) && destinationFree(patch, c)) {
                d = c;
                return true;
            }
        }
    // Second pass: no free namesake exists, so the first free candidate is taken. False means that
    // every candidate is occupied or that there are none.
    for (const metapatch_param_coords_t& c : candidates)
        if (destinationFree(patch, c)) {
            d = c;
            return true;
        }
    return false;
}

} // namespace

void OrvelProcessorEditor::autofillMatrix() {
    applyDirectly([](unsigned char* patch, patch_update_t& report) {
        // Sized to be indexed by the source number itself. It is filled before any mapping is
        // added, so sources the user has already mapped are left alone.
        bool used[MATRIX_SOURCE_LAST + 1] = {};
        for (unsigned char s = MATRIX_SOURCE_FIRST; s <= MATRIX_SOURCE_LAST; ++s) used[s] = sourceInUse(patch, s);
        for (const AutofillEntry& e : autofillOrder) {
            // Source 30 is listed twice: once its first entry succeeds, the second is skipped
            // here.
            if (used[e.source]) continue;
            metapatch_param_coords_t d{};
            // The search reads the patch as changed so far, so a parameter given to one source is
            // no longer free for the next.
            if (!autofillDestination(patch, e, d)) continue;
            patch_mapping_sidechain_t sidechain{};
            if (e.source == CHAOS_SOURCE) sidechain.source = CHAOS_SIDECHAIN;
            // The source is marked only on success, which leaves a later entry for it the chance
            // to try another place.
            if (patch_operation_add_mapping(patch, e.source, d, e.amount, report, sidechain)) used[e.source] = true;
        }
    });
}

void OrvelProcessorEditor::resetCurrentPatch() { processor.resetCurrentPatch(patch_default()); }

//==============================================================================
// Files.

void OrvelProcessorEditor::chooseFile(juce::String const& title, juce::File const& initial,
                                      juce::String const& pattern, bool save,
                                      std::function<void(juce::File const&)> chosen) {
    // Saving asks before overwriting an existing file. The raw chooser created below is handed to
    // showModalAboveOverlay, which takes ownership.
    const int flags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                 juce::FileBrowserComponent::warnAboutOverwriting
                           : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    showModalAboveOverlay(
        new juce::FileChooser(title, initial, pattern), flags,
        [chosen = std::move(chosen)](const juce::FileChooser& done) {
            // Cancelling leaves an empty File, and then the chosen callback isn't run at all.
            const juce::File file = done.getResult();
            if (file != juce::File()) chosen(file);
        },
        nullptr);
}

void OrvelProcessorEditor::importToCurrentPatch() {
    chooseFile("Import patch", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory),
               PATCH_IMPORT_PATTERN, false,
               [this](const juce::File& file) { importPatchFromFilename(file.getFullPathName()); });
}

// The file name has no number prefix, unlike the drag-out file. A patch without a usable name gets
// its number and the current time instead, which helps keep successive exports apart.
void OrvelProcessorEditor::exportCurrentPatch() {
    patch_t patch{};
    int number = 0;
    {
        const juce::ScopedLock sl(processor.stateLock);
        patch = state().currentPatch;
        number = static_cast<int>(state().bankIndex) + 1;
    }
    juce::String name = cleanedFileName(patch);
    if (name.isEmpty())
        name = "OrvelVPatch" + juce::String(number) + juce::Time::getCurrentTime().formatted("-%Y-%m-%d-%Hh%M");
    const juce::File initial =
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile(name + PATCH_EXTENSION);
    chooseFile("Export patch", initial, PATCH_EXPORT_PATTERN, true,
               [this](const juce::File& file) { exportCurrentPatchToFile(file); });
}

void OrvelProcessorEditor::importBank() {
    chooseFile("Import bank", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), BANK_PATTERN,
               false, [this](const juce::File& file) { importBankFromFilename(file.getFullPathName()); });
}

void OrvelProcessorEditor::exportBank() {
    chooseFile("Export bank", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), BANK_PATTERN,
               true, [this](const juce::File& file) { exportBankToFile(file); });
}

bool OrvelProcessorEditor::exportCurrentPatchToFile(const juce::File& file) {
    patch_t patch{};
    {
        const juce::ScopedLock sl(processor.stateLock);
        patch = state().currentPatch;
    }
    const std::vector<unsigned char> data = sysexOf(patch);
    // An empty encoding is reported as a write failure without touching the file, so an existing
    // file isn't replaced by an empty one.
    const ORVFileWriteResult result = data.empty() ? ORVFileWriteResult::cannotWrite
                                                   : ORVWriteFileReplacing(file, data.data(), data.size());
    if (result == ORVFileWriteResult::cannotOpen) showModalAboveOverlay("Export failed", "Unable to open the file.");
    if (result == ORVFileWriteResult::cannotWrite)
        showModalAboveOverlay("Export failed", "Unable to write the file contents.");
    return result == ORVFileWriteResult::ok;
}

// Encodes the bank slots, not the working copy, so edits to the current patch that haven't been
// saved are not in the file. The buffer has the maximum size and is cut to the length written.
bool OrvelProcessorEditor::exportBankToFile(const juce::File& file) {
    std::vector<unsigned char> data(PATCH_BANK_WRITE_MAX);
    {
        const juce::ScopedLock sl(processor.stateLock);
        data.resize(patch_bank_write(state().bank, PATCH_BANK_SIZE, data.data()));
    }
    const ORVFileWriteResult result = ORVWriteFileReplacing(file, data.data(), data.size());
    if (result == ORVFileWriteResult::cannotOpen) showModalAboveOverlay("Export failed", "Unable to open the file.");
    if (result == ORVFileWriteResult::cannotWrite)
        showModalAboveOverlay("Export failed",
                              "Unable to write the file contents (" + juce::String(data.size()) + " bytes).");
    return result == ORVFileWriteResult::ok;
}

namespace {

bool readWhole(const juce::String& filename, juce::MemoryBlock& out) {
    // A relative path becomes an empty File, which doesn't exist, so the read fails instead of
    // depending on the working directory.
    const juce::File file = juce::File::isAbsolutePath(filename) ? juce::File(filename) : juce::File();
    return file.existsAsFile() && file.loadFileAsData(out);
}

} // namespace

// The file is decoded into a local patch, which replaces the current one only after full success.
// A read failure takes the same message path as a bad file.
bool OrvelProcessorEditor::importPatchFromFilename(juce::String const& filename) {
    juce::MemoryBlock data;
    patch_t patch{};
    const patch_file_result result =
        readWhole(filename, data)
            ? patch_file_import(patch, static_cast<const unsigned char*>(data.getData()), data.getSize())
            : PATCH_FILE_UNREADABLE;
    if (result != PATCH_FILE_OK) {
        const patch_file_message_t m = patch_file_message(result);
        showModalAboveOverlay(m.title, m.text);
        return false;
    }
    processor.resetCurrentPatch(patch);
    return true;
}

bool OrvelProcessorEditor::importBankFromFilename(juce::String const& filename) {
    juce::MemoryBlock data;
    // A full bank is decoded on the heap first, so a file that fails partway leaves the current
    // bank as it was.
    auto bank = std::make_unique<patch_t[]>(PATCH_BANK_SIZE);
    const patch_file_result result =
        readWhole(filename, data)
            ? patch_bank_file_import(bank.get(), static_cast<const unsigned char*>(data.getData()), data.getSize())
            : PATCH_FILE_UNREADABLE;
    if (result != PATCH_FILE_OK) {
        const patch_file_message_t m = patch_file_message(result);
        showModalAboveOverlay(m.title, m.text);
        return false;
    }
    processor.resetBank(bank.get());
    return true;
}

//==============================================================================
// Banks dropped on the window.

bool OrvelProcessorEditor::isInterestedInFileDrag(const juce::StringArray& files) {
    // One bank file among several is enough to show interest, but filesDropped accepts only a
    // single file.
    for (const juce::String& f : files)
        if (f.endsWithIgnoreCase(BANK_EXTENSION)) return true;
    return false;
}

void OrvelProcessorEditor::fileDragEnter(const juce::StringArray&, int, int) {
    getOverlay().show("Import bank", "Release the mouse button to replace the current bank");
}

void OrvelProcessorEditor::fileDragMove(const juce::StringArray&, int, int) {}

void OrvelProcessorEditor::fileDragExit(const juce::StringArray&) { getOverlay().hide(); }

void OrvelProcessorEditor::filesDropped(const juce::StringArray& files, int, int) {
    getOverlay().hide();
    // The window is disabled while a dialog or chooser is open, so a drop at that time is ignored
    // instead of replacing the bank beneath it.
    if (files.size() == 1 && isEnabled()) importBankFromFilename(files[0]);
}
