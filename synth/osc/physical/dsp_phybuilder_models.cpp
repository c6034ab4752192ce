// The builder's five models: their base parameters, keyscales, mappings and
// body filters (peaking filters at 48 kHz). The pitch keyscales are measured
// by tools/osc_data/tune_builder_models.cpp and live in their own file.
#include "synth/osc/physical/dsp_phybuilder.h"
#include "synth/osc/physical/dsp_phybuilder_pitch_keyscales.h"

namespace {

// Sources of the mappings.
constexpr unsigned char SRC_BREATH = 1;
// Macros 0 to 3 are the consecutive source numbers 13 to 16; the mapping tables below list them in
// any order.
constexpr unsigned char SRC_MACRO0 = 13;
constexpr unsigned char SRC_MACRO1 = 14;
constexpr unsigned char SRC_MACRO2 = 15;
constexpr unsigned char SRC_MACRO3 = 16;

// Fills the mapping by position, so the order here has to match the struct's fields. Source and
// destination are both unsigned char, so swapped arguments would still compile.
constexpr dsp_phybuilder_mapping_t map(unsigned char source, unsigned char destination, float offset, float curve) {
    return {offset, 0.0f, curve, 0.0f, 1.0f, source, 0, destination};
}

// Parameters by name, every other one 0.
struct param_set {
    float values[DSP_PHYBUILDER_PARAMS] = {};
    // Returns the object itself so that calls chain. A later call for the same k wins, which lets
    // bass_brass_params() start from brass_params(). The models are constant expressions, so an
    // index past the array stops the build.
    constexpr param_set& set(unsigned k, float v) {
        values[k] = v;
        return *this;
    }
};

constexpr param_set brass_params() {
    return param_set{}
        .set(PB_PRESSURE, 0.55f).set(PB_LOSS, 0.80f).set(PB_BRIGHTNESS, 0.35f).set(PB_STIFFNESS, 0.5f)
        .set(PB_NOISE, 0.02f).set(PB_OFFSET, 0.3f).set(PB_DRIVE, 0.3f)
        .set(PB_RAMP1_RISE, 0.35f).set(PB_RAMP1_FALL, 0.4f).set(PB_RAMP2_RISE, 0.4f).set(PB_RAMP2_FALL, 0.4f)
        .set(PB_SINE1_RATE, 0.78f).set(PB_SINE2_RATE, 0.7f).set(PB_VIBRATO, 0.0f).set(PB_LEVEL, 0.35f)
        .set(PB_BEND_RANGE, 2.0f / 12.0f).set(PB_OUT_BRIGHT, 0.8f).set(PB_ASYMMETRY, 0.6f)
        .set(PB_COLUMN0, 0.2f).set(PB_COLUMN1, 0.5f).set(PB_COLUMN2, 0.9f);
}

// Five values replace the brass ones and the rest follow brass_params(), so an edit there changes
// both models. In the engine a loss of 0.85 keeps 0.80 + 0.195 * 0.85 = 0.966 of the wave per
// pass, against 0.956 for the brass 0.80.
constexpr param_set bass_brass_params() {
    return brass_params().set(PB_BRIGHTNESS, 0.25f).set(PB_LOSS, 0.85f).set(PB_OUT_BRIGHT, 0.6f).set(PB_LEVEL, 0.4f).set(PB_ASYMMETRY, 0.5f);
}

// PB_ATTACK_NOISE adds to PB_NOISE while the engine's first ramp rises, so the noise amount is
// 0.12 + 0.2 = 0.32 during the attack and 0.12 otherwise.
constexpr param_set flute_params() {
    return param_set{}
        .set(PB_PRESSURE, 0.5f).set(PB_LOSS, 0.85f).set(PB_BRIGHTNESS, 0.2f).set(PB_STIFFNESS, 0.5f).set(PB_ASYMMETRY, 0.3f)
        .set(PB_NOISE, 0.12f).set(PB_NOISE_COLOR, 0.5f).set(PB_OFFSET, 0.5f)
        .set(PB_DRIVE, 0.2f).set(PB_ATTACK_NOISE, 0.2f).set(PB_VIBRATO, 0.06f).set(PB_TREMOLO, 0.15f)
        .set(PB_RAMP1_RISE, 0.4f).set(PB_RAMP1_FALL, 0.45f).set(PB_RAMP2_RISE, 0.4f).set(PB_RAMP2_FALL, 0.4f)
        .set(PB_SINE1_RATE, 0.8f).set(PB_SINE2_RATE, 0.8f).set(PB_LEVEL, 0.9f).set(PB_BEND_RANGE, 2.0f / 12.0f)
        .set(PB_OUT_BRIGHT, 0.5f).set(PB_COLUMN0, 0.2f).set(PB_COLUMN1, 0.5f).set(PB_COLUMN2, 0.9f);
}

// PB_GROWL_NOISE at 1 replaces the growl's sine fully with a random value held for one growl
// cycle. PB_ROUGHNESS stays 0 here, so the growl is not heard until a mapping raises it.
constexpr param_set pocketsax_params() {
    return param_set{}
        .set(PB_PRESSURE, 0.55f).set(PB_LOSS, 0.75f).set(PB_BRIGHTNESS, 0.45f).set(PB_STIFFNESS, 0.6f)
        .set(PB_NOISE, 0.05f).set(PB_NOISE_COLOR, 0.6f).set(PB_OFFSET, 0.4f).set(PB_ASYMMETRY, 0.45f)
        .set(PB_DRIVE, 0.2f).set(PB_GROWL_NOISE, 1.0f).set(PB_SMOOTHNESS, 0.4f)
        .set(PB_RAMP1_RISE, 0.35f).set(PB_RAMP1_FALL, 0.4f).set(PB_RAMP2_RISE, 0.4f).set(PB_RAMP2_FALL, 0.4f)
        .set(PB_SINE1_RATE, 0.78f).set(PB_SINE2_RATE, 0.75f).set(PB_LEVEL, 0.35f).set(PB_BEND_RANGE, 2.0f / 12.0f)
        .set(PB_OUT_BRIGHT, 0.85f).set(PB_COLUMN0, 0.2f).set(PB_COLUMN1, 0.5f).set(PB_COLUMN2, 0.9f);
}

// PB_ASYMMETRY is left at 0, so the engine's v + asymmetry * v * v adds no even harmonics, unlike
// in the other four models.
constexpr param_set cylysax_params() {
    return param_set{}
        .set(PB_PRESSURE, 0.55f).set(PB_LOSS, 0.8f).set(PB_BRIGHTNESS, 0.5f).set(PB_STIFFNESS, 0.5f)
        .set(PB_NOISE, 0.03f).set(PB_NOISE_COLOR, 0.6f).set(PB_OFFSET, 0.4f).set(PB_DRIVE, 0.25f)
        .set(PB_SMOOTHNESS, 0.2f).set(PB_RAMP1_RISE, 0.35f).set(PB_RAMP1_FALL, 0.4f).set(PB_RAMP2_RISE, 0.4f)
        .set(PB_RAMP2_FALL, 0.4f).set(PB_SINE1_RATE, 0.78f).set(PB_SINE2_RATE, 0.75f).set(PB_LEVEL, 0.35f)
        .set(PB_BEND_RANGE, 2.0f / 12.0f).set(PB_OUT_BRIGHT, 0.6f).set(PB_COLUMN0, 0.2f).set(PB_COLUMN1, 0.5f)
        .set(PB_COLUMN2, 0.9f);
}

// Stores the table pointers without copying, so the tables must outlive the model; the static
// arrays below do. The counts are passed by hand and must not exceed the arrays, since the
// engine's filter loop runs up to biquad_count. A null table goes with count 0.
constexpr dsp_phybuilder_model_t make_model(const param_set& s, const dsp_phybuilder_pitch_keyscale_t* pitch,
                                            const dsp_phybuilder_param_keyscale_t* keyscales, unsigned char ks_count,
                                            const dsp_phybuilder_mapping_t* mappings, unsigned char map_count,
                                            const dsp_phybuilder_biquad_t* biquads, unsigned char bq_count,
                                            unsigned char growl, unsigned char low, unsigned char high) {
    dsp_phybuilder_model_t m{};
    for (unsigned k = 0; k < DSP_PHYBUILDER_PARAMS; ++k) m.params[k] = s.values[k];
    m.pitch_keyscale = pitch;
    m.param_keyscales = keyscales;
    m.mappings = mappings;
    m.biquads = biquads;
    m.param_keyscale_count = ks_count;
    m.mapping_count = map_count;
    m.biquad_count = bq_count;
    // The engine takes this growl ratio index when PB_GROWL_RATIO rounds to index 0, as it does
    // for these models, none of which sets or maps that parameter.
    m.model_bytes[3] = growl;
    m.note_low = low;
    m.note_high = high;
    return m;
}

// Shared by both brass models. The engine adds PB_REFLECTION to PB_LOSS and clamps the sum to 1,
// so from the brass loss of 0.80 just the first 0.20 of it has an effect.
constexpr dsp_phybuilder_mapping_t BRASS_MAPPINGS[] = {
    map(SRC_MACRO2, PB_ROUGHNESS, 1.0f, 0.5f),
    map(SRC_BREATH, PB_BREATH_BRIGHT, 0.400455f, 0.200392f),
    map(SRC_MACRO1, PB_DRIVE, 1.0f, 0.5f),
    map(SRC_MACRO0, PB_STIFFNESS, 1.0f, 0.5f),
    map(SRC_MACRO3, PB_REFLECTION, 1.0f, 0.5f),
};
constexpr dsp_phybuilder_mapping_t POCKETSAX_MAPPINGS[] = {
    map(SRC_BREATH, PB_NOISE, -0.070597f, 0.705824f),
    map(SRC_MACRO0, PB_NOISE, 0.12571f, 0.5f),
    map(SRC_MACRO1, PB_ROUGHNESS, 1.0f, 0.5f),
    map(SRC_MACRO2, PB_SMOOTHNESS, -0.306463f, 0.5f),
    map(SRC_MACRO3, PB_STIFFNESS, -1.0f, 0.5f),
};
// Macros 0 and 3 act on the same output low-pass. At full breath the base values open it to 0.6 *
// (1 - 0.7 * 0.2) = 0.516, a cutoff of 0.02 + 0.45 * 0.516 * 0.516 = 0.14 cycles per sample.
constexpr dsp_phybuilder_mapping_t CYLYSAX_MAPPINGS[] = {
    map(SRC_MACRO0, PB_OUT_BRIGHT, 1.0f, 0.5f),
    map(SRC_MACRO1, PB_NOISE, 1.0f, 0.5f),
    map(SRC_MACRO2, PB_ROUGHNESS, 1.0f, 0.5f),
    map(SRC_MACRO3, PB_SMOOTHNESS, 1.0f, 0.5f),
};
constexpr dsp_phybuilder_mapping_t FLUTE_MAPPINGS[] = {
    map(SRC_MACRO0, PB_ROUGHNESS, 1.0f, 0.496901f),
};

// Bright high notes are tamed, low ones opened up; the high register gets
// breathier.
constexpr dsp_phybuilder_param_keyscale_t POCKETSAX_KEYSCALES[] = {
    {{0.15f, 0.05f, -0.1f, -0.2f}, {24, 48, 72, 103}, 4, PB_BRIGHTNESS},
    {{0.0f, 0.0f, 0.05f, 0.1f}, {24, 60, 84, 103}, 4, PB_NOISE},
    {{0.1f, 0.0f, -0.05f}, {24, 60, 103}, 3, PB_LOSS},
    {{-0.1f, 0.0f, 0.1f}, {24, 60, 103}, 3, PB_STIFFNESS},
};
// Values pair with notes by position, followed by the number of points in use. The end notes equal
// the model's range, 48 to 101.
constexpr dsp_phybuilder_param_keyscale_t CYLYSAX_KEYSCALES[] = {
    {{0.1f, 0.0f, -0.15f}, {48, 72, 101}, 3, PB_BRIGHTNESS},
    {{0.0f, 0.05f, 0.1f}, {48, 72, 101}, 3, PB_LEVEL},
};

// The order is b0, b1, b2, a1, a2, with a0 scaled to 1. b1 equals a1, and b0 + b2 equals 1 + a2
// (both 1.8705278), so the gain at DC is 1. At another sample rate the peak would move in
// proportion.
constexpr dsp_phybuilder_biquad_t BRASS_BODY[] = {
    {1.0644294f, -1.8474985f, 0.8060984f, -1.8474985f, 0.8705278f}, // +6 dB at 1.2 kHz
};
constexpr dsp_phybuilder_biquad_t BASS_BRASS_BODY[] = {
    {1.0231474f, -1.9363618f, 0.9173692f, -1.9363618f, 0.9405166f}, // +5 dB at 500 Hz
};
constexpr dsp_phybuilder_biquad_t POCKETSAX_BODY[] = {
    {1.0496277f, -1.7797302f, 0.7806738f, -1.7797302f, 0.8303015f}, // +4 dB at 1.8 kHz
};
// The engine runs at most three filters in series, so a fourth entry here would be skipped.
constexpr dsp_phybuilder_biquad_t CYLYSAX_BODY[] = {
    {1.0128224f, -1.9297072f, 0.9250142f, -1.9297072f, 0.9378366f}, // +3 dB at 700 Hz
    {1.0662165f, -1.6794541f, 0.7073611f, -1.6794541f, 0.7735776f}, // +4 dB at 2.5 kHz
    {0.9936509f, -1.9558509f, 0.9628705f, -1.9558509f, 0.9565214f}, // -3 dB at 200 Hz
};

} // namespace

// extern gives the constant external linkage, which a constexpr at namespace scope lacks by
// default.
extern constexpr dsp_phybuilder_model_t dsp_phybuilder_model_brass =
    make_model(brass_params(), nullptr, nullptr, 0, BRASS_MAPPINGS, 5, BRASS_BODY, 1, 5, 47, 86);
extern constexpr dsp_phybuilder_model_t dsp_phybuilder_model_bass_brass = make_model(
    bass_brass_params(), nullptr, nullptr, 0, BRASS_MAPPINGS, 5, BASS_BRASS_BODY, 1, 5, 11, 98);
extern constexpr dsp_phybuilder_model_t dsp_phybuilder_model_flute =
    make_model(flute_params(), &dsp_phybuilder_pitch_keyscale_flute, nullptr, 0, FLUTE_MAPPINGS, 1, nullptr, 0,
               22, 48, 110);
extern constexpr dsp_phybuilder_model_t dsp_phybuilder_model_pocketsax =
    make_model(pocketsax_params(), &dsp_phybuilder_pitch_keyscale_pocketsax, POCKETSAX_KEYSCALES, 4,
               POCKETSAX_MAPPINGS, 5, POCKETSAX_BODY, 1, 11, 24, 103);
extern constexpr dsp_phybuilder_model_t dsp_phybuilder_model_cylysax =
    make_model(cylysax_params(), &dsp_phybuilder_pitch_keyscale_cylysax, CYLYSAX_KEYSCALES, 2, CYLYSAX_MAPPINGS, 4,
               CYLYSAX_BODY, 3, 9, 48, 101);
