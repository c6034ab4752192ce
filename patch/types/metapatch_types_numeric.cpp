// The numeric value types: plain bytes 0..127 that the formatters show and the
// engine scales, and the few small whole-number ranges.
#include "patch/format/metapatch_format.h"
#include "patch/types/metapatch_types_build.h"

using enum metapatch_mapping;
using enum metapatch_polarity;

namespace {

// The middle of 0..127, taken as the rest point of the bipolar types. The two sides are not
// equally long: 0..63 gives 64 steps below it and 65..127 gives 63 above. The swing type uses it
// too, although it is unipolar, so a change here reaches further than the centred types.
constexpr unsigned char CENTRE = 64;

// Takes the type by value, sets the formatter on that copy and hands it back, so it can wrap a
// builder call inside a constant initialiser. The plain builder is given no formatter here, which
// is why the types below go through this step.
constexpr metapatch_type_t formatted(metapatch_type_t type, metapatch_format_fn format) {
    type.format = format;
    return type;
}

// For values that grow from nothing: a mapping may move them and they start at 0. Without a
// formatter the type's format is null. A unipolar type with another start, such as 127 for volume
// or 60 for absolute pitch, has to call the plain builder itself.
constexpr metapatch_type_t unit(const char* id, metapatch_format_fn format = nullptr) {
    return formatted(metapatch_plain_type(id, mappable, unipolar, 0), format);
}
// For values with a neutral middle: byte 64 is no change, lower bytes go one way and higher ones
// the other. The formatter has no default here, so a centred type cannot be declared without
// deciding how its byte is shown.
constexpr metapatch_type_t centred(const char* id, metapatch_format_fn format) {
    return formatted(metapatch_plain_type(id, mappable, bipolar, CENTRE), format);
}
// Differs from the centred helper in the mapping argument alone, so both kinds rest at byte 64 and
// have the same polarity.
constexpr metapatch_type_t centred_fixed(const char* id, metapatch_format_fn format) {
    return formatted(metapatch_plain_type(id, fixed, bipolar, CENTRE), format);
}

} // namespace

// Levels and amounts.
constexpr metapatch_type_t metapatch_type_default = unit("default", metapatch_type_default_format);
// Built just like the default type apart from its id and formatter. Nothing in the type itself
// limits the byte to a quarter of its range; it still runs 0..127.
constexpr metapatch_type_t metapatch_type_25percent = unit("25percent", metapatch_type_25percent_format);
constexpr metapatch_type_t metapatch_type_volume =
    formatted(metapatch_plain_type("volume", mappable, unipolar, 127), metapatch_type_volume_format);
// Starts at 0, while the volume type above starts at 127, so the two are not interchangeable for a
// parameter that relies on its starting level.
constexpr metapatch_type_t metapatch_type_gain = unit("gain", metapatch_type_gain_format);
// Written out because the unit helper has no parameter for the subtype. Mapping, polarity and
// start are the same as that helper would give.
constexpr metapatch_type_t metapatch_type_fx_dry_wet =
    formatted(metapatch_plain_type("fx_dry_wet", mappable, unipolar, 0, METAPATCH_SUB_FX_MIX),
              metapatch_type_fx_dry_wet_format);
constexpr metapatch_type_t metapatch_type_lerp_amount = unit("lerp_amount", metapatch_type_lerp_amount_format);
constexpr metapatch_type_t metapatch_type_morph_amount = unit("morph_amount", metapatch_type_morph_amount_format);
constexpr metapatch_type_t metapatch_type_bidirectional = centred("bidirectional", metapatch_type_bidirectional_format);
constexpr metapatch_type_t metapatch_type_pan = centred("pan", metapatch_type_pan_format);
constexpr metapatch_type_t metapatch_type_bus_balance = centred("bus_balance", metapatch_type_bus_balance_format);
constexpr metapatch_type_t metapatch_type_keyfollow = centred("keyfollow", metapatch_type_keyfollow_format);
constexpr metapatch_type_t metapatch_type_booster_amount =
    centred("booster_amount", metapatch_type_booster_amount_format);

// The matrix macros are value sources themselves: their bytes are read as
// they are, never through a mapping.
constexpr metapatch_type_t metapatch_type_macro =
    formatted(metapatch_plain_type("macro", fixed, unipolar, 0, METAPATCH_SUB_MACRO), metapatch_type_macro_format);

// Mappings.
constexpr metapatch_type_t metapatch_type_mapping_amount =
    centred("mapping_amount", metapatch_type_mapping_amount_format);
// Bipolar because the curve runs both ways from the middle: the Log/Exp curve type is described as
// logarithmic below it and exponential above, which leaves byte 64 as the turning point.
constexpr metapatch_type_t metapatch_type_curve_amount = centred("curve_amount", metapatch_type_curve_amount_format);
// A position in the destination module's list of mapping destinations.
constexpr metapatch_type_t metapatch_type_param = metapatch_plain_type("param", fixed, unipolar, 0, METAPATCH_SUB_PARAM_POSITION);

// Pitch and tuning; the `_nomap` twins show the same values where a mapping
// must not reach.
constexpr metapatch_type_t metapatch_type_pitch_semitone =
    centred("pitch_semitone", metapatch_type_pitch_semitone_format);
// A separate type with its own id and formatter, not an alias of the mappable one. Polarity and
// start have to stay equal in the pair, or the same byte would no longer mean the same pitch in
// both.
constexpr metapatch_type_t metapatch_type_pitch_semitone_nomap =
    centred_fixed("pitch_semitone_nomap", metapatch_type_pitch_semitone_nomap_format);
constexpr metapatch_type_t metapatch_type_pitch_fine = centred("pitch_fine", metapatch_type_pitch_fine_format);
constexpr metapatch_type_t metapatch_type_pitch_fine_nomap =
    centred_fixed("pitch_fine_nomap", metapatch_type_pitch_fine_nomap_format);
// Fixed like the `_nomap` types, but without a mappable twin here, so its id carries no suffix to
// tell that a mapping cannot move it.
constexpr metapatch_type_t metapatch_type_pitch_temperament =
    centred_fixed("pitch_temperament", metapatch_type_pitch_temperament_format);
constexpr metapatch_type_t metapatch_type_pitch_octave = centred("pitch_octave", metapatch_type_pitch_octave_format);
// Middle C.
constexpr metapatch_type_t metapatch_type_pitch_absolute =
    formatted(metapatch_plain_type("pitch_absolute", mappable, unipolar, 60), metapatch_type_pitch_absolute_format);
// Neither helper fits: the unit one starts at 0 and the centred ones at 64 with bipolar polarity.
// The 60 is written out again and has to follow its mappable twin if that ever changes.
constexpr metapatch_type_t metapatch_type_pitch_absolute_nomap =
    formatted(metapatch_plain_type("pitch_absolute_nomap", fixed, unipolar, 60),
              metapatch_type_pitch_absolute_nomap_format);
constexpr metapatch_type_t metapatch_type_artin_x3_detune =
    centred("artin_x3_detune", metapatch_type_artin_x3_detune_format);
// Stands among the pitch types but has no neutral middle: it is unipolar and starts at 0, so byte
// 64 is just a point halfway up.
constexpr metapatch_type_t metapatch_type_filter_cutoff = unit("filter_cutoff", metapatch_type_filter_cutoff_format);

// Times.
constexpr metapatch_type_t metapatch_type_envelope_time = unit("envelope_time", metapatch_type_envelope_time_format);
// The byte range is the same as for the ordinary envelope time; only id and formatter tell them
// apart. A parameter of this type therefore needs an engine scale that agrees with what this
// formatter shows, or the display and the sound drift apart.
constexpr metapatch_type_t metapatch_type_slow_envelope_time =
    unit("slow_envelope_time", metapatch_type_slow_envelope_time_format);
constexpr metapatch_type_t metapatch_type_envelope_shape =
    centred("envelope_shape", metapatch_type_envelope_shape_format);
constexpr metapatch_type_t metapatch_type_envelope_fade = centred("envelope_fade", metapatch_type_envelope_fade_format);
constexpr metapatch_type_t metapatch_type_envelope_time_influence =
    centred("envelope_time_influence", metapatch_type_envelope_time_influence_format);
// How this time is spent depends on the glide type option: with constant time an interval of any
// width takes it, with constant rate wide intervals take longer than narrow ones.
constexpr metapatch_type_t metapatch_type_glide_time = unit("glide_time", metapatch_type_glide_time_format);
constexpr metapatch_type_t metapatch_type_smooth_rise_fall =
    unit("smooth_rise_fall", metapatch_type_smooth_rise_fall_format);
constexpr metapatch_type_t metapatch_type_delay_time = unit("delay_time", metapatch_type_delay_time_format);
constexpr metapatch_type_t metapatch_type_chorus_time = unit("chorus_time", metapatch_type_chorus_time_format);
constexpr metapatch_type_t metapatch_type_chorus_modulation_amount =
    unit("chorus_modulation_amount", metapatch_type_chorus_modulation_amount_format);
constexpr metapatch_type_t metapatch_type_pitch_shifter_time =
    unit("pitch_shifter_time", metapatch_type_pitch_shifter_time_format);
constexpr metapatch_type_t metapatch_type_debounce_time = unit("debounce_time", metapatch_type_debounce_time_format);

// Rates.
constexpr metapatch_type_t metapatch_type_lfo_rate = unit("lfo_rate", metapatch_type_lfo_rate_format);
// The odd one among the rates: it is bipolar and rests at 64, so treating it like its neighbours,
// with 0 as the neutral value, would put it at one extreme.
constexpr metapatch_type_t metapatch_type_lfo_fade = centred("lfo_fade", metapatch_type_lfo_fade_format);
constexpr metapatch_type_t metapatch_type_slow_lfo_period =
    unit("slow_lfo_period", metapatch_type_slow_lfo_period_format);
constexpr metapatch_type_t metapatch_type_chorus_rate = unit("chorus_rate", metapatch_type_chorus_rate_format);

// Dynamics.
constexpr metapatch_type_t metapatch_type_compressor_threshold =
    unit("compressor_threshold", metapatch_type_compressor_threshold_format);
constexpr metapatch_type_t metapatch_type_compressor_ratio =
    unit("compressor_ratio", metapatch_type_compressor_ratio_format);
constexpr metapatch_type_t metapatch_type_compressor_attack_time =
    unit("compressor_attack_time", metapatch_type_compressor_attack_time_format);
constexpr metapatch_type_t metapatch_type_compressor_release_time =
    unit("compressor_release_time", metapatch_type_compressor_release_time_format);
constexpr metapatch_type_t metapatch_type_compressor_knee_width =
    unit("compressor_knee_width", metapatch_type_compressor_knee_width_format);
constexpr metapatch_type_t metapatch_type_compressor_makeup_gain =
    unit("compressor_makeup_gain", metapatch_type_compressor_makeup_gain_format);
constexpr metapatch_type_t metapatch_type_noise_gate_attack_time =
    unit("noise_gate_attack_time", metapatch_type_noise_gate_attack_time_format);
constexpr metapatch_type_t metapatch_type_noise_gate_hold_time =
    unit("noise_gate_hold_time", metapatch_type_noise_gate_hold_time_format);
constexpr metapatch_type_t metapatch_type_noise_gate_release_time =
    unit("noise_gate_release_time", metapatch_type_noise_gate_release_time_format);
constexpr metapatch_type_t metapatch_type_noise_gate_hysteresis =
    unit("noise_gate_hysteresis", metapatch_type_noise_gate_hysteresis_format);

// Effect and oscillator controls with their own scales.
constexpr metapatch_type_t metapatch_type_bitcrusher_depth =
    unit("bitcrusher_depth", metapatch_type_bitcrusher_depth_format);
constexpr metapatch_type_t metapatch_type_bitcrusher_reduction =
    unit("bitcrusher_reduction", metapatch_type_bitcrusher_reduction_format);
constexpr metapatch_type_t metapatch_type_fm_operator_scale =
    unit("fm_operator_scale", metapatch_type_fm_operator_scale_format);
constexpr metapatch_type_t metapatch_type_tonewheel_organ_drawbar =
    unit("tonewheel_organ_drawbar", metapatch_type_tonewheel_organ_drawbar_format);
// A continuous byte rather than an option list, so a mapping can sweep it. The waveform types in
// the options file are ordinals, where the number picks a row.
constexpr metapatch_type_t metapatch_type_va_waveform = unit("va_waveform", metapatch_type_va_waveform_format);
constexpr metapatch_type_t metapatch_type_artin_wtbl_wavetable =
    unit("artin_wtbl_wavetable", metapatch_type_artin_wtbl_wavetable_format);
constexpr metapatch_type_t metapatch_type_split3_select = unit("split3_select", metapatch_type_split3_select_format);

// Arpeggiator and velocity envelope.
constexpr metapatch_type_t metapatch_type_arpeggiator_gate =
    unit("arpeggiator_gate", metapatch_type_arpeggiator_gate_format);
// 64 is even steps.
constexpr metapatch_type_t metapatch_type_arpeggiator_swing =
    formatted(metapatch_plain_type("arpeggiator_swing", mappable, unipolar, CENTRE),
              metapatch_type_arpeggiator_swing_format);
// Starts at the same byte 64 as the swing above but is bipolar, so here the middle is a true zero
// with offsets to either side.
constexpr metapatch_type_t metapatch_type_arpeggiator_offset =
    centred("arpeggiator_offset", metapatch_type_arpeggiator_offset_format);
// 0, 1 and 127 name the velocity rule rather than a velocity.
constexpr metapatch_type_t metapatch_type_velenv_velocity =
    formatted(metapatch_plain_type("velenv_velocity", fixed, unipolar, 0), metapatch_type_velenv_velocity_format);

// Modulator controls with their own scales.
constexpr metapatch_type_t metapatch_type_counter_steps = unit("counter_steps", metapatch_type_counter_steps_format);
// Keeps the full 0..127 byte and leaves it to the formatter to show a step count. The stored byte
// is not to be read as the number of steps, unlike the sequencer steps below, which are a
// whole-number range.
constexpr metapatch_type_t metapatch_type_euclidean_sequencer_steps =
    unit("euclidean_sequencer_steps", metapatch_type_euclidean_sequencer_steps_format);
constexpr metapatch_type_t metapatch_type_euclidean_sequencer_proportion =
    unit("euclidean_sequencer_proportion", metapatch_type_euclidean_sequencer_proportion_format);
constexpr metapatch_type_t metapatch_type_hexadecimal_sequencer_digit =
    unit("hexadecimal_sequencer_digit", metapatch_type_hexadecimal_sequencer_digit_format);
constexpr metapatch_type_t metapatch_type_bouncing_ball_initial_height =
    unit("bouncing_ball_initial_height", metapatch_type_bouncing_ball_initial_height_format);
constexpr metapatch_type_t metapatch_type_logistic_map_r = unit("logistic_map_r", metapatch_type_logistic_map_r_format);
constexpr metapatch_type_t metapatch_type_tent_map_mu = unit("tent_map_mu", metapatch_type_tent_map_mu_format);
// A choice carried as a plain mappable byte instead of an ordinal, so it has no label table and no
// uids to check it against.
constexpr metapatch_type_t metapatch_type_chaotic_map_equation =
    unit("chaotic_map_equation", metapatch_type_chaotic_map_equation_format);
constexpr metapatch_type_t metapatch_type_cellular_automaton_rule =
    unit("cellular_automaton_rule", metapatch_type_cellular_automaton_rule_format);
constexpr metapatch_type_t metapatch_type_cellular_automaton_cell =
    unit("cellular_automaton_cell", metapatch_type_cellular_automaton_cell_format);
constexpr metapatch_type_t metapatch_type_cellular_automaton_initial_state =
    unit("cellular_automaton_initial_state", metapatch_type_cellular_automaton_initial_state_format);

// Whole-number ranges. The arpeggiator's octave repeats start at 1: with 0 its
// octave index would never wrap.
constexpr metapatch_type_t metapatch_type_arpeggiator_repeats = metapatch_range_type("arpeggiator_repeats", 1, 8, 1);
// The arguments are lowest, highest and starting value: 1 to 16 steps, starting at 4. The lower
// bound of 1 keeps a sequence from having no steps at all.
constexpr metapatch_type_t metapatch_type_sequencer_steps = metapatch_range_type("sequencer_steps", 1, 16, 4);
// The resonator kernels keep three voices.
constexpr metapatch_type_t metapatch_type_modal_resonator_voice_count =
    metapatch_range_type("modal_resonator_voice_count", 1, 3, 1);
// Has to keep the same upper bound as the modal type above: a count of 4 would ask for a voice
// that the kernels do not keep.
constexpr metapatch_type_t metapatch_type_string_resonator_voice_count =
    metapatch_range_type("string_resonator_voice_count", 1, 3, 1);
