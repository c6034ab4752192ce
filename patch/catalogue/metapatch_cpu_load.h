// Estimate of how much of the hardware's processing a patch would use, in percent.
#pragma once

// The processing the hardware keeps for itself: the module costs are divided by
// the share left to the patch (1 / 0.94).
constexpr float METAPATCH_CPU_LOAD_SCALE = 1.0638298f;
// Estimate of no patch at all: treat it as full.
constexpr float METAPATCH_CPU_LOAD_NO_PATCH = 100.0f;

// The sum of the costs of every slot that has a module type, scaled by
// METAPATCH_CPU_LOAD_SCALE; an oscillator replicant after the first slot costs
// what the oscillator before it costs.
float metapatch_cpu_load(const unsigned char* patch);
