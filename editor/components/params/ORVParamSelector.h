// An ordinal parameter (module types, value sources, waveforms, colours and
// the like): the name of its value, the value menu on a left press, a context
// menu on a right press, and a lamp fed by the engine for sources and events.
#pragma once

#include "editor/components/params/ORVParamComponent.h"

class ORVParamSelector : public ORVParamComponent, private juce::Timer {
public:
    static constexpr int REPAINT_MS = 30;
    static constexpr int MENU_VALUE_BASE = 0x100;
    static constexpr int MENU_RESET = 1;
    static constexpr int MENU_GO_TO = 2;

    ORVParamSelector(ORVEditor& editor, metapatch_param_coords_t coords, metapatch_param_t const& param);

    void update(unsigned char value, int param) override;
    void moduleFocusDidChange(bool focused) override;
    void clearFeedback() override;
    void updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) override;
    void updateValueText();
    void scheduleRepaint();

    // The menus and what their ids do.
    juce::PopupMenu buildValueMenu();
    void valueChosen(int id);
    juce::PopupMenu buildContextMenu();
    void contextChosen(int id);

    int getValue() const { return value; }
    bool isValid() const { return valid; }
    const juce::String& getText() const { return text; }
    float feedbackLevel() const { return feedback; }
    bool isFeedbackShown() const { return feedbackShown; }
    bool isFocused() const { return focused; }
    bool isPressed() const { return pressed; }

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    juce::Rectangle<int> boxArea() const;
    void updateHoverOnControl(juce::Point<int> point, bool force);
    // The slot the value names, when it names a module that can be shown.
    bool namedModule(metapatch_module_coords_t& out) const;

    juce::String text;
    int value = 0;
    bool valid = false;
    float feedback = 0.0f;
    bool feedbackShown = false, focused = false, pressed = false, overBox = false, menuOpen = false;
    bool sourceSelector = false, eventSelector = false, flagSelector = false, feedbackCapable = false;
    bool fullName = false;
};
