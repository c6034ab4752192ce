// A stack blur: every channel of every pixel becomes the triangle-weighted
// mean of the pixels within `radius` along rows, then along columns (weights
// radius + 1 - distance, edges repeated), rounded. A constant image stays
// as it is; nothing spreads further than `radius` pixels.
#pragma once

#include <juce_graphics/juce_graphics.h>

constexpr int ORV_OVERLAY_BLUR_RADIUS = 16;

void ORVApplyStackBlur(juce::Image& image, int radius);
