/*
 * Draws icons from two sources, characters of the embedded icon font and paths built in a unit
 * square. Both drawing calls size the glyph through squareIn and paint with the colour already set
 * on the graphics context.
 */
#include "editor/components/look/ORVIcons.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "OrvelFontData.h"
#include "editor/components/look/ORVFonts.h"

namespace {

juce::Font iconFont(float height) { return juce::Font(ORVEmbeddedTypefaces().icons).withHeight(height); }

// A size of 0 or less means the shorter side: a 60 by 20 area gives a 20 by 20 square in its
// middle.
juce::Rectangle<float> squareIn(juce::Rectangle<float> area, float size) {
    const float side = size > 0.0f ? size : std::min(area.getWidth(), area.getHeight());
    return juce::Rectangle<float>(side, side).withCentre(area.getCentre());
}

// A five-pin DIN plug seen from the front.
juce::Path midiPlug() {
    juce::Path p;
    p.addEllipse(0.04f, 0.04f, 0.92f, 0.92f);
    juce::Path inner;
    inner.addEllipse(0.14f, 0.14f, 0.72f, 0.72f);
    p.addPath(inner);
    const float pin = 0.11f;
    const float cx = 0.5f, cy = 0.5f, r = 0.24f;
    // The angles run from pi to two pi; y grows downwards, so the pins form the upper half circle,
    // from (0.26, 0.5) over (0.5, 0.26) to (0.74, 0.5).
    for (int k = 0; k < 5; ++k) {
        const float angle = juce::MathConstants<float>::pi * (1.0f + 0.25f * static_cast<float>(k));
        p.addEllipse(cx + r * std::cos(angle) - pin / 2, cy + r * std::sin(angle) - pin / 2, pin, pin);
    }
    p.addRectangle(0.44f, 0.72f, 0.12f, 0.08f);
    // Even-odd filling turns the two discs into a ring, while pins and key, lying inside both, are
    // filled again.
    p.setUsingNonZeroWinding(false);
    return p;
}

juce::Path stopSquare() {
    juce::Path p;
    p.addRoundedRectangle(0.2f, 0.2f, 0.6f, 0.6f, 0.06f);
    return p;
}

} // namespace

// Asked of the font's own character map: the framework would quietly draw a
// missing character from a fallback font.
bool ORVFontAwesomeHasGlyph(FontAwesomeIcon icon) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    bool found = false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(OrvelFontData::fontawesomewebfont_ttf),
                           OrvelFontData::fontawesomewebfont_ttfSize, 0, &face) == 0) {
        // FreeType returns index 0 for a character the font lacks.
        found = FT_Get_Char_Index(face, static_cast<FT_ULong>(icon)) != 0;
        // The face belongs to the library, so it is released first.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return found;
}

void ORVDrawFontAwesome(juce::Graphics& g, FontAwesomeIcon icon, juce::Rectangle<float> area, float size) {
    const juce::Rectangle<float> box = squareIn(area, size);
    // Leaves the icon font set on g, so a caller drawing text afterwards must set its own.
    g.setFont(iconFont(box.getHeight()));
    g.drawText(juce::String::charToString(static_cast<juce::juce_wchar>(icon)), area, juce::Justification::centred,
               false);
}

bool ORVAudioIconHasGlyph(const juce::String& name) { return !ORVAudioIconPath(name).isEmpty(); }

juce::Path ORVAudioIconPath(const juce::String& name) {
    if (name == "Midiplug") return midiPlug();
    if (name == "stop") return stopSquare();
    return {};
}

void ORVDrawAudioIcon(juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, float size) {
    juce::Path p = ORVAudioIconPath(name);
    if (p.isEmpty()) return;
    const juce::Rectangle<float> box = squareIn(area, size);
    // Scaling comes before moving: with a 20 pixel box at (10, 5), the point (0.5, 0.5) lands on
    // (20, 15).
    p.applyTransform(juce::AffineTransform::scale(box.getWidth(), box.getHeight()).translated(box.getX(), box.getY()));
    g.fillPath(p);
}
