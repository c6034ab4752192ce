// Pads: poly, slow attacks and long releases, the mod wheel moving the
// texture and aftertouch the brightness.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

patch_t warm_pad() {
    builder b("Warm Saw Pad", TEAL);
    b.poly().volume(64).envelope(70, 80, 110, 80).reverb(30, 60);
    // Fine values of 61 and 67 lie evenly around 64. The slow beating between the saws gives the
    // pad its movement, and the even spacing keeps its centre in tune.
    b.osc(0, "sawtooth", {{"fine", 61}}).osc(1, "sawtooth", {{"fine", 67}});
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 80}, {"resonance", 10}});
    b.fx(1, "chorus", {{"dry_wet", 48}, {"modulation_amount", 50}});
    b.wheel(FX, 0, "cutoff", 100);
    b.pressure(FX, 1, "modulation_amount", 110);
    b.mod(0, "lfo_simple", {{"rate", 30}});
    // The pan drifts with the LFO towards 76 and needs no effect slot, since it belongs to the
    // mixer section that GEN number 2 addresses.
    b.map(src_mod(0), GEN, 2, "pan", 76);
    return b.p;
}

patch_t swarm_pad() {
    builder b("Super Swarm", TEAL);
    b.poly().volume(60).envelope(60, 80, 110, 80).reverb(30, 60);
    b.osc(0, "artin_sawswarm", {{"detune", 60}, {"filter", 30}});
    // The wheel widens the swarm while pressure opens the oscillator's own filter from 30 to 100.
    // The ladder below stays fixed at 92 and caps the brightness of both.
    b.wheel(OSC, 0, "detune", 120);
    b.pressure(OSC, 0, "filter", 100);
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 92}});
    return b.p;
}

patch_t wtx4_pad() {
    builder b("Chord Machine", TEAL);
    b.poly().volume(72).envelope(40, 80, 110, 76).reverb(30, 60);
    b.osc(0, "artin_wtx4", {{"morph", 40}, {"chord", 20}});
    // A period of 4 makes the morph drift slowly. The chord setting is not routed anywhere, so the
    // harmony stays the same while the wave changes.
    b.mod(0, "slow_lfo", {{"period", 4}});
    b.map(src_mod(0), OSC, 0, "morph", 80);
    b.wheel(OSC, 0, "morph", 110);
    return b.p;
}

patch_t wmap_pad() {
    builder b("Wave Map Drift", TEAL);
    b.poly().volume(66).envelope(60, 80, 110, 80).reverb(30, 60);
    b.osc(0, "artin_wmap", {{"xpos", 30}, {"ypos", 60}});
    b.mod(0, "lfo", {{"rate", 18}, {"shape", 0}});
    // The second LFO differs from the first in rate, 12 against 18, as well as in shape and phase.
    // Two matching LFOs would move the point back and forth along one straight line of the map;
    // these make it wander.
    b.mod(1, "lfo", {{"rate", 12}, {"shape", 1}, {"phase", 64}});
    b.map(src_mod(0), OSC, 0, "xpos", 90);
    b.map(src_mod(1), OSC, 0, "ypos", 90);
    b.wheel(OSC, 0, "ypos", 120);
    return b.p;
}

patch_t wlin_pad() {
    builder b("Wave Line Pad", TEAL);
    b.poly().volume(66).envelope(70, 80, 110, 80).reverb(30, 60);
    b.osc(0, "artin_wlin", {{"wavetable", 20}, {"lerp", 100}});
    // With a sustain of 127 this envelope sweeps once and then holds, so a long note travels from
    // wavetable position 20 to 100 and stays there, where an LFO would keep returning.
    b.mod(0, "slow_env", {{"attack", 30}, {"sustain", 127}, {"release", 10}});
    b.map(src_mod(0), OSC, 0, "wavetable", 100);
    b.wheel(OSC, 0, "wavetable", 120);
    return b.p;
}

patch_t string_pad() {
    builder b("String Machine", TEAL);
    b.poly().volume(64).envelope(56, 80, 110, 76).reverb(30, 60);
    b.osc(0, "square", {{"pulse_width", 40}}).osc(1, "sawtooth", {{"semitone", 76}, {"fine", 66}});
    b.general("mix_main", "osc2", 80);
    b.fx(0, "filter_ladder", {{"mode", 2}, {"cutoff", 86}});
    // The chorus feeds the phaser, so the notches sweep through a sound that is already thickened.
    // The wheel then raises only the phaser's share, from 30 to 120.
    b.fx(1, "chorus", {{"dry_wet", 64}, {"time", 60}, {"modulation_amount", 90}, {"modulation_rate", 50}});
    b.fx(2, "phaser", {{"rate", 20}, {"feedback", 40}, {"dry_wet", 30}});
    b.wheel(FX, 2, "dry_wet", 120);
    return b.p;
}

patch_t glass_pad() {
    builder b("Glass Pad", TEAL);
    b.poly().volume(64).envelope(60, 80, 110, 80).reverb(36, 70);
    b.osc(0, "artin_wtbl", {{"wavetable", 64}, {"sweep", 40}});
    b.osc(1, "sine", {{"semitone", 88}});
    b.general("mix_main", "osc2", 50);
    b.mod(0, "lfo", {{"rate", 20}});
    b.map(src_mod(0), OSC, 0, "sweep", 80);
    b.wheel(OSC, 0, "sweep", 120);
    // This reverb is an effect inside the patch and comes on top of the one set by reverb(36, 70),
    // so a longer time here lengthens a tail that already has another behind it.
    b.fx(0, "reverb", {{"time", 70}, {"dry_wet", 30}});
    return b.p;
}

patch_t choir_pad() {
    builder b("Choir Pad", TEAL);
    b.poly().volume(70).envelope(64, 80, 110, 80).reverb(36, 70);
    b.osc(0, "artin_wtbl", {{"wavetable", 16}, {"sweep", 60}});
    b.fx(0, "formant_filter", {{"vowel", 20}, {"dry_wet", 50}});
    b.fx(1, "chorus", {{"dry_wet", 40}, {"modulation_amount", 50}});
    // The wheel moves the vowel of the filter and pressure the sweep of the wavetable in front of
    // it. With dry_wet at 50 a good part of the unfiltered wave remains, so the vowel colours the
    // pad without replacing it.
    b.wheel(FX, 0, "vowel", 110);
    b.pressure(OSC, 0, "sweep", 100);
    return b.p;
}

patch_t phase_pad() {
    builder b("Phaser Sweep Pad", TEAL);
    b.poly().volume(64).envelope(60, 80, 110, 80).reverb(30, 60);
    b.osc(0, "va", {{"waveform", 64}, {"fine", 61}}).osc(1, "va", {{"waveform", 64}, {"fine", 67}});
    b.fx(0, "phaser", {{"rate", 30}, {"feedback", 90}, {"dry_wet", 64}});
    // The two wheel routes pull in opposite directions: feedback drops from 90 to 20 while the
    // rate climbs from 30 to 110. The sweep becomes milder as it gets faster, which keeps a sharp
    // resonance from racing.
    b.wheel(FX, 0, "feedback", 20);
    b.wheel(FX, 0, "rate", 110);
    return b.p;
}

patch_t breath_pad() {
    builder b("Breathing Pad", TEAL);
    b.poly().volume(64).envelope(70, 80, 110, 80).reverb(30, 60);
    b.osc(0, "sawtooth").osc(1, "triangle", {{"semitone", 52}});
    b.mod(0, "lfo", {{"rate", 26}, {"shape", 0}});
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 70}, {"resonance", 40}});
    b.fx(1, "tremolo", {{"speed", 40}, {"amount", 40}});
    // The breathing comes from two separate movements, this LFO on the cutoff, 70 to 84, and the
    // tremolo at its own speed of 40. Changing one rate leaves the other as it was.
    b.map(src_mod(0), FX, 0, "cutoff", 84);
    b.wheel(FX, 1, "amount", 120);
    b.wheel(FX, 0, "cutoff", 90);
    return b.p;
}

patch_t fold_pad() {
    builder b("Folded Light", TEAL);
    b.poly().volume(64).envelope(60, 80, 110, 80).reverb(30, 60);
    b.osc(0, "artin_fold", {{"fold", 20}, {"waveform", 100}});
    b.mod(0, "slow_lfo", {{"period", 6}, {"shape", 1}});
    b.map(src_mod(0), OSC, 0, "fold", 80);
    b.wheel(OSC, 0, "fold", 127);
    // The waveform falls from 100 to 0 as the fold rises from 20 to 127, so the wheel crosses from
    // one kind of colour to another. The LFO touches the fold alone.
    b.wheel(OSC, 0, "waveform", 0);
    return b.p;
}

patch_t shimmer_pad() {
    builder b("Shimmer Pad", TEAL);
    b.poly().volume(60).envelope(60, 80, 110, 76).reverb(40, 70);
    b.osc(0, "triangle", {{"fine", 62}}).osc(1, "sawtooth", {{"fine", 66}});
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 86}});
    // The shifter follows the filter, so its raised copy does not pass through the cutoff of 86
    // and keeps its sheen. The reverb comes last and smears original and copy together.
    b.fx(1, "pitch_shifter", {{"pitch", 127}, {"dry_wet", 30}});
    b.fx(2, "reverb", {{"time", 80}, {"dry_wet", 40}});
    b.wheel(FX, 1, "dry_wet", 110);
    return b.p;
}

patch_t vfof_pad() {
    builder b("Vox Humana Pad", TEAL);
    b.poly().volume(74).envelope(60, 80, 110, 80).reverb(36, 70);
    b.osc(0, "artin_vfof", {{"vowel", 30}, {"age", 70}});
    b.mod(0, "lfo", {{"rate", 16}});
    b.map(src_mod(0), OSC, 0, "vowel", 80);
    b.wheel(OSC, 0, "vowel", 127);
    // Three wheel routes act together here: the vowel rises, the age falls from 70 to 0 and the
    // chorus grows to 127. Removing one changes the balance of the whole gesture.
    b.wheel(OSC, 0, "age", 0);
    b.fx(0, "chorus", {{"dry_wet", 40}, {"modulation_amount", 40}});
    b.wheel(FX, 0, "dry_wet", 127);
    return b.p;
}

patch_t replicant_pad() {
    builder b("Replicant Fifths", TEAL);
    b.poly().volume(62).envelope(60, 80, 110, 80).reverb(30, 60);
    b.osc(0, "artin_csaw", {{"notch_width", 50}});
    b.osc(1, "replicant", {{"semitone", 71}});
    // The two replicants are five semitone steps apart, 71 and 76, and this interval follows the
    // played key. A change to just one of them alters the harmony of the pad.
    b.osc(2, "replicant", {{"semitone", 76}});
    b.general("mix_main", {{"osc2", 90}, {"osc3", 70}});
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 80}});
    b.wheel(FX, 0, "cutoff", 110);
    return b.p;
}

patch_t harm_pad() {
    builder b("Organ Harmonics", TEAL);
    b.poly().volume(66).envelope(50, 80, 110, 76).reverb(30, 60);
    b.osc(0, "artin_harm", {{"frequency", 20}, {"bandwidth", 90}});
    b.mod(0, "lfo", {{"rate", 14}, {"shape", 1}});
    // The LFO narrows the bandwidth from 90 towards 80 and the wheel has the frequency to itself,
    // so the slow movement carries on unchanged wherever the wheel stands.
    b.map(src_mod(0), OSC, 0, "bandwidth", 80);
    b.wheel(OSC, 0, "frequency", 110);
    return b.p;
}

patch_t dark_pad() {
    builder b("Dark Matter Pad", TEAL);
    b.poly().volume(66).envelope(70, 80, 110, 84).reverb(40, 70);
    b.osc(0, "artin_x3", {{"waveform", 2}, {"pitch2", 52}, {"pitch3", 64}, {"detune", 66}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 66}, {"resonance", 40}});
    // The delay comes after the filter, so echoes already sounding keep the tone they entered with
    // when the wheel opens the cutoff for later notes.
    b.fx(1, "delay", {{"time", 90}, {"feedback", 60}, {"dry_wet", 30}, {"damping", 90}});
    b.wheel(FX, 0, "cutoff", 120);
    return b.p;
}

patch_t bow_pad() {
    builder b("Bowed Glass Pad", TEAL);
    b.poly().volume(100).envelope(60, 80, 110, 80).reverb(36, 70);
    b.osc(0, "bow", {{"timbre", 70}, {"pressure", 90}});
    // The bow only excites this resonator: with dry_wet at 127 its direct sound is left out.
    // Pressure on the bow therefore reaches the ear through the ringing modes.
    b.fx(0, "modal_resonator", {{"structure", 90}, {"brightness", 70}, {"damping", 90}, {"dry_wet", 127}});
    b.wheel(FX, 0, "brightness", 127);
    b.pressure(OSC, 0, "pressure", 110);
    b.fx(4, "saturating_amplifier", {{"gain", 90}, {"dry_wet", 127}});
    return b.p;
}

patch_t meow_pad() {
    builder b("Saw FM Strings", TEAL);
    b.poly().volume(80).envelope(56, 80, 110, 76).reverb(30, 60);
    b.osc(0, "meow", {{"index", 10}, {"crossfade", 40}});
    b.fx(0, "chorus", {{"dry_wet", 50}, {"modulation_amount", 60}});
    // Crossfade and index start low, at 40 and 10, so the plain tone comes first and the wheel and
    // pressure add the rest.
    b.wheel(OSC, 0, "crossfade", 120);
    b.pressure(OSC, 0, "index", 100);
    return b.p;
}

// The functions have to appear above this array, so a new pad goes before it and its name into the
// list.
const description patches[] = {warm_pad,   swarm_pad,  wtx4_pad,    wmap_pad,      wlin_pad,  string_pad,
                                glass_pad,  choir_pad,  phase_pad,   breath_pad,    fold_pad,  shimmer_pad,
                                vfof_pad,   replicant_pad, harm_pad, dark_pad,      bow_pad,   meow_pad};

} // namespace

// The group's title belongs to the whole set, while the single patch names come from the builders
// above.
const group pads = make_group("Pads", patches);

} // namespace factory
