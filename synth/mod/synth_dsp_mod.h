// The modulator library frame: the base every control-rate modulator derives
// from, the record the graph hands it once per chunk, the memory each slot
// gives it, and the output conventions the classes share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "patch/types/metapatch_types.h"
#include "synth/dsp_param.h"
#include "synth/dsp_smooth.h"

// Memory per modulator slot. Objects and arenas hold floats and may hold SIMD
// vectors, so both are aligned for them in every voice, odd ones included.
constexpr size_t SYNTH_DSP_MOD_BLOCK_SIZE = 512;
constexpr size_t SYNTH_DSP_MOD_ARENA_SIZE = 16384;
constexpr size_t SYNTH_DSP_MOD_ALIGN = 16;

struct alignas(SYNTH_DSP_MOD_ALIGN) synth_dsp_mod_block_t {
    unsigned char bytes[SYNTH_DSP_MOD_BLOCK_SIZE];
};
struct alignas(SYNTH_DSP_MOD_ALIGN) synth_dsp_mod_arena_t {
    unsigned char bytes[SYNTH_DSP_MOD_ARENA_SIZE];
};
static_assert(sizeof(synth_dsp_mod_block_t) == SYNTH_DSP_MOD_BLOCK_SIZE);
static_assert(sizeof(synth_dsp_mod_arena_t) == SYNTH_DSP_MOD_ARENA_SIZE);

constexpr unsigned SYNTH_DSP_MOD_TYPE_COUNT = 47; // types 1..47 have a class
constexpr unsigned SYNTH_DSP_MOD_SLOT_BYTES = 20;
constexpr unsigned SYNTH_DSP_MOD_AUDIO_BLOCKS = 5; // none, input L, input R, main, aux

// First trigger flag a trigger output can raise (trig1 .. trig4, arp_step,
// sync_reset follow it) and first gate flag a gate output addresses.
constexpr unsigned SYNTH_DSP_MOD_TRIGGER_OUTPUT_BASE = 19;
constexpr unsigned SYNTH_DSP_MOD_TRIGGER_OUTPUTS = 6;
constexpr unsigned SYNTH_DSP_MOD_GATE_OUTPUT_BASE = 6;
constexpr unsigned SYNTH_DSP_MOD_GATE_OUTPUTS = 4;

// Everything a modulator sees of its voice for one chunk. The pointers belong
// to the graph and are valid for the call only.
struct synth_dsp_mod_process_param_t {
    float output;                // written by every process call
    const unsigned char* bytes;  // the slot's 20 bytes; mapped bytes carry bit 7
    unsigned char module_index;  // global module index 16..31
    const float* audio[SYNTH_DSP_MOD_AUDIO_BLOCKS]; // 48-sample blocks
    const float* value_sources;  // the voice's 47 value sources
    unsigned char* trigger_flags; // 26 flags, nonzero = fired in this chunk
    unsigned char* gate_flags;   // 11 flags, nonzero = on
    const float* pitch_table;    // filled by the graph, read by no modulator
    const float* mapping_results; // the voice's 32 mapping results
    uint32_t clock;              // voice clock ticks, 24 per quarter note
};

class synth_dsp_mod {
public:
    // The graph runs the destructor on the old object before it builds a new
    // one in the same block; the block itself is never freed.
    virtual ~synth_dsp_mod() = default;
    // Binds the slot's arena; most classes need none.
    virtual void setup(unsigned char* buf) { (void)buf; }
    virtual void process(synth_dsp_mod_process_param_t& p) = 0;
};

// Builds the class of the given type in `obj` (a block of
// SYNTH_DSP_MOD_BLOCK_SIZE bytes aligned to SYNTH_DSP_MOD_ALIGN), binds it to
// the arena `buf` (SYNTH_DSP_MOD_ARENA_SIZE bytes, equally aligned) and
// returns `obj`. Types without a class, and a block or arena that cannot hold
// what the class keeps there, give null and leave both untouched.
unsigned char* synth_dsp_make_mod(metapatch_type_mod_type_t type, unsigned char* obj, unsigned char* buf);

// The object that synth_dsp_make_mod built in `obj`.
synth_dsp_mod* synth_dsp_mod_object(unsigned char* obj);

// Parameter byte k of the slot (byte 0 is the type).
inline float synth_dsp_mod_value(const synth_dsp_mod_process_param_t& p, unsigned k) {
    return dsp_param_value(p.bytes[k], p.mapping_results);
}
inline float synth_dsp_mod_unit(const synth_dsp_mod_process_param_t& p, unsigned k) {
    return dsp_param_unit(p.bytes[k], p.mapping_results);
}
inline float synth_dsp_mod_bipolar(const synth_dsp_mod_process_param_t& p, unsigned k) {
    return dsp_param_bipolar(p.bytes[k], p.mapping_results);
}
inline float synth_dsp_mod_value_source(const synth_dsp_mod_process_param_t& p, unsigned k) {
    return dsp_param_value_source(p.bytes[k], p.value_sources);
}
inline bool synth_dsp_mod_trigger(const synth_dsp_mod_process_param_t& p, unsigned k) {
    return dsp_param_trigger(p.bytes[k], p.trigger_flags);
}
inline bool synth_dsp_mod_gate(const synth_dsp_mod_process_param_t& p, unsigned k) {
    return dsp_param_gate(p.bytes[k], p.gate_flags);
}
// An audio-source byte above 4 names no block.
inline const float* synth_dsp_mod_audio(const synth_dsp_mod_process_param_t& p, unsigned k) {
    const unsigned char index = p.bytes[k];
    return index < SYNTH_DSP_MOD_AUDIO_BLOCKS ? p.audio[index] : nullptr;
}

// The trigger flag a trigger-output value 1..6 raises, or null for any other
// value.
inline unsigned char* synth_dsp_mod_trigger_output(unsigned char value, unsigned char* trigger_flags) {
    if (value < 1 || value > SYNTH_DSP_MOD_TRIGGER_OUTPUTS) return nullptr;
    return &trigger_flags[SYNTH_DSP_MOD_TRIGGER_OUTPUT_BASE + value];
}
inline void synth_dsp_mod_fire(unsigned char value, unsigned char* trigger_flags) {
    if (unsigned char* flag = synth_dsp_mod_trigger_output(value, trigger_flags)) *flag = 1;
}

// The gate flag a gate-output value 1..4 addresses, or null for any other value.
inline unsigned char* synth_dsp_mod_gate_output(unsigned char value, unsigned char* gate_flags) {
    if (value < 1 || value > SYNTH_DSP_MOD_GATE_OUTPUTS) return nullptr;
    return &gate_flags[SYNTH_DSP_MOD_GATE_OUTPUT_BASE + value];
}
inline void synth_dsp_mod_set_gate(unsigned char value, unsigned char* gate_flags, bool on) {
    if (unsigned char* flag = synth_dsp_mod_gate_output(value, gate_flags)) *flag = on ? 1 : 0;
}

// The decaying pulse of the trigger-like outputs: jumps to 1 in a chunk where
// it fires and falls towards 0 otherwise.
inline float synth_dsp_mod_pulse(float out, bool fire) {
    return fire ? 1.0f : dsp_smooth_step(out, 0.0f, DSP_SMOOTH_CHUNK_SLOWER);
}

// Watches slot bytes [First, First + N) so that a class re-derives what it
// reads from its parameters only when needed: `changed` is true when a byte
// differs from the last call or is mapped (its value can change without its
// byte). Starts as all 0xFF, so the first call always reports a change.
template <unsigned First, unsigned N>
struct synth_dsp_mod_watch {
    static_assert(N >= 1 && N <= 16 && First + (N > 8 ? N : 8) <= SYNTH_DSP_MOD_SLOT_BYTES,
                  "the watched bytes are read as whole words inside the slot");
    uint64_t low = ~uint64_t(0);
    uint64_t high = ~uint64_t(0);

    bool changed(const unsigned char* slot) {
        constexpr uint64_t TOP_BITS = 0x8080808080808080ull;
        constexpr uint64_t LOW_MASK = N >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * N)) - 1;
        uint64_t a;
        std::memcpy(&a, slot + First, 8);
        a &= LOW_MASK;
        uint64_t b = 0;
        if constexpr (N > 8) std::memcpy(&b, slot + First + N - 8, 8);
        const bool differ = ((a ^ low) | (b ^ high)) != 0;
        const bool mapped = ((a | b) & TOP_BITS) != 0;
        low = a;
        high = b;
        return differ || mapped;
    }
};
