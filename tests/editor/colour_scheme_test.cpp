// Colour schemes: every (mode, accent) gives each own colour id its word of
// the published tables, and the framework's ids follow; appearance choices,
// typefaces and swatch colours.
#include <gtest/gtest.h>

#include "editor/components/look/ORVFonts.h"
#include "editor/components/look/ORVLookAndFeel.h"
#include "editor/components/look/ORVPlatform.h"

namespace {

// Mode rows w0..w10.
const char* const modeRows[4] = {
    "FFFFFFFF FFEEEEEE FFCCCCCC FFD8D8D8 FF888888 FFD6D6D6 FF000000 FF444444 FFAAAAAA FFCCCCCC FF888888",
    "FF3A3A3A FF444444 FF666666 FF555555 FF888888 FF666666 FFFFFFFF FFCCCCCC FF666666 FF666666 FFCCCCCC",
    "FFFFFFFF FFFFFFFF FF000000 FF000000 FF888888 FF888888 FF000000 FF000000 FF000000 FF888888 FF000000",
    "FF000000 FF000000 FFFFFFFF FFFFFFFF FF888888 FF888888 FFFFFFFF FFFFFFFF FFFFFFFF FF888888 FFFFFFFF",
};
// (mode, accent) rows a0..a9, accents in patch-colour order.
const char* const accentRows[4][9] = {
    {
        "FF666666 FFFFFFFF FF888888 FFFFFFFF FF444444 FFFFFFFF FF888888 FF333333 FF000033 FF000088",
        "FFA40905 FFFFFFFF FFDF6461 FFFFFFFF FF440200 FFFFFFFF FFBB1611 FFFF8B88 FF1C804C FF42A772",
        "FFDA4600 FFFFFFFF FFF69244 FFFFFFFF FF7E2C03 FFFFFFFF FFBC5303 FFF69244 FF4C2292 FF9B68F0",
        "FFFFCC00 FF000000 FFFFE785 FF000000 FF7A4400 FFFFFFFF FFAB6000 FFFFCC00 FF0081BA FF00B1FF",
        "FF1C804C FFFFFFFF FF42A772 FFFFFFFF FF194F33 FFFFFFFF FF1C804C FF42A772 FFBB1611 FFFF8B88",
        "FF016F77 FFFFFFFF FF05B5C1 FFFFFFFF FF00393D FFFFFFFF FF0A9DA7 FF80E1E7 FF9E1172 FFE851B9",
        "FF006D9D FFFFFFFF FF008ECD FFFFFFFF FF003E59 FFFFFFFF FF0081BA FF00B1FF FFAB6000 FFFFCC00",
        "FF4C2292 FFFFFFFF FF7746C9 FFFFFFFF FF2B1058 FFFFFFFF FF4C2292 FF9B68F0 FFBC5303 FFF69244",
        "FF9E1172 FFFFFFFF FFE851B9 FFFFFFFF FF42052F FFFFFFFF FF9E1172 FFE851B9 FF0A9DA7 FF80E1E7",
    },
    {
        "FF888888 FFFFFFFF FF666666 FFFFFFFF FF000000 FFFFFFFF FFC0C0C0 FFDEDEDE FFDEDEDE FFC0C0C0",
        "FFA40905 FFFFFFFF FFDF6461 FFFFFFFF FF440200 FFFFFFFF FFFFA6A4 FFD73935 FF7FF6B7 FF1EB365",
        "FFDA4600 FFFFFFFF FFF69244 FFFFFFFF FF7E2C03 FFFFFFFF FFFFC190 FFF78048 FFC6A5FF FF8E4FF8",
        "FFFFCC00 FF000000 FFFFE785 FF000000 FF7A4400 FFFFFFFF FFFFF1B7 FFFFCC00 FF9AE0FF FF00B1FF",
        "FF1C804C FFFFFFFF FF42A772 FFFFFFFF FF194F33 FFFFFFFF FF7FF6B7 FF1EB365 FFFFA6A4 FFD73935",
        "FF016F77 FFFFFFFF FF05B5C1 FFFFFFFF FF00393D FFFFFFFF FF45EBF6 FF05A5B0 FFFFAFE6 FFD33AA4",
        "FF006D9D FFFFFFFF FF008ECD FFFFFFFF FF003E59 FFFFFFFF FF9AE0FF FF00B1FF FFFFF1B7 FFFFCC00",
        "FF4C2292 FFFFFFFF FF7746C9 FFFFFFFF FF2B1058 FFFFFFFF FFC6A5FF FF8E4FF8 FFFFC190 FFF78048",
        "FF9E1172 FFFFFFFF FFE851B9 FFFFFFFF FF42052F FFFFFFFF FFFFAFE6 FFD33AA4 FF45EBF6 FF05A5B0",
    },
    {
        "FF000000 FFFFFFFF FF000000 FFFFFFFF FFFFFFFF FF000000 FF000000 FF000000 FF000000 FF444444",
        "FF000000 FFFFFFFF FFFF0000 FFFFFFFF FFFF0000 FFFFFFFF FF000000 FFFF0000 FF000000 FF00C400",
        "FF000000 FFFFFFFF FFFF8800 FF000000 FFFF8800 FF000000 FF000000 FFFF8800 FF000000 FF8800FF",
        "FF000000 FFFFFFFF FFFFD500 FF000000 FFFFD500 FF000000 FF000000 FFFFD500 FF000000 FF0000FF",
        "FF000000 FFFFFFFF FF00FF00 FF000000 FF00FF00 FF000000 FF000000 FF00C400 FF000000 FFFF0000",
        "FF000000 FFFFFFFF FF00FFFF FF000000 FF00FFFF FF000000 FF000000 FF00BFBF FF000000 FFFF00FF",
        "FF000000 FFFFFFFF FF0000FF FFFFFFFF FF0000FF FFFFFFFF FF000000 FF0000FF FF000000 FFFFD500",
        "FF000000 FFFFFFFF FF8800FF FFFFFFFF FF8800FF FFFFFFFF FF000000 FF8800FF FF000000 FFFF8800",
        "FF000000 FFFFFFFF FFFF00FF FFFFFFFF FFFF00FF FFFFFFFF FF000000 FFFF00FF FF000000 FF00BFBF",
    },
    {
        "FFFFFFFF FF000000 FFFFFFFF FF000000 FF000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFAAAAAA",
        "FFFFFFFF FF000000 FFFF0000 FFFFFFFF FFFF0000 FFFFFFFF FFFFFFFF FFFF0000 FFFFFFFF FF00FF00",
        "FFFFFFFF FF000000 FFFF8800 FF000000 FFFF8800 FF000000 FFFFFFFF FFFF8800 FFFFFFFF FF9B41FF",
        "FFFFFFFF FF000000 FFFFFF00 FF000000 FFFFFF00 FF000000 FFFFFFFF FFFFFF00 FFFFFFFF FF6969FF",
        "FFFFFFFF FF000000 FF00FF00 FF000000 FF00FF00 FF000000 FFFFFFFF FF00FF00 FFFFFFFF FFFF0000",
        "FFFFFFFF FF000000 FF00FFFF FF000000 FF00FFFF FF000000 FFFFFFFF FF00FFFF FFFFFFFF FFFF00FF",
        "FFFFFFFF FF000000 FF0000FF FFFFFFFF FF0000FF FFFFFFFF FFFFFFFF FF6969FF FFFFFFFF FFFF8800",
        "FFFFFFFF FF000000 FF8800FF FFFFFFFF FF8800FF FFFFFFFF FFFFFFFF FF9B41FF FFFFFFFF FF00FFFF",
        "FFFFFFFF FF000000 FFFF00FF FFFFFFFF FFFF00FF FFFFFFFF FFFFFFFF FFFF00FF FFFFFFFF FFFFFF00",
    },
};

// Reads word k of a table row, counting from 0: word(modeRows[0], 3) gives 0xFFD8D8D8. The rows
// must keep single spaces, because two in a row would make an empty token and shift the later
// words by one. An index past the end gives 0, since StringArray hands back an empty string there.
uint32_t word(const char* row, unsigned k) {
    const juce::StringArray words = juce::StringArray::fromTokens(row, " ", "");
    // Opaque colours such as FFFFFFFF do not fit a signed 32-bit int, so the text is parsed as 64
    // bits and then narrowed to the unsigned form that getARGB() returns.
    return static_cast<uint32_t>(words[static_cast<int>(k)].getHexValue64());
}

// Ties a colour id to its place in the tables. With accent true, word counts within
// accentRows[mode][accent] (0 to 9); otherwise within modeRows[mode] (0 to 10). The place cannot
// be computed from the id: the ids run through accent words 0 to 7, mode words 0 to 10 and accent
// word 8, and accent word 9 sits apart at 0x0FEF2134.
struct OwnId {
    int id;
    bool accent;
    unsigned word;
};

// Which word each own id takes.
const OwnId ownIds[] = {
    {0x0FEF2110, true, 0}, {0x0FEF2111, true, 1},  {0x0FEF2112, true, 2},  {0x0FEF2113, true, 3},
    {0x0FEF2114, true, 4}, {0x0FEF2115, true, 5},  {0x0FEF2116, true, 6},  {0x0FEF2117, true, 7},
    {0x0FEF2118, false, 0}, {0x0FEF2119, false, 1}, {0x0FEF211A, false, 2}, {0x0FEF211B, false, 3},
    {0x0FEF211C, false, 4}, {0x0FEF211D, false, 5}, {0x0FEF211E, false, 6}, {0x0FEF211F, false, 7},
    {0x0FEF2120, false, 8}, {0x0FEF2121, false, 9}, {0x0FEF2122, false, 10}, {0x0FEF2123, true, 8},
    {0x0FEF2134, true, 9},
};

// Covers 4 modes by 9 accents by 21 ids, 756 colours, each looked up in two ways. For example mode
// 1, accent 4 and id 0x0FEF2116 select word 6 of accentRows[1][4], so both lookups must give
// 0xFF7FF6B7.
TEST(ColourScheme, EveryModeAndAccentSetsEachOwnIdToItsWord) {
    // One object goes through all 36 schemes, so a colour that setScheme() failed to replace would
    // keep its earlier value and mismatch wherever the two schemes differ.
    ORVLookAndFeel laf({0, 0});
    for (uint32_t mode = 0; mode < 4; ++mode)
        for (uint32_t accent = 0; accent < 9; ++accent) {
            laf.setScheme({mode, accent});
            for (const OwnId& own : ownIds) {
                const uint32_t expected =
                    own.accent ? word(accentRows[mode][accent], own.word) : word(modeRows[mode], own.word);
                EXPECT_EQ(laf.findColour(own.id).getARGB(), expected)
                    << "mode " << mode << " accent " << accent << " id " << std::hex << own.id;
                EXPECT_EQ(ORVColourSchemeWord({mode, accent}, own.id), expected);
            }
        }
}

// Dark and teal are mode 1 and accent 5 of the tables. Word numbers mean the same as in ownIds, so
// a JUCE id must carry the colour of the own id with that word: Slider::thumbColourId takes accent
// word 6, 0xFF45EBF6, like 0x0FEF2116.
TEST(ColourScheme, FrameworkIdsFollowTheirWords) {
    ORVLookAndFeel laf({ORVColourSchemeModeDark, ORVColourSchemeColorTeal});
    const char* mode = modeRows[1];
    const char* accent = accentRows[1][5];
    struct Case {
        int id;
        uint32_t expected;
    };
    // The last row drops the alpha byte and keeps the rest, 0xFF3A3A3A becoming 0x003A3A3A.
    // getARGB() reports the colour bytes even at zero alpha, so transparent black would not match.
    const Case cases[] = {
        {juce::ResizableWindow::backgroundColourId, word(mode, 0)},
        {juce::PopupMenu::backgroundColourId, word(mode, 0)},
        {juce::ComboBox::outlineColourId, word(mode, 2)},
        {juce::ComboBox::arrowColourId, word(mode, 3)},
        {juce::PopupMenu::textColourId, word(mode, 6)},
        {juce::PopupMenu::headerTextColourId, word(mode, 7)},
        {juce::ScrollBar::thumbColourId, word(mode, 10)},
        {juce::AlertWindow::outlineColourId, word(accent, 0)},
        {juce::ProgressBar::foregroundColourId, word(accent, 1)},
        {juce::PopupMenu::highlightedBackgroundColourId, word(accent, 2)},
        {juce::PopupMenu::highlightedTextColourId, word(accent, 3)},
        {juce::Slider::thumbColourId, word(accent, 6)},
        {juce::CaretComponent::caretColourId, word(accent, 7)},
        // The alert box draws its own background: the window's is clear.
        {juce::AlertWindow::backgroundColourId, word(mode, 0) & 0x00FFFFFFu},
    };
    for (const Case& c : cases) EXPECT_EQ(laf.findColour(c.id).getARGB(), c.expected) << std::hex << c.id;
}

// The expected values are literals, so these points stay fixed even when the tables above are
// edited. In modes 2 and 3 the accent fill is the same for all nine accents.
TEST(ColourScheme, DarkGreyControlsAreLightAndHighContrastFillsAreBlackOrWhite) {
    EXPECT_EQ(ORVColourSchemeWord({1, 0}, ORVColourIdControl), 0xFFC0C0C0u);
    EXPECT_EQ(ORVColourSchemeWord({1, 0}, ORVColourIdControlHover), 0xFFDEDEDEu);
    for (uint32_t accent = 0; accent < 9; ++accent) {
        EXPECT_EQ(ORVColourSchemeWord({2, accent}, ORVColourIdAccent), 0xFF000000u);
        EXPECT_EQ(ORVColourSchemeWord({3, accent}, ORVColourIdAccent), 0xFFFFFFFFu);
    }
}

// Mode 7 and accent 42 both lie outside the 4 by 9 table. getScheme() must report {0, 0} as well,
// so the fallback reaches the stored scheme and not just the colour lookup.
TEST(ColourScheme, OutOfRangeSchemesFallBackInsteadOfReadingPastTheTables) {
    ORVLookAndFeel laf({7, 42});
    EXPECT_EQ(laf.getScheme(), (ORVColourScheme{0, 0}));
    EXPECT_EQ(laf.findColour(ORVColourIdBackground).getARGB(), word(modeRows[0], 0));
}

// Appearances 1 to 4 map to modes 0 to 3, one lower.
TEST(ColourScheme, AppearanceChoosesTheMode) {
    struct Case {
        int appearance;
        uint32_t mode;
    };
    // This platform has no system mode: automatic and unknown values are light.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}, {-1, 0}, {99, 0}};
    // The light result for 0 and unknown values is expected without a system mode, so the test
    // ends here if the platform reports one.
    ASSERT_FALSE(ORVSupportsSystemColourSchemeMode());
    for (const Case& c : cases) EXPECT_EQ(ORVColourSchemeModeFromAppearance(c.appearance), c.mode) << c.appearance;
}

// These functions take an accent and no mode. The light swatch is word 2 with its text in word 3,
// the dark one word 0 with its text in word 1: for accent 1 that is 0xFFDF6461 and 0xFFA40905,
// both with white text.
TEST(ColourScheme, SwatchColoursComeFromTheLightRowWhateverTheMode) {
    for (uint32_t c = 0; c < 9; ++c) {
        EXPECT_EQ(ORVLookAndFeelGetColorLight(c), word(accentRows[0][c], 2));
        EXPECT_EQ(ORVLookAndFeelGetColorLightText(c), word(accentRows[0][c], 3));
        EXPECT_EQ(ORVLookAndFeelGetColorDark(c), word(accentRows[0][c], 0));
        EXPECT_EQ(ORVLookAndFeelGetColorDarkText(c), word(accentRows[0][c], 1));
    }
}

// Accents 1 and 4, 2 and 7, 3 and 6, 5 and 8 point at each other, but 0 points at 6 while 6 points
// at 3, so applying the table twice does not bring accent 0 back. In the light table, words 8 and
// 9 of accent 1 equal words 6 and 7 of its complement, accent 4.
TEST(ColourScheme, ComplementaryAccentsAndPatchColours) {
    const uint32_t complementary[9] = {6, 4, 7, 6, 1, 8, 3, 2, 5};
    for (uint32_t c = 0; c < 9; ++c) {
        EXPECT_EQ(ORVColourSchemeColorComplementary[c], complementary[c]);
        EXPECT_EQ(ORVColourSchemeColorForPatchColor[c], c);
    }
}

// The lookups compare typeface pointers, not names: the look and feel must hand out the very
// objects that ORVEmbeddedTypefaces() holds, so a second copy of Lato would fail.
TEST(LookAndFeel, DefaultFontsResolveToTheEmbeddedLatoStyles) {
    ORVLookAndFeel laf({0, 0});
    const ORVTypefaces& faces = ORVEmbeddedTypefaces();
    ASSERT_NE(faces.regular, nullptr);
    EXPECT_EQ(faces.regular->getName(), "Lato");
    EXPECT_EQ(faces.bold->getStyle(), "Bold");
    EXPECT_EQ(faces.italic->getStyle(), "Italic");
    EXPECT_EQ(faces.boldItalic->getStyle(), "Bold Italic");
    // A font built from height and style alone carries JUCE's default sans-serif name, so the
    // style flags pick among the four faces.
    EXPECT_EQ(laf.getTypefaceForFont(juce::Font(12.0f, juce::Font::plain)), faces.regular);
    EXPECT_EQ(laf.getTypefaceForFont(juce::Font(12.0f, juce::Font::bold)), faces.bold);
    EXPECT_EQ(laf.getTypefaceForFont(juce::Font(12.0f, juce::Font::italic)), faces.italic);
    EXPECT_EQ(laf.getTypefaceForFont(juce::Font(12.0f, juce::Font::bold | juce::Font::italic)), faces.boldItalic);
    // A named face other than the default is not replaced.
    const juce::Typeface::Ptr other = laf.getTypefaceForFont(juce::Font("DejaVu Sans", 12.0f, juce::Font::bold));
    EXPECT_NE(other, faces.bold);
    EXPECT_NE(other, faces.regular);
}

TEST(LookAndFeel, FixedFiguresOfTheDrawing) {
    ORVLookAndFeel laf({0, 0});
    EXPECT_EQ(laf.getDefaultMenuBarHeight(), 24);
    EXPECT_EQ(laf.getAlertWindowButtonHeight(), 32);
    EXPECT_EQ(laf.getPopupMenuBorderSize(), 2);
    EXPECT_FLOAT_EQ(laf.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_TRUE(laf.getPopupMenuFont().isBold());
    EXPECT_FLOAT_EQ(laf.getAlertWindowTitleFont().getHeight(), 16.0f);
    EXPECT_FLOAT_EQ(laf.getAlertWindowMessageFont().getHeight(), 15.0f);
    juce::TextButton small("OK"), tall("OK");
    // Height 5 counts as 8, giving 8 x 0.6 = 4.8 where 5 x 0.6 would be 3. At height 40 the same
    // factor would give 24, so the 15 below is an upper limit.
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(small, 5).getHeight(), 8.0f * 0.6f);
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(tall, 40).getHeight(), 15.0f);
    const int textWidth = laf.getTextButtonFont(small, 12).getStringWidth("OK");
    // The padding varies: 10 at height 12, 20 at height 20. The text is measured with the button
    // font for the same height, so a change to getTextButtonFont() moves both sides of the
    // comparison.
    EXPECT_EQ(laf.getTextButtonWidthToFitText(small, 12), textWidth + 10);
    EXPECT_EQ(laf.getTextButtonWidthToFitText(tall, 20), laf.getTextButtonFont(tall, 20).getStringWidth("OK") + 20);
}

} // namespace
