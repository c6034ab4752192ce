// The value lists that name where a signal comes from or goes to: module
// slots, value sources, triggers, gates, pitches, audio blocks and the clock
// divisions. Their orders are the indexes of the voice's tables (value-source
// floats, trigger and gate flags, pitch table, audio blocks).
#include "patch/format/metapatch_format.h"
#include "patch/types/metapatch_types_build.h"

namespace {

// Section half of the owner pair that ends some value-source rows: a section, then a slot within
// it. GENERAL goes with the arpeggiator, the velocity envelope and the macros, MOD with the
// sixteen modulators.
constexpr unsigned char GENERAL = METAPATCH_SECTION_GENERAL;
constexpr unsigned char MOD = METAPATCH_SECTION_MOD;

// The general slots that own value sources.
constexpr unsigned char VELENV_SLOT = 1;
// The slot numbers here count within the general section and are not module-list values. The
// arpeggiator is slot 5 here but value 7 of the module list, and the macros are slot 6 here but
// value 5 there, so one number cannot stand in for the other.
constexpr unsigned char ARP_SLOT = 5;
constexpr unsigned char MACROS_SLOT = 6;

// The fourteen clock divisions, longest first: id suffix, name, description.
#define METAPATCH_CLOCK_DIVISIONS(X)                              \
    X(div4_1, "4/1", "Four whole notes")                          \
    X(div3_1, "3/1", "Three whole notes")                         \
    X(div2_1, "2/1", "Two whole notes")                           \
    X(div1_1, "1/1", "A whole note")                              \
    X(div1_2, "1/2", "A half note")                               \
    X(div1_3, "1/2T", "A half-note triplet")                      \
    X(div1_4, "1/4", "A quarter note")                            \
    X(div1_6, "1/4T", "A quarter-note triplet")                   \
    X(div1_8, "1/8", "An eighth note")                            \
    X(div1_12, "1/8T", "An eighth-note triplet")                  \
    X(div1_16, "1/16", "A sixteenth note")                        \
    X(div1_24, "1/16T", "A sixteenth-note triplet")               \
    X(div1_32, "1/32", "A thirty-second note")                    \
    X(div1_48, "1/32T", "A thirty-second-note triplet")

// Module list: one value per module slot.

#define SLOT_VALUE(prefix, n, name, short_name, description) \
    {prefix #n, name " " #n, short_name " " #n, description " " #n}
// The argument must be a plain number, because it ends up as text: `#n` turns it into a string
// that joins the literals beside it. OSC_SLOT(2) gives the id "osc2", the name "Oscillator 2", the
// short name "OSC 2" and the description "Oscillator slot 2".
#define OSC_SLOT(n) SLOT_VALUE("osc", n, "Oscillator", "OSC", "Oscillator slot")
#define FX_SLOT(n) SLOT_VALUE("fx", n, "Effect", "FX", "Effect slot")
#define MOD_SLOT(n) SLOT_VALUE("mod", n, "Modulator", "MOD", "Modulator slot")
#define MAPPING_SLOT(n) SLOT_VALUE("mapping", n, "Mapping", "MAP", "Mapping slot")
// S is the name of a row macro, passed without parentheses so that it expands only once it meets
// its argument here. FOUR_SLOTS(MOD_SLOT, 1, 2, 3, 4) becomes four rows with commas between them
// and none after the last, so the caller writes the comma that follows.
#define FOUR_SLOTS(S, a, b, c, d) S(a), S(b), S(c), S(d)

// A row's position is its value, so the order carries meaning. The eight general rows take 0 to 7,
// the oscillators 8 to 10, the effects 11 to 15, the modulators 16 to 31 and the mappings 32 to
// 63. A row added in the middle shifts those after it, and the index lists below have to follow.
constexpr auto module_list_labels = std::to_array<metapatch_value_label_t>({
    {"general", "Patch", "PATCH", "Global patch parameters"},
    {"velocity_envelope", "Velocity envelope", "VEL ENV", "The envelope that velocity shapes"},
    {"mix_main", "Mix (Main bus)", "MIX MAIN", "The mix of the main bus"},
    {"mix_aux", "Mix (Aux bus)", "MIX AUX", "The mix of the aux bus"},
    {"reverb", "Reverb", "REVERB", "The reverb after the effects"},
    {"macros", "Matrix", "MATRIX", "The macros of the main matrix"},
    {"macros2", "Matrix (alt.)", "MATRIX ALT", "The macros of the alternate matrix"},
    {"arp", "Arpeggiator", "ARP", "The arpeggiator"},
    OSC_SLOT(1), OSC_SLOT(2), OSC_SLOT(3),
    FX_SLOT(1), FX_SLOT(2), FX_SLOT(3), FX_SLOT(4), FX_SLOT(5),
    FOUR_SLOTS(MOD_SLOT, 1, 2, 3, 4), FOUR_SLOTS(MOD_SLOT, 5, 6, 7, 8),
    FOUR_SLOTS(MOD_SLOT, 9, 10, 11, 12), FOUR_SLOTS(MOD_SLOT, 13, 14, 15, 16),
    FOUR_SLOTS(MAPPING_SLOT, 1, 2, 3, 4), FOUR_SLOTS(MAPPING_SLOT, 5, 6, 7, 8),
    FOUR_SLOTS(MAPPING_SLOT, 9, 10, 11, 12), FOUR_SLOTS(MAPPING_SLOT, 13, 14, 15, 16),
    FOUR_SLOTS(MAPPING_SLOT, 17, 18, 19, 20), FOUR_SLOTS(MAPPING_SLOT, 21, 22, 23, 24),
    FOUR_SLOTS(MAPPING_SLOT, 25, 26, 27, 28), FOUR_SLOTS(MAPPING_SLOT, 29, 30, 31, 32),
});

// Each group lists its members by value, typed by hand rather than derived from the labels.
// Together the five lists name every value from 0 to 63 once.
constexpr unsigned char module_list_general[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr unsigned char module_list_osc[] = {8, 9, 10};
constexpr unsigned char module_list_fx[] = {11, 12, 13, 14, 15};
// Slot n of the modulators is value 15 + n, so modulator 1 is 16 and modulator 16 is 31.
constexpr unsigned char module_list_mod[] = {16, 17, 18, 19, 20, 21, 22, 23,
                                             24, 25, 26, 27, 28, 29, 30, 31};
// Slot n of the mappings is value 31 + n, so mapping 1 is 32 and mapping 32 is 63.
constexpr unsigned char module_list_mappings[] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                                                  43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                                                  54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
constexpr metapatch_type_group_t module_list_group_items[] = {
    metapatch_group("general", "General", module_list_general),
    metapatch_group("osc", "Oscillators", module_list_osc),
    metapatch_group("fx", "Effects", module_list_fx),
    metapatch_group("mod", "Modulators", module_list_mod),
    metapatch_group("mappings", "Mappings", module_list_mappings),
};
constexpr metapatch_groups_t module_list_groups = metapatch_groups(module_list_group_items);
// Ties the rows to the count constant: 8 general, 3 oscillator, 5 effect, 16 modulator and 32
// mapping rows make 64. A row added without changing the constant stops the build.
static_assert(module_list_labels.size() == METAPATCH_MODULE_COUNT);
static_assert(metapatch_uids_valid(metapatch_uids_module_list));
static_assert(metapatch_groups_valid<METAPATCH_MODULE_COUNT>(module_list_groups));
// Labels and uids are matched by position, so a row that moves in the labels must have its uid
// moved to the same place in the uid array.
constexpr auto module_list_table =
    metapatch_ordinal_table(module_list_labels, metapatch_uids_module_list, module_list_groups);

// Value sources.

#define MOD_SOURCE(n) {"mod" #n, "Modulator " #n, "MOD " #n, "The output of modulator slot " #n, 0, MOD, n - 1}
// Unlike the modulators, which each name their own slot as n - 1, all fourteen macros name the
// same owner, because one general slot holds them all. The number n therefore shows up only in the
// texts.
#define MACRO_SOURCE(n) \
    {"macro" #n, "Macro " #n, "MACRO " #n, "Macro " #n " of the matrix, morphed", 0, GENERAL, MACROS_SLOT}

// Rows that stop after the description leave the owner fields at their defaults; only the
// arpeggiator, velocity envelope, modulator and macro rows name an owner. The 0 before the section
// fills the field where the last arpeggiator time puts METAPATCH_VALUE_SEPARATOR, so it cannot be
// dropped without moving the section and slot into the wrong fields.
constexpr auto value_source_labels = std::to_array<metapatch_value_label_t>({
    {"none", "None", "NONE", "No source"},
    {"expression", "Expression", "EXPRESSION", "The note's expression, or the velocity envelope without one"},
    {"ctrl1", "Controller 1", "CTRL 1", "The first mapped MIDI controller"},
    {"ctrl2", "Controller 2", "CTRL 2", "The second mapped MIDI controller"},
    {"ctrl3", "Controller 3", "CTRL 3", "The third mapped MIDI controller"},
    {"ctrl4", "Controller 4", "CTRL 4", "The fourth mapped MIDI controller"},
    {"pitch", "Pitch", "PITCH", "The pitch of the note, glide and bend included"},
    {"bend", "Pitch bend", "BEND", "The pitch-bend wheel, centred"},
    {"hold_pedal", "Hold pedal", "HOLD", "1 while the hold pedal is down"},
    {"pitch_class", "Pitch class", "PITCH CLS", "The note within its octave, C to B"},
    {"arp", "Arpeggiator", "ARP", "The velocity of the arpeggiator's note while it sounds", 0, GENERAL, ARP_SLOT},
    {"velenv", "Velocity envelope", "VEL ENV", "The envelope that velocity shapes", 0, GENERAL, VELENV_SLOT},
    FOUR_SLOTS(MOD_SOURCE, 1, 2, 3, 4), FOUR_SLOTS(MOD_SOURCE, 5, 6, 7, 8),
    FOUR_SLOTS(MOD_SOURCE, 9, 10, 11, 12), FOUR_SLOTS(MOD_SOURCE, 13, 14, 15, 16),
    FOUR_SLOTS(MACRO_SOURCE, 1, 2, 3, 4), FOUR_SLOTS(MACRO_SOURCE, 5, 6, 7, 8),
    FOUR_SLOTS(MACRO_SOURCE, 9, 10, 11, 12), MACRO_SOURCE(13), MACRO_SOURCE(14),
    {"poly1", "Poly note 1", "POLY 1", "The velocity of the first note held"},
    {"poly2", "Poly note 2", "POLY 2", "The velocity of the second note held"},
    {"poly3", "Poly note 3", "POLY 3", "The velocity of the third note held"},
    {"constant", "Constant", "CONSTANT", "Always 1"},
    {"random", "Random", "RANDOM", "A new random value at every step"},
});

constexpr unsigned char value_source_none[] = {0};
constexpr unsigned char value_source_performance[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
// A group need not be a continuous run. The arpeggiator and the velocity envelope are values 10
// and 11, while the three poly notes come after the sixteen modulators and fourteen macros, at 42
// to 44.
constexpr unsigned char value_source_voice[] = {10, 11, 42, 43, 44};
// Modulator n is value 11 + n here but 15 + n in the module list: modulator 1 is source 12 and
// module 16.
constexpr unsigned char value_source_modulators[] = {12, 13, 14, 15, 16, 17, 18, 19,
                                                     20, 21, 22, 23, 24, 25, 26, 27};
// Macro n is value 27 + n, so macro 1 is 28 and macro 14 is 41.
constexpr unsigned char value_source_macros[] = {28, 29, 30, 31, 32, 33, 34,
                                                 35, 36, 37, 38, 39, 40, 41};
constexpr unsigned char value_source_other[] = {45, 46};
constexpr metapatch_type_group_t value_source_group_items[] = {
    metapatch_group("none", "None", value_source_none),
    metapatch_group("performance", "Performance", value_source_performance),
    metapatch_group("voice", "Voice", value_source_voice),
    metapatch_group("modulators", "Modulators", value_source_modulators),
    metapatch_group("macros", "Macros", value_source_macros),
    metapatch_group("other", "Other", value_source_other),
};
constexpr metapatch_groups_t value_source_groups = metapatch_groups(value_source_group_items);
static_assert(value_source_labels.size() == METAPATCH_VALUE_SOURCE_COUNT);
static_assert(metapatch_uids_valid(metapatch_uids_value_source));
static_assert(metapatch_groups_valid<METAPATCH_VALUE_SOURCE_COUNT>(value_source_groups));
// In this list the value and the stored uid differ for part of the range. The hold pedal is value
// 8 but uid 25, the velocity envelope is value 11 but uid 8, and modulator 1 is value 12 but uid
// 9. Code that takes one number for the other picks a different source, with no error, since both
// stay within 0 to 46.
constexpr auto value_source_table =
    metapatch_ordinal_table(value_source_labels, metapatch_uids_value_source, value_source_groups);

// Triggers. Modulators raise the last six; `trigger_output` names the same six.

constexpr metapatch_value_label_t trigger_none = {"none", "None", "NONE", "No trigger"};
// One array feeds both trigger lists, so ids, texts and order cannot drift apart. Trigger 1 is
// source 20 and output 1; the clock restart is source 25 and output 6. A row added here lengthens
// both lists, and each needs its own new uid.
constexpr auto raised_trigger_labels = std::to_array<metapatch_value_label_t>({
    {"trig1", "Trigger 1", "TRIG 1", "Trigger 1, raised by a modulator"},
    {"trig2", "Trigger 2", "TRIG 2", "Trigger 2, raised by a modulator"},
    {"trig3", "Trigger 3", "TRIG 3", "Trigger 3, raised by a modulator"},
    {"trig4", "Trigger 4", "TRIG 4", "Trigger 4, raised by a modulator"},
    {"arp_step", "Arpeggiator step", "ARP STEP", "A step of the arpeggiator"},
    {"sync_reset", "Clock restart", "CLK RESET", "Restarts the clock divisions"},
});

#define CLOCK_TRIGGER(id, name, description) \
    {#id, "Clock " name, "CLK " name, "Every " description " of the clock"},
// The first part holds 20 rows: none, five note triggers and fourteen clock divisions, at 0 to 19.
// The raised triggers are appended after them and start at 20. The row macro ends in a comma
// because the division list places its rows side by side without one.
constexpr auto trigger_source_labels = metapatch_labels_join(
    std::to_array<metapatch_value_label_t>({
        trigger_none,
        {"mono", "Mono", "MONO", "A new note, or a new gate"},
        {"legato", "Legato", "LEGATO", "The gate opens"},
        {"note_on", "Note on", "NOTE ON", "A note starts on the keyboard"},
        {"legato_end", "Legato end", "LEGATO END", "The gate closes"},
        {"note_change", "Note change", "NOTE CHG", "The note changes while the gate stays open"},
        METAPATCH_CLOCK_DIVISIONS(CLOCK_TRIGGER)
    }),
    raised_trigger_labels);
#undef CLOCK_TRIGGER

constexpr unsigned char trigger_source_none[] = {0};
constexpr unsigned char trigger_source_notes[] = {1, 2, 3, 4, 5};
// Follows the order of the division list: 4/1 is value 6, a quarter note is 12 and 1/32T is 19.
// Division d of `time_sync`, counted from 0, is trigger source 6 + d.
constexpr unsigned char trigger_source_clock[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// These start right after the clock divisions. Another note trigger or division would push them
// up, and the offset of 19 used for `trigger_output` would have to grow with them.
constexpr unsigned char trigger_source_raised[] = {20, 21, 22, 23, 24, 25};
constexpr metapatch_type_group_t trigger_source_group_items[] = {
    metapatch_group("none", "None", trigger_source_none),
    metapatch_group("notes", "Notes", trigger_source_notes),
    metapatch_group("clock", "Clock", trigger_source_clock),
    metapatch_group("modulators", "Modulators", trigger_source_raised),
};
constexpr metapatch_groups_t trigger_source_groups = metapatch_groups(trigger_source_group_items);
static_assert(trigger_source_labels.size() == METAPATCH_TRIGGER_SOURCE_COUNT);
static_assert(metapatch_uids_valid(metapatch_uids_trigger_source));
static_assert(metapatch_groups_valid<METAPATCH_TRIGGER_SOURCE_COUNT>(trigger_source_groups));
constexpr auto trigger_source_table =
    metapatch_ordinal_table(trigger_source_labels, metapatch_uids_trigger_source, trigger_source_groups);

// Value v of `trigger_output` is trigger source 19 + v.
constexpr auto trigger_output_labels =
    metapatch_labels_join(std::to_array<metapatch_value_label_t>({trigger_none}), raised_trigger_labels);
static_assert(metapatch_uids_valid(metapatch_uids_trigger_output));
constexpr auto trigger_output_table = metapatch_ordinal_table(trigger_output_labels, metapatch_uids_trigger_output);

// Gates. Modulators write the last four; `gate_output` names the same four.

constexpr metapatch_value_label_t gate_none = {"none", "None", "NONE", "No gate"};
// Shared by both gate lists in the same way as the raised triggers: gate 1 is source 7 and output
// 1, gate 4 is source 10 and output 4.
constexpr auto written_gate_labels = std::to_array<metapatch_value_label_t>({
    {"gate1", "Gate 1", "GATE 1", "Gate 1, written by a modulator"},
    {"gate2", "Gate 2", "GATE 2", "Gate 2, written by a modulator"},
    {"gate3", "Gate 3", "GATE 3", "Gate 3, written by a modulator"},
    {"gate4", "Gate 4", "GATE 4", "Gate 4, written by a modulator"},
});
// The written gates must stay at the end. The seven rows before them take 0 to 6, which is where
// the offset of 6 for `gate_output` comes from.
constexpr auto gate_source_labels = metapatch_labels_join(
    std::to_array<metapatch_value_label_t>({
        gate_none,
        {"controller", "Note gate", "NOTE", "Open while the voice plays a note"},
        {"arp", "Arpeggiator", "ARP", "Open while the arpeggiator's note sounds"},
        {"hold_pedal", "Hold pedal", "HOLD", "Open while the hold pedal is down"},
        {"poly1", "Poly note 1", "POLY 1", "Open while the first note is held"},
        {"poly2", "Poly note 2", "POLY 2", "Open while the second note is held"},
        {"poly3", "Poly note 3", "POLY 3", "Open while the third note is held"},
    }),
    written_gate_labels);

constexpr unsigned char gate_source_none[] = {0};
constexpr unsigned char gate_source_notes[] = {1, 2, 3, 4, 5, 6};
constexpr unsigned char gate_source_written[] = {7, 8, 9, 10};
constexpr metapatch_type_group_t gate_source_group_items[] = {
    metapatch_group("none", "None", gate_source_none),
    metapatch_group("notes", "Notes", gate_source_notes),
    metapatch_group("modulators", "Modulators", gate_source_written),
};
constexpr metapatch_groups_t gate_source_groups = metapatch_groups(gate_source_group_items);
static_assert(gate_source_labels.size() == METAPATCH_GATE_SOURCE_COUNT);
static_assert(metapatch_uids_valid(metapatch_uids_gate_source));
static_assert(metapatch_groups_valid<METAPATCH_GATE_SOURCE_COUNT>(gate_source_groups));
constexpr auto gate_source_table =
    metapatch_ordinal_table(gate_source_labels, metapatch_uids_gate_source, gate_source_groups);

// Value v of `gate_output` is gate source 6 + v.
constexpr auto gate_output_labels =
    metapatch_labels_join(std::to_array<metapatch_value_label_t>({gate_none}), written_gate_labels);
static_assert(metapatch_uids_valid(metapatch_uids_gate_output));
constexpr auto gate_output_table = metapatch_ordinal_table(gate_output_labels, metapatch_uids_gate_output);

// Pitches.

constexpr auto pitch_source_labels = std::to_array<metapatch_value_label_t>({
    {"none", "None", "NONE", "A fixed pitch, whatever the note"},
    {"pitch", "Note pitch", "PITCH", "The pitch of the note, glide and bend included"},
    {"arp", "Arpeggiator", "ARP", "The arpeggiator's note"},
    {"poly_first", "Poly note 1", "POLY 1", "The first note held"},
    {"poly_second", "Poly note 2", "POLY 2", "The second note held"},
    {"poly_third", "Poly note 3", "POLY 3", "The third note held"},
    {"poly_lowest", "Lowest note", "LOWEST", "The lowest note held"},
    {"poly_highest", "Highest note", "HIGHEST", "The highest note held"},
    {"previous", "Previous note", "PREVIOUS", "The note played before this one"},
    {"previous2", "Note before previous", "PREVIOUS 2", "The note played before the previous one"},
});
// No groups go with this list, so the count and the uids are all that is checked. Ten rows give
// the values 0 to 9.
static_assert(pitch_source_labels.size() == METAPATCH_PITCH_SOURCE_COUNT);
static_assert(metapatch_uids_valid(metapatch_uids_pitch_source));
constexpr auto pitch_source_table = metapatch_ordinal_table(pitch_source_labels, metapatch_uids_pitch_source);

// Audio.

constexpr auto audio_source_labels = std::to_array<metapatch_value_label_t>({
    {"none", "None", "NONE", "Silence"},
    {"input_left", "Input (left)", "IN LEFT", "The left channel of the audio input"},
    {"input_right", "Input (right)", "IN RIGHT", "The right channel of the audio input"},
    {"main_bus", "Main bus", "MAIN", "The main bus after the effects"},
    {"aux_bus", "Aux bus", "AUX", "The aux bus after the effects"},
});
static_assert(audio_source_labels.size() == METAPATCH_AUDIO_SOURCE_COUNT);
static_assert(metapatch_uids_valid(metapatch_uids_audio_source));
constexpr auto audio_source_table = metapatch_ordinal_table(audio_source_labels, metapatch_uids_audio_source);

// Clock divisions.

#define TIME_SYNC(id, name, description) {#id, name, name, description},
// The row macro passes the division's name twice, as both the full and the short name, since a
// text such as "1/4T" is already short. Values run from 0 for 4/1 to 13 for 1/32T.
constexpr auto time_sync_labels = std::to_array<metapatch_value_label_t>({
    METAPATCH_CLOCK_DIVISIONS(TIME_SYNC)
});
#undef TIME_SYNC
static_assert(time_sync_labels.size() == METAPATCH_CLOCK_DIVISION_COUNT);
static_assert(metapatch_uids_valid(metapatch_uids_time_sync));
constexpr auto time_sync_table = metapatch_ordinal_table(time_sync_labels, metapatch_uids_time_sync);

// Built from the `time_sync` labels themselves, so a division has the same value in both lists.
// The extra choice must come last: placed earlier, it would shift the divisions behind it and
// break that match.
constexpr auto arpeggiator_time_labels = metapatch_labels_join(
    time_sync_labels,
    std::to_array<metapatch_value_label_t>({
        {"external", "Arpeggiator step trigger", "EXTERNAL", "Steps only when the arpeggiator step trigger fires",
         METAPATCH_VALUE_SEPARATOR},
    }));
// Pins the external choice to the last row. With fourteen divisions at 0 to 13 it is value 14, and
// the constant must say the same; a new division moves it to 15.
static_assert(arpeggiator_time_labels.size() == METAPATCH_ARPEGGIATOR_TIME_EXTERNAL + 1);
static_assert(metapatch_uids_valid(metapatch_uids_arpeggiator_time));
constexpr auto arpeggiator_time_table =
    metapatch_ordinal_table(arpeggiator_time_labels, metapatch_uids_arpeggiator_time);

// The two lists of clock divisions store each division under one uid.
constexpr bool clock_division_uids_shared() {
    // The bound is the shorter list, so the loop compares uids 0 to 13 and never reads the
    // external choice at index 14. Were the arpeggiator array ever shorter than this one, the read
    // past its end would not be a constant expression and the build would stop.
    for (size_t i = 0; i < metapatch_uids_time_sync.size(); ++i)
        if (metapatch_uids_time_sync[i] != metapatch_uids_arpeggiator_time[i]) return false;
    return true;
}
// Runs the comparison at compile time, so giving a division different uids in the two arrays fails
// the build instead of changing stored patches.
static_assert(clock_division_uids_shared());

#undef METAPATCH_CLOCK_DIVISIONS
#undef SLOT_VALUE
#undef OSC_SLOT
#undef FX_SLOT
#undef MOD_SLOT
#undef MAPPING_SLOT
#undef FOUR_SLOTS
#undef MOD_SOURCE
#undef MACRO_SOURCE

} // namespace

// From here on the names are outside the unnamed namespace. A constexpr variable still has
// internal linkage on its own, so other source files can reach these types only if an extern
// declaration comes before the definition.
constexpr metapatch_type_t metapatch_type_module_list =
    metapatch_ordinal_type("module_list", module_list_table, 0, METAPATCH_SUB_MODULE_LIST, module_list_groups);
// The one list here with a formatter of its own. The inner call builds the type as for the other
// lists, and the outer call takes that result together with the formatter, so removing the wrapper
// would still compile but lose the special formatting.
constexpr metapatch_type_t metapatch_type_value_source = metapatch_with_ordinal_format(
    metapatch_ordinal_type("value_source", value_source_table, 0, METAPATCH_SUB_VALUE_SOURCE, value_source_groups),
    metapatch_type_value_source_ordinal_value_format);
constexpr metapatch_type_t metapatch_type_trigger_source = metapatch_ordinal_type(
    "trigger_source", trigger_source_table, 0, METAPATCH_SUB_TRIGGER_SOURCE, trigger_source_groups);
constexpr metapatch_type_t metapatch_type_gate_source =
    metapatch_ordinal_type("gate_source", gate_source_table, 0, METAPATCH_SUB_GATE_SOURCE, gate_source_groups);
// Passes a sub-type like the lists above but no groups, as its table was built without them. The
// types after it pass only a name and a table.
constexpr metapatch_type_t metapatch_type_pitch_source =
    metapatch_ordinal_type("pitch_source", pitch_source_table, 0, METAPATCH_SUB_PITCH_SOURCE);
constexpr metapatch_type_t metapatch_type_audio_source = metapatch_ordinal_type("audio_source", audio_source_table);
constexpr metapatch_type_t metapatch_type_trigger_output =
    metapatch_ordinal_type("trigger_output", trigger_output_table);
constexpr metapatch_type_t metapatch_type_gate_output = metapatch_ordinal_type("gate_output", gate_output_table);
constexpr metapatch_type_t metapatch_type_time_sync = metapatch_ordinal_type("time_sync", time_sync_table);
constexpr metapatch_type_t metapatch_type_arpeggiator_time =
    metapatch_ordinal_type("arpeggiator_time", arpeggiator_time_table);
