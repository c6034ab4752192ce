// The mapping section: 32 slots of the one mapping type.
#include "patch/catalogue/metapatch_catalogue_build.h"

using namespace metapatch_catalogue;

namespace {

// Inclusive row positions in the mapping entry: 0 to 2 say what drives what, 3 to 8 (amount to
// scale) shape the value, and 9 and 10 hold the second source and its amount. Together they cover
// all eleven rows.
constexpr metapatch_adornment_t mapping_groups[] = {
    {"ROUTE", 0, 2},
    {"SHAPE", 3, 8},
    {"SIDECHAIN", 9, 10},
};

} // namespace

// One element, because the slots share a single type; no type row is needed, so source stands at
// position 0. The amount and the sidechain amount use the same value type but start at 127 and 64.
// The source and the sidechain both start at 0, which for the source means an unused mapping.
constexpr metapatch_module_t metapatch_section_mappings_module[1] = {
    METAPATCH_MODULE(
        METAPATCH_SECTION_MAPPINGS, 0, "mapping", "Mapping", "MAPPING", METAPATCH_UNTYPED_UID,
        computed(metapatch_section_mappings_module_mapping_cpu_load),
        "Routes a value source, shaped and scaled, onto a parameter of a module", labelled(mapping_groups),
        p("source", 0, VT(value_source), "Source", "SOURCE", "The value that modulates; none leaves the mapping unused"),
        p("destination_module", 0, VT(module_list), "Destination module", "MODULE", "The module slot modulated"),
        p("destination_param", 0, VT(param), "Destination", "DEST", "The parameter of that module modulated"),
        p("amount", 127, VT(mapping_amount), "Amount", "AMOUNT", "How far and in which direction the source moves it"),
        p("min", 0, VT(default), "Range minimum", "MIN", "Source value where the mapping starts to act"),
        p("max", 127, VT(default), "Range maximum", "MAX",
          "Source value where the mapping reaches its full amount; below the minimum inverts the range"),
        p("curve", 64, VT(bidirectional), "Curve", "CURVE", "Response from logarithmic (0%) through linear to exponential"),
        p("smoothing", 0, VT(glide_time), "Smoothing", "SMOOTH", "How slowly the mapping follows its source"),
        p("scale", 127, VT(default), "Scale", "SCALE", "Overall scale of the mapping's output"),
        p("sidechain", 0, VT(value_source), "Sidechain", "SIDECHAIN", "A second source that varies the amount"),
        p("sidechain_amount", 64, VT(mapping_amount), "Sidechain amount", "SC AMOUNT",
          "How far and in which direction the sidechain varies the amount")),
};
// Trivially ordered with one entry, whose order is 0; the check matters as soon as a second type
// is added.
static_assert(in_order(metapatch_section_mappings_module));
