// Keys and pianos: poly, struck envelopes that velocity brightens, the mod
// wheel adding tremolo, chorus or bite.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

// The brightness fades sooner than the note. The modulation envelope decays at 60 to a sustain of
// 0, while the amplitude envelope decays at 96, so a struck key starts with a high modulation
// index and settles towards the base of 30 as it rings. Velocity reaches the same index, which
// makes a hard stroke brighter as well as louder.
patch_t e_piano() {
    builder b("Tine Piano", YELLOW);
    b.poly().volume(62).envelope(0, 96, 20, 56).reverb(24, 50);
    b.osc(0, "artin_fm", {{"modulation_index", 30}, {"harmonicity_ratio", 100}});
    b.osc(1, "sine");
    b.mod(0, "env_simple", {{"decay", 60}, {"sustain", 0}, {"release", 40}});
    b.map(src_mod(0), OSC, 0, "modulation_index", 90);
    b.velocity(OSC, 0, "modulation_index", 90);
    // An amount of 0 keeps the tremolo silent until the wheel moves. Raising this base would leave
    // a constant wobble that the wheel at rest could not remove.
    b.fx(0, "tremolo", {{"speed", 60}, {"amount", 0}});
    b.wheel(FX, 0, "amount", 110);
    return b.p;
}

patch_t wurli() {
    builder b("Reed Piano", YELLOW);
    b.poly().volume(82).envelope(0, 90, 30, 50).reverb(24, 50);
    b.osc(0, "artin_morph", {{"waveform", 50}, {"tone", 40}});
    b.mod(0, "env_simple", {{"decay", 56}, {"sustain", 10}});
    b.map(src_mod(0), OSC, 0, "tone", 100);
    b.fx(0, "saturating_amplifier", {{"gain", 40}, {"dry_wet", 60}});
    b.fx(1, "tremolo", {{"speed", 70}, {"amount", 20}});
    b.wheel(FX, 1, "amount", 120);
    return b.p;
}

patch_t piano_table() {
    builder b("Table Piano", YELLOW);
    b.poly().volume(84).envelope(0, 100, 10, 50).reverb(26, 50);
    b.osc(0, "artin_wtbl", {{"wavetable", 72}, {"sweep", 30}});
    b.mod(0, "env_simple", {{"decay", 70}, {"sustain", 0}});
    // Envelope and velocity share the base sweep of 30 and the routed figure of 90, so a change to
    // the base shifts the starting point of both.
    b.map(src_mod(0), OSC, 0, "sweep", 90);
    b.velocity(OSC, 0, "sweep", 90);
    b.fx(0, "simple_eq", {{"low_pass", 100}, {"dry_wet", 127}});
    // This route runs downwards, from the base of 100 towards 44, so pushing the wheel darkens the
    // sound instead of brightening it.
    b.wheel(FX, 0, "low_pass", 44);
    return b.p;
}

patch_t clav() {
    builder b("Funky Clav", YELLOW);
    b.poly().volume(84).envelope(0, 70, 30, 20);
    b.osc(0, "square", {{"pulse_width", 20}});
    b.mod(0, "env_simple", {{"decay", 40}, {"sustain", 20}});
    b.fx(0, "filter_svf", {{"mode", 1}, {"cutoff", 90}, {"resonance", 60}});
    b.map(src_mod(0), FX, 0, "cutoff", 90);
    // With dry_wet at 0 the phaser is set up but not heard; the wheel route below brings it in.
    b.fx(1, "phaser", {{"rate", 50}, {"feedback", 20}, {"dry_wet", 0}});
    b.wheel(FX, 1, "dry_wet", 110);
    b.velocity(FX, 0, "resonance", 80);
    return b.p;
}

// A sustain of 0 lets a held key die away by itself over the decay of 90, as a plucked string
// does, and the release of 30 matters only when the key is let go before that.
patch_t harpsi() {
    builder b("Harpsichord", YELLOW);
    b.poly().volume(80).envelope(0, 90, 0, 30).reverb(24, 50);
    b.osc(0, "artin_pluk", {{"damping", 60}, {"position", 10}});
    b.osc(1, "artin_pluk", {{"damping", 50}, {"position", 20}, {"semitone", 76}});
    b.general("mix_main", "osc2", 70);
    b.wheel(OSC, 0, "position", 100);
    // Read the last figure of a route as the value the parameter heads for, not as an amount to
    // add: osc2 starts at 70 and is faded out by 0, whereas adding 0 would change nothing. The
    // mixer is picked here by the number 2 and above by name, so the two have to keep meaning the
    // same section.
    b.wheel(GEN, 2, "osc2", 0);
    return b.p;
}

patch_t toy_piano() {
    builder b("Toy Piano", YELLOW);
    b.poly().volume(78).envelope(0, 80, 0, 40).reverb(24, 50);
    b.osc(0, "artin_toy", {{"clock_rate", 110}, {"bit_crushing", 30}});
    b.wheel(OSC, 0, "bit_crushing", 120);
    b.velocity(OSC, 0, "clock_rate", 80);
    return b.p;
}

patch_t digi_piano() {
    builder b("Digital Piano", YELLOW);
    b.poly().volume(80).envelope(0, 100, 20, 56).reverb(26, 50);
    b.osc(0, "artin_fm", {{"modulation_index", 40}, {"harmonicity_ratio", 64}});
    b.osc(1, "triangle");
    b.general("mix_main", "osc2", 90);
    b.mod(0, "env_simple", {{"decay", 56}, {"sustain", 10}});
    b.map(src_mod(0), OSC, 0, "modulation_index", 80);
    b.fx(0, "chorus", {{"dry_wet", 20}, {"modulation_amount", 40}});
    b.wheel(FX, 0, "dry_wet", 110);
    return b.p;
}

patch_t soft_keys() {
    builder b("Felt Keys", YELLOW);
    b.poly().volume(90).envelope(4, 96, 20, 50).reverb(26, 50);
    b.osc(0, "triangle").osc(1, "sine", {{"semitone", 76}});
    b.general("mix_main", "osc2", 60);
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 76}});
    // Touch and wheel open the same filter from its base of 76, to 100 and 127. A higher base
    // leaves less room for both, and soft and hard strokes would sound more alike.
    b.velocity(FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "cutoff", 127);
    b.wheel(GEN, 2, "osc2", 127);
    return b.p;
}

patch_t va_keys() {
    builder b("Poly Synth Keys", YELLOW);
    b.poly().volume(72).envelope(0, 80, 60, 40).reverb(24, 50);
    b.osc(0, "va", {{"waveform", 64}}).osc(1, "va", {{"waveform", 110}, {"fine", 66}});
    // The sustain of 40 keeps the filter partly open under a held chord. On a linear scale the
    // cutoff settles near 64 + 36 * 40 / 127, about 75, after starting close to 100.
    b.mod(0, "env_simple", {{"decay", 60}, {"sustain", 40}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 64}, {"resonance", 30}});
    b.map(src_mod(0), FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "cutoff", 100);
    b.pressure(FX, 0, "resonance", 100);
    return b.p;
}

patch_t rhodes_stereo() {
    builder b("Stage Suitcase", YELLOW);
    b.poly().volume(48).envelope(0, 100, 20, 56).reverb(24, 50);
    b.osc(0, "artin_fm", {{"modulation_index", 24}, {"harmonicity_ratio", 64}, {"topology", 1}});
    b.fx(0, "rotary_speaker_stereo", {{"speed", 20}, {"amount", 40}});
    b.wheel(FX, 0, "speed", 120);
    b.velocity(OSC, 0, "modulation_index", 80);
    return b.p;
}

patch_t bell_keys() {
    builder b("Bell Keys", YELLOW);
    b.poly().volume(62).envelope(0, 100, 10, 56).reverb(26, 60);
    b.osc(0, "sine").osc(1, "sine", {{"semitone", 83}});
    b.general("mix_main", "osc2", 30);
    b.fx(0, "fm_operator", {{"modulation_index", 20}, {"scale", 8}, {"semitone", 76}});
    b.wheel(FX, 0, "modulation_index", 110);
    b.velocity(FX, 0, "modulation_index", 90);
    // The amplifier starts closed at level 0 and is opened by the SRC_VELENV route that follows.
    // Removing or retargeting that route leaves the patch without sound.
    b.fx(1, "vca", {{"level", 0}});
    b.map(SRC_VELENV, FX, 1, "level", 127);
    return b.p;
}

patch_t pianet() {
    builder b("Pluck Pianet", YELLOW);
    b.poly().volume(82).envelope(0, 90, 10, 40).reverb(24, 50);
    b.osc(0, "artin_sawsqr", {{"waveform", 90}, {"timbre", 40}});
    b.mod(0, "env_simple", {{"decay", 50}, {"sustain", 0}});
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 60}});
    b.map(src_mod(0), FX, 0, "cutoff", 100);
    b.fx(1, "vca", {{"level", 64}});
    b.wheel(FX, 0, "cutoff", 90);
    return b.p;
}

patch_t dyn_keys() {
    builder b("Dynamic Keys", YELLOW);
    b.poly().volume(80).envelope(0, 90, 30, 50).reverb(24, 50);
    b.osc(0, "artin_sub", {{"waveform", 1}, {"pwm", 80}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 70}});
    // The compressor comes after the filter that velocity drives, so it narrows the level
    // differences that the moving cutoff causes while the change in tone remains.
    b.fx(1, "compressor", {{"threshold", 70}, {"ratio", 70}, {"makeup_gain", 20}});
    b.velocity(FX, 0, "cutoff", 110);
    b.wheel(OSC, 0, "pwm", 20);
    return b.p;
}

patch_t upright() {
    builder b("Upright Hammer", YELLOW);
    b.poly().volume(110).envelope(0, 104, 0, 50).reverb(26, 60);
    b.osc(0, "strike", {{"timbre", 80}, {"mallet", 30}});
    // The strike is a short exciter and the resonator supplies the ringing body. At a dry_wet of
    // 127 the bare strike is not mixed in, so damping and structure shape nearly the whole sound.
    b.fx(0, "string_resonator", {{"structure", 40}, {"brightness", 90}, {"damping", 80}, {"position", 20},
                                 {"dry_wet", 127}, {"voices", 3}});
    b.wheel(FX, 0, "brightness", 30);
        // Effect slots are chosen by number and need not be contiguous: this patch fills 0 and 4,
        // the same pair that bow_pad() uses behind its own resonator.
        b.fx(4, "saturating_amplifier", {{"gain", 64}, {"dry_wet", 127}});
    return b.p;
}

patch_t lofi_keys() {
    builder b("Lo-Fi Keys", YELLOW);
    b.poly().volume(80).envelope(0, 90, 30, 40).reverb(24, 50);
    b.osc(0, "triangle").osc(1, "square", {{"semitone", 76}, {"pulse_width", 30}});
    b.general("mix_main", "osc2", 40);
    b.fx(0, "bitcrusher", {{"depth", 60}, {"reduction", 4}, {"dry_wet", 80}});
    b.mod(0, "lfo", {{"rate", 30}, {"shape", 4}});
    // The LFO moves depth a little, between 60 and 76, while the wheel can take it on to 127, so
    // the wobble stays small next to the player's own gesture.
    b.map(src_mod(0), FX, 0, "depth", 76);
    b.wheel(FX, 0, "reduction", 50);
    b.wheel(FX, 0, "depth", 127);
    return b.p;
}

// The entries name the functions without calling them. A new patch has to be added here as well,
// since the unnamed namespace hides its function from other files and nothing else refers to it.
const description patches[] = {e_piano,  wurli,         piano_table, clav,     harpsi,
                                toy_piano, digi_piano,   soft_keys,   va_keys,  rhodes_stereo,
                                bell_keys, pianet,       dyn_keys,    upright,  lofi_keys};

} // namespace

// A const at namespace scope is local to its file unless an extern declaration comes first, so
// other files depend on one being visible here. The array stands above this line so that it is
// initialised before make_group() reads it.
const group keys = make_group("Keys and pianos", patches);

} // namespace factory
