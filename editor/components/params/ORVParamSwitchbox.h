// A two-valued parameter shown as the label of its value in a small box;
// a click toggles it, and the box previews the other value while pressed.
#pragma once

#include "editor/components/params/ORVParamToggle.h"

class ORVParamSwitchbox : public ORVParamToggle {
public:
    ORVParamSwitchbox(ORVEditor& editor, metapatch_param_coords_t coords, metapatch_param_t const& param);

    void recomputePaintThings();
    void updateHoverOnControl(juce::Point<int> point, bool force);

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

protected:
    void toggledAt(juce::Point<int> point) override { updateHoverOnControl(point, true); }

private:
    juce::Rectangle<int> boxArea() const;

    juce::Font font;
    juce::String labels[2];
    float labelWidths[2] = {};
    float fontSize = 11.0f;
    bool overBox = false;
};
