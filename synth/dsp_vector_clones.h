// Hot loops get an AVX2 clone that the loader picks where the processor has
// one. The picking runs before ThreadSanitizer's runtime has started, so that
// build keeps the baseline code only; so does clang (the fuzz build), which
// cannot clone function templates.
#pragma once

#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define DSP_VECTOR_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DSP_VECTOR_CLONES
#endif
#endif
#ifndef DSP_VECTOR_CLONES
#define DSP_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
