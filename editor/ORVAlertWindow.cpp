/*
 * Passes added components to the alert window for display while a list of unique pointers owns
 * them, so callers hand over heap objects and must not delete them.
 */
#include "editor/ORVAlertWindow.h"

ORVAlertWindow::ORVAlertWindow(juce::Component* associated)
    : juce::AlertWindow({}, {}, juce::MessageBoxIconType::NoIcon, associated) {
    if (associated != nullptr) setLookAndFeel(&associated->getLookAndFeel());
    setOpaque(false);
}

void ORVAlertWindow::addOwnedCustomComponent(juce::Component* component) {
    owned.emplace_back(component);
    addCustomComponent(component);
}

void ORVAlertWindow::addOwnedAndMakeVisible(juce::Component* component) {
    owned.emplace_back(component);
    addAndMakeVisible(component);
}
