// The engine tests replace the global allocation functions with counting ones,
// so that a test can show that building or rendering allocates nothing. Only
// allocations on the calling thread between start and stop are counted, so
// other threads (the test framework's included) never disturb a count.
#pragma once

// Starts counting on the calling thread from zero.
void alloc_counter_start();
// Stops counting on the calling thread and returns the allocations made since
// the matching start.
unsigned long alloc_counter_stop();
