// The module-type value lists of the three typed sections. Each value names
// the module type at the same order in its section's module table, with the
// same id and display name, so that a type menu and a module view agree.
#include "patch/types/metapatch_types_build.h"

namespace {

// Oscillators.

constexpr auto osc_type_labels = std::to_array<metapatch_value_label_t>({
    {"none", "None", "NONE", "No oscillator"},
    {"bow", "Bow", "BOW", "The noise of a bow on a string, to excite a resonator"},
    {"wind", "Wind", "WIND", "Breath noise, to excite a resonator"},
    {"strike", "Strike", "STRIKE", "Mallets, impulses and particles, to excite a resonator"},
    {"noise", "White noise", "NOISE", "Plain white noise"},
    {"artin_nois", "Artin NOIS", "NOIS", "Noise through a resonant filter"},
    {"artin_twnq", "Artin TWNQ", "TWNQ", "Noise through two resonant peaks"},
    {"artin_clkn", "Artin CLKN", "CLKN", "Clocked random samples in a repeating cycle"},
    {"artin_clou", "Artin CLOU", "CLOU", "A cloud of sine grains"},
    {"artin_prtc", "Artin PRTC", "PRTC", "Particles of noise ringing through resonant filters"},
    {"artin_qpsk", "Artin QPSK", "QPSK", "A modem sending data by phase-shift keying"},
    {"artin_toy", "Artin TOY*", "TOY", "A circuit-bent toy: a held, bit-masked sawtooth"},
    {"corroboree", "Corroboree", "CORROBOREE", "Electro-ethnic noise and percussion"},
    {"modal_resonator", "Modal resonator", "MODAL", "Struck or bowed plates, bars and tubes"},
    {"string_resonator", "String resonator", "STRING", "Plucked and bowed strings"},
    {"windlark", "Windlark", "WINDLARK", "A reed wind instrument on a waveguide"},
    {"brass", "Brass", "BRASS", "A brass instrument"},
    {"bass_brass", "Bass Brass", "BASS BRASS", "A low brass instrument"},
    {"flute", "Flute", "FLUTE", "A flute"},
    {"pocketsax", "Pocket Sax", "POCKET SAX", "A small saxophone"},
    {"cylysax", "Cylysax", "CYLYSAX", "A saxophone with a cylindrical bore"},
    {"artin_pluk", "Artin PLUK", "PLUK", "A plucked string, three notes deep"},
    {"artin_bowd", "Artin BOWD", "BOWD", "A bowed string"},
    {"artin_blow", "Artin BLOW", "BLOW", "A single-reed wind instrument"},
    {"artin_flut", "Artin FLUT", "FLUT", "A flute"},
    {"tonewheel_organ", "Drawbar organ", "ORGAN", "A tonewheel organ with nine drawbars"},
    {"melodica", "Free Reed", "FREE REED", "A free-reed instrument, like a melodica"},
    {"bagpipe", "Bagpipe", "BAGPIPE", "A chanter over drones"},
    {"electrofuse", "Overdrive guitar", "GUITAR", "An overdriven electric guitar"},
    {"artin_bell", "Artin BELL", "BELL", "An additive bell"},
    {"artin_drum", "Artin DRUM", "DRUM", "A metallic drum with a noisy skin"},
    {"artin_kick", "Artin KICK", "KICK", "An analog-style kick drum"},
    {"artin_cymb", "Artin CYMB", "CYMBAL", "A cymbal of square waves and clocked noise"},
    {"artin_snar", "Artin SNAR", "SNARE", "A snare drum of two tuned bodies and noise"},
    {"sine", "Sine wave", "SINE", "A pure sine wave"},
    {"triangle", "Triangle wave", "TRIANGLE", "A band-limited triangle wave"},
    {"square", "Square wave", "SQUARE", "A band-limited square wave with variable width"},
    {"sawtooth", "Sawtooth wave", "SAWTOOTH", "A band-limited sawtooth wave"},
    {"va", "Virtual analog", "VA", "A wave morphing from sine through triangle, saw and square to pulse"},
    {"artin_sub", "Artin SUB", "SUB", "A square or variable saw with a sub-octave"},
    {"artin_csaw", "Artin CSAW", "CSAW", "A sawtooth with a notch and a discontinuity"},
    {"artin_morph", "Artin MORPH", "MORPH", "A wave morphing from triangle through saw and square to pulse"},
    {"artin_sawsqr", "Artin SAWSQR", "SAWSQR", "A blend of sawtooth and square"},
    {"artin_fold", "Artin FOLD", "FOLD", "A folded sine and triangle"},
    {"artin_sync", "Artin SYNC", "SYNC", "Two hard-synced oscillators"},
    {"artin_x3", "Artin X3", "X3", "Three detuned oscillators, or a three-sine ring modulator"},
    {"artin_sawswarm", "Artin SAWSWARM", "SAWSWARM", "Seven detuned saws through a high-pass filter"},
    {"artin_sawcomb", "Artin SAWCOMB", "SAWCOMB", "A sawtooth through a tuned comb filter"},
    {"artin_buzz", "Artin BUZZ", "BUZZ", "A band-limited comb spectrum"},
    {"artin_vosm", "Artin VOSM", "VOSM", "A pulse train through two formants"},
    {"artin_vowl", "Artin VOWL", "VOWL", "An early speech synthesizer, with consonants"},
    {"artin_vfof", "Artin VFOF", "VFOF", "A sawtooth through five formants"},
    {"artin_harm", "Artin HARM", "HARM", "Twelve harmonics around a centre"},
    {"artin_fm", "Artin FM", "FM", "Two-operator phase modulation"},
    {"meow", "Saw FM", "SAW FM", "A sawtooth and a two-operator saw FM"},
    {"artin_zpdf", "Artin ZPDF", "ZPDF", "Phase distortion with resonant-filter shapes"},
    {"artin_wtbl", "Artin WTBL", "WTBL", "Sweeps through one of twenty wavetables"},
    {"artin_wmap", "Artin WMAP", "WMAP", "Scans a two-dimensional map of waves"},
    {"artin_wlin", "Artin WLIN", "WLIN", "Scans a line of all the waves"},
    {"artin_wtx4", "Artin WTx4", "WTX4", "Four wavetable voices in a chord"},
    {"replicant", "Replicant", "REPLICANT", "Plays the model of the oscillator slot before it, at its own pitch"},
});

// Members are orders, that is, positions counted from 0 in osc_type_labels, so {0} is the None
// entry. Inserting or moving a label shifts the orders after it, and the numbers in these lists
// have to be moved by hand. The compile-time checks below see only the numbers, so a shifted
// member that is still in range and not repeated gets through.
constexpr unsigned char osc_none[] = {0};
// Bow, Wind and Strike, the three sources meant to excite a resonator. Plain white noise, order 4,
// starts the next list.
constexpr unsigned char osc_exciters[] = {1, 2, 3};
constexpr unsigned char osc_noise[] = {4, 5, 6, 7, 8, 9, 10, 11, 12};
// Runs from Modal resonator (13) to Overdrive guitar (28), so the drawbar organ (25), the free
// reed (26) and the bagpipe (27) count as physical models too. The bell at 29 begins the
// percussion.
constexpr unsigned char osc_physical[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
constexpr unsigned char osc_percussion[] = {29, 30, 31, 32, 33};
// Ends with Virtual analog (38). Artin SUB (39) opens the analog macro-oscillators, although both
// produce morphing or variable waves.
constexpr unsigned char osc_basic[] = {34, 35, 36, 37, 38};
constexpr unsigned char osc_analog[] = {39, 40, 41, 42, 43, 44, 45, 46, 47, 48};
// Vowel and speech sounds (49 to 51), the harmonics of Artin HARM (52), then the FM and
// phase-distortion models (53 to 55). The wavetables start at 56.
constexpr unsigned char osc_formant_fm[] = {49, 50, 51, 52, 53, 54, 55};
constexpr unsigned char osc_wavetables[] = {56, 57, 58, 59};
// Replicant is the last label, at order 60. It has a group of its own because it plays the model
// of another slot and so fits none of the sound families.
constexpr unsigned char osc_copies[] = {60};
// The position in this array becomes the group number stored in each value: None is 0, Exciters 1,
// Physical models 3, Copies 9. Reordering the entries renumbers the groups consistently, since the
// numbers are looked up from here. Each entry keeps a pointer to its member array, which is why
// those arrays are named objects at namespace scope and not temporaries.
constexpr metapatch_type_group_t osc_group_items[] = {
    metapatch_group("none", "None", osc_none),
    metapatch_group("exciters", "Exciters", osc_exciters),
    metapatch_group("noise", "Noise", osc_noise),
    metapatch_group("physical_models", "Physical models", osc_physical),
    metapatch_group("percussion", "Percussion", osc_percussion),
    metapatch_group("basic_waves", "Basic waves", osc_basic),
    metapatch_group("macro_analog", "Macro-oscillators: analog", osc_analog),
    metapatch_group("macro_formant_fm", "Macro-oscillators: formant and FM", osc_formant_fm),
    metapatch_group("macro_wavetables", "Macro-oscillators: wavetables", osc_wavetables),
    metapatch_group("copies", "Copies", osc_copies),
};
// The count, 10, is deduced from the array, so adding a group needs no second edit. The builder
// also requires it to be below METAPATCH_NO_GROUP, so that no real group number can be mistaken
// for the "no group" mark.
constexpr metapatch_groups_t osc_groups = metapatch_groups(osc_group_items);
// to_array takes its size from the initializer, so a label added or dropped without changing the
// count stops the build here. The group check below relies on the same count as its upper limit.
static_assert(osc_type_labels.size() == METAPATCH_OSC_TYPE_COUNT);
// Must hold before the table can be trusted: the uid is used as an index into a 128-entry array,
// and of two values with the same uid the later one would overwrite the order of the earlier,
// leaving the earlier unreachable by uid.
static_assert(metapatch_uids_valid(metapatch_uids_osc_type));
// The count is given explicitly because the groups argument carries nothing to deduce it from.
// With 61 values, member 60 passes and 61 fails, as does an order listed twice. A value that is in
// no list passes and gets METAPATCH_NO_GROUP, so a new label should also be added to a list above.
static_assert(metapatch_groups_valid<METAPATCH_OSC_TYPE_COUNT>(osc_groups));
// Labels and uids are paired by position and must have the same length, or the template argument
// cannot be deduced. For order 28, Overdrive guitar, the group search stops at group 3 and the
// value stores order 28, group 3 and the uid at index 28. The 61 distinct uids fill 61 of the 128
// uid2order entries; the other 67 stay METAPATCH_UNKNOWN_UID.
constexpr auto osc_type_table = metapatch_ordinal_table(osc_type_labels, metapatch_uids_osc_type, osc_groups);

// Effects.

constexpr auto fx_type_labels = std::to_array<metapatch_value_label_t>({
    {"none", "None", "NONE", "No effect"},
    {"modal_resonator", "Modal resonator", "MODAL", "The signal rings through struck plates, bars and tubes"},
    {"string_resonator", "String resonator", "STRING", "The signal rings through tuned strings"},
    {"snare_drum", "Snare drum", "SNARE", "The signal excites a drum skin with snare wires"},
    {"formant_filter", "Dirty formant filter", "FORMANT", "A gritty vowel filter"},
    {"comb_filter", "Comb filter", "COMB", "A comb filter tuned to a pitch"},
    {"filter_bank", "Filter bank", "FILT BANK", "Four tuned resonant band-pass filters"},
    {"filter_svf", "State-variable filter", "SVF", "A resonant low-, band-, high-pass or notch filter"},
    {"filter_ladder", "Ladder filter", "LADDER", "A four-pole ladder filter with twelve responses"},
    {"simple_eq", "Simple EQ", "EQ", "Low-pass, high-pass and one peak"},
    {"vca", "VCA", "VCA", "A level control"},
    {"tremolo", "Tremolo", "TREMOLO", "A periodic swell of the level"},
    {"noise_gate", "Noise gate", "GATE", "Silences the signal below a threshold"},
    {"compressor", "Compressor", "COMP", "Evens out the level above a threshold"},
    {"booster", "Dynamics booster", "BOOSTER", "Stresses or softens the attacks"},
    {"crossfader", "Cross-fader", "XFADE", "Fades from the main to the aux bus"},
    {"crossfader_drive", "Cross-fader with drive", "XFADE DRV", "Fades between the two buses, with drive"},
    {"rotary_speaker_stereo", "Rotary speaker (stereo)", "ROTARY ST", "A spinning speaker heard by two microphones"},
    {"saturating_amplifier", "Amplifier", "AMP", "An amplifier that saturates softly"},
    {"drive", "Overdrive", "DRIVE", "An overdrive"},
    {"bitcrusher", "Bitcrusher", "CRUSHER", "Fewer bits and a lower sample rate"},
    {"crossfolder", "Cross-folder", "XFOLD", "Folds the sum of the two buses"},
    {"ringmod", "Ring modulator", "RING MOD", "Multiplies the two buses"},
    {"xormod", "XOR modulator", "XOR MOD", "Combines the bits of the two buses"},
    {"cmpmod", "CMP modulator", "CMP MOD", "Switches between the two buses by comparing them"},
    {"chorus", "Chorus", "CHORUS", "Thickens the sound with modulated copies"},
    {"phaser", "Phaser", "PHASER", "Sweeping notches"},
    {"pitch_shifter", "Pitch-shifter", "PITCH SHFT", "Shifts the pitch by up to an octave"},
    {"rotary_speaker", "Rotary speaker", "ROTARY", "A spinning speaker"},
    {"fm_operator", "FM Operator", "FM OP", "A sine operator that the bus modulates"},
    {"delay", "Delay", "DELAY", "Echoes, up to a second apart"},
    {"delay_sync", "Delay (sync)", "DELAY SYNC", "Echoes on the beat of the clock"},
    {"pingpong_delay", "Ping-pong delay", "PING-PONG", "Echoes that bounce between the buses"},
    {"pingpong_delay_sync", "Ping-pong delay (sync)", "PP SYNC", "Bouncing echoes on the beat of the clock"},
    {"reverb", "Reverb", "REVERB", "The sound of a room"},
    {"granular_processor", "Granular processor", "GRANULAR", "Replays grains of the recent sound"},
});

// These numbers index fx_type_labels. The same number means something else in the oscillator and
// modulator lists: 1 is Modal resonator here, Bow there and Simple LFO among the modulators.
constexpr unsigned char fx_none[] = {0};
constexpr unsigned char fx_resonators[] = {1, 2, 3};
// From the formant filter (4) to Simple EQ (9). The comb filter is grouped here, not with the
// tuned resonators.
constexpr unsigned char fx_filters[] = {4, 5, 6, 7, 8, 9};
constexpr unsigned char fx_level[] = {10, 11, 12, 13, 14};
// Skips 17, the stereo rotary speaker, which sits between the cross-fader with drive (16) and the
// amplifier (18) in the labels but belongs with the modulation effects. The plain cross-fader (15)
// is here because it works on two buses, although it has no drive.
constexpr unsigned char fx_drive[] = {15, 16, 18, 19, 20, 21, 22, 23, 24};
// Picks up 17 so that both rotary speakers, 17 and 28, share a group. A group need not be a
// contiguous run of orders; only membership counts when a value's group is looked up.
constexpr unsigned char fx_modulation[] = {17, 25, 26, 27, 28, 29};
constexpr unsigned char fx_delays[] = {30, 31, 32, 33};
constexpr unsigned char fx_spaces[] = {34, 35};
// Eight groups, numbered 0 to 7 by position. Looking up order 17 passes over groups 0 to 4 without
// a match and finds it in group 5, Modulation.
constexpr metapatch_type_group_t fx_group_items[] = {
    metapatch_group("none", "None", fx_none),
    metapatch_group("resonators", "Resonators", fx_resonators),
    metapatch_group("filters", "Filters", fx_filters),
    metapatch_group("level", "Level and dynamics", fx_level),
    metapatch_group("drive", "Drive and two buses", fx_drive),
    metapatch_group("modulation", "Modulation", fx_modulation),
    metapatch_group("delays", "Delays", fx_delays),
    metapatch_group("spaces", "Reverb and grains", fx_spaces),
};
constexpr metapatch_groups_t fx_groups = metapatch_groups(fx_group_items);
// Ties the 36 labels to the declared count, which is also the limit used for the group members
// below: the highest valid member is 35, Granular processor.
static_assert(fx_type_labels.size() == METAPATCH_FX_TYPE_COUNT);
static_assert(metapatch_uids_valid(metapatch_uids_fx_type));
// This is what catches a move between lists done halfway: adding 17 to the drive list without
// removing it from the modulation list would fail as a duplicate. Removing it from both would pass
// and leave the value without a group.
static_assert(metapatch_groups_valid<METAPATCH_FX_TYPE_COUNT>(fx_groups));
// The groups passed here only set the group number of each value. The menu entries themselves are
// handed over again when the type is built, and both calls need the same fx_groups for the numbers
// to match.
constexpr auto fx_type_table = metapatch_ordinal_table(fx_type_labels, metapatch_uids_fx_type, fx_groups);

// Modulators.

constexpr auto mod_type_labels = std::to_array<metapatch_value_label_t>({
    {"none", "None", "NONE", "No modulator"},
    {"lfo_simple", "Simple LFO", "LFO", "A sine wave at a set rate"},
    {"lfo", "Advanced LFO", "ADV LFO", "An LFO with shapes, phase, fade and a trigger"},
    {"slow_lfo", "Slow LFO", "SLOW LFO", "An LFO with periods of seconds to a day"},
    {"lfo_sync", "LFO (sync)", "LFO SYNC", "An LFO on the beat of the clock"},
    {"env_simple", "Envelope", "ENV", "Attack, decay, sustain and release on the note"},
    {"env", "DAHDSR Envelope", "DAHDSR", "Delay, attack, hold, decay, sustain and release on any gate"},
    {"slow_env", "Slow Envelope", "SLOW ENV", "A DAHDSR envelope with eight times longer segments"},
    {"stepsequencer", "Step sequencer", "STEP SEQ", "Up to sixteen steps, advanced by a trigger"},
    {"euclidean_sequencer", "Euclidean sequencer", "EUCLIDEAN", "Beats spread evenly over a number of steps"},
    {"hexadecimal_sequencer", "Hex sequencer", "HEX SEQ", "A rhythm written in hexadecimal digits"},
    {"envelope_follower", "Envelope follower", "ENV FOLLOW", "The level of an audio signal"},
    {"timbre_follower", "Timbre follower", "TIMBRE", "How bright an audio signal is"},
    {"drum_trigger", "Drum trigger", "DRUM TRIG", "Fires on the hits of an audio signal"},
    {"xform", "Xform", "XFORM", "Scales, bends and slews a value"},
    {"curve", "Curve", "CURVE", "Bends a value along a curve"},
    {"quantize", "Quantize", "QUANTIZE", "Rounds a value to a number of steps"},
    {"polarize", "Change polarity", "POLARITY", "Turns a unipolar value bipolar, or back"},
    {"smooth", "Smooth", "SMOOTH", "Slows the rise and fall of a value"},
    {"accumulate", "Accumulate", "ACCUMULATE", "Sums a value over time"},
    {"lut16", "Lookup table", "LOOKUP", "Maps a value through up to sixteen steps"},
    {"bouncing_ball", "Bouncing ball", "BALL", "The height of a bouncing ball"},
    {"bouncing_balls", "Ball impact", "IMPACT", "The impacts of a bouncing ball"},
    {"spring_damper", "Spring-damper system", "SPRING", "A mass on a spring that follows a value"},
    {"logistic_map", "Logistic map", "LOGISTIC", "A chaotic sequence from the logistic map"},
    {"tent_map", "Tent map", "TENT", "A chaotic sequence from the tent map"},
    {"circle_map", "Circle map", "CIRCLE", "A sequence from the circle map"},
    {"chaotic_map", "Discrete chaotic map", "CHAOS MAP", "A sequence from one of four chaotic maps"},
    {"cellular_automaton", "Cellular automaton", "AUTOMATON", "A row of cells that changes by a rule"},
    {"gate_combinator", "Gate combinator", "GATE COMB", "Combines gates by logical operations"},
    {"trigger_combinator", "Trigger combinator", "TRIG COMB", "Combines triggers by logical operations"},
    {"gate2trig", "Gate to trigger", "GATE>TRIG", "Fires on the rise and fall of a gate"},
    {"gate_delay", "Gate delay", "GATE DELAY", "Delays a gate"},
    {"trigger_delay", "Trigger delay", "TRIG DELAY", "Delays a trigger"},
    {"impulse", "Impulse", "IMPULSE", "Jumps to a value on a trigger and falls back"},
    {"count", "Count", "COUNT", "Counts triggers"},
    {"time", "Time", "TIME", "A ramp from a trigger over a set time"},
    {"delay", "Delay", "DELAY", "Delays a value"},
    {"latch", "Latch", "LATCH", "Holds a value until the next trigger"},
    {"min", "Minimum", "MIN", "The lowest value since the last trigger"},
    {"max", "Maximum", "MAX", "The highest value since the last trigger"},
    {"compare", "Compare", "COMPARE", "Gates and triggers from a value crossing thresholds"},
    {"clamp", "Clamp", "CLAMP", "Keeps a value within a range"},
    {"wrap", "Wrap", "WRAP", "Wraps a value around a range"},
    {"fold", "Fold", "FOLD", "Folds a value back into a range"},
    {"lerp", "Interpolate", "LERP", "Blends between two values"},
    {"morph", "Interpolate (4-point)", "MORPH", "Blends along four points"},
    {"calculate", "Calculate", "CALCULATE", "Adds, subtracts, multiplies or compares values"},
});

constexpr unsigned char mod_none[] = {0};
constexpr unsigned char mod_lfos[] = {1, 2, 3, 4};
// Order 36 is Time, a ramp started by a trigger, so it is grouped with the envelopes although its
// label stands among the timing modulators.
constexpr unsigned char mod_envelopes[] = {5, 6, 7, 36};
constexpr unsigned char mod_sequencers[] = {8, 9, 10};
constexpr unsigned char mod_followers[] = {11, 12, 13};
// Value transformers from Xform (14) to Lookup table (20). Clamp, Wrap and Fold also reshape a
// value but are listed under arithmetic.
constexpr unsigned char mod_shaping[] = {14, 15, 16, 17, 18, 19, 20};
// Bouncing ball (21) to Spring-damper system (23) are the physics; the maps and the cellular
// automaton (24 to 28) are the chaos.
constexpr unsigned char mod_physics_chaos[] = {21, 22, 23, 24, 25, 26, 27, 28};
// Leaves out 36, which the envelopes hold; listing it here as well would break the group check.
// Delay (37) and Latch (38) follow the gap.
constexpr unsigned char mod_logic_timing[] = {29, 30, 31, 32, 33, 34, 35, 37, 38};
constexpr unsigned char mod_arithmetic[] = {39, 40, 41, 42, 43, 44, 45, 46, 47};
// Nine groups, 0 to 8. Time (36) gets group 2 from the envelope list, and Calculate (47), the last
// value, gets group 8.
constexpr metapatch_type_group_t mod_group_items[] = {
    metapatch_group("none", "None", mod_none),
    metapatch_group("lfos", "LFOs", mod_lfos),
    metapatch_group("envelopes", "Envelopes", mod_envelopes),
    metapatch_group("sequencers", "Sequencers", mod_sequencers),
    metapatch_group("followers", "Followers", mod_followers),
    metapatch_group("shaping", "Shaping", mod_shaping),
    metapatch_group("physics_chaos", "Physics and chaos", mod_physics_chaos),
    metapatch_group("logic_timing", "Logic and timing", mod_logic_timing),
    metapatch_group("arithmetic", "Arithmetic", mod_arithmetic),
};
constexpr metapatch_groups_t mod_groups = metapatch_groups(mod_group_items);
static_assert(mod_type_labels.size() == METAPATCH_MOD_TYPE_COUNT);
// Orders may change when labels are moved, while a uid is tied to its value only through the
// position in the uid list. Moving a label therefore means moving its uid to the same position,
// which this check cannot verify: it tests range and uniqueness, not the pairing.
static_assert(metapatch_uids_valid(metapatch_uids_mod_type));
static_assert(metapatch_groups_valid<METAPATCH_MOD_TYPE_COUNT>(mod_groups));
// With 48 values, 48 of the uid2order entries hold an order from 0 to 47 and the remaining 80 hold
// METAPATCH_UNKNOWN_UID.
constexpr auto mod_type_table = metapatch_ordinal_table(mod_type_labels, metapatch_uids_mod_type, mod_groups);

} // namespace

// The type holds pointers to the values, the uid2order array and the group items, not copies, so
// the tables above have to be objects with static storage. Its minimum is 0 and its maximum the
// last order, 60. The centre, 0, is the default but has to be written out to reach the two
// arguments after it.
constexpr metapatch_type_t metapatch_type_osc_type =
    metapatch_ordinal_type("osc_type", osc_type_table, 0, METAPATCH_SUB_MODULE_TYPE, osc_groups);
// The value range comes from the table's size, here 0 to 35, so it follows the label list without
// an edit. Leaving out the last argument would still compile: the values would keep their group
// numbers, but the type would have a null group list and a count of 0.
constexpr metapatch_type_t metapatch_type_fx_type =
    metapatch_ordinal_type("fx_type", fx_type_table, 0, METAPATCH_SUB_MODULE_TYPE, fx_groups);
// Orders run from 0 to 47. The section is expressed only by the table and groups passed in; the
// sub-kind is the same METAPATCH_SUB_MODULE_TYPE for all three types, so it does not tell them
// apart.
constexpr metapatch_type_t metapatch_type_mod_type =
    metapatch_ordinal_type("mod_type", mod_type_table, 0, METAPATCH_SUB_MODULE_TYPE, mod_groups);
