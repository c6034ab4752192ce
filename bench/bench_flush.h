// Benchmarks run with flush-to-zero and denormals-are-zero on, as the
// processor's audio thread does.
#pragma once

#include <xmmintrin.h>

constexpr unsigned BENCH_MXCSR_FTZ_DAZ = 0x8040;

inline void bench_flush_denormals() { _mm_setcsr(_mm_getcsr() | BENCH_MXCSR_FTZ_DAZ); }
