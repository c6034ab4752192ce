// Numeric formatters of the value types: each turns a parameter byte into the
// text that the editor and the host show, reading the byte as the engine does
// (the same tables and the same byte-to-position rules). Every formatter
// writes at most `size` bytes, NUL included, and returns what snprintf returns
// (the full length, also when the text was cut); a null `buf` counts as size 0.
// A byte above 127 reads as 127.
#pragma once

#include <cstddef>

#include "patch/metapatch.h"

#define METAPATCH_FORMAT_FN(id)                                                                          \
    int metapatch_type_##id##_format(char* buf, size_t size, unsigned char value, metapatch_param_coords_t coords, \
                                     const unsigned char* patch)

// The formatter of every type that has none of its own: b / 128 as a percentage.
METAPATCH_FORMAT_FN(default);

// Percentages.
METAPATCH_FORMAT_FN(volume);
METAPATCH_FORMAT_FN(fx_dry_wet);
METAPATCH_FORMAT_FN(macro);
METAPATCH_FORMAT_FN(lerp_amount);
METAPATCH_FORMAT_FN(morph_amount);
METAPATCH_FORMAT_FN(arpeggiator_swing);
METAPATCH_FORMAT_FN(compressor_makeup_gain);
METAPATCH_FORMAT_FN(25percent);
METAPATCH_FORMAT_FN(bidirectional);
METAPATCH_FORMAT_FN(keyfollow);
METAPATCH_FORMAT_FN(mapping_amount);
METAPATCH_FORMAT_FN(envelope_fade);
METAPATCH_FORMAT_FN(envelope_shape);
METAPATCH_FORMAT_FN(curve_amount);
METAPATCH_FORMAT_FN(booster_amount);
METAPATCH_FORMAT_FN(gain);
METAPATCH_FORMAT_FN(arpeggiator_gate);
METAPATCH_FORMAT_FN(bouncing_ball_initial_height);

// Pitch and tuning.
METAPATCH_FORMAT_FN(pitch_semitone);
METAPATCH_FORMAT_FN(pitch_semitone_nomap);
METAPATCH_FORMAT_FN(pitch_fine);
METAPATCH_FORMAT_FN(pitch_fine_nomap);
METAPATCH_FORMAT_FN(pitch_temperament);
METAPATCH_FORMAT_FN(pitch_octave);
METAPATCH_FORMAT_FN(pitch_absolute);
METAPATCH_FORMAT_FN(pitch_absolute_nomap);
METAPATCH_FORMAT_FN(artin_x3_detune);
METAPATCH_FORMAT_FN(filter_cutoff);

// Times.
METAPATCH_FORMAT_FN(envelope_time);
METAPATCH_FORMAT_FN(slow_envelope_time);
METAPATCH_FORMAT_FN(lfo_fade);
METAPATCH_FORMAT_FN(delay_time);
METAPATCH_FORMAT_FN(chorus_time);
METAPATCH_FORMAT_FN(chorus_modulation_amount);
METAPATCH_FORMAT_FN(pitch_shifter_time);
METAPATCH_FORMAT_FN(glide_time);
METAPATCH_FORMAT_FN(smooth_rise_fall);
METAPATCH_FORMAT_FN(compressor_attack_time);
METAPATCH_FORMAT_FN(compressor_release_time);
METAPATCH_FORMAT_FN(noise_gate_attack_time);
METAPATCH_FORMAT_FN(noise_gate_hold_time);
METAPATCH_FORMAT_FN(noise_gate_release_time);
METAPATCH_FORMAT_FN(debounce_time);

// Rates.
METAPATCH_FORMAT_FN(lfo_rate);
METAPATCH_FORMAT_FN(chorus_rate);
METAPATCH_FORMAT_FN(slow_lfo_period);

// Levels and dynamics.
METAPATCH_FORMAT_FN(compressor_ratio);
METAPATCH_FORMAT_FN(compressor_threshold);
METAPATCH_FORMAT_FN(compressor_knee_width);
METAPATCH_FORMAT_FN(noise_gate_hysteresis);
METAPATCH_FORMAT_FN(bus_balance);

// Others.
METAPATCH_FORMAT_FN(counter_steps);
METAPATCH_FORMAT_FN(pan);
METAPATCH_FORMAT_FN(envelope_time_influence);
METAPATCH_FORMAT_FN(velenv_velocity);
METAPATCH_FORMAT_FN(arpeggiator_offset);
METAPATCH_FORMAT_FN(fm_operator_scale);
METAPATCH_FORMAT_FN(tonewheel_organ_drawbar);
METAPATCH_FORMAT_FN(logistic_map_r);
METAPATCH_FORMAT_FN(tent_map_mu);
METAPATCH_FORMAT_FN(chaotic_map_equation);
METAPATCH_FORMAT_FN(cellular_automaton_cell);
METAPATCH_FORMAT_FN(cellular_automaton_rule);
METAPATCH_FORMAT_FN(cellular_automaton_initial_state);
METAPATCH_FORMAT_FN(euclidean_sequencer_steps);
METAPATCH_FORMAT_FN(hexadecimal_sequencer_digit);
METAPATCH_FORMAT_FN(bitcrusher_depth);
METAPATCH_FORMAT_FN(bitcrusher_reduction);
METAPATCH_FORMAT_FN(va_waveform);

// These read the layout tables or the patch (patch/metapatch_format_named.cpp).
// The proportion reads the step count of its slot (parameter 2) from `patch`;
// without a patch, or when the slot has no such parameter, it shows the default
// percentage.
METAPATCH_FORMAT_FN(euclidean_sequencer_proportion);
// The wave-bank definition by its name, and the choice of three.
METAPATCH_FORMAT_FN(artin_wtbl_wavetable);
METAPATCH_FORMAT_FN(split3_select);

#undef METAPATCH_FORMAT_FN

// A value source that belongs to a module slot is named after the module in
// that slot: "<slot number>: <module name>" for the interchangeable slots of
// the oscillator, effect and modulator sections (slot number from 1, so
// "mod3" becomes e.g. "3: Advanced LFO"), the module name alone for the fixed
// general slots. With no patch, or when the slot holds no module ("None"), the
// value's own name. A value past the type's values gives "" and 0.
// (patch/metapatch_format_value_source.cpp)
int metapatch_type_value_source_ordinal_value_format(char* buf, size_t size, unsigned char value,
                                                     const unsigned char* patch);
