// The toolbar's menus, the feedback and settings choices and the Help menu's
// dialogs.
#include "editor/OrvelProcessorEditor.h"

void OrvelProcessorEditor::showAboutDialog() {}
void OrvelProcessorEditor::showManual() {}

bool OrvelProcessorEditor::feedbackFreezesWhenInactive() {
    juce::PropertiesFile* s = settings();
    return s != nullptr && s->getBoolValue("FeedbackFreezeWhenInactive", false);
}

void OrvelProcessorEditor::setFeedbackFreezesWhenInactive(bool on) {
    if (juce::PropertiesFile* s = settings()) s->setValue("FeedbackFreezeWhenInactive", on);
    commandStatusChanged();
}
