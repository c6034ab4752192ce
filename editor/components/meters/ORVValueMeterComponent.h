// A small meter with a title: one input value source of the engine.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "editor/components/ORVEditor.h"

class ORVValueMeterComponent : public juce::Component {
public:
    explicit ORVValueMeterComponent(ORVEditor& editor);

    std::function<void()> onRightClick;

    void setValue(float value);
    void setBidirectional(bool on);
    void setTitle(const juce::String& title);
    void setHelp(const juce::String& title, const juce::String& text);
    float getValue() const { return value; }
    const juce::String& getTitle() const { return title; }
    // The filled part of the track for the current value.
    juce::Rectangle<float> valueArea() const;

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    ORVEditor& editor;
    juce::String title, helpTitle, helpText;
    float value = 0.0f;
    bool bidirectional = false;
};
