// The maker's and the product's logos, drawn in black; the window recolours
// them to its scheme.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

std::unique_ptr<juce::Drawable> OrvelMakerLogo();
std::unique_ptr<juce::Drawable> OrvelProductLogo();
