// What the editor asks of the platform it runs on; one implementation per
// platform.
#pragma once

#include <cstdint>

void ORVOnLoad();
// The system's user-interface font, or null when there is none to follow.
const char* ORVSystemFontName();
uint32_t ORVSystemColourSchemeMode();
bool ORVSupportsSystemColourSchemeMode();
