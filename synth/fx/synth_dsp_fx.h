// The effect library frame: the base every effect derives from, the record the
// graph hands it once per chunk, the memory each slot gives it, and how effects
// read their parameter bytes and pick their bus.
#pragma once

#include <cstddef>
#include <cstdint>

#include "patch/types/metapatch_types.h"
#include "synth/dsp_param.h"

// Memory per effect slot. Objects and arenas hold floats and may hold SIMD
// vectors, so both are aligned for them in every voice, odd ones included.
constexpr size_t SYNTH_DSP_FX_BLOCK_SIZE = 1536;
constexpr size_t SYNTH_DSP_FX_ARENA_SIZE = 393216;
constexpr size_t SYNTH_DSP_FX_ALIGN = 16;

struct alignas(SYNTH_DSP_FX_ALIGN) synth_dsp_fx_block_t {
    unsigned char bytes[SYNTH_DSP_FX_BLOCK_SIZE];
};
struct alignas(SYNTH_DSP_FX_ALIGN) synth_dsp_fx_arena_t {
    unsigned char bytes[SYNTH_DSP_FX_ARENA_SIZE];
};
static_assert(sizeof(synth_dsp_fx_block_t) == SYNTH_DSP_FX_BLOCK_SIZE);
static_assert(sizeof(synth_dsp_fx_arena_t) == SYNTH_DSP_FX_ARENA_SIZE);

constexpr unsigned SYNTH_DSP_FX_SLOTS = 5;
constexpr unsigned SYNTH_DSP_FX_SLOT_BYTES = 20;
constexpr unsigned SYNTH_DSP_FX_SCRATCH_BLOCKS = 4;
constexpr unsigned SYNTH_DSP_FX_PITCH_SOURCES = 10;
constexpr unsigned SYNTH_DSP_FX_LEVELS = 5; // 0, voice, oscillators 1..3
constexpr unsigned SYNTH_DSP_FX_TYPE_LAST = 35;
constexpr unsigned char SYNTH_DSP_FX_MODULE_INDEX_FIRST = 11;

// Slot byte positions shared by every effect.
constexpr unsigned SYNTH_DSP_FX_BYTE_TYPE = 0;
constexpr unsigned SYNTH_DSP_FX_BYTE_BUS = 1;

constexpr bool synth_dsp_fx_type_is_valid(unsigned type) {
    return type > metapatch_type_fx_type_none && type <= SYNTH_DSP_FX_TYPE_LAST;
}

// Everything an effect sees of its voice for one chunk. The pointers belong to
// the graph and are valid for the call only.
struct synth_dsp_fx_process_param_t {
    float* main;                                   // 48 samples, processed in place
    float* aux;                                    // 48 samples, processed in place
    float* scratch[SYNTH_DSP_FX_SCRATCH_BLOCKS];   // 48 floats each, free within the call
    const float* silence;                          // 48 zeros
    const float* input_left;                       // the voice's audio input
    const float* input_right;
    const unsigned char* bytes;                    // 20 slot bytes; mapped bytes carry bit 7
    unsigned char module_index;                    // global module index 11..15
    const float* value_sources;                    // the voice's 47 value sources
    const unsigned char* trigger_flags;            // 26 flags, nonzero = fired in this chunk
    const unsigned char* gate_flags;               // 11 flags
    const float* pitch;                            // per pitch source, MIDI-note units, tuned
    const float* levels;                           // SYNTH_DSP_FX_LEVELS floats
    const float* mapping_results;                  // the voice's 32 mapping results
    uint32_t zero;
    float constant;                                // 0.375
    uint32_t clock;                                // voice clock ticks, 24 per quarter note
};

class synth_dsp_fx {
public:
    // The graph runs the destructor on the old object before it builds a new
    // one in the same block; the block itself is never freed.
    virtual ~synth_dsp_fx() = default;
    // Binds and clears the slot's arena; most effects need none.
    virtual void setup(unsigned char* buf) { (void)buf; }
    // Processes one chunk of SYNTH_CHUNK samples on the buses in place.
    virtual void process(synth_dsp_fx_process_param_t& p) = 0;
};

// Arena bytes each type's setup clears and uses, indexed by type.
extern const size_t synth_dsp_fx_arena_use[SYNTH_DSP_FX_TYPE_LAST + 1];

// Builds the effect of the given type in `obj` (a block of
// SYNTH_DSP_FX_BLOCK_SIZE bytes aligned to SYNTH_DSP_FX_ALIGN), binds it to the
// arena `buf` (SYNTH_DSP_FX_ARENA_SIZE bytes, same alignment) and returns
// `obj`. Types without an effect, and memory that cannot hold the effect,
// give null and leave both untouched.
unsigned char* synth_dsp_make_fx(metapatch_type_fx_type_t type, unsigned char* obj, unsigned char* buf);

// The effect that synth_dsp_make_fx built in `obj`.
synth_dsp_fx* synth_dsp_fx_object(unsigned char* obj);

// Parameter byte k of the slot (byte 0 is the type).
inline float synth_dsp_fx_value(const synth_dsp_fx_process_param_t& p, unsigned k) {
    return dsp_param_value(p.bytes[k], p.mapping_results);
}
inline float synth_dsp_fx_unit(const synth_dsp_fx_process_param_t& p, unsigned k) {
    return dsp_param_unit(p.bytes[k], p.mapping_results);
}
inline float synth_dsp_fx_bipolar(const synth_dsp_fx_process_param_t& p, unsigned k) {
    return dsp_param_bipolar(p.bytes[k], p.mapping_results);
}

// A two-way bus parameter: 0 is the main bus, anything else the aux bus.
inline float* synth_dsp_fx_bus(const synth_dsp_fx_process_param_t& p, unsigned k) {
    return synth_dsp_fx_value(p, k) == 0.0f ? p.main : p.aux;
}
// The bus a two-input effect reads as its second input.
inline float* synth_dsp_fx_other_bus(const synth_dsp_fx_process_param_t& p, unsigned k) {
    return synth_dsp_fx_value(p, k) == 0.0f ? p.aux : p.main;
}

// The factor an `oversampling` parameter selects: "1x", "2x", and "4x" for
// the last value and anything above it.
inline unsigned synth_dsp_fx_oversampling(const synth_dsp_fx_process_param_t& p, unsigned k) {
    const float v = synth_dsp_fx_value(p, k);
    if (v == float(metapatch_type_oversampling_x1)) return 1;
    return v == float(metapatch_type_oversampling_x2) ? 2 : 4;
}

// The note a pitched effect plays, 1..127: the pitch of `source` (source 0's
// for a source past the table) moved by the semitone and fine parameters.
float compute_pitch(unsigned char source, const unsigned char& semitone, const unsigned char& fine,
                    synth_dsp_fx_process_param_t& p);
