// The stored uid of every ordinal value, by order: what patch records, banks
// and system-exclusive files hold in place of the in-memory value. Stored
// patches depend on these numbers; they never change. A new value takes a uid
// that no value of its list has used.
#pragma once

#include <array>

// Module types.
inline constexpr auto metapatch_uids_osc_type = std::to_array<unsigned char>({
    0, 30, 31, 32, 23, 24, 25, 26, 27, 28, 29, 36, 55, 1, 2, 4, 52, 57, 58, 59, 60, 5, 6, 7, 8, 34,
    53, 54, 56, 9, 10, 11, 12, 13, 14, 15, 16, 17, 33, 3, 45, 46, 47, 37, 38, 39, 40, 48, 18, 19,
    20, 21, 22, 49, 50, 51, 41, 42, 43, 44, 35
});

inline constexpr auto metapatch_uids_fx_type = std::to_array<unsigned char>({
    0, 1, 2, 21, 30, 34, 35, 3, 4, 5, 17, 26, 29, 28, 27, 15, 16, 24, 18, 19, 31, 11, 12, 13, 14,
    6, 7, 8, 25, 23, 9, 22, 32, 33, 10, 20
});

inline constexpr auto metapatch_uids_mod_type = std::to_array<unsigned char>({
    0, 3, 4, 24, 26, 1, 2, 47, 27, 41, 42, 8, 28, 29, 5, 6, 7, 36, 15, 16, 46, 43, 44, 45, 35, 38,
    37, 39, 40, 30, 31, 32, 33, 34, 17, 18, 19, 23, 20, 21, 22, 25, 9, 10, 11, 12, 13, 14
});

// Module slots, by module-list value.
inline constexpr auto metapatch_uids_module_list = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
    50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63
});

// Value sources: the modulators come right after the velocity envelope, ahead
// of the pedal, the arpeggiator and the pitch class.
inline constexpr auto metapatch_uids_value_source = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 25, 27, 26, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46
});

// Event sources and targets.
inline constexpr auto metapatch_uids_trigger_source = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25
});

inline constexpr auto metapatch_uids_gate_source = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
});

inline constexpr auto metapatch_uids_pitch_source = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9
});

inline constexpr auto metapatch_uids_audio_source = std::to_array<unsigned char>({
    0, 1, 2, 3, 4
});

inline constexpr auto metapatch_uids_trigger_output = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6
});

inline constexpr auto metapatch_uids_gate_output = std::to_array<unsigned char>({
    0, 1, 2, 3, 4
});

// Clock divisions: `arpeggiator_time` holds those of `time_sync` under the same
// uids, then its own last value.
inline constexpr auto metapatch_uids_time_sync = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13
});

inline constexpr auto metapatch_uids_arpeggiator_time = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14
});

// Patch-wide settings. Colour uids equal their orders: the bank list reads the
// colour of a stored record without converting it.
inline constexpr auto metapatch_uids_color = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8
});

inline constexpr auto metapatch_uids_glide_type = std::to_array<unsigned char>({
    0, 1
});

inline constexpr auto metapatch_uids_tuning = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9
});

inline constexpr auto metapatch_uids_polyphony_mode = std::to_array<unsigned char>({
    0, 1, 2
});

inline constexpr auto metapatch_uids_velenv_follow = std::to_array<unsigned char>({
    0, 1, 2
});

inline constexpr auto metapatch_uids_arpeggiator_mode = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14
});

inline constexpr auto metapatch_uids_arpeggiator_enabled = std::to_array<unsigned char>({
    0, 1, 2
});

inline constexpr auto metapatch_uids_noise_source = std::to_array<unsigned char>({
    0, 1, 2, 3
});

inline constexpr auto metapatch_uids_boolean = std::to_array<unsigned char>({
    0, 1
});

inline constexpr auto metapatch_uids_bus = std::to_array<unsigned char>({
    0, 1
});

inline constexpr auto metapatch_uids_bus_with_both = std::to_array<unsigned char>({
    0, 1, 2
});

// Modulator options.
inline constexpr auto metapatch_uids_lfo_shape = std::to_array<unsigned char>({
    0, 1, 2, 3, 4
});

inline constexpr auto metapatch_uids_curve_type = std::to_array<unsigned char>({
    0, 1
});

inline constexpr auto metapatch_uids_smooth_shape = std::to_array<unsigned char>({
    0, 1
});

inline constexpr auto metapatch_uids_overflow_behavior = std::to_array<unsigned char>({
    0, 1, 2, 3
});

inline constexpr auto metapatch_uids_polarity_change = std::to_array<unsigned char>({
    0, 1
});

inline constexpr auto metapatch_uids_logical_operation = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8
});

inline constexpr auto metapatch_uids_trigger_operation = std::to_array<unsigned char>({
    0, 1, 2, 3, 4
});

inline constexpr auto metapatch_uids_calculate_operation = std::to_array<unsigned char>({
    0, 1, 2, 3, 4
});

// Effect options; `lookahead` serves the compressor and the noise gate.
inline constexpr auto metapatch_uids_oversampling = std::to_array<unsigned char>({
    0, 1, 2
});

inline constexpr auto metapatch_uids_filter_svf_mode = std::to_array<unsigned char>({
    0, 1, 2, 3
});

inline constexpr auto metapatch_uids_filter_ladder_mode = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
});

inline constexpr auto metapatch_uids_lookahead = std::to_array<unsigned char>({
    0, 1, 2, 3, 4, 5
});

// Oscillator options; `artin_square_saw` serves the SUB and SYNC waveforms.
inline constexpr auto metapatch_uids_artin_square_saw = std::to_array<unsigned char>({
    0, 1
});

inline constexpr auto metapatch_uids_artin_x3_waveform = std::to_array<unsigned char>({
    0, 1, 2, 3, 4
});

inline constexpr auto metapatch_uids_artin_zpdf_mode = std::to_array<unsigned char>({
    0, 1, 2, 3
});

inline constexpr auto metapatch_uids_artin_fm_topology = std::to_array<unsigned char>({
    0, 1, 2
});

inline constexpr auto metapatch_uids_windlark_preset = std::to_array<unsigned char>({
    0, 1, 2, 3
});

inline constexpr auto metapatch_uids_modal_resonator_quality = std::to_array<unsigned char>({
    0, 1, 2, 3, 4
});
