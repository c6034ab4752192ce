// The oscillator library frame: the base every oscillator model derives from,
// the record the graph hands it once per chunk, the memory each slot gives it,
// and the pitch decoding and increment ramp that the pitched models share.
#pragma once

#include <cstddef>

#include "synth/dsp_param.h"
#include "synth/dsp_smooth.h"
#include "synth/tables/dsp_pitch_tables.h"
#include "synth/tuning_table.h"

// Memory per oscillator slot. Objects and arenas hold floats and may hold SIMD
// vectors, so both are aligned for them in every voice, odd ones included.
// The arena holds the builder models' two 16 KB delay lines; the others use
// at most its first half.
constexpr size_t SYNTH_DSP_OSC_BLOCK_SIZE = 17408;
constexpr size_t SYNTH_DSP_OSC_ARENA_SIZE = 32768;
constexpr size_t SYNTH_DSP_OSC_ALIGN = 16;

struct alignas(SYNTH_DSP_OSC_ALIGN) synth_dsp_osc_block_t {
    unsigned char bytes[SYNTH_DSP_OSC_BLOCK_SIZE];
};
struct alignas(SYNTH_DSP_OSC_ALIGN) synth_dsp_osc_arena_t {
    unsigned char bytes[SYNTH_DSP_OSC_ARENA_SIZE];
};
static_assert(sizeof(synth_dsp_osc_block_t) == SYNTH_DSP_OSC_BLOCK_SIZE);
static_assert(sizeof(synth_dsp_osc_arena_t) == SYNTH_DSP_OSC_ARENA_SIZE);

constexpr unsigned SYNTH_DSP_OSC_SLOTS = 3;
constexpr unsigned SYNTH_DSP_OSC_SLOT_BYTES = 20;
constexpr unsigned SYNTH_DSP_OSC_SCRATCH_BLOCKS = 4;
constexpr unsigned SYNTH_DSP_OSC_PITCH_SOURCES = 10;
constexpr unsigned char SYNTH_DSP_OSC_TYPE_NONE = 0;
constexpr unsigned char SYNTH_DSP_OSC_TYPE_LAST_MODEL = 59;
constexpr unsigned char SYNTH_DSP_OSC_TYPE_REPLICANT = 60;

// Slot byte positions shared by every model; a model's own parameters follow.
constexpr unsigned SYNTH_DSP_OSC_BYTE_TYPE = 0;
constexpr unsigned SYNTH_DSP_OSC_BYTE_PITCH_SOURCE = 1;
constexpr unsigned SYNTH_DSP_OSC_BYTE_SEMITONE = 2;
constexpr unsigned SYNTH_DSP_OSC_BYTE_FINE = 3;
constexpr unsigned SYNTH_DSP_OSC_BYTE_PARAM = 4;

constexpr float SYNTH_DSP_OSC_NOTE_MIN = 1.0f;
constexpr float SYNTH_DSP_OSC_NOTE_MAX = 127.0f;
constexpr float SYNTH_DSP_OSC_INITIAL_INCREMENT = 0.001f;
constexpr float SYNTH_DSP_OSC_RAMP_STEP = 0.020833334f; // 1 / SYNTH_CHUNK

// Only types 1..59 name a model; 0, the replicant and anything above build
// nothing.
constexpr bool synth_dsp_osc_type_is_model(unsigned type) {
    return type > SYNTH_DSP_OSC_TYPE_NONE && type <= SYNTH_DSP_OSC_TYPE_LAST_MODEL;
}

// Everything a model sees of its voice for one chunk. The pointers belong to
// the graph and are valid for the call only.
struct synth_dsp_osc_process_param_t {
    float* output;                                  // 48 samples, overwritten
    float* scratch[SYNTH_DSP_OSC_SCRATCH_BLOCKS];   // 48 floats each, free within the call
    const float* input_left;                        // the voice's audio input
    const float* input_right;
    const float* silence;                           // 48 zeros
    const unsigned char* bytes;                     // 20 slot bytes (a replicant's source's)
    unsigned char module_index;                     // global module index 8..10
    const float* value_sources;
    const unsigned char* trigger_flags;             // 26 flags, nonzero = fired in this chunk
    const float* pitch;                             // per pitch source, fractional MIDI note
    const float* mapping_results;                   // the voice's 32 mapping results
    float level;                                    // 0..1
    float pitch_bend;                               // -1..1
    bool audible;                                   // level > 0
    bool start;                                     // audible now, not in the previous chunk
    bool builder_input;
    const tuning_table_t* tuning;                   // null: pitches arrive tuned
    const unsigned char* replicant_bytes;           // the replicant's own bytes, else null
};

class synth_dsp_osc {
public:
    // The graph runs the destructor on the old object before it builds a new
    // one in the same block; the block itself is never freed.
    virtual ~synth_dsp_osc() = default;
    // Binds the slot's arena; most models need none.
    virtual void setup(unsigned char* buf) { (void)buf; }
    // Renders one chunk of SYNTH_CHUNK samples into p.output.
    virtual void process(synth_dsp_osc_process_param_t& p) = 0;
    // True when the model applies the slot level itself, so the graph mixes
    // it at unity.
    virtual bool uses_level_internally() const { return false; }
    // For a chunk whose output nobody hears (the graph mixes it at a gain of
    // exactly 0 and shows it nowhere): moves the state on exactly as process()
    // would and returns true, or returns false without touching anything, and
    // the graph renders the chunk. Only a model whose output is always finite
    // may skip, since 0 times the rest of a chunk is then 0.
    virtual bool advance_unheard(synth_dsp_osc_process_param_t& p) {
        (void)p;
        return false;
    }
};

// Builds the model of the given type in `block` (SYNTH_DSP_OSC_BLOCK_SIZE bytes
// aligned to SYNTH_DSP_OSC_ALIGN), binds it to the arena `buf`
// (SYNTH_DSP_OSC_ARENA_SIZE bytes, same alignment) and returns it. Types
// without a model (none, the replicant, unknown types and models not built
// yet), a missing block and misaligned memory give null and leave the block
// untouched.
synth_dsp_osc* synth_dsp_make_osc(unsigned char type, unsigned char* block, unsigned char* buf);

// A model parameter byte (index 4..19) read as its value 0..127, mapped
// bytes included.
inline float synth_dsp_osc_value(const synth_dsp_osc_process_param_t& p, unsigned k) {
    return dsp_param_value(p.bytes[k], p.mapping_results);
}
// The same byte read as a unit value 0..1.
inline float synth_dsp_osc_unit(const synth_dsp_osc_process_param_t& p, unsigned k) {
    return dsp_param_unit(p.bytes[k], p.mapping_results);
}

// A "Trigger" byte is used raw: the model fires when its slot starts to sound,
// and also on the named trigger source's flag when the byte names one.
inline bool synth_dsp_osc_triggered(const synth_dsp_osc_process_param_t& p, unsigned char trigger_byte) {
    return p.start || dsp_param_trigger(trigger_byte, p.trigger_flags);
}

// The fractional MIDI note the slot plays, 1..127, from its pitch source,
// semitone and fine bytes (a replicant's own) and the tuning table if any.
float synth_dsp_osc_note(const synth_dsp_osc_process_param_t& p);

// The slot's phase increment per sample at 48 kHz.
inline float synth_dsp_osc_increment(const synth_dsp_osc_process_param_t& p) {
    return dsp_pitch_increment(synth_dsp_osc_note(p));
}

// The increment moving linearly across one chunk from the previous chunk's
// value to the new one; next() gives the increment of each sample in turn.
struct synth_dsp_osc_ramp_t {
    float increment;
    float step;
    float next() {
        increment += step;
        return increment;
    }
};

// Starts the chunk's ramp and stores the target exactly as the next chunk's
// starting point, so rounding in the ramp never accumulates.
inline synth_dsp_osc_ramp_t synth_dsp_osc_ramp_begin(float& previous, float target) {
    const synth_dsp_osc_ramp_t ramp{previous, (target - previous) * SYNTH_DSP_OSC_RAMP_STEP};
    previous = target;
    return ramp;
}
