// The pictures beside the rows of the simple view's matrix: how a sound is
// excited, how it vibrates, how it is diffused, and the controls over all.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

enum class ORVMatrixArtwork { excite = 0, vibrate, diffuse, global };
constexpr int ORV_MATRIX_ARTWORKS = 4;

// Drawn in black on transparent; the view recolours them.
std::unique_ptr<juce::Drawable> ORVMakeMatrixArtwork(ORVMatrixArtwork which);
