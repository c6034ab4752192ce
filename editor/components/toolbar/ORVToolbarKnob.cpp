/*
 * Turns vertical drags, wheel turns and double clicks into a value and paints it as an arc with a
 * pointer. value is what is shown and reported, while accumulator keeps the fractional position
 * from which the wheel goes on; setValue, drags and double clicks rewrite both. mouseDown has to
 * precede mouseDrag because it sets the dragging flag and the zero point of the distance, and
 * mouseUp closes the gesture.
 */
#include "editor/components/toolbar/ORVToolbarKnob.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/params/ORVParamKnob.h"

namespace {
constexpr float MAX_VALUE = 255.0f;
constexpr float PI = juce::MathConstants<float>::pi;
// JUCE measures arc angles clockwise from twelve o'clock, so the arc starts at the lower left. It
// ends at 216 + 288 = 504 degrees, which is 144 at the lower right, leaving a gap of 72 degrees at
// the bottom.
constexpr float SWEEP_START = 216.0f * PI / 180.0f;
constexpr float SWEEP = 288.0f * PI / 180.0f;
} // namespace

// Being opaque obliges paint to cover the whole bounds, which its fillAll does.
ORVToolbarKnob::ORVToolbarKnob(ORVEditor& e) : editor(e) { setOpaque(true); }

// Doesn't call onChange, so a value can be pushed in from outside without echoing back. The
// accumulator follows, otherwise the next wheel turn would go on from the old position.
void ORVToolbarKnob::setValue(unsigned char v) {
    value = v;
    accumulator = v;
    repaint();
}

void ORVToolbarKnob::setHelp(const juce::String& title, const juce::String& text) {
    helpTitle = title;
    helpText = text;
}

void ORVToolbarKnob::mouseEnter(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    hovered = true;
    editor.showHelp(helpTitle, helpText);
    repaint();
}

void ORVToolbarKnob::mouseExit(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    // Leaving the knob in mid-drag keeps the gesture, so later changes of that drag don't report a
    // second start.
    if (!dragging) gestureActive = false;
    hovered = false;
    editor.hideHelp();
    repaint();
}

void ORVToolbarKnob::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    if (e.mods.isLeftButtonDown()) {
        dragging = true;
        moved = false;
    }
    // The drag distance is counted anew from each press, so the last seen distance must restart at
    // zero too.
    lastDrag = 0.0f;
}

void ORVToolbarKnob::mouseDrag(const juce::MouseEvent& e) {
    if (!isEnabled() || !dragging) return;
    const float d = static_cast<float>(e.getDistanceFromDragStartY());
    if (d != 0.0f) moved = true;
    // The distance is the total since the press, so the step is its difference from the last one:
    // totals of 10 and then 14 give steps of 10 and 4.
    const float delta = d - lastDrag;
    // Stored before the limit test, so movement past a limit is used up and turning back takes
    // effect without first retracing it.
    lastDrag = d;
    const float next = juce::jlimit(0.0f, MAX_VALUE, static_cast<float>(value) + ORVKnobDragChange(delta, e.mods.isShiftDown()));
    if (next == static_cast<float>(value)) return;
    value = static_cast<unsigned char>(next);
    accumulator = next;
    // The first change of the drag starts the gesture, also when the drag
    // began against a limit.
    const bool starts = !gestureActive;
    gestureActive = true;
    if (onChange) onChange(value, starts);
    repaint();
}

void ORVToolbarKnob::mouseUp(const juce::MouseEvent& e) {
    gestureActive = false;
    // JUCE still lists the released button in the modifiers of a mouse-up, so this is true when
    // the left button was let go.
    if (e.mods.isLeftButtonDown()) dragging = false;
    if (e.getNumberOfClicks() == 2) {
        value = defaultValue;
        accumulator = defaultValue;
        if (onChange) onChange(defaultValue, false);
        repaint();
    }
}

void ORVToolbarKnob::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) {
    if (!isEnabled()) return;
    // Small wheel steps add up here until they reach a whole value. With deltaY 0.004 each event
    // adds 0.4: from 10 the accumulator goes 10.4, 10.8, 11.2, and the cast drops the fraction, so
    // the value becomes 11 on the third event.
    accumulator += wheel.deltaY * WHEEL_STEPS;
    const unsigned char next = static_cast<unsigned char>(juce::jlimit(0.0f, MAX_VALUE, accumulator));
    if (next != value) {
        value = next;
        // The wheel doesn't set gestureActive, so outside a drag gesture each wheel change is
        // reported as a start of its own.
        if (onChange) onChange(value, !gestureActive);
    }
    repaint();
}

void ORVToolbarKnob::paint(juce::Graphics& g) {
    const juce::Colour bar = findColour(ORVColourIdBar);
    g.fillAll(bar);
    const juce::Colour ink = findColour(hovered ? ORVColourIdAccent : ORVColourIdBarText);
    const juce::Rectangle<float> area = getLocalBounds().toFloat().reduced(6.0f);
    const float r = std::min(area.getWidth(), area.getHeight()) / 2.0f;
    // After the inset of 6 on each side, a shorter side of 14 pixels or less leaves no room for
    // the arc, and only the background is painted.
    if (r <= 1.0f) return;
    const juce::Point<float> c = area.getCentre();
    const float fraction = static_cast<float>(value) / MAX_VALUE;
    const juce::PathStrokeType stroke(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path track, arc;
    track.addCentredArc(c.x, c.y, r, r, 0.0f, SWEEP_START, SWEEP_START + SWEEP, true);
    g.setColour(findColour(ORVColourIdBarText).interpolatedWith(bar, 0.6f));
    g.strokePath(track, stroke);
    if (fraction > 0.0f) {
        arc.addCentredArc(c.x, c.y, r, r, 0.0f, SWEEP_START, SWEEP_START + SWEEP * fraction, true);
        g.setColour(ink);
        g.strokePath(arc, stroke);
    }
    // The pointer uses the same mapping as the arc's end: value 51 is a fraction of 0.2, so it
    // stands at 216 + 57.6 = 273.6 degrees.
    const float a = SWEEP_START + SWEEP * fraction;
    g.setColour(ink);
    g.drawLine(juce::Line<float>(c.getPointOnCircumference(r * 0.2f, a), c.getPointOnCircumference(r * 0.75f, a)),
               2.0f);
}
