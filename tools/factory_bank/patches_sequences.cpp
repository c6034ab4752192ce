// Arpeggios and sequences: the arpeggiator, the sequencers and the
// clock-synced modulators, all on the clock.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

// Arpeggiator: `mode`, `rate` as a clock division.
void arp(builder& b, unsigned mode, unsigned rate, unsigned gate = 40, unsigned repeats = 1) {
    // All five settings are written together, so a patch that calls this leaves none of them at a
    // default of the builder. The arguments are positional: a patch that wants two repeats must
    // also spell out the gate, as up_arp does with 40, 2.
    b.general("arp", {{"enabled", 1}, {"mode", mode}, {"rate", rate}, {"gate", gate}, {"repeats", repeats}});
}

patch_t chaos_bells() {
    builder b("Chaos Arp Bells", BLUE);
    b.poly().volume(76).envelope(0, 60, 30, 30).reverb(30, 60);
    arp(b, 14, DIV1_16);
    b.osc(0, "artin_drum", {{"brightness", 100}});
    b.osc(1, "square", {{"pulse_width", 30}, {"semitone", 76}});
    b.general("mix_main", "osc2", 50);
    b.fx(0, "pingpong_delay", {{"feedback", 60}, {"dry_wet", 30}});
    b.fx(1, "bitcrusher", {{"depth", 90}, {"dry_wet", 40}});
    // The map takes one chaotic step per sixteenth, the same division as the arpeggiator, so the
    // pulse width changes at the pace of the notes. Give both the same division when changing the
    // speed.
    b.mod(0, "logistic_map", {{"parameter", 120}, {"trigger", TRIG_DIV1_16}});
    b.mod(1, "lfo", {{"rate", 40}});
    b.map(src_mod(0), OSC, 1, "pulse_width", 100);
    // The LFO is free-running, set by a rate and not by a clock division, so the echo feedback
    // drifts against the pattern.
    b.map(src_mod(1), FX, 0, "feedback", 80);
    b.wheel(FX, 1, "dry_wet", 127); // more of the crushed bells
    return b.p;
}

patch_t up_arp() {
    builder b("Classic Up Arp", BLUE);
    b.poly().volume(76).envelope(0, 50, 40, 20).reverb(26, 50);
    arp(b, 0, DIV1_16, 40, 2);
    b.osc(0, "sawtooth");
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 70}, {"resonance", 60}});
    // A triplet delay against a sixteenth arpeggio puts the echoes between the notes instead of on
    // top of them.
    b.fx(1, "delay_sync", {{"time", DIV1_8T}, {"feedback", 50}, {"dry_wet", 30}});
    b.wheel(FX, 0, "cutoff", 110);
    return b.p;
}

patch_t converge_arp() {
    builder b("Converging Arp", BLUE);
    b.poly().volume(76).envelope(0, 50, 40, 20).reverb(26, 50);
    arp(b, 8, DIV1_8T, 50, 2);
    b.osc(0, "artin_sawsqr", {{"waveform", 90}});
    b.fx(0, "filter_svf", {{"mode", 0}, {"cutoff", 90}, {"resonance", 50}});
    // The filter is nearly open at rest, and the wheel closes it from 90 to 20.
    b.wheel(FX, 0, "cutoff", 20);
    return b.p;
}

patch_t thumb_arp() {
    builder b("Thumb Pluck Arp", BLUE);
    b.poly().volume(90).envelope(0, 60, 20, 30).reverb(30, 60);
    arp(b, 9, DIV1_16, 30);
    b.osc(0, "artin_pluk", {{"damping", 85}});
    b.fx(0, "pingpong_delay_sync", {{"time", DIV1_8}, {"feedback", 50}, {"dry_wet", 30}});
    b.wheel(OSC, 0, "position", 110);
    return b.p;
}

patch_t step_seq() {
    builder b("Step Seq Filter", BLUE);
    b.poly().volume(76).envelope(0, 60, 110, 30).reverb(24, 50);
    b.osc(0, "sawtooth").osc(1, "square", {{"semitone", 52}});
    // Eight steps of a sixteenth make a pattern of two beats. The values alternate high and low:
    // step1 at 127 pushes the cutoff to its target of 110, while step4 at 10 leaves it close to
    // the resting 40.
    b.mod(0, "stepsequencer", {{"steps", 8}, {"trigger", TRIG_DIV1_16}, {"step1", 127}, {"step2", 30},
                               {"step3", 80}, {"step4", 10}, {"step5", 100}, {"step6", 40}, {"step7", 60},
                               {"step8", 20}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 40}, {"resonance", 80}});
    b.map(src_mod(0), FX, 0, "cutoff", 110);
    // Lowers the resonance from 80 to 20, which softens the peak without touching the stepped
    // cutoff.
    b.wheel(FX, 0, "resonance", 20);
    return b.p;
}

patch_t euclid_pulse() {
    builder b("Euclid Pulse", BLUE);
    b.poly().volume(80).envelope(0, 60, 110, 30).reverb(24, 50);
    b.osc(0, "artin_sub", {{"sub", 60}});
    b.mod(0, "euclidean_sequencer", {{"beats", 60}, {"steps", 13}, {"trigger", TRIG_DIV1_16},
                                     {"trig_out", OUT_TRIG1}});
    b.mod(1, "env", {{"gate", 0}, {"retrig", TRIG_1}, {"decay", 40}, {"sustain", 0}, {"attack", 0}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 40}, {"resonance", 40}});
    b.map(src_mod(1), FX, 0, "cutoff", 110);
    b.wheel(FX, 0, "cutoff", 90);
    return b.p;
}

patch_t hex_gate() {
    builder b("Hex Trance Gate", BLUE);
    b.poly().volume(100).envelope(10, 60, 110, 40).reverb(30, 60);
    b.osc(0, "artin_sawswarm", {{"detune", 60}});
    b.mod(0, "hexadecimal_sequencer", {{"part1", 110}, {"part2", 90}, {"part3", 110}, {"part4", 60},
                                       {"trigger", TRIG_DIV1_16}, {"trig_out", OUT_TRIG2}});
    // Turns the rising edge of the gate into a trigger, so a note is heard as soon as it is played
    // even where the pattern has a rest.
    b.mod(1, "gate2trig", {{"gate", 1}, {"trigger_out_rising", OUT_TRIG3}});
    b.mod(2, "trigger_combinator", {{"trigger_out", OUT_TRIG4}, {"input1", TRIG_2}, {"input2", TRIG_3}});
    // The constant input gives each impulse the same height. The fall time sets how long a slice
    // lasts: longer values fill the gaps and blur the rhythm.
    b.mod(3, "impulse", {{"input", SRC_CONSTANT}, {"trigger", TRIG_4}, {"fall_time", 30}});
    // The level of 20 is the floor between hits, so the gaps are quiet but not silent. The wheel
    // raises this floor to 127, which smooths the gating away.
    b.fx(0, "vca", {{"level", 20}});
    b.map(src_mod(3), FX, 0, "level", 127);
    b.wheel(FX, 0, "level", 127);
    return b.p;
}

patch_t count_arp() {
    builder b("Counting Steps", BLUE);
    b.poly().volume(76).envelope(0, 60, 110, 30).reverb(24, 50);
    b.osc(0, "artin_wtbl", {{"wavetable", 100}});
    // The counter supplies the position and the table after it supplies the value. Both must have
    // the same number of steps, or part of the table is skipped or left unread.
    b.mod(0, "count", {{"trigger", TRIG_DIV1_16}, {"steps", 8}});
    // With lerp at 0 the table jumps from entry to entry instead of gliding. The sweep thus rests
    // on step1, which is 0, leaps on step2, which is 90, and falls back on step3, which is 40.
    b.mod(1, "lut16", {{"input", src_mod(0)}, {"steps", 8}, {"lerp", 0}, {"step1", 0}, {"step2", 90},
                       {"step3", 40}, {"step4", 120}, {"step5", 20}, {"step6", 70}, {"step7", 110}, {"step8", 50}});
    b.map(src_mod(1), OSC, 0, "sweep", 127);
    b.wheel(OSC, 0, "wavetable", 20);
    return b.p;
}

patch_t sync_lfo_seq() {
    builder b("Synced Wobbles", BLUE);
    b.poly().volume(74).envelope(0, 60, 110, 30).reverb(24, 50);
    b.osc(0, "va", {{"waveform", 80}});
    b.mod(0, "lfo_sync", {{"period", DIV1_4}, {"shape", 3}});
    // Cuts the smooth LFO into four levels, so the filter moves in stairs. The filter is mapped to
    // this slot; mapping it to slot 0 would bring back the smooth wobble.
    b.mod(1, "quantize", {{"input", src_mod(0)}, {"steps", 4}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 70}, {"resonance", 0}});
    b.map(src_mod(1), FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "cutoff", 100);
    return b.p;
}

patch_t life_seq() {
    builder b("Cellular Life", BLUE);
    b.poly().volume(78).envelope(0, 60, 110, 30).reverb(30, 60);
    b.osc(0, "artin_fm", {{"modulation_index", 40}});
    b.mod(0, "cellular_automaton", {{"rule", 30}, {"trigger", TRIG_DIV1_8}, {"cell1_out", OUT_TRIG1}});
    b.mod(1, "env", {{"gate", 0}, {"retrig", TRIG_1}, {"decay", 36}, {"sustain", 0}});
    b.map(src_mod(0), OSC, 0, "harmonicity_ratio", 90);
    b.map(src_mod(1), OSC, 0, "modulation_index", 110);
    b.wheel(OSC, 0, "modulation_index", 100);
    return b.p;
}

patch_t accum_seq() {
    builder b("Rising Spiral", BLUE);
    b.poly().volume(76).envelope(0, 60, 110, 30).reverb(30, 60);
    b.osc(0, "artin_morph", {{"waveform", 30}});
    // A constant fed into an accumulator makes a steady ramp, and the gain sets its slope. The
    // overflow setting decides what happens when the ramp reaches the end of its range.
    b.mod(0, "accumulate", {{"input", SRC_CONSTANT}, {"gain", 20}, {"overflow_behavior", 2}});
    // Samples the ramp once per sixteenth and holds it, which turns the climb into steps on the
    // clock.
    b.mod(1, "latch", {{"input", src_mod(0)}, {"trigger", TRIG_DIV1_16}});
    b.map(src_mod(1), OSC, 0, "waveform", 110);
    b.wheel(OSC, 0, "tone", 120);
    return b.p;
}

patch_t gate_logic() {
    builder b("Gate Logic Arp", BLUE);
    b.poly().volume(76).envelope(0, 50, 50, 20).reverb(26, 50);
    arp(b, 2, DIV1_16, 64);
    b.osc(0, "square", {{"pulse_width", 40}});
    b.mod(0, "gate_delay", {{"gate", 1}, {"time", 20}});
    b.mod(1, "gate_combinator", {{"gate_out", 2}, {"op1", 0}, {"input1", 2}, {"op2", 2}, {"input2", 7}});
    b.mod(2, "env", {{"gate", 8}, {"decay", 40}, {"sustain", 40}});
    b.fx(0, "filter_svf", {{"mode", 0}, {"cutoff", 70}, {"resonance", 60}});
    // The envelope in slot 2 is the one modulator routed to a parameter; the two gate modules
    // before it have no map of their own.
    b.map(src_mod(2), FX, 0, "cutoff", 110);
    b.wheel(FX, 0, "cutoff", 100);
    return b.p;
}

patch_t delayed_trig() {
    builder b("Echo Triggers", BLUE);
    b.poly().volume(96).envelope(0, 70, 40, 30).reverb(26, 50);
    b.osc(0, "artin_pluk", {{"damping", 50}, {"trigger", TRIG_1}});
    b.mod(0, "trigger_delay", {{"trigger", OUT_TRIG1}, {"time", 30}});
    b.fx(0, "delay_sync", {{"time", DIV1_8}, {"feedback", 40}, {"dry_wet", 30}});
    b.wheel(FX, 0, "feedback", 110);
    b.wheel(OSC, 0, "damping", 110);
    return b.p;
}

patch_t pinky_arp() {
    builder b("Pinky Organ Arp", BLUE);
    b.poly().volume(76).envelope(0, 40, 110, 20);
    arp(b, 12, DIV1_16, 50);
    b.osc(0, "artin_buzz", {{"waveform", 50}});
    b.fx(0, "rotary_speaker", {{"speed", 80}});
    b.wheel(OSC, 0, "waveform", 120);
    return b.p;
}

patch_t circle_seq() {
    builder b("Circle Melody", BLUE);
    b.poly().volume(80).envelope(0, 50, 60, 20).reverb(30, 60);
    arp(b, 13, DIV1_8, 40, 3);
    b.osc(0, "triangle");
    // Stepped in eighths like the arpeggiator above, so the filter takes a new value at the pace
    // of the notes.
    b.mod(0, "circle_map", {{"parameter", 90}, {"omega", 50}, {"trigger", TRIG_DIV1_8}});
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 60}, {"resonance", 60}});
    b.map(src_mod(0), FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "cutoff", 100);
    return b.p;
}

patch_t tent_seq() {
    builder b("Tent Map Bleeps", BLUE);
    b.poly().volume(78).envelope(0, 50, 60, 20).reverb(30, 60);
    arp(b, 6, DIV1_16, 30);
    b.osc(0, "sine");
    // With bipolar off the output stays at or above zero, so the map can raise the modulation
    // index from 30 toward 100 but not pull it below its resting value.
    b.mod(0, "tent_map", {{"parameter", 110}, {"trigger", TRIG_DIV1_16}, {"bipolar", 0}});
    b.fx(0, "fm_operator", {{"modulation_index", 30}, {"semitone", 76}});
    b.map(src_mod(0), FX, 0, "modulation_index", 100);
    b.wheel(FX, 0, "modulation_index", 110);
    // The level is 0 at rest and the velocity envelope alone opens it, so whatever slot 0 puts out
    // is shut off when the note ends.
    b.fx(1, "vca", {{"level", 0}});
    b.map(SRC_VELENV, FX, 1, "level", 127);
    return b.p;
}

// A patch function missing from this list is compiled but belongs to no group.
const description patches[] = {chaos_bells, up_arp,     converge_arp, thumb_arp,  step_seq,   euclid_pulse,
                                hex_gate,    count_arp,  sync_lfo_seq, life_seq,   accum_seq,  gate_logic,
                                delayed_trig, pinky_arp, circle_seq,   tent_seq};

} // namespace

const group sequences = make_group("Arps and sequences", patches);

} // namespace factory
