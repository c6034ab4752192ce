#include "tools/factory_bank/patches.h"

#include <cstdio>

#include "tools/factory_bank/groups.h"

size_t factory_patches(patch_t* out, size_t cap) {
    using namespace factory;
    const group* const groups[] = {&basses, &leads,  &pads,      &keys,     &organs, &bells, &plucks,
                                   &winds,  &voices, &drums,     &sequences, &textures, &drones};
    size_t n = 0;
    for (const group* g : groups)
        for (size_t k = 0; k < g->count; ++k) {
            if (n == cap) return n;
            try {
                out[n] = g->patches[k]();
            } catch (const description_error& e) {
                std::fprintf(stderr, "factory patch %zu (%s, %zu): %s\n", n + 1, g->name, k + 1, e.what());
                return 0;
            }
            ++n;
        }
    return n;
}
