/*
 * Holds the colour tables for the four modes and nine accents, and answers which ARGB word a
 * colour id has in a given scheme. A lookup first brings mode and accent into range, then finds
 * the id's row in ORVOwnColourIds; the row's flag picks the accent or the mode table and its word
 * is the column. The swatch functions bypass that path and read the light accent rows directly.
 * The tables are constant, so the functions share no changing state.
 */
#include "editor/components/look/ORVColourScheme.h"

#include "editor/components/look/ORVPlatform.h"

// Mode words w0..w10 and accent words a0..a9 per mode; words a8 and a9 are
// those of the complementary accent (real-time feedback).
const uint32_t ORVColourSchemeModeColours[ORV_COLOUR_SCHEME_MODES][ORV_MODE_WORDS] = {
    {0xFFFFFFFF, 0xFFEEEEEE, 0xFFCCCCCC, 0xFFD8D8D8, 0xFF888888, 0xFFD6D6D6, 0xFF000000, 0xFF444444, 0xFFAAAAAA, 0xFFCCCCCC, 0xFF888888}, // light
    {0xFF3A3A3A, 0xFF444444, 0xFF666666, 0xFF555555, 0xFF888888, 0xFF666666, 0xFFFFFFFF, 0xFFCCCCCC, 0xFF666666, 0xFF666666, 0xFFCCCCCC}, // dark
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF888888, 0xFF888888, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF888888, 0xFF000000}, // high-contrast light
    {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF888888, 0xFF888888, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF888888, 0xFFFFFFFF}, // high-contrast dark
};

// Indexed by mode, accent and word. Words 0 to 5 are three pairs of a fill and the text drawn on
// it, so a changed fill needs its partner checked for contrast: light yellow pairs 0xFFFFCC00 with
// black, light red 0xFFA40905 with white. In the light and dark rows other than grey, words 8 and
// 9 are literal copies of words 6 and 7 of the complementary accent: light red ends in 0xFF1C804C
// and 0xFF42A772, which light green has as words 6 and 7. Editing one means editing the other.
const uint32_t ORVColourSchemeColorColours[ORV_COLOUR_SCHEME_MODES][ORV_COLOUR_SCHEME_ACCENTS][ORV_ACCENT_WORDS] = {
    { // light
        {0xFF666666, 0xFFFFFFFF, 0xFF888888, 0xFFFFFFFF, 0xFF444444, 0xFFFFFFFF, 0xFF888888, 0xFF333333, 0xFF000033, 0xFF000088}, // grey
        {0xFFA40905, 0xFFFFFFFF, 0xFFDF6461, 0xFFFFFFFF, 0xFF440200, 0xFFFFFFFF, 0xFFBB1611, 0xFFFF8B88, 0xFF1C804C, 0xFF42A772}, // red
        {0xFFDA4600, 0xFFFFFFFF, 0xFFF69244, 0xFFFFFFFF, 0xFF7E2C03, 0xFFFFFFFF, 0xFFBC5303, 0xFFF69244, 0xFF4C2292, 0xFF9B68F0}, // orange
        {0xFFFFCC00, 0xFF000000, 0xFFFFE785, 0xFF000000, 0xFF7A4400, 0xFFFFFFFF, 0xFFAB6000, 0xFFFFCC00, 0xFF0081BA, 0xFF00B1FF}, // yellow
        {0xFF1C804C, 0xFFFFFFFF, 0xFF42A772, 0xFFFFFFFF, 0xFF194F33, 0xFFFFFFFF, 0xFF1C804C, 0xFF42A772, 0xFFBB1611, 0xFFFF8B88}, // green
        {0xFF016F77, 0xFFFFFFFF, 0xFF05B5C1, 0xFFFFFFFF, 0xFF00393D, 0xFFFFFFFF, 0xFF0A9DA7, 0xFF80E1E7, 0xFF9E1172, 0xFFE851B9}, // teal
        {0xFF006D9D, 0xFFFFFFFF, 0xFF008ECD, 0xFFFFFFFF, 0xFF003E59, 0xFFFFFFFF, 0xFF0081BA, 0xFF00B1FF, 0xFFAB6000, 0xFFFFCC00}, // blue
        {0xFF4C2292, 0xFFFFFFFF, 0xFF7746C9, 0xFFFFFFFF, 0xFF2B1058, 0xFFFFFFFF, 0xFF4C2292, 0xFF9B68F0, 0xFFBC5303, 0xFFF69244}, // violet
        {0xFF9E1172, 0xFFFFFFFF, 0xFFE851B9, 0xFFFFFFFF, 0xFF42052F, 0xFFFFFFFF, 0xFF9E1172, 0xFFE851B9, 0xFF0A9DA7, 0xFF80E1E7}, // pink
    },
    { // dark
        {0xFF888888, 0xFFFFFFFF, 0xFF666666, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFC0C0C0, 0xFFDEDEDE, 0xFFDEDEDE, 0xFFC0C0C0}, // grey
        {0xFFA40905, 0xFFFFFFFF, 0xFFDF6461, 0xFFFFFFFF, 0xFF440200, 0xFFFFFFFF, 0xFFFFA6A4, 0xFFD73935, 0xFF7FF6B7, 0xFF1EB365}, // red
        {0xFFDA4600, 0xFFFFFFFF, 0xFFF69244, 0xFFFFFFFF, 0xFF7E2C03, 0xFFFFFFFF, 0xFFFFC190, 0xFFF78048, 0xFFC6A5FF, 0xFF8E4FF8}, // orange
        {0xFFFFCC00, 0xFF000000, 0xFFFFE785, 0xFF000000, 0xFF7A4400, 0xFFFFFFFF, 0xFFFFF1B7, 0xFFFFCC00, 0xFF9AE0FF, 0xFF00B1FF}, // yellow
        {0xFF1C804C, 0xFFFFFFFF, 0xFF42A772, 0xFFFFFFFF, 0xFF194F33, 0xFFFFFFFF, 0xFF7FF6B7, 0xFF1EB365, 0xFFFFA6A4, 0xFFD73935}, // green
        {0xFF016F77, 0xFFFFFFFF, 0xFF05B5C1, 0xFFFFFFFF, 0xFF00393D, 0xFFFFFFFF, 0xFF45EBF6, 0xFF05A5B0, 0xFFFFAFE6, 0xFFD33AA4}, // teal
        {0xFF006D9D, 0xFFFFFFFF, 0xFF008ECD, 0xFFFFFFFF, 0xFF003E59, 0xFFFFFFFF, 0xFF9AE0FF, 0xFF00B1FF, 0xFFFFF1B7, 0xFFFFCC00}, // blue
        {0xFF4C2292, 0xFFFFFFFF, 0xFF7746C9, 0xFFFFFFFF, 0xFF2B1058, 0xFFFFFFFF, 0xFFC6A5FF, 0xFF8E4FF8, 0xFFFFC190, 0xFFF78048}, // violet
        {0xFF9E1172, 0xFFFFFFFF, 0xFFE851B9, 0xFFFFFFFF, 0xFF42052F, 0xFFFFFFFF, 0xFFFFAFE6, 0xFFD33AA4, 0xFF45EBF6, 0xFF05A5B0}, // pink
    },
    { // high-contrast light
        {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF444444}, // grey
        {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFF000000, 0xFF00C400}, // red
        {0xFF000000, 0xFFFFFFFF, 0xFFFF8800, 0xFF000000, 0xFFFF8800, 0xFF000000, 0xFF000000, 0xFFFF8800, 0xFF000000, 0xFF8800FF}, // orange
        {0xFF000000, 0xFFFFFFFF, 0xFFFFD500, 0xFF000000, 0xFFFFD500, 0xFF000000, 0xFF000000, 0xFFFFD500, 0xFF000000, 0xFF0000FF}, // yellow
        {0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0xFF000000, 0xFF00FF00, 0xFF000000, 0xFF000000, 0xFF00C400, 0xFF000000, 0xFFFF0000}, // green
        {0xFF000000, 0xFFFFFFFF, 0xFF00FFFF, 0xFF000000, 0xFF00FFFF, 0xFF000000, 0xFF000000, 0xFF00BFBF, 0xFF000000, 0xFFFF00FF}, // teal
        {0xFF000000, 0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF0000FF, 0xFF000000, 0xFFFFD500}, // blue
        {0xFF000000, 0xFFFFFFFF, 0xFF8800FF, 0xFFFFFFFF, 0xFF8800FF, 0xFFFFFFFF, 0xFF000000, 0xFF8800FF, 0xFF000000, 0xFFFF8800}, // violet
        {0xFF000000, 0xFFFFFFFF, 0xFFFF00FF, 0xFFFFFFFF, 0xFFFF00FF, 0xFFFFFFFF, 0xFF000000, 0xFFFF00FF, 0xFF000000, 0xFF00BFBF}, // pink
    },
    { // high-contrast dark
        {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFAAAAAA}, // grey
        {0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF, 0xFF00FF00}, // red
        {0xFFFFFFFF, 0xFF000000, 0xFFFF8800, 0xFF000000, 0xFFFF8800, 0xFF000000, 0xFFFFFFFF, 0xFFFF8800, 0xFFFFFFFF, 0xFF9B41FF}, // orange
        {0xFFFFFFFF, 0xFF000000, 0xFFFFFF00, 0xFF000000, 0xFFFFFF00, 0xFF000000, 0xFFFFFFFF, 0xFFFFFF00, 0xFFFFFFFF, 0xFF6969FF}, // yellow
        {0xFFFFFFFF, 0xFF000000, 0xFF00FF00, 0xFF000000, 0xFF00FF00, 0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0xFFFFFFFF, 0xFFFF0000}, // green
        {0xFFFFFFFF, 0xFF000000, 0xFF00FFFF, 0xFF000000, 0xFF00FFFF, 0xFF000000, 0xFFFFFFFF, 0xFF00FFFF, 0xFFFFFFFF, 0xFFFF00FF}, // teal
        {0xFFFFFFFF, 0xFF000000, 0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF6969FF, 0xFFFFFFFF, 0xFFFF8800}, // blue
        {0xFFFFFFFF, 0xFF000000, 0xFF8800FF, 0xFFFFFFFF, 0xFF8800FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF9B41FF, 0xFFFFFFFF, 0xFF00FFFF}, // violet
        {0xFFFFFFFF, 0xFF000000, 0xFFFF00FF, 0xFFFFFFFF, 0xFFFF00FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF00FF, 0xFFFFFFFF, 0xFFFFFF00}, // pink
    },
};

// Indexed by accent, so the order must follow the ORVColourSchemeColor enum. Eight accents form
// mutual pairs: red and green, orange and violet, yellow and blue, teal and pink. Grey is one-way:
// it maps to blue, but blue maps to yellow.
const ORVColourSchemeColor ORVColourSchemeColorComplementary[ORV_COLOUR_SCHEME_ACCENTS] = {
    ORVColourSchemeColorBlue,  ORVColourSchemeColorGreen, ORVColourSchemeColorViolet,
    ORVColourSchemeColorBlue,  ORVColourSchemeColorRed,   ORVColourSchemeColorPink,
    ORVColourSchemeColorYellow, ORVColourSchemeColorOrange, ORVColourSchemeColorTeal,
};

// Entry i holds accent i, an identity mapping, because the accent enum is in patch colour order.
// Reordering the enum would also mean reordering the accent rows above.
const ORVColourSchemeColor ORVColourSchemeColorForPatchColor[ORV_COLOUR_SCHEME_ACCENTS] = {
    ORVColourSchemeColorGrey,  ORVColourSchemeColorRed,  ORVColourSchemeColorOrange,
    ORVColourSchemeColorYellow, ORVColourSchemeColorGreen, ORVColourSchemeColorTeal,
    ORVColourSchemeColorBlue,  ORVColourSchemeColorViolet, ORVColourSchemeColorPink,
};

// Both ORVColourSchemeWord and ORVLookAndFeel::setColourScheme read this table, so a new id added
// here reaches both. The word must stay below ORV_ACCENT_WORDS when the flag is true and below
// ORV_MODE_WORDS when it is false, as neither reader checks it. ORV_OWN_COLOUR_IDS must grow with
// the rows.
const ORVColourIdSource ORVOwnColourIds[ORV_OWN_COLOUR_IDS] = {
    {ORVColourIdAccent, true, 0},          {ORVColourIdAccentText, true, 1},
    {ORVColourIdHighlight, true, 2},       {ORVColourIdHighlightText, true, 3},
    {ORVColourIdBar, true, 4},             {ORVColourIdBarText, true, 5},
    {ORVColourIdControl, true, 6},         {ORVColourIdControlHover, true, 7},
    {ORVColourIdBackground, false, 0},     {ORVColourIdBackgroundAlt, false, 1},
    {ORVColourIdOutline, false, 2},        {ORVColourIdFrame, false, 3},
    {ORVColourIdGrey, false, 4},           {ORVColourIdShade, false, 5},
    {ORVColourIdText, false, 6},           {ORVColourIdTextDim, false, 7},
    {ORVColourIdInactive, false, 8},       {ORVColourIdInactiveSubtle, false, 9},
    {ORVColourIdScrollThumb, false, 10},   {ORVColourIdFeedback, true, 8},
    {ORVColourIdFeedbackArc, true, 9},
};

namespace {

// Mode and accent fall back to 0 independently, so {7, 2} becomes {0, 2}: light mode, with the
// orange accent kept.
ORVColourScheme bounded(ORVColourScheme s) {
    return {s.mode < ORV_COLOUR_SCHEME_MODES ? s.mode : 0u, s.accent < ORV_COLOUR_SCHEME_ACCENTS ? s.accent : 0u};
}

} // namespace

// Finds the id by a linear search, since the ids are not contiguous: ORVColourIdFeedback is
// 0x0FEF2123 but ORVColourIdFeedbackArc is 0x0FEF2134. For light red and ORVColourIdBar the row is
// {true, 4}, which gives 0xFF440200.
uint32_t ORVColourSchemeWord(ORVColourScheme scheme, int colourId) {
    const ORVColourScheme s = bounded(scheme);
    for (const ORVColourIdSource& source : ORVOwnColourIds)
        if (source.id == colourId)
            return source.fromAccent ? ORVColourSchemeColorColours[s.mode][s.accent][source.word]
                                     : ORVColourSchemeModeColours[s.mode][source.word];
    // Every table word has alpha 0xFF, so 0 cannot be mistaken for a real colour.
    return 0;
}

// An accent outside the table reads the grey row; ORVColourSchemeColorNone, which is 9, ends up
// there too.
static uint32_t lightWord(uint32_t c, unsigned word) {
    return ORVColourSchemeColorColours[ORVColourSchemeModeLight][c < ORV_COLOUR_SCHEME_ACCENTS ? c : 0][word];
}

// Words 2 and 3 are a fill and its text: c = 3 gives 0xFFFFE785 with black.
uint32_t ORVLookAndFeelGetColorLight(uint32_t c) { return lightWord(c, 2); }
uint32_t ORVLookAndFeelGetColorLightText(uint32_t c) { return lightWord(c, 3); }
// Words 0 and 1 are the stronger pair: c = 3 gives 0xFFFFCC00 with black.
uint32_t ORVLookAndFeelGetColorDark(uint32_t c) { return lightWord(c, 0); }
uint32_t ORVLookAndFeelGetColorDarkText(uint32_t c) { return lightWord(c, 1); }

// Turns the stored setting into a mode index. Automatic, and equally a value outside the enum such
// as -1 or 5, follows the system where the platform can report its mode.
uint32_t ORVColourSchemeModeFromAppearance(int appearance) {
    // The explicit settings are the modes shifted up by one, so 1 becomes 0 and 4 becomes 3. This
    // holds only while both enums keep the same order.
    if (appearance >= ORVAppearanceLight && appearance <= ORVAppearanceHighContrastDark)
        return static_cast<uint32_t>(appearance - 1);
    // The system's value is passed on without a range check here; the lookups that index the
    // tables bound it themselves.
    if (ORVSupportsSystemColourSchemeMode()) return ORVSystemColourSchemeMode();
    return ORVColourSchemeModeLight;
}
