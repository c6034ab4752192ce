// The effect section's module types, in the order their type byte counts them.
#include "patch/catalogue/metapatch_catalogue_rows.h"

using namespace metapatch_catalogue;

namespace {

// The FX macro puts this row ahead of a line's own parameters, so it is parameter 0 of every
// effect. build() starts the derived destinations of a typed section at index 1, which keeps the
// effect type out of them. The default 0 equals the order of "none", so a slot left at its
// defaults has no effect.
constexpr row fx_type = p("type", 0, VT(fx_type), "Effect type", "TYPE", "The effect of this slot");

// Sits at index 1 in each effect that uses it. The stereo rotary speaker has its own input_bus row
// there, and the two ping-pong delays have no bus choice at all. The type id "bus" is not in
// mappable_type_ids, so the choice cannot be modulated: of the VCA's parameters 0 to 2, only 2,
// the level, becomes a destination.
constexpr row bus = p("bus", 0, VT(bus), "Bus", "BUS", "The bus the effect reads and writes: main or aux");
// Takes the default as an argument so that a line can state it in place; the lines below all pass
// 127. The type id "default" is mappable, which makes the send a mapping destination wherever it
// appears: at index 2 behind the bus, or at index 1 in the ping-pong delays.
constexpr row send(unsigned char default_value) {
    return p("send", default_value, VT(default), "Send", "SEND", "How much of the bus goes into the effect");
}
// The default depends on the effect. The filter bank, the state-variable and ladder filters, the
// noise gate, the compressor and the cross-fader with drive pass 127; the other users pass 64 and
// start with a blend. The index varies too: 3 after a send, 2 without one in most effects, 4
// behind the two gains of the cross-fader with drive.
constexpr row dry_wet(unsigned char default_value) {
    return p("dry_wet", default_value, VT(fx_dry_wet), "Dry/wet", "DRY/WET",
             "Balance of the untouched bus and the effect's output");
}
// Builds the rows for the two bus gains, which share the default 32 and the value type. The word
// inside VT() does not refer to this function: the macro pastes it into metapatch_type_gain and
// quotes it as "gain", the id that mappable() looks up. The amplifier writes its own gain row,
// because there the parameter sets the drive instead of a bus level.
constexpr row gain(const char* id, const char* name, const char* short_name, const char* description) {
    return p(id, 32, VT(gain), name, short_name, description);
}
// Always listed directly before aux_gain, but not at a fixed index: the cross-fader with drive has
// the pair at 2 and 3, ahead of dry_wet, while the cross-folder and the ring, XOR and CMP
// modulators have it at 3 and 4, behind dry_wet.
constexpr row main_gain = gain("gain", "Main gain", "GAIN", "Gain of the main bus before the effect");
constexpr row aux_gain = gain("gain2", "Aux gain", "GAIN 2", "Gain of the aux bus before the effect");
// The last parameter of each line that has it. All of those lines give a computed() cost, since
// one fixed percentage cannot describe an effect that may run at several rates; a new effect with
// this row needs a cost function as well. The type id is not in mappable_type_ids, so a mapping
// cannot switch the rate.
constexpr row oversampling = p("oversampling", 0, VT(oversampling), "Oversampling", "OVERSAMPLE",
                               "Runs the effect at two or four times the rate: less aliasing, more processing");
// Shared by the noise gate and the compressor, at index 3 in both. Their ENVELOPE groups below are
// written as parameter indexes that count this row, so removing or moving it means changing those
// ranges too. As a boolean it is not a mapping destination.
constexpr row sidechain = p("sidechain", 0, VT(boolean), "Sidechain", "SIDECHAIN",
                            "Follows the level of the other bus instead of its own");
// Chorus, phaser and granular processor start at 0, without feedback; the four delays pass 64, so
// a new delay repeats from the start. The comb filter writes its own row under the same id,
// because its feedback sets the resonance of the comb.
constexpr row feedback(unsigned char default_value) {
    return p("feedback", default_value, VT(default), "Feedback", "FEEDBACK",
             "How much of the output is fed back into the effect");
}
// For the four delays only, whose texts speak of repeats; it is parameter 6 in each of them. Other
// effects with a parameter called "damping" give their own row, since there it acts on modes,
// strings, a drum head, a reverb or the modulation. Changing this default therefore leaves those
// effects as they are.
constexpr row damping = p("damping", 64, VT(default), "Damping", "DAMPING",
                          "How quickly the high frequencies of the repeats die away");
// Has the same id as the delays' time but the plain "default" type, where the delays use
// delay_time or time_sync. That choice also decides on modulation: "default" and "delay_time" are
// mappable, "time_sync" is not.
constexpr row reverb_time = p("time", 38, VT(default), "Time", "TIME", "How long the reverb rings");

// The value type is an argument because each resonator has a voice-count type of its own, while
// id, default and texts are shared. The caller passes a finished VT(), which carries both the
// type's address and its id. Neither of the two ids is in mappable_type_ids, so the number of
// voices is never a mapping destination.
constexpr row resonator_voices(type_ref type) {
    return p("voices", 1, type, "Voices", "VOICES", "How many resonators ring at once, so that notes overlap");
}

// One parameter for each of the filter bank's four bands.
#define FILTER_BANK_BANDS(what, id, def, type, name, short_name)                                                 \
    p(id "_1", def, VT(type), name " 1", short_name " 1", what " of band 1"),                                 \
        p(id "_2", def, VT(type), name " 2", short_name " 2", what " of band 2"),                             \
        p(id "_3", def, VT(type), name " 3", short_name " 3", what " of band 3"),                             \
        p(id "_4", def, VT(type), name " 4", short_name " 4", what " of band 4")

// Each entry is a label with the first and last parameter index it covers. The filter bank's
// indexes are type 0, bus 1, pitch source 2, dry/wet 3, then four bands for each FILTER_BANK_BANDS
// line: 4 to 7, 8 to 11, 12 to 15 and 16 to 19. That makes 20 parameters, exactly the section's
// stride, so one more would stop the build. build() checks only that first <= last < N: a range
// that has slid onto neighbouring parameters still compiles. These arrays need static storage,
// because labelled() keeps their address in the constant tables.
constexpr metapatch_adornment_t filter_bank_groups[] = {
    {"SEMITONE", 4, 7},
    {"FINE", 8, 11},
    {"RESONANCE", 12, 15},
    {"LEVEL", 16, 19},
};
// Covers pitch source, semitone and fine in both resonators. It fits both because their first
// twelve parameters match in position: structure to position at 4 to 7, voices at 8, pitch at 9 to
// 11. The modal resonator's quality comes after them, at 12, so that it does not disturb the
// shared range.
constexpr metapatch_adornment_t resonator_pitch[] = {{"PITCH", 9, 11}};
// Also used by the comb filter. Both have exactly two parameters between index 2 and the pitch
// rows once the differing starts are counted out: send, dry/wet and feedback there, modulation
// index, scale and waveform here, each at 2 to 4. A parameter added before the pitch in only one
// of them would call for separate arrays.
constexpr metapatch_adornment_t fm_operator_pitch[] = {{"PITCH", 5, 7}};
// Attack 5, hold 6 and release 7, counted after type, bus, dry/wet, sidechain and threshold.
constexpr metapatch_adornment_t noise_gate_envelope[] = {{"ENVELOPE", 5, 7}};
// Attack 6 and release 7. The ratio at index 5 pushes the attack one place further than in the
// noise gate, and there is no hold, so the two effects cannot share one range.
constexpr metapatch_adornment_t compressor_envelope[] = {{"ENVELOPE", 6, 7}};
// Position, size, density, random and shape, at 4 to 8. Diffusion, reverse, pitch and feedback
// follow at 9 to 12, outside the group.
constexpr metapatch_adornment_t granular_grains[] = {{"GRAINS", 4, 8}};

} // namespace

// Adds the section and the leading type row to a catalogue line. __VA_OPT__ supplies the comma
// only when parameters follow, which lets "none" end after its options: it then has one parameter,
// and with no destinations module() stores a null list. The line's arguments end up inside a
// lambda without captures, so the rows and arrays they name must be constants at namespace scope,
// as those above are.
#define FX(order, id, name, short_name, uid, cost, description, opts, ...)                                        \
    METAPATCH_MODULE(METAPATCH_SECTION_FX, order, id, name, short_name, uid, cost, description, opts,            \
                     fx_type __VA_OPT__(, ) __VA_ARGS__)

// Every line uses basic or labelled(), so display order is parameter order and the destinations
// are derived from the types. Delay has send 2, dry/wet 3, time 4, feedback 5 and damping 6 as
// destinations; the synced delay has 2, 3, 5 and 6, because time_sync is not mappable. The first
// number of a line is its place in the table, the one after the short name its uid, and the two
// are independent: the snare drum has order 3 and uid 21. A further effect needs a larger array
// here and a larger count in section_type_count, or build() rejects its order.
constexpr metapatch_module_t metapatch_section_fx_module[36] = {
    FX(0, "none", "None", "NONE", 0, fixed(0.0f), "No effect", basic),

    FX(1, "modal_resonator", "Modal resonator", "MODAL", 1,
       computed(metapatch_section_fx_module_modal_resonator_cpu_load),
       "The modes of a struck or bowed body, excited by the bus", labelled(resonator_pitch), bus, send(127),
       dry_wet(64),
       p("structure", 64, VT(default), "Structure", "STRUCTURE", "How the modes are spaced: from beam to plate to bell"),
       p("brightness", 64, VT(default), "Brightness", "BRIGHTNESS", "How strong the high modes are"),
       p("damping", 64, VT(default), "Damping", "DAMPING", "How quickly the modes die away"),
       p("position", 64, VT(default), "Position", "POSITION", "Where the body is excited"),
       resonator_voices(VT(modal_resonator_voice_count)), pitch_source, semitone, fine,
       p("quality", 0, VT(modal_resonator_quality), "Quality", "QUALITY",
         "How many modes ring; more sounds richer and costs more")),
    FX(2, "string_resonator", "String resonator", "STRING", 2,
       computed(metapatch_section_fx_module_string_resonator_cpu_load),
       "Plucked and sympathetic strings, excited by the bus", labelled(resonator_pitch), bus, send(127),
       dry_wet(64),
       p("structure", 0, VT(default), "Structure", "STRUCTURE", "From a single string to detuned sympathetic strings"),
       p("brightness", 64, VT(default), "Brightness", "BRIGHTNESS", "How much of the high harmonics the strings keep"),
       p("damping", 64, VT(default), "Damping", "DAMPING", "How quickly the strings die away"),
       p("position", 64, VT(default), "Position", "POSITION", "Where the strings are plucked"),
       resonator_voices(VT(string_resonator_voice_count)), pitch_source, semitone, fine),
    FX(3, "snare_drum", "Snare drum", "SNARE", 21, fixed(29.0f), "A drum head with snares, excited by the bus", basic,
       bus, send(127), dry_wet(64),
       p("tuning", 64, VT(default), "Tuning", "TUNING", "Pitch of the drum head"),
       p("buzz", 25, VT(default), "Snare buzz", "BUZZ", "How strongly the snares rattle against the head"),
       p("damping", 114, VT(bidirectional), "Damping", "DAMPING", "How quickly the head stops ringing"),
       p("distance", 0, VT(default), "Distance", "DISTANCE", "How far the snares sit from the head")),

    FX(4, "formant_filter", "Dirty formant filter", "FORMANT", 30, fixed(8.4f),
       "Gives the bus the formants of a spoken vowel, with grit", basic, bus, send(127), dry_wet(64),
       p("vowel", 64, VT(default), "Vowel", "VOWEL", "The vowel imposed: A, E, I, O, U"),
       p("age", 64, VT(default), "Age", "AGE", "Age of the speaker, from old to young")),
    FX(5, "comb_filter", "Comb filter", "COMB", 34, fixed(4.0f), "A tuned comb filter with feedback",
       labelled(fm_operator_pitch), bus, send(127), dry_wet(64),
       p("feedback", 64, VT(default), "Feedback", "FEEDBACK", "Resonance of the comb"),
       pitch_source, semitone, fine),
    FX(6, "filter_bank", "Filter bank", "FLT BANK", 35, fixed(6.0f),
       "Four tuned band-pass filters in parallel, each with its own level", labelled(filter_bank_groups), bus,
       p("pitch_source", 1, VT(pitch_source), "Pitch source", "PITCH SRC", "The pitch the four bands follow"),
       dry_wet(127),
       FILTER_BANK_BANDS("Transposition", "semitone", 64, pitch_semitone, "Semitone", "SEMI"),
       FILTER_BANK_BANDS("Fine tuning", "fine", 64, pitch_fine, "Fine", "FINE"),
       FILTER_BANK_BANDS("Sharpness", "resonance", 32, default, "Resonance", "RES"),
       FILTER_BANK_BANDS("Output level", "level", 32, gain, "Level", "LEVEL")),
    FX(7, "filter_svf", "State-variable filter", "SVF", 3, fixed(5.4f),
       "A two-pole filter: low-pass, band-pass, high-pass or notch", basic, bus, dry_wet(127),
       p("mode", 0, VT(filter_svf_mode), "Mode", "MODE", "Which response of the filter is heard"),
       p("cutoff", 64, VT(filter_cutoff), "Cutoff", "CUTOFF", "Cutoff frequency"),
       p("resonance", 0, VT(default), "Resonance", "RESONANCE", "Emphasis around the cutoff"),
       p("keyfollow", 64, VT(keyfollow), "Key follow", "KEYFOLLOW", "How much the cutoff follows the played note")),
    FX(8, "filter_ladder", "Ladder filter", "LADDER", 4, fixed(7.0f),
       "A four-pole ladder filter with low-, high- and band-pass, notch and phaser outputs", basic, bus, dry_wet(127),
       p("mode", 0, VT(filter_ladder_mode), "Mode", "MODE", "Which output of the ladder is heard"),
       p("cutoff", 64, VT(filter_cutoff), "Cutoff", "CUTOFF", "Cutoff frequency"),
       p("resonance", 0, VT(default), "Resonance", "RESONANCE", "Emphasis around the cutoff, up to self-oscillation"),
       p("keyfollow", 64, VT(keyfollow), "Key follow", "KEYFOLLOW", "How much the cutoff follows the played note")),
    FX(9, "simple_eq", "Simple EQ", "EQ", 5, fixed(3.0f), "Low-pass, high-pass and one peaking band", basic, bus,
       send(127), dry_wet(64),
       p("low_pass", 127, VT(default), "Low-pass", "LOW-PASS", "Cutoff of the low-pass filter; fully open at 100%"),
       p("high_pass", 127, VT(default), "High-pass", "HIGH-PASS", "Cutoff of the high-pass filter"),
       p("peak", 127, VT(default), "Peak frequency", "PEAK", "Centre of the peaking band"),
       p("peak_q", 0, VT(default), "Peak width", "PEAK Q", "Narrowness of the peaking band"),
       p("peak_gain", 64, VT(default), "Peak gain", "PEAK GAIN", "Boost or cut of the peaking band; flat at 50%")),

    FX(10, "vca", "VCA", "VCA", 17, fixed(0.4f), "Scales the level of the bus", basic, bus,
       p("level", 64, VT(default), "Level", "LEVEL", "Level of the bus")),
    FX(11, "tremolo", "Tremolo", "TREMOLO", 26, fixed(2.0f), "Makes the level of the bus waver", basic, bus,
       p("speed", 64, VT(default), "Speed", "SPEED", "How fast the level wavers"),
       p("amount", 64, VT(default), "Amount", "AMOUNT", "How deep the level wavers")),

    FX(12, "noise_gate", "Noise gate", "GATE", 29, computed(metapatch_section_fx_module_noise_gate_cpu_load),
       "Silences the bus while its level stays below a threshold", labelled(noise_gate_envelope), bus, dry_wet(127),
       sidechain,
       p("threshold", 64, VT(compressor_threshold), "Threshold", "THRESHOLD", "Level below which the gate closes"),
       p("attack", 4, VT(noise_gate_attack_time), "Attack", "ATTACK", "How quickly the gate opens"),
       p("hold", 64, VT(noise_gate_hold_time), "Hold", "HOLD", "How long the gate stays open after the level falls"),
       p("release", 89, VT(noise_gate_release_time), "Release", "RELEASE", "How quickly the gate closes"),
       p("hysteresis", 64, VT(noise_gate_hysteresis), "Hysteresis", "HYSTERESIS",
         "How far below the threshold the level must fall before the gate closes"),
       p("attenuation", 0, VT(compressor_threshold), "Attenuation", "ATTENUATE", "Level of the bus while closed"),
       p("inverted", 0, VT(boolean), "Inverted", "INVERTED", "Silences the loud parts instead of the quiet ones"),
       p("lookahead", 0, VT(noise_gate_lookahead), "Lookahead", "LOOKAHEAD",
         "Delays the bus so that the gate opens before the sound arrives")),
    FX(13, "compressor", "Compressor", "COMPRESSOR", 28, computed(metapatch_section_fx_module_compressor_cpu_load),
       "Turns down the bus while its level is above a threshold", labelled(compressor_envelope), bus, dry_wet(127),
       sidechain,
       p("threshold", 95, VT(compressor_threshold), "Threshold", "THRESHOLD", "Level above which the bus is turned down"),
       p("ratio", 64, VT(compressor_ratio), "Ratio", "RATIO", "How strongly the level above the threshold is reduced"),
       p("attack", 4, VT(compressor_attack_time), "Attack", "ATTACK", "How quickly the compressor reacts"),
       p("release", 32, VT(compressor_release_time), "Release", "RELEASE", "How quickly the compressor lets go"),
       p("knee_width", 0, VT(compressor_knee_width), "Knee width", "KNEE", "How gently compression sets in"),
       p("makeup_gain", 0, VT(compressor_makeup_gain), "Makeup gain", "MAKEUP", "Gain after the compression"),
       p("lookahead", 0, VT(compressor_lookahead), "Lookahead", "LOOKAHEAD",
         "Delays the bus so that the compressor reacts before the sound arrives")),
    FX(14, "booster", "Dynamics booster", "BOOSTER", 27, fixed(6.0f), "Brings up the quiet parts of the bus", basic,
       bus, p("sensitivity", 64, VT(default), "Sensitivity", "SENSITIVE", "How quiet a sound must be to be boosted"),
       p("boost", 64, VT(booster_amount), "Boost", "BOOST", "How much the quiet parts are brought up")),

    FX(15, "crossfader", "Cross-fader", "XFADER", 15, fixed(1.0f), "Replaces the bus with a blend of both buses",
       basic, bus, p("mix", 64, VT(default), "Mix", "MIX", "Balance of the main bus (0%) and the aux bus (100%)")),
    FX(16, "crossfader_drive", "Cross-fader with drive", "XFADE DRV", 16,
       computed(metapatch_section_fx_module_crossfader_drive_cpu_load),
       "Blends both buses and drives the blend into saturation", basic, bus, main_gain, aux_gain, dry_wet(127),
       p("mix", 64, VT(default), "Mix", "MIX", "Balance of the main bus (0%) and the aux bus (100%)"), oversampling),
    FX(17, "rotary_speaker_stereo", "Rotary speaker (stereo)", "ROTARY ST", 24, fixed(5.4f),
       "A spinning horn and drum, spread over both buses", basic,
       p("input_bus", 0, VT(bus_with_both), "Input bus", "INPUT", "The bus or buses that feed the speaker"),
       p("speed", 64, VT(default), "Speed", "SPEED", "How fast the horn and the drum turn"),
       p("amount", 64, VT(default), "Amount", "AMOUNT", "Depth of the Doppler and level movement")),
    FX(18, "saturating_amplifier", "Amplifier", "AMP", 18,
       computed(metapatch_section_fx_module_saturating_amplifier_cpu_load), "An amplifier that saturates smoothly",
       basic, bus, dry_wet(64), p("gain", 32, VT(gain), "Gain", "GAIN", "How hard the amplifier is driven"),
       oversampling),
    FX(19, "drive", "Overdrive", "DRIVE", 19, computed(metapatch_section_fx_module_drive_cpu_load),
       "Overdrive distortion", basic, bus, dry_wet(64),
       p("drive", 64, VT(default), "Drive", "DRIVE", "Amount of distortion"), oversampling),
    FX(20, "bitcrusher", "Bitcrusher", "BITCRUSH", 31, fixed(3.6f), "Fewer bits and a lower sample rate", basic, bus,
       dry_wet(64), p("depth", 64, VT(bitcrusher_depth), "Bit depth", "DEPTH", "How many bits each sample keeps"),
       p("reduction", 0, VT(bitcrusher_reduction), "Rate reduction", "REDUCTION",
         "How many samples each held sample lasts")),
    FX(21, "crossfolder", "Cross-folder", "XFOLDER", 11, computed(metapatch_section_fx_module_crossfolder_cpu_load),
       "Folds the sum of both buses back on itself", basic, bus, dry_wet(64), main_gain, aux_gain,
       p("fold", 64, VT(default), "Fold", "FOLD", "How many times the signal is folded"), oversampling),
    FX(22, "ringmod", "Ring modulator", "RINGMOD", 12, computed(metapatch_section_fx_module_ringmod_cpu_load),
       "Multiplies the main bus by the aux bus", basic, bus, dry_wet(64), main_gain, aux_gain,
       p("boost", 64, VT(default), "Boost", "BOOST", "Level of the product"),
       p("analog", 0, VT(boolean), "Analog", "ANALOG", "Imitates the leakage and diodes of an analog ring modulator"),
       oversampling),
    FX(23, "xormod", "XOR modulator", "XORMOD", 13, computed(metapatch_section_fx_module_xormod_cpu_load),
       "Combines the two buses bit by bit", basic, bus, dry_wet(64), main_gain, aux_gain,
       p("bits", 64, VT(default), "Bits", "BITS", "Which bits of the samples are combined"), oversampling),
    FX(24, "cmpmod", "CMP modulator", "CMPMOD", 14, computed(metapatch_section_fx_module_cmpmod_cpu_load),
       "Chooses between the two buses by comparing them", basic, bus, dry_wet(64), main_gain, aux_gain,
       p("comparison_operator", 64, VT(default), "Comparison", "COMPARE", "How the two buses are compared"),
       oversampling),

    FX(25, "chorus", "Chorus", "CHORUS", 6, fixed(4.2f), "Thickens the bus with modulated delays", basic, bus,
       send(127), dry_wet(64), p("time", 64, VT(chorus_time), "Time", "TIME", "Length of the delays"), feedback(0),
       p("modulation_rate", 64, VT(chorus_rate), "Modulation rate", "RATE", "How fast the delays move"),
       p("modulation_amount", 0, VT(default), "Modulation amount", "DEPTH", "How far the delays move")),
    FX(26, "phaser", "Phaser", "PHASER", 7, fixed(4.6f), "Sweeping notches from a chain of all-pass filters", basic,
       bus, send(127), dry_wet(64), p("rate", 64, VT(chorus_rate), "Rate", "RATE", "How fast the notches sweep"),
       feedback(0)),
    FX(27, "pitch_shifter", "Pitch-shifter", "PITCHSHIFT", 8, fixed(11.0f), "Transposes the bus", basic, bus,
       send(127), dry_wet(64), p("pitch", 64, VT(pitch_octave), "Pitch", "PITCH", "Transposition of the bus"),
       p("time", 64, VT(pitch_shifter_time), "Window", "WINDOW", "Length of the grains the bus is cut into")),
    FX(28, "rotary_speaker", "Rotary speaker", "ROTARY", 25, fixed(5.4f), "A spinning horn and drum", basic, bus,
       p("speed", 64, VT(default), "Speed", "SPEED", "How fast the horn and the drum turn"),
       p("amount", 64, VT(fx_dry_wet), "Amount", "AMOUNT", "Depth of the Doppler and level movement")),
    FX(29, "fm_operator", "FM Operator", "FM OP", 23, computed(metapatch_section_fx_module_fm_operator_cpu_load),
       "An oscillator whose frequency the bus modulates", labelled(fm_operator_pitch), bus,
       p("modulation_index", 64, VT(default), "Modulation index", "INDEX", "How strongly the bus modulates"),
       p("scale", 8, VT(fm_operator_scale), "Scale", "SCALE", "Range of the modulation index"),
       p("waveform", 0, VT(va_waveform), "Waveform", "WAVEFORM", "Shape of the operator's wave"), pitch_source, semitone,
       fine, p("selfmod", 0, VT(default), "Self-modulation", "SELFMOD", "Feedback of the operator onto itself"),
       p("damping", 0, VT(default), "Damping", "DAMPING", "Softens the modulation at high frequencies"),
       p("through_zero", 1, VT(boolean), "Through zero", "THRU ZERO", "Lets the frequency swing below zero"),
       oversampling),

    FX(30, "delay", "Delay", "DELAY", 9, fixed(4.4f), "Echoes with feedback and damping", basic, bus, send(127),
       dry_wet(64), p("time", 64, VT(delay_time), "Time", "TIME", "Time between the echoes"), feedback(64), damping),
    FX(31, "delay_sync", "Delay (sync)", "DELAY SYNC", 22, fixed(4.4f), "Echoes in time with the clock", basic, bus,
       send(127), dry_wet(64), p("time", 6, VT(time_sync), "Time", "TIME", "Time between the echoes, in clock divisions"),
       feedback(64), damping),
    FX(32, "pingpong_delay", "Ping-pong delay", "PINGPONG", 32, fixed(7.2f), "Echoes that bounce between the buses",
       basic, send(127), dry_wet(64),
       p("balance", 0, VT(bus_balance), "Balance", "BALANCE", "How the two buses feed the echoes"),
       p("time", 64, VT(delay_time), "Time", "TIME", "Time between the echoes"), feedback(64), damping),
    FX(33, "pingpong_delay_sync", "Ping-pong delay (sync)", "PINGPONG S", 33, fixed(7.2f),
       "Echoes that bounce between the buses in time with the clock", basic, send(127), dry_wet(64),
       p("balance", 0, VT(bus_balance), "Balance", "BALANCE", "How the two buses feed the echoes"),
       p("time", 6, VT(time_sync), "Time", "TIME", "Time between the echoes, in clock divisions"), feedback(64),
       damping),
    FX(34, "reverb", "Reverb", "REVERB", 10, fixed(13.0f), "A reverb on one bus", basic, bus, send(127), dry_wet(64),
       reverb_time,
       p("diffusion", 64, VT(default), "Diffusion", "DIFFUSION", "How quickly the echoes blur into a wash"),
       p("damping", 64, VT(default), "Damping", "DAMPING", "How quickly the high frequencies die away")),
    FX(35, "granular_processor", "Granular processor", "GRANULAR", 20,
       computed(metapatch_section_fx_module_granular_processor_cpu_load),
       "Records the bus and plays it back as a texture of grains", labelled(granular_grains), bus, send(127),
       dry_wet(64), p("position", 64, VT(default), "Position", "POSITION", "How far back in the recording the grains start"),
       p("size", 64, VT(default), "Size", "SIZE", "Length of the grains"),
       p("density", 64, VT(default), "Density", "DENSITY", "How many grains play at once"),
       p("random", 0, VT(boolean), "Random", "RANDOM", "Places the grains at random instead of at a steady rate"),
       p("shape", 13, VT(default), "Shape", "SHAPE", "Envelope of each grain"),
       p("diffusion", 0, VT(default), "Diffusion", "DIFFUSION", "Smears the grains into each other"),
       p("reverse", 0, VT(boolean), "Reverse", "REVERSE", "Plays the grains backwards"),
       p("pitch", 64, VT(pitch_octave), "Pitch", "PITCH", "Transposition of the grains"),
       feedback(0)),
};
// Catches what build() cannot see from a single line: whether a line stands at the index it
// claims. If Delay and Delay (sync) were swapped without renumbering, element 30 would hold order
// 31 and compilation would stop. Only order is compared, so uids are not covered by this check.
static_assert(in_order(metapatch_section_fx_module));
