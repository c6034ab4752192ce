/*
 * Draws a flat text button and turns a left press and release over it into one onClick call.
 * mouseDown sets the pressed state, mouseDrag keeps the hover state in step with the pointer, and
 * release() decides whether the gesture counts as a click. Entering and leaving also show and hide
 * the help in the editor.
 */
#include "editor/components/toolbar/ORVTextButton.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"

ORVTextButton::ORVTextButton(ORVEditor& e) : editor(e) { setOpaque(true); }

void ORVTextButton::setHelp(const juce::String& title, const juce::String& text) {
    helpTitle = title;
    helpText = text;
}

void ORVTextButton::setText(const juce::String& text) {
    buttonText = text;
    repaint();
}

void ORVTextButton::setActive(bool on) {
    if (active == on) return;
    active = on;
    repaint();
}

void ORVTextButton::setUnlit(bool on) {
    if (unlit == on) return;
    unlit = on;
    repaint();
}

void ORVTextButton::paint(juce::Graphics& g) {
    const juce::Colour background = findColour(hovered || active ? ORVColourIdAccent : ORVColourIdHighlight);
    g.fillAll(background);
    if (buttonText.isEmpty()) return;
    juce::Colour ink = findColour(hovered ? ORVColourIdAccentText : ORVColourIdHighlightText);
    // Halfway between ink and background, so unlit text fades on whichever fill is in use.
    if (unlit) ink = ink.interpolatedWith(background, 0.5f);
    g.setColour(ink);
    g.setFont(ORVFont(11.0f, juce::Font::bold, -0.05f));
    g.drawFittedText(buttonText, getLocalBounds().reduced(2), juce::Justification::centred, 1);
}

void ORVTextButton::mouseEnter(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    hovered = true;
    editor.showHelp(helpTitle, helpText);
    repaint();
}

void ORVTextButton::mouseExit(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    hovered = false;
    editor.hideHelp();
    repaint();
}

void ORVTextButton::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled() || !e.mods.isLeftButtonDown()) return;
    pressed = true;
    // A press is over the button even when no enter came since the last
    // click (the pointer stayed), so a second click in place clicks too.
    hovered = true;
    repaint();
    // release() clears pressed, so the drag and mouse-up that follow this press are ignored and it
    // clicks only once.
    if (fireOnPress) release();
}

void ORVTextButton::mouseDrag(const juce::MouseEvent& e) {
    if (!isEnabled() || !pressed) return;
    // JUCE keeps sending drags to the pressed component even when the pointer is outside.
    // Releasing there does not click; dragging back in first makes it click again.
    const bool over = getLocalBounds().contains(e.getPosition());
    if (over != hovered) {
        hovered = over;
        repaint();
    }
}

void ORVTextButton::mouseUp(const juce::MouseEvent&) {
    if (!isEnabled() || !pressed) return;
    release();
}

// The state is reset and the help hidden before onClick runs, so the callback sees a button at
// rest and any help it shows is not cleared afterwards.
void ORVTextButton::release() {
    const bool wasPressed = pressed;
    pressed = false;
    if (hovered && wasPressed) {
        hovered = false;
        editor.hideHelp();
        if (onClick) onClick();
    }
    repaint();
}
