/*
 * Paints a toggle parameter as a centred square box, with a tick when the value is 1; the state it
 * draws comes from ORVParamToggle.
 */
#include "editor/components/params/ORVParamCheckbox.h"

ORVParamCheckbox::ORVParamCheckbox(ORVEditor& e, metapatch_param_coords_t c, metapatch_param_t const& p)
    : ORVParamToggle(e, c, p) {}

void ORVParamCheckbox::paint(juce::Graphics& g) {
    const juce::Colour background = findColour(ORVColourIdBackground);
    g.fillAll(background);
    // At most 16, with 2 pixels spared on each side: a 30 by 18 component gets a box of 14, and
    // one 4 pixels high gets none.
    const float side = std::min(16.0f, static_cast<float>(std::min(getWidth(), getHeight())) - 4.0f);
    if (side <= 0.0f) return;
    const juce::Rectangle<float> box = getLocalBounds().toFloat().withSizeKeepingCentre(side, side);
    const juce::Colour hover = findColour(ORVColourIdControlHover);
    if (pressed) {
        g.setColour(hover.interpolatedWith(background, 0.87f));
        g.fillRoundedRectangle(box, 2.0f);
    }
    g.setColour(hovered ? hover : findColour(ORVColourIdControl).interpolatedWith(background, 0.67f));
    // Inset by half the stroke width, so that the outline stays inside the box.
    g.drawRoundedRectangle(box.reduced(0.75f), 2.0f, 1.5f);
    if (value == 1) {
        juce::Path tick;
        // The points are fractions of side, so the tick scales with the box.
        tick.startNewSubPath(box.getX() + side * 0.22f, box.getY() + side * 0.52f);
        tick.lineTo(box.getX() + side * 0.42f, box.getY() + side * 0.72f);
        tick.lineTo(box.getX() + side * 0.78f, box.getY() + side * 0.3f);
        g.setColour(findColour(ORVColourIdControl));
        g.strokePath(tick, juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
