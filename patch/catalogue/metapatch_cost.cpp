/*
 * Turns the setting bytes of one slot into a cost figure from the tables of metapatch_cost. Every
 * public function has the same signature, so module tables can hold it as a cost function that
 * metapatch_cpu_load calls per slot. Each reads its settings by parameter id through byte_of, then
 * picks a table entry, a flat figure or, for the granular processor, a curve. Nothing is stored
 * between calls, and the results are unscaled: the share reserved by the hardware is applied to
 * the sum later.
 */
#include "patch/catalogue/metapatch_cost.h"

#include <cstring>

#include "patch/patch.h"

using namespace metapatch_cost;

namespace {

// The byte of the named parameter of the slot. Looked up by id so that a
// reordered catalogue line cannot make a cost read the wrong byte; a module
// without that parameter reads as 0.
unsigned byte_of(const unsigned char* slot, const metapatch_module_t* module, const char* id) {
    // A null slot or descriptor reads like a missing parameter, so callers get the cost of setting
    // 0 rather than a crash.
    if (!slot || !module) return 0;
    // The position in params doubles as the byte offset in the slot, so the descriptor has to list
    // its parameters in the order in which their bytes are stored.
    for (unsigned i = 0; i < module->param_count; ++i)
        if (std::strcmp(module->params[i].id, id) == 0) return slot[i];
    return 0;
}

// A setting past the end of its table costs what the table's last entry costs:
// the estimate errs on the expensive side.
template <unsigned N>
float by_setting(const float (&table)[N], unsigned setting) {
    // N is deduced from the array, so the clamp follows the table's size: setting 7 on a
    // three-entry table reads index 2.
    return table[setting < N ? setting : N - 1];
}

// Modules without an "oversampling" parameter are charged the x1 entry, because byte_of gives 0.
// With DRIVE, byte 1 gives 5.4 and byte 3 is clamped to 10.2.
float by_oversampling(const float (&table)[3], const unsigned char* slot, const metapatch_module_t* module) {
    return by_setting(table, byte_of(slot, module, "oversampling"));
}

// Rows of the resonator tables: 3 voices, 2 voices, anything else as one.
unsigned voice_row(unsigned voices) { return voices == 3 ? 2 : voices == 2 ? 1 : 0; }

// The voices byte holds the count itself, not an index, hence voice_row; quality is already an
// index and is only clamped. Two voices at quality 9 use row 1, entry 4, which is 55.0.
float modal_resonator(const unsigned char* slot, const metapatch_module_t* module) {
    return by_setting(MODAL_RESONATOR[voice_row(byte_of(slot, module, "voices"))], byte_of(slot, module, "quality"));
}

float string_resonator(const unsigned char* slot, const metapatch_module_t* module) {
    // Binding to an array of exactly two keeps the row's size in the type. Two voices with
    // structure 40 give 17.0, since any nonzero structure counts as sympathetic strings.
    const float(&row)[2] = STRING_RESONATOR[voice_row(byte_of(slot, module, "voices"))];
    return row[byte_of(slot, module, "structure") == 0 ? 0 : 1];
}

} // namespace

float metapatch_section_general_module_reverb_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    // Any nonzero bypass byte makes the reverb free.
    return byte_of(slot, module, "bypass") ? 0.0f : GENERAL_REVERB;
}

float metapatch_section_osc_module_artin_x3_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    const unsigned waveform = byte_of(slot, module, "waveform");
    // by_setting would not do here: the last entry is ring at 6.0, while a waveform past the list
    // has to cost the same as square, 5.34.
    return waveform < 5 ? ARTIN_X3_BY_WAVEFORM[waveform] : ARTIN_X3_OTHER;
}

float metapatch_section_osc_module_modal_resonator_cpu_load(const unsigned char* slot,
                                                            const metapatch_module_t* module) {
    return modal_resonator(slot, module);
}

float metapatch_section_osc_module_string_resonator_cpu_load(const unsigned char* slot,
                                                             const metapatch_module_t* module) {
    return string_resonator(slot, module);
}

float metapatch_section_osc_module_melodica_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    // Any nonzero byte selects the oversampled figure, so the index cannot leave the two-entry
    // table.
    return MELODICA[byte_of(slot, module, "oversampling") ? 1 : 0];
}

float metapatch_section_fx_module_modal_resonator_cpu_load(const unsigned char* slot,
                                                           const metapatch_module_t* module) {
    return modal_resonator(slot, module);
}

float metapatch_section_fx_module_string_resonator_cpu_load(const unsigned char* slot,
                                                            const metapatch_module_t* module) {
    return string_resonator(slot, module);
}

float metapatch_section_fx_module_noise_gate_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    return NOISE_GATE[byte_of(slot, module, "inverted") ? 1 : 0];
}

float metapatch_section_fx_module_compressor_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    return COMPRESSOR[byte_of(slot, module, "lookahead") ? 1 : 0];
}

float metapatch_section_fx_module_crossfader_drive_cpu_load(const unsigned char* slot,
                                                            const metapatch_module_t* module) {
    return by_oversampling(CROSSFADER_DRIVE, slot, module);
}

float metapatch_section_fx_module_saturating_amplifier_cpu_load(const unsigned char* slot,
                                                                const metapatch_module_t* module) {
    return by_oversampling(SATURATING_AMPLIFIER, slot, module);
}

float metapatch_section_fx_module_drive_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    return by_oversampling(DRIVE, slot, module);
}

float metapatch_section_fx_module_crossfolder_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    return by_oversampling(CROSSFOLDER, slot, module);
}

float metapatch_section_fx_module_ringmod_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    return by_oversampling(RINGMOD, slot, module);
}

float metapatch_section_fx_module_xormod_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    return by_oversampling(XORMOD, slot, module);
}

float metapatch_section_fx_module_cmpmod_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    return by_oversampling(CMPMOD, slot, module);
}

float metapatch_section_fx_module_fm_operator_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    return by_oversampling(FM_OPERATOR, slot, module);
}

float metapatch_section_fx_module_granular_processor_cpu_load(const unsigned char* slot,
                                                              const metapatch_module_t* module) {
    const unsigned density = byte_of(slot, module, "density");
    // 127 is mapped to exactly 1, as 127 / 128 would stop just short of the curve's end; there the
    // quadratic gives about 48.2.
    const float d = density >= 127 ? 1.0f : density / 128.0f;
    // The limits are inclusive and tested in rising order. Density 25 (0.195) is still sparse, 26
    // (0.203) to 51 (0.398) are medium, and 52 (0.406) is the first on the curve, at about 15.8.
    // The curve equals GRANULAR_MEDIUM at d = 0.4, so changing a coefficient or that limit alone
    // introduces a jump.
    if (d <= GRANULAR_SPARSE_END) return GRANULAR_SPARSE;
    if (d <= GRANULAR_MEDIUM_END) return GRANULAR_MEDIUM;
    return (GRANULAR_A * d + GRANULAR_B) * d + GRANULAR_C;
}

float metapatch_section_mappings_module_mapping_cpu_load(const unsigned char* slot, const metapatch_module_t* module) {
    // The comparison is with the unassigned marker, not with 0, so source 0 is charged unless it
    // is that marker.
    return byte_of(slot, module, "source") != METAPATCH_MAPPING_UNASSIGNED ? MAPPING : 0.0f;
}
