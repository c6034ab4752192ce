/*
 * Caches the two labels, their widths and the font whenever the size or the look changes, so that
 * paint only picks and draws. The toggling itself happens in ORVParamToggle, which calls back
 * through toggledAt after a release so that the help follows the new value.
 */
#include "editor/components/params/ORVParamSwitchbox.h"

#include "editor/components/look/ORVFonts.h"

namespace {
constexpr int LARGE_HEIGHT = 37;
constexpr float SMALL_FONT = 11.0f;
// A height of 37 gives a font of about 13.6 and 60 gives 22; below 37 the size stays at 11.
constexpr float LARGE_FONT_PER_HEIGHT = 0.36666667f;
} // namespace

ORVParamSwitchbox::ORVParamSwitchbox(ORVEditor& e, metapatch_param_coords_t c, metapatch_param_t const& p)
    : ORVParamToggle(e, c, p) {
    setBufferedToImage(true);
    recomputePaintThings();
}

void ORVParamSwitchbox::lookAndFeelChanged() {
    recomputePaintThings();
    repaint();
}

void ORVParamSwitchbox::recomputePaintThings() {
    fontSize = getHeight() >= LARGE_HEIGHT ? static_cast<float>(getHeight()) * LARGE_FONT_PER_HEIGHT : SMALL_FONT;
    font = ORVFont(fontSize, juce::Font::bold, -0.03f);
    const metapatch_type_t* type = param.type;
    // The font is already set at this point. A type without two values leaves the labels empty and
    // their widths at 0.
    if (type == nullptr || type->value_count < 2) return;
    for (int k = 0; k < 2; ++k) {
        labels[k] = juce::String::fromUTF8(type->values[k].short_name);
        labelWidths[k] = font.getStringWidthFloat(labels[k]);
    }
}

const juce::String& ORVParamSwitchbox::shownLabel() const {
    // ORVParamToggle keeps value at 0 or 1, so 1 - value is the index of the other label.
    const int k = pressed && hovered ? 1 - value : value;
    return labels[k];
}

juce::Rectangle<int> ORVParamSwitchbox::boxArea() const {
    // At a height of 40, e is 10 and the area runs from y = 12 to y = 28, across the widget's
    // width less 4.
    const int e = (getHeight() - 20) / 2;
    return {2, e + 2, getWidth() - 4, 16};
}

void ORVParamSwitchbox::updateHoverOnControl(juce::Point<int> point, bool force) {
    const bool over = boxArea().contains(point);
    // A toggle needs force: the pointer has not left the box, but the help text now belongs to the
    // other value.
    if (over == overBox && !force) return;
    overBox = over;
    const metapatch_type_t* type = param.type;
    if (over && type != nullptr && value < type->value_count)
        editor.showHelp(juce::String::fromUTF8(type->values[value].name),
                        juce::String::fromUTF8(type->values[value].description));
    else if (getLocalBounds().contains(point))
        editor.showHelp(param.name, param.description);
}

void ORVParamSwitchbox::mouseEnter(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    ORVParamComponent::mouseEnter(e);
    updateHoverOnControl(e.getPosition(), true);
    repaint();
}

void ORVParamSwitchbox::mouseExit(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    ORVParamComponent::mouseExit(e);
    overBox = false;
    repaint();
}

void ORVParamSwitchbox::mouseMove(const juce::MouseEvent& e) {
    if (isEnabled()) updateHoverOnControl(e.getPosition(), false);
}

void ORVParamSwitchbox::paint(juce::Graphics& g) {
    const juce::Colour background = findColour(ORVColourIdBackground);
    g.fillAll(background);
    const juce::Colour outline = pressed   ? findColour(ORVColourIdAccent)
                                 : hovered ? findColour(ORVColourIdControlHover)
                                           : findColour(ORVColourIdControl).interpolatedWith(background, 0.67f);
    const bool preview = pressed && hovered;
    const int k = preview ? 1 - value : value;
    // Follows the label shown: a label 30 wide gets a box 38 wide, so the box can change size
    // during the preview.
    const float width = labelWidths[k] + 8.0f;
    const juce::Rectangle<float> box =
        getLocalBounds().toFloat().reduced(2.0f).withSizeKeepingCentre(width, fontSize + 5.0f);
    if (preview) {
        g.setColour(findColour(ORVColourIdAccent));
        g.fillRoundedRectangle(box, 2.0f);
    }
    g.setColour(outline);
    g.drawRoundedRectangle(box, 2.0f, 2.0f);
    g.setColour(findColour(preview ? ORVColourIdAccentText : ORVColourIdText));
    g.setFont(font);
    g.drawFittedText(labels[k], box.withSizeKeepingCentre(labelWidths[k] + 6.0f, 16.0f).toNearestInt(),
                     juce::Justification::centred, 1);
}
