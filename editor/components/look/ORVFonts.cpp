/*
 * Builds the embedded typefaces from font data linked into the program and makes text fonts by
 * height, style and kerning.
 */
#include "editor/components/look/ORVFonts.h"

#include "OrvelFontData.h"

namespace {

// The generated sizes are int, hence the cast.
juce::Typeface::Ptr fromData(const char* data, int size) {
    return juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size));
}

} // namespace

const ORVTypefaces& ORVEmbeddedTypefaces() {
    // A function-local static is initialised once, even with concurrent first calls; the order
    // must match the fields of ORVTypefaces.
    static const ORVTypefaces faces{
        fromData(OrvelFontData::LatoRegular_ttf, OrvelFontData::LatoRegular_ttfSize),
        fromData(OrvelFontData::LatoBold_ttf, OrvelFontData::LatoBold_ttfSize),
        fromData(OrvelFontData::LatoItalic_ttf, OrvelFontData::LatoItalic_ttfSize),
        fromData(OrvelFontData::LatoBoldItalic_ttf, OrvelFontData::LatoBoldItalic_ttfSize),
        fromData(OrvelFontData::fontawesomewebfont_ttf, OrvelFontData::fontawesomewebfont_ttfSize),
    };
    return faces;
}

juce::Font ORVFont(float height, int styleFlags, float kerning) {
    return juce::Font(height, styleFlags).withExtraKerningFactor(kerning);
}
