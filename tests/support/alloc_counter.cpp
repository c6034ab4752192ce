// Kept in a file of its own so that the compiler never sees a matching delete
// inlined next to a new and takes the malloc/free pairing for a mismatch.
#include "support/alloc_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised thread locals: reading them allocates nothing itself.
thread_local bool t_counting = false;
thread_local unsigned long t_count = 0;

// Common path of the replaced operator new forms; null means failure. The count rises before the
// allocation is tried, so a failed attempt counts too. Over-aligned sizes are rounded up: 100
// bytes at alignment 64 become 128.
void* counted(std::size_t size, std::size_t alignment) {
    if (t_counting) ++t_count;
    // malloc(0) may return null, which the throwing forms would report as out of memory; operator
    // new must return a real pointer even for size 0.
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* counted_or_throw(std::size_t size, std::size_t alignment) {
    if (void* p = counted(size, alignment)) return p;
    throw std::bad_alloc();
}

} // namespace

void alloc_counter_start() {
    // Starting again discards a running count, so start/stop pairs cannot be nested.
    t_count = 0;
    t_counting = true;
}

unsigned long alloc_counter_stop() {
    t_counting = false;
    return t_count;
}

// Alignment 0 marks a request without one and leads to malloc.
void* operator new(std::size_t size) { return counted_or_throw(size, 0); }
void* operator new[](std::size_t size) { return counted_or_throw(size, 0); }
// The nothrow forms skip counted_or_throw and hand a null straight to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return counted_or_throw(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return counted_or_throw(size, std::size_t(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(size, std::size_t(a));
}

// Memory from malloc and from aligned_alloc is both released by free, so each delete form can
// ignore size and alignment. Deletes are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
