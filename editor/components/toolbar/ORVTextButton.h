// A small text button with help text and a click callback.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "editor/components/ORVEditor.h"

class ORVTextButton : public juce::Component {
public:
    explicit ORVTextButton(ORVEditor& editor);

    // May be left empty. It is called from inside release(), which still repaints the button
    // afterwards, so the callback must not delete the button.
    std::function<void()> onClick;
    // When true, the click comes with the mouse press instead of the release.
    bool fireOnPress = false;

    void setHelp(const juce::String& title, const juce::String& text);
    // Neither this nor setHelpInfo refreshes help already on show; the new string is used at the
    // next mouseEnter.
    void setHelpTitle(const juce::String& title) { helpTitle = title; }
    void setHelpInfo(const juce::String& text) { helpText = text; }
    void setText(const juce::String& text);
    void setActive(bool on);
    void setUnlit(bool on);
    const juce::String& getText() const { return buttonText; }
    bool isActive() const { return active; }
    bool isHovered() const { return hovered; }

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    // Ends a press, and clicks only if the pointer is still over the button.
    void release();

    ORVEditor& editor;
    juce::String helpTitle, helpText, buttonText;
    bool pressed = false, hovered = false, active = false, unlit = false;
};
