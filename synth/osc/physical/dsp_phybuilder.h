// The model builder: one generic wind engine on two waveguides, whose 52
// control parameters come from a constant model description, modified per
// block by note-dependent keyscales and by mappings from the player's breath,
// note and bend and from the model's macro parameters.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr unsigned DSP_PHYBUILDER_PARAMS = 52;
constexpr unsigned DSP_PHYBUILDER_KEYSCALE_ROWS = 84;
constexpr unsigned DSP_PHYBUILDER_KEYSCALE_COLUMNS = 3;
constexpr unsigned DSP_PHYBUILDER_BREAKPOINTS = 8;
constexpr unsigned DSP_PHYBUILDER_MACROS = 8;
constexpr unsigned DSP_PHYBUILDER_SOURCES = 21;
constexpr unsigned DSP_PHYBUILDER_LINE = 4096; // floats per delay line
constexpr unsigned DSP_PHYBUILDER_LINE_MASK = 0xFFF;
constexpr size_t DSP_PHYBUILDER_SCRATCH_BYTES = 2 * DSP_PHYBUILDER_LINE * sizeof(float);
constexpr unsigned DSP_PHYBUILDER_GROWL_RATIOS = 24;

// What each of the 52 parameters does in the engine (all 0..1).
enum dsp_phybuilder_param : unsigned char {
    PB_PRESSURE = 0,       // breath to mouth pressure
    PB_LOSS = 1,           // how much the bore keeps on each round trip
    PB_BRIGHTNESS = 2,     // cutoff of the bore's loss filter
    PB_STIFFNESS = 3,      // reed or lip stiffness: the edge of the excitation
    PB_NOISE = 4,          // breath noise
    PB_OFFSET = 5,         // the reed's rest opening
    PB_ASYMMETRY = 6,      // how differently the bell answers the two halves of the wave
    PB_VIBRATO = 8,        // depth of the first sine source on the pitch
    PB_TREMOLO = 9,        // depth of the second sine source on the breath
    PB_NOISE_COLOR = 10,   // cutoff of the breath noise
    PB_ROUGHNESS = 11,     // depth of the growl on the breath
    PB_GROWL_RATIO = 12,   // growl frequency against the note (0: the model's own)
    PB_REFLECTION = 13,    // extra reflection at the bell
    PB_ATTACK_NOISE = 14,  // breath noise while the first ramp rises
    PB_DRIVE = 21,         // how hard the excitation is driven
    PB_BREATH_BRIGHT = 25, // extra bore brightness, mapped from the breath
    PB_GROWL_NOISE = 29,   // growl source: 0 a sine under the note, 1 noise
    PB_SMOOTHNESS = 30,    // 0 a hard reed edge that buzzes, 1 a smooth one
    PB_RAMP1_RISE = 31,
    PB_RAMP1_FALL = 32,
    PB_RAMP2_RISE = 33,
    PB_RAMP2_FALL = 34,
    PB_SINE1_RATE = 35,
    PB_SINE2_RATE = 36,
    PB_LEVEL = 40,         // output level
    PB_BEND_RANGE = 44,    // pitch bend range, 12 semitones at 1
    PB_OUT_BRIGHT = 45,    // output low-pass: 1 open
    PB_COLUMN0 = 49,       // breath of the pitch keyscale's three columns
    PB_COLUMN1 = 50,
    PB_COLUMN2 = 51,
};

struct dsp_phybuilder_pitch_keyscale_t {
    int16_t cents[DSP_PHYBUILDER_KEYSCALE_ROWS][DSP_PHYBUILDER_KEYSCALE_COLUMNS];
    // Semitones of correction at a note offset and breath.
    float get(float note_offset, float breath, const float* columns) const;
};

struct dsp_phybuilder_param_keyscale_t {
    float values[DSP_PHYBUILDER_BREAKPOINTS];
    unsigned char breakpoints[DSP_PHYBUILDER_BREAKPOINTS];
    unsigned char count;
    unsigned char destination;
    float get(float note) const;
};

struct dsp_phybuilder_mapping_t {
    float offset;
    float gain;
    float curve;
    float from;
    float to;
    unsigned char source;
    unsigned char scale_source;
    unsigned char destination;
    float get(float x, float scale) const;
};

// b0, b1, b2, a1, a2 of y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct dsp_phybuilder_biquad_t {
    float b0, b1, b2, a1, a2;
};

struct dsp_phybuilder_model_t {
    float params[DSP_PHYBUILDER_PARAMS];
    const dsp_phybuilder_pitch_keyscale_t* pitch_keyscale;
    const dsp_phybuilder_param_keyscale_t* param_keyscales;
    const dsp_phybuilder_mapping_t* mappings;
    const dsp_phybuilder_biquad_t* biquads;
    unsigned char param_keyscale_count;
    unsigned char mapping_count;
    unsigned char biquad_count;
    unsigned char reserved;
    // [3] the default growl ratio index; the others, the model byte and the
    // flags are 0 in every model (the one engine serves all five).
    unsigned char model_bytes[4];
    unsigned char model_byte;
    unsigned char note_low;
    unsigned char note_high;
    unsigned char flags[3];
};

struct dsp_phybuilder_in_t {
    float breath; // 0..1
    float note;   // 1..127
    float bend;   // -1..1
    unsigned char note_byte;
    unsigned char flag;
};

struct dsp_phybuilder_macros_t {
    float values[DSP_PHYBUILDER_MACROS];
};

// A per-block ramp: rises over its rise length, falls over its fall length,
// then rests.
struct dsp_phybuilder_ramp_t {
    float rise = 1.0f;
    float fall = 1.0f;
    float counter = 0.0f;
    bool falling = false;
    bool active = false;
    float next();
};

struct dsp_phybuilder_sine_t {
    float increment = 0.0f;
    float phase = 0.0f;
    float value = 0.0f; // the block's sample
    float next();
};

struct dsp_phybuilder_waveguide_t {
    float* line[2] = {nullptr, nullptr};
    unsigned write = 0;
    float last[2] = {0.0f, 0.0f};    // last reads of each line
    float loss_state = 0.0f;         // bore loss low-pass
    float lip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float breath = 0.0f;             // smoothed mouth pressure
    float loudness = 0.0f;           // smoothed breath
    float length = 0.0f;             // smoothed bore length
    float noise_state = 0.0f;
    float growl_phase = 0.0f;
    float growl_noise = 0.0f;
    float dc_in = 0.0f, dc_out = 0.0f;
    float out_state = 0.0f;
    float eq[3][4] = {};
};

struct dsp_phybuilder_core {
    bool gate = false;
    dsp_phybuilder_ramp_t ramps[2];
    dsp_phybuilder_sine_t sines[2];
    dsp_phybuilder_waveguide_t guide;

    void process(const dsp_phybuilder_model_t& model, const dsp_phybuilder_in_t& in,
                 const dsp_phybuilder_macros_t& macros, float* out);
    void apply_keyscales_mappings(const dsp_phybuilder_model_t& model, const dsp_phybuilder_in_t& in, bool start,
                                  const dsp_phybuilder_macros_t& macros, float* params);
    void process(const dsp_phybuilder_model_t& model, const dsp_phybuilder_in_t& in, bool start, float pitch_offset,
                 const float* params, float* out);
};

class dsp_phybuilder {
public:
    // `scratch` holds the two delay lines: DSP_PHYBUILDER_SCRATCH_BYTES,
    // float-aligned.
    void reset(dsp_phybuilder_core* state, unsigned char* scratch);
    void process(const dsp_phybuilder_model_t& model, const dsp_phybuilder_in_t& in,
                 const dsp_phybuilder_macros_t& macros, float* out);

private:
    dsp_phybuilder_core* core_ = nullptr;
};

extern const float growl_ratio[DSP_PHYBUILDER_GROWL_RATIOS];

// The five models.
extern const dsp_phybuilder_model_t dsp_phybuilder_model_brass;
extern const dsp_phybuilder_model_t dsp_phybuilder_model_bass_brass;
extern const dsp_phybuilder_model_t dsp_phybuilder_model_flute;
extern const dsp_phybuilder_model_t dsp_phybuilder_model_pocketsax;
extern const dsp_phybuilder_model_t dsp_phybuilder_model_cylysax;
