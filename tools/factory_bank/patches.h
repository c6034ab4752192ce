// The factory patches, described in code from the layout tables' own ids.
#pragma once

#include <cstddef>

#include "patch/patch.h"

// Writes the factory patches into `out` (room for cap) and returns their
// number; 0 when a description names something the tables do not have
// (the reason is printed to stderr).
size_t factory_patches(patch_t* out, size_t cap);
