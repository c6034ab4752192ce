// Names a value source after the module that produces it, so that a source
// menu reads "3: Advanced LFO" rather than "Modulator 3".
#include <cstdio>

#include "patch/format/metapatch_format.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch.h"

namespace {

// Whether some other value of the list comes from the same slot; such values
// (the fourteen macros of the matrix) keep their own names, since the module
// name alone would not tell them apart.
bool shares_slot(const metapatch_type_t& type, const metapatch_type_ordinal_value_t& value) {
    for (unsigned i = 0; i < type.value_count; ++i) {
        const metapatch_type_ordinal_value_t& other = type.values[i];
        if (&other != &value && other.module_section == value.module_section &&
            other.module_slot == value.module_slot)
            return true;
    }
    return false;
}

} // namespace

int metapatch_type_value_source_ordinal_value_format(char* buf, size_t size, unsigned char value,
                                                     const unsigned char* patch) {
    const metapatch_type_t& type = metapatch_type_value_source;
    if (value >= type.value_count) {
        if (buf && size) buf[0] = '\0';
        return 0;
    }
    const metapatch_type_ordinal_value_t& source = type.values[value];
    if (patch && source.module_section < METAPATCH_SECTION_COUNT) {
        const metapatch_module_coords_t coords{source.module_section, source.module_slot};
        const metapatch_module_t* module = metapatch_module(patch, coords);
        const bool typed = metapatch_section[source.module_section].typed;
        if (module && typed && module->order != 0)
            return std::snprintf(buf, size, "%u: %s", unsigned(source.module_slot) + 1, module->name);
        if (module && !typed && !shares_slot(type, source)) return std::snprintf(buf, size, "%s", module->name);
    }
    return std::snprintf(buf, size, "%s", source.name);
}
