// Counts, positions, shapes and the controls of single modulators and effects.
#include "patch/format/metapatch_format.h"
#include "patch/format/metapatch_format_text.h"
#include "synth/tables/dsp_chaos_tables.h"

namespace {

// Formats bytes that stand for counts, sides, shapes, seeds and map settings, where a plain
// percentage would say little. Each formatter first clamps the byte to 127, then either scales it
// linearly, asks a dsp_ helper for the engine's value, or picks words for special bytes. The
// chaotic map and the waveform go further: they split a position into a stage and a fraction and
// print two neighbouring names with their shares.
constexpr unsigned COUNTER_FEWEST_STEPS = 2;
// Bytes 0, 1 and 127 of the velocity parameter have words of their own; 2 to 126 print as the
// number.
constexpr unsigned char VELOCITY_FOLLOW = 0;
constexpr unsigned char VELOCITY_MIN = 1;
constexpr unsigned char VELOCITY_MAX = 127;
constexpr float BITCRUSHER_PLURAL_FROM = 2.0f;
// Eight neighbouring bytes share a digit: 40 >> 3 is 5, and the highest byte, 127, gives 15, which
// prints as 0xF.
constexpr unsigned HEX_DIGIT_SHIFT = 3;
constexpr unsigned HEX_DIGIT_MASK = 0x1F;

// The four families that the chaotic map morphs through, in order.
constexpr const char* CHAOTIC_MAP_SHORT_NAMES[] = {"Duff.", "Ggbr.", "Bern.", "Henon"};
// These two bytes show a single family by its full name, ahead of the stage computation.
constexpr unsigned char CHAOTIC_MAP_GINGERBREADMAN = 51;
constexpr unsigned char CHAOTIC_MAP_BERNOULLI = 76;
// From this stage on Henon stands alone. Stages 1 to 3 are the blends between neighbouring entries
// of the short names.
constexpr int CHAOTIC_MAP_HENON_STAGE = 4;

// Sine, triangle, saw, square and pulse, 32 steps apart.
constexpr const char* VA_WAVEFORM_SHORT_NAMES[] = {"Sine", "Tri.", "Saw", "Sqr.", "Pulse"};

constexpr unsigned CELLULAR_AUTOMATON_SINGLE_CELLS = 32; // below: one live cell

} // namespace

METAPATCH_FORMATTER(counter_steps) {
    const unsigned b = metapatch_format_byte(value);
    // Bytes 0 and 1 both read as 2, the smallest count.
    return metapatch_format_print(buf, size, "%u", b < COUNTER_FEWEST_STEPS ? COUNTER_FEWEST_STEPS : b);
}

METAPATCH_FORMATTER(pan) {
    // Byte 64 lands exactly on 0 and reads "Center"; 32 gives -50, shown as "L 50%", and 127 gives
    // "R 100%".
    const float c = metapatch_format_linear(value, 1.5625f, -100.0f, 100.0f);
    if (c > 0.0f) return metapatch_format_print(buf, size, "R %.0f%%", double(c));
    if (c < 0.0f) return metapatch_format_print(buf, size, "L %.0f%%", double(-c));
    return metapatch_format_print(buf, size, "Center");
}

METAPATCH_FORMATTER(envelope_time_influence) {
    const float c = metapatch_format_linear(value, 1.5625f, -100.0f, 100.0f);
    // The signed format would turn zero into "+0%", so the centre is printed apart.
    if (c == 0.0f) return metapatch_format_print(buf, size, "0%%");
    return metapatch_format_print(buf, size, "%+.0f%%", double(c));
}

METAPATCH_FORMATTER(velenv_velocity) {
    const unsigned char b = static_cast<unsigned char>(metapatch_format_byte(value));
    if (b == VELOCITY_FOLLOW) return metapatch_format_print(buf, size, "Follow velocity");
    if (b == VELOCITY_MIN) return metapatch_format_print(buf, size, "Min. velocity");
    if (b == VELOCITY_MAX) return metapatch_format_print(buf, size, "Max. velocity");
    return metapatch_format_print(buf, size, "Velocity = %d", int(b));
}

// The arpeggiator moves by whole octaves, truncated towards zero.
METAPATCH_FORMATTER(arpeggiator_offset) {
    return metapatch_format_print(buf, size, "%d", dsp_arpeggiator_offset(metapatch_format_value(value)));
}

METAPATCH_FORMATTER(fm_operator_scale) {
    // The step is 99 / 128 on top of 1, so byte 32 gives 25.75 and reads "26". Byte 127 is pinned
    // to 100, where the bare sum would read "99".
    return metapatch_format_print(buf, size, "%.0f", double(metapatch_format_linear(value, 0.7734375f, 1.0f, 100.0f)));
}

METAPATCH_FORMATTER(tonewheel_organ_drawbar) {
    // Sixteen bytes make one drawbar unit: byte 40 reads "2.5".
    return metapatch_format_print(buf, size, "%.1f", double(metapatch_format_linear(value, 0.0625f, 0.0f, 8.0f)));
}

METAPATCH_FORMATTER(logistic_map_r) {
    return metapatch_format_print(buf, size, "%.5f", double(dsp_chaos_logistic_r(metapatch_format_value(value))));
}

METAPATCH_FORMATTER(tent_map_mu) {
    return metapatch_format_print(buf, size, "%.3f", double(dsp_chaos_tent_mu(metapatch_format_value(value))));
}

// Names the family, or the two families being blended, at the stage the
// model runs.
METAPATCH_FORMATTER(chaotic_map_equation) {
    const unsigned char b = static_cast<unsigned char>(metapatch_format_byte(value));
    if (b == CHAOTIC_MAP_GINGERBREADMAN) return metapatch_format_print(buf, size, "Gingerbreadman");
    if (b == CHAOTIC_MAP_BERNOULLI) return metapatch_format_print(buf, size, "Bernoulli");
    const dsp_chaotic_map_stage_t stage = dsp_chaotic_map_stage(float(b));
    // The two end cases must return before the blend below, which indexes the names with stage - 1
    // and stage: stage 0 would read before the array and stage 4 past its end. Stage 2, for
    // example, blends "Ggbr." into "Bern.".
    if (stage.stage <= 0)
        return metapatch_format_print(buf, size, "Duffing (b=%.2f)", double(dsp_chaotic_map_duffing_b(stage.blend)));
    if (stage.stage >= CHAOTIC_MAP_HENON_STAGE)
        return metapatch_format_print(buf, size, "Henon (a=%.2f)", double(dsp_chaotic_map_henon_a(stage.blend)));
    return metapatch_format_blend(buf, size, CHAOTIC_MAP_SHORT_NAMES[stage.stage - 1],
                                  CHAOTIC_MAP_SHORT_NAMES[stage.stage], stage.blend);
}

METAPATCH_FORMATTER(cellular_automaton_cell) {
    return metapatch_format_print(buf, size, "%u", dsp_cellular_automaton_cell_index(metapatch_format_value(value)));
}

METAPATCH_FORMATTER(cellular_automaton_rule) {
    const unsigned index = dsp_cellular_automaton_rule_index(metapatch_format_value(value));
    // The number shown is the table's entry, not the index that the byte selects.
    return metapatch_format_print(buf, size, "%u", unsigned(dsp_chaos_cellular_automaton_rule_table[index]));
}

METAPATCH_FORMATTER(cellular_automaton_initial_state) {
    const unsigned b = metapatch_format_byte(value);
    if (b < CELLULAR_AUTOMATON_SINGLE_CELLS) return metapatch_format_print(buf, size, "Cell %u only", b);
    // Smaller bytes have returned already, so the unsigned subtraction cannot wrap: 32 is seed 0
    // and 127 is seed 95.
    return metapatch_format_print(buf, size, "Random (seed %u)", b - CELLULAR_AUTOMATON_SINGLE_CELLS);
}

METAPATCH_FORMATTER(euclidean_sequencer_steps) {
    return metapatch_format_print(buf, size, "%d", dsp_euclidean_steps(metapatch_format_value(value)));
}

METAPATCH_FORMATTER(hexadecimal_sequencer_digit) {
    return metapatch_format_print(buf, size, "0x%X", (metapatch_format_byte(value) >> HEX_DIGIT_SHIFT) & HEX_DIGIT_MASK);
}

METAPATCH_FORMATTER(bitcrusher_depth) {
    // The scale falls as the byte rises: 0 is 16 bits, 64 is 8.5 and 127 exactly 1. Values below 2
    // take the singular, so byte 120 reads "1.94 bit".
    const float bits = metapatch_format_linear(value, -0.1171875f, 16.0f, 1.0f);
    return metapatch_format_print(buf, size, "%.2f bit%s", double(bits), bits >= BITCRUSHER_PLURAL_FROM ? "s" : "");
}

METAPATCH_FORMATTER(bitcrusher_reduction) {
    // Byte 64 gives 1 + 23.5 and reads "24.50x".
    return metapatch_format_print(buf, size, "%.2fx", double(metapatch_format_linear(value, 0.3671875f, 1.0f, 48.0f)));
}

METAPATCH_FORMATTER(va_waveform) {
    const unsigned b = metapatch_format_byte(value);
    const float position = 4.0f * dsp_param_unit_of(float(b));
    const unsigned i = unsigned(position);
    const float fraction = position - float(i);
    // A whole position is a pure shape and must return here, because at position 4 the name at i +
    // 1 would lie past the array. Position 1.25 goes on to the blend and reads "Tri./Saw 75/25".
    if (fraction == 0.0f) return metapatch_format_print(buf, size, "%s", VA_WAVEFORM_SHORT_NAMES[i]);
    return metapatch_format_blend(buf, size, VA_WAVEFORM_SHORT_NAMES[i], VA_WAVEFORM_SHORT_NAMES[i + 1], fraction);
}
