// The general section: one module type per slot, always present.
#include "patch/catalogue/metapatch_catalogue_build.h"

using namespace metapatch_catalogue;

// Supplies what the eight slots share, the section and METAPATCH_UNTYPED_UID, so an entry states
// only its own data. Macro arguments are expanded before they are substituted, so MACROS_1_TO_11
// arrives as one argument but splits into eleven rows when METAPATCH_MODULE is scanned; that works
// because the rows form the variadic tail. The comma after opts is written unconditionally, so
// give every entry at least one row. Commas inside shown(...) or p(...) are shielded by their
// parentheses.
#define GENERAL(order, id, name, short_name, cost, description, opts, ...)                                    \
    METAPATCH_MODULE(METAPATCH_SECTION_GENERAL, order, id, name, short_name, METAPATCH_UNTYPED_UID, cost,    \
                     description, opts, __VA_ARGS__)

namespace {

// The voice's overall expression, which scales every oscillator.
constexpr metapatch_additional_destination_t general_expression[] = {
    {"expression", "OSC Expression", "OSC EXPR", VT(default).type},
};

// The four controller outputs that leave the matrix.
constexpr metapatch_additional_destination_t macro_outputs[] = {
    {"out1", "Output 1", "OUT 1", VT(default).type},
    {"out2", "Output 2", "OUT 2", VT(default).type},
    {"out3", "Output 3", "OUT 3", VT(default).type},
    {"out4", "Output 4", "OUT 4", VT(default).type},
};

// The numbers are first and last row positions in the velocity_envelope entry, both inclusive and
// counted from 0. MAX covers attack_max to release_max, MIN covers attack_min to release_min, and
// LEVEL covers the two attack levels at 8 and 9. The rows shape (10) and follow (11) belong to no
// group. Inserting or moving a row means recounting these ranges.
constexpr metapatch_adornment_t velocity_envelope_groups[] = {
    {"MAX", 0, 3},
    {"MIN", 4, 7},
    {"LEVEL", 8, 9},
};

// The matrix groups, as the simple view arranges them.
constexpr metapatch_adornment_t macros_groups[] = {
    {"EXCITE", 0, 3},
    {"VIBRATE", 4, 6},
    {"DIFFUSE", 7, 10},
    {"GLOBAL", 11, 14},
};
// Differs from macros_groups only in the last range. The alternate matrix has no Morph row, so
// GLOBAL holds just macro12 to macro14 at positions 11 to 13, while the main matrix has Morph at
// 11 and those three at 12 to 14.
constexpr metapatch_adornment_t macros2_groups[] = {
    {"EXCITE", 0, 3},
    {"VIBRATE", 4, 6},
    {"DIFFUSE", 7, 10},
    {"GLOBAL", 11, 13},
};

// The mix rows are functions because the two buses need the same id, default and type but a
// different description. The argument is used only as a condition: 0 gives the main bus text, any
// other value the aux bus text. Both mix entries use the same ids, so an id such as "osc1"
// identifies a row only together with its module.
constexpr row mix_osc1(unsigned char bus) {
    return p("osc1", 127, VT(volume), "Oscillator 1", "OSC 1",
             bus ? "Level of oscillator 1 on the aux bus" : "Level of oscillator 1 on the main bus");
}
// Takes the same bus argument as mix_osc1; pass the same value to all four mix rows of an entry,
// or the descriptions will name different buses.
constexpr row mix_osc2(unsigned char bus) {
    return p("osc2", 127, VT(volume), "Oscillator 2", "OSC 2",
             bus ? "Level of oscillator 2 on the aux bus" : "Level of oscillator 2 on the main bus");
}
constexpr row mix_osc3(unsigned char bus) {
    return p("osc3", 127, VT(volume), "Oscillator 3", "OSC 3",
             bus ? "Level of oscillator 3 on the aux bus" : "Level of oscillator 3 on the main bus");
}
// Starts at 0 where the three oscillator rows start at 127, so a bus mixes in the oscillators by
// default and the noise only once its level is raised.
constexpr row mix_noise(unsigned char bus) {
    return p("noise", 0, VT(volume), "Noise", "NOISE",
             bus ? "Level of the noise source on the aux bus" : "Level of the noise source on the main bus");
}
// Its description names no particular bus, so one constant serves both mix entries. A changed
// default here changes the main and the aux bus alike.
constexpr row mix_pan = p("pan", 64, VT(pan), "Pan", "PAN", "Stereo position of the bus in the output");
// Selects the signal whose amount the noise row sets. It stands last in both mix entries, at
// position 7, apart from the noise level at position 3.
constexpr row mix_noise_source = p("noise_source", 0, VT(noise_source), "Noise source", "NOISE SRC",
                                   "What the noise level mixes in: white noise, the left or right input, or both inputs");

// The matrix macros share their names between the main and the alternate matrix.
constexpr row macro(const char* id, const char* name, const char* short_name) {
    // The default and the value type are fixed here, so the main and the alternate matrix start
    // with identical controls, all at 0. Only the id and the two names vary from macro to macro.
    return p(id, 0, VT(macro), name, short_name, "Matrix control, blended with the alternate matrix by Morph");
}
// A preprocessor macro rather than a function, because it must expand to a comma-separated run of
// rows inside an argument list. The fourteen controls are split in two runs so that the main
// matrix can place Morph between them. Here macro1 to macro11 take positions 0 to 10 in both
// matrix entries; the group tables depend on that order.
#define MACROS_1_TO_11                                                                                       \
    macro("macro1", "Timbre", "TIMBRE"), macro("macro2", "Color", "COLOR"), macro("macro3", "Chaos", "CHAOS"),  \
        macro("macro4", "Position", "POSITION"), macro("macro5", "Geometry", "GEOMETRY"),                     \
        macro("macro6", "Material", "MATERIAL"), macro("macro7", "Decay", "DECAY"),                           \
        macro("macro8", "Resonate", "RESONATE"), macro("macro9", "Drive", "DRIVE"), macro("macro10", "Body", "BODY"), \
        macro("macro11", "Space", "SPACE")
// These three do not sit at the same positions in both entries. For example, macro13 is at 13 in
// the main matrix, after Morph at 11, but at 12 in the alternate one. Pair the two matrices by id,
// not by position.
#define MACROS_12_TO_14                                                                                      \
    macro("macro12", "Source 2", "SOURCE 2"), macro("macro13", "FX 1", "FX 1"), macro("macro14", "FX 2", "FX 2")

} // namespace

// The first argument of each entry repeats its array index, and the order of rows within an entry
// fixes the positions used by the group tables. In the first entry, shown(4, 5, 2, 3, 0, 1, 6, 7)
// holds each of its eight row positions once, so a row added there needs a look at that list too.
// The two mix entries list the same rows but start differently: level and reverb send are 127 on
// the main bus and 0 on the aux bus. The reverb's cost is computed from a named function instead
// of a fixed number.
constexpr metapatch_module_t metapatch_section_general_module[8] = {
    GENERAL(0, "general", "Patch", "PATCH", fixed(7.6f), "Global patch parameters",
            shown(4, 5, 2, 3, 0, 1, 6, 7) | with(general_expression) | targets(32, 0, 2, 3, 4),
            p("volume", 127, VT(volume), "Volume", "VOLUME", "The volume of the entire patch"),
            p("color", 0, VT(color), "Color", "COLOR", "The colour the bank list shows for this patch"),
            p("semitone", 64, VT(pitch_semitone), "Pitch (semitones)", "SEMI", "Transposes the whole patch"),
            p("fine", 64, VT(pitch_fine), "Pitch (fine)", "FINE", "Fine tuning of the whole patch, up to a semitone"),
            p("glide_time", 0, VT(glide_time), "Glide time", "GLIDE", "How long the pitch takes to reach a new note"),
            p("glide_type", 1, VT(glide_type), "Glide type", "GLIDE TYPE", "How the glide time is measured"),
            p("tuning", 0, VT(tuning), "Tuning", "TUNING", "The tuning slot the patch plays in"),
            p("polyphony_mode", 0, VT(polyphony_mode), "Polyphony mode", "POLY", "How new notes find their voices")),

    GENERAL(1, "velocity_envelope", "Velocity envelope", "VEL ENV", fixed(0.0f),
            "Envelope whose settings move from their minimum to their maximum with the velocity",
            labelled(velocity_envelope_groups),
            p("attack_max", 0, VT(envelope_time), "Attack (max)", "ATTACK", "Attack time at the highest velocity"),
            p("decay_max", 0, VT(envelope_time), "Decay (max)", "DECAY", "Decay time at the highest velocity"),
            p("sustain_max", 127, VT(default), "Sustain (max)", "SUSTAIN", "Sustain level at the highest velocity"),
            p("release_max", 0, VT(envelope_time), "Release (max)", "RELEASE", "Release time at the highest velocity"),
            p("attack_min", 0, VT(envelope_time), "Attack (min)", "ATTACK", "Attack time at the lowest velocity"),
            p("decay_min", 0, VT(envelope_time), "Decay (min)", "DECAY", "Decay time at the lowest velocity"),
            p("sustain_min", 1, VT(default), "Sustain (min)", "SUSTAIN", "Sustain level at the lowest velocity"),
            p("release_min", 0, VT(envelope_time), "Release (min)", "RELEASE", "Release time at the lowest velocity"),
            p("attack_lvl_max", 127, VT(default), "Attack level (max)", "PEAK MAX",
              "Peak level of the attack at the highest velocity"),
            p("attack_lvl_min", 127, VT(default), "Attack level (min)", "PEAK MIN",
              "Peak level of the attack at the lowest velocity"),
            p("shape", 64, VT(envelope_shape), "Shape", "SHAPE", "Curve of every segment of the envelope"),
            p("follow", 0, VT(velenv_follow), "Follow", "FOLLOW",
              "What places the settings between minimum and maximum: the velocity, or always one end")),

    GENERAL(2, "mix_main", "Mix (Main bus)", "MIX MAIN", fixed(0.0f),
            "What the main bus carries to the effects and the output, and where it sits in the stereo image", basic,
            mix_osc1(0), mix_osc2(0), mix_osc3(0), mix_noise(0),
            p("level", 127, VT(volume), "Level", "LEVEL", "Output level of the main bus"),
            p("reverb", 127, VT(default), "Reverb send", "REVERB", "How much of the main bus goes to the reverb"),
            mix_pan, mix_noise_source),

    GENERAL(3, "mix_aux", "Mix (Aux bus)", "MIX AUX", fixed(0.0f),
            "What the aux bus carries to the effects and the output, and where it sits in the stereo image", basic,
            mix_osc1(1), mix_osc2(1), mix_osc3(1), mix_noise(1),
            p("level", 0, VT(volume), "Level", "LEVEL", "Output level of the aux bus"),
            p("reverb", 0, VT(default), "Reverb send", "REVERB", "How much of the aux bus goes to the reverb"),
            mix_pan, mix_noise_source),

    GENERAL(4, "reverb", "Reverb", "REVERB", computed(metapatch_section_general_module_reverb_cpu_load),
            "The global reverb that both buses send to", basic,
            p("bypass", 0, VT(boolean), "Bypass", "BYPASS", "Turns the reverb off"),
            p("send", 13, VT(default), "Send", "SEND", "Level of the buses' sends into the reverb"),
            p("dry_wet", 32, VT(fx_dry_wet), "Dry/wet", "DRY/WET", "Balance of the direct and the reverberated sound"),
            p("time", 38, VT(default), "Time", "TIME", "How long the reverb rings"),
            p("diffusion", 64, VT(default), "Diffusion", "DIFFUSION", "How quickly the echoes blur into a wash"),
            p("damping", 64, VT(default), "Damping", "DAMPING", "How quickly the high frequencies die away")),

    GENERAL(5, "arp", "Arpeggiator", "ARP", fixed(0.0f), "Plays the held notes one after another", basic,
            p("mode", 0, VT(arpeggiator_mode), "Mode", "MODE", "The order in which the held notes are played"),
            p("rate", 6, VT(arpeggiator_time), "Rate", "RATE", "Length of a step, as a division of the tempo"),
            p("gate", 32, VT(arpeggiator_gate), "Gate", "GATE", "How long each note sounds within its step"),
            p("swing", 64, VT(arpeggiator_swing), "Swing", "SWING", "Lengthens every other step and shortens the next"),
            p("repeats", 1, VT(arpeggiator_repeats), "Repeats", "REPEATS",
              "How many transposed passes the pattern makes before it starts again"),
            p("distance", 76, VT(pitch_semitone), "Distance", "DISTANCE", "Transposition from one pass to the next"),
            p("offset", 64, VT(arpeggiator_offset), "Offset", "OFFSET", "Shifts the starting point in the pattern"),
            p("enabled", 0, VT(arpeggiator_enabled), "Enabled", "ENABLED", "Turns the arpeggiator on")),

    GENERAL(6, "macros", "Matrix", "MATRIX", fixed(0.0f),
            "The fourteen matrix controls, blended with the alternate matrix by Morph",
            labelled(macros_groups) | with(macro_outputs), MACROS_1_TO_11,
            p("morph", 0, VT(default), "Morph", "MORPH",
              "Blends every matrix control from the main matrix (0%) to the alternate matrix (100%)"),
            MACROS_12_TO_14),

    GENERAL(7, "macros2", "Matrix (alt.)", "MATRIX ALT", fixed(0.0f),
            "The alternate values of the matrix controls, reached when Morph is at 100%", labelled(macros2_groups),
            MACROS_1_TO_11, MACROS_12_TO_14),
};
// Evaluated at compile time, so a table that in_order rejects stops the build instead of reaching
// a running patch. The order arguments above run from 0 to 7 in step with the array; keep them so
// when entries are moved.
static_assert(in_order(metapatch_section_general_module));
