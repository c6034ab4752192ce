// The recent history of one value source from the real-time feedback, or of
// the focused modulator's output while following the focus.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "editor/components/ORVEditor.h"
#include "synth/patch_snapshot.h"

class ORVScopeComponent : public juce::Component {
public:
    static constexpr int RING = 2049; // holds at most RING - 1 values
    static constexpr unsigned char NO_SOURCE = 47;
    static constexpr int MENU_BASE = 256;
    // Apart from MENU_BASE | source: value source 0 is a choice of its own.
    static constexpr int MENU_FOLLOW_FOCUS = 1;

    explicit ORVScopeComponent(ORVEditor& editor);

    void updateFeedbackWithSnapshot(const patch_snapshot_t& snapshot);
    void clearFeedback();
    void patchDidUpdate(const patch_update_t& report);
    void moduleDidFocus(metapatch_module_coords_t module);

    void followFocus();
    void setValueSource(metapatch_type_value_source_t source);
    void targetValueSource(unsigned char source);
    void targetFocusedModuleOutput();
    void resetValues();

    void pushValue(float value);
    bool appearSame(float a, float b) const { return std::abs(a - b) < threshold; }
    int toY(float value, int height) const;

    // What the scope shows, for the window and its tests.
    unsigned char valueSource() const { return source; }
    bool isFollowingFocus() const { return following; }
    bool isBipolar() const { return bipolar; }
    bool isHolding() const { return hold; }
    int historySize() const { return (write - read + RING) % RING; }
    float historyValue(int k) const { return ring[static_cast<size_t>((read + k) % RING)]; }
    const juce::String& title() const { return titleText; }
    void chooseFromMenu(int result);

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    void updateTitle();
    void changeSource(unsigned char newSource);

    ORVEditor& editor;
    juce::String titleText, helpTitle, helpText;
    std::array<float, RING> ring{};
    int write = 0, read = 0;
    int plotWidth = 0;
    float threshold = 0.001f;
    unsigned char source = NO_SOURCE;
    bool following = false;
    bool bipolar = false;
    bool hold = false;
    int sameRun = 0; // values in a row that appear the same as the last one
    metapatch_module_coords_t lastFocus{0xFF, 0xFF};
};
