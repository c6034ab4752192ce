/*
 * Draws a toolbar button holding an icon or text and reports presses, releases and clicks through
 * callbacks. contentKind selects what paint draws, and the icon and text setters switch it. The
 * mouse handlers maintain hovered and pressed, from which both the look and the decision to click
 * follow. With fireOnPress the click belongs to mouseDown, otherwise to mouseUp.
 */
#include "editor/components/toolbar/ORVToolbarButton.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"

ORVToolbarButton::ORVToolbarButton(ORVEditor& e) : editor(e) { setOpaque(true); }

void ORVToolbarButton::setHelp(const juce::String& title, const juce::String& t) {
    helpTitle = title;
    helpText = t;
    repaint();
}

// The last content setter called wins. The other contents stay stored but are not drawn.
void ORVToolbarButton::setIcon(const FontAwesomeIcon& icon) {
    contentKind = fontAwesome;
    faIcon = icon;
    repaint();
}

void ORVToolbarButton::setIcon(const juce::String& name) {
    contentKind = audioIcon;
    audioIconName = name;
    repaint();
}

void ORVToolbarButton::setText(const juce::String& t) {
    contentKind = text;
    buttonText = t;
    repaint();
}

// Also selects text content, so calling it after setIcon replaces the icon.
void ORVToolbarButton::setAboveText(const juce::String& t) {
    contentKind = text;
    aboveText = t;
    repaint();
}

void ORVToolbarButton::setActive(bool on) {
    if (on == active) return;
    active = on;
    repaint();
}

void ORVToolbarButton::setUnlit(bool on) {
    if (on == unlit) return;
    unlit = on;
    repaint();
}

void ORVToolbarButton::setForceHovered(bool on) {
    if (on == forceHovered) return;
    forceHovered = on;
    repaint();
}

void ORVToolbarButton::setFontSize(float size) {
    if (size == fontSize) return;
    fontSize = size;
    repaint();
}

void ORVToolbarButton::setEnabled(bool on) {
    if (on == isEnabled()) return;
    Component::setEnabled(on);
    // mouseExit ignores a disabled button, so without this the button could still look hovered
    // when it is enabled again.
    if (!on) hovered = false;
    repaint();
}

// Drops the hover without waiting for a mouse event, and unlike mouseExit also works while
// disabled. A forced hover stays.
void ORVToolbarButton::unhover() {
    hovered = false;
    editor.hideHelp();
    repaint();
}

void ORVToolbarButton::paint(juce::Graphics& g) {
    const juce::Colour bar = findColour(ORVColourIdBar);
    g.fillAll(bar);
    const bool lit = (hovered || forceHovered) && isEnabled();
    const juce::Rectangle<float> box = getLocalBounds().toFloat().reduced(2.0f);
    if (pressed || lit || active) {
        // Pressed takes precedence over lit, and lit over active. A button that is merely active
        // gets the accent at 0.6 strength, so hovering over it still shows.
        g.setColour(findColour(pressed ? ORVColourIdHighlight : ORVColourIdAccent)
                        .withMultipliedAlpha(active && !lit && !pressed ? 0.6f : 1.0f));
        g.fillRoundedRectangle(box, 4.0f);
    }
    juce::Colour ink = findColour(pressed ? ORVColourIdHighlightText : lit || active ? ORVColourIdAccentText
                                                                                      : ORVColourIdBarText);
    if (unlit) ink = ink.interpolatedWith(bar, 0.5f);
    if (!isEnabled()) ink = ink.withMultipliedAlpha(0.35f);
    g.setColour(ink);
    switch (contentKind) {
    // Icons scale with the button up to a cap: a height of 30 leaves a box of 26 and an icon of
    // 14.3, while a height of 40 reaches the limit of 16.
    case fontAwesome: ORVDrawFontAwesome(g, faIcon, box, std::min(16.0f, box.getHeight() * 0.55f)); break;
    case audioIcon: ORVDrawAudioIcon(g, audioIconName, box, std::min(18.0f, box.getHeight() * 0.6f)); break;
    case text: {
        juce::Rectangle<float> area = box;
        if (aboveText.isNotEmpty()) {
            g.setFont(ORVFont(8.0f, juce::Font::bold, -0.02f));
            // removeFromTop takes the upper 40 percent out of area, so the main text is centred in
            // the rest: a box of 30 splits into 12 and 18.
            g.drawText(aboveText, area.removeFromTop(area.getHeight() * 0.4f), juce::Justification::centredBottom,
                       false);
        }
        g.setFont(ORVFont(fontSize, juce::Font::bold, -0.04f));
        g.drawFittedText(buttonText, area.toNearestInt(), juce::Justification::centred, 1);
        break;
    }
    case initial: break;
    }
}

void ORVToolbarButton::mouseEnter(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    hovered = true;
    editor.showHelp(helpTitle, helpText);
    repaint();
}

void ORVToolbarButton::mouseExit(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    hovered = false;
    editor.hideHelp();
    repaint();
}

void ORVToolbarButton::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled() || !e.mods.isLeftButtonDown()) return;
    pressed = true;
    repaint();
    // onPress runs before a click fired on press. pressed stays set until mouseUp, so the button
    // looks held down meanwhile.
    if (onPress) onPress();
    if (fireOnPress && onClick) onClick();
}

void ORVToolbarButton::mouseDrag(const juce::MouseEvent& e) {
    if (!pressed) return;
    const bool over = getLocalBounds().contains(e.getPosition());
    if (over != hovered) {
        // mouseUp clicks only while hovered, so dragging off the button before letting go cancels
        // the click.
        hovered = over;
        repaint();
    }
}

void ORVToolbarButton::mouseUp(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    // Runs for any mouse-up while enabled, even if the click is cancelled or another button was
    // used. hovered is read afterwards, so an onRelease that calls unhover() suppresses the click.
    if (onRelease) onRelease();
    const bool wasPressed = pressed;
    pressed = false;
    repaint();
    // Leaves out fireOnPress buttons, which have already clicked in mouseDown.
    if (wasPressed && hovered && !fireOnPress && onClick) onClick();
}
