// Linux offers no light/dark mode to follow and no font to prefer.
#include "editor/components/look/ORVPlatform.h"

void ORVOnLoad() {}
const char* ORVSystemFontName() { return nullptr; }
uint32_t ORVSystemColourSchemeMode() { return 0; }
bool ORVSupportsSystemColourSchemeMode() { return false; }
