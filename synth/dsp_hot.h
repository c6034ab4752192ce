// The code that every voice runs in every chunk, kept together in one part
// of the program: spread over it, its lines would evict each other from the
// instruction cache from one chunk to the next.
#pragma once

#define DSP_HOT __attribute__((hot))
