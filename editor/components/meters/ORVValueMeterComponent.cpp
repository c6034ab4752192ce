/*
 * Draws a titled meter whose filled part follows a value, and forwards hover and right clicks. The
 * setters store state, valueArea turns value and bidirectional into a rectangle, and paint fills
 * that rectangle over the track.
 */
#include "editor/components/meters/ORVValueMeterComponent.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"

ORVValueMeterComponent::ORVValueMeterComponent(ORVEditor& e) : editor(e) {}

void ORVValueMeterComponent::setValue(float v) {
    if (v == value) return;
    value = v;
    repaint();
}

void ORVValueMeterComponent::setBidirectional(bool on) {
    bidirectional = on;
    repaint();
}

void ORVValueMeterComponent::setTitle(const juce::String& t) {
    title = t;
    repaint();
}

// Needs no repaint, as these texts are read when the mouse enters.
void ORVValueMeterComponent::setHelp(const juce::String& t, const juce::String& x) {
    helpTitle = t;
    helpText = x;
}

// The stored value stays unclamped; the limits apply here. Bidirectional meters grow sideways from
// the centre: on a track 100 wide, -0.5 fills 25 to the left of it. The others grow upwards: on a
// track 20 high, 0.25 fills the bottom 5.
juce::Rectangle<float> ORVValueMeterComponent::valueArea() const {
    const juce::Rectangle<float> track = getLocalBounds().toFloat().reduced(1.0f, 2.0f);
    if (bidirectional) {
        const float v = std::clamp(value, -1.0f, 1.0f);
        const float half = track.getWidth() * 0.5f, centre = track.getCentreX();
        const float w = half * std::abs(v);
        return {v < 0.0f ? centre - w : centre, track.getY(), w, track.getHeight()};
    }
    const float v = std::clamp(value, 0.0f, 1.0f);
    const float h = track.getHeight() * v;
    return {track.getX(), track.getBottom() - h, track.getWidth(), h};
}

void ORVValueMeterComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBar));
    g.setColour(findColour(ORVColourIdAccent));
    g.fillRect(getLocalBounds().toFloat().reduced(1.0f, 2.0f));
    g.setColour(findColour(ORVColourIdHighlight));
    g.fillRect(valueArea());
    g.setColour(findColour(ORVColourIdHighlightText));
    g.setFont(ORVFont(11.0f, juce::Font::bold, -0.05f));
    g.drawText(title, getLocalBounds(), juce::Justification::centred, false);
}

void ORVValueMeterComponent::mouseEnter(const juce::MouseEvent&) {
    if (isEnabled()) editor.showHelp(helpTitle, helpText);
}

void ORVValueMeterComponent::mouseExit(const juce::MouseEvent&) {
    if (isEnabled()) editor.hideHelp();
}

void ORVValueMeterComponent::mouseDown(const juce::MouseEvent& e) {
    // The callback is optional, and calling an empty std::function would throw.
    if (e.mods.isRightButtonDown() && onRightClick) onRightClick();
}
