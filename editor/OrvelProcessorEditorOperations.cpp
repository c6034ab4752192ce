// The editor window's whole-patch and whole-bank operations and the bank
// list's delegate.
#include "editor/OrvelProcessorEditor.h"

patch_metadata_t OrvelProcessorEditor::bankMetadataForPatch(int index) {
    if (index < 0 || index > LAST_BANK_INDEX) return patch_metadata_t{};
    return patch_metadata(state().bank[static_cast<size_t>(index)]);
}

void OrvelProcessorEditor::bankSelectPatch(int index) {
    if (index < 0 || index > LAST_BANK_INDEX) return;
    processor.setPatchIndex(static_cast<unsigned long>(index));
}

int OrvelProcessorEditor::bankCurrentPatchNumber() { return currentPatchNumber(); }

void OrvelProcessorEditor::bankShowPopupMenuForPatch(int, juce::MouseEvent const&) {}

bool OrvelProcessorEditor::bankMovePatch(int from, int to) {
    if (from < 0 || to < 0) return false;
    return processor.bankMovePatch(static_cast<unsigned long>(from), static_cast<unsigned long>(to));
}

juce::String OrvelProcessorEditor::bankExportCurrentPatchToTemporaryFile() { return {}; }

void OrvelProcessorEditor::save() {}
void OrvelProcessorEditor::renameCurrentPatch() {}
void OrvelProcessorEditor::copyCurrentPatch() {}
void OrvelProcessorEditor::pasteToCurrentPatch() {}
void OrvelProcessorEditor::randomizeCurrentPatch() {}
void OrvelProcessorEditor::unmapMatrix() {}
void OrvelProcessorEditor::compactCurrentPatch() {}
void OrvelProcessorEditor::autofillMatrix() {}
void OrvelProcessorEditor::resetCurrentPatch() { processor.resetCurrentPatch(patch_default()); }
void OrvelProcessorEditor::importToCurrentPatch() {}
void OrvelProcessorEditor::exportCurrentPatch() {}
void OrvelProcessorEditor::importBank() {}
void OrvelProcessorEditor::exportBank() {}
bool OrvelProcessorEditor::importPatchFromFilename(juce::String const&) { return false; }
bool OrvelProcessorEditor::importBankFromFilename(juce::String const&) { return false; }

bool OrvelProcessorEditor::isInterestedInFileDrag(const juce::StringArray&) { return false; }
void OrvelProcessorEditor::fileDragEnter(const juce::StringArray&, int, int) {}
void OrvelProcessorEditor::fileDragMove(const juce::StringArray&, int, int) {}
void OrvelProcessorEditor::fileDragExit(const juce::StringArray&) {}
void OrvelProcessorEditor::filesDropped(const juce::StringArray&, int, int) {}
