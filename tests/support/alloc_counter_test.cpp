#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "support/alloc_counter.h"

// The engine's no-allocation tests are only worth something if the counter
// really sees every form of new on this thread, and nothing from others.
TEST(AllocCounter, SeesEveryFormOfNewOnThisThreadOnly) {
    struct alignas(64) wide { float v[16]; };
    // Kept in volatile pointers: the compiler may drop a new whose result is unused.
    int* volatile a;
    char* volatile b;
    wide* volatile c;
    int* volatile d;
    alloc_counter_start();
    a = new int(1);
    b = new char[3];
    c = new wide;
    d = new (std::nothrow) int(2);
    EXPECT_EQ(alloc_counter_stop(), 4u);
    delete a;
    delete[] b;
    delete c;
    delete d;

    alloc_counter_start();
    std::thread([] { delete new int(3); }).join();
    // Starting the thread allocates its state here, once; the thread's own new
    // must not count.
    EXPECT_LE(alloc_counter_stop(), 1u);
}
