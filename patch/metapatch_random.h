// Random patches that play: random oscillators and levels with an envelope on
// the level, then effects, modulators and mappings added while the load
// estimate stays below METAPATCH_RANDOM_LOAD_LIMIT.
#pragma once

#include <cstdint>

#include "patch/patch.h"

constexpr float METAPATCH_RANDOM_LOAD_LIMIT = 85.0f;
constexpr char PATCH_RANDOM_NAME[] = "(random)";

// Fills the parameter area (the name is not touched). Draws one 64-bit seed
// from dsp_random and makes every choice from it, so that it takes only two
// values of the pool that the audio thread draws from at the same time.
void metapatch_init_random(unsigned char* patch);
// The same from a given seed: equal seeds give equal patches.
void metapatch_init_random_seeded(unsigned char* patch, uint64_t seed);
// A random patch named "(random)".
patch_t patch_random();
