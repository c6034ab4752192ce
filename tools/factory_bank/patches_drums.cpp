// Percussion and drums: poly so hits overlap, velocity on the hit, the mod
// wheel on the tone or decay.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

patch_t analog_kick() {
    builder b("Analog Kick", GREY);
    b.poly().transpose(-24).volume(100).envelope(0, 80, 0, 40);
    b.osc(0, "artin_kick", {{"decay", 60}, {"tone", 50}});
    b.wheel(OSC, 0, "decay", 120);
    b.velocity(OSC, 0, "tone", 90);
    return b.p;
}

patch_t boom_kick() {
    builder b("Boom Kick", GREY);
    b.poly().transpose(-24).volume(100).envelope(0, 90, 0, 50);
    b.osc(0, "artin_kick", {{"decay", 100}, {"tone", 30}});
    b.fx(0, "drive", {{"drive", 40}, {"dry_wet", 60}});
    b.wheel(FX, 0, "drive", 127);
    return b.p;
}

patch_t analog_snare() {
    builder b("Analog Snare", GREY);
    b.poly().volume(96).envelope(0, 70, 0, 30).reverb(24, 40);
    b.osc(0, "artin_snar", {{"tone", 60}, {"snappy", 80}});
    b.wheel(OSC, 0, "snappy", 127);
    b.velocity(OSC, 0, "tone", 80);
    return b.p;
}

patch_t head_snare() {
    builder b("Snare Head", GREY);
    b.poly().volume(36).envelope(0, 60, 0, 30).reverb(24, 40);
    b.osc(0, "strike", {{"timbre", 90}, {"mallet", 64}});
    b.fx(0, "snare_drum", {{"tuning", 64}, {"buzz", 60}, {"dry_wet", 110}});
    b.wheel(FX, 0, "buzz", 127);
    return b.p;
}

patch_t hat_closed() {
    builder b("Closed Hat", GREY);
    b.poly().volume(96).envelope(0, 40, 0, 16);
    b.osc(0, "artin_cymb", {{"filter", 100}, {"tone", 80}});
    b.wheel(OSC, 0, "filter", 20);
    return b.p;
}

patch_t ride() {
    builder b("Ride Cymbal", GREY);
    b.poly().volume(90).envelope(0, 100, 0, 60).reverb(26, 50);
    b.osc(0, "artin_cymb", {{"filter", 70}, {"tone", 40}});
    b.wheel(OSC, 0, "tone", 120);
    return b.p;
}

patch_t tom() {
    builder b("Metal Tom", GREY);
    b.poly().transpose(-12).volume(90).envelope(0, 80, 0, 40).reverb(24, 40);
    b.osc(0, "artin_drum", {{"damping", 70}, {"brightness", 40}});
    b.wheel(OSC, 0, "brightness", 120);
    return b.p;
}

patch_t noise_hat() {
    builder b("Noise Hat", GREY);
    b.poly().volume(94).envelope(0, 36, 0, 14);
    b.osc(0, "noise");
    b.fx(0, "filter_svf", {{"mode", 2}, {"cutoff", 104}, {"resonance", 30}, {"keyfollow", 64}});
    b.wheel(FX, 0, "cutoff", 20);
    return b.p;
}

patch_t clap() {
    builder b("Hand Clap", GREY);
    b.poly().volume(100).envelope(0, 56, 0, 30).reverb(30, 40);
    b.osc(0, "artin_nois", {{"resonance", 40}, {"mode", 64}});
    b.mod(0, "bouncing_balls", {{"dt", 110}, {"restitution_coef", 30}, {"release", 16}});
    b.map_expression(src_mod(0), OSC, 0, 127);
    b.wheel(OSC, 0, "resonance", 120);
    return b.p;
}

patch_t shaker() {
    builder b("Shaker Particles", GREY);
    b.poly().volume(90).envelope(0, 60, 0, 30);
    b.osc(0, "artin_prtc", {{"density", 90}, {"randomization", 90}, {"semitone", 100}});
    b.wheel(OSC, 0, "density", 20);
    return b.p;
}

patch_t corroboree_perc() {
    builder b("Electro Tribal", GREY);
    b.poly().volume(84).envelope(0, 80, 0, 40).reverb(26, 40);
    b.osc(0, "corroboree", {{"timbre", 60}, {"color", 80}});
    b.wheel(OSC, 0, "timbre", 127);
    b.velocity(OSC, 0, "color", 80);
    b.fx(0, "vca", {{"level", 40}});
    b.velocity(FX, 0, "level", 127);
    return b.p;
}

patch_t wood_block() {
    builder b("Wood Block", GREY);
    b.poly().volume(127).envelope(0, 50, 0, 20).reverb(24, 40);
    b.osc(0, "strike", {{"timbre", 110}, {"mallet", 100}});
    b.fx(0, "modal_resonator", {{"structure", 0}, {"brightness", 90}, {"damping", 50}, {"dry_wet", 127},
                                {"voices", 3}});
    b.wheel(FX, 0, "brightness", 0);
    b.fx(4, "saturating_amplifier", {{"gain", 127}, {"dry_wet", 127}});
    return b.p;
}

patch_t conga() {
    builder b("Conga Skin", GREY);
    b.poly().transpose(-12).volume(110).envelope(0, 60, 0, 30).reverb(24, 40);
    b.osc(0, "strike", {{"timbre", 50}, {"mallet", 30}});
    b.fx(0, "modal_resonator", {{"structure", 40}, {"brightness", 40}, {"damping", 40}, {"dry_wet", 127},
                                {"voices", 3}});
    b.wheel(FX, 0, "damping", 110);
    b.fx(4, "saturating_amplifier", {{"gain", 90}, {"dry_wet", 127}});
    return b.p;
}

patch_t gated_snare() {
    builder b("Gated Snare", GREY);
    b.poly().volume(88).envelope(0, 70, 0, 30).reverb(90, 70, 60);
    b.osc(0, "artin_snar", {{"tone", 40}, {"snappy", 100}});
    b.fx(0, "reverb", {{"time", 90}, {"dry_wet", 50}});
    b.fx(1, "noise_gate", {{"threshold", 50}, {"hold", 40}, {"release", 40}});
    b.wheel(FX, 1, "threshold", 20);
    b.wheel(OSC, 0, "snappy", 127);
    return b.p;
}

patch_t lofi_kit() {
    builder b("Crushed Kick", GREY);
    b.poly().transpose(-24).volume(96).envelope(0, 70, 0, 30);
    b.osc(0, "artin_kick", {{"decay", 60}, {"tone", 70}});
    b.fx(0, "bitcrusher", {{"depth", 50}, {"reduction", 6}, {"dry_wet", 80}});
    b.fx(1, "compressor", {{"threshold", 70}, {"ratio", 80}, {"makeup_gain", 40}});
    b.wheel(FX, 0, "reduction", 40);
    return b.p;
}

patch_t tambourine() {
    builder b("Tambourine", GREY);
    b.poly().volume(96).envelope(0, 56, 0, 30);
    b.osc(0, "artin_twnq", {{"resonance", 90}, {"peak_distance", 90}, {"semitone", 110}});
    b.map(SRC_VELENV, GEN, 2, "noise", 90);
    b.wheel(OSC, 0, "peak_distance", 20);
    return b.p;
}

patch_t drum_follow() {
    builder b("Follow Drum", GREY);
    b.poly().volume(90).envelope(0, 70, 0, 30).reverb(24, 40);
    b.osc(0, "artin_drum", {{"damping", 60}, {"brightness", 60}});
    b.mod(0, "drum_trigger", {{"input", 3}, {"threshold", 20}, {"trigger_out", OUT_TRIG1}});
    b.mod(1, "impulse", {{"input", SRC_CONSTANT}, {"trigger", TRIG_1}, {"fall_time", 40}});
    b.fx(0, "filter_svf", {{"mode", 0}, {"cutoff", 80}});
    b.map(src_mod(1), FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "cutoff", 110);
    b.wheel(OSC, 0, "brightness", 127);
    return b.p;
}

patch_t timpani() {
    builder b("Timpani", GREY);
    b.poly().transpose(-12).volume(90).envelope(0, 100, 0, 60).reverb(36, 70);
    b.osc(0, "strike", {{"timbre", 40}, {"mallet", 50}});
    b.fx(0, "modal_resonator", {{"structure", 60}, {"brightness", 30}, {"damping", 90}, {"dry_wet", 127},
                                {"voices", 2}});
    b.wheel(FX, 0, "brightness", 120);
    return b.p;
}

const description patches[] = {analog_kick, boom_kick,  analog_snare, head_snare, hat_closed,  ride,
                                tom,         noise_hat,  clap,         shaker,     corroboree_perc, wood_block,
                                conga,       gated_snare, lofi_kit,    tambourine, drum_follow, timpani};

} // namespace

const group drums = make_group("Percussion", patches);

} // namespace factory
