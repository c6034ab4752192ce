// The base of the two-valued parameter widgets: a left release over the
// widget it was pressed on toggles the value; a right press opens "Reset".
#pragma once

#include "editor/components/params/ORVParamComponent.h"

namespace ORVToggle {
constexpr int MENU_RESET = 1;
}

class ORVParamToggle : public ORVParamComponent {
public:
    using ORVParamComponent::ORVParamComponent;

    void update(unsigned char value, int param) override;

    unsigned char getValue() const { return value; }
    bool isPressed() const { return pressed; }

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

protected:
    // Called after a release has toggled the value and pushed it.
    virtual void toggledAt(juce::Point<int>) {}

    unsigned char value = 0;
    bool pressed = false;
};
