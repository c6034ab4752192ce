// Drones and effects: long, slowly moving sounds and effect showcases built
// from the shaping modulators; the mod wheel on the motion.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

patch_t tanpura() {
    builder b("Tanpura Drone", VIOLET);
    b.poly().transpose(-12).volume(70).envelope(40, 80, 110, 100).reverb(40, 80);
    b.osc(0, "artin_wtbl", {{"wavetable", 32}, {"sweep", 40}});
    b.mod(0, "slow_lfo", {{"period", 5}, {"shape", 0}});
    b.mod(1, "xform", {{"input", src_mod(0)}, {"min", 30}, {"max", 100}, {"curve", 90}});
    b.map(src_mod(1), OSC, 0, "sweep", 100);
    b.wheel(OSC, 0, "wavetable", 90);
    return b.p;
}

patch_t dark_drone() {
    builder b("Abyss Drone", VIOLET);
    b.poly().transpose(-24).volume(76).envelope(70, 80, 110, 100).reverb(50, 90, 40);
    b.osc(0, "artin_sawswarm", {{"detune", 60}, {"filter", 10}});
    b.mod(0, "slow_lfo", {{"period", 8}, {"shape", 1}});
    b.mod(1, "curve", {{"input", src_mod(0)}, {"shape", 1}, {"amount", 100}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 60}, {"resonance", 70}});
    b.map(src_mod(1), FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "resonance", 20);
    return b.p;
}

patch_t ring_drone() {
    builder b("Ring Drone", VIOLET);
    b.poly().transpose(-12).volume(74).envelope(60, 80, 110, 90).reverb(40, 80);
    b.osc(0, "triangle");
    b.osc(1, "sine", {{"semitone", 71}});
    b.general("mix_main", "osc2", 0);
    b.general("mix_aux", {{"osc1", 0}, {"osc2", 127}});
    b.mod(0, "lfo", {{"rate", 10}});
    b.mod(1, "polarize", {{"input", src_mod(0)}, {"polarity_change", 1}});
    b.fx(0, "ringmod", {{"dry_wet", 60}});
    b.map(src_mod(1), FX, 0, "dry_wet", 90);
    b.wheel(FX, 0, "boost", 110);
    return b.p;
}

patch_t riser() {
    builder b("Noise Riser", VIOLET);
    b.poly().volume(84).envelope(20, 80, 110, 60).reverb(40, 80);
    b.osc(0, "noise");
    b.mod(0, "time", {{"time", 96}});
    b.fx(0, "filter_svf", {{"mode", 1}, {"cutoff", 40}, {"resonance", 80}, {"keyfollow", 64}});
    b.map(src_mod(0), FX, 0, "cutoff", 120);
    b.wheel(FX, 0, "resonance", 20);
    return b.p;
}

patch_t echo_space() {
    builder b("Echo Chamber", VIOLET);
    b.poly().volume(112).envelope(0, 80, 40, 40).reverb(40, 80);
    b.osc(0, "artin_pluk", {{"damping", 60}});
    b.mod(0, "lfo", {{"rate", 30}});
    b.mod(1, "delay", {{"input", src_mod(0)}, {"time", 80}});
    b.fx(0, "delay", {{"time", 60}, {"feedback", 70}, {"dry_wet", 40}, {"damping", 80}});
    b.fx(1, "pingpong_delay", {{"time", 90}, {"feedback", 50}, {"dry_wet", 30}});
    b.map(src_mod(1), FX, 1, "damping", 90);
    b.wheel(FX, 0, "feedback", 110);
    b.wheel(OSC, 0, "damping", 110);
    return b.p;
}

patch_t crossfade_drone() {
    builder b("Morph Between", VIOLET);
    b.poly().volume(70).envelope(50, 80, 110, 90).reverb(40, 80);
    b.osc(0, "sawtooth");
    b.osc(1, "artin_vfof", {{"vowel", 40}});
    b.general("mix_main", "osc2", 0);
    b.general("mix_aux", {{"osc1", 0}, {"osc2", 127}});
    b.mod(0, "lfo", {{"rate", 8}});
    b.mod(1, "morph", {{"lerp", src_mod(0)}, {"value1", 64}, {"value2", 100}, {"value3", 80}, {"value4", 127}});
    b.fx(0, "crossfader", {{"mix", 40}});
    b.map(src_mod(1), FX, 0, "mix", 80);
    b.wheel(FX, 0, "mix", 127);
    return b.p;
}

patch_t minmax_drone() {
    builder b("Peak Hold Drone", VIOLET);
    b.poly().volume(72).envelope(50, 80, 110, 90).reverb(40, 80);
    b.osc(0, "artin_fold", {{"fold", 30}});
    b.mod(0, "lfo", {{"rate", 20}, {"shape", 4}});
    b.mod(1, "max", {{"input", src_mod(0)}, {"trigger", TRIG_DIV1_2}});
    b.mod(2, "min", {{"input", src_mod(0)}, {"trigger", TRIG_DIV1_1}});
    b.mod(3, "lerp", {{"input_begin", src_mod(1)}, {"input_end", src_mod(2)}, {"lerp", SRC_WHEEL}});
    b.map(src_mod(3), OSC, 0, "fold", 100);
    b.wheel(OSC, 0, "waveform", 127);
    return b.p;
}

patch_t compare_drone() {
    builder b("Threshold Drone", VIOLET);
    b.poly().volume(70).envelope(50, 80, 110, 90).reverb(40, 80);
    b.osc(0, "va", {{"waveform", 60}});
    b.mod(0, "slow_lfo", {{"period", 1}});
    b.mod(1, "compare", {{"input", src_mod(0)}, {"gate_out", 1}});
    b.mod(2, "env", {{"gate", 7}, {"attack", 60}, {"release", 60}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 50}, {"resonance", 50}});
    b.map(src_mod(2), FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "cutoff", 110);
    return b.p;
}

patch_t clamp_drone() {
    builder b("Clamped Motion", VIOLET);
    b.poly().volume(64).envelope(50, 80, 110, 90).reverb(40, 80);
    b.osc(0, "artin_morph", {{"waveform", 60}});
    b.mod(0, "lfo", {{"rate", 24}});
    b.mod(1, "clamp", {{"input", src_mod(0)}, {"min", 30}, {"max", 90}});
    b.mod(2, "wrap", {{"input", src_mod(0)}, {"min", 0}, {"max", 64}});
    b.mod(3, "fold", {{"input", src_mod(0)}, {"min", 20}, {"max", 80}});
    b.map(src_mod(1), OSC, 0, "waveform", 90);
    b.map(src_mod(2), OSC, 0, "tone", 90);
    b.map(src_mod(3), GEN, 2, "pan", 90);
    b.wheel(OSC, 0, "tone", 120);
    return b.p;
}

patch_t calc_drone() {
    builder b("Calculated Swell", VIOLET);
    b.poly().volume(72).envelope(60, 80, 110, 90).reverb(40, 80);
    b.osc(0, "artin_wmap", {{"xpos", 40}, {"ypos", 40}});
    b.mod(0, "lfo", {{"rate", 14}});
    b.mod(1, "lfo", {{"rate", 22}, {"shape", 1}});
    b.mod(2, "calculate", {{"input1", src_mod(0)}, {"op1", 2}, {"input2", src_mod(1)}, {"op2", 0},
                           {"input3", SRC_WHEEL}});
    b.map(src_mod(2), OSC, 0, "xpos", 110);
    b.wheel(OSC, 0, "ypos", 120);
    return b.p;
}

patch_t shifter_fx() {
    builder b("Pitch Cascade", VIOLET);
    b.poly().volume(74).envelope(20, 80, 110, 60).reverb(40, 80);
    b.osc(0, "artin_sawsqr");
    b.fx(0, "pitch_shifter", {{"pitch", 88}, {"dry_wet", 40}});
    b.fx(1, "delay", {{"time", 70}, {"feedback", 60}, {"dry_wet", 30}});
    b.fx(2, "booster", {{"boost", 60}});
    b.wheel(FX, 0, "pitch", 127);
    return b.p;
}

patch_t resonant_drone() {
    builder b("Comb Drone", VIOLET);
    b.poly().transpose(-12).volume(80).envelope(60, 80, 110, 90).reverb(40, 80);
    b.osc(0, "noise");
    b.fx(0, "comb_filter", {{"feedback", 124}, {"dry_wet", 110}});
    b.fx(1, "string_resonator", {{"structure", 80}, {"brightness", 60}, {"damping", 110}, {"dry_wet", 60}});
    b.wheel(FX, 0, "feedback", 20);
    return b.p;
}

patch_t drone_pipes() {
    builder b("Drone Pipes", VIOLET);
    b.poly().volume(72).envelope(20, 0, 127, 60).reverb(40, 80);
    b.osc(0, "bagpipe", {{"drone", 127}, {"timbre", 50}});
    b.fx(0, "reverb", {{"time", 90}, {"dry_wet", 40}});
    b.wheel(OSC, 0, "drone", 20);
    b.wheel(OSC, 0, "timbre", 110);
    return b.p;
}

const description patches[] = {tanpura,     dark_drone,    ring_drone,   riser,         echo_space,
                                crossfade_drone, minmax_drone, compare_drone, clamp_drone, calc_drone,
                                shifter_fx,  resonant_drone, drone_pipes};

} // namespace

const group drones = make_group("Drones and effects", patches);

} // namespace factory
