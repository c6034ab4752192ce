// Processing costs of the module types whose work depends on their settings
// (oversampling, voice count, quality, density). Each takes the slot's first
// byte and its module type descriptor and returns percent of the hardware's
// processing; the module tables name them as their cost function.
#pragma once

#include "patch/metapatch.h"

// General section.
float metapatch_section_general_module_reverb_cpu_load(const unsigned char* slot, const metapatch_module_t* module);

// Oscillators.
float metapatch_section_osc_module_artin_x3_cpu_load(const unsigned char* slot, const metapatch_module_t* module);
float metapatch_section_osc_module_modal_resonator_cpu_load(const unsigned char* slot,
                                                            const metapatch_module_t* module);
float metapatch_section_osc_module_string_resonator_cpu_load(const unsigned char* slot,
                                                             const metapatch_module_t* module);
float metapatch_section_osc_module_melodica_cpu_load(const unsigned char* slot, const metapatch_module_t* module);

// Effects.
float metapatch_section_fx_module_modal_resonator_cpu_load(const unsigned char* slot,
                                                           const metapatch_module_t* module);
float metapatch_section_fx_module_string_resonator_cpu_load(const unsigned char* slot,
                                                            const metapatch_module_t* module);
float metapatch_section_fx_module_noise_gate_cpu_load(const unsigned char* slot, const metapatch_module_t* module);
float metapatch_section_fx_module_compressor_cpu_load(const unsigned char* slot, const metapatch_module_t* module);
float metapatch_section_fx_module_crossfader_drive_cpu_load(const unsigned char* slot,
                                                            const metapatch_module_t* module);
float metapatch_section_fx_module_saturating_amplifier_cpu_load(const unsigned char* slot,
                                                                const metapatch_module_t* module);
float metapatch_section_fx_module_drive_cpu_load(const unsigned char* slot, const metapatch_module_t* module);
float metapatch_section_fx_module_crossfolder_cpu_load(const unsigned char* slot, const metapatch_module_t* module);
float metapatch_section_fx_module_ringmod_cpu_load(const unsigned char* slot, const metapatch_module_t* module);
float metapatch_section_fx_module_xormod_cpu_load(const unsigned char* slot, const metapatch_module_t* module);
float metapatch_section_fx_module_cmpmod_cpu_load(const unsigned char* slot, const metapatch_module_t* module);
float metapatch_section_fx_module_fm_operator_cpu_load(const unsigned char* slot, const metapatch_module_t* module);
float metapatch_section_fx_module_granular_processor_cpu_load(const unsigned char* slot,
                                                              const metapatch_module_t* module);

// Mappings.
float metapatch_section_mappings_module_mapping_cpu_load(const unsigned char* slot, const metapatch_module_t* module);

// The tuning data of the estimate, shared with the tests so that they can
// state expected figures without repeating the numbers.
namespace metapatch_cost {

// An assigned mapping; an unassigned one costs nothing.
constexpr float MAPPING = 0.35f;
// The global reverb when it is not bypassed.
constexpr float GENERAL_REVERB = 11.0f;

// Artin X3 by waveform: square (and any value past the list), saw, triangle, sine, ring.
constexpr float ARTIN_X3_OTHER = 5.34f;
constexpr float ARTIN_X3_BY_WAVEFORM[5] = {ARTIN_X3_OTHER, 5.0f, 4.67f, 4.34f, 6.0f};

// Modal resonator by voice count (1, 2, 3) and quality (low .. ultra).
constexpr float MODAL_RESONATOR[3][5] = {
    {8.0f, 11.0f, 15.0f, 21.0f, 29.0f},
    {15.0f, 21.0f, 28.5f, 40.0f, 55.0f},
    {22.0f, 31.0f, 42.0f, 59.0f, 81.0f},
};
// String resonator by voice count (1, 2, 3), for `structure` 0 (one string)
// and above (with sympathetic strings).
constexpr float STRING_RESONATOR[3][2] = {
    {6.0f, 9.0f},
    {11.0f, 17.0f},
    {16.0f, 25.0f},
};

// Free reed, plain and oversampled.
constexpr float MELODICA[2] = {14.0f, 24.0f};

// Effects by oversampling (x1, x2, x4).
constexpr float FM_OPERATOR[3] = {4.0f, 7.2f, 13.6f};
constexpr float CROSSFOLDER[3] = {3.0f, 5.4f, 10.2f};
constexpr float RINGMOD[3] = {2.4f, 4.3f, 8.2f};
constexpr float XORMOD[3] = {2.0f, 3.6f, 6.8f};
constexpr float CMPMOD[3] = {2.0f, 3.6f, 6.8f};
constexpr float CROSSFADER_DRIVE[3] = {3.2f, 5.8f, 10.9f};
constexpr float SATURATING_AMPLIFIER[3] = {2.6f, 4.7f, 8.8f};
constexpr float DRIVE[3] = {3.0f, 5.4f, 10.2f};

// Compressor without and with lookahead; noise gate plain and inverted.
constexpr float COMPRESSOR[2] = {6.0f, 7.4f};
constexpr float NOISE_GATE[2] = {4.0f, 4.4f};

// Granular processor by density d = density / 128 (1 at 127): flat while the
// grains are sparse, then a quadratic in d.
constexpr float GRANULAR_SPARSE = 13.0f;     // d up to GRANULAR_SPARSE_END
constexpr float GRANULAR_MEDIUM = 15.6825f;  // up to GRANULAR_MEDIUM_END
constexpr float GRANULAR_SPARSE_END = 0.2f;
constexpr float GRANULAR_MEDIUM_END = 0.4f;
constexpr float GRANULAR_A = 50.6993f, GRANULAR_B = -16.7902f, GRANULAR_C = 14.2867f;

} // namespace metapatch_cost
