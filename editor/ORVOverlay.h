// A blurred snapshot of the window that covers it while a dialog is open,
// optionally with a title and a subtitle in a rounded box.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ORVOverlay {
public:
    static constexpr float SNAPSHOT_SCALE = 0.5f;

    explicit ORVOverlay(juce::Component& owner);

    void show(const juce::String& title, const juce::String& subtitle);
    void show() { show({}, {}); }
    void hide();
    bool isShown() const { return image.isValid(); }
    bool isBlurred() const { return blurred; }
    const juce::String& shownTitle() const { return title; }
    const juce::String& shownSubtitle() const { return subtitle; }
    const juce::Image& snapshot() const { return image; }

    // From the owner's own paintOverChildren.
    void paintOverChildren(juce::Graphics& g);

    // The rounded box around the texts within `bounds`, empty without texts.
    juce::Rectangle<int> textBox(juce::Rectangle<int> bounds) const;

private:
    struct Fonts {
        juce::Font title, subtitle;
        int padding;
    };
    Fonts fontsFor(juce::Rectangle<int> inset) const;

    juce::Component& owner;
    juce::Image image;
    juce::String title, subtitle;
    bool blurred = false;
};
