// The modulator section's module types, in the order their type byte counts them.
#include "patch/catalogue/metapatch_catalogue_rows.h"

using namespace metapatch_catalogue;

namespace {

// MOD puts this row in front of every modulator's own rows, so it sits at position 0 whatever type
// is chosen. The default 0 is the order of the "none" entry, so a fresh slot holds no modulator.
// The mod_type inside VT is a token naming the value type, not this constant.
constexpr row mod_type = p("type", 0, VT(mod_type), "Modulator type", "TYPE", "The modulator of this slot");

// Most modulators that work on a value leave the source at 0. The spring-damper passes 1 instead,
// so it starts with a source already chosen.
constexpr row input(unsigned char default_value = 0) {
    return p("input", default_value, VT(value_source), "Input", "INPUT", "The value this modulator works on");
}
// Uses the same id as input() but the type audio_source, so the same number selects from a
// different list. The id alone does not tell which; the level and hit detectors use this row, the
// value modulators use input().
constexpr row audio_input = p("input", 0, VT(audio_source), "Input", "INPUT", "The audio this modulator listens to");
// The default and the description come from the caller, since what a trigger does differs by
// modulator: 17 for the step sequencer, 16 for the other clocked patterns and the maps, 1 for the
// modulators that restart or sample on a trigger.
constexpr row trigger(unsigned char default_value, const char* description) {
    return p("trigger", default_value, VT(trigger_source), "Trigger", "TRIGGER", description);
}
// Sequencers and maps pass 2, while smooth and accumulate pass 0. The count modulator does not use
// this helper: its reset row has the id "reset", so a search for "reset_trigger" will not find it.
constexpr row reset_trigger(unsigned char default_value) {
    return p("reset_trigger", default_value, VT(trigger_source), "Reset trigger", "RESET",
             "What starts the modulator over from its initial state");
}
// The id can be changed because two modulators, the drum trigger and the trigger combinator, name
// the row "trigger_out" instead of "trig_out". Unlike the trigger rows, which choose a source,
// this one has the type trigger_output.
constexpr row trig_out(const char* id = "trig_out") {
    return p(id, 0, VT(trigger_output), "Trigger output", "TRIG OUT", "The trigger this modulator fires");
}
// Has no default id, since its users differ: "gate_out" in the gate combinator and in compare, but
// "gate" in the gate delay. In the envelopes and in gate to trigger, "gate" is an input of type
// gate_source, so check the value type before treating equal ids as the same thing.
constexpr row gate_out(const char* id) {
    return p(id, 0, VT(gate_output), "Gate output", "GATE OUT", "The gate this modulator holds open");
}
// Each current caller passes 0. The type glide_time is shared with fall_time, so the same number
// means the same duration in both directions.
constexpr row rise_time(unsigned char default_value) {
    return p("rise_time", default_value, VT(glide_time), "Rise time", "RISE", "How slowly the output follows a rise");
}
// The envelope and timbre followers start at 95, against 0 for their rise, so they react to a rise
// faster than they let go. Xform, smooth and impulse start at 0.
constexpr row fall_time(unsigned char default_value) {
    return p("fall_time", default_value, VT(glide_time), "Fall time", "FALL", "How slowly the output follows a fall");
}
// Shared by the two followers and the drum trigger. The accumulate modulator has a row with the
// same id but its own type and default, so a change here does not reach it.
constexpr row follower_gain = p("gain", 32, VT(gain), "Gain", "GAIN", "Gain of the input before it is measured");
// This and the next rows are shared by the advanced, slow and synced LFOs. The simple LFO lists
// only its rate, as its shape is fixed.
constexpr row lfo_shape = p("shape", 0, VT(lfo_shape), "Shape", "SHAPE", "The waveform of the oscillation");
// Starts at 64, halfway up the 0 to 127 span that the defaults use. What it does depends on
// lfo_shape, so the two rows belong together.
constexpr row lfo_variation = p("variation", 64, VT(default), "Variation", "VARIATION",
                                "Bends the waveform: skew, pulse width or smoothness depending on the shape");
// Its position is not the same in the three LFOs that use it: the advanced LFO has the fade row in
// between, which puts phase at 6, while in the slow and synced LFOs it is at 5.
constexpr row lfo_phase = p("phase", 0, VT(default), "Phase", "PHASE", "Where in its cycle the LFO starts");
// A constant of its own rather than a call to trigger(), with the default 2 that the sequencers
// and maps use for their reset trigger: here a trigger starts the cycle over, it does not advance
// it.
constexpr row lfo_trigger = p("trigger", 2, VT(trigger_source), "Trigger", "TRIGGER", "What restarts the cycle");

// Used by the two DAHDSR envelopes, where the gate can be chosen. The simple envelope follows the
// note and therefore has no such row.
constexpr row env_gate = p("gate", 1, VT(gate_source), "Gate", "GATE", "The gate that holds the envelope open");
// Starts at 0, unlike the gate, which starts at 1. The env_hard_reset row decides which level a
// new start begins from.
constexpr row env_retrig = p("retrig", 0, VT(trigger_source), "Retrigger", "RETRIG",
                             "What starts the envelope again while the gate is open");
// One curve for all segments, so there is no separate setting for attack, decay or release. It
// uses the same type and default as the shape of the velocity envelope in the general section.
constexpr row env_shape = p("shape", 64, VT(envelope_shape), "Shape", "SHAPE", "Curve of every segment");
// A level among times, hence the type default instead of a time type. That is why it is a constant
// that DAHDSR_TIMES inserts unchanged, whichever time type the other segments get.
constexpr row env_sustain = p("sustain", 127, VT(default), "Sustain", "SUSTAIN", "Level held while the gate is open");
// Starts at 1, that is on, so by default a restart in mid-envelope jumps to zero before the attack
// rather than rising from where it was.
constexpr row env_hard_reset = p("hard_reset", 1, VT(boolean), "Hard reset", "HARD RESET",
                                 "A new start begins from zero instead of the current level");
// The value type is a parameter because the same segments exist in two time ranges: envelope_time
// and slow_envelope_time. It expects a finished type_ref, so callers write VT(...) around the type
// name.
constexpr row env_time(const char* id, type_ref type, const char* name, const char* short_name,
                       const char* description) {
    // All segment times start at 0, in the ordinary and in the slow envelopes alike.
    return p(id, 0, type, name, short_name, description);
}
// A macro because it yields six rows and because VT needs the bare name of the type: pass
// slow_envelope_time, not VT(slow_envelope_time). The rows come in the order attack, decay,
// sustain, release, delay, hold, which is not the order in which the segments run. The first four
// therefore follow the same sequence as in the simple envelope, and delay and hold come after
// them. The ENVELOPE group counts on these six being adjacent.
#define DAHDSR_TIMES(type)                                                                                        \
    env_time("attack", VT(type), "Attack", "ATTACK", "Time to rise to the peak"),                                 \
        env_time("decay", VT(type), "Decay", "DECAY", "Time to fall from the peak to the sustain level"),         \
        env_sustain, env_time("release", VT(type), "Release", "RELEASE", "Time to fall to zero after the gate"),  \
        env_time("delay", VT(type), "Delay", "DELAY", "Wait between the gate and the attack"),                    \
        env_time("hold", VT(type), "Hold", "HOLD", "Time the peak is held before the decay")

// Serves two modulators: in the step sequencer it is a value to play, in the lookup table an entry
// to map to.
constexpr row step(const char* id, const char* name, const char* short_name) {
    return p(id, 0, VT(default), name, short_name, "Value of this step");
}
// Both users place exactly three rows in front of it, which with the type row puts step1 at
// position 4 and step16 at 19. The rows exist whatever the steps parameter says; that number only
// limits how many are used.
#define SIXTEEN_STEPS                                                                                            \
    step("step1", "Step 1", "STEP 1"), step("step2", "Step 2", "STEP 2"), step("step3", "Step 3", "STEP 3"),      \
        step("step4", "Step 4", "STEP 4"), step("step5", "Step 5", "STEP 5"), step("step6", "Step 6", "STEP 6"),  \
        step("step7", "Step 7", "STEP 7"), step("step8", "Step 8", "STEP 8"), step("step9", "Step 9", "STEP 9"),  \
        step("step10", "Step 10", "STEP 10"), step("step11", "Step 11", "STEP 11"),                               \
        step("step12", "Step 12", "STEP 12"), step("step13", "Step 13", "STEP 13"),                               \
        step("step14", "Step 14", "STEP 14"), step("step15", "Step 15", "STEP 15"),                               \
        step("step16", "Step 16", "STEP 16")
// Shared by the step sequencer and the lookup table, where it tells how much of the table counts.
// Its position differs: 1 in the sequencer, 2 in the lookup table, which has its input first.
constexpr row sequencer_steps = p("steps", 4, VT(sequencer_steps), "Steps", "STEPS", "How many steps are played");

// Eight such digits, part1 to part8, describe a rhythm of up to 32 steps, four per digit. Only
// part1 has a default other than 0, so a fresh sequencer starts with all its beats in the first
// digit.
constexpr row hex_digit(const char* id, unsigned char default_value, const char* name, const char* short_name) {
    return p(id, default_value, VT(hexadecimal_sequencer_digit), name, short_name,
             "Four steps of the rhythm, as one hexadecimal digit");
}

// Shared by the four chaotic map modulators. The cellular automaton builds its own trigger row
// with the same default, because it advances by generations and needs another description.
constexpr row map_trigger = trigger(16, "What advances the map by one iteration");
// Stands at position 1 in the four maps and in the cellular automaton, followed by the parameter
// or rule at 2 and the trigger at 3, so these modulators keep a common layout for their first
// rows.
constexpr row map_reset = reset_trigger(2);

// Chooses which cell of the row is watched. Three of these exist, all starting at 0, so until they
// are changed the three outputs follow the same choice.
constexpr row cell(const char* id, const char* name, const char* short_name) {
    return p(id, 0, VT(cellular_automaton_cell), name, short_name, "The cell whose state this output follows");
}
// Each cell row is followed directly by its output row, so the pairs take positions 5 and 6, 7 and
// 8, 9 and 10. Keep a pair together when editing.
constexpr row cell_out(const char* id) {
    return p(id, 0, VT(trigger_output), "Trigger output", "TRIG OUT", "Fired when the cell comes alive");
}

// In the gate combinator each operation stands before the input it applies to: op1 at position 2
// and input1 at 3, op2 at 4 and input2 at 5, op3 at 6 and input3 at 7. Position 1 is the combined
// output.
constexpr row logic_op(const char* id, const char* name, const char* short_name) {
    return p(id, 0, VT(logical_operation), name, short_name, "How this input is combined with the ones before it");
}
// Starts at 0 for all three inputs; the combinator's operations start at 0 as well.
constexpr row gate_in(const char* id, const char* name, const char* short_name) {
    return p(id, 0, VT(gate_source), name, short_name, "A gate to combine");
}
// The counterpart of logic_op for triggers. It has its own type, trigger_operation, with a
// separate numbering, and starts at 1 where logic_op starts at 0, so the two helpers cannot be
// exchanged.
constexpr row trigger_op(const char* id, const char* name, const char* short_name) {
    return p(id, 1, VT(trigger_operation), name, short_name, "How this input is combined with the ones before it");
}
// Fills the same positions in the trigger combinator as gate_in does in the gate combinator: 3, 5
// and 7.
constexpr row trigger_in(const char* id, const char* name, const char* short_name) {
    return p(id, 0, VT(trigger_source), name, short_name, "A trigger to combine");
}

// Used with bounds_max by clamp, wrap and fold, which differ in how they treat a value outside the
// bounds. Xform has rows with the same ids, but there they set the output range, so it does not
// use these.
constexpr row bounds_min = p("min", 0, VT(default), "Minimum", "MIN", "Lower bound");
// Starts at 0 like the minimum, so the interval has no width until one bound is moved. The maximum
// of xform starts at 127 instead.
constexpr row bounds_max = p("max", 0, VT(default), "Maximum", "MAX", "Upper bound");

// Four operands with three operations between them take positions 1, 3, 5 and 7, starting and
// ending with an operand.
constexpr row calc_input(const char* id, const char* name, const char* short_name) {
    return p(id, 0, VT(value_source), name, short_name, "An operand of the calculation");
}
// Stands after the operand it continues from, unlike in the combinators, where the operation comes
// first. With op1 at 2, op2 at 4 and op3 at 6, the calculation reads from left to right: input1
// op1 input2, that result op2 input3, and so on.
constexpr row calc_op(const char* id, const char* name, const char* short_name) {
    return p(id, 0, VT(calculate_operation), name, short_name, "How the result so far meets the next input");
}

// The default is a parameter so that the four values can start as an even ramp: 64, 85, 106 and
// 127, each 21 above the last. The stops start at 42 and 84, which divide the blend into nearly
// equal thirds, so a fresh module moves along the ramp at a steady rate.
constexpr row morph_value(const char* id, unsigned char default_value, const char* name, const char* short_name) {
    return p(id, default_value, VT(bidirectional), name, short_name, "Output at this point of the interpolation");
}

// Group ranges in this file count the type row that MOD adds, so the first row written in an entry
// is position 1. Here type, steps, trigger and reset take 0 to 3, and the sixteen steps run from 4
// to 19.
constexpr metapatch_adornment_t step_groups[] = {{"STEPS", 4, 19}};
// The same range as step_groups by coincidence of layout: type, input, steps and lerp fill 0 to 3.
// It is a table of its own because the label differs, and it must be recounted separately if
// either entry gains a row.
constexpr metapatch_adornment_t lut_groups[] = {{"TABLE", 4, 19}};
// Covers the six rows of DAHDSR_TIMES in both envelopes that use it: type, gate, retrigger and
// shape come before at 0 to 3, hard reset and trigger output after at 10 and 11.
constexpr metapatch_adornment_t dahdsr_groups[] = {{"ENVELOPE", 4, 9}};
// The automaton has four rows of its own before the cells, one more than the sequencer, so the
// group starts at 5: three cells with one output each fill 5 to 10.
constexpr metapatch_adornment_t cell_groups[] = {{"CELLS", 5, 10}};

} // namespace

// Adds the section and puts the type row first, so entries must not list it themselves. __VA_OPT__
// writes the comma only when rows follow: the "none" entry passes nothing after basic, and a fixed
// comma would leave an empty argument behind mod_type. Unlike GENERAL it takes a uid, since here
// several types compete for one slot.
#define MOD(order, id, name, short_name, uid, cost, description, opts, ...)                                      \
    METAPATCH_MODULE(METAPATCH_SECTION_MOD, order, id, name, short_name, uid, cost, description, opts,          \
                     mod_type __VA_OPT__(, ) __VA_ARGS__)

// The first and fifth arguments of an entry are two separate numberings. The order equals the
// array index, while the uids use each number from 0 to 47 once in another sequence: env_simple
// has order 5 and uid 1, slow_env has order 7 and uid 47. Do not derive one from the other, and
// give a new type a uid not yet taken. In accumulate, VT(25percent) works only because VT treats
// its argument as a token; 25percent is not a valid C++ name. Rows that several entries share are
// edited in the helpers above, which changes all their users at once.
constexpr metapatch_module_t metapatch_section_mod_module[48] = {
    MOD(0, "none", "None", "NONE", 0, fixed(0.0f), "No modulator", basic),

    // Oscillators and envelopes.
    MOD(1, "lfo_simple", "Simple LFO", "LFO", 3, fixed(0.25f), "A free-running triangle LFO", basic,
        p("rate", 19, VT(lfo_rate), "Rate", "RATE", "Speed of the oscillation")),
    MOD(2, "lfo", "Advanced LFO", "ADV LFO", 4, fixed(0.25f), "An LFO with a choice of shapes, fade-in and retrigger",
        basic, p("rate", 19, VT(lfo_rate), "Rate", "RATE", "Speed of the oscillation"), lfo_trigger, lfo_shape,
        lfo_variation, p("fade", 64, VT(lfo_fade), "Fade", "FADE", "Fades the LFO in after a trigger, or out"),
        lfo_phase, trig_out()),
    MOD(3, "slow_lfo", "Slow LFO", "SLOW LFO", 24, fixed(0.25f), "An LFO whose cycle lasts seconds to minutes", basic,
        p("period", 64, VT(slow_lfo_period), "Period", "PERIOD", "Length of one cycle"), lfo_trigger, lfo_shape,
        lfo_variation, lfo_phase, trig_out()),
    MOD(4, "lfo_sync", "LFO (sync)", "LFO SYNC", 26, fixed(0.25f), "An LFO in time with the clock", basic,
        p("period", 6, VT(time_sync), "Period", "PERIOD", "Length of one cycle, in clock divisions"), lfo_trigger,
        lfo_shape, lfo_variation, lfo_phase, trig_out()),
    MOD(5, "env_simple", "Envelope", "ENV", 1, fixed(0.25f), "An attack-decay-sustain-release envelope on the note",
        basic, env_time("attack", VT(envelope_time), "Attack", "ATTACK", "Time to rise to the peak"),
        env_time("decay", VT(envelope_time), "Decay", "DECAY", "Time to fall from the peak to the sustain level"),
        env_sustain, env_time("release", VT(envelope_time), "Release", "RELEASE", "Time to fall to zero after the note")),
    MOD(6, "env", "DAHDSR Envelope", "DAHDSR", 2, fixed(0.25f),
        "A delay-attack-hold-decay-sustain-release envelope on any gate", labelled(dahdsr_groups), env_gate, env_retrig,
        env_shape, DAHDSR_TIMES(envelope_time), env_hard_reset, trig_out()),
    MOD(7, "slow_env", "Slow Envelope", "SLOW ENV", 47, fixed(0.25f),
        "A delay-attack-hold-decay-sustain-release envelope with segments of seconds to minutes",
        labelled(dahdsr_groups), env_gate, env_retrig, env_shape, DAHDSR_TIMES(slow_envelope_time), env_hard_reset,
        trig_out()),

    // Sequencers and followers.
    MOD(8, "stepsequencer", "Step sequencer", "STEP SEQ", 27, fixed(0.25f), "Steps through up to sixteen values",
        labelled(step_groups), sequencer_steps, trigger(17, "What advances the sequence by one step"),
        reset_trigger(2), SIXTEEN_STEPS),
    MOD(9, "euclidean_sequencer", "Euclidean sequencer", "EUCLID", 41, fixed(0.01f),
        "Spreads a number of beats as evenly as possible over the steps", basic,
        p("beats", 80, VT(euclidean_sequencer_proportion), "Beats", "BEATS", "Share of the steps that carry a beat"),
        p("steps", 13, VT(euclidean_sequencer_steps), "Steps", "STEPS", "Length of the pattern"),
        trigger(16, "What advances the pattern by one step"),
        p("rotation", 0, VT(euclidean_sequencer_proportion), "Rotation", "ROTATION", "Shifts the pattern's start"),
        reset_trigger(2), trig_out()),
    MOD(10, "hexadecimal_sequencer", "Hex sequencer", "HEX SEQ", 42, fixed(0.125f),
        "A rhythm written as hexadecimal digits, four steps per digit", basic, hex_digit("part1", 80, "Digit 1", "DIGIT 1"),
        hex_digit("part2", 0, "Digit 2", "DIGIT 2"), trigger(16, "What advances the rhythm by one step"),
        hex_digit("part3", 0, "Digit 3", "DIGIT 3"), hex_digit("part4", 0, "Digit 4", "DIGIT 4"), reset_trigger(2),
        trig_out(), hex_digit("part5", 0, "Digit 5", "DIGIT 5"), hex_digit("part6", 0, "Digit 6", "DIGIT 6"),
        hex_digit("part7", 0, "Digit 7", "DIGIT 7"), hex_digit("part8", 0, "Digit 8", "DIGIT 8")),
    MOD(11, "envelope_follower", "Envelope follower", "ENV FOLLOW", 8, fixed(3.18f), "Follows the level of an audio signal",
        basic, audio_input, rise_time(0), fall_time(95),
        p("noise_floor", 6, VT(default), "Noise floor", "FLOOR", "Level below which the input counts as silence"),
        follower_gain),
    MOD(12, "timbre_follower", "Timbre follower", "TIMBRE FOL", 28, fixed(4.063f),
        "Follows the brightness of an audio signal", basic, audio_input, rise_time(0), fall_time(95),
        p("noise_floor", 6, VT(default), "Noise floor", "FLOOR", "Level below which the input counts as silence"),
        follower_gain,
        p("sensitivity", 64, VT(default), "Sensitivity", "SENSITIVE", "How strongly brightness moves the output")),
    MOD(13, "drum_trigger", "Drum trigger", "DRUM TRIG", 29, fixed(8.091f),
        "Fires a trigger at each hit in an audio signal", basic, audio_input,
        p("attack", 0, VT(noise_gate_attack_time), "Attack", "ATTACK", "How quickly a hit is recognised"),
        p("release", 95, VT(noise_gate_release_time), "Release", "RELEASE", "How long before the next hit may count"),
        p("threshold", 6, VT(default), "Threshold", "THRESHOLD", "Level a hit must reach"), follower_gain,
        trig_out("trigger_out")),

    // Shaping.
    MOD(14, "xform", "Xform", "XFORM", 5, fixed(0.25f), "Scales, curves and smooths a value", basic, input(),
        p("min", 0, VT(default), "Minimum", "MIN", "Output at the input's lowest value"),
        p("max", 127, VT(default), "Maximum", "MAX", "Output at the input's highest value"),
        p("curve", 64, VT(curve_amount), "Curve", "CURVE", "How strongly the response is bent"),
        p("curve_type", 0, VT(curve_type), "Curve type", "CURVE TYPE", "The family of the bend"), rise_time(0),
        fall_time(0)),
    MOD(15, "curve", "Curve", "CURVE", 6, fixed(0.1f), "Bends a value", basic, input(),
        p("shape", 0, VT(curve_type), "Shape", "SHAPE", "The family of the bend"),
        p("amount", 64, VT(curve_amount), "Amount", "AMOUNT", "How strongly the value is bent")),
    MOD(16, "quantize", "Quantize", "QUANTIZE", 7, fixed(0.1f), "Rounds a value to a number of steps", basic, input(),
        p("steps", 0, VT(counter_steps), "Steps", "STEPS", "How many levels the output takes")),
    MOD(17, "polarize", "Change polarity", "POLARITY", 36, fixed(0.07f),
        "Turns a unipolar value into a bipolar one, or back", basic, input(),
        p("polarity_change", 0, VT(polarity_change), "Change", "CHANGE", "Which way the value is converted")),
    MOD(18, "smooth", "Smooth", "SMOOTH", 15, fixed(0.1f), "Slows down the changes of a value", basic, input(),
        rise_time(0), fall_time(0), p("shape", 1, VT(smooth_shape), "Shape", "SHAPE", "Linear or exponential approach"),
        p("link", 0, VT(boolean), "Link", "LINK", "Uses the rise time for falls too"), reset_trigger(0)),
    MOD(19, "accumulate", "Accumulate", "ACCUMULATE", 16, fixed(0.125f), "Adds up a value over time", basic, input(),
        p("gain", 13, VT(25percent), "Gain", "GAIN", "How much of the input is added each step"),
        p("filter", 64, VT(default), "Filter", "FILTER", "Smooths the accumulated value"),
        p("overflow_behavior", 3, VT(overflow_behavior), "Overflow", "OVERFLOW", "What happens past the ends of the range"),
        reset_trigger(0), trig_out()),
    MOD(20, "lut16", "Lookup table", "LOOKUP", 46, fixed(0.25f), "Maps a value through a table of up to sixteen steps",
        labelled(lut_groups), input(), sequencer_steps,
        p("lerp", 1, VT(boolean), "Interpolate", "INTERP", "Blends between neighbouring steps"), SIXTEEN_STEPS),

    // Physics and chaos.
    MOD(21, "bouncing_ball", "Bouncing ball", "BALL", 43, fixed(0.15f), "The height of a ball bouncing on the floor",
        basic, p("dt", 64, VT(default), "Speed", "SPEED", "How fast time passes for the ball"),
        p("restitution_coef", 64, VT(default), "Bounciness", "BOUNCE", "How much speed the ball keeps at each bounce"),
        trigger(1, "What drops the ball again"),
        p("initial_height", 127, VT(bouncing_ball_initial_height), "Height", "HEIGHT", "Height the ball falls from"),
        p("force", 0, VT(default), "Force", "FORCE", "Push the ball gets when it is dropped"), trig_out()),
    MOD(22, "bouncing_balls", "Ball impact", "IMPACT", 44, fixed(0.3f),
        "The impacts of a bouncing ball, as decaying pulses", basic,
        p("dt", 64, VT(default), "Speed", "SPEED", "How fast time passes for the ball"),
        p("restitution_coef", 64, VT(default), "Bounciness", "BOUNCE", "How much speed the ball keeps at each bounce"),
        trigger(1, "What drops the ball again"),
        p("initial_height", 127, VT(bouncing_ball_initial_height), "Height", "HEIGHT", "Height the ball falls from"),
        p("force", 64, VT(default), "Force", "FORCE", "Push the ball gets when it is dropped"),
        p("release", 32, VT(glide_time), "Release", "RELEASE", "How long each impact pulse lasts"), trig_out()),
    MOD(23, "spring_damper", "Spring-damper system", "SPRING", 45, fixed(0.1f),
        "A mass on a spring, pulled towards a value", basic, input(1),
        p("damping", 64, VT(default), "Damping", "DAMPING", "How quickly the swinging dies down"),
        p("stiffness", 64, VT(default), "Stiffness", "STIFFNESS", "How hard the spring pulls")),
    MOD(24, "logistic_map", "Logistic map", "LOGISTIC", 35, fixed(0.07f), "Iterates x = r x (1 - x)", basic, map_reset,
        p("parameter", 64, VT(logistic_map_r), "r", "R", "Growth rate; chaos sets in above 3.57"), map_trigger,
        p("bipolar", 1, VT(boolean), "Bipolar", "BIPOLAR", "Centres the output around zero")),
    MOD(25, "tent_map", "Tent map", "TENT", 38, fixed(0.07f), "Iterates the tent map", basic, map_reset,
        p("parameter", 64, VT(tent_map_mu), "Mu", "MU", "Slope of the tent; chaos sets in above 1"), map_trigger,
        p("bipolar", 1, VT(boolean), "Bipolar", "BIPOLAR", "Centres the output around zero")),
    MOD(26, "circle_map", "Circle map", "CIRCLE", 37, fixed(0.07f), "Iterates the circle map", basic, map_reset,
        p("parameter", 0, VT(default), "Coupling", "COUPLING", "Strength of the nonlinear term"), map_trigger,
        p("omega", 42, VT(default), "Omega", "OMEGA", "The rotation added at each iteration")),
    MOD(27, "chaotic_map", "Discrete chaotic map", "CHAOS MAP", 39, fixed(0.07f), "Iterates one of several chaotic maps",
        basic, map_reset, p("equation", 0, VT(chaotic_map_equation), "Equation", "EQUATION", "The map iterated"),
        map_trigger, p("initial_value", 64, VT(default), "Initial value", "INITIAL", "Value the map starts from")),
    MOD(28, "cellular_automaton", "Cellular automaton", "AUTOMATON", 40, fixed(0.25f),
        "A row of cells that lives by an elementary rule", labelled(cell_groups), map_reset,
        p("rule", 62, VT(cellular_automaton_rule), "Rule", "RULE", "The rule that decides each cell's next state"),
        trigger(16, "What advances the automaton by one generation"),
        p("initial_state", 0, VT(cellular_automaton_initial_state), "Initial state", "INITIAL",
          "The row the automaton starts from"),
        cell("cell1", "Cell 1", "CELL 1"), cell_out("cell1_out"), cell("cell2", "Cell 2", "CELL 2"),
        cell_out("cell2_out"), cell("cell3", "Cell 3", "CELL 3"), cell_out("cell3_out")),

    // Logic and timing.
    MOD(29, "gate_combinator", "Gate combinator", "GATE LOGIC", 30, fixed(0.125f),
        "Combines up to three gates into one", basic, gate_out("gate_out"), logic_op("op1", "Operation 1", "OP 1"),
        gate_in("input1", "Input 1", "INPUT 1"), logic_op("op2", "Operation 2", "OP 2"),
        gate_in("input2", "Input 2", "INPUT 2"), logic_op("op3", "Operation 3", "OP 3"),
        gate_in("input3", "Input 3", "INPUT 3")),
    MOD(30, "trigger_combinator", "Trigger combinator", "TRIG LOGIC", 31, fixed(0.125f),
        "Combines up to three triggers into one", basic, trig_out("trigger_out"),
        trigger_op("op1", "Operation 1", "OP 1"), trigger_in("input1", "Input 1", "INPUT 1"),
        trigger_op("op2", "Operation 2", "OP 2"), trigger_in("input2", "Input 2", "INPUT 2"),
        trigger_op("op3", "Operation 3", "OP 3"), trigger_in("input3", "Input 3", "INPUT 3")),
    MOD(31, "gate2trig", "Gate to trigger", "GATE>TRIG", 32, fixed(0.0625f), "Fires triggers where a gate opens and closes",
        basic, p("gate", 1, VT(gate_source), "Gate", "GATE", "The gate watched"),
        p("trigger_out_rising", 0, VT(trigger_output), "Rising output", "RISE OUT", "Fired when the gate opens"),
        p("trigger_out_falling", 0, VT(trigger_output), "Falling output", "FALL OUT", "Fired when the gate closes")),
    MOD(32, "gate_delay", "Gate delay", "GATE DELAY", 33, fixed(0.125f), "Opens a gate some time after the note", basic,
        gate_out("gate"), p("time", 64, VT(delay_time), "Time", "TIME", "How long after the note the gate opens")),
    MOD(33, "trigger_delay", "Trigger delay", "TRIG DELAY", 34, fixed(0.125f), "Fires a trigger some time after the note",
        basic, p("trigger", 0, VT(trigger_output), "Trigger output", "TRIG OUT", "The trigger fired"),
        p("time", 64, VT(delay_time), "Time", "TIME", "How long after the note the trigger fires")),
    MOD(34, "impulse", "Impulse", "IMPULSE", 17, fixed(0.125f), "Jumps to a value at a trigger and falls back", basic,
        input(), trigger(1, "What starts the impulse"), fall_time(0)),
    MOD(35, "count", "Count", "COUNT", 18, fixed(0.1f), "Counts triggers", basic, trigger(1, "What is counted"),
        p("steps", 16, VT(counter_steps), "Steps", "STEPS", "How many counts make the full range"),
        p("wrap", 1, VT(boolean), "Wrap", "WRAP", "Starts again from zero after the last count"),
        p("reset", 0, VT(trigger_source), "Reset", "RESET", "What sets the count back to zero"), trig_out()),
    MOD(36, "time", "Time", "TIME", 19, fixed(0.1f), "A ramp that measures the time since a trigger", basic,
        trigger(1, "What starts the ramp again"),
        p("time", 64, VT(envelope_time), "Time", "TIME", "How long the ramp takes to reach its top"), trig_out()),
    MOD(37, "delay", "Delay", "DELAY", 23, fixed(0.125f), "Delays a value", basic, input(),
        p("time", 64, VT(delay_time), "Time", "TIME", "How late the output follows the input")),
    MOD(38, "latch", "Latch", "LATCH", 20, fixed(0.1f), "Holds a value from one trigger to the next", basic, input(),
        trigger(1, "When the value is taken")),
    MOD(39, "min", "Minimum", "MINIMUM", 21, fixed(0.1f), "The lowest value seen since the last trigger", basic,
        input(), trigger(1, "What starts the search again")),
    MOD(40, "max", "Maximum", "MAXIMUM", 22, fixed(0.1f), "The highest value seen since the last trigger", basic,
        input(), trigger(1, "What starts the search again")),
    MOD(41, "compare", "Compare", "COMPARE", 25, fixed(0.1f), "Compares a value with two thresholds", basic, input(),
        p("threshold_high", 70, VT(default), "High threshold", "HIGH", "Level the value must rise above"),
        p("threshold_low", 57, VT(default), "Low threshold", "LOW", "Level the value must fall below"),
        gate_out("gate_out"),
        p("gate_op", 0, VT(logical_operation), "Gate operation", "GATE OP", "How the comparison drives the gate"),
        p("trig_out_high", 0, VT(trigger_output), "High output", "HIGH OUT", "Fired when the value rises above"),
        p("trig_out_low", 0, VT(trigger_output), "Low output", "LOW OUT", "Fired when the value falls below")),

    // Arithmetic.
    MOD(42, "clamp", "Clamp", "CLAMP", 9, fixed(0.1f), "Keeps a value between two bounds", basic, input(), bounds_min,
        bounds_max),
    MOD(43, "wrap", "Wrap", "WRAP", 10, fixed(0.1f), "Wraps a value around between two bounds", basic, input(),
        bounds_min, bounds_max),
    MOD(44, "fold", "Fold", "FOLD", 11, fixed(0.1f), "Folds a value back between two bounds", basic, input(),
        bounds_min, bounds_max),
    MOD(45, "lerp", "Interpolate", "LERP", 12, fixed(0.1f), "Blends between two values", basic,
        p("input_begin", 0, VT(value_source), "From", "FROM", "Output at the start of the blend"),
        p("input_end", 0, VT(value_source), "To", "TO", "Output at the end of the blend"),
        p("lerp", 0, VT(value_source), "Blend", "BLEND", "Where between the two values the output lies")),
    MOD(46, "morph", "Interpolate (4-point)", "MORPH", 13, fixed(0.125f), "Blends through four values", basic,
        p("stop1", 42, VT(default), "Stop 1", "STOP 1", "Where the second value is reached"),
        p("stop2", 84, VT(default), "Stop 2", "STOP 2", "Where the third value is reached"),
        p("lerp", 0, VT(value_source), "Blend", "BLEND", "Position along the four values"),
        morph_value("value1", 64, "Value 1", "VALUE 1"), morph_value("value2", 85, "Value 2", "VALUE 2"),
        morph_value("value3", 106, "Value 3", "VALUE 3"), morph_value("value4", 127, "Value 4", "VALUE 4")),
    MOD(47, "calculate", "Calculate", "CALCULATE", 14, fixed(0.1f), "Combines up to four values arithmetically", basic,
        calc_input("input1", "Input 1", "INPUT 1"), calc_op("op1", "Operation 1", "OP 1"),
        calc_input("input2", "Input 2", "INPUT 2"), calc_op("op2", "Operation 2", "OP 2"),
        calc_input("input3", "Input 3", "INPUT 3"), calc_op("op3", "Operation 3", "OP 3"),
        calc_input("input4", "Input 4", "INPUT 4")),
};
// Runs over the finished table at compile time. Moving an entry means renumbering the orders after
// it, and adding one also means raising the written array size, since a 49th initialiser would not
// compile. The uids stay with their entries when the order changes.
static_assert(in_order(metapatch_section_mod_module));
