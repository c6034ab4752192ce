/*
 * Measures and draws one row of a popup menu. JUCE first asks getIdealSize for the row's size,
 * then calls paint with whatever bounds the menu settled on. Both work from the same font helpers
 * and height constants, so a change to the spacing in one usually needs a matching change in the
 * other. The strings, swatch and sub-menu flag are fixed at construction, while the tick and the
 * highlight are read from the menu at each paint.
 */
#include "editor/components/params/ORVPopupMenuItem.h"

#include "editor/components/look/ORVFonts.h"
#include "editor/components/look/ORVIcons.h"

namespace {

constexpr int ITEM_HEIGHT = 20;
// paint gives the first line ITEM_HEIGHT, which leaves 34 - 20 = 14 pixels for the description.
constexpr int ITEM_HEIGHT_WITH_DESCRIPTION = 34;
constexpr int SUB_MENU_ARROW_ROOM = 16;
constexpr float SWATCH = 8.0f;

juce::Font titleFont() { return ORVFont(14.0f, juce::Font::bold, -0.03f); }
juce::Font subtitleFont() { return ORVFont(12.0f, juce::Font::bold); }
juce::Font descriptionFont() { return ORVFont(11.0f, juce::Font::plain, -0.02f); }

juce::Colour argb(uint32_t word) { return juce::Colour(word); }

} // namespace

// Passing true to CustomComponent makes JUCE trigger the item on a click, so this class needs no
// mouse handling.
ORVPopupMenuItem::ORVPopupMenuItem(juce::String t, juce::String s, juce::String d, ORVColourSchemeColor c,
                                   bool subMenu)
    : juce::PopupMenu::CustomComponent(true), title(std::move(t)), subtitle(std::move(s)),
      description(std::move(d)), swatch(c), opensSubMenu(subMenu) {}

void ORVPopupMenuItem::getIdealSize(int& idealWidth, int& idealHeight) {
    idealHeight = description.isEmpty() ? ITEM_HEIGHT : ITEM_HEIGHT_WITH_DESCRIPTION;
    // With a title of 60 and a subtitle of 20 pixels this gives 92. A description of 100 raises it
    // to 104, a swatch then adds 14 and the sub-menu arrow 16.
    int width = juce::roundToInt(titleFont().getStringWidthFloat(title) + subtitleFont().getStringWidthFloat(subtitle)) + 12;
    if (description.isNotEmpty())
        width = std::max(width, juce::roundToInt(descriptionFont().getStringWidthFloat(description)) + 4);
    if (swatch != ORVColourSchemeColorNone) width += static_cast<int>(SWATCH) + 6;
    if (opensSubMenu) width += SUB_MENU_ARROW_ROOM;
    idealWidth = width;
}

void ORVPopupMenuItem::paint(juce::Graphics& g) {
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    // getItem() can be null when the component is not shown by a menu; the row then counts as
    // unticked.
    const juce::PopupMenu::Item* item = getItem();
    const bool ticked = item != nullptr && item->isTicked;
    juce::Colour ink = findColour(ORVColourIdText);
    // The highlight wins over the tick's tint, so a ticked row under the mouse looks like any
    // other highlighted row unless it has a swatch to carry the check mark.
    if (isItemHighlighted()) {
        g.setColour(findColour(ORVColourIdHighlight));
        g.fillRoundedRectangle(bounds, 4.0f);
        ink = findColour(ORVColourIdHighlightText);
    } else if (ticked) {
        g.setColour(findColour(ORVColourIdAccent).withAlpha(0.2f));
        g.fillRoundedRectangle(bounds, 4.0f);
    }

    juce::Rectangle<float> area = bounds.reduced(6.0f, 0.0f);
    // The arrow's strip is cut off the right before the text is laid out, so that no text runs
    // beneath the arrow.
    if (opensSubMenu) {
        const juce::Rectangle<float> arrow = area.removeFromRight(SUB_MENU_ARROW_ROOM).withSizeKeepingCentre(6, 8);
        juce::Path p;
        p.addTriangle(arrow.getX(), arrow.getY(), arrow.getRight(), arrow.getCentreY(), arrow.getX(), arrow.getBottom());
        g.setColour(ink);
        g.fillPath(p);
    }
    // removeFromTop also shrinks area, so what stays in it is the description's space below the
    // first line.
    juce::Rectangle<float> firstLine = area.removeFromTop(static_cast<float>(ITEM_HEIGHT));
    if (swatch != ORVColourSchemeColorNone) {
        // Only firstLine loses these 14 pixels: the title moves right of the swatch, while the
        // description still starts at the row's left inset.
        const juce::Rectangle<float> box = firstLine.removeFromLeft(SWATCH + 6).withSizeKeepingCentre(SWATCH, SWATCH);
        g.setColour(argb(ORVLookAndFeelGetColorLight(swatch)));
        g.fillRoundedRectangle(box, 2.0f);
        g.setColour(argb(ORVLookAndFeelGetColorDark(swatch)));
        g.drawRoundedRectangle(box, 2.0f, 1.0f);
        if (ticked) {
            g.setColour(argb(ORVLookAndFeelGetColorDarkText(swatch)));
            ORVDrawFontAwesome(g, FontAwesomeIcon::Check, box, 7.0f);
        }
    }
    g.setColour(ink);
    g.setFont(titleFont());
    const float titleWidth = titleFont().getStringWidthFloat(title);
    g.drawText(title, firstLine, juce::Justification::centredLeft, true);
    if (subtitle.isNotEmpty()) {
        g.setColour(ink.withMultipliedAlpha(0.5f));
        g.setFont(subtitleFont());
        // The title was drawn into the whole line, so the subtitle's start has to come from the
        // measured title width.
        g.drawText(subtitle, firstLine.withTrimmedLeft(titleWidth + 6.0f), juce::Justification::centredLeft, true);
    }
    if (description.isNotEmpty()) {
        g.setColour(ink.withMultipliedAlpha(0.75f));
        g.setFont(descriptionFont());
        // The negative trim moves the top up by 4 pixels, closer to the title: in a row of 34 the
        // description's box runs from 16 to 34 instead of from 20.
        g.drawFittedText(description, area.withTrimmedTop(-4.0f).toNearestInt(), juce::Justification::topLeft, 1);
    }
}
