// Random patches that hold only values their types allow, for round trips of
// the stored forms.
#pragma once

#include <random>

#include "patch/patch.h"

// Random module types in every typed slot, every parameter a random value of
// its type, bytes past a type's parameters 0, a random printable name.
patch_t random_valid_patch(std::mt19937& rng);
