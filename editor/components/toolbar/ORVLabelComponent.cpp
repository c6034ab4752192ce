/*
 * Draws one line of text, plain or as a filled pill, and shows its help through the editor while
 * the mouse is over it. The setters that affect the drawing store the value and repaint only if it
 * changed. Presses, drags and releases are passed to the parent's handlers in the parent's own
 * coordinates.
 */
#include "editor/components/toolbar/ORVLabelComponent.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"

ORVLabelComponent::ORVLabelComponent(ORVEditor& e) : editor(e) {
    // Being opaque obliges paint to cover the whole area, which its opening fillAll does.
    setOpaque(true);
    // JUCE keeps the drawn image and reuses it until repaint() is called, so any new state that
    // paint reads needs a setter that repaints.
    setBufferedToImage(true);
}

void ORVLabelComponent::setText(const juce::String& t) {
    if (t == text) return;
    text = t;
    repaint();
}

// No repaint: the help is not drawn here, and a change shows at the next mouseEnter.
void ORVLabelComponent::setHelp(const juce::String& title, const juce::String& t) {
    helpTitle = title;
    helpText = t;
}

void ORVLabelComponent::setJustificationType(juce::Justification j) {
    if (j == justification) return;
    justification = j;
    repaint();
}

void ORVLabelComponent::setEmphasis(bool on) {
    if (on == emphasis) return;
    emphasis = on;
    repaint();
}

void ORVLabelComponent::setFontSize(float size) {
    if (size == fontSize) return;
    fontSize = size;
    repaint();
}

void ORVLabelComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBackground));
    // A size of 0 follows the height, so a label 20 pixels high gets a 15 pixel font.
    const float size = fontSize > 0.0f ? fontSize : 0.75f * static_cast<float>(getHeight());
    const juce::Font font = ORVFont(size, juce::Font::bold, -0.04f);
    g.setFont(font);
    if (emphasis) {
        // The pill is 16 pixels wider than the text but never wider than the label: text of 40
        // pixels gives 56, or 50 in a label 50 wide.
        const float w = std::min(static_cast<float>(getWidth()), static_cast<float>(font.getStringWidth(text)) + 16.0f);
        const juce::Rectangle<float> pill =
            juce::Rectangle<float>(w, std::min(static_cast<float>(getHeight()), font.getHeight() + 2.0f))
                .withCentre(getLocalBounds().toFloat().getCentre());
        g.setColour(findColour(ORVColourIdTextDim));
        g.fillRoundedRectangle(pill, pill.getHeight() * 0.5f);
        // On the pill the text takes the background colour, so it reads as cut out of the fill.
        g.setColour(findColour(ORVColourIdBackground));
    } else {
        g.setColour(findColour(ORVColourIdText));
    }
    g.drawFittedText(text, getLocalBounds(), justification, 1);
}

void ORVLabelComponent::mouseEnter(const juce::MouseEvent&) {
    if (isEnabled()) editor.showHelp(helpTitle, helpText);
}

void ORVLabelComponent::mouseExit(const juce::MouseEvent&) {
    if (isEnabled()) editor.hideHelp();
}

// JUCE delivers mouse events to the component under the pointer, so the parent gets this one only
// by the direct call. Press, drag and release have to be forwarded alike, or the parent would see
// an incomplete gesture. Without a parent the event is dropped.
void ORVLabelComponent::mouseDown(const juce::MouseEvent& e) {
    if (juce::Component* parent = getParentComponent()) parent->mouseDown(e.getEventRelativeTo(parent));
}

void ORVLabelComponent::mouseDrag(const juce::MouseEvent& e) {
    if (juce::Component* parent = getParentComponent()) parent->mouseDrag(e.getEventRelativeTo(parent));
}

void ORVLabelComponent::mouseUp(const juce::MouseEvent& e) {
    if (juce::Component* parent = getParentComponent()) parent->mouseUp(e.getEventRelativeTo(parent));
}
