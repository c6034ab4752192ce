// The toolbar's small rotary control (the master volume): a value 0..255
// edited by drag, wheel and double click, reported to a callback with a flag
// that tells when a gesture starts.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "editor/components/ORVEditor.h"

// Holds the value and the state of the running mouse gesture; the editor is kept by reference for
// the hover help and must outlive the knob.
class ORVToolbarKnob : public juce::Component {
public:
    using Callback = std::function<void(unsigned char value, bool gestureStarts)>;
    // Value steps for one unit of wheel deltaY; a deltaY of 0.1 moves the value by 10.
    static constexpr float WHEEL_STEPS = 100.0f;

    explicit ORVToolbarKnob(ORVEditor& editor);

    // May stay empty, as it is tested before each call. It runs after the value is stored, so
    // getValue() inside the callback returns the new one.
    Callback onChange;

    // Only sets the target of a double click; the current value stays as it is.
    void setDefaultValue(unsigned char v) { defaultValue = v; }
    void setValue(unsigned char v);
    void setHelp(const juce::String& title, const juce::String& text);
    void scheduleRepaint() { repaint(); }

    unsigned char getValue() const { return value; }
    unsigned char getDefaultValue() const { return defaultValue; }
    // True from the first value change of a drag until the button is released, not from the press
    // itself.
    bool isGestureActive() const { return gestureActive; }
    bool isHovered() const { return hovered; }
    const juce::String& getHelpTitle() const { return helpTitle; }

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    ORVEditor& editor;
    juce::String helpTitle, helpText;
    unsigned char value = 0, defaultValue = 0;
    float accumulator = 0.0f, lastDrag = 0.0f;
    bool dragging = false, hovered = false, moved = false, gestureActive = false;
};
