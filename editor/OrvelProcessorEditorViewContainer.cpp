// The area of the patch views: it gives each view its whole area, paints the
// overlay over them, and imports a single patch file dropped on them (banks
// go past it to the window).
#include "editor/OrvelProcessorEditor.h"

namespace {

bool isPatchFileName(const juce::String& name) {
    return name.endsWithIgnoreCase(".orvellux-patch") || name.endsWithIgnoreCase(".syx");
}

} // namespace

OrvelProcessorEditor::EditorViewContainer::EditorViewContainer(OrvelProcessorEditor& e) : editor(e) {
    importPatchFile = [this](juce::String const& file) { return editor.importPatchFromFilename(file); };
}

void OrvelProcessorEditor::EditorViewContainer::resized() {
    for (juce::Component* child : getChildren()) child->setBounds(getLocalBounds());
}

void OrvelProcessorEditor::EditorViewContainer::paintOverChildren(juce::Graphics& g) { overlay.paintOverChildren(g); }

bool OrvelProcessorEditor::EditorViewContainer::isInterestedInFileDrag(const juce::StringArray& files) {
    return files.size() == 1 && isEnabled() && isPatchFileName(files[0]);
}

void OrvelProcessorEditor::EditorViewContainer::fileDragEnter(const juce::StringArray& files, int, int) {
    if (files.size() != 1 || !isEnabled()) return;
    overlay.show("Import patch", "Release the mouse button to import the dragged patch");
}

void OrvelProcessorEditor::EditorViewContainer::fileDragExit(const juce::StringArray&) { overlay.hide(); }

void OrvelProcessorEditor::EditorViewContainer::filesDropped(const juce::StringArray& files, int, int) {
    fileDragExit(files);
    if (files.size() != 1 || !isEnabled()) return;
    if (importPatchFile) importPatchFile(files[0]);
}
