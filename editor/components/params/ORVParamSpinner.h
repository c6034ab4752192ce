// An integer parameter with a range: a value field with up and down arrows,
// a vertical drag, auto-repeat while an arrow is held and a text field for
// typing a value.
#pragma once

#include "editor/components/params/ORVParamComponent.h"

class ORVParamSpinner : public ORVParamComponent, private juce::Timer {
public:
    static constexpr int REPEAT_FIRST_MS = 400;
    static constexpr int REPEAT_SLOW_MS = 250;
    static constexpr int REPEAT_FAST_MS = 100;
    static constexpr int REPEAT_FASTEST_MS = 75;
    static constexpr int MENU_EDIT = 1;
    static constexpr int MENU_RESET = 2;

    // A text field that gives up its focus when the mouse is pressed
    // anywhere else on the desktop.
    class FocusAwareTextEditor : public juce::TextEditor {
    public:
        FocusAwareTextEditor();
        ~FocusAwareTextEditor() override;
        void parentHierarchyChanged() override;

    private:
        struct DesktopPresses : juce::MouseListener {
            explicit DesktopPresses(FocusAwareTextEditor& f) : field(f) {}
            void mouseDown(const juce::MouseEvent&) override;
            FocusAwareTextEditor& field;
        };
        DesktopPresses presses{*this};
        bool listening = false;
    };

    ORVParamSpinner(ORVEditor& editor, metapatch_param_coords_t coords, metapatch_param_t const& param);
    ~ORVParamSpinner() override;

    void update(unsigned char value, int param) override;
    void updateValueText();
    void setValue(int value);
    void showTextEditor();
    void hideTextEditor();
    bool keyPressed(const juce::KeyPress&) override;

    int getValue() const { return value; }
    const juce::String& getText() const { return text; }
    int direction() const { return arrowDirection; }
    bool isPressed() const { return pressed; }
    bool isTextEditorShown() const { return textShown; }
    juce::TextEditor& textEditorForTests() { return textEditor; }
    juce::Rectangle<int> fieldArea() const;
    // What the timer does on its next tick, for tests that step it by hand.
    void repeatTick() { timerCallback(); }
    int repeatInterval() const { return isTimerRunning() ? getTimerInterval() : 0; }

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    void step(int by);

    juce::String text;
    int minimum = 0, maximum = 127;
    bool infiniteAtZero = false;
    int value = 0, dragStart = 0, arrowDirection = 0, ticks = 0;
    bool pressed = false, coalescing = false, textShown = false;
    FocusAwareTextEditor textEditor;
};
