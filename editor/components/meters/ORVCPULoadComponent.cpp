/*
 * Draws the patch load as a rounded bar with the percentage on top, and shows a help text while
 * the mouse is over it. setCPULoad stores the number and its text together and repaints when the
 * number changes, so paint works from stored state alone.
 */
#include "editor/components/meters/ORVCPULoadComponent.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"

ORVCPULoadComponent::ORVCPULoadComponent(ORVEditor& e) : editor(e) {}

void ORVCPULoadComponent::setCPULoad(uint16_t l) {
    if (l == load) return;
    load = l;
    text = juce::String(static_cast<int>(l)) + "%";
    repaint();
}

void ORVCPULoadComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBar));
    // From 101 up the bar and its text switch to another pair of colours.
    const bool over = load > 100;
    const juce::Colour fill = findColour(over ? ORVColourIdFrame : ORVColourIdHighlight);
    const juce::Colour ink = findColour(over ? ORVColourIdText : ORVColourIdHighlightText);
    const juce::Rectangle<float> track = getLocalBounds().toFloat().reduced(4.0f, 2.0f);
    g.setColour(findColour(ORVColourIdAccent));
    g.fillRoundedRectangle(track, 3.0f);
    g.setColour(fill);
    // A load of 50 fills half the track; 130 fills it all, while the text still reads 130%.
    g.fillRoundedRectangle(track.withWidth(track.getWidth() * std::min(static_cast<float>(load) * 0.01f, 1.0f)), 3.0f);
    g.setColour(ink);
    g.setFont(ORVFont(11.0f, juce::Font::bold, -0.05f));
    g.drawText(text, getLocalBounds(), juce::Justification::centred, false);
}

void ORVCPULoadComponent::mouseEnter(const juce::MouseEvent&) {
    if (isEnabled())
        editor.showHelp("Patch load on Orvel Lux",
                        "The amount of resources used by the patch (must stay under 100% to run on Orvel Lux)");
}

void ORVCPULoadComponent::mouseExit(const juce::MouseEvent&) {
    if (isEnabled()) editor.hideHelp();
}
