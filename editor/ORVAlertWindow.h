// The dialog window of the editor: an alert window that owns the components
// added to it, takes its editor's look-and-feel and treats a click outside
// as a cancel.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ORVAlertWindow : public juce::AlertWindow {
public:
    explicit ORVAlertWindow(juce::Component* associatedComponent);

    void addOwnedCustomComponent(juce::Component* component);
    void addOwnedAndMakeVisible(juce::Component* component);

    void inputAttemptWhenModal() override { exitModalState(0); }

private:
    std::vector<std::unique_ptr<juce::Component>> owned;
};
