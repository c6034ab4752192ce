// The small option lists: patch-wide settings, modulator, effect and
// oscillator options. Each order is the number the engine switches on.
#include "patch/types/metapatch_types_build.h"

namespace {

// One option list: its labels, checked against its uids, into a table.
#define OPTION_TABLE(name, uids)                         \
    static_assert(name##_labels.size() == uids.size());  \
    static_assert(metapatch_uids_valid(uids));           \
    constexpr auto name##_table = metapatch_ordinal_table(name##_labels, uids)

// Patch-wide settings. The colours are the accents of the look-and-feel, in its order.

constexpr auto color_labels = std::to_array<metapatch_value_label_t>({
    {"grey", "Grey", "GREY", "No colour"},
    {"red", "Red", "RED", "Red"},
    {"orange", "Orange", "ORANGE", "Orange"},
    {"yellow", "Yellow", "YELLOW", "Yellow"},
    {"green", "Green", "GREEN", "Green"},
    {"teal", "Teal", "TEAL", "Teal"},
    {"blue", "Blue", "BLUE", "Blue"},
    {"violet", "Violet", "VIOLET", "Violet"},
    {"pink", "Pink", "PINK", "Pink"},
});
// The macro pastes the name, so this line needs `color_labels` to exist and defines `color_table`.
// Both checks run at compile time: nine labels need nine uids, and a tenth on one side alone stops
// the build. Two labels swapped within the list would still pass the count, so the order has to be
// kept by hand. Grey is 0 and pink is 8.
OPTION_TABLE(color, metapatch_uids_color);

// Constant rate is 0 and constant time is 1. The difference shows with wide intervals: an octave
// takes longer than a semitone in the first case and just as long in the second.
constexpr auto glide_type_labels = std::to_array<metapatch_value_label_t>({
    {"constant_rate", "Constant rate", "RATE", "Wide intervals take longer than narrow ones"},
    {"constant_time", "Constant time", "TIME", "Every interval takes the glide time"},
});
OPTION_TABLE(glide_type, metapatch_uids_glide_type);

// Turns the number into text with `#` and lets the compiler join the neighbouring strings:
// TUNING_SLOT(3) becomes "slot3", "Tuning 3", "TUNING 3" and "The tuning in slot 3". The argument
// has to be a literal digit, since `#` uses its spelling and would turn a constant's name into
// text as well.
#define TUNING_SLOT(n) {"slot" #n, "Tuning " #n, "TUNING " #n, "The tuning in slot " #n}
// With the global choice at 0, slot n has the ordinal n, so slot 3 is 3, and equal temperament
// comes last at 9. A row put before the slots would break that match, and a ninth slot would push
// equal temperament to 10 and change what a stored 9 means.
constexpr auto tuning_labels = std::to_array<metapatch_value_label_t>({
    {"global", "Global", "GLOBAL", "The tuning chosen for all patches"},
    TUNING_SLOT(1), TUNING_SLOT(2), TUNING_SLOT(3), TUNING_SLOT(4),
    TUNING_SLOT(5), TUNING_SLOT(6), TUNING_SLOT(7), TUNING_SLOT(8),
    {"none", "Equal temperament", "EQUAL", "Twelve equal semitones, whatever the tuning slots hold"},
});
#undef TUNING_SLOT
OPTION_TABLE(tuning, metapatch_uids_tuning);

// Value 0 defers to the voice settings, so code that needs the actual mode has to resolve it
// first. Just 1 and 2 name a mode outright.
constexpr auto polyphony_mode_labels = std::to_array<metapatch_value_label_t>({
    {"global", "Global", "GLOBAL", "As the voice settings say"},
    {"poly", "Polyphonic", "POLY", "Every note has its own voice"},
    {"mono", "Monophonic", "MONO", "One voice plays the latest note"},
});
OPTION_TABLE(polyphony_mode, metapatch_uids_polyphony_mode);

// The first row's id says controller while its shown name says velocity, so the id cannot be
// derived from the label. It is also the one row that blends; the other two pin the settings to
// one end.
constexpr auto velenv_follow_labels = std::to_array<metapatch_value_label_t>({
    {"controller", "Velocity", "VELOCITY", "Blends the minimum and maximum settings by the note's velocity"},
    {"min", "Minimum", "MIN", "Always the minimum settings"},
    {"max", "Maximum", "MAX", "Always the maximum settings"},
});
OPTION_TABLE(velenv_follow, metapatch_uids_velenv_follow);

// The slash and the word "and" mark different patterns. With C, E and G held, Up/Down runs C E G E
// and then starts over, while Up and Down runs C E G G E C, sounding both extreme notes twice. Up
// is 0 and random is 14; a new mode belongs at the end, since inserting one would renumber those
// after it.
constexpr auto arpeggiator_mode_labels = std::to_array<metapatch_value_label_t>({
    {"up", "Up", "UP", "From lowest to highest note"},
    {"down", "Down", "DOWN", "From highest to lowest note"},
    {"up_down", "Up/Down", "UP/DOWN", "Performs the Up and Down patterns in sequence"},
    {"down_up", "Down/Up", "DOWN/UP", "Performs the Down and Up patterns in sequence"},
    {"up_and_down", "Up and Down", "UP&DOWN",
     "Performs the Up and Down patterns in sequence, repeating the lowest/highest notes"},
    {"down_and_up", "Down and Up", "DOWN&UP",
     "Performs the Down and Up patterns in sequence, repeating the lowest/highest notes"},
    {"converge", "Converge", "CONVERGE", "Starts from the extreme notes and alternates towards the middle"},
    {"diverge", "Diverge", "DIVERGE", "Starts from the middle notes and alternates towards the extreme notes"},
    {"converge_diverge", "Converge/Diverge", "CONV/DIV", "Performs the Converge and Diverge patterns in sequence"},
    {"thumb_up", "Thumb Up", "THUMB UP", "Alternates the lowest note with the Up pattern"},
    {"thumb_up_down", "Thumb Up/Down", "THUMB U/D", "Alternates the lowest note with the Up/Down pattern"},
    {"pinky_up", "Pinky Up", "PINKY UP", "Alternates the Up pattern with the highest note"},
    {"pinky_up_down", "Pinky Up/Down", "PINKY U/D", "Alternates the Up/Down pattern with the highest note"},
    {"order", "Order", "ORDER", "Plays the notes in the order they have been entered"},
    {"random", "Random", "RANDOM", "Plays the notes in random order"},
});
OPTION_TABLE(arpeggiator_mode, metapatch_uids_arpeggiator_mode);

// Three states, so this is not a switch: on is 1 and latch is 2. A test for non-zero covers both
// running states, but a test for equality with 1 misses latch.
constexpr auto arpeggiator_enabled_labels = std::to_array<metapatch_value_label_t>({
    {"off", "Off", "OFF", "The held notes play as they are"},
    {"on", "On", "ON", "The arpeggiator plays the held notes"},
    {"latch", "Latch", "LATCH", "The arpeggiator keeps playing the notes after they are released"},
});
OPTION_TABLE(arpeggiator_enabled, metapatch_uids_arpeggiator_enabled);

// Only 0 generates noise; 1 to 3 take the audio input in its place, so a list position above 0
// makes the sound depend on what is plugged in.
constexpr auto noise_source_labels = std::to_array<metapatch_value_label_t>({
    {"white_noise", "White noise", "NOISE", "Plain white noise"},
    {"input_left", "Input (left)", "IN LEFT", "The left channel of the audio input"},
    {"input_right", "Input (right)", "IN RIGHT", "The right channel of the audio input"},
    {"input_mix", "Input (mix)", "IN MIX", "Both channels of the audio input, mixed"},
});
OPTION_TABLE(noise_source, metapatch_uids_noise_source);

// Off has to stay first: its ordinal 0 and on's ordinal 1 agree with false and true, so swapping
// the rows would invert the switches that use this type.
constexpr auto boolean_labels = std::to_array<metapatch_value_label_t>({
    {"off", "Off", "OFF", "Off"},
    {"on", "On", "ON", "On"},
});
OPTION_TABLE(boolean, metapatch_uids_boolean);

constexpr auto bus_labels = std::to_array<metapatch_value_label_t>({
    {"main", "Main", "MAIN", "The main bus"},
    {"aux", "Aux", "AUX", "The aux bus"},
});
OPTION_TABLE(bus, metapatch_uids_bus);

// Having both in front moves the buses up by one against the plain bus list. Aux is 1 there and 2
// here, and a 1 here means main, so a value must not be passed from one type to the other without
// conversion.
constexpr auto bus_with_both_labels = std::to_array<metapatch_value_label_t>({
    {"both", "Both", "BOTH", "Both buses"},
    {"main", "Main", "MAIN", "The main bus"},
    {"aux", "Aux", "AUX", "The aux bus"},
});
OPTION_TABLE(bus_with_both, metapatch_uids_bus_with_both);

// Modulator options.

constexpr auto lfo_shape_labels = std::to_array<metapatch_value_label_t>({
    {"sine", "Sine", "SINE", "A sine, bent by the variation"},
    {"triangle", "Triangle/Saw", "TRI/SAW", "A triangle that the variation skews into a saw"},
    {"square", "Square", "SQUARE", "A square whose width the variation sets"},
    {"stepped_triangle", "Stepped triangle", "STEPS", "A triangle in as many steps as the variation gives"},
    {"noise", "Noise", "NOISE", "Random values"},
});
OPTION_TABLE(lfo_shape, metapatch_uids_lfo_shape);

// The two families share the one curve amount type; this list decides whether the amount bends a
// logarithmic and exponential curve or an S shape.
constexpr auto curve_type_labels = std::to_array<metapatch_value_label_t>({
    {"log_exp", "Log/Exp", "LOG/EXP", "Logarithmic below the middle, exponential above"},
    {"sigmoid", "Sigmoid", "SIGMOID", "S-shaped curves"},
});
OPTION_TABLE(curve_type, metapatch_uids_curve_type);

constexpr auto smooth_shape_labels = std::to_array<metapatch_value_label_t>({
    {"exponential", "Exponential", "EXP", "Approaches the input ever more slowly"},
    {"linear", "Linear", "LINEAR", "Moves towards the input at a steady rate"},
});
OPTION_TABLE(smooth_shape, metapatch_uids_smooth_shape);

constexpr auto overflow_behavior_labels = std::to_array<metapatch_value_label_t>({
    {"saturate", "Saturate", "SATURATE", "Stays at the top"},
    {"reset", "Reset", "RESET", "Starts again from zero"},
    {"wrap", "Wrap", "WRAP", "Carries on from zero"},
    {"fold", "Fold", "FOLD", "Turns back down"},
});
OPTION_TABLE(overflow_behavior, metapatch_uids_overflow_behavior);

// The two rows undo each other: 0.75 becomes 0.5 on the way to bipolar, and 0.5 becomes 0.75 on
// the way back. Picking the wrong one squeezes or stretches the range instead, as -1 would become
// -3.
constexpr auto polarity_change_labels = std::to_array<metapatch_value_label_t>({
    {"to_bipolar", "To bipolar", "BIPOLAR", "0..1 becomes -1..1"},
    {"to_unipolar", "To unipolar", "UNIPOLAR", "-1..1 becomes 0..1"},
});
OPTION_TABLE(polarity_change, metapatch_uids_polarity_change);

// Gates and triggers share their first five operations.
constexpr auto trigger_operation_labels = std::to_array<metapatch_value_label_t>({
    {"set", "Set", "SET", "Takes the input as it is"},
    {"or", "Or", "OR", "On when either is on"},
    {"and", "And", "AND", "On when both are on"},
    {"xor", "Xor", "XOR", "On when exactly one is on"},
    {"imply", "Imply", "IMPLY", "Off only when the first is on and the input off"},
});
// The list has to be declared ahead of the logical operations, which take its rows as their
// beginning.
OPTION_TABLE(trigger_operation, metapatch_uids_trigger_operation);

// The joined rows keep 0..4 for the shared operations and give 5..8 to the four added here, so a
// number below 5 means the same in both lists. The added rows are the opposites of or, and, xor
// and imply in that order, four places on: xor is 3 and xnor is 7. A sixth shared operation would
// shift all four.
constexpr auto logical_operation_labels = metapatch_labels_join(
    trigger_operation_labels, std::to_array<metapatch_value_label_t>({
                                  {"nor", "Nor", "NOR", "On when neither is on"},
                                  {"nand", "Nand", "NAND", "Off when both are on"},
                                  {"xnor", "Xnor", "XNOR", "On when both are the same"},
                                  {"nimply", "Not imply", "NIMPLY", "On only when the first is on and the input off"},
                              }));
// The checks see the joined list, so the uids have to number nine, five shared and four added.
// Extending the trigger list alone stops the build here too, until these uids follow.
OPTION_TABLE(logical_operation, metapatch_uids_logical_operation);

// Subtract is the one operation here whose result depends on which value comes first; the other
// four give the same when the two are exchanged.
constexpr auto calculate_operation_labels = std::to_array<metapatch_value_label_t>({
    {"add", "Add", "ADD", "The sum"},
    {"subtract", "Subtract", "SUBTRACT", "The difference"},
    {"multiply", "Multiply", "MULTIPLY", "The product"},
    {"min", "Minimum", "MIN", "The lower of the two"},
    {"max", "Maximum", "MAX", "The higher of the two"},
});
OPTION_TABLE(calculate_operation, metapatch_uids_calculate_operation);

// Effect options.

constexpr auto oversampling_labels = std::to_array<metapatch_value_label_t>({
    {"x1", "1x", "1X", "No oversampling"},
    {"x2", "2x", "2X", "Twice the sample rate: less aliasing, more load"},
    {"x4", "4x", "4X", "Four times the sample rate: least aliasing, most load"},
});
// The ordinal is the power of two, not the factor: 0, 1 and 2 stand for 1, 2 and 4 times the rate,
// so the factor is 1 shifted left by the ordinal. Using the ordinal as a multiplier would give 0
// for the first row.
OPTION_TABLE(oversampling, metapatch_uids_oversampling);

// Band-pass is 1 and high-pass 2, an order of its own that neither the ladder modes nor the zpdf
// modes share.
constexpr auto filter_svf_mode_labels = std::to_array<metapatch_value_label_t>({
    {"low_pass", "Low-pass", "LP", "Lets the lows through"},
    {"band_pass", "Band-pass", "BP", "Lets a band around the cutoff through"},
    {"high_pass", "High-pass", "HP", "Lets the highs through"},
    {"notch", "Notch", "NOTCH", "Takes out a band around the cutoff"},
});
OPTION_TABLE(filter_svf_mode, metapatch_uids_filter_svf_mode);

// Low-pass takes 0..3 and high-pass 4..7, in rising order of poles at 6 dB per octave each. HP18
// is 6: 6 - 4 + 1 gives three poles, and three times 6 gives 18. The pattern ends there, since
// band-pass has just two and four poles, at 8 and 9, followed by notch and phaser.
constexpr auto filter_ladder_mode_labels = std::to_array<metapatch_value_label_t>({
    {"lp6", "Low-pass 6 dB", "LP6", "Low-pass, one pole"},
    {"lp12", "Low-pass 12 dB", "LP12", "Low-pass, two poles"},
    {"lp18", "Low-pass 18 dB", "LP18", "Low-pass, three poles"},
    {"lp24", "Low-pass 24 dB", "LP24", "Low-pass, four poles"},
    {"hp6", "High-pass 6 dB", "HP6", "High-pass, one pole"},
    {"hp12", "High-pass 12 dB", "HP12", "High-pass, two poles"},
    {"hp18", "High-pass 18 dB", "HP18", "High-pass, three poles"},
    {"hp24", "High-pass 24 dB", "HP24", "High-pass, four poles"},
    {"bp12", "Band-pass 12 dB", "BP12", "Band-pass, two poles"},
    {"bp24", "Band-pass 24 dB", "BP24", "Band-pass, four poles"},
    {"notch", "Notch", "NOTCH", "Takes out a band around the cutoff"},
    {"phaser", "Phaser", "PHASER", "The four stages mixed into phaser notches"},
});
OPTION_TABLE(filter_ladder_mode, metapatch_uids_filter_ladder_mode);

// The ordinal is a position and not a time: 5 ms is 3 and 20 ms is 5. The engine has to translate
// it into a delay, and since the lookahead delays the signal by the same amount, changing a row
// changes the latency as well.
constexpr auto lookahead_labels = std::to_array<metapatch_value_label_t>({
    {"off", "Off", "OFF", "Reacts as the signal comes, without delay"},
    {"ms1", "1 ms", "1 MS", "Sees the signal 1 ms ahead, and delays it as much"},
    {"ms2", "2 ms", "2 MS", "Sees the signal 2 ms ahead, and delays it as much"},
    {"ms5", "5 ms", "5 MS", "Sees the signal 5 ms ahead, and delays it as much"},
    {"ms10", "10 ms", "10 MS", "Sees the signal 10 ms ahead, and delays it as much"},
    {"ms20", "20 ms", "20 MS", "Sees the signal 20 ms ahead, and delays it as much"},
});
OPTION_TABLE(lookahead, metapatch_uids_lookahead);

// Oscillator options.

constexpr auto artin_square_saw_labels = std::to_array<metapatch_value_label_t>({
    {"square", "Square", "SQUARE", "A square wave"},
    {"variable_saw", "Variable saw", "VAR SAW", "A sawtooth whose shape the pulse width changes"},
});
// Kept general because two types are built from it, the sub and the sync waveform.
OPTION_TABLE(artin_square_saw, metapatch_uids_artin_square_saw);

constexpr auto artin_x3_waveform_labels = std::to_array<metapatch_value_label_t>({
    {"square", "Square", "SQUARE", "Three square waves"},
    {"saw", "Saw", "SAW", "Three sawtooth waves"},
    {"triangle", "Triangle", "TRIANGLE", "Three triangle waves"},
    {"sine", "Sine", "SINE", "Three sine waves"},
    {"ring", "Ring modulation", "RING", "Three sine waves multiplied together"},
});
OPTION_TABLE(artin_x3_waveform, metapatch_uids_artin_x3_waveform);

// Peaking sits at 1, so band-pass is 2 and high-pass 3, one more than in the state-variable filter
// list. Sharing a switch between the two would select the wrong shape from 1 upwards.
constexpr auto artin_zpdf_mode_labels = std::to_array<metapatch_value_label_t>({
    {"low_pass", "Low-pass", "LP", "The shape of a resonant low-pass filter"},
    {"peaking", "Peaking", "PEAK", "The shape of a resonant peak"},
    {"band_pass", "Band-pass", "BP", "The shape of a resonant band-pass filter"},
    {"high_pass", "High-pass", "HP", "The shape of a resonant high-pass filter"},
});
OPTION_TABLE(artin_zpdf_mode, metapatch_uids_artin_zpdf_mode);

// The rows go from no feedback to more and more of it, with the last one meant to become unstable.
constexpr auto artin_fm_topology_labels = std::to_array<metapatch_value_label_t>({
    {"classic", "Classic", "CLASSIC", "A modulator into a carrier"},
    {"feedback", "Feedback", "FEEDBACK", "A modulator with feedback into a carrier"},
    {"chaotic_feedback", "Chaotic feedback", "CHAOTIC", "Feedback strong enough to turn chaotic"},
});
OPTION_TABLE(artin_fm_topology, metapatch_uids_artin_fm_topology);

// The short names are in mixed case, unlike the capitals of the other lists in this file. The last
// row's short name comes from its description and not from its id.
constexpr auto windlark_preset_labels = std::to_array<metapatch_value_label_t>({
    {"reed_one", "Reed One", "Reed1", "A reed instrument"},
    {"flute", "Flute", "Flute", "A flute"},
    {"duduk", "Duduk", "Duduk", "A duduk"},
    {"breezelink", "Breezelink", "Clar.", "A clarinet"},
});
OPTION_TABLE(windlark_preset, metapatch_uids_windlark_preset);

// Ordered by rising load, so ordinals can be compared: a higher number means more detail and more
// work, from 0 for the lightest to 4 for the heaviest.
constexpr auto modal_resonator_quality_labels = std::to_array<metapatch_value_label_t>({
    {"low", "Low", "LOW", "The lightest load"},
    {"medium", "Medium", "MEDIUM", "More detail, more load"},
    {"high", "High", "HIGH", "Much detail, much load"},
    {"very_high", "Very high", "VERY HIGH", "Nearly full detail"},
    {"ultra", "Ultra", "ULTRA", "Full detail, the heaviest load"},
});
OPTION_TABLE(modal_resonator_quality, metapatch_uids_modal_resonator_quality);

#undef OPTION_TABLE

} // namespace

// Patch-wide settings.
constexpr metapatch_type_t metapatch_type_color =
    metapatch_ordinal_type("color", color_table, 0, METAPATCH_SUB_COLOUR);
// Leaves the last two arguments to the builder's defaults. The colour type above writes its 0
// because the subtype comes after it and C++ arguments cannot be skipped.
constexpr metapatch_type_t metapatch_type_glide_type = metapatch_ordinal_type("glide_type", glide_type_table);
constexpr metapatch_type_t metapatch_type_tuning = metapatch_ordinal_type("tuning", tuning_table);
// The subtype sets this list apart from an ordinary one for code that handles polyphony; the table
// and its ordinals are not affected by it.
constexpr metapatch_type_t metapatch_type_polyphony_mode =
    metapatch_ordinal_type("polyphony_mode", polyphony_mode_table, 0, METAPATCH_SUB_POLYPHONY);
constexpr metapatch_type_t metapatch_type_velenv_follow = metapatch_ordinal_type("velenv_follow", velenv_follow_table);
constexpr metapatch_type_t metapatch_type_arpeggiator_mode =
    metapatch_ordinal_type("arpeggiator_mode", arpeggiator_mode_table);
constexpr metapatch_type_t metapatch_type_arpeggiator_enabled =
    metapatch_ordinal_type("arpeggiator_enabled", arpeggiator_enabled_table);
constexpr metapatch_type_t metapatch_type_noise_source = metapatch_ordinal_type("noise_source", noise_source_table);
// The subtype marks the list as a switch. Other lists of two rows, such as the bus or the curve
// type, go without it, so the number of rows alone does not make a toggle.
constexpr metapatch_type_t metapatch_type_boolean =
    metapatch_ordinal_type("boolean", boolean_table, 0, METAPATCH_SUB_TOGGLE);
constexpr metapatch_type_t metapatch_type_bus = metapatch_ordinal_type("bus", bus_table);
constexpr metapatch_type_t metapatch_type_bus_with_both = metapatch_ordinal_type("bus_with_both", bus_with_both_table);

// Modulator options.
constexpr metapatch_type_t metapatch_type_lfo_shape = metapatch_ordinal_type("lfo_shape", lfo_shape_table);
constexpr metapatch_type_t metapatch_type_curve_type = metapatch_ordinal_type("curve_type", curve_type_table);
constexpr metapatch_type_t metapatch_type_smooth_shape = metapatch_ordinal_type("smooth_shape", smooth_shape_table);
constexpr metapatch_type_t metapatch_type_overflow_behavior =
    metapatch_ordinal_type("overflow_behavior", overflow_behavior_table);
constexpr metapatch_type_t metapatch_type_polarity_change =
    metapatch_ordinal_type("polarity_change", polarity_change_table);
// Uses the full list of nine, while the trigger type below stops at five. A logical value of 5 or
// more therefore has no row in the trigger type.
constexpr metapatch_type_t metapatch_type_logical_operation =
    metapatch_ordinal_type("logical_operation", logical_operation_table);
constexpr metapatch_type_t metapatch_type_trigger_operation =
    metapatch_ordinal_type("trigger_operation", trigger_operation_table);
constexpr metapatch_type_t metapatch_type_calculate_operation =
    metapatch_ordinal_type("calculate_operation", calculate_operation_table);

// Effect options.
constexpr metapatch_type_t metapatch_type_oversampling = metapatch_ordinal_type("oversampling", oversampling_table);
constexpr metapatch_type_t metapatch_type_filter_svf_mode =
    metapatch_ordinal_type("filter_svf_mode", filter_svf_mode_table);
constexpr metapatch_type_t metapatch_type_filter_ladder_mode =
    metapatch_ordinal_type("filter_ladder_mode", filter_ladder_mode_table);
// Shares its table with the noise gate lookahead below, so an edit to the rows reaches both
// effects. The ids differ, which keeps the two types apart; a time wanted in one effect alone
// would need a list of its own.
constexpr metapatch_type_t metapatch_type_compressor_lookahead =
    metapatch_ordinal_type("compressor_lookahead", lookahead_table);
constexpr metapatch_type_t metapatch_type_noise_gate_lookahead =
    metapatch_ordinal_type("noise_gate_lookahead", lookahead_table);

// Oscillator options.
constexpr metapatch_type_t metapatch_type_artin_sub_waveform =
    metapatch_ordinal_type("artin_sub_waveform", artin_square_saw_table);
// The same two rows as the sub waveform under another id, so square is 0 and variable saw 1 in
// both.
constexpr metapatch_type_t metapatch_type_artin_sync_waveform =
    metapatch_ordinal_type("artin_sync_waveform", artin_square_saw_table);
// Has its own list because the choices differ: 1 is a plain sawtooth here and a variable one in
// the sub and sync types, and there are five rows instead of two.
constexpr metapatch_type_t metapatch_type_artin_x3_waveform =
    metapatch_ordinal_type("artin_x3_waveform", artin_x3_waveform_table);
constexpr metapatch_type_t metapatch_type_artin_zpdf_mode =
    metapatch_ordinal_type("artin_zpdf_mode", artin_zpdf_mode_table);
constexpr metapatch_type_t metapatch_type_artin_fm_topology =
    metapatch_ordinal_type("artin_fm_topology", artin_fm_topology_table);
constexpr metapatch_type_t metapatch_type_windlark_preset =
    metapatch_ordinal_type("windlark_preset", windlark_preset_table);
constexpr metapatch_type_t metapatch_type_modal_resonator_quality =
    metapatch_ordinal_type("modal_resonator_quality", modal_resonator_quality_table);
