// Walks the layout tables against the catalogue: every module type of every
// section at its order, with its uid, cost, parameters, defaults and value
// types, and the section table, presentation pages and module-list numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "patch/catalogue/metapatch_catalogue_build.h"
#include "patch/catalogue/metapatch_cost.h"
#include "patch/types/metapatch_types.h"
#include "patch/types/metapatch_types_uids.h"
#include "patch/patch.h"
#include "patch/patch_defaults.h"

namespace {

// Marks a row whose cost comes from a cost function. It cannot clash with a fixed cost, since
// descriptor costs are required to be at least zero. The rows hold this very constant, so an exact
// float comparison is enough to recognise it.
constexpr float COMPUTED = -1.0f;
// Uid carried by the modules of the general and mappings sections, whose slots have no type byte.
// What sits in such a slot follows from its position, so there is no stored type to look up.
constexpr unsigned UNTYPED = METAPATCH_UNTYPED_UID;

// One catalogue row: id, display name, stored uid, fixed cost (or COMPUTED),
// parameter count (the type parameter included), and the parameters after the
// type as id=default(value type).
struct expected_module {
    // Id of the module type. The position of a row within its array matters as much as its
    // content: row t is compared with the descriptor at order t, so inserting or moving a row
    // shifts the expectation for each row after it.
    const char* id;
    const char* name;
    // Number that identifies the type in its section's uid list, independent of row order. Bow,
    // for example, is row 1 of the oscillators but has uid 30. Reordering rows must therefore
    // leave the uids with their modules.
    unsigned uid;
    float cost;
    // In typed sections this is one more than the entries in params: bow has 3, for type, timbre
    // and pressure. In the general and mappings sections the two agree, as there is no type
    // parameter to leave out.
    unsigned param_count;
    // Compared as one string with the output of params_text, so order, commas, defaults and value
    // type ids must match character for character, with no spaces. An empty string stands for a
    // typed module that has nothing but its type parameter.
    const char* params;
};

// general: 8
const expected_module general_expected[] = {
    {"general", "Patch", UNTYPED, 7.6f, 8,
     "volume=127(volume),color=0(color),semitone=64(pitch_semitone),fine=64(pitch_fine),glide_time=0(glide_time),glide_type=1(glide_type),tuning=0(tuning),polyphony_mode=0(polyphony_mode)"},
    {"velocity_envelope", "Velocity envelope", UNTYPED, 0.0f, 12,
     "attack_max=0(envelope_time),decay_max=0(envelope_time),sustain_max=127(default),release_max=0(envelope_time),attack_min=0(envelope_time),decay_min=0(envelope_time),sustain_min=1(default),release_min=0(envelope_time),attack_lvl_max=127(default),attack_lvl_min=127(default),shape=64(envelope_shape),follow=0(velenv_follow)"},
    {"mix_main", "Mix (Main bus)", UNTYPED, 0.0f, 8,
     "osc1=127(volume),osc2=127(volume),osc3=127(volume),noise=0(volume),level=127(volume),reverb=127(default),pan=64(pan),noise_source=0(noise_source)"},
    {"mix_aux", "Mix (Aux bus)", UNTYPED, 0.0f, 8,
     "osc1=127(volume),osc2=127(volume),osc3=127(volume),noise=0(volume),level=0(volume),reverb=0(default),pan=64(pan),noise_source=0(noise_source)"},
    {"reverb", "Reverb", UNTYPED, COMPUTED, 6,
     "bypass=0(boolean),send=13(default),dry_wet=32(fx_dry_wet),time=38(default),diffusion=64(default),damping=64(default)"},
    {"arp", "Arpeggiator", UNTYPED, 0.0f, 8,
     "mode=0(arpeggiator_mode),rate=6(arpeggiator_time),gate=32(arpeggiator_gate),swing=64(arpeggiator_swing),repeats=1(arpeggiator_repeats),distance=76(pitch_semitone),offset=64(arpeggiator_offset),enabled=0(arpeggiator_enabled)"},
    {"macros", "Matrix", UNTYPED, 0.0f, 15,
     "macro1=0(macro),macro2=0(macro),macro3=0(macro),macro4=0(macro),macro5=0(macro),macro6=0(macro),macro7=0(macro),macro8=0(macro),macro9=0(macro),macro10=0(macro),macro11=0(macro),morph=0(default),macro12=0(macro),macro13=0(macro),macro14=0(macro)"},
    {"macros2", "Matrix (alt.)", UNTYPED, 0.0f, 14,
     "macro1=0(macro),macro2=0(macro),macro3=0(macro),macro4=0(macro),macro5=0(macro),macro6=0(macro),macro7=0(macro),macro8=0(macro),macro9=0(macro),macro10=0(macro),macro11=0(macro),macro12=0(macro),macro13=0(macro),macro14=0(macro)"},
};
// osc: 61
const expected_module osc_expected[] = {
    {"none", "None", 0, 0.0f, 1,
     ""},
    {"bow", "Bow", 30, 3.0f, 3,
     "timbre=64(default),pressure=89(default)"},
    {"wind", "Wind", 31, 5.34f, 4,
     "timbre=64(default),color=64(default),flow=64(default)"},
    {"strike", "Strike", 32, 4.67f, 4,
     "timbre=64(default),mallet=64(default),trigger=1(trigger_source)"},
    {"noise", "White noise", 23, 1.34f, 1,
     ""},
    {"artin_nois", "Artin NOIS", 24, 3.67f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),resonance=127(default),mode=64(default)"},
    {"artin_twnq", "Artin TWNQ", 25, 4.67f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),resonance=64(default),peak_distance=64(default)"},
    {"artin_clkn", "Artin CLKN", 26, 2.34f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),cycle_length=121(default),quantization=64(default),trigger=1(trigger_source)"},
    {"artin_clou", "Artin CLOU", 27, 13.34f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),density=64(default),randomization=0(default)"},
    {"artin_prtc", "Artin PRTC", 28, 5.34f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),density=64(default),randomization=64(default)"},
    {"artin_qpsk", "Artin QPSK", 29, 3.0f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),baud_rate=64(default),modulation=0(default),trigger=1(trigger_source)"},
    {"artin_toy", "Artin TOY*", 36, 3.67f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),clock_rate=127(default),bit_crushing=64(default)"},
    {"corroboree", "Corroboree", 55, 12.0f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),timbre=0(default),color=0(default)"},
    {"modal_resonator", "Modal resonator", 1, COMPUTED, 11,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),structure=64(default),brightness=64(default),damping=64(default),position=64(default),voices=1(modal_resonator_voice_count),quality=0(modal_resonator_quality),trigger=1(trigger_source)"},
    {"string_resonator", "String resonator", 2, COMPUTED, 10,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),structure=0(default),brightness=127(default),damping=64(default),position=64(default),voices=1(string_resonator_voice_count),trigger=1(trigger_source)"},
    {"windlark", "Windlark", 4, 50.0f, 9,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),loss_filter=64(bidirectional),noise=0(default),growl=0(default),am_depth=64(bidirectional),preset=0(windlark_preset)"},
    {"brass", "Brass", 52, 49.0f, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),timbre=0(default),drive=0(default),growl=0(default),reflection=0(default)"},
    {"bass_brass", "Bass Brass", 57, 53.0f, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),timbre=0(default),drive=0(default),growl=0(default),reflection=0(default)"},
    {"flute", "Flute", 58, 65.0f, 5,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),growl=0(default)"},
    {"pocketsax", "Pocket Sax", 59, 67.0f, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),timbre=0(default),noise=0(default),growl=0(default),color=0(default)"},
    {"cylysax", "Cylysax", 60, 69.0f, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),timbre=0(default),noise=0(default),growl=0(default),color=0(default)"},
    {"artin_pluk", "Artin PLUK", 5, 12.5f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),damping=64(default),position=64(default),trigger=1(trigger_source)"},
    {"artin_bowd", "Artin BOWD", 6, 5.67f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),friction=64(default),position=64(default)"},
    {"artin_blow", "Artin BLOW", 7, 4.67f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),pressure=0(default),geometry=64(default)"},
    {"artin_flut", "Artin FLUT", 8, 5.34f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),pressure=0(default),geometry=64(default)"},
    {"tonewheel_organ", "Drawbar organ", 34, 21.0f, 18,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),gain=95(default),click_level=32(default),perc_level=95(bidirectional),preset=64(default),mix=0(default),drawbar0=0(tonewheel_organ_drawbar),drawbar1=0(tonewheel_organ_drawbar),drawbar2=127(tonewheel_organ_drawbar),drawbar3=0(tonewheel_organ_drawbar),drawbar4=0(tonewheel_organ_drawbar),drawbar5=64(tonewheel_organ_drawbar),drawbar6=0(tonewheel_organ_drawbar),drawbar7=0(tonewheel_organ_drawbar),drawbar8=0(tonewheel_organ_drawbar)"},
    {"melodica", "Free Reed", 53, COMPUTED, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),timbre=64(default),color=64(default),oversampling=1(boolean),trigger=1(trigger_source)"},
    {"bagpipe", "Bagpipe", 54, 33.0f, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),timbre=76(default),color=102(default),drone=0(default),trigger=2(trigger_source)"},
    {"electrofuse", "Overdrive guitar", 56, 27.0f, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),timbre=0(default),dampen=0(default),feedback=0(default),feedback_pitch=0(default)"},
    {"artin_bell", "Artin BELL", 9, 12.34f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),damping=95(default),inharmonicity=127(default),trigger=1(trigger_source)"},
    {"artin_drum", "Artin DRUM", 10, 12.0f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),damping=95(default),brightness=64(default),trigger=1(trigger_source)"},
    {"artin_kick", "Artin KICK", 11, 6.34f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),decay=64(default),tone=64(default),trigger=1(trigger_source)"},
    {"artin_cymb", "Artin CYMB", 12, 7.0f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),filter=64(default),tone=64(default)"},
    {"artin_snar", "Artin SNAR", 13, 10.34f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),tone=64(default),snappy=64(default),trigger=1(trigger_source)"},
    {"sine", "Sine wave", 14, 2.67f, 4,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine)"},
    {"triangle", "Triangle wave", 15, 3.0f, 4,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine)"},
    {"square", "Square wave", 16, 3.0f, 5,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),pulse_width=64(default)"},
    {"sawtooth", "Sawtooth wave", 17, 2.34f, 4,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine)"},
    {"va", "Virtual analog", 33, 6.6667f, 5,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),waveform=0(va_waveform)"},
    {"artin_sub", "Artin SUB", 3, 4.0f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),pwm=64(default),sub=0(default),waveform=0(artin_sub_waveform)"},
    {"artin_csaw", "Artin CSAW", 45, 3.3f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),notch_width=64(25percent),discontinuity_depth=64(bidirectional)"},
    {"artin_morph", "Artin MORPH", 46, 7.0f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),waveform=64(default),tone=64(default)"},
    {"artin_sawsqr", "Artin SAWSQR", 47, 4.34f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),timbre=64(default),waveform=64(default)"},
    {"artin_fold", "Artin FOLD", 37, 6.34f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),fold=64(default),waveform=64(default)"},
    {"artin_sync", "Artin SYNC", 38, 6.67f, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),sync=64(default),balance=0(default),waveform=0(artin_sync_waveform),pwm=64(default)"},
    {"artin_x3", "Artin X3", 39, COMPUTED, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),pitch2=52(pitch_semitone),pitch3=76(pitch_semitone),waveform=0(artin_x3_waveform),detune=64(artin_x3_detune)"},
    {"artin_sawswarm", "Artin SAWSWARM", 40, 7.34f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),detune=64(default),filter=64(default)"},
    {"artin_sawcomb", "Artin SAWCOMB", 48, 4.0f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),tuning=64(pitch_semitone),feedback=64(default)"},
    {"artin_buzz", "Artin BUZZ", 18, 4.0f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),waveform=64(default),detune=64(pitch_fine)"},
    {"artin_vosm", "Artin VOSM", 19, 3.67f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),formant2=32(bidirectional),formant3=96(bidirectional),carrier_shape=64(default)"},
    {"artin_vowl", "Artin VOWL", 20, 4.34f, 9,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),vowel=64(default),age=64(default),consonant=0(default),consonant_length=0(default),trigger=1(trigger_source)"},
    {"artin_vfof", "Artin VFOF", 21, 8.67f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),vowel=64(default),age=64(default)"},
    {"artin_harm", "Artin HARM", 22, 14.0f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),frequency=64(default),bandwidth=64(bidirectional)"},
    {"artin_fm", "Artin FM", 49, 3.0f, 8,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),modulation_index=64(default),harmonicity_ratio=64(default),topology=0(artin_fm_topology),harmonicity_ratio_fine=64(bidirectional)"},
    {"meow", "Saw FM", 50, 5.0f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),index=0(default),feedback=0(default),crossfade=64(default)"},
    {"artin_zpdf", "Artin ZPDF", 51, 5.34f, 7,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),cutoff=64(default),waveform=64(default),mode=0(artin_zpdf_mode)"},
    {"artin_wtbl", "Artin WTBL", 41, 3.67f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),sweep=64(default),wavetable=0(artin_wtbl_wavetable)"},
    {"artin_wmap", "Artin WMAP", 42, 4.34f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),xpos=64(default),ypos=64(default)"},
    {"artin_wlin", "Artin WLIN", 43, 4.67f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),wavetable=64(default),lerp=64(default)"},
    {"artin_wtx4", "Artin WTx4", 44, 7.67f, 6,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),morph=64(default),chord=0(default)"},
    {"replicant", "Replicant", 35, 0.0f, 4,
     "pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine)"},
};
// fx: 36
const expected_module fx_expected[] = {
    {"none", "None", 0, 0.0f, 1,
     ""},
    {"modal_resonator", "Modal resonator", 1, COMPUTED, 13,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),structure=64(default),brightness=64(default),damping=64(default),position=64(default),voices=1(modal_resonator_voice_count),pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),quality=0(modal_resonator_quality)"},
    {"string_resonator", "String resonator", 2, COMPUTED, 12,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),structure=0(default),brightness=64(default),damping=64(default),position=64(default),voices=1(string_resonator_voice_count),pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine)"},
    {"snare_drum", "Snare drum", 21, 29.0f, 8,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),tuning=64(default),buzz=25(default),damping=114(bidirectional),distance=0(default)"},
    {"formant_filter", "Dirty formant filter", 30, 8.4f, 6,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),vowel=64(default),age=64(default)"},
    {"comb_filter", "Comb filter", 34, 4.0f, 8,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),feedback=64(default),pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine)"},
    {"filter_bank", "Filter bank", 35, 6.0f, 20,
     "bus=0(bus),pitch_source=1(pitch_source),dry_wet=127(fx_dry_wet),semitone_1=64(pitch_semitone),semitone_2=64(pitch_semitone),semitone_3=64(pitch_semitone),semitone_4=64(pitch_semitone),fine_1=64(pitch_fine),fine_2=64(pitch_fine),fine_3=64(pitch_fine),fine_4=64(pitch_fine),resonance_1=32(default),resonance_2=32(default),resonance_3=32(default),resonance_4=32(default),level_1=32(gain),level_2=32(gain),level_3=32(gain),level_4=32(gain)"},
    {"filter_svf", "State-variable filter", 3, 5.4f, 7,
     "bus=0(bus),dry_wet=127(fx_dry_wet),mode=0(filter_svf_mode),cutoff=64(filter_cutoff),resonance=0(default),keyfollow=64(keyfollow)"},
    {"filter_ladder", "Ladder filter", 4, 7.0f, 7,
     "bus=0(bus),dry_wet=127(fx_dry_wet),mode=0(filter_ladder_mode),cutoff=64(filter_cutoff),resonance=0(default),keyfollow=64(keyfollow)"},
    {"simple_eq", "Simple EQ", 5, 3.0f, 9,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),low_pass=127(default),high_pass=127(default),peak=127(default),peak_q=0(default),peak_gain=64(default)"},
    {"vca", "VCA", 17, 0.4f, 3,
     "bus=0(bus),level=64(default)"},
    {"tremolo", "Tremolo", 26, 2.0f, 4,
     "bus=0(bus),speed=64(default),amount=64(default)"},
    {"noise_gate", "Noise gate", 29, COMPUTED, 12,
     "bus=0(bus),dry_wet=127(fx_dry_wet),sidechain=0(boolean),threshold=64(compressor_threshold),attack=4(noise_gate_attack_time),hold=64(noise_gate_hold_time),release=89(noise_gate_release_time),hysteresis=64(noise_gate_hysteresis),attenuation=0(compressor_threshold),inverted=0(boolean),lookahead=0(noise_gate_lookahead)"},
    {"compressor", "Compressor", 28, COMPUTED, 11,
     "bus=0(bus),dry_wet=127(fx_dry_wet),sidechain=0(boolean),threshold=95(compressor_threshold),ratio=64(compressor_ratio),attack=4(compressor_attack_time),release=32(compressor_release_time),knee_width=0(compressor_knee_width),makeup_gain=0(compressor_makeup_gain),lookahead=0(compressor_lookahead)"},
    {"booster", "Dynamics booster", 27, 6.0f, 4,
     "bus=0(bus),sensitivity=64(default),boost=64(booster_amount)"},
    {"crossfader", "Cross-fader", 15, 1.0f, 3,
     "bus=0(bus),mix=64(default)"},
    {"crossfader_drive", "Cross-fader with drive", 16, COMPUTED, 7,
     "bus=0(bus),gain=32(gain),gain2=32(gain),dry_wet=127(fx_dry_wet),mix=64(default),oversampling=0(oversampling)"},
    {"rotary_speaker_stereo", "Rotary speaker (stereo)", 24, 5.4f, 4,
     "input_bus=0(bus_with_both),speed=64(default),amount=64(default)"},
    {"saturating_amplifier", "Amplifier", 18, COMPUTED, 5,
     "bus=0(bus),dry_wet=64(fx_dry_wet),gain=32(gain),oversampling=0(oversampling)"},
    {"drive", "Overdrive", 19, COMPUTED, 5,
     "bus=0(bus),dry_wet=64(fx_dry_wet),drive=64(default),oversampling=0(oversampling)"},
    {"bitcrusher", "Bitcrusher", 31, 3.6f, 5,
     "bus=0(bus),dry_wet=64(fx_dry_wet),depth=64(bitcrusher_depth),reduction=0(bitcrusher_reduction)"},
    {"crossfolder", "Cross-folder", 11, COMPUTED, 7,
     "bus=0(bus),dry_wet=64(fx_dry_wet),gain=32(gain),gain2=32(gain),fold=64(default),oversampling=0(oversampling)"},
    {"ringmod", "Ring modulator", 12, COMPUTED, 8,
     "bus=0(bus),dry_wet=64(fx_dry_wet),gain=32(gain),gain2=32(gain),boost=64(default),analog=0(boolean),oversampling=0(oversampling)"},
    {"xormod", "XOR modulator", 13, COMPUTED, 7,
     "bus=0(bus),dry_wet=64(fx_dry_wet),gain=32(gain),gain2=32(gain),bits=64(default),oversampling=0(oversampling)"},
    {"cmpmod", "CMP modulator", 14, COMPUTED, 7,
     "bus=0(bus),dry_wet=64(fx_dry_wet),gain=32(gain),gain2=32(gain),comparison_operator=64(default),oversampling=0(oversampling)"},
    {"chorus", "Chorus", 6, 4.2f, 8,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),time=64(chorus_time),feedback=0(default),modulation_rate=64(chorus_rate),modulation_amount=0(default)"},
    {"phaser", "Phaser", 7, 4.6f, 6,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),rate=64(chorus_rate),feedback=0(default)"},
    {"pitch_shifter", "Pitch-shifter", 8, 11.0f, 6,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),pitch=64(pitch_octave),time=64(pitch_shifter_time)"},
    {"rotary_speaker", "Rotary speaker", 25, 5.4f, 4,
     "bus=0(bus),speed=64(default),amount=64(fx_dry_wet)"},
    {"fm_operator", "FM Operator", 23, COMPUTED, 12,
     "bus=0(bus),modulation_index=64(default),scale=8(fm_operator_scale),waveform=0(va_waveform),pitch_source=1(pitch_source),semitone=64(pitch_semitone),fine=64(pitch_fine),selfmod=0(default),damping=0(default),through_zero=1(boolean),oversampling=0(oversampling)"},
    {"delay", "Delay", 9, 4.4f, 7,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),time=64(delay_time),feedback=64(default),damping=64(default)"},
    {"delay_sync", "Delay (sync)", 22, 4.4f, 7,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),time=6(time_sync),feedback=64(default),damping=64(default)"},
    {"pingpong_delay", "Ping-pong delay", 32, 7.2f, 7,
     "send=127(default),dry_wet=64(fx_dry_wet),balance=0(bus_balance),time=64(delay_time),feedback=64(default),damping=64(default)"},
    {"pingpong_delay_sync", "Ping-pong delay (sync)", 33, 7.2f, 7,
     "send=127(default),dry_wet=64(fx_dry_wet),balance=0(bus_balance),time=6(time_sync),feedback=64(default),damping=64(default)"},
    {"reverb", "Reverb", 10, 13.0f, 7,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),time=38(default),diffusion=64(default),damping=64(default)"},
    {"granular_processor", "Granular processor", 20, COMPUTED, 13,
     "bus=0(bus),send=127(default),dry_wet=64(fx_dry_wet),position=64(default),size=64(default),density=64(default),random=0(boolean),shape=13(default),diffusion=0(default),reverse=0(boolean),pitch=64(pitch_octave),feedback=0(default)"},
};
// mod: 48
const expected_module mod_expected[] = {
    {"none", "None", 0, 0.0f, 1,
     ""},
    {"lfo_simple", "Simple LFO", 3, 0.25f, 2,
     "rate=19(lfo_rate)"},
    {"lfo", "Advanced LFO", 4, 0.25f, 8,
     "rate=19(lfo_rate),trigger=2(trigger_source),shape=0(lfo_shape),variation=64(default),fade=64(lfo_fade),phase=0(default),trig_out=0(trigger_output)"},
    {"slow_lfo", "Slow LFO", 24, 0.25f, 7,
     "period=64(slow_lfo_period),trigger=2(trigger_source),shape=0(lfo_shape),variation=64(default),phase=0(default),trig_out=0(trigger_output)"},
    {"lfo_sync", "LFO (sync)", 26, 0.25f, 7,
     "period=6(time_sync),trigger=2(trigger_source),shape=0(lfo_shape),variation=64(default),phase=0(default),trig_out=0(trigger_output)"},
    {"env_simple", "Envelope", 1, 0.25f, 5,
     "attack=0(envelope_time),decay=0(envelope_time),sustain=127(default),release=0(envelope_time)"},
    {"env", "DAHDSR Envelope", 2, 0.25f, 12,
     "gate=1(gate_source),retrig=0(trigger_source),shape=64(envelope_shape),attack=0(envelope_time),decay=0(envelope_time),sustain=127(default),release=0(envelope_time),delay=0(envelope_time),hold=0(envelope_time),hard_reset=1(boolean),trig_out=0(trigger_output)"},
    {"slow_env", "Slow Envelope", 47, 0.25f, 12,
     "gate=1(gate_source),retrig=0(trigger_source),shape=64(envelope_shape),attack=0(slow_envelope_time),decay=0(slow_envelope_time),sustain=127(default),release=0(slow_envelope_time),delay=0(slow_envelope_time),hold=0(slow_envelope_time),hard_reset=1(boolean),trig_out=0(trigger_output)"},
    {"stepsequencer", "Step sequencer", 27, 0.25f, 20,
     "steps=4(sequencer_steps),trigger=17(trigger_source),reset_trigger=2(trigger_source),step1=0(default),step2=0(default),step3=0(default),step4=0(default),step5=0(default),step6=0(default),step7=0(default),step8=0(default),step9=0(default),step10=0(default),step11=0(default),step12=0(default),step13=0(default),step14=0(default),step15=0(default),step16=0(default)"},
    {"euclidean_sequencer", "Euclidean sequencer", 41, 0.01f, 7,
     "beats=80(euclidean_sequencer_proportion),steps=13(euclidean_sequencer_steps),trigger=16(trigger_source),rotation=0(euclidean_sequencer_proportion),reset_trigger=2(trigger_source),trig_out=0(trigger_output)"},
    {"hexadecimal_sequencer", "Hex sequencer", 42, 0.125f, 12,
     "part1=80(hexadecimal_sequencer_digit),part2=0(hexadecimal_sequencer_digit),trigger=16(trigger_source),part3=0(hexadecimal_sequencer_digit),part4=0(hexadecimal_sequencer_digit),reset_trigger=2(trigger_source),trig_out=0(trigger_output),part5=0(hexadecimal_sequencer_digit),part6=0(hexadecimal_sequencer_digit),part7=0(hexadecimal_sequencer_digit),part8=0(hexadecimal_sequencer_digit)"},
    {"envelope_follower", "Envelope follower", 8, 3.18f, 6,
     "input=0(audio_source),rise_time=0(glide_time),fall_time=95(glide_time),noise_floor=6(default),gain=32(gain)"},
    {"timbre_follower", "Timbre follower", 28, 4.063f, 7,
     "input=0(audio_source),rise_time=0(glide_time),fall_time=95(glide_time),noise_floor=6(default),gain=32(gain),sensitivity=64(default)"},
    {"drum_trigger", "Drum trigger", 29, 8.091f, 7,
     "input=0(audio_source),attack=0(noise_gate_attack_time),release=95(noise_gate_release_time),threshold=6(default),gain=32(gain),trigger_out=0(trigger_output)"},
    {"xform", "Xform", 5, 0.25f, 8,
     "input=0(value_source),min=0(default),max=127(default),curve=64(curve_amount),curve_type=0(curve_type),rise_time=0(glide_time),fall_time=0(glide_time)"},
    {"curve", "Curve", 6, 0.1f, 4,
     "input=0(value_source),shape=0(curve_type),amount=64(curve_amount)"},
    {"quantize", "Quantize", 7, 0.1f, 3,
     "input=0(value_source),steps=0(counter_steps)"},
    {"polarize", "Change polarity", 36, 0.07f, 3,
     "input=0(value_source),polarity_change=0(polarity_change)"},
    {"smooth", "Smooth", 15, 0.1f, 7,
     "input=0(value_source),rise_time=0(glide_time),fall_time=0(glide_time),shape=1(smooth_shape),link=0(boolean),reset_trigger=0(trigger_source)"},
    {"accumulate", "Accumulate", 16, 0.125f, 7,
     "input=0(value_source),gain=13(25percent),filter=64(default),overflow_behavior=3(overflow_behavior),reset_trigger=0(trigger_source),trig_out=0(trigger_output)"},
    {"lut16", "Lookup table", 46, 0.25f, 20,
     "input=0(value_source),steps=4(sequencer_steps),lerp=1(boolean),step1=0(default),step2=0(default),step3=0(default),step4=0(default),step5=0(default),step6=0(default),step7=0(default),step8=0(default),step9=0(default),step10=0(default),step11=0(default),step12=0(default),step13=0(default),step14=0(default),step15=0(default),step16=0(default)"},
    {"bouncing_ball", "Bouncing ball", 43, 0.15f, 7,
     "dt=64(default),restitution_coef=64(default),trigger=1(trigger_source),initial_height=127(bouncing_ball_initial_height),force=0(default),trig_out=0(trigger_output)"},
    {"bouncing_balls", "Ball impact", 44, 0.3f, 8,
     "dt=64(default),restitution_coef=64(default),trigger=1(trigger_source),initial_height=127(bouncing_ball_initial_height),force=64(default),release=32(glide_time),trig_out=0(trigger_output)"},
    {"spring_damper", "Spring-damper system", 45, 0.1f, 4,
     "input=1(value_source),damping=64(default),stiffness=64(default)"},
    {"logistic_map", "Logistic map", 35, 0.07f, 5,
     "reset_trigger=2(trigger_source),parameter=64(logistic_map_r),trigger=16(trigger_source),bipolar=1(boolean)"},
    {"tent_map", "Tent map", 38, 0.07f, 5,
     "reset_trigger=2(trigger_source),parameter=64(tent_map_mu),trigger=16(trigger_source),bipolar=1(boolean)"},
    {"circle_map", "Circle map", 37, 0.07f, 5,
     "reset_trigger=2(trigger_source),parameter=0(default),trigger=16(trigger_source),omega=42(default)"},
    {"chaotic_map", "Discrete chaotic map", 39, 0.07f, 5,
     "reset_trigger=2(trigger_source),equation=0(chaotic_map_equation),trigger=16(trigger_source),initial_value=64(default)"},
    {"cellular_automaton", "Cellular automaton", 40, 0.25f, 11,
     "reset_trigger=2(trigger_source),rule=62(cellular_automaton_rule),trigger=16(trigger_source),initial_state=0(cellular_automaton_initial_state),cell1=0(cellular_automaton_cell),cell1_out=0(trigger_output),cell2=0(cellular_automaton_cell),cell2_out=0(trigger_output),cell3=0(cellular_automaton_cell),cell3_out=0(trigger_output)"},
    {"gate_combinator", "Gate combinator", 30, 0.125f, 8,
     "gate_out=0(gate_output),op1=0(logical_operation),input1=0(gate_source),op2=0(logical_operation),input2=0(gate_source),op3=0(logical_operation),input3=0(gate_source)"},
    {"trigger_combinator", "Trigger combinator", 31, 0.125f, 8,
     "trigger_out=0(trigger_output),op1=1(trigger_operation),input1=0(trigger_source),op2=1(trigger_operation),input2=0(trigger_source),op3=1(trigger_operation),input3=0(trigger_source)"},
    {"gate2trig", "Gate to trigger", 32, 0.0625f, 4,
     "gate=1(gate_source),trigger_out_rising=0(trigger_output),trigger_out_falling=0(trigger_output)"},
    {"gate_delay", "Gate delay", 33, 0.125f, 3,
     "gate=0(gate_output),time=64(delay_time)"},
    {"trigger_delay", "Trigger delay", 34, 0.125f, 3,
     "trigger=0(trigger_output),time=64(delay_time)"},
    {"impulse", "Impulse", 17, 0.125f, 4,
     "input=0(value_source),trigger=1(trigger_source),fall_time=0(glide_time)"},
    {"count", "Count", 18, 0.1f, 6,
     "trigger=1(trigger_source),steps=16(counter_steps),wrap=1(boolean),reset=0(trigger_source),trig_out=0(trigger_output)"},
    {"time", "Time", 19, 0.1f, 4,
     "trigger=1(trigger_source),time=64(envelope_time),trig_out=0(trigger_output)"},
    {"delay", "Delay", 23, 0.125f, 3,
     "input=0(value_source),time=64(delay_time)"},
    {"latch", "Latch", 20, 0.1f, 3,
     "input=0(value_source),trigger=1(trigger_source)"},
    {"min", "Minimum", 21, 0.1f, 3,
     "input=0(value_source),trigger=1(trigger_source)"},
    {"max", "Maximum", 22, 0.1f, 3,
     "input=0(value_source),trigger=1(trigger_source)"},
    {"compare", "Compare", 25, 0.1f, 8,
     "input=0(value_source),threshold_high=70(default),threshold_low=57(default),gate_out=0(gate_output),gate_op=0(logical_operation),trig_out_high=0(trigger_output),trig_out_low=0(trigger_output)"},
    {"clamp", "Clamp", 9, 0.1f, 4,
     "input=0(value_source),min=0(default),max=0(default)"},
    {"wrap", "Wrap", 10, 0.1f, 4,
     "input=0(value_source),min=0(default),max=0(default)"},
    {"fold", "Fold", 11, 0.1f, 4,
     "input=0(value_source),min=0(default),max=0(default)"},
    {"lerp", "Interpolate", 12, 0.1f, 4,
     "input_begin=0(value_source),input_end=0(value_source),lerp=0(value_source)"},
    {"morph", "Interpolate (4-point)", 13, 0.125f, 8,
     "stop1=42(default),stop2=84(default),lerp=0(value_source),value1=64(bidirectional),value2=85(bidirectional),value3=106(bidirectional),value4=127(bidirectional)"},
    {"calculate", "Calculate", 14, 0.1f, 8,
     "input1=0(value_source),op1=0(calculate_operation),input2=0(value_source),op2=0(calculate_operation),input3=0(value_source),op3=0(calculate_operation),input4=0(value_source)"},
};
// mappings: 1
const expected_module mappings_expected[] = {
    {"mapping", "Mapping", UNTYPED, COMPUTED, 11,
     "source=0(value_source),destination_module=0(module_list),destination_param=0(param),amount=127(mapping_amount),min=0(default),max=127(default),curve=64(bidirectional),smoothing=0(glide_time),scale=127(default),sidechain=0(value_source),sidechain_amount=64(mapping_amount)"},
};

// What one section of the catalogue should look like: its place in the parameter bytes, its slots,
// and the rows of its module types. The spans only refer to the static tables, so those tables
// must outlive them, which their namespace scope ensures.
struct expected_section {
    const char* id;
    const char* name;
    // Indexed by type order. Its size is also the expected type_count, so adding a module to the
    // catalogue needs a new row in the matching array.
    std::span<const expected_module> modules;
    unsigned slots;
    // Bytes from the start of one slot to the start of the next. It bounds the parameter count of
    // the section's modules; the step sequencer, with 20 parameters, fills an entire modulator
    // slot.
    unsigned stride;
    bool typed;
    bool movable;
    // Parameter byte at which slot 0 begins: the sum of slots times stride over the sections
    // before it. Effects start at 8 * 16 + 3 * 20 = 188, so a change to an earlier section's size
    // moves the offsets after it.
    uint64_t offset;
    const metapatch_type_t* type_type; // the value type of parameter 0, typed sections only
    // Uids by type order, for typed sections; empty for the others. Entry t has to agree with the
    // uid of descriptor t and with that of value t in the type's value list.
    std::span<const unsigned char> uids;
};

// The position of a row is its section number, so the rows must follow the METAPATCH_SECTION_
// constants. The array has a fixed size: an extra row would not compile, but a forgotten one would
// compile and leave a zeroed entry at the end.
const expected_section sections[METAPATCH_SECTION_COUNT] = {
    {"general", "General", general_expected, 8, 16, false, false, 0, nullptr, {}},
    {"osc", "Oscillators", osc_expected, 3, 20, true, true, 128, &metapatch_type_osc_type, metapatch_uids_osc_type},
    {"fx", "Effects", fx_expected, 5, 20, true, true, 188, &metapatch_type_fx_type, metapatch_uids_fx_type},
    {"mod", "Modulators", mod_expected, 16, 20, true, true, 288, &metapatch_type_mod_type, metapatch_uids_mod_type},
    {"mappings", "Mappings", mappings_expected, 32, 11, false, true, 608, nullptr, {}},
};

// Renders a descriptor's parameters in the notation of the expectation rows, so one string
// comparison covers ids, order, defaults and value types. Passing 1 as first leaves out the type
// parameter; passing 0 keeps them all. With first equal to param_count the result is empty, as for
// "none".
std::string params_text(const metapatch_module_t& m, unsigned first) {
    std::string s;
    for (unsigned i = first; i < m.param_count; ++i) {
        const metapatch_param_t& p = m.params[i];
        // The test is on the text gathered so far, not on i, because the loop may begin at 1 and a
        // comma must not lead the string.
        if (!s.empty()) s += ",";
        // std::to_string writes the default as a decimal number, even when it is held in a byte. A
        // parameter without a type gives "?", so a missing type shows up as a text difference
        // instead of a null dereference here.
        s += std::string(p.id) + "=" + std::to_string(p.default_value) + "(" + (p.type ? p.type->id : "?") + ")";
    }
    return s;
}

// Calls f with the section number and a reference to the descriptor inside the catalogue array, in
// section and then type order. A failed ASSERT in a callback returns from that callback only, so
// the walk goes on to the next module, unlike the tests that loop in their own body.
template <class F>
void for_each_module(F f) {
    // The bounds come from the catalogue itself, not from the expectation rows. The tests that
    // compare type_count with the rows are what keep this walk from quietly covering fewer
    // modules.
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s)
        for (unsigned t = 0; t < metapatch_section[s].type_count; ++t) {
            // Names the section and module in the message of any check that fails inside f. The
            // trace ends with the loop pass, so it never leaks into the next module.
            SCOPED_TRACE(std::string(metapatch_section[s].id) + " " + metapatch_section[s].modules[t].id);
            f(s, metapatch_section[s].modules[t]);
        }
}

// Checks the section table against the expected rows and then checks that the numbers fit each
// other: each section has to end exactly where the next begins, and the slots have to add up to
// the module count.
TEST(MetapatchCatalogue, SectionTable) {
    unsigned total_slots = 0;
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const metapatch_section_t& got = metapatch_section[s];
        const expected_section& want = sections[s];
        SCOPED_TRACE(want.id);
        EXPECT_STREQ(got.id, want.id);
        EXPECT_STREQ(got.name, want.name);
        // The other tests index this array without checking it, so a null pointer is caught here
        // under the section's name.
        ASSERT_NE(got.modules, nullptr);
        EXPECT_EQ(got.type_count, want.modules.size());
        EXPECT_EQ(got.slot_count, want.slots);
        EXPECT_EQ(got.stride, want.stride);
        EXPECT_EQ(got.typed, want.typed);
        EXPECT_EQ(got.movable, want.movable);
        // The offsets live in a table of their own, apart from the section descriptors, so slot
        // count and stride can be right while the offset is stale. Both are tied together by the
        // end computed below.
        EXPECT_EQ(metapatch_access_section_index[s], want.offset);
        total_slots += got.slot_count;
        // The sections tile the 960 parameter bytes.
        const uint64_t end = s + 1 < METAPATCH_SECTION_COUNT ? metapatch_access_section_index[s + 1] : 960;
        // Worked for the modulators: 288 + 16 * 20 = 608, where the mappings start. For the
        // mappings: 608 + 32 * 11 = 960, the end of the parameters. A gap or an overlap between
        // sections fails here.
        EXPECT_EQ(want.offset + uint64_t(got.slot_count) * got.stride, end);
    }
    // 8 + 3 + 5 + 16 + 32 = 64 slots. The module list and the global index number the slots up to
    // this constant, so it has to move along with any slot count.
    EXPECT_EQ(total_slots, METAPATCH_MODULE_COUNT);
}

// Compares each descriptor with its row. The tables are walked in step, so the first row out of
// place usually shows as an id mismatch, followed by the fields that differ.
TEST(MetapatchCatalogue, EveryModuleTypeAsListed) {
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const expected_section& want = sections[s];
        // Fatal, because t indexes both arrays below. With unequal lengths the loop could run past
        // the end of the catalogue's array.
        ASSERT_EQ(metapatch_section[s].type_count, want.modules.size()) << want.id;
        for (unsigned t = 0; t < want.modules.size(); ++t) {
            const expected_module& e = want.modules[t];
            const metapatch_module_t& m = metapatch_section[s].modules[t];
            SCOPED_TRACE(std::string(want.id) + " " + std::to_string(t) + " " + e.id);
            EXPECT_STREQ(m.id, e.id);
            EXPECT_STREQ(m.name, e.name);
            EXPECT_EQ(m.uid, e.uid);
            // A computed cost depends on the slot's bytes, so there is no single number to compare
            // and only the presence of the function is required here. ComputedCosts and
            // OversamplingCostsRiseWithTheFactor check what those functions return.
            if (e.cost == COMPUTED) {
                EXPECT_NE(m.cost_function, nullptr);
            } else {
                // A fixed cost must come without a function: the cost used for a module is the
                // function's result whenever there is one, as
                // EveryCostAtDefaultsIsAFinitePercentage does, so a leftover function would hide
                // the number.
                EXPECT_EQ(m.cost_function, nullptr);
                // Allows only a few units in the last place of a float. A fraction such as 6.6667f
                // has to be written with the same digits in the row as in the catalogue; 6.667f
                // would fail.
                EXPECT_FLOAT_EQ(m.cost, e.cost);
            }
            // Checked before the text so that a wrong count is reported as such. Being fatal in
            // the test's own body, it also ends the walk, so later modules are not compared until
            // this one is right.
            ASSERT_EQ(m.param_count, e.param_count);
            // Typed sections skip parameter 0, which is the same "type" entry in each module and
            // is checked in DescriptorsDescribeThemselves. Untyped sections start at 0, where a
            // real parameter such as volume or source sits.
            EXPECT_EQ(params_text(m, want.typed ? 1 : 0), e.params);
        }
    }
}

// A type's uid appears in the descriptor, in the section's uid list and in the value list of the
// type parameter, with uid2order as the way back. This test keeps all four in agreement for the
// oscillators, effects and modulators.
TEST(MetapatchCatalogue, StoredUidsAgreeWithTheModuleTypeValues) {
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const expected_section& want = sections[s];
        // Must come before the dereference below: type_type is null in the rows of untyped
        // sections.
        if (!want.typed) continue;
        const metapatch_type_t& type = *want.type_type;
        // These two sizes are fatal checks because t indexes the value list and the uid list as
        // well as the descriptors.
        ASSERT_EQ(type.value_count, metapatch_section[s].type_count) << want.id;
        ASSERT_EQ(want.uids.size(), metapatch_section[s].type_count) << want.id;
        // Created anew for each section, since uids need to be unique only within one. The modal
        // resonator, for example, is uid 1 as an oscillator and as an effect, while uid 1 among
        // the modulators is the envelope.
        std::set<unsigned> seen;
        for (unsigned t = 0; t < metapatch_section[s].type_count; ++t) {
            const metapatch_module_t& m = metapatch_section[s].modules[t];
            SCOPED_TRACE(std::string(want.id) + " " + m.id);
            EXPECT_EQ(m.uid, want.uids[t]);
            EXPECT_EQ(m.uid, type.values[t].uid);
            EXPECT_STREQ(m.id, type.values[t].id);
            // Uids stay within seven bits, 0 to 127. This bound also limits the index used on
            // uid2order two lines further down, though as a non-fatal check it reports the value
            // without stopping the loop.
            EXPECT_LT(m.uid, 0x80);
            // insert reports false when the uid is already there. Two types with one uid could not
            // both be found again, because uid2order has a single entry for each uid.
            EXPECT_TRUE(seen.insert(m.uid).second) << "uid twice: " << int(m.uid);
            // The round trip from order to uid and back. For bow, order 1 has uid 30, so
            // uid2order[30] must be 1. Moving a module to another row means updating this table
            // while its uid stays the same.
            EXPECT_EQ(type.uid2order[m.uid], t);
        }
    }
}

// Checks each descriptor against itself and its surroundings, without the expectation rows: its
// own section and order, its display order, the back references of its parameters, the range of
// each default, and its adornments.
TEST(MetapatchCatalogue, DescriptorsDescribeThemselves) {
    for_each_module([](unsigned s, const metapatch_module_t& m) {
        const metapatch_section_t& section = metapatch_section[s];
        EXPECT_EQ(m.section, s);
        // Pointer subtraction gives the index within the section's array. This works because
        // for_each_module passes a reference to the element itself; a copy of the descriptor would
        // have an unrelated address.
        EXPECT_EQ(&m - section.modules, m.order);
        EXPECT_EQ(m.zero, 0);
        EXPECT_TRUE(m.short_name && *m.short_name && m.description && *m.description);
        // A slot has one byte for each parameter, so more parameters than the stride would spill
        // into the next slot. Equality is allowed: the filter bank has 20 parameters in a stride
        // of 20, and a mapping 11 in 11.
        EXPECT_LE(m.param_count, section.stride);
        EXPECT_GE(m.cost, 0.0f);
        if (section.typed) {
            // Fatal, since the next three checks read params[0].
            ASSERT_GE(m.param_count, 1);
            EXPECT_STREQ(m.params[0].id, "type");
            EXPECT_EQ(m.params[0].type, sections[s].type_type);
            // Order 0 is "none" in the typed sections, so a slot left at its defaults holds no
            // module.
            EXPECT_EQ(m.params[0].default_value, 0);
        }
        // The display order is a permutation of the parameters, ended by 32,
        // and each parameter knows its position in it.
        ASSERT_NE(m.display_order, nullptr);
        // Collects the parameter indexes met so far. Together with the range check and the number
        // of passes, the absence of duplicates proves a permutation: param_count different values
        // below param_count must be all of them.
        std::set<unsigned> shown;
        for (unsigned pos = 0; pos < m.param_count; ++pos) {
            // display_order goes from position to parameter index, while display_position goes
            // from parameter to position. The two are stored separately, and the last check in
            // this loop makes them inverses, so changing one means changing the other.
            const unsigned index = m.display_order[pos];
            // Fatal because index is used on params right after. A list that ended too early would
            // give METAPATCH_DISPLAY_END here, which is no valid parameter index.
            ASSERT_LT(index, m.param_count);
            EXPECT_TRUE(shown.insert(index).second);
            EXPECT_EQ(m.params[index].display_position, pos);
        }
        // The end mark sits after the last position, so the array needs param_count + 1 entries.
        // Code that walks the list up to the mark depends on it, as would a module that has gained
        // a parameter.
        EXPECT_EQ(m.display_order[m.param_count], METAPATCH_DISPLAY_END);
        for (unsigned i = 0; i < m.param_count; ++i) {
            const metapatch_param_t& p = m.params[i];
            SCOPED_TRACE(p.id);
            // A parameter carries its own index and its module's order, so a pointer to one is
            // enough to find its byte and its module. Inserting a parameter in the middle means
            // renumbering those after it.
            EXPECT_EQ(p.index, i);
            EXPECT_EQ(p.module_order, m.order);
            EXPECT_TRUE(p.name && *p.name && p.short_name && *p.short_name && p.description && *p.description);
            // Fatal, as the type is dereferenced next. For an ordinal type the default is a
            // position in the value list, so it must be below value_count; for the other kinds it
            // must lie between min and max, both included.
            ASSERT_NE(p.type, nullptr);
            // The default is a value of its type.
            if (p.type->kind == METAPATCH_KIND_ORDINAL)
                EXPECT_LT(p.default_value, p.type->value_count);
            else
                EXPECT_TRUE(p.type->min <= p.default_value && p.default_value <= p.type->max)
                    << int(p.default_value) << " in " << int(p.type->min) << ".." << int(p.type->max);
        }
        for (unsigned k = 0; k < m.adornment_count; ++k) {
            EXPECT_TRUE(m.adornments[k].text && *m.adornments[k].text);
            // An adornment covers the parameters from first to last, both included, so first equal
            // to last is a valid span of one. With last below param_count, the whole span lies
            // inside the module.
            EXPECT_LE(m.adornments[k].first, m.adornments[k].last);
            EXPECT_LT(m.adornments[k].last, m.param_count);
        }
    });
}

// Rebuilds the destination set of each module from the mappable flags of its parameter types and
// from its additional destinations, then compares it with the stored list. The order of the list
// is not covered by this comparison; other tests pin it for particular modules.
TEST(MetapatchCatalogue, MappingDestinationsAreTheMappableParametersAndTheAdditionalOnes) {
    for_each_module([](unsigned s, const metapatch_module_t& m) {
        std::set<unsigned> want;
        // In typed sections the loop starts at 1, so the type byte is never expected as a
        // destination, whatever its type says about being mappable.
        for (unsigned i = metapatch_section[s].typed ? 1 : 0; i < m.param_count; ++i)
            if (m.params[i].type->mappable) want.insert(i);
        // Parameters and additional destinations share one number range: values below
        // METAPATCH_ADDITIONAL_DEST are parameter indexes, and from there on the offset is the
        // position in the additional array. The patch module's expression is 32 + 0.
        for (unsigned k = 0; k < m.additional_count; ++k) want.insert(METAPATCH_ADDITIONAL_DEST + k);
        std::set<unsigned> got;
        for (unsigned d = 0; d < m.destination_count; ++d) {
            const unsigned e = m.destinations[d];
            // The set would swallow a repeated entry, and the comparison with want would still
            // pass, so duplicates have to be caught while inserting.
            EXPECT_TRUE(got.insert(e).second) << "listed twice: " << e;
            if (e < METAPATCH_ADDITIONAL_DEST)
                EXPECT_LT(e, m.param_count);
            else
                EXPECT_LT(e - METAPATCH_ADDITIONAL_DEST, m.additional_count);
        }
        EXPECT_EQ(got, want);
        // The pointer is null exactly when the count is zero. A module without destinations has no
        // array, and a non-null pointer promises at least one entry.
        EXPECT_EQ(m.destinations == nullptr, m.destination_count == 0);
        for (unsigned k = 0; k < m.additional_count; ++k) {
            const metapatch_additional_destination_t& a = m.additional[k];
            EXPECT_TRUE(a.id && *a.id && a.name && *a.name && a.short_name && *a.short_name && a.type);
        }
    });
}

// The builder derives destination lists from its own list of mappable type
// ids; it must say what the types say of themselves.
TEST(MetapatchCatalogue, BuilderKnowsWhichTypesAreMappable) {
    // Holds the builder's ids as strings, so that a repeat is recognised by its text. A set of
    // const char* would compare addresses and could miss two equal ids.
    std::set<std::string> listed;
    for (const char* id : metapatch_catalogue::mappable_type_ids) EXPECT_TRUE(listed.insert(id).second) << id;
    // Here the walk includes parameter 0 of typed sections, so the types that select a module must
    // also agree with the builder. The check works in both directions: a mappable type missing
    // from the list fails, and so does a listed type that is not mappable.
    for_each_module([](unsigned, const metapatch_module_t& m) {
        for (unsigned i = 0; i < m.param_count; ++i)
            EXPECT_EQ(m.params[i].type->mappable == 1, metapatch_catalogue::mappable(m.params[i].type->id))
                << m.params[i].type->id;
    });
}

// Pins the order of the lists for the patch module, which the generic tests leave open because
// they accept any permutation and compare destinations as sets.
TEST(MetapatchCatalogue, GeneralModuleDisplayOrderAndDestinations) {
    const metapatch_module_t& general = metapatch_section_general_module[0];
    // Read as position to parameter index: glide_time (4) and glide_type (5) come first, then
    // semitone and fine, and volume only at position 4. That is why volume's display_position
    // below is 4 although its index is 0.
    const unsigned char order[] = {4, 5, 2, 3, 0, 1, 6, 7, METAPATCH_DISPLAY_END};
    // sizeof gives the number of entries because each is one byte. With the end mark included
    // there are 9 entries for 8 parameters; changing the element type would break this bound.
    for (unsigned i = 0; i < sizeof order; ++i) EXPECT_EQ(general.display_order[i], order[i]) << i;
    EXPECT_STREQ(general.params[0].id, "volume");
    EXPECT_EQ(general.params[0].display_position, 4);
    EXPECT_STREQ(general.params[0].name, "Volume");
    EXPECT_STREQ(general.params[0].short_name, "VOLUME");
    EXPECT_STREQ(general.params[0].description, "The volume of the entire patch");
    EXPECT_STREQ(general.short_name, "PATCH");
    EXPECT_STREQ(general.description, "Global patch parameters");

    const std::vector<unsigned char> destinations(general.destinations, general.destinations + general.destination_count);
    // 32 is the additional destination, listed first, followed by volume, semitone, fine and
    // glide_time. The indexes 1, 5, 6 and 7 are absent because color, glide_type, tuning and
    // polyphony_mode have types that take no mapping.
    EXPECT_EQ(destinations, (std::vector<unsigned char>{32, 0, 2, 3, 4}));
    ASSERT_EQ(general.additional_count, 1);
    EXPECT_STREQ(general.additional[0].id, "expression");
    EXPECT_STREQ(general.additional[0].name, "OSC Expression");
}

// What a mapping's (destination_module, destination_param) pair names.
struct resolved {
    // Descriptor of the module now in the slot, or null when the lookup gives none. It is returned
    // even if the position is out of range, so a caller can tell the two cases apart.
    const metapatch_module_t* module;
    // An entry of the module's destination list: a parameter index, or METAPATCH_ADDITIONAL_DEST
    // plus a position in the additional array. 0xFF means that the pair names no destination.
    unsigned entry;
};
// Follows a mapping's two bytes in the steps needed to interpret them: list value to section and
// slot, slot to the module it holds in this patch, then position to an entry of that module's
// destinations. list_value indexes the table directly, so it must be below METAPATCH_MODULE_COUNT.
resolved resolve(const unsigned char* patch, unsigned char list_value, unsigned char position) {
    // The patch is needed because the type byte of a slot decides which descriptor applies. The
    // same pair of bytes can therefore name another destination once the slot's type changes.
    const metapatch_module_t* module = metapatch_module(patch, metapatch_module_list_value_to_coords[list_value]);
    // The null test has to come first, as the second half reads the descriptor. A module without
    // destinations has a count of 0, so position 0 already ends here and the null destinations
    // pointer is not read.
    if (!module || position >= module->destination_count) return {module, 0xFF};
    return {module, module->destinations[position]};
}

// Follows pairs through resolve for the general modules in a default patch, then for an oscillator
// slot whose type the test sets itself.
TEST(MetapatchCatalogue, MappingDestinationsResolveToTheRightSlots) {
    patch_t p = patch_default();
    struct {
        unsigned char general_slot;
        const char* module;
        // Position within the destination list, not a parameter index. For the reverb, position 0
        // is send, its parameter 1, since bypass takes no mapping. Additional destinations have no
        // fixed place either: expression comes first in the patch module, while the matrix lists
        // morph before out1.
        unsigned char position;
        const char* destination; // parameter id or additional destination id
    } cases[] = {
        {0, "general", 0, "expression"},
        {0, "general", 1, "volume"},
        {0, "general", 3, "fine"},
        {4, "reverb", 0, "send"},
        {5, "arp", 0, "gate"},
        {6, "macros", 0, "morph"},
        {6, "macros", 1, "out1"},
        {6, "macros", 4, "out4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        // The slot has to be turned into its list value, because the two numberings differ within
        // the general section: the arpeggiator is slot 5 but value 7, and the matrix is slot 6 but
        // value 5.
        const unsigned char value = metapatch.module_list_value[METAPATCH_SECTION_GENERAL][c.general_slot];
        const resolved r = resolve(p.param, value, c.position);
        ASSERT_NE(r.module, nullptr);
        EXPECT_STREQ(r.module->id, c.module);
        // Fatal, because 0xFF would count as an additional destination below and index that array
        // at 255 - 32 = 223.
        ASSERT_NE(r.entry, 0xFFu);
        // The two kinds of entry are looked up in different arrays. The offset must be taken off
        // before indexing additional: 32 for the patch module becomes additional[0], its
        // expression.
        const char* id = r.entry < METAPATCH_ADDITIONAL_DEST ? r.module->params[r.entry].id
                                                             : r.module->additional[r.entry - METAPATCH_ADDITIONAL_DEST].id;
        EXPECT_STREQ(id, c.destination);
    }
    // The alternate matrix holds only macro bytes, which no mapping modulates.
    EXPECT_EQ(resolve(p.param, metapatch.module_list_value[0][7], 0).entry, 0xFFu);
    // An oscillator's own expression follows its mappable parameters (semitone, fine).
    unsigned char* osc = metapatch_module_param(p.param, {METAPATCH_SECTION_OSC, 2});
    // Writing the type byte puts a sine oscillator into the third slot. This has to happen before
    // the call to resolve, which reads the type from these bytes.
    osc[0] = metapatch_type_osc_type_sine;
    // The sine's list is semitone at 0, fine at 1 and expression at 2; pitch_source is left out as
    // not mappable. Position 2 is therefore the first additional destination.
    const resolved sine = resolve(p.param, metapatch_type_module_list_osc3, 2);
    ASSERT_NE(sine.module, nullptr);
    EXPECT_STREQ(sine.module->id, "sine");
    EXPECT_EQ(sine.entry, METAPATCH_ADDITIONAL_DEST);
}

// Checks the single numbering that mappings use to name a module, first on chosen values at the
// edges of the sections and then as a one-to-one relation over all slots.
TEST(MetapatchCatalogue, ModuleListValues) {
    // Sections follow each other without gaps: oscillators from 8, effects from 11, modulators
    // from 16 and mappings from 32. Only the general section is reordered, with slots 5, 6 and 7
    // at values 7, 5 and 6.
    struct {
        unsigned char section, slot, value;
    } cases[] = {
        {0, 0, 0}, {0, 4, 4}, {0, 5, 7}, {0, 6, 5}, {0, 7, 6}, {1, 0, 8}, {1, 2, 10}, {2, 0, 11},
        {2, 4, 15}, {3, 0, 16}, {3, 15, 31}, {4, 0, 32}, {4, 1, 33}, {4, 31, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.slot));
        EXPECT_EQ(metapatch.module_list_value[c.section][c.slot], c.value);
        // The same case is checked in reverse. The two directions are separate tables, so changing
        // the numbering in one requires the same change in the other.
        EXPECT_EQ(metapatch_module_list_value_to_coords[c.value].section, c.section);
        EXPECT_EQ(metapatch_module_list_value_to_coords[c.value].slot, c.slot);
    }
    EXPECT_EQ(metapatch.module_list_type, &metapatch_type_module_list);
    // Compares addresses, not contents: the index object has to refer to the table itself, so that
    // code going through either name reads the same data.
    EXPECT_EQ(metapatch.module_list_value_to_coords, metapatch_module_list_value_to_coords);
    EXPECT_EQ(metapatch_type_module_list.value_count, METAPATCH_MODULE_COUNT);
    // Every value names one slot, and every slot has one value.
    std::set<std::pair<unsigned, unsigned>> slots;
    for (unsigned v = 0; v < METAPATCH_MODULE_COUNT; ++v) {
        const metapatch_module_coords_t c = metapatch_module_list_value_to_coords[v];
        // Both range checks are fatal because the coordinates index metapatch_section and
        // module_list_value straight after.
        ASSERT_LT(c.section, METAPATCH_SECTION_COUNT);
        ASSERT_LT(c.slot, metapatch_section[c.section].slot_count);
        // If each value leads to a slot that leads back to the same value, no two values can share
        // a slot. The size of the set below then shows that the 64 values use 64 different slots,
        // which is all there are.
        EXPECT_EQ(metapatch.module_list_value[c.section][c.slot], v);
        slots.insert({c.section, c.slot});
    }
    EXPECT_EQ(slots.size(), METAPATCH_MODULE_COUNT);
}

// Checks the lookup tables gathered in the metapatch object: links to the section and presentation
// tables, and the two directions between a slot's coordinates and its global index.
TEST(MetapatchCatalogue, IndexObject) {
    EXPECT_EQ(metapatch.version, 1u);
    EXPECT_EQ(metapatch.sections, metapatch_section);
    EXPECT_EQ(metapatch.presentation, metapatch_presentation_section);
    // The first four sections take 8 + 3 + 5 + 16 = 32 slots, so global index 32 is the first
    // mapping and 33 the second, slot 1.
    EXPECT_EQ(metapatch.coords[33].section, METAPATCH_SECTION_MAPPINGS);
    EXPECT_EQ(metapatch.coords[33].slot, 1);
    // The global index keeps slot order, so the arpeggiator is 5 here although its module list
    // value is 7. The two numbers must not be swapped, even though they agree for slots outside
    // the end of the general section.
    EXPECT_EQ(metapatch.global_index[METAPATCH_SECTION_GENERAL][5], 5);
    // Expected global index of the next real slot. It runs on across sections and advances only
    // for slots that exist.
    unsigned global = 0;
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s)
        for (unsigned slot = 0; slot < METAPATCH_MAX_SLOTS; ++slot) {
            // The tables have METAPATCH_MAX_SLOTS columns for each section, but most sections use
            // fewer. The unused cells must hold the no-index mark, or a slot that does not exist,
            // such as a fourth oscillator, would seem to name a real module.
            if (slot >= metapatch_section[s].slot_count) {
                EXPECT_EQ(metapatch.global_index[s][slot], METAPATCH_NO_GLOBAL_INDEX);
                EXPECT_EQ(metapatch.module_list_value[s][slot], METAPATCH_NO_GLOBAL_INDEX);
                // Skips the counter as well, so the unused cells leave no holes in the numbering.
                continue;
            }
            // Global indexes count the slots in section order.
            EXPECT_EQ(metapatch.global_index[s][slot], global);
            // coords is the way back from a global index. Both directions are checked with the
            // same counter, so they cannot drift apart by the same amount unnoticed.
            EXPECT_EQ(metapatch.coords[global].section, s);
            EXPECT_EQ(metapatch.coords[global].slot, slot);
            ++global;
        }
    // Shows that the loop met as many slots as the module count says, which also means
    // METAPATCH_MAX_SLOTS is wide enough for the largest section.
    EXPECT_EQ(global, METAPATCH_MODULE_COUNT);
}

// Checks the layout of eight pages with eight positions each, and the reverse tables that give the
// page and position of a slot. The 64 places hold each module slot once.
TEST(MetapatchCatalogue, PresentationPages) {
    using c = metapatch_module_coords_t;
    const struct {
        const char* name;
        // Slots in the order shown on the page. The first page puts slots 6 and 7 before slot 5,
        // the same reordering as in the module list. Page * 8 + position thus gives the list
        // value: the last effect, {2, 4}, is on page 1 at position 7, hence 15.
        c slots[8];
    } pages[8] = {
        {"General", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 6}, {0, 7}, {0, 5}}},
        {"Oscillators / Effects", {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"Modulators 1 to 8", {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}}},
        {"Modulators 9 to 16", {{3, 8}, {3, 9}, {3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 14}, {3, 15}}},
        {"Mappings 1 to 8", {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}}},
        {"Mappings 9 to 16", {{4, 8}, {4, 9}, {4, 10}, {4, 11}, {4, 12}, {4, 13}, {4, 14}, {4, 15}}},
        {"Mappings 17 to 24", {{4, 16}, {4, 17}, {4, 18}, {4, 19}, {4, 20}, {4, 21}, {4, 22}, {4, 23}}},
        {"Mappings 25 to 32", {{4, 24}, {4, 25}, {4, 26}, {4, 27}, {4, 28}, {4, 29}, {4, 30}, {4, 31}}},
    };
    for (unsigned page = 0; page < 8; ++page) {
        SCOPED_TRACE(pages[page].name);
        EXPECT_STREQ(metapatch_presentation_section[page].name, pages[page].name);
        for (unsigned pos = 0; pos < 8; ++pos) {
            const c want = pages[page].slots[pos];
            const c got = metapatch_presentation_section[page].slots[pos];
            EXPECT_EQ(got.section, want.section) << pos;
            EXPECT_EQ(got.slot, want.slot) << pos;
            // The reverse tables are indexed by the expected coordinates, not by those just read,
            // so a wrong entry in the page table does not also change which cells are checked
            // here.
            EXPECT_EQ(metapatch.page[want.section][want.slot], page);
            EXPECT_EQ(metapatch.position[want.section][want.slot], pos);
        }
    }
}

// Computed costs, each through the module's own descriptor and bytes.
struct cost_case {
    // One call of a cost function: the module to cost, the bytes that differ from its defaults,
    // and the result to expect.
    unsigned char section;
    // Order of the type within its section, as used to index the descriptors, not its uid. In
    // untyped sections it selects the descriptor and is not written to the slot.
    unsigned char type;
    std::vector<std::pair<const char*, unsigned char>> settings; // parameter id = byte
    // Read by ComputedCosts only. cost_of does not look at it, which is why the oversampling test
    // can pass 0 and compare with a table instead.
    float cost;
};

// Builds a slot as a patch would hold it and runs the module's own cost function on it. Setting
// parameters by id instead of by index means that the test also fails when a cost function reads
// the byte of the wrong parameter.
float cost_of(const cost_case& c) {
    const metapatch_module_t& m = metapatch_section[c.section].modules[c.type];
    unsigned char slot[METAPATCH_MAX_PARAMS] = {};
    // Defaults go in first and the settings override them afterwards, so a case needs to name only
    // the parameters that matter to it. In the other order the settings would be lost.
    for (unsigned i = 0; i < m.param_count; ++i) slot[i] = m.params[i].default_value;
    // The default of the type parameter is 0, "none", so the real type has to be written over it.
    // Untyped sections must skip this: their byte 0 is an ordinary parameter, such as a mapping's
    // source.
    if (metapatch_section[c.section].typed) slot[0] = c.type;
    for (const auto& [id, value] : c.settings) {
        unsigned i = 0;
        while (i < m.param_count && std::strcmp(m.params[i].id, id) != 0) ++i;
        // EXPECT is used because ASSERT needs a function that returns void. The search stops at
        // param_count when no id matches, and since an EXPECT does not leave the function, the
        // write below has its own check.
        EXPECT_LT(i, m.param_count) << m.id << " has no " << id;
        if (i < m.param_count) slot[i] = value;
    }
    EXPECT_NE(m.cost_function, nullptr) << m.id;
    // Without a function the result is -1, which lies outside the range of a real cost, so the
    // caller's comparison fails too and the missing function is not taken for a free module.
    return m.cost_function ? m.cost_function(slot, &m) : -1.0f;
}

// The expected values are the constants of metapatch_cost, so the cases test which constant a
// setting selects rather than the constants themselves. Changing a measured cost needs no edit
// here, while changing a threshold or a table's layout does.
TEST(MetapatchCatalogue, ComputedCosts) {
    namespace k = metapatch_cost;
    using namespace metapatch_catalogue;
    constexpr unsigned char G = METAPATCH_SECTION_GENERAL, O = METAPATCH_SECTION_OSC, F = METAPATCH_SECTION_FX,
                            M = METAPATCH_SECTION_MAPPINGS;
    // The quadratic A * d * d + B * d + C for the dense range, written out separately from the
    // cost function so that the two can be compared.
    const auto granular = [](float d) { return (k::GRANULAR_A * d + k::GRANULAR_B) * d + k::GRANULAR_C; };
    // Resonator tables are indexed by voices - 1 and by quality, with bytes outside the tables
    // held to their edges: voices 2 and quality 3 give [1][3], while voices 0 and quality 9 give
    // [0][4]. For the string resonator and the compressor, the second choice is zero against
    // non-zero, so structure 127 costs the same as structure 1. Densities 25/26 and 51/52 lie on
    // both sides of a threshold, as density / 128, except that 127 counts as 1.0.
    const cost_case cases[] = {
        {G, 4, {{"bypass", 0}}, k::GENERAL_REVERB},
        {G, 4, {{"bypass", 1}}, 0.0f},
        {M, 0, {{"source", 0}}, 0.0f},
        {M, 0, {{"source", 1}}, k::MAPPING},
        {M, 0, {{"source", 46}}, k::MAPPING},
        {O, metapatch_type_osc_type_artin_x3, {{"waveform", 0}}, k::ARTIN_X3_OTHER},
        {O, metapatch_type_osc_type_artin_x3, {{"waveform", 1}}, k::ARTIN_X3_BY_WAVEFORM[1]},
        {O, metapatch_type_osc_type_artin_x3, {{"waveform", 4}}, k::ARTIN_X3_BY_WAVEFORM[4]},
        {O, metapatch_type_osc_type_artin_x3, {{"waveform", 100}}, k::ARTIN_X3_OTHER},
        {O, metapatch_type_osc_type_melodica, {{"oversampling", 0}}, k::MELODICA[0]},
        {O, metapatch_type_osc_type_melodica, {{"oversampling", 1}}, k::MELODICA[1]},
        {O, metapatch_type_osc_type_modal_resonator, {{"voices", 1}, {"quality", 0}}, k::MODAL_RESONATOR[0][0]},
        {O, metapatch_type_osc_type_modal_resonator, {{"voices", 2}, {"quality", 3}}, k::MODAL_RESONATOR[1][3]},
        {O, metapatch_type_osc_type_modal_resonator, {{"voices", 3}, {"quality", 4}}, k::MODAL_RESONATOR[2][4]},
        {O, metapatch_type_osc_type_modal_resonator, {{"voices", 0}, {"quality", 9}}, k::MODAL_RESONATOR[0][4]},
        {F, metapatch_type_fx_type_modal_resonator, {{"voices", 3}, {"quality", 1}}, k::MODAL_RESONATOR[2][1]},
        {O, metapatch_type_osc_type_string_resonator, {{"voices", 1}, {"structure", 0}}, k::STRING_RESONATOR[0][0]},
        {O, metapatch_type_osc_type_string_resonator, {{"voices", 2}, {"structure", 1}}, k::STRING_RESONATOR[1][1]},
        {F, metapatch_type_fx_type_string_resonator, {{"voices", 3}, {"structure", 0}}, k::STRING_RESONATOR[2][0]},
        {F, metapatch_type_fx_type_string_resonator, {{"voices", 3}, {"structure", 127}}, k::STRING_RESONATOR[2][1]},
        {F, metapatch_type_fx_type_compressor, {{"lookahead", 0}}, k::COMPRESSOR[0]},
        {F, metapatch_type_fx_type_compressor, {{"lookahead", 3}}, k::COMPRESSOR[1]},
        {F, metapatch_type_fx_type_noise_gate, {{"inverted", 0}}, k::NOISE_GATE[0]},
        {F, metapatch_type_fx_type_noise_gate, {{"inverted", 1}}, k::NOISE_GATE[1]},
        {F, metapatch_type_fx_type_granular_processor, {{"density", 0}}, k::GRANULAR_SPARSE},
        {F, metapatch_type_fx_type_granular_processor, {{"density", 25}}, k::GRANULAR_SPARSE},   // d 0.195
        {F, metapatch_type_fx_type_granular_processor, {{"density", 26}}, k::GRANULAR_MEDIUM},   // d 0.203
        {F, metapatch_type_fx_type_granular_processor, {{"density", 51}}, k::GRANULAR_MEDIUM},   // d 0.398
        {F, metapatch_type_fx_type_granular_processor, {{"density", 52}}, granular(52 / 128.0f)},
        {F, metapatch_type_fx_type_granular_processor, {{"density", 127}}, granular(1.0f)},
    };
    for (const cost_case& c : cases) {
        // Only the first setting is named in the trace, so cases with two settings put the voices
        // there. The empty check keeps settings[0] from being read when a case has none.
        SCOPED_TRACE(std::string(metapatch_section[c.section].modules[c.type].id) + " " +
                     (c.settings.empty() ? "" : c.settings[0].first) + "=" +
                     (c.settings.empty() ? "" : std::to_string(c.settings[0].second)));
        EXPECT_FLOAT_EQ(cost_of(c), c.cost);
    }
    // The quadratic meets the medium constant where it takes over.
    EXPECT_NEAR(granular(k::GRANULAR_MEDIUM_END), k::GRANULAR_MEDIUM, 1e-3);
    // At full density d is 1, so the formula reduces to A + B + C. The number is written out here,
    // which makes this a check on the coefficients themselves and one to update along with them.
    EXPECT_NEAR(granular(1.0f), 48.1958f, 1e-3);
}

// Covers the effects whose cost depends on the oversampling byte alone. Each must pick its cost
// from its own table, and the table must rise strictly, since a higher factor means more work.
TEST(MetapatchCatalogue, OversamplingCostsRiseWithTheFactor) {
    namespace k = metapatch_cost;
    const struct {
        unsigned char type;
        // Points to the module's cost table, which must have at least three entries, one for each
        // oversampling setting. The pointer carries no length, so the loop below relies on that.
        const float* costs;
    } cases[] = {
        {metapatch_type_fx_type_fm_operator, k::FM_OPERATOR},
        {metapatch_type_fx_type_crossfolder, k::CROSSFOLDER},
        {metapatch_type_fx_type_ringmod, k::RINGMOD},
        {metapatch_type_fx_type_xormod, k::XORMOD},
        {metapatch_type_fx_type_cmpmod, k::CMPMOD},
        {metapatch_type_fx_type_crossfader_drive, k::CROSSFADER_DRIVE},
        {metapatch_type_fx_type_saturating_amplifier, k::SATURATING_AMPLIFIER},
        {metapatch_type_fx_type_drive, k::DRIVE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(metapatch_section_fx_module[c.type].id);
        // Settings 0, 1 and 2 index the table directly. The other parameters stay at their
        // defaults, so a difference between the three results can only come from this byte.
        for (unsigned char os = 0; os < 3; ++os)
            EXPECT_FLOAT_EQ(cost_of({METAPATCH_SECTION_FX, c.type, {{"oversampling", os}}, 0}), c.costs[os]) << int(os);
        // Strict order also gives meaning to the check after it: with [2] as the highest cost,
        // holding byte 3 to the last entry is the cautious estimate.
        EXPECT_LT(c.costs[0], c.costs[1]);
        EXPECT_LT(c.costs[1], c.costs[2]);
        // A byte past the list is estimated as the most expensive setting.
        EXPECT_FLOAT_EQ(cost_of({METAPATCH_SECTION_FX, c.type, {{"oversampling", 3}}, 0}), c.costs[2]);
    }
}

// Covers fixed and computed costs alike for the whole catalogue, including module types that have
// no case of their own above, with the slot left at its default bytes.
TEST(MetapatchCatalogue, EveryCostAtDefaultsIsAFinitePercentage) {
    for_each_module([](unsigned s, const metapatch_module_t& m) {
        unsigned char slot[METAPATCH_MAX_PARAMS] = {};
        for (unsigned i = 0; i < m.param_count; ++i) slot[i] = m.params[i].default_value;
        // Uses the descriptor's own order as the type byte, so the slot looks as it would right
        // after the module has been chosen. Without this, a cost function would see a slot marked
        // as "none".
        if (metapatch_section[s].typed) slot[0] = m.order;
        // The function wins over the fixed number when both could apply; the fixed cost is read
        // only when there is no function.
        const float cost = m.cost_function ? m.cost_function(slot, &m) : m.cost;
        EXPECT_TRUE(std::isfinite(cost));
        EXPECT_GE(cost, 0.0f);
        // One module at its defaults must stay below the whole budget of 100 percent. Of the fixed
        // costs listed above, the highest is 69, so a failure here points to a misplaced decimal
        // or a wrong table entry.
        EXPECT_LT(cost, 100.0f);
    });
}

} // namespace
