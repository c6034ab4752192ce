// A two-valued on/off parameter shown as a check box; a click toggles it.
#pragma once

#include "editor/components/ORVParamComponent.h"

class ORVParamCheckbox : public ORVParamComponent {
public:
    ORVParamCheckbox(ORVEditor& editor, metapatch_param_coords_t coords, metapatch_param_t const& param);

    void update(unsigned char value, int param) override;

    unsigned char getValue() const { return value; }
    bool isPressed() const { return pressed; }

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    unsigned char value = 0;
    bool pressed = false;
};

// The press, drag and release rule both toggles share: a left release over
// the widget that it was pressed on toggles; a right press opens "Reset".
namespace ORVToggle {
constexpr int MENU_RESET = 1;
}
