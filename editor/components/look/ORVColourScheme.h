// Colour schemes of the editor: four modes and nine accents, and the colour
// ids through which every own component paints.
#pragma once

#include <cstdint>

enum ORVColourSchemeMode : uint32_t {
    ORVColourSchemeModeLight = 0,
    ORVColourSchemeModeDark = 1,
    ORVColourSchemeModeHighContrastLight = 2,
    ORVColourSchemeModeHighContrastDark = 3,
};
constexpr uint32_t ORV_COLOUR_SCHEME_MODES = 4;

// In the order of the patch colours.
enum ORVColourSchemeColor : uint32_t {
    ORVColourSchemeColorGrey = 0,
    ORVColourSchemeColorRed,
    ORVColourSchemeColorOrange,
    ORVColourSchemeColorYellow,
    ORVColourSchemeColorGreen,
    ORVColourSchemeColorTeal,
    ORVColourSchemeColorBlue,
    ORVColourSchemeColorViolet,
    ORVColourSchemeColorPink,
    ORVColourSchemeColorNone = 9, // menu items without a colour
};
constexpr uint32_t ORV_COLOUR_SCHEME_ACCENTS = 9;

struct ORVColourScheme {
    uint32_t mode;
    uint32_t accent;

    bool operator==(const ORVColourScheme&) const = default;
};

// The stored "Appearance" setting.
enum ORVAppearance : int {
    ORVAppearanceAutomatic = 0,
    ORVAppearanceLight = 1,
    ORVAppearanceDark = 2,
    ORVAppearanceHighContrastLight = 3,
    ORVAppearanceHighContrastDark = 4,
};

enum ORVColourId : int {
    ORVColourIdAccent = 0x0FEF2110,
    ORVColourIdAccentText = 0x0FEF2111,
    ORVColourIdHighlight = 0x0FEF2112,
    ORVColourIdHighlightText = 0x0FEF2113,
    ORVColourIdBar = 0x0FEF2114,
    ORVColourIdBarText = 0x0FEF2115,
    ORVColourIdControl = 0x0FEF2116,
    ORVColourIdControlHover = 0x0FEF2117,
    ORVColourIdBackground = 0x0FEF2118,
    ORVColourIdBackgroundAlt = 0x0FEF2119,
    ORVColourIdOutline = 0x0FEF211A,
    ORVColourIdFrame = 0x0FEF211B,
    ORVColourIdGrey = 0x0FEF211C,
    ORVColourIdShade = 0x0FEF211D,
    ORVColourIdText = 0x0FEF211E,
    ORVColourIdTextDim = 0x0FEF211F,
    ORVColourIdInactive = 0x0FEF2120,
    ORVColourIdInactiveSubtle = 0x0FEF2121,
    ORVColourIdScrollThumb = 0x0FEF2122,
    ORVColourIdFeedback = 0x0FEF2123,
    ORVColourIdFeedbackArc = 0x0FEF2134,
};

constexpr unsigned ORV_MODE_WORDS = 11;
constexpr unsigned ORV_ACCENT_WORDS = 10;

extern const uint32_t ORVColourSchemeModeColours[ORV_COLOUR_SCHEME_MODES][ORV_MODE_WORDS];
extern const uint32_t ORVColourSchemeColorColours[ORV_COLOUR_SCHEME_MODES][ORV_COLOUR_SCHEME_ACCENTS]
                                                 [ORV_ACCENT_WORDS];
extern const ORVColourSchemeColor ORVColourSchemeColorComplementary[ORV_COLOUR_SCHEME_ACCENTS];
extern const ORVColourSchemeColor ORVColourSchemeColorForPatchColor[ORV_COLOUR_SCHEME_ACCENTS];

// One own colour id and where its word comes from.
struct ORVColourIdSource {
    int id;
    bool fromAccent; // accent table, else mode table
    unsigned word;
};
constexpr unsigned ORV_OWN_COLOUR_IDS = 21;
extern const ORVColourIdSource ORVOwnColourIds[ORV_OWN_COLOUR_IDS];

// The scheme's word for an own colour id (ARGB); 0 for an unknown id.
uint32_t ORVColourSchemeWord(ORVColourScheme scheme, int colourId);

// Patch colour swatches: words of the light-mode row of accent c, whatever
// the current mode (a2, a3, a0, a1).
uint32_t ORVLookAndFeelGetColorLight(uint32_t c);
uint32_t ORVLookAndFeelGetColorLightText(uint32_t c);
uint32_t ORVLookAndFeelGetColorDark(uint32_t c);
uint32_t ORVLookAndFeelGetColorDarkText(uint32_t c);

uint32_t ORVColourSchemeModeFromAppearance(int appearance);
