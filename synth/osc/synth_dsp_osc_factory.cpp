#include <cstdint>
#include <new>

#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/macro/synth_dsp_osc_artin_clocked.h"
#include "synth/osc/macro/synth_dsp_osc_artin_fm.h"
#include "synth/osc/macro/synth_dsp_osc_artin_formant.h"
#include "synth/osc/macro/synth_dsp_osc_artin_grains.h"
#include "synth/osc/macro/synth_dsp_osc_artin_noise.h"
#include "synth/osc/macro/synth_dsp_osc_artin_percussion.h"
#include "synth/osc/macro/synth_dsp_osc_artin_physical.h"
#include "synth/osc/macro/synth_dsp_osc_artin_qpsk.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"
#include "synth/osc/macro/synth_dsp_osc_artin_wavetable.h"
#include "synth/osc/physical/synth_dsp_osc_bagpipe.h"
#include "synth/osc/synth_dsp_osc_basic.h"
#include "synth/osc/physical/synth_dsp_osc_builder.h"
#include "synth/osc/synth_dsp_osc_corroboree.h"
#include "synth/osc/synth_dsp_osc_electrofuse.h"
#include "synth/osc/physical/synth_dsp_osc_exciters.h"
#include "synth/osc/physical/synth_dsp_osc_melodica.h"
#include "synth/osc/physical/synth_dsp_osc_resonator.h"
#include "synth/osc/synth_dsp_osc_tonewheel_organ.h"
#include "synth/osc/synth_dsp_osc_va.h"
#include "synth/osc/physical/synth_dsp_osc_windlark.h"

namespace {

using synth_dsp_osc_build_t = synth_dsp_osc* (*)(unsigned char* block);

// Value-initialised, so every field a model leaves without an initialiser
// starts at zero.
template <class T>
synth_dsp_osc* synth_dsp_osc_build(unsigned char* block) {
    static_assert(sizeof(T) <= SYNTH_DSP_OSC_BLOCK_SIZE, "oscillator does not fit its block");
    static_assert(alignof(T) <= SYNTH_DSP_OSC_ALIGN, "oscillator needs a stricter block alignment");
    return ::new (block) T();
}

// One entry per model type; a null entry is a type whose model is not built
// yet. A new model takes its row: `synth_dsp_osc_build<synth_dsp_osc_KEY>,`.
constexpr synth_dsp_osc_build_t synth_dsp_osc_builders[SYNTH_DSP_OSC_TYPE_LAST_MODEL + 1] = {
    nullptr, // 0 none
    synth_dsp_osc_build<synth_dsp_osc_bow>, // 1 bow
    synth_dsp_osc_build<synth_dsp_osc_wind>, // 2 wind
    synth_dsp_osc_build<synth_dsp_osc_strike>, // 3 strike
    synth_dsp_osc_build<synth_dsp_osc_noise>, // 4 noise
    synth_dsp_osc_build<synth_dsp_osc_artin_nois>, // 5 artin_nois
    synth_dsp_osc_build<synth_dsp_osc_artin_twnq>, // 6 artin_twnq
    synth_dsp_osc_build<synth_dsp_osc_artin_clkn>, // 7 artin_clkn
    synth_dsp_osc_build<synth_dsp_osc_artin_clou>, // 8 artin_clou
    synth_dsp_osc_build<synth_dsp_osc_artin_prtc>, // 9 artin_prtc
    synth_dsp_osc_build<synth_dsp_osc_artin_qpsk>, // 10 artin_qpsk
    synth_dsp_osc_build<synth_dsp_osc_artin_toy>, // 11 artin_toy
    synth_dsp_osc_build<synth_dsp_osc_corroboree>, // 12 corroboree
    synth_dsp_osc_build<synth_dsp_osc_modal_resonator>, // 13 modal_resonator
    synth_dsp_osc_build<synth_dsp_osc_string_resonator>, // 14 string_resonator
    synth_dsp_osc_build<synth_dsp_osc_windlark>, // 15 windlark
    synth_dsp_osc_build<synth_dsp_osc_brass>, // 16 brass
    synth_dsp_osc_build<synth_dsp_osc_bass_brass>, // 17 bass_brass
    synth_dsp_osc_build<synth_dsp_osc_flute>, // 18 flute
    synth_dsp_osc_build<synth_dsp_osc_pocketsax>, // 19 pocketsax
    synth_dsp_osc_build<synth_dsp_osc_cylysax>, // 20 cylysax
    synth_dsp_osc_build<synth_dsp_osc_artin_pluk>, // 21 artin_pluk
    synth_dsp_osc_build<synth_dsp_osc_artin_bowd>, // 22 artin_bowd
    synth_dsp_osc_build<synth_dsp_osc_artin_blow>, // 23 artin_blow
    synth_dsp_osc_build<synth_dsp_osc_artin_flut>, // 24 artin_flut
    synth_dsp_osc_build<synth_dsp_osc_tonewheel_organ>, // 25 tonewheel_organ
    synth_dsp_osc_build<synth_dsp_osc_melodica>, // 26 melodica
    synth_dsp_osc_build<synth_dsp_osc_bagpipe>, // 27 bagpipe
    synth_dsp_osc_build<synth_dsp_osc_electrofuse>, // 28 electrofuse
    synth_dsp_osc_build<synth_dsp_osc_artin_bell>, // 29 artin_bell
    synth_dsp_osc_build<synth_dsp_osc_artin_drum>, // 30 artin_drum
    synth_dsp_osc_build<synth_dsp_osc_artin_kick>, // 31 artin_kick
    synth_dsp_osc_build<synth_dsp_osc_artin_cymb>, // 32 artin_cymb
    synth_dsp_osc_build<synth_dsp_osc_artin_snar>, // 33 artin_snar
    synth_dsp_osc_build<synth_dsp_osc_sine>, // 34 sine
    synth_dsp_osc_build<synth_dsp_osc_triangle>, // 35 triangle
    synth_dsp_osc_build<synth_dsp_osc_square>, // 36 square
    synth_dsp_osc_build<synth_dsp_osc_sawtooth>, // 37 sawtooth
    synth_dsp_osc_build<synth_dsp_osc_va>, // 38 va
    synth_dsp_osc_build<synth_dsp_osc_artin_sub>, // 39 artin_sub
    synth_dsp_osc_build<synth_dsp_osc_artin_csaw>, // 40 artin_csaw
    synth_dsp_osc_build<synth_dsp_osc_artin_morph>, // 41 artin_morph
    synth_dsp_osc_build<synth_dsp_osc_artin_sawsqr>, // 42 artin_sawsqr
    synth_dsp_osc_build<synth_dsp_osc_artin_fold>, // 43 artin_fold
    synth_dsp_osc_build<synth_dsp_osc_artin_sync>, // 44 artin_sync
    synth_dsp_osc_build<synth_dsp_osc_artin_x3>, // 45 artin_x3
    synth_dsp_osc_build<synth_dsp_osc_artin_sawswarm>, // 46 artin_sawswarm
    synth_dsp_osc_build<synth_dsp_osc_artin_sawcomb>, // 47 artin_sawcomb
    synth_dsp_osc_build<synth_dsp_osc_artin_buzz>, // 48 artin_buzz
    synth_dsp_osc_build<synth_dsp_osc_artin_vosm>, // 49 artin_vosm
    synth_dsp_osc_build<synth_dsp_osc_artin_vowl>, // 50 artin_vowl
    synth_dsp_osc_build<synth_dsp_osc_artin_vfof>, // 51 artin_vfof
    synth_dsp_osc_build<synth_dsp_osc_artin_harm>, // 52 artin_harm
    synth_dsp_osc_build<synth_dsp_osc_artin_fm>, // 53 artin_fm
    synth_dsp_osc_build<synth_dsp_osc_meow>, // 54 meow
    synth_dsp_osc_build<synth_dsp_osc_artin_zpdf>, // 55 artin_zpdf
    synth_dsp_osc_build<synth_dsp_osc_artin_wtbl>, // 56 artin_wtbl
    synth_dsp_osc_build<synth_dsp_osc_artin_wmap>, // 57 artin_wmap
    synth_dsp_osc_build<synth_dsp_osc_artin_wlin>, // 58 artin_wlin
    synth_dsp_osc_build<synth_dsp_osc_artin_wtx4>, // 59 artin_wtx4
};

} // namespace

synth_dsp_osc* synth_dsp_make_osc(unsigned char type, unsigned char* block, unsigned char* buf) {
    if (!synth_dsp_osc_type_is_model(type)) return nullptr;
    const synth_dsp_osc_build_t build = synth_dsp_osc_builders[type];
    if (build == nullptr) return nullptr;
    // An object or arena placed off its alignment would fault on SIMD loads;
    // a silent slot is the lesser harm.
    if (block == nullptr || reinterpret_cast<uintptr_t>(block) % SYNTH_DSP_OSC_ALIGN != 0) return nullptr;
    if (reinterpret_cast<uintptr_t>(buf) % SYNTH_DSP_OSC_ALIGN != 0) return nullptr;
    synth_dsp_osc* osc = build(block);
    osc->setup(buf);
    return osc;
}
