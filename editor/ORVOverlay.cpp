/*
 * Covers the owner component with a blurred picture of itself and an optional text box. Showing it
 * takes the snapshot and asks for a repaint; the first paint blurs the image, and later paints
 * reuse it. A valid image is what marks the overlay as visible, so hiding it just drops the image.
 * Layout and painting derive their fonts and padding from the same inset area, which keeps the
 * text matched to its box.
 */
#include "editor/ORVOverlay.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"
#include "editor/components/look/ORVStackBlur.h"

namespace {
constexpr int INSET = 10;
constexpr int MIN_BOX_WIDTH = 400;
constexpr int MIN_BOX_HEIGHT = 100;
} // namespace

ORVOverlay::ORVOverlay(juce::Component& o) : owner(o) {}

void ORVOverlay::show(const juce::String& t, const juce::String& s) {
    // Dropped before the snapshot, so an owner that paints this overlay while being captured does
    // not put the old one into the new picture. With empty bounds the image stays invalid and
    // nothing is drawn.
    image = {};
    if (!owner.getLocalBounds().isEmpty())
        image = owner.createComponentSnapshot(owner.getLocalBounds(), true, SNAPSHOT_SCALE);
    title = t;
    subtitle = s;
    blurred = false;
    owner.repaint();
}

void ORVOverlay::hide() {
    image = {};
    owner.repaint();
}

// Sizes follow the shorter side, with lower limits. For a 780 by 580 inset the padding is 14 and
// the title 23, while the subtitle's 12 is raised to 14.
ORVOverlay::Fonts ORVOverlay::fontsFor(juce::Rectangle<int> inset) const {
    const int m = std::min(inset.getWidth(), inset.getHeight());
    const int p = std::max(static_cast<int>(0.025f * static_cast<float>(m)), 10);
    const float titleSize = static_cast<float>(std::max(static_cast<int>(0.04f * static_cast<float>(m)), 22));
    const float subtitleSize = static_cast<float>(std::max(static_cast<int>(0.022f * static_cast<float>(m)), 14));
    return {ORVFont(titleSize, juce::Font::bold, -0.03f), ORVFont(subtitleSize, juce::Font::bold, -0.02f), p};
}

juce::Rectangle<int> ORVOverlay::textBox(juce::Rectangle<int> bounds) const {
    if (title.isEmpty() && subtitle.isEmpty()) return {};
    juce::Rectangle<int> inset = bounds.reduced(INSET);
    inset.setSize(std::max(0, inset.getWidth()), std::max(0, inset.getHeight()));
    const Fonts f = fontsFor(inset);
    const int wa = inset.getWidth(), ha = inset.getHeight(), p = f.padding;
    const int tw = f.title.getStringWidth(title.toUpperCase());
    const int sw = f.title.getStringWidth(subtitle);
    // The text width is at least the title's. With an inset 780 wide, a title of 200 and a
    // subtitle of 300, 2.5 times the title gives 500, the 60 % cap makes it 468, and a padding of
    // 14 leads to a box 524 wide.
    const int t = std::max(tw, std::min(static_cast<int>(0.6f * static_cast<float>(wa)), std::max(
                                                                                              static_cast<int>(2.5f * static_cast<float>(tw)), sw)));
    const int bw = std::min(std::max(t + 2 * p, MIN_BOX_WIDTH), wa);
    const int bh = std::min(
        std::max(static_cast<int>(f.title.getHeight() + f.subtitle.getHeight()) + 3 * p, MIN_BOX_HEIGHT), ha);
    return juce::Rectangle<int>(bw + 2 * p, bh + 2 * p).withCentre(inset.getCentre());
}

void ORVOverlay::paintOverChildren(juce::Graphics& g) {
    if (!image.isValid()) return;
    // The blur changes the image in place, so running it on each paint would soften the picture
    // further every time.
    if (!blurred) {
        ORVApplyStackBlur(image, ORV_OVERLAY_BLUR_RADIUS);
        blurred = true;
    }
    {
        juce::Graphics::ScopedSaveState saved(g);
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        // The snapshot was taken at SNAPSHOT_SCALE, so it is stretched back to the owner's full
        // size. The saved state keeps the low resampling quality from affecting later drawing.
        g.drawImage(image, owner.getLocalBounds().toFloat());
    }
    const juce::Rectangle<int> box = textBox(owner.getLocalBounds());
    // Without a title and subtitle only the blurred picture is shown.
    if (box.isEmpty()) return;
    juce::Rectangle<int> inset = owner.getLocalBounds().reduced(INSET);
    const Fonts f = fontsFor(inset);
    const float p = static_cast<float>(f.padding);
    const juce::Colour background = owner.findColour(ORVColourIdBackground);
    g.setColour(background.withAlpha(0.7f));
    g.fillRoundedRectangle(box.toFloat(), p);
    g.setColour(background);
    g.drawRoundedRectangle(box.toFloat(), p, 1.0f);

    // The title sits on the upper band's bottom, the subtitle under it.
    juce::Rectangle<int> content = box.reduced(2 * f.padding);
    // Centres both texts as a group. With 72 of content height, a title of 23, a subtitle of 14
    // and padding 14, the band is 23 + 7 + 10 = 40; after a gap of 7, 25 remain for the subtitle.
    const int titleBand = static_cast<int>(f.title.getHeight()) + f.padding / 2 +
                          std::max(0, (content.getHeight() - static_cast<int>(f.title.getHeight() +
                                                                              f.subtitle.getHeight()) - f.padding) / 2);
    juce::Rectangle<int> upper = content.removeFromTop(std::min(titleBand, content.getHeight()));
    content.removeFromTop(f.padding / 2);
    g.setColour(owner.findColour(ORVColourIdText));
    g.setFont(f.title);
    g.drawFittedText(title.toUpperCase(), upper, juce::Justification::centredBottom, 1);
    g.setFont(f.subtitle);
    g.drawFittedText(subtitle, content, juce::Justification::centredTop, 3);
}
