// The typefaces embedded in the program: Lato in four styles for text, the
// FontAwesome icon font. Made once, on first use, and kept for the process.
#pragma once

#include <juce_graphics/juce_graphics.h>

struct ORVTypefaces {
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;
    juce::Typeface::Ptr italic;
    juce::Typeface::Ptr boldItalic;
    juce::Typeface::Ptr icons;
};

const ORVTypefaces& ORVEmbeddedTypefaces();

// A text font of the given height and style flags with extra kerning; it
// resolves to Lato through the look-and-feel.
juce::Font ORVFont(float height, int styleFlags, float kerning = 0.0f);
