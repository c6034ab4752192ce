// A two-valued parameter shown as the label of its value in a small box;
// a click toggles it, and the box previews the other value while pressed.
#pragma once

#include "editor/components/ORVParamComponent.h"

class ORVParamSwitchbox : public ORVParamComponent {
public:
    ORVParamSwitchbox(ORVEditor& editor, metapatch_param_coords_t coords, metapatch_param_t const& param);

    void update(unsigned char value, int param) override;
    void recomputePaintThings();
    void updateHoverOnControl(juce::Point<int> point, bool force);

    unsigned char getValue() const { return value; }
    bool isPressed() const { return pressed; }
    bool isOverBox() const { return overBox; }
    // The label the box shows now.
    const juce::String& shownLabel() const;
    const juce::String& label(int k) const { return labels[k]; }
    float getFontSize() const { return fontSize; }

    void paint(juce::Graphics&) override;
    void resized() override { recomputePaintThings(); }
    void lookAndFeelChanged() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    juce::Rectangle<int> boxArea() const;

    juce::Font font;
    juce::String labels[2];
    float labelWidths[2] = {};
    float fontSize = 11.0f;
    unsigned char value = 0;
    bool pressed = false, overBox = false;
};
