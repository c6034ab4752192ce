// Long renders run shorter under the sanitizers, which slow the engine by an
// order of magnitude; what they check stays the same.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVEL_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVEL_TEST_SANITIZED 1
#endif
#endif

#ifdef ORVEL_TEST_SANITIZED
constexpr size_t TEST_RENDER_SCALE_DIVISOR = 10;
#else
constexpr size_t TEST_RENDER_SCALE_DIVISOR = 1;
#endif

// A render length in chunks, shortened under the sanitizers.
constexpr size_t test_chunks(size_t chunks) {
    return chunks / TEST_RENDER_SCALE_DIVISOR > 0 ? chunks / TEST_RENDER_SCALE_DIVISOR : 1;
}
