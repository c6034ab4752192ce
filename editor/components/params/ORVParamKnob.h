// The rotary widget of a 0..127 parameter: accelerated vertical drag, reset
// on double click, a value bubble, the modulated value from the engine's
// feedback and a menu that adds mappings to or from the parameter.
#pragma once

#include "editor/components/params/ORVParamComponent.h"
#include "editor/components/ORVTimer.h"
#include "patch/types/metapatch_types.h"

// Knob drag rule shared with the toolbar knob: the value change of one drag
// event of `delta` pixels (down positive), accelerated for fast moves.
float ORVKnobDragChange(float delta, bool shift);

class ORVParamKnob : public ORVParamComponent, private juce::Timer {
public:
    static constexpr int HOVER_DELAY_MS = 350;
    static constexpr int REPAINT_MS = 30;
    // Menu ids and bases.
    static constexpr int MENU_RESET = 1;
    static constexpr int MENU_FROM_SOURCE = 0x100;
    static constexpr int MENU_TO_DESTINATION = 0x10000;
    static constexpr int MENU_GO_TO_MAPPING_TO_PARAM = 0x20000;
    static constexpr int MENU_GO_TO_MAPPING_OF_SOURCE = 0x40000;

    class PopupDisplay : public juce::BubbleComponent {
    public:
        PopupDisplay();
        void setText(const juce::String& text, juce::Component& knob);
        const juce::String& getText() const { return text; }
        void getContentSize(int& width, int& height) override;
        void paintContent(juce::Graphics& g, int width, int height) override;

    private:
        juce::Font font;
        juce::String text;
    };

    ORVParamKnob(ORVEditor& editor, metapatch_param_coords_t coords, metapatch_param_t const& param);
    ~ORVParamKnob() override;

    void update(unsigned char value, int param) override;
    void clearFeedback() override;
    void updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) override;
    void setupForMatrixView();
    // Reads from the patch whether a mapping uses the knob's value source, so
    // the knob shows it with feedback off as well; repaints on a change.
    void refreshSourceInUse();
    void setMorphDisplay(bool on) { morphDisplay = on; }
    void scheduleRepaint();

    // The context menu as it would open now, and what a chosen id does.
    juce::PopupMenu buildMenu();
    void menuItemChosen(int id);

    unsigned char getValue() const { return value; }
    bool isDragging() const { return dragging; }
    bool standsForValueSource() const { return isValueSource; }
    metapatch_type_value_source_t valueSource() const { return source; }
    bool isFeedbackActive() const { return feedbackActive; }
    bool isSourceInUse() const { return sourceInUse; }
    unsigned char feedbackValue() const { return feedback; }
    bool isBubbleShown() const { return bubbleShown; }
    const PopupDisplay& bubble() const { return popup; }
    bool isRepaintScheduled() const { return isTimerRunning(); }
    ORVTimer& hoverTimerForTests() { return hoverTimer; }

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    void showBubble();
    void hideBubble();
    void updateBubbleText();
    bool sourceUsedByPatch();
    void addMapping(unsigned char slot, unsigned char mappingSource, unsigned char module, unsigned char index);

    PopupDisplay popup;
    ORVTimer hoverTimer;
    unsigned char value = 0;
    unsigned char feedback = 0;
    bool feedbackActive = false, sourceInUse = false;
    bool dragging = false, moved = false, gestureBegun = false, coalescing = false;
    float lastDrag = 0.0f;
    bool bubbleShown = false;
    bool bipolar = false;
    bool isValueSource = false;
    metapatch_type_value_source_t source = metapatch_type_value_source_none;
    bool matrixView = false, morphDisplay = false;
    unsigned char menuFreeSlot = 32; // the free mapping slot when the menu was built
};
