// The bar at the bottom of the editor window: the help of whatever the mouse
// is over, and a row of small child components.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ORVStatusBarComponent : public juce::Component, public juce::ComponentListener, public juce::Timer {
public:
    static constexpr int REPAINT_DELAY_MS = 100;

    ORVStatusBarComponent();

    void showHelp(const juce::String& title, const juce::String& text);
    void hideHelp();

    const juce::String& helpTitle() const { return title; }
    const juce::String& helpText() const { return text; }
    // Where the row of children ends: the window measures the room left.
    int rowEnd() const { return rowEndX; }
    // The width the visible children take, with the row's inset.
    int widthUsedByChildren() const;

    void setSwapsFonts(bool on) { swapFonts = on; }
    void setPlacesChildrenFromLeft(bool on) { fromLeft = on; }
    void setLargeFont(bool on) { largeFont = on; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void childrenChanged() override;
    void componentVisibilityChanged(juce::Component&) override { resized(); }

    void timerCallback() override;

private:
    void scheduleRepaint();

    juce::String title, text;
    bool swapFonts = false, fromLeft = false, largeFont = false;
    int rowEndX = 0;
};
