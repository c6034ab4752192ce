// Values named by a list, and the one value whose text depends on another
// parameter of its slot.
#include "patch/format/metapatch_format.h"
#include "patch/format/metapatch_format_text.h"
#include "patch/patch.h"

namespace {

// The wave-bank definitions of the wavetable oscillator, in table order.
constexpr const char* WAVETABLE_NAMES[DSP_ARTIN_WTBL_DEFINITIONS] = {
    "01. Male",         "02. Female", "03. Choir",   "04. Space voice", "05. Tampura",
    "06. Tamsel",       "07. Swept string", "08. Bowed", "09. Cello",  "10. Vibes",
    "11. Slap",         "12. Piano",  "13. Organ!",  "14. Waves!",      "15. Digital",
    "16. Drone 1",      "17. Drone 2", "18. Metallic", "19. Fantasy",  "20. Bell"};

constexpr const char* SPLIT3_NAMES[] = {"First", "Second", "Third"};
constexpr unsigned SPLIT3_CHOICES = sizeof SPLIT3_NAMES / sizeof SPLIT3_NAMES[0];

// The euclidean sequencer's step count is its slot's parameter 2.
constexpr unsigned char EUCLIDEAN_STEPS_PARAM = 2;

} // namespace

METAPATCH_FORMATTER(artin_wtbl_wavetable) {
    const int i = dsp_artin_wtbl_definition_index(metapatch_format_value(value));
    return metapatch_format_print(buf, size, "%s", WAVETABLE_NAMES[i]);
}

METAPATCH_FORMATTER(split3_select) {
    const unsigned b = metapatch_format_byte(value);
    const float position = float(b) * 0.0234375f - 0.007874016f;
    unsigned i = position > 0.0f ? unsigned(position) : 0u;
    if (i >= SPLIT3_CHOICES) i = SPLIT3_CHOICES - 1;
    return metapatch_format_print(buf, size, "%s", SPLIT3_NAMES[i]);
}

// Hits (or rotation) out of the slot's steps; without a patch to read the
// steps from, the share as a percentage.
METAPATCH_FORMATTER(euclidean_sequencer_proportion) {
    const unsigned char* steps_byte = nullptr;
    if (patch != nullptr) {
        metapatch_param_coords_t steps_coords = coords;
        steps_coords.param = EUCLIDEAN_STEPS_PARAM;
        steps_byte = patch_param(patch, steps_coords);
    }
    if (steps_byte == nullptr) return metapatch_type_default_format(buf, size, value, coords, patch);
    const int steps = dsp_euclidean_steps(metapatch_format_value(*steps_byte));
    return metapatch_format_print(buf, size, "%d", dsp_euclidean_share(metapatch_format_value(value), steps));
}
