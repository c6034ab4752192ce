/*
 * Builds an effect of a requested type inside memory the caller provides, without allocating. A
 * type number selects both an entry in the arena size table and a builder function; the object is
 * constructed in its block and then given its arena through setup. Every refusal happens before
 * the block is written and is reported as null. Callers keep the raw block pointer and turn it
 * back into an effect with synth_dsp_fx_object.
 */
#include <cstdint>
#include <new>

#include "synth/fx/synth_dsp_fx.h"
#include "synth/fx/time/synth_dsp_fx_chorus.h"
#include "synth/fx/time/synth_dsp_fx_delay.h"
#include "synth/fx/synth_dsp_fx_dynamics.h"
#include "synth/fx/time/synth_dsp_fx_granular.h"
#include "synth/fx/synth_dsp_fx_drive.h"
#include "synth/fx/filters/synth_dsp_fx_formant_filter.h"
#include "synth/fx/filters/synth_dsp_fx_eq.h"
#include "synth/fx/filters/synth_dsp_fx_filter.h"
#include "synth/fx/synth_dsp_fx_fm.h"
#include "synth/fx/synth_dsp_fx_level.h"
#include "synth/fx/filters/synth_dsp_fx_phaser.h"
#include "synth/fx/time/synth_dsp_fx_pitch_shifter.h"
#include "synth/fx/filters/synth_dsp_fx_resonator.h"
#include "synth/fx/time/synth_dsp_fx_reverb.h"
#include "synth/fx/time/synth_dsp_fx_rotary.h"
#include "synth/fx/synth_dsp_fx_snare.h"
#include "synth/fx/synth_dsp_fx_saturating_amplifier.h"

// Bytes of arena per effect, indexed by the type's number, so an entry's position matters and a
// new type needs its entry at its own number. A 0 also means that synth_dsp_make_fx accepts any
// `buf`, even null, for that type. Sample buffers are counted at 4 bytes a float: a pingpong_delay
// takes 2 * 48,000 * 4 = 384,000 bytes. The noise gate and the compressor bind a lookahead line of
// 1,024 floats, 4,096 bytes, which their 7,680 cover.
constexpr size_t synth_dsp_fx_arena_use[SYNTH_DSP_FX_TYPE_LAST + 1] = {
    0,                     // 0 none
    SYNTH_DSP_FX_MODAL_ARENA_BYTES, // 1 modal_resonator: its three voices
    DSP_RESONATOR_STRING_ARENA_BYTES, // 2 string_resonator: 3 x (4,096 + 1,024)
    DSP_SNARE_LINES * DSP_SNARE_LINE * 4, // 3 snare_drum
    0,                     // 4 formant_filter
    SYNTH_DSP_FX_COMB_LINE * sizeof(float), // 5 comb_filter
    0,                     // 6 filter_bank
    0,                     // 7 filter_svf
    0,                     // 8 filter_ladder
    0,                     // 9 simple_eq
    0,                     // 10 vca
    0,                     // 11 tremolo
    1920 * 4,              // 12 noise_gate
    1920 * 4,              // 13 compressor
    0,                     // 14 booster
    0,                     // 15 crossfader
    0,                     // 16 crossfader_drive
    2 * 240 * 4,           // 17 rotary_speaker_stereo
    0,                     // 18 saturating_amplifier
    0,                     // 19 drive
    0,                     // 20 bitcrusher
    0,                     // 21 crossfolder
    0,                     // 22 ringmod
    0,                     // 23 xormod
    0,                     // 24 cmpmod
    1272 * 4,              // 25 chorus
    0,                     // 26 phaser
    65536 * 4,             // 27 pitch_shifter
    2 * 240 * 4,           // 28 rotary_speaker
    0,                     // 29 fm_operator
    48000 * 4,             // 30 delay
    48000 * 4,             // 31 delay_sync
    2 * 48000 * 4,         // 32 pingpong_delay
    2 * 48000 * 4,         // 33 pingpong_delay_sync
    DSP_REVERB_BUFFER_BYTES, // 34 reverb
    DSP_GRANULAR_ARENA_BYTES, // 35 granular_processor: 8,192 + 48,006 x 4
};

namespace {

// Value-initialised, so every field an effect leaves without an initialiser
// starts at zero.
template <class T>
synth_dsp_fx* synth_dsp_fx_build(unsigned char* obj) {
    // Checked for each effect type when its builder is instantiated, so an effect that outgrows
    // the common block stops the build instead of writing past its memory.
    static_assert(sizeof(T) <= SYNTH_DSP_FX_BLOCK_SIZE, "effect does not fit its block");
    static_assert(alignof(T) <= SYNTH_DSP_FX_ALIGN, "effect needs a stricter block alignment");
    // The empty parentheses request the value-initialisation. The global placement form is named
    // explicitly, so an operator new declared in a class would not be picked. The storage remains
    // the caller's.
    return ::new (obj) T();
}

// The builder of each type; null for a type whose effect is not built yet.
synth_dsp_fx* (*synth_dsp_fx_builder(metapatch_type_fx_type_t type))(unsigned char*) {
    // Only a function pointer is chosen here and nothing is constructed, which lets
    // synth_dsp_make_fx finish its checks before it touches the block. The case order is free,
    // unlike that of the arena table.
    switch (type) {
    case metapatch_type_fx_type_formant_filter:
        return synth_dsp_fx_build<synth_dsp_fx_formant_filter>;
    case metapatch_type_fx_type_comb_filter:
        return synth_dsp_fx_build<synth_dsp_fx_comb_filter>;
    case metapatch_type_fx_type_filter_bank:
        return synth_dsp_fx_build<synth_dsp_fx_filter_bank>;
    case metapatch_type_fx_type_filter_svf:
        return synth_dsp_fx_build<synth_dsp_fx_filter_svf>;
    case metapatch_type_fx_type_filter_ladder:
        return synth_dsp_fx_build<synth_dsp_fx_filter_ladder>;
    case metapatch_type_fx_type_simple_eq:
        return synth_dsp_fx_build<synth_dsp_fx_simple_eq>;
    case metapatch_type_fx_type_vca:
        return synth_dsp_fx_build<synth_dsp_fx_vca>;
    case metapatch_type_fx_type_tremolo:
        return synth_dsp_fx_build<synth_dsp_fx_tremolo>;
    case metapatch_type_fx_type_crossfader:
        return synth_dsp_fx_build<synth_dsp_fx_crossfader>;
    case metapatch_type_fx_type_crossfader_drive:
        return synth_dsp_fx_build<synth_dsp_fx_crossfader_drive>;
    case metapatch_type_fx_type_saturating_amplifier:
        return synth_dsp_fx_build<synth_dsp_fx_saturating_amplifier>;
    case metapatch_type_fx_type_drive:
        return synth_dsp_fx_build<synth_dsp_fx_drive>;
    case metapatch_type_fx_type_bitcrusher:
        return synth_dsp_fx_build<synth_dsp_fx_bitcrusher>;
    case metapatch_type_fx_type_crossfolder:
        return synth_dsp_fx_build<synth_dsp_fx_crossfolder>;
    case metapatch_type_fx_type_ringmod:
        return synth_dsp_fx_build<synth_dsp_fx_ringmod>;
    case metapatch_type_fx_type_xormod:
        return synth_dsp_fx_build<synth_dsp_fx_xormod>;
    case metapatch_type_fx_type_cmpmod:
        return synth_dsp_fx_build<synth_dsp_fx_cmpmod>;
    case metapatch_type_fx_type_phaser:
        return synth_dsp_fx_build<synth_dsp_fx_phaser>;
    case metapatch_type_fx_type_fm_operator:
        return synth_dsp_fx_build<synth_dsp_fx_fm_operator>;
    case metapatch_type_fx_type_modal_resonator:
        return synth_dsp_fx_build<synth_dsp_fx_modal_resonator>;
    case metapatch_type_fx_type_string_resonator:
        return synth_dsp_fx_build<synth_dsp_fx_string_resonator>;
    case metapatch_type_fx_type_snare_drum:
        return synth_dsp_fx_build<synth_dsp_fx_snare_drum>;
    case metapatch_type_fx_type_noise_gate:
        return synth_dsp_fx_build<synth_dsp_fx_noise_gate>;
    case metapatch_type_fx_type_compressor:
        return synth_dsp_fx_build<synth_dsp_fx_compressor>;
    case metapatch_type_fx_type_booster:
        return synth_dsp_fx_build<synth_dsp_fx_booster>;
    case metapatch_type_fx_type_rotary_speaker_stereo:
        return synth_dsp_fx_build<synth_dsp_fx_rotary_speaker_stereo>;
    case metapatch_type_fx_type_chorus:
        return synth_dsp_fx_build<synth_dsp_fx_chorus>;
    case metapatch_type_fx_type_pitch_shifter:
        return synth_dsp_fx_build<synth_dsp_fx_pitch_shifter>;
    case metapatch_type_fx_type_rotary_speaker:
        return synth_dsp_fx_build<synth_dsp_fx_rotary_speaker>;
    case metapatch_type_fx_type_delay:
        return synth_dsp_fx_build<synth_dsp_fx_delay>;
    case metapatch_type_fx_type_delay_sync:
        return synth_dsp_fx_build<synth_dsp_fx_delay_sync>;
    case metapatch_type_fx_type_pingpong_delay:
        return synth_dsp_fx_build<synth_dsp_fx_pingpong_delay>;
    case metapatch_type_fx_type_pingpong_delay_sync:
        return synth_dsp_fx_build<synth_dsp_fx_pingpong_delay_sync>;
    case metapatch_type_fx_type_reverb:
        return synth_dsp_fx_build<synth_dsp_fx_reverb>;
    case metapatch_type_fx_type_granular_processor:
        return synth_dsp_fx_build<synth_dsp_fx_granular_processor>;
    // Type 0, none, has no case and ends here, as would a new type added without one.
    default:
        return nullptr;
    }
}

// Null is refused explicitly, because its address would pass the remainder test.
bool synth_dsp_fx_aligned(const unsigned char* p) {
    return p != nullptr && reinterpret_cast<uintptr_t>(p) % SYNTH_DSP_FX_ALIGN == 0;
}

} // namespace

static_assert(sizeof(synth_dsp_fx_arena_use) / sizeof(synth_dsp_fx_arena_use[0]) == SYNTH_DSP_FX_TYPE_LAST + 1);

// Evaluated by the compiler, so a table entry above the slot's arena size fails the build and
// costs nothing at run time. The pingpong delays alone require SYNTH_DSP_FX_ARENA_SIZE to be at
// least 384,000.
constexpr bool synth_dsp_fx_arena_use_fits() {
    for (size_t use : synth_dsp_fx_arena_use)
        if (use > SYNTH_DSP_FX_ARENA_SIZE) return false;
    return true;
}
static_assert(synth_dsp_fx_arena_use_fits(), "an effect uses more than its slot's arena");

// Returns `obj` itself on success and null on refusal. A refused call leaves both `obj` and `buf`
// as they were.
unsigned char* synth_dsp_make_fx(metapatch_type_fx_type_t type, unsigned char* obj, unsigned char* buf) {
    // Has to come first, since `type` is used as an index into the arena table further down.
    if (!synth_dsp_fx_type_is_valid(type)) return nullptr;
    synth_dsp_fx* (*build)(unsigned char*) = synth_dsp_fx_builder(type);
    if (build == nullptr) return nullptr;
    // An object or arena placed off its alignment would fault on SIMD loads.
    if (!synth_dsp_fx_aligned(obj)) return nullptr;
    // The arena is checked only for types that use one. For the others `buf` goes on to setup as
    // it came, possibly null.
    if (synth_dsp_fx_arena_use[type] > 0 && !synth_dsp_fx_aligned(buf)) return nullptr;
    synth_dsp_fx* fx = build(obj);
    // Must follow construction: setup is virtual, and it stores arena pointers in fields that the
    // constructor has just zeroed. The compressor, for example, has no lookahead line until this
    // call.
    fx->setup(buf);
    return obj;
}

// Passes null through, so the result of a refused synth_dsp_make_fx can be handed over directly.
// Any other pointer must be a block in which an effect was built, as nothing here can tell. The
// cast relies on the synth_dsp_fx base lying at the start of the object, and std::launder is
// needed because `obj` is a pointer to the raw bytes and not the one placement new returned.
synth_dsp_fx* synth_dsp_fx_object(unsigned char* obj) {
    return obj == nullptr ? nullptr : std::launder(reinterpret_cast<synth_dsp_fx*>(obj));
}
