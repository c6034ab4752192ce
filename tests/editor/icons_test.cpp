// Every icon the editor uses has its glyph.
#include <gtest/gtest.h>

#include "editor/components/look/ORVIcons.h"

namespace {

// Checks that icons can be looked up and that their glyphs land where asked. The drawing tests
// render a glyph in black onto a transparent software image and count pixels by alpha, so they
// need no window and no reference picture. In both, the Graphics object lives in an inner scope,
// so drawing is over before the pixels are read.
TEST(Icons, EveryFontAwesomeIconUsedHasItsGlyph) {
    for (FontAwesomeIcon icon : ORVFontAwesomeIconsUsed)
        EXPECT_TRUE(ORVFontAwesomeHasGlyph(icon)) << std::hex << static_cast<int>(icon);
    // A code point outside the icon font has none.
    EXPECT_FALSE(ORVFontAwesomeHasGlyph(static_cast<FontAwesomeIcon>(0x0041)));
}

TEST(Icons, AudioGlyphsAreDrawnCentredInTheirRectangle) {
    for (const char* name : {"Midiplug", "stop"}) {
        ASSERT_TRUE(ORVAudioIconHasGlyph(name)) << name;
        juce::Image image(juce::Image::ARGB, 60, 30, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            g.setColour(juce::Colours::black);
            ORVDrawAudioIcon(g, name, image.getBounds().toFloat());
        }
        // Ink lies only in the centred 30 x 30 square and balances around its centre.
        int inkLeft = 0, inkRight = 0, inkOutside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                // Below half alpha a pixel is mostly empty edge smoothing and would blur the
                // balance.
                if (image.getPixelAt(x, y).getAlpha() < 128) continue;
                // (60 - 30) / 2 = 15, so the square covers x from 15 to 44.
                if (x < 15 || x >= 45) ++inkOutside;
                (x < 30 ? inkLeft : inkRight) += 1;
            }
        EXPECT_EQ(inkOutside, 0) << name;
        EXPECT_GT(inkLeft, 20) << name;
        EXPECT_NEAR(inkLeft, inkRight, (inkLeft + inkRight) / 10) << name;
    }
    EXPECT_FALSE(ORVAudioIconHasGlyph("nonexistent"));
}

TEST(Icons, FontAwesomeGlyphIsInkedInsideItsRectangle) {
    juce::Image image(juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.setColour(juce::Colours::black);
        ORVDrawFontAwesome(g, FontAwesomeIcon::Check, {10.0f, 10.0f, 20.0f, 20.0f});
    }
    // The glyph's rectangle covers 10 to 29; two pixels of overhang are allowed around it, and
    // beyond that even the faintest alpha fails.
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0) (x >= 8 && x < 32 && y >= 8 && y < 32 ? inside : outside)++;
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

} // namespace
