/*
 * Walks every slot of every section, adds up the module costs and scales the total once at the
 * end. The sum is not capped, so an overloaded patch can exceed 100.
 */
#include "patch/catalogue/metapatch_cpu_load.h"

#include "patch/patch.h"

namespace {

// Order of the oscillator type that plays a copy of the oscillator before it.
constexpr unsigned char OSC_REPLICANT = 60;

// A cost function takes precedence over the fixed cost of the descriptor.
float module_cost(const unsigned char* slot, const metapatch_module_t& module) {
    return module.cost_function ? module.cost_function(slot, &module) : module.cost;
}

} // namespace

float metapatch_cpu_load(const unsigned char* patch) {
    if (!patch) return METAPATCH_CPU_LOAD_NO_PATCH;
    float sum = 0.0f;
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        float previous = 0.0f; // cost of the slot before, for replicants
        for (unsigned slot = 0; slot < metapatch_section[s].slot_count; ++slot) {
            const metapatch_module_coords_t coords{static_cast<unsigned char>(s), static_cast<unsigned char>(slot)};
            const unsigned char* bytes = metapatch_module_param(patch, coords);
            const metapatch_module_t* module = metapatch_module(patch, coords);
            float cost = module ? module_cost(bytes, *module) : 0.0f;
            // previous receives the substituted cost, so replicants chain: 8.0 followed by two
            // replicants sums to 24.0, about 25.5 after scaling. After an empty slot a replicant
            // costs 0.
            if (s == METAPATCH_SECTION_OSC && slot > 0 && module && module->order == OSC_REPLICANT)
                cost = previous;
            previous = cost;
            sum += cost;
        }
    }
    return sum * METAPATCH_CPU_LOAD_SCALE;
}
