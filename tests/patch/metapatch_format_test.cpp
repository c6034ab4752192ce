/*
 * Checks the text that value types show for a raw parameter byte. A large table pairs types and
 * bytes with exact strings and runs through text_of, which calls the type's format function on a
 * prefilled buffer and compares the returned length with the text. Further tests cover what the
 * table does not: types with no formatter, short or absent buffers, and a type whose text depends
 * on another parameter in the same patch slot. The last test compares the names of a blended type
 * with the stage the synth code computes for each byte value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "patch/format/metapatch_format.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch.h"
#include "synth/tables/dsp_chaos_tables.h"

namespace {

// Formats one byte with the type's own function. The table cases pass the byte alone; patch and
// coords are for a type that has to look up another parameter, and the defaults stand for no patch
// at all.
std::string text_of(const metapatch_type_t& type, unsigned char b, const unsigned char* patch = nullptr,
                    metapatch_param_coords_t coords = {}) {
    char buf[64];
    // The fill gives the buffer known non-zero bytes, so a zero that strlen finds was written by
    // the formatter and is not left over from the stack.
    std::memset(buf, '#', sizeof buf);
    EXPECT_NE(type.format, nullptr) << type.id;
    // EXPECT reports the type's id but carries on, so this return is what keeps the null pointer
    // from being called. The empty string then fails the caller's comparison as well.
    if (type.format == nullptr) return {};
    const int n = type.format(buf, sizeof buf, b, coords, patch);
    // The returned length leaves out the terminator, as snprintf's does, so for "0%" it is 2. It
    // equals strlen as long as the text is not cut, and 64 bytes are ample for the texts expected
    // here.
    EXPECT_EQ(n, int(std::strlen(buf))) << type.id << " " << int(b);
    return buf;
}

struct format_case_t {
    // Held as a pointer, so a case refers to the shared type object, and two types that happen to
    // format alike still get cases of their own.
    const metapatch_type_t* type;
    // The raw byte, normally 0 to 127. Larger values must act like 127: volume 200 gives "100%"
    // and pan 255 gives "R 100%".
    unsigned char b;
    // Compared character by character, so units, spaces and decimals count: delay byte 1 is 1/128
    // of a second, written "7.81 ms", while byte 2 is written "15.6 ms", with one decimal less.
    const char* text;
};

// Every numeric value type through its table entry, with its ends, its centre
// and the bytes where a rule changes.
const format_case_t CASES[] = {
    // Unit percentages: b / 128, so 126 is 98.4 % as the engine plays it.
    {&metapatch_type_default, 0, "0%"},
    {&metapatch_type_default, 64, "50%"},
    {&metapatch_type_default, 127, "100%"},
    {&metapatch_type_volume, 0, "0%"},
    {&metapatch_type_volume, 126, "98%"},
    {&metapatch_type_volume, 127, "100%"},
    {&metapatch_type_volume, 200, "100%"},
    {&metapatch_type_fx_dry_wet, 64, "50%"},
    {&metapatch_type_macro, 127, "100%"},
    {&metapatch_type_lerp_amount, 32, "25%"},
    {&metapatch_type_morph_amount, 96, "75%"},
    {&metapatch_type_arpeggiator_swing, 64, "50%"},
    {&metapatch_type_compressor_makeup_gain, 127, "100%"},
    {&metapatch_type_25percent, 0, "0%"},
    {&metapatch_type_25percent, 64, "12%"},
    {&metapatch_type_25percent, 127, "25%"},
    {&metapatch_type_bidirectional, 0, "-100%"},
    {&metapatch_type_bidirectional, 64, "0%"},
    {&metapatch_type_bidirectional, 127, "100%"},
    {&metapatch_type_keyfollow, 96, "50%"},
    {&metapatch_type_mapping_amount, 32, "-50%"},
    {&metapatch_type_envelope_fade, 127, "100%"},
    {&metapatch_type_envelope_shape, 64, "0%"},
    {&metapatch_type_curve_amount, 0, "-100%"},
    {&metapatch_type_booster_amount, 65, "2%"},
    {&metapatch_type_gain, 32, "100%"},
    {&metapatch_type_gain, 127, "400%"},
    {&metapatch_type_arpeggiator_gate, 64, "100%"},
    {&metapatch_type_arpeggiator_gate, 127, "200%"},
    {&metapatch_type_bouncing_ball_initial_height, 0, "Current"},
    {&metapatch_type_bouncing_ball_initial_height, 1, "1%"},
    {&metapatch_type_bouncing_ball_initial_height, 127, "100%"},

    // Pitch and tuning.
    {&metapatch_type_pitch_semitone, 0, "-64 st"},
    {&metapatch_type_pitch_semitone, 64, "0 st"},
    {&metapatch_type_pitch_semitone, 127, "63 st"},
    {&metapatch_type_pitch_semitone_nomap, 76, "12 st"},
    {&metapatch_type_pitch_fine, 0, "-100 cents"},
    {&metapatch_type_pitch_fine, 64, "0 cents"},
    {&metapatch_type_pitch_fine, 127, "100 cents"},
    {&metapatch_type_pitch_fine_nomap, 96, "50 cents"},
    {&metapatch_type_pitch_temperament, 32, "-50 cents"},
    {&metapatch_type_pitch_octave, 0, "-12.0 st"},
    {&metapatch_type_pitch_octave, 64, "0.0 st"},
    {&metapatch_type_pitch_octave, 127, "12.0 st"},
    {&metapatch_type_pitch_absolute, 0, "0 (C-2)"},
    {&metapatch_type_pitch_absolute, 60, "60 (C3)"},
    {&metapatch_type_pitch_absolute, 69, "69 (A3)"},
    {&metapatch_type_pitch_absolute, 127, "127 (G8)"},
    {&metapatch_type_pitch_absolute_nomap, 61, "61 (C#3)"},
    {&metapatch_type_artin_x3_detune, 0, "-50 cents"},
    {&metapatch_type_artin_x3_detune, 64, "0 cents"},
    {&metapatch_type_artin_x3_detune, 127, "50 cents"},
    {&metapatch_type_filter_cutoff, 0, "12.26 Hz"},
    {&metapatch_type_filter_cutoff, 69, "660.00 Hz"},
    {&metapatch_type_filter_cutoff, 127, "18.82 kHz"},

    // Envelope times: the table is read at 256 x the unit value, as the
    // envelope reads it (64 is the table's middle row, 507.199 ms).
    {&metapatch_type_envelope_time, 0, "0 ms"},
    {&metapatch_type_envelope_time, 8, "6 ms"},
    {&metapatch_type_envelope_time, 64, "507 ms"},
    {&metapatch_type_envelope_time, 96, "2.375 s"},
    {&metapatch_type_envelope_time, 127, "8.000 s"},
    {&metapatch_type_slow_envelope_time, 0, "16 ms"},
    {&metapatch_type_slow_envelope_time, 64, "4.058 s"},
    {&metapatch_type_slow_envelope_time, 127, "64.000 s"},
    {&metapatch_type_lfo_fade, 0, "Fade-out 8.000 s"},
    {&metapatch_type_lfo_fade, 32, "Fade-out 507 ms"},
    {&metapatch_type_lfo_fade, 64, "Fade-in 0 ms"},
    {&metapatch_type_lfo_fade, 96, "Fade-in 507 ms"},
    {&metapatch_type_lfo_fade, 127, "Fade-in 8.000 s"},

    // Delay times; the delay never goes below one chunk.
    {&metapatch_type_delay_time, 0, "1.00 ms"},
    {&metapatch_type_delay_time, 1, "7.81 ms"},
    {&metapatch_type_delay_time, 2, "15.6 ms"},
    {&metapatch_type_delay_time, 64, "500 ms"},
    {&metapatch_type_delay_time, 127, "1.000 s"},
    {&metapatch_type_chorus_time, 0, "0.00 ms"},
    {&metapatch_type_chorus_time, 64, "13.4 ms"},
    {&metapatch_type_chorus_time, 127, "26.5 ms"},
    {&metapatch_type_chorus_modulation_amount, 127, "6.50 ms"},
    {&metapatch_type_pitch_shifter_time, 0, "20 ms"},
    {&metapatch_type_pitch_shifter_time, 64, "514 ms"},
    {&metapatch_type_pitch_shifter_time, 127, "1.000 s"},

    // Smoothing times: the chunks a linear ramp takes.
    {&metapatch_type_glide_time, 0, "0 ms"},
    {&metapatch_type_glide_time, 32, "100 ms"},
    {&metapatch_type_glide_time, 64, "250 ms"},
    {&metapatch_type_glide_time, 98, "781 ms"},
    {&metapatch_type_glide_time, 99, "0.921 s"},
    {&metapatch_type_glide_time, 127, "5.000 s"},
    {&metapatch_type_smooth_rise_fall, 0, "0 ms"},
    {&metapatch_type_smooth_rise_fall, 32, "100 ms"},
    {&metapatch_type_smooth_rise_fall, 64, "250 ms"},
    {&metapatch_type_smooth_rise_fall, 127, "5.000 s"},

    // Dynamics times.
    {&metapatch_type_compressor_attack_time, 0, "0.00 ms"},
    {&metapatch_type_compressor_attack_time, 64, "30.0 ms"},
    {&metapatch_type_compressor_attack_time, 127, "200 ms"},
    {&metapatch_type_compressor_release_time, 0, "10.0 ms"},
    {&metapatch_type_compressor_release_time, 127, "2.0 s"},
    {&metapatch_type_noise_gate_attack_time, 0, "1.00 ms"},
    {&metapatch_type_noise_gate_attack_time, 64, "75.0 ms"},
    {&metapatch_type_noise_gate_attack_time, 127, "150 ms"},
    {&metapatch_type_noise_gate_hold_time, 0, "0.00 ms"},
    {&metapatch_type_noise_gate_hold_time, 127, "500 ms"},
    {&metapatch_type_noise_gate_release_time, 127, "150 ms"},
    {&metapatch_type_debounce_time, 0, "0 ms"},
    {&metapatch_type_debounce_time, 127, "127 ms"},

    // Rates: the increment the LFO kernel adds per chunk.
    {&metapatch_type_lfo_rate, 0, "0.07 Hz"},
    {&metapatch_type_lfo_rate, 64, "3.16 Hz"},
    {&metapatch_type_lfo_rate, 127, "149.98 Hz"},
    {&metapatch_type_chorus_rate, 0, "0.07 Hz"},
    {&metapatch_type_chorus_rate, 127, "14.80 Hz"},
    {&metapatch_type_slow_lfo_period, 0, "Every second"},
    {&metapatch_type_slow_lfo_period, 16, "Every 4.14s"},
    {&metapatch_type_slow_lfo_period, 64, "Every 4m 54s"},
    {&metapatch_type_slow_lfo_period, 96, "Every 1h 24m"},
    {&metapatch_type_slow_lfo_period, 127, "Every day"},

    // Levels and dynamics.
    {&metapatch_type_compressor_ratio, 0, "1:1"},
    {&metapatch_type_compressor_ratio, 32, "2.00:1"},
    {&metapatch_type_compressor_ratio, 64, "4.00:1"},
    {&metapatch_type_compressor_ratio, 96, "10:1"},
    {&metapatch_type_compressor_ratio, 127, "inf:1"},
    {&metapatch_type_compressor_threshold, 0, "-inf dB"},
    {&metapatch_type_compressor_threshold, 64, "-15 dB"},
    {&metapatch_type_compressor_threshold, 96, "-3.75 dB"},
    {&metapatch_type_compressor_threshold, 127, "0 dB"},
    {&metapatch_type_compressor_knee_width, 0, "0.0 dB"},
    {&metapatch_type_compressor_knee_width, 64, "4.5 dB"},
    {&metapatch_type_compressor_knee_width, 127, "18.0 dB"},
    {&metapatch_type_noise_gate_hysteresis, 64, "6.0 dB"},
    {&metapatch_type_noise_gate_hysteresis, 127, "24.0 dB"},
    {&metapatch_type_bus_balance, 0, "Main 100 / 0 Aux"},
    {&metapatch_type_bus_balance, 64, "Main 100 / 100 Aux"},
    {&metapatch_type_bus_balance, 96, "Main 50 / 100 Aux"},
    {&metapatch_type_bus_balance, 127, "Main 0 / 100 Aux"},

    // Others.
    {&metapatch_type_counter_steps, 0, "2"},
    {&metapatch_type_counter_steps, 1, "2"},
    {&metapatch_type_counter_steps, 2, "2"},
    {&metapatch_type_counter_steps, 3, "3"},
    {&metapatch_type_counter_steps, 127, "127"},
    {&metapatch_type_pan, 0, "L 100%"},
    {&metapatch_type_pan, 32, "L 50%"},
    {&metapatch_type_pan, 64, "Center"},
    {&metapatch_type_pan, 65, "R 2%"},
    {&metapatch_type_pan, 127, "R 100%"},
    {&metapatch_type_pan, 255, "R 100%"},
    {&metapatch_type_envelope_time_influence, 0, "-100%"},
    {&metapatch_type_envelope_time_influence, 64, "0%"},
    {&metapatch_type_envelope_time_influence, 127, "+100%"},
    {&metapatch_type_velenv_velocity, 0, "Follow velocity"},
    {&metapatch_type_velenv_velocity, 1, "Min. velocity"},
    {&metapatch_type_velenv_velocity, 64, "Velocity = 64"},
    {&metapatch_type_velenv_velocity, 127, "Max. velocity"},
    {&metapatch_type_arpeggiator_offset, 0, "-8"},
    {&metapatch_type_arpeggiator_offset, 52, "-1"},
    {&metapatch_type_arpeggiator_offset, 60, "0"},
    {&metapatch_type_arpeggiator_offset, 64, "0"},
    {&metapatch_type_arpeggiator_offset, 76, "1"},
    {&metapatch_type_arpeggiator_offset, 127, "8"},
    {&metapatch_type_fm_operator_scale, 0, "1"},
    {&metapatch_type_fm_operator_scale, 127, "100"},
    {&metapatch_type_tonewheel_organ_drawbar, 0, "0.0"},
    {&metapatch_type_tonewheel_organ_drawbar, 64, "4.0"},
    {&metapatch_type_tonewheel_organ_drawbar, 127, "8.0"},
    {&metapatch_type_logistic_map_r, 0, "2.00000"},
    {&metapatch_type_logistic_map_r, 64, "3.54409"},
    {&metapatch_type_logistic_map_r, 127, "3.99990"},
    {&metapatch_type_tent_map_mu, 0, "1.000"},
    {&metapatch_type_tent_map_mu, 64, "1.414"},
    {&metapatch_type_tent_map_mu, 127, "1.999"},
    {&metapatch_type_chaotic_map_equation, 0, "Duffing (b=0.00)"},
    {&metapatch_type_chaotic_map_equation, 25, "Duffing (b=0.20)"},
    {&metapatch_type_chaotic_map_equation, 26, "Duff./Ggbr. 98/02"},
    {&metapatch_type_chaotic_map_equation, 51, "Gingerbreadman"},
    {&metapatch_type_chaotic_map_equation, 64, "Ggbr./Bern. 50/50"},
    {&metapatch_type_chaotic_map_equation, 76, "Bernoulli"},
    {&metapatch_type_chaotic_map_equation, 102, "Bern./Henon 02/98"},
    {&metapatch_type_chaotic_map_equation, 103, "Henon (a=1.39)"},
    {&metapatch_type_chaotic_map_equation, 127, "Henon (a=1.40)"},
    {&metapatch_type_cellular_automaton_cell, 0, "0"},
    {&metapatch_type_cellular_automaton_cell, 126, "30"},
    {&metapatch_type_cellular_automaton_cell, 127, "31"},
    {&metapatch_type_cellular_automaton_rule, 0, "0"},
    {&metapatch_type_cellular_automaton_rule, 64, "58"},
    {&metapatch_type_cellular_automaton_rule, 127, "232"},
    {&metapatch_type_cellular_automaton_initial_state, 0, "Cell 0 only"},
    {&metapatch_type_cellular_automaton_initial_state, 31, "Cell 31 only"},
    {&metapatch_type_cellular_automaton_initial_state, 32, "Random (seed 0)"},
    {&metapatch_type_cellular_automaton_initial_state, 127, "Random (seed 95)"},
    {&metapatch_type_euclidean_sequencer_steps, 0, "2"},
    {&metapatch_type_euclidean_sequencer_steps, 13, "8"},
    {&metapatch_type_euclidean_sequencer_steps, 127, "64"},
    {&metapatch_type_hexadecimal_sequencer_digit, 0, "0x0"},
    {&metapatch_type_hexadecimal_sequencer_digit, 80, "0xA"},
    {&metapatch_type_hexadecimal_sequencer_digit, 127, "0xF"},
    {&metapatch_type_bitcrusher_depth, 0, "16.00 bits"},
    {&metapatch_type_bitcrusher_depth, 119, "2.05 bits"},
    {&metapatch_type_bitcrusher_depth, 120, "1.94 bit"},
    {&metapatch_type_bitcrusher_depth, 127, "1.00 bit"},
    {&metapatch_type_bitcrusher_reduction, 0, "1.00x"},
    {&metapatch_type_bitcrusher_reduction, 127, "48.00x"},
    {&metapatch_type_va_waveform, 0, "Sine"},
    {&metapatch_type_va_waveform, 16, "Sine/Tri. 50/50"},
    {&metapatch_type_va_waveform, 32, "Tri."},
    {&metapatch_type_va_waveform, 64, "Saw"},
    {&metapatch_type_va_waveform, 96, "Sqr."},
    {&metapatch_type_va_waveform, 126, "Sqr./Pulse 06/94"},
    {&metapatch_type_va_waveform, 127, "Pulse"},
    {&metapatch_type_artin_wtbl_wavetable, 0, "01. Male"},
    {&metapatch_type_artin_wtbl_wavetable, 6, "01. Male"},
    {&metapatch_type_artin_wtbl_wavetable, 7, "02. Female"},
    {&metapatch_type_artin_wtbl_wavetable, 64, "10. Vibes"},
    {&metapatch_type_artin_wtbl_wavetable, 127, "20. Bell"},
    {&metapatch_type_split3_select, 0, "First"},
    {&metapatch_type_split3_select, 43, "First"},
    {&metapatch_type_split3_select, 44, "Second"},
    {&metapatch_type_split3_select, 127, "Third"},
};

// No patch is passed, so the types in the table have to produce their text from the byte alone.
// EXPECT lets the loop go on after a failure, and the id and byte in the message tell which row it
// was.
TEST(MetapatchFormat, EveryTypeShowsItsByte) {
    // Percentages centred on 64 count in 64ths, with the top byte stretched to the full value:
    // keyfollow 96 is 32/64 = 50%, booster 65 is 1/64, rounded to 2%, and bidirectional 127 reads
    // 100% although 63/64 would be 98%. Blends work by distance: waveform 16 lies halfway from
    // Sine at 0 to Tri. at 32, and 126 is 30/32 of the way from Sqr. at 96 to the pulse, hence
    // 06/94.
    for (const auto& c : CASES) EXPECT_EQ(text_of(*c.type, c.b), c.text) << c.type->id << " " << int(c.b);
}

TEST(MetapatchFormat, TypesWithoutTheirOwnFormatter) {
    // A null format is a legal state, so code that shows a value must test the pointer before
    // calling it, as text_of does.
    EXPECT_EQ(metapatch_type_param.format, nullptr);
    EXPECT_EQ(metapatch_type_arpeggiator_repeats.format, nullptr);
    // Comparing addresses, not text, also notices a swap for another formatter that happens to
    // give the same output.
    EXPECT_EQ(metapatch_type_default.format, &metapatch_type_default_format);
}

// A tiny buffer gets the start of the text, NUL-terminated, and nothing past
// its end is written; the return value is still the full length.
TEST(MetapatchFormat, TinyBuffersTruncateSafely) {
    // Several of these texts are made of pieces, such as "Fade-out 8.000 s", so the cut falls in
    // turn inside a word, a number and a unit.
    const struct {
        const metapatch_type_t* type;
        unsigned char b;
    } cases[] = {{&metapatch_type_lfo_fade, 0},     {&metapatch_type_lfo_fade, 127},
                 {&metapatch_type_slow_lfo_period, 64}, {&metapatch_type_pan, 0},
                 {&metapatch_type_chaotic_map_equation, 64}, {&metapatch_type_volume, 127}};
    for (const auto& c : cases) {
        // The uncut text, made in the 64-byte buffer of text_of, is the reference for both the
        // content and the length of the cut ones.
        const std::string full = text_of(*c.type, c.b);
        // The size includes the terminator. For "100%", size 1 leaves an empty string, size 4
        // leaves "100", and size 5, the last one tried, holds the whole text.
        for (size_t size = 1; size <= full.size() + 1; ++size) {
            // 32 bytes are more than the longest of these texts and its terminator need, so some
            // '#' bytes remain to be checked even in the last round.
            char buf[32];
            std::memset(buf, '#', sizeof buf);
            const int n = c.type->format(buf, size, c.b, {}, nullptr);
            // The length is what the full text needs, not what was written, so a caller can tell a
            // cut text by n >= size.
            EXPECT_EQ(n, int(full.size())) << c.type->id << " size " << size;
            EXPECT_EQ(std::string(buf), full.substr(0, size - 1)) << c.type->id << " size " << size;
            // The formatter is told size, not the real 32, so a byte changed from size onwards is
            // a write beyond its limit. ASSERT ends the test at the first such byte instead of
            // reporting them one by one.
            for (size_t k = size; k < sizeof buf; ++k) ASSERT_EQ(buf[k], '#') << c.type->id << " size " << size;
        }
        // No buffer at all: only the length.
        EXPECT_EQ(c.type->format(nullptr, 0, c.b, {}, nullptr), int(full.size()));
        // A null buffer with a non-zero size must also count as no buffer, or the formatter would
        // write through the null pointer.
        EXPECT_EQ(c.type->format(nullptr, 16, c.b, {}, nullptr), int(full.size()));
        char untouched = '#';
        EXPECT_EQ(c.type->format(&untouched, 0, c.b, {}, nullptr), int(full.size()));
        // With size 0 there is no room even for the terminator, so the byte must keep its value.
        EXPECT_EQ(untouched, '#');
    }
}

// Finds a modulator type by its id text, so the test below does not depend on the type's number.
// The result points into the section's own module table and is null when no id matches.
const metapatch_module_t* mod_type(const char* id) {
    const metapatch_section_t& section = metapatch_section[METAPATCH_SECTION_MOD];
    for (unsigned i = 0; i < section.type_count; ++i)
        if (std::strcmp(section.modules[i].id, id) == 0) return &section.modules[i];
    return nullptr;
}

// Beats and rotation count in steps of the slot's own step count.
TEST(MetapatchFormat, EuclideanProportionReadsItsSlotsSteps) {
    const metapatch_module_t* euclid = mod_type("euclidean_sequencer");
    // euclid is dereferenced below, so a missing id has to stop the test here.
    ASSERT_NE(euclid, nullptr);
    patch_t patch{};
    // Both coordinates name slot 3 of the modulator section and differ in the parameter index, 1
    // for beats and 2 for steps. The formatter is given the beats coordinates and has to find the
    // steps beside them.
    const metapatch_param_coords_t beats{METAPATCH_SECTION_MOD, 3, 1, 0};
    const metapatch_param_coords_t steps{METAPATCH_SECTION_MOD, 3, 2, 0};
    // The type byte is set before the steps parameter is looked up, because what a parameter index
    // means depends on the module in the slot.
    metapatch_module_param(patch.param, beats.module())[0] = euclid->order;
    // The loop writes through this lookup's result, so a null must end the test first.
    ASSERT_NE(patch_param(patch.param, steps), nullptr);

    // Steps byte 13 means 8 steps, as in the table above. Beats byte 80 is 80/128 of them, which
    // is 5, and 127 gives all 8. Steps byte 0 means 2 steps, so beats byte 64 gives 1.
    const struct {
        unsigned char steps, beats;
        const char* text;
    } cases[] = {{13, 80, "5"}, {13, 0, "0"}, {13, 127, "8"}, {127, 64, "32"}, {127, 127, "64"}, {0, 64, "1"}};
    for (const auto& c : cases) {
        *patch_param(patch.param, steps) = c.steps;
        // The steps byte is stored in the patch, while the beats byte is passed as the value to
        // format and is not written to the patch.
        EXPECT_EQ(text_of(metapatch_type_euclidean_sequencer_proportion, c.beats, patch.param, beats), c.text)
            << int(c.steps) << " " << int(c.beats);
    }
    // Without a patch the share is shown as a percentage.
    EXPECT_EQ(text_of(metapatch_type_euclidean_sequencer_proportion, 64), "50%");
    // A slot with no module has no step count to read.
    patch_t empty{};
    // Here the patch is not null but its slot 3 is zeroed, so the formatter has to fall back to
    // the percentage after looking at the slot, not before.
    EXPECT_EQ(text_of(metapatch_type_euclidean_sequencer_proportion, 127, empty.param, beats), "100%");
}

} // namespace

// Every byte names the stage the chaotic map plays, a blend naming the two
// families on either side of it, and no name beyond the four is read.
TEST(MetapatchFormat, ChaoticMapNamesStayWithinTheFourFamilies) {
    // Indexed by stage: a blend in stage n lies between entries n - 1 and n, so stages 1 to 3 use
    // this array. These are the short names found in blends; the first and last stages show a
    // longer form with a parameter.
    const char* families[] = {"Duff.", "Ggbr.", "Bern.", "Henon"};
    // All 256 byte values are tried, not just the 128 of the normal range, so the clamp at the top
    // is covered too.
    for (unsigned b = 0; b < 256; ++b) {
        const std::string text = text_of(metapatch_type_chaotic_map_equation, static_cast<unsigned char>(b));
        // The formatter must treat bytes above 127 as 127, so the expected stage is computed from
        // the same clamped value.
        const unsigned v = b < 127 ? b : 127;
        const dsp_chaotic_map_stage_t stage = dsp_chaotic_map_stage(float(v));
        // At these two bytes the text is one family's full name, "Gingerbreadman" or "Bernoulli",
        // which matches none of the patterns below. The table above checks both.
        if (v == 51 || v == 76) continue;
        if (stage.stage == 0) {
            // rfind with position 0 can match at the start alone, so a result of 0 means that the
            // text begins with this prefix. The number after it varies with the byte and is not
            // compared here.
            EXPECT_EQ(text.rfind("Duffing (b=", 0), 0u) << b << " " << text;
        } else if (stage.stage >= 4) {
            // Stage 4 and above must not reach the blend case, which would read families[4], one
            // past the end.
            EXPECT_EQ(text.rfind("Henon (a=", 0), 0u) << b << " " << text;
        } else {
            // Stage 1 gives "Duff./Ggbr. ", the start of the text for byte 26, "Duff./Ggbr.
            // 98/02". The trailing space makes sure that the second name ends there.
            const std::string pair = std::string(families[stage.stage - 1]) + "/" + families[stage.stage] + " ";
            EXPECT_EQ(text.rfind(pair, 0), 0u) << b << " " << text;
        }
    }
}
