/*
 * Fills a zeroed patch from the caller's generator, section by section. A typed slot first gets a
 * random type, the module is looked up from the bytes just written, and each parameter then gets a
 * value its type allows. Bytes that no parameter covers keep the 0 they started with.
 */
#include "random_patch.h"

#include <cstring>

namespace {

unsigned char random_value(const metapatch_param_t& param, std::mt19937& rng) {
    const metapatch_type_t* type = param.type;
    auto pick = [&](unsigned lo, unsigned hi) {
        return static_cast<unsigned char>(std::uniform_int_distribution<unsigned>(lo, hi)(rng));
    };
    if (!type) return pick(0, 127);
    switch (type->kind) {
    // Without the check, a count of 0 would wrap to an upper limit far beyond a byte.
    case METAPATCH_KIND_ORDINAL: return type->value_count ? pick(0, type->value_count - 1u) : 0;
    case METAPATCH_KIND_RANGE: return pick(type->min, type->max);
    default: return pick(0, 127);
    }
}

} // namespace

patch_t random_valid_patch(std::mt19937& rng) {
    patch_t p;
    std::memset(&p, 0, sizeof p);
    const unsigned length = std::uniform_int_distribution<unsigned>(0, PATCH_NAME_CHARS)(rng);
    for (unsigned i = 0; i < length; ++i)
        p.name[i] = static_cast<char>(std::uniform_int_distribution<int>(0x20, 0x7E)(rng));
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const metapatch_section_t& section = metapatch_section[s];
        for (unsigned slot = 0; slot < section.slot_count; ++slot) {
            const metapatch_module_coords_t coords{static_cast<unsigned char>(s), static_cast<unsigned char>(slot)};
            unsigned char* bytes = metapatch_module_param(p.param, coords);
            if (section.typed)
                bytes[0] = static_cast<unsigned char>(
                    std::uniform_int_distribution<unsigned>(0, section.type_count - 1u)(rng));
            // The type byte has to be in place before this lookup, and k starts at 1 below so that
            // it is not overwritten.
            const metapatch_module_t* module = metapatch_module(p.param, coords);
            if (!module) continue;
            for (unsigned k = section.typed ? 1 : 0; k < module->param_count && k < section.stride; ++k)
                bytes[k] = random_value(module->params[k], rng);
        }
    }
    return p;
}
