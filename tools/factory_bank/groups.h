// The groups of the factory bank, in bank order; each group lives in its own
// patches_*.cpp.
#pragma once

#include "tools/factory_bank/patch_builder.h"

namespace factory {

extern const group basses, leads, pads, keys, organs, bells, plucks, winds, voices, drums, sequences, textures,
    drones;

} // namespace factory
