// The engine's one source of random numbers, shared by the audio thread (the
// models) and the message thread (the random patch generator).
#pragma once

#include <cstdint>

constexpr unsigned DSP_RANDOM_POOL_SIZE = 768;

// The next 32-bit random value. Lock-free, never blocks, never allocates, and
// safe to call from any number of threads at once.
uint32_t dsp_random();

// Refills the pool from `seed`, so that the values that follow are the same on
// every run with the same seed (for tests and reproducible renders). Not meant
// to race with draws: values drawn meanwhile come from either pool.
void dsp_random_seed(uint64_t seed);
