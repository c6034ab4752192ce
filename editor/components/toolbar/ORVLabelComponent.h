// A text label with optional emphasis; presses and drags on it go to its
// parent, so a label inside a view lets the view handle them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/components/ORVEditor.h"

class ORVLabelComponent : public juce::Component {
public:
    explicit ORVLabelComponent(ORVEditor& editor);

    void setText(const juce::String& text);
    void setHelp(const juce::String& title, const juce::String& text);
    void setJustificationType(juce::Justification justification);
    void setEmphasis(bool on);
    void setFontSize(float size); // 0: three quarters of the height
    const juce::String& getText() const { return text; }

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    ORVEditor& editor;
    juce::String text, helpTitle, helpText;
    float fontSize = 12.0f;
    juce::Justification justification{juce::Justification::centredTop};
    bool emphasis = false;
};
