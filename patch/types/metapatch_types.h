// Every value type of the layout tables, each a `metapatch_type_t` named
// `metapatch_type_` followed by its id, and the enums of the ordinal types:
// one enumerator per value, equal to its order (the in-memory value).
#pragma once

#include "patch/metapatch.h"

// Parameters refer to these objects by pointer (`metapatch_param_t::type`), and the record code
// acts on the `kind` it finds there: an ordinal byte is translated between stored id and order, a
// range byte is clamped to `min`..`max` on reading. The enumerators below are orders, so they can
// be renumbered without touching stored patches as long as the tables that translate ids follow;
// the ids in files must keep their meaning.
extern const metapatch_type_t metapatch_type_25percent;
extern const metapatch_type_t metapatch_type_arpeggiator_enabled;
extern const metapatch_type_t metapatch_type_arpeggiator_gate;
extern const metapatch_type_t metapatch_type_arpeggiator_mode;
extern const metapatch_type_t metapatch_type_arpeggiator_offset;
extern const metapatch_type_t metapatch_type_arpeggiator_repeats;
extern const metapatch_type_t metapatch_type_arpeggiator_swing;
// Its values are the 14 clock divisions of `time_sync` plus METAPATCH_ARPEGGIATOR_TIME_EXTERNAL,
// so an order of this type can lie one past the last `metapatch_type_time_sync_t`.
extern const metapatch_type_t metapatch_type_arpeggiator_time;
extern const metapatch_type_t metapatch_type_artin_fm_topology;
// Shares `metapatch_type_artin_square_saw_t` with `artin_sync_waveform`, so a change to that enum
// affects both types.
extern const metapatch_type_t metapatch_type_artin_sub_waveform;
extern const metapatch_type_t metapatch_type_artin_sync_waveform;
extern const metapatch_type_t metapatch_type_artin_wtbl_wavetable;
extern const metapatch_type_t metapatch_type_artin_x3_detune;
extern const metapatch_type_t metapatch_type_artin_x3_waveform;
extern const metapatch_type_t metapatch_type_artin_zpdf_mode;
extern const metapatch_type_t metapatch_type_audio_source;
extern const metapatch_type_t metapatch_type_bidirectional;
extern const metapatch_type_t metapatch_type_bitcrusher_depth;
extern const metapatch_type_t metapatch_type_bitcrusher_reduction;
extern const metapatch_type_t metapatch_type_boolean;
extern const metapatch_type_t metapatch_type_booster_amount;
extern const metapatch_type_t metapatch_type_bouncing_ball_initial_height;
extern const metapatch_type_t metapatch_type_bus;
extern const metapatch_type_t metapatch_type_bus_balance;
extern const metapatch_type_t metapatch_type_bus_with_both;
extern const metapatch_type_t metapatch_type_calculate_operation;
extern const metapatch_type_t metapatch_type_cellular_automaton_cell;
extern const metapatch_type_t metapatch_type_cellular_automaton_initial_state;
extern const metapatch_type_t metapatch_type_cellular_automaton_rule;
extern const metapatch_type_t metapatch_type_chaotic_map_equation;
extern const metapatch_type_t metapatch_type_chorus_modulation_amount;
extern const metapatch_type_t metapatch_type_chorus_rate;
extern const metapatch_type_t metapatch_type_chorus_time;
extern const metapatch_type_t metapatch_type_color;
extern const metapatch_type_t metapatch_type_compressor_attack_time;
extern const metapatch_type_t metapatch_type_compressor_knee_width;
// Shares `metapatch_type_lookahead_t` with `noise_gate_lookahead`; the orders there are not
// milliseconds.
extern const metapatch_type_t metapatch_type_compressor_lookahead;
extern const metapatch_type_t metapatch_type_compressor_makeup_gain;
extern const metapatch_type_t metapatch_type_compressor_ratio;
extern const metapatch_type_t metapatch_type_compressor_release_time;
extern const metapatch_type_t metapatch_type_compressor_threshold;
extern const metapatch_type_t metapatch_type_counter_steps;
extern const metapatch_type_t metapatch_type_curve_amount;
extern const metapatch_type_t metapatch_type_curve_type;
extern const metapatch_type_t metapatch_type_debounce_time;
extern const metapatch_type_t metapatch_type_default;
extern const metapatch_type_t metapatch_type_delay_time;
extern const metapatch_type_t metapatch_type_envelope_fade;
extern const metapatch_type_t metapatch_type_envelope_shape;
extern const metapatch_type_t metapatch_type_envelope_time;
extern const metapatch_type_t metapatch_type_envelope_time_influence;
extern const metapatch_type_t metapatch_type_euclidean_sequencer_proportion;
extern const metapatch_type_t metapatch_type_euclidean_sequencer_steps;
extern const metapatch_type_t metapatch_type_filter_cutoff;
extern const metapatch_type_t metapatch_type_filter_ladder_mode;
extern const metapatch_type_t metapatch_type_filter_svf_mode;
extern const metapatch_type_t metapatch_type_fm_operator_scale;
extern const metapatch_type_t metapatch_type_fx_dry_wet;
extern const metapatch_type_t metapatch_type_fx_type;
extern const metapatch_type_t metapatch_type_gain;
extern const metapatch_type_t metapatch_type_gate_output;
extern const metapatch_type_t metapatch_type_gate_source;
extern const metapatch_type_t metapatch_type_glide_time;
extern const metapatch_type_t metapatch_type_glide_type;
extern const metapatch_type_t metapatch_type_hexadecimal_sequencer_digit;
extern const metapatch_type_t metapatch_type_keyfollow;
extern const metapatch_type_t metapatch_type_lerp_amount;
extern const metapatch_type_t metapatch_type_lfo_fade;
extern const metapatch_type_t metapatch_type_lfo_rate;
extern const metapatch_type_t metapatch_type_lfo_shape;
extern const metapatch_type_t metapatch_type_logical_operation;
extern const metapatch_type_t metapatch_type_logistic_map_r;
extern const metapatch_type_t metapatch_type_macro;
extern const metapatch_type_t metapatch_type_mapping_amount;
extern const metapatch_type_t metapatch_type_mod_type;
extern const metapatch_type_t metapatch_type_modal_resonator_quality;
extern const metapatch_type_t metapatch_type_modal_resonator_voice_count;
extern const metapatch_type_t metapatch_type_module_list;
extern const metapatch_type_t metapatch_type_morph_amount;
extern const metapatch_type_t metapatch_type_noise_gate_attack_time;
extern const metapatch_type_t metapatch_type_noise_gate_hold_time;
extern const metapatch_type_t metapatch_type_noise_gate_hysteresis;
extern const metapatch_type_t metapatch_type_noise_gate_lookahead;
extern const metapatch_type_t metapatch_type_noise_gate_release_time;
extern const metapatch_type_t metapatch_type_noise_source;
extern const metapatch_type_t metapatch_type_osc_type;
extern const metapatch_type_t metapatch_type_overflow_behavior;
extern const metapatch_type_t metapatch_type_oversampling;
extern const metapatch_type_t metapatch_type_pan;
extern const metapatch_type_t metapatch_type_param;
extern const metapatch_type_t metapatch_type_pitch_absolute;
extern const metapatch_type_t metapatch_type_pitch_absolute_nomap;
extern const metapatch_type_t metapatch_type_pitch_fine;
extern const metapatch_type_t metapatch_type_pitch_fine_nomap;
extern const metapatch_type_t metapatch_type_pitch_octave;
extern const metapatch_type_t metapatch_type_pitch_semitone;
extern const metapatch_type_t metapatch_type_pitch_semitone_nomap;
extern const metapatch_type_t metapatch_type_pitch_shifter_time;
extern const metapatch_type_t metapatch_type_pitch_source;
extern const metapatch_type_t metapatch_type_pitch_temperament;
extern const metapatch_type_t metapatch_type_polarity_change;
extern const metapatch_type_t metapatch_type_polyphony_mode;
extern const metapatch_type_t metapatch_type_sequencer_steps;
extern const metapatch_type_t metapatch_type_slow_envelope_time;
extern const metapatch_type_t metapatch_type_slow_lfo_period;
extern const metapatch_type_t metapatch_type_smooth_rise_fall;
extern const metapatch_type_t metapatch_type_smooth_shape;
extern const metapatch_type_t metapatch_type_split3_select;
extern const metapatch_type_t metapatch_type_string_resonator_voice_count;
extern const metapatch_type_t metapatch_type_tent_map_mu;
extern const metapatch_type_t metapatch_type_time_sync;
extern const metapatch_type_t metapatch_type_tonewheel_organ_drawbar;
extern const metapatch_type_t metapatch_type_trigger_operation;
extern const metapatch_type_t metapatch_type_trigger_output;
extern const metapatch_type_t metapatch_type_trigger_source;
extern const metapatch_type_t metapatch_type_tuning;
extern const metapatch_type_t metapatch_type_va_waveform;
extern const metapatch_type_t metapatch_type_value_source;
extern const metapatch_type_t metapatch_type_velenv_follow;
extern const metapatch_type_t metapatch_type_velenv_velocity;
extern const metapatch_type_t metapatch_type_volume;
extern const metapatch_type_t metapatch_type_windlark_preset;


// A value that belongs to no group, or to no module slot.
constexpr unsigned char METAPATCH_NO_GROUP = 0xFF;
// 0xFF lies above the last module order, 63, so it cannot be mistaken for a slot.
constexpr unsigned char METAPATCH_NO_MODULE = 0xFF;
// Bit of an ordinal value's first flag byte: the value menu draws a separator before it.
constexpr unsigned char METAPATCH_VALUE_SEPARATOR = 0x01;
// Two-valued on/off types carry the module list's sub-kind byte: the editor
// shows them as check boxes and the host as booleans. The module list is told
// apart by its 64 values.
constexpr unsigned char METAPATCH_SUB_TOGGLE = METAPATCH_SUB_MODULE_LIST;

// The count includes `none` at 0, so the last valid order is the count minus one: 61 oscillator
// types run from 0 to 60. These are plain numbers, not computed from the enums, so adding or
// removing a type means changing both.
constexpr unsigned METAPATCH_OSC_TYPE_COUNT = 61;
constexpr unsigned METAPATCH_FX_TYPE_COUNT = 36;
constexpr unsigned METAPATCH_MOD_TYPE_COUNT = 48;
// Covers the index range of the voice's value-source floats, `none` included: orders 0..46. The
// next four counts likewise cover 0 to count minus one of their own source enums.
constexpr unsigned METAPATCH_VALUE_SOURCE_COUNT = 47;
constexpr unsigned METAPATCH_TRIGGER_SOURCE_COUNT = 26;
constexpr unsigned METAPATCH_GATE_SOURCE_COUNT = 11;
constexpr unsigned METAPATCH_PITCH_SOURCE_COUNT = 10;
constexpr unsigned METAPATCH_AUDIO_SOURCE_COUNT = 5;
// There is no `none` among these: orders 0..13 are all divisions. The count doubles as
// METAPATCH_ARPEGGIATOR_TIME_EXTERNAL (14), so a new division moves that value up by one. It also
// needs a matching trigger source, which shifts the triggers behind `div1_48`.
constexpr unsigned METAPATCH_CLOCK_DIVISION_COUNT = 14;


// Module types: the order index of each section's module table.

enum metapatch_type_osc_type_t : unsigned char {
    // The empty slot. `read_params` writes 0 for a type byte that is absent or unknown, so 0 must
    // remain `none` in each of the three module-type enums.
    metapatch_type_osc_type_none = 0,
    // The order is a row in the section's `modules` table. A type inserted in the middle therefore
    // moves every later one, and the enum, the module table and `uid2order` have to change
    // together.
    metapatch_type_osc_type_bow = 1,
    metapatch_type_osc_type_wind = 2,
    metapatch_type_osc_type_strike = 3,
    metapatch_type_osc_type_noise = 4,
    // The `artin_` types are spread over 5..11, 21..24, 29..33, 39..53 and 55..59, so no single
    // range test picks them out.
    metapatch_type_osc_type_artin_nois = 5,
    metapatch_type_osc_type_artin_twnq = 6,
    metapatch_type_osc_type_artin_clkn = 7,
    metapatch_type_osc_type_artin_clou = 8,
    metapatch_type_osc_type_artin_prtc = 9,
    metapatch_type_osc_type_artin_qpsk = 10,
    metapatch_type_osc_type_artin_toy = 11,
    metapatch_type_osc_type_corroboree = 12,
    // Also exists as an effect, with order 1 there; `string_resonator` is 14 here and 2 there. A
    // type number means nothing without its section.
    metapatch_type_osc_type_modal_resonator = 13,
    metapatch_type_osc_type_string_resonator = 14,
    metapatch_type_osc_type_windlark = 15,
    metapatch_type_osc_type_brass = 16,
    metapatch_type_osc_type_bass_brass = 17,
    metapatch_type_osc_type_flute = 18,
    metapatch_type_osc_type_pocketsax = 19,
    metapatch_type_osc_type_cylysax = 20,
    metapatch_type_osc_type_artin_pluk = 21,
    metapatch_type_osc_type_artin_bowd = 22,
    metapatch_type_osc_type_artin_blow = 23,
    metapatch_type_osc_type_artin_flut = 24,
    metapatch_type_osc_type_tonewheel_organ = 25,
    metapatch_type_osc_type_melodica = 26,
    metapatch_type_osc_type_bagpipe = 27,
    metapatch_type_osc_type_electrofuse = 28,
    metapatch_type_osc_type_artin_bell = 29,
    metapatch_type_osc_type_artin_drum = 30,
    metapatch_type_osc_type_artin_kick = 31,
    metapatch_type_osc_type_artin_cymb = 32,
    metapatch_type_osc_type_artin_snar = 33,
    metapatch_type_osc_type_sine = 34,
    metapatch_type_osc_type_triangle = 35,
    metapatch_type_osc_type_square = 36,
    metapatch_type_osc_type_sawtooth = 37,
    metapatch_type_osc_type_va = 38,
    metapatch_type_osc_type_artin_sub = 39,
    metapatch_type_osc_type_artin_csaw = 40,
    metapatch_type_osc_type_artin_morph = 41,
    metapatch_type_osc_type_artin_sawsqr = 42,
    metapatch_type_osc_type_artin_fold = 43,
    metapatch_type_osc_type_artin_sync = 44,
    metapatch_type_osc_type_artin_x3 = 45,
    metapatch_type_osc_type_artin_sawswarm = 46,
    metapatch_type_osc_type_artin_sawcomb = 47,
    metapatch_type_osc_type_artin_buzz = 48,
    metapatch_type_osc_type_artin_vosm = 49,
    metapatch_type_osc_type_artin_vowl = 50,
    metapatch_type_osc_type_artin_vfof = 51,
    metapatch_type_osc_type_artin_harm = 52,
    metapatch_type_osc_type_artin_fm = 53,
    metapatch_type_osc_type_meow = 54,
    metapatch_type_osc_type_artin_zpdf = 55,
    metapatch_type_osc_type_artin_wtbl = 56,
    metapatch_type_osc_type_artin_wmap = 57,
    metapatch_type_osc_type_artin_wlin = 58,
    metapatch_type_osc_type_artin_wtx4 = 59,
    // The last order. METAPATCH_OSC_TYPE_COUNT is this plus one, and a type added behind it must
    // raise that count, or its order falls outside the range.
    metapatch_type_osc_type_replicant = 60,
};

// Module types of the effect slots, numbered independently of the oscillator and modulator types.
// The enums are unscoped, so their enumerators share one namespace; the long prefixes keep equal
// short names such as `delay` or `modal_resonator` apart.
enum metapatch_type_fx_type_t : unsigned char {
    metapatch_type_fx_type_none = 0,
    metapatch_type_fx_type_modal_resonator = 1,
    metapatch_type_fx_type_string_resonator = 2,
    metapatch_type_fx_type_snare_drum = 3,
    metapatch_type_fx_type_formant_filter = 4,
    metapatch_type_fx_type_comb_filter = 5,
    metapatch_type_fx_type_filter_bank = 6,
    // `filter_svf` and `filter_ladder` have separate mode enums: mode 1 is band-pass for the first
    // and a 12 dB low-pass for the second.
    metapatch_type_fx_type_filter_svf = 7,
    metapatch_type_fx_type_filter_ladder = 8,
    metapatch_type_fx_type_simple_eq = 9,
    metapatch_type_fx_type_vca = 10,
    metapatch_type_fx_type_tremolo = 11,
    metapatch_type_fx_type_noise_gate = 12,
    metapatch_type_fx_type_compressor = 13,
    metapatch_type_fx_type_booster = 14,
    metapatch_type_fx_type_crossfader = 15,
    metapatch_type_fx_type_crossfader_drive = 16,
    // A type separate from `rotary_speaker` (28), not an option of it, and the two are not
    // neighbours in the order.
    metapatch_type_fx_type_rotary_speaker_stereo = 17,
    metapatch_type_fx_type_saturating_amplifier = 18,
    metapatch_type_fx_type_drive = 19,
    metapatch_type_fx_type_bitcrusher = 20,
    metapatch_type_fx_type_crossfolder = 21,
    metapatch_type_fx_type_ringmod = 22,
    metapatch_type_fx_type_xormod = 23,
    metapatch_type_fx_type_cmpmod = 24,
    metapatch_type_fx_type_chorus = 25,
    metapatch_type_fx_type_phaser = 26,
    metapatch_type_fx_type_pitch_shifter = 27,
    metapatch_type_fx_type_rotary_speaker = 28,
    metapatch_type_fx_type_fm_operator = 29,
    // Delays come in pairs with the `_sync` twin one order higher: 30 and 31, 32 and 33. Going
    // from one twin to the other changes the module type, and with it the parameter list by which
    // the slot's bytes are read.
    metapatch_type_fx_type_delay = 30,
    metapatch_type_fx_type_delay_sync = 31,
    metapatch_type_fx_type_pingpong_delay = 32,
    metapatch_type_fx_type_pingpong_delay_sync = 33,
    // An effect type, to be kept apart from `metapatch_type_module_list_reverb` (4), which numbers
    // a module slot.
    metapatch_type_fx_type_reverb = 34,
    metapatch_type_fx_type_granular_processor = 35,
};

// Module types of the modulator slots. The type says what a slot runs, while
// `metapatch_type_module_list_t` and `metapatch_type_value_source_t` number the slots themselves,
// so `mod1` appears there and not here.
enum metapatch_type_mod_type_t : unsigned char {
    metapatch_type_mod_type_none = 0,
    // Orders 1..4 are the LFO types and 5..7 the envelopes. Code that treats such a family alike
    // can test the range, but the test must be revised when a type is inserted.
    metapatch_type_mod_type_lfo_simple = 1,
    metapatch_type_mod_type_lfo = 2,
    metapatch_type_mod_type_slow_lfo = 3,
    metapatch_type_mod_type_lfo_sync = 4,
    metapatch_type_mod_type_env_simple = 5,
    metapatch_type_mod_type_env = 6,
    metapatch_type_mod_type_slow_env = 7,
    metapatch_type_mod_type_stepsequencer = 8,
    metapatch_type_mod_type_euclidean_sequencer = 9,
    metapatch_type_mod_type_hexadecimal_sequencer = 10,
    metapatch_type_mod_type_envelope_follower = 11,
    metapatch_type_mod_type_timbre_follower = 12,
    metapatch_type_mod_type_drum_trigger = 13,
    metapatch_type_mod_type_xform = 14,
    metapatch_type_mod_type_curve = 15,
    metapatch_type_mod_type_quantize = 16,
    metapatch_type_mod_type_polarize = 17,
    metapatch_type_mod_type_smooth = 18,
    metapatch_type_mod_type_accumulate = 19,
    metapatch_type_mod_type_lut16 = 20,
    metapatch_type_mod_type_bouncing_ball = 21,
    metapatch_type_mod_type_bouncing_balls = 22,
    metapatch_type_mod_type_spring_damper = 23,
    metapatch_type_mod_type_logistic_map = 24,
    metapatch_type_mod_type_tent_map = 25,
    metapatch_type_mod_type_circle_map = 26,
    metapatch_type_mod_type_chaotic_map = 27,
    metapatch_type_mod_type_cellular_automaton = 28,
    metapatch_type_mod_type_gate_combinator = 29,
    metapatch_type_mod_type_trigger_combinator = 30,
    metapatch_type_mod_type_gate2trig = 31,
    metapatch_type_mod_type_gate_delay = 32,
    metapatch_type_mod_type_trigger_delay = 33,
    metapatch_type_mod_type_impulse = 34,
    // A module type like its neighbours, not the number of enumerators as the name might suggest;
    // that number is METAPATCH_MOD_TYPE_COUNT, 48. Using this one as a loop bound would stop at
    // 34.
    metapatch_type_mod_type_count = 35,
    metapatch_type_mod_type_time = 36,
    // Shares its short name with the effect `delay` (30) but is a modulator type. `gate_delay`
    // (32) and `trigger_delay` (33) are further types of their own.
    metapatch_type_mod_type_delay = 37,
    metapatch_type_mod_type_latch = 38,
    // `min` and `max` are also names in `metapatch_type_calculate_operation_t`, with orders 3 and
    // 4. Here they are whole module types, 39 and 40.
    metapatch_type_mod_type_min = 39,
    metapatch_type_mod_type_max = 40,
    metapatch_type_mod_type_compare = 41,
    metapatch_type_mod_type_clamp = 42,
    metapatch_type_mod_type_wrap = 43,
    metapatch_type_mod_type_fold = 44,
    metapatch_type_mod_type_lerp = 45,
    metapatch_type_mod_type_morph = 46,
    // The last order, 47, one below METAPATCH_MOD_TYPE_COUNT.
    metapatch_type_mod_type_calculate = 47,
};

// One value per module slot: global order, except that the general section
// numbers `macros` and `macros2` before `arp`.
enum metapatch_type_module_list_t : unsigned char {
    // Orders 0..7 name individual modules. From 8 on each family of slots is a consecutive run, so
    // a slot index counted from 0 can be added to the family's first order.
    metapatch_type_module_list_general = 0,
    metapatch_type_module_list_velocity_envelope = 1,
    metapatch_type_module_list_mix_main = 2,
    metapatch_type_module_list_mix_aux = 3,
    metapatch_type_module_list_reverb = 4,
    // In global order `arp` comes before `macros` and `macros2`, so a conversion between the two
    // numberings has to permute 5, 6 and 7 and can leave the other orders as they are.
    metapatch_type_module_list_macros = 5,
    metapatch_type_module_list_macros2 = 6,
    metapatch_type_module_list_arp = 7,
    // Oscillator slot i, counted from 0, is 8 + i: three slots, 8..10.
    metapatch_type_module_list_osc1 = 8,
    metapatch_type_module_list_osc2 = 9,
    metapatch_type_module_list_osc3 = 10,
    // Effect slot i is 11 + i, up to `fx5` at 15.
    metapatch_type_module_list_fx1 = 11,
    metapatch_type_module_list_fx2 = 12,
    metapatch_type_module_list_fx3 = 13,
    metapatch_type_module_list_fx4 = 14,
    metapatch_type_module_list_fx5 = 15,
    // Modulator slot i is 16 + i, so `mod16` is 31. The value sources number the same modulators
    // from 12, four lower, so the two orders cannot be exchanged without that offset.
    metapatch_type_module_list_mod1 = 16,
    metapatch_type_module_list_mod2 = 17,
    metapatch_type_module_list_mod3 = 18,
    metapatch_type_module_list_mod4 = 19,
    metapatch_type_module_list_mod5 = 20,
    metapatch_type_module_list_mod6 = 21,
    metapatch_type_module_list_mod7 = 22,
    metapatch_type_module_list_mod8 = 23,
    metapatch_type_module_list_mod9 = 24,
    metapatch_type_module_list_mod10 = 25,
    metapatch_type_module_list_mod11 = 26,
    metapatch_type_module_list_mod12 = 27,
    metapatch_type_module_list_mod13 = 28,
    metapatch_type_module_list_mod14 = 29,
    metapatch_type_module_list_mod15 = 30,
    metapatch_type_module_list_mod16 = 31,
    // Mapping slot i is 32 + i. The mappings fill the upper half of the list, so one comparison
    // with 32 separates them from all other modules.
    metapatch_type_module_list_mapping1 = 32,
    metapatch_type_module_list_mapping2 = 33,
    metapatch_type_module_list_mapping3 = 34,
    metapatch_type_module_list_mapping4 = 35,
    metapatch_type_module_list_mapping5 = 36,
    metapatch_type_module_list_mapping6 = 37,
    metapatch_type_module_list_mapping7 = 38,
    metapatch_type_module_list_mapping8 = 39,
    metapatch_type_module_list_mapping9 = 40,
    metapatch_type_module_list_mapping10 = 41,
    metapatch_type_module_list_mapping11 = 42,
    metapatch_type_module_list_mapping12 = 43,
    metapatch_type_module_list_mapping13 = 44,
    metapatch_type_module_list_mapping14 = 45,
    metapatch_type_module_list_mapping15 = 46,
    metapatch_type_module_list_mapping16 = 47,
    metapatch_type_module_list_mapping17 = 48,
    metapatch_type_module_list_mapping18 = 49,
    metapatch_type_module_list_mapping19 = 50,
    metapatch_type_module_list_mapping20 = 51,
    metapatch_type_module_list_mapping21 = 52,
    metapatch_type_module_list_mapping22 = 53,
    metapatch_type_module_list_mapping23 = 54,
    metapatch_type_module_list_mapping24 = 55,
    metapatch_type_module_list_mapping25 = 56,
    metapatch_type_module_list_mapping26 = 57,
    metapatch_type_module_list_mapping27 = 58,
    metapatch_type_module_list_mapping28 = 59,
    metapatch_type_module_list_mapping29 = 60,
    metapatch_type_module_list_mapping30 = 61,
    metapatch_type_module_list_mapping31 = 62,
    // 8 + 3 + 5 + 16 + 32 slots make 64 orders. That number distinguishes this list from the
    // on/off types with the same sub-kind byte, so adding a slot also means revising whatever
    // tests for 64.
    metapatch_type_module_list_mapping32 = 63,
};

// Value sources: index of the voice's value-source floats.
enum metapatch_type_value_source_t : unsigned char {
    // `none` occupies index 0, so the real sources start at 1 and an order can index the floats
    // without an offset.
    metapatch_type_value_source_none = 0,
    metapatch_type_value_source_expression = 1,
    metapatch_type_value_source_ctrl1 = 2,
    metapatch_type_value_source_ctrl2 = 3,
    metapatch_type_value_source_ctrl3 = 4,
    metapatch_type_value_source_ctrl4 = 5,
    // Not the same number as `metapatch_type_pitch_source_pitch` (1): value sources and pitch
    // sources index different tables.
    metapatch_type_value_source_pitch = 6,
    metapatch_type_value_source_bend = 7,
    metapatch_type_value_source_hold_pedal = 8,
    metapatch_type_value_source_pitch_class = 9,
    metapatch_type_value_source_arp = 10,
    metapatch_type_value_source_velenv = 11,
    // Modulator n, counted from 1, is 11 + n: `mod5` is 16. The run must stay unbroken and in slot
    // order for this sum to hold.
    metapatch_type_value_source_mod1 = 12,
    metapatch_type_value_source_mod2 = 13,
    metapatch_type_value_source_mod3 = 14,
    metapatch_type_value_source_mod4 = 15,
    metapatch_type_value_source_mod5 = 16,
    metapatch_type_value_source_mod6 = 17,
    metapatch_type_value_source_mod7 = 18,
    metapatch_type_value_source_mod8 = 19,
    metapatch_type_value_source_mod9 = 20,
    metapatch_type_value_source_mod10 = 21,
    metapatch_type_value_source_mod11 = 22,
    metapatch_type_value_source_mod12 = 23,
    metapatch_type_value_source_mod13 = 24,
    metapatch_type_value_source_mod14 = 25,
    metapatch_type_value_source_mod15 = 26,
    metapatch_type_value_source_mod16 = 27,
    // Macro n is 27 + n: `macro14` is 41. The fourteen macros form one run here, although the
    // module list has two macro modules.
    metapatch_type_value_source_macro1 = 28,
    metapatch_type_value_source_macro2 = 29,
    metapatch_type_value_source_macro3 = 30,
    metapatch_type_value_source_macro4 = 31,
    metapatch_type_value_source_macro5 = 32,
    metapatch_type_value_source_macro6 = 33,
    metapatch_type_value_source_macro7 = 34,
    metapatch_type_value_source_macro8 = 35,
    metapatch_type_value_source_macro9 = 36,
    metapatch_type_value_source_macro10 = 37,
    metapatch_type_value_source_macro11 = 38,
    metapatch_type_value_source_macro12 = 39,
    metapatch_type_value_source_macro13 = 40,
    metapatch_type_value_source_macro14 = 41,
    // `poly1` to `poly3` are 42..44 here but 4..6 among the gate sources, so number p becomes 41 +
    // p in one table and 3 + p in the other.
    metapatch_type_value_source_poly1 = 42,
    metapatch_type_value_source_poly2 = 43,
    metapatch_type_value_source_poly3 = 44,
    // `constant` and `random` stand behind the numbered families. A further modulator, macro or
    // poly source would shift both, and METAPATCH_VALUE_SOURCE_COUNT with them.
    metapatch_type_value_source_constant = 45,
    metapatch_type_value_source_random = 46,
};

// Trigger sources: index of the voice's trigger flags.
enum metapatch_type_trigger_source_t : unsigned char {
    // The list falls into groups: 1..5 note events, 6..19 clock divisions, 20..25 the triggers a
    // modulator can raise. Other enums reach the last two groups by adding an offset, so the first
    // order of each group matters.
    metapatch_type_trigger_source_none = 0,
    metapatch_type_trigger_source_mono = 1,
    metapatch_type_trigger_source_legato = 2,
    metapatch_type_trigger_source_note_on = 3,
    metapatch_type_trigger_source_legato_end = 4,
    metapatch_type_trigger_source_note_change = 5,
    // Division d of `metapatch_type_time_sync_t` corresponds to trigger 6 + d: `div1_8` is 8 there
    // and 14 here. Both lists have to keep the same sequence.
    metapatch_type_trigger_source_div4_1 = 6,
    metapatch_type_trigger_source_div3_1 = 7,
    metapatch_type_trigger_source_div2_1 = 8,
    metapatch_type_trigger_source_div1_1 = 9,
    metapatch_type_trigger_source_div1_2 = 10,
    metapatch_type_trigger_source_div1_3 = 11,
    metapatch_type_trigger_source_div1_4 = 12,
    metapatch_type_trigger_source_div1_6 = 13,
    metapatch_type_trigger_source_div1_8 = 14,
    metapatch_type_trigger_source_div1_12 = 15,
    metapatch_type_trigger_source_div1_16 = 16,
    metapatch_type_trigger_source_div1_24 = 17,
    metapatch_type_trigger_source_div1_32 = 18,
    metapatch_type_trigger_source_div1_48 = 19,
    // First of the six orders that `metapatch_type_trigger_output_t` reaches with 19 + v. A source
    // inserted ahead of it breaks that sum unless the 19 changes too.
    metapatch_type_trigger_source_trig1 = 20,
    metapatch_type_trigger_source_trig2 = 21,
    metapatch_type_trigger_source_trig3 = 22,
    metapatch_type_trigger_source_trig4 = 23,
    // Steps the arpeggiator when its rate is METAPATCH_ARPEGGIATOR_TIME_EXTERNAL. A modulator
    // raises it with output 5, since 19 + 5 = 24.
    metapatch_type_trigger_source_arp_step = 24,
    // The highest trigger order, reached by output 6: 19 + 6 = 25.
    metapatch_type_trigger_source_sync_reset = 25,
};

// Gate sources: index of the voice's gate flags.
enum metapatch_type_gate_source_t : unsigned char {
    metapatch_type_gate_source_none = 0,
    metapatch_type_gate_source_controller = 1,
    // `arp` is 2 here and among the pitch sources, but 10 among the value sources.
    metapatch_type_gate_source_arp = 2,
    metapatch_type_gate_source_hold_pedal = 3,
    metapatch_type_gate_source_poly1 = 4,
    metapatch_type_gate_source_poly2 = 5,
    metapatch_type_gate_source_poly3 = 6,
    // Gate output v lands on 6 + v, so `gate1` to `gate4` must stay consecutive and in this
    // sequence, 7..10.
    metapatch_type_gate_source_gate1 = 7,
    metapatch_type_gate_source_gate2 = 8,
    metapatch_type_gate_source_gate3 = 9,
    metapatch_type_gate_source_gate4 = 10,
};

// Pitch sources: index of the voice's pitch table.
enum metapatch_type_pitch_source_t : unsigned char {
    metapatch_type_pitch_source_none = 0,
    metapatch_type_pitch_source_pitch = 1,
    metapatch_type_pitch_source_arp = 2,
    // The three poly pitches are 3..5, one lower than the three poly gates at 4..6, so a gate
    // order cannot be reused as a pitch order.
    metapatch_type_pitch_source_poly_first = 3,
    metapatch_type_pitch_source_poly_second = 4,
    metapatch_type_pitch_source_poly_third = 5,
    metapatch_type_pitch_source_poly_lowest = 6,
    metapatch_type_pitch_source_poly_highest = 7,
    metapatch_type_pitch_source_previous = 8,
    metapatch_type_pitch_source_previous2 = 9,
};

// Audio blocks a follower listens to.
enum metapatch_type_audio_source_t : unsigned char {
    metapatch_type_audio_source_none = 0,
    metapatch_type_audio_source_input_left = 1,
    metapatch_type_audio_source_input_right = 2,
    // The two inputs have the same orders as in `metapatch_type_noise_source_t`, but 3 is the main
    // bus here and the input mix there.
    metapatch_type_audio_source_main_bus = 3,
    metapatch_type_audio_source_aux_bus = 4,
};

// Trigger a modulator raises: value v sets trigger source 19 + v.
enum metapatch_type_trigger_output_t : unsigned char {
    // Has to be tested before the offset is added: 19 + 0 would be trigger source 19, the clock
    // division `div1_48`.
    metapatch_type_trigger_output_none = 0,
    metapatch_type_trigger_output_trig1 = 1,
    metapatch_type_trigger_output_trig2 = 2,
    metapatch_type_trigger_output_trig3 = 3,
    metapatch_type_trigger_output_trig4 = 4,
    metapatch_type_trigger_output_arp_step = 5,
    metapatch_type_trigger_output_sync_reset = 6,
};

// Gate a modulator writes: value v is gate source 6 + v.
enum metapatch_type_gate_output_t : unsigned char {
    // Needs the same separate test as a trigger output of 0: 6 + 0 would be gate source 6,
    // `poly3`.
    metapatch_type_gate_output_none = 0,
    metapatch_type_gate_output_gate1 = 1,
    metapatch_type_gate_output_gate2 = 2,
    metapatch_type_gate_output_gate3 = 3,
    metapatch_type_gate_output_gate4 = 4,
};

// Clock divisions, longest first (24 ticks per quarter note).
enum metapatch_type_time_sync_t : unsigned char {
    // A whole note is 4 x 24 = 96 ticks, so division a/b lasts 96 x a / b: 384 ticks here, 8 for
    // `div1_12` and 2 for `div1_48`. All fourteen come out as whole ticks. Order 0 is a real
    // division, so a zero byte does not mean that sync is off.
    metapatch_type_time_sync_div4_1 = 0,
    metapatch_type_time_sync_div3_1 = 1,
    metapatch_type_time_sync_div2_1 = 2,
    metapatch_type_time_sync_div1_1 = 3,
    metapatch_type_time_sync_div1_2 = 4,
    // The divisions by 3, 6, 12, 24 and 48 are the triplets, each two thirds of the entry before
    // it: 32 ticks here after 48 for `div1_2`.
    metapatch_type_time_sync_div1_3 = 5,
    metapatch_type_time_sync_div1_4 = 6,
    metapatch_type_time_sync_div1_6 = 7,
    metapatch_type_time_sync_div1_8 = 8,
    metapatch_type_time_sync_div1_12 = 9,
    metapatch_type_time_sync_div1_16 = 10,
    metapatch_type_time_sync_div1_24 = 11,
    metapatch_type_time_sync_div1_32 = 12,
    metapatch_type_time_sync_div1_48 = 13,
};

// The arpeggiator's `rate`: the clock divisions of `time_sync`, then one value
// that leaves the stepping to the `arp_step` trigger.
constexpr unsigned char METAPATCH_ARPEGGIATOR_TIME_EXTERNAL = METAPATCH_CLOCK_DIVISION_COUNT;

// Patch-wide settings.

enum metapatch_type_color_t : unsigned char {
    metapatch_type_color_grey = 0,
    metapatch_type_color_red = 1,
    metapatch_type_color_orange = 2,
    metapatch_type_color_yellow = 3,
    metapatch_type_color_green = 4,
    metapatch_type_color_teal = 5,
    metapatch_type_color_blue = 6,
    metapatch_type_color_violet = 7,
    // Order 8 is the top of the 0..8 range that `patch_read_metadata` promises its callers, so a
    // further colour changes that promise as well.
    metapatch_type_color_pink = 8,
};

// Chooses what stays fixed during a glide: at a constant rate a wide interval takes longer than a
// narrow one, in constant time both take equally long.
enum metapatch_type_glide_type_t : unsigned char {
    metapatch_type_glide_type_constant_rate = 0,
    metapatch_type_glide_type_constant_time = 1,
};

// 0 the global tuning slot, 1..8 a tuning slot, 9 none: equal temperament.
enum metapatch_type_tuning_t : unsigned char {
    // Slot n has order n, so for 1..8 the order serves as the slot number. Unlike in the source
    // enums, 0 is not `none`: a zeroed byte picks the global tuning, and equal temperament has to
    // be chosen with 9.
    metapatch_type_tuning_global = 0,
    metapatch_type_tuning_slot1 = 1,
    metapatch_type_tuning_slot2 = 2,
    metapatch_type_tuning_slot3 = 3,
    metapatch_type_tuning_slot4 = 4,
    metapatch_type_tuning_slot5 = 5,
    metapatch_type_tuning_slot6 = 6,
    metapatch_type_tuning_slot7 = 7,
    metapatch_type_tuning_slot8 = 8,
    metapatch_type_tuning_none = 9,
};

// As with the tuning, 0 defers to the global setting. A test for zero therefore does not tell poly
// from mono; the global setting has to be looked up first.
enum metapatch_type_polyphony_mode_t : unsigned char {
    metapatch_type_polyphony_mode_global = 0,
    metapatch_type_polyphony_mode_poly = 1,
    metapatch_type_polyphony_mode_mono = 2,
};

enum metapatch_type_velenv_follow_t : unsigned char {
    metapatch_type_velenv_follow_controller = 0,
    metapatch_type_velenv_follow_min = 1,
    metapatch_type_velenv_follow_max = 2,
};

// Fifteen modes, 0..14. `up_down` (2) and `up_and_down` (4) are different modes, as are `down_up`
// (3) and `down_and_up` (5), so the similar names must not be merged.
enum metapatch_type_arpeggiator_mode_t : unsigned char {
    metapatch_type_arpeggiator_mode_up = 0,
    metapatch_type_arpeggiator_mode_down = 1,
    metapatch_type_arpeggiator_mode_up_down = 2,
    metapatch_type_arpeggiator_mode_down_up = 3,
    metapatch_type_arpeggiator_mode_up_and_down = 4,
    metapatch_type_arpeggiator_mode_down_and_up = 5,
    metapatch_type_arpeggiator_mode_converge = 6,
    metapatch_type_arpeggiator_mode_diverge = 7,
    metapatch_type_arpeggiator_mode_converge_diverge = 8,
    metapatch_type_arpeggiator_mode_thumb_up = 9,
    metapatch_type_arpeggiator_mode_thumb_up_down = 10,
    metapatch_type_arpeggiator_mode_pinky_up = 11,
    metapatch_type_arpeggiator_mode_pinky_up_down = 12,
    // A mode of its own with the number 13; the name has nothing to do with the orders in which
    // these enums count.
    metapatch_type_arpeggiator_mode_order = 13,
    metapatch_type_arpeggiator_mode_random = 14,
};

// Three values, so this is not an on/off type. A test for nonzero takes `latch` as enabled, while
// a comparison with `on` misses it.
enum metapatch_type_arpeggiator_enabled_t : unsigned char {
    metapatch_type_arpeggiator_enabled_off = 0,
    metapatch_type_arpeggiator_enabled_on = 1,
    metapatch_type_arpeggiator_enabled_latch = 2,
};

// There is no `none` here: a zeroed byte selects white noise, and the external inputs begin at 1.
enum metapatch_type_noise_source_t : unsigned char {
    metapatch_type_noise_source_white_noise = 0,
    metapatch_type_noise_source_input_left = 1,
    metapatch_type_noise_source_input_right = 2,
    metapatch_type_noise_source_input_mix = 3,
};

// 0 and 1 agree with the conversion of a C++ bool, so the byte can be tested directly.
enum metapatch_type_boolean_t : unsigned char {
    metapatch_type_boolean_off = 0,
    metapatch_type_boolean_on = 1,
};

enum metapatch_type_bus_t : unsigned char {
    metapatch_type_bus_main = 0,
    metapatch_type_bus_aux = 1,
};

// Each single bus is one higher than in `metapatch_type_bus_t`, because 0 is taken by `both`.
// Passing an order across unconverted would turn main (0) into both and aux (1) into main.
enum metapatch_type_bus_with_both_t : unsigned char {
    metapatch_type_bus_with_both_both = 0,
    metapatch_type_bus_with_both_main = 1,
    metapatch_type_bus_with_both_aux = 2,
};

// Modulator options.

enum metapatch_type_lfo_shape_t : unsigned char {
    // The shapes count from 0 and are unrelated to the oscillator types of the same names, where
    // `sine`, `triangle` and `square` are 34..36.
    metapatch_type_lfo_shape_sine = 0,
    metapatch_type_lfo_shape_triangle = 1,
    metapatch_type_lfo_shape_square = 2,
    metapatch_type_lfo_shape_stepped_triangle = 3,
    metapatch_type_lfo_shape_noise = 4,
};

enum metapatch_type_curve_type_t : unsigned char {
    metapatch_type_curve_type_log_exp = 0,
    metapatch_type_curve_type_sigmoid = 1,
};

enum metapatch_type_smooth_shape_t : unsigned char {
    metapatch_type_smooth_shape_exponential = 0,
    metapatch_type_smooth_shape_linear = 1,
};

// `wrap` and `fold` also name modulator types, 43 and 44; the 2 and 3 used here are valid for this
// option alone.
enum metapatch_type_overflow_behavior_t : unsigned char {
    metapatch_type_overflow_behavior_saturate = 0,
    metapatch_type_overflow_behavior_reset = 1,
    metapatch_type_overflow_behavior_wrap = 2,
    metapatch_type_overflow_behavior_fold = 3,
};

// The name gives the result of the change, not its input: 0 leads to a bipolar value, 1 to a
// unipolar one.
enum metapatch_type_polarity_change_t : unsigned char {
    metapatch_type_polarity_change_to_bipolar = 0,
    metapatch_type_polarity_change_to_unipolar = 1,
};

// `nor`, `nand`, `xnor` and `nimply` (5..8) are the negations of `or`, `and`, `xor` and `imply`
// (1..4), each four orders higher. `imply` and `nimply` depend on the sequence of their operands:
// 0 imply 1 is true, 1 imply 0 is false. Swapping the inputs changes their result, which it does
// not for the other six.
enum metapatch_type_logical_operation_t : unsigned char {
    metapatch_type_logical_operation_set = 0,
    metapatch_type_logical_operation_or = 1,
    metapatch_type_logical_operation_and = 2,
    metapatch_type_logical_operation_xor = 3,
    metapatch_type_logical_operation_imply = 4,
    metapatch_type_logical_operation_nor = 5,
    metapatch_type_logical_operation_nand = 6,
    metapatch_type_logical_operation_xnor = 7,
    metapatch_type_logical_operation_nimply = 8,
};

// Equals the first five entries of `metapatch_type_logical_operation_t`, without the negated ones.
// An order from here is therefore valid there too, but 5..8 from there have no meaning here.
enum metapatch_type_trigger_operation_t : unsigned char {
    metapatch_type_trigger_operation_set = 0,
    metapatch_type_trigger_operation_or = 1,
    metapatch_type_trigger_operation_and = 2,
    metapatch_type_trigger_operation_xor = 3,
    metapatch_type_trigger_operation_imply = 4,
};

// `subtract` is the one operation here whose result depends on the sequence of its operands.
enum metapatch_type_calculate_operation_t : unsigned char {
    metapatch_type_calculate_operation_add = 0,
    metapatch_type_calculate_operation_subtract = 1,
    metapatch_type_calculate_operation_multiply = 2,
    metapatch_type_calculate_operation_min = 3,
    metapatch_type_calculate_operation_max = 4,
};

// Effect options.

enum metapatch_type_oversampling_t : unsigned char {
    // The factor is 1 shifted left by the order: 1, 2 and 4 for orders 0, 1 and 2. The order
    // itself is not the factor.
    metapatch_type_oversampling_x1 = 0,
    metapatch_type_oversampling_x2 = 1,
    metapatch_type_oversampling_x4 = 2,
};

// Numbered differently from `metapatch_type_artin_zpdf_mode_t`: high-pass is 2 here and 3 there,
// and band-pass is 1 here and 2 there.
enum metapatch_type_filter_svf_mode_t : unsigned char {
    metapatch_type_filter_svf_mode_low_pass = 0,
    metapatch_type_filter_svf_mode_band_pass = 1,
    metapatch_type_filter_svf_mode_high_pass = 2,
    metapatch_type_filter_svf_mode_notch = 3,
};

// One ladder output each: low- and high-pass of one to four poles, band-pass
// of two and four poles, notch and phaser.
enum metapatch_type_filter_ladder_mode_t : unsigned char {
    // The number in a name is the slope in dB per octave, 6 for each pole. A low-pass of p poles
    // has order p - 1: `lp18`, with three poles, is 2.
    metapatch_type_filter_ladder_mode_lp6 = 0,
    metapatch_type_filter_ladder_mode_lp12 = 1,
    metapatch_type_filter_ladder_mode_lp18 = 2,
    metapatch_type_filter_ladder_mode_lp24 = 3,
    // The high-passes repeat the sequence four orders higher, so p poles give 3 + p: `hp24` is 7.
    metapatch_type_filter_ladder_mode_hp6 = 4,
    metapatch_type_filter_ladder_mode_hp12 = 5,
    metapatch_type_filter_ladder_mode_hp18 = 6,
    metapatch_type_filter_ladder_mode_hp24 = 7,
    // The band-passes exist for two and four poles, so the arithmetic of the low- and high-passes
    // stops here.
    metapatch_type_filter_ladder_mode_bp12 = 8,
    metapatch_type_filter_ladder_mode_bp24 = 9,
    metapatch_type_filter_ladder_mode_notch = 10,
    metapatch_type_filter_ladder_mode_phaser = 11,
};

// The values of `compressor_lookahead` and `noise_gate_lookahead`.
enum metapatch_type_lookahead_t : unsigned char {
    // The orders are not milliseconds: 5 ms is order 3, and order 5 is 20 ms. A user of the value
    // has to map it to a time first.
    metapatch_type_lookahead_off = 0,
    metapatch_type_lookahead_ms1 = 1,
    metapatch_type_lookahead_ms2 = 2,
    metapatch_type_lookahead_ms5 = 3,
    metapatch_type_lookahead_ms10 = 4,
    metapatch_type_lookahead_ms20 = 5,
};

// Oscillator options.

// The values of `artin_sub_waveform` and `artin_sync_waveform`.
enum metapatch_type_artin_square_saw_t : unsigned char {
    // Both types that use this enum have two values, but they are waveform choices, not switches:
    // 0 means square, not off.
    metapatch_type_artin_square_saw_square = 0,
    metapatch_type_artin_square_saw_variable_saw = 1,
};

// Its first entry agrees with `metapatch_type_artin_square_saw_t`, but 1 is `saw` here and
// `variable_saw` there, and 2..4 exist here alone.
enum metapatch_type_artin_x3_waveform_t : unsigned char {
    metapatch_type_artin_x3_waveform_square = 0,
    metapatch_type_artin_x3_waveform_saw = 1,
    metapatch_type_artin_x3_waveform_triangle = 2,
    metapatch_type_artin_x3_waveform_sine = 3,
    metapatch_type_artin_x3_waveform_ring = 4,
};

// Begins with low-pass like the other filter mode enums, then places `peaking` at 1, which moves
// band-pass and high-pass to 2 and 3.
enum metapatch_type_artin_zpdf_mode_t : unsigned char {
    metapatch_type_artin_zpdf_mode_low_pass = 0,
    metapatch_type_artin_zpdf_mode_peaking = 1,
    metapatch_type_artin_zpdf_mode_band_pass = 2,
    metapatch_type_artin_zpdf_mode_high_pass = 3,
};

// Orders 1 and 2 are both feedback topologies, so a test for feedback has to be for nonzero rather
// than for equality with 1.
enum metapatch_type_artin_fm_topology_t : unsigned char {
    metapatch_type_artin_fm_topology_classic = 0,
    metapatch_type_artin_fm_topology_feedback = 1,
    metapatch_type_artin_fm_topology_chaotic_feedback = 2,
};

enum metapatch_type_windlark_preset_t : unsigned char {
    metapatch_type_windlark_preset_reed_one = 0,
    // A preset number, not to be confused with the oscillator types `flute` (18) and `artin_flut`
    // (24).
    metapatch_type_windlark_preset_flute = 1,
    metapatch_type_windlark_preset_duduk = 2,
    metapatch_type_windlark_preset_breezelink = 3,
};

// The orders rise with the quality, from 0 for low to 4 for ultra, so two settings can be compared
// by number. A level inserted later has to keep that sequence.
enum metapatch_type_modal_resonator_quality_t : unsigned char {
    metapatch_type_modal_resonator_quality_low = 0,
    metapatch_type_modal_resonator_quality_medium = 1,
    metapatch_type_modal_resonator_quality_high = 2,
    metapatch_type_modal_resonator_quality_very_high = 3,
    metapatch_type_modal_resonator_quality_ultra = 4,
};
