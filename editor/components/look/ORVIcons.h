// Icon glyphs: FontAwesome's from its embedded font, and the two glyphs of
// the audio icon set ("Midiplug", "stop") as paths of our own. One call draws
// one glyph centred in a rectangle.
#pragma once

#include <juce_graphics/juce_graphics.h>

// The FontAwesome code points the editor uses.
enum class FontAwesomeIcon : juce::juce_wchar {
    Check = 0xF00C,
    Save = 0xF0C7,
    Undo = 0xF0E2,
    Repeat = 0xF01E,
    Copy = 0xF0C5,
    Paste = 0xF0EA,
    CaretUp = 0xF0D8,
    CaretDown = 0xF0D7,
    Random = 0xF074,
    File = 0xF15B,
    QuestionCircle = 0xF059,
    VolumeUp = 0xF028,
};

inline constexpr FontAwesomeIcon ORVFontAwesomeIconsUsed[] = {
    FontAwesomeIcon::Check,  FontAwesomeIcon::Save,    FontAwesomeIcon::Undo,      FontAwesomeIcon::Repeat,
    FontAwesomeIcon::Copy,   FontAwesomeIcon::Paste,   FontAwesomeIcon::CaretUp,   FontAwesomeIcon::CaretDown,
    FontAwesomeIcon::Random, FontAwesomeIcon::File,    FontAwesomeIcon::QuestionCircle, FontAwesomeIcon::VolumeUp,
};

// Whether the embedded icon font has a glyph for the icon.
bool ORVFontAwesomeHasGlyph(FontAwesomeIcon icon);
// Draws the glyph at `size` pixels (0: fitted to the rectangle) centred in `area`.
void ORVDrawFontAwesome(juce::Graphics& g, FontAwesomeIcon icon, juce::Rectangle<float> area, float size = 0.0f);

// The audio icon glyphs, by name; an unknown name has no path.
bool ORVAudioIconHasGlyph(const juce::String& name);
juce::Path ORVAudioIconPath(const juce::String& name); // in a unit square
void ORVDrawAudioIcon(juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, float size = 0.0f);
