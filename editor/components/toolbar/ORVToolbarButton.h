// A button of the editor's toolbar: a FontAwesome glyph, an audio icon glyph
// or a text with a small caption above it; help on hover; click, press and
// release callbacks.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "editor/components/ORVEditor.h"
#include "editor/components/look/ORVIcons.h"

// The button holds the editor by reference, so the editor must outlive it.
class ORVToolbarButton : public juce::Component {
public:
    // A new button reports initial through kind() until its contentKind is changed.
    enum Kind { fontAwesome = 0, audioIcon = 1, text = 2, initial = 3 };

    explicit ORVToolbarButton(ORVEditor& editor);

    // All three are empty until assigned, and calling an empty std::function throws, so test each
    // one before calling it.
    std::function<void()> onClick, onPress, onRelease;
    bool fireOnPress = false;

    void setHelp(const juce::String& title, const juce::String& text);
    void setIcon(const FontAwesomeIcon& icon);
    // A string literal converts to juce::String and picks this overload; a FontAwesomeIcon value
    // picks the other.
    void setIcon(const juce::String& audioIconName);
    void setText(const juce::String& text);
    void setAboveText(const juce::String& text);
    void setActive(bool on);
    void setUnlit(bool on);
    void setForceHovered(bool on);
    void setFontSize(float size);
    // Hides the non-virtual juce::Component::setEnabled, so a call through a juce::Component
    // reference or pointer runs the base method instead.
    void setEnabled(bool on);
    void unhover();

    Kind kind() const { return contentKind; }
    // The string getters return references into the button; copy the string if it must survive the
    // button or a later setter call.
    const juce::String& getText() const { return buttonText; }
    const juce::String& getAboveText() const { return aboveText; }
    const juce::String& getHelpTitle() const { return helpTitle; }
    const juce::String& getHelpText() const { return helpText; }
    bool isActive() const { return active; }
    bool isUnlit() const { return unlit; }
    bool isHovered() const { return hovered; }
    bool isPressed() const { return pressed; }

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    ORVEditor& editor;
    Kind contentKind = initial;
    juce::String helpTitle, helpText, buttonText, aboveText;
    FontAwesomeIcon faIcon = FontAwesomeIcon::Check;
    juce::String audioIconName{"stop"};
    float fontSize = 12.0f;
    // Separate flags, so several can hold at once; isHovered() reads hovered alone and doesn't
    // consult forceHovered.
    bool pressed = false, hovered = false, active = false, unlit = false, forceHovered = false;
};
