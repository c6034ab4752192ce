// Basses: mono, most with a short glide, the mod wheel opening the filter.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

patch_t sub_floor() {
    builder b("Sub Floor", BLUE);
    b.mono(12).transpose(-12).volume(92).envelope(2, 60, 110, 20);
    b.osc(0, "artin_sub", {{"sub", 110}, {"pwm", 40}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 62}, {"resonance", 30}});
    b.wheel(FX, 0, "cutoff", 110);
    b.pressure(FX, 0, "resonance", 100);
    return b.p;
}

patch_t acid_line() {
    builder b("Acid Line", BLUE);
    b.mono(20).transpose(-12).volume(88).envelope(0, 40, 100, 12);
    b.osc(0, "sawtooth");
    b.mod(0, "env_simple", {{"attack", 0}, {"decay", 44}, {"sustain", 20}, {"release", 20}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 50}, {"resonance", 90}, {"keyfollow", 90}});
    b.fx(1, "drive", {{"drive", 70}, {"dry_wet", 80}, {"oversampling", 1}});
    b.map(src_mod(0), FX, 0, "cutoff", 110);
    b.wheel(FX, 0, "resonance", 100);
    b.velocity(FX, 0, "cutoff", 80);
    return b.p;
}

patch_t round_moog() {
    builder b("Round Analog", BLUE);
    b.mono(10).transpose(-12).volume(84).envelope(1, 50, 100, 18);
    b.osc(0, "va", {{"waveform", 64}});
    b.osc(1, "va", {{"waveform", 96}, {"semitone", 52}, {"fine", 66}});
    b.general("mix_main", "osc2", 90);
    b.mod(0, "env_simple", {{"decay", 50}, {"sustain", 40}, {"release", 20}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 48}, {"resonance", 40}});
    b.map(src_mod(0), FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "cutoff", 105);
    return b.p;
}

patch_t fm_bass() {
    builder b("FM Slap Bass", BLUE);
    b.mono().transpose(-12).volume(86).envelope(0, 56, 60, 16);
    b.osc(0, "artin_fm", {{"modulation_index", 50}, {"harmonicity_ratio", 64}});
    b.mod(0, "env_simple", {{"decay", 36}, {"sustain", 10}, {"release", 10}});
    b.map(src_mod(0), OSC, 0, "modulation_index", 100);
    b.wheel(OSC, 0, "harmonicity_ratio", 90);
    b.velocity(OSC, 0, "modulation_index", 90);
    return b.p;
}

patch_t reese() {
    builder b("Reese Growl", BLUE);
    b.mono(16).transpose(-12).volume(80).envelope(4, 60, 110, 24);
    b.osc(0, "sawtooth", {{"fine", 62}});
    b.osc(1, "sawtooth", {{"fine", 66}});
    b.mod(0, "lfo", {{"rate", 30}, {"shape", 1}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 66}, {"resonance", 20}});
    b.fx(1, "phaser", {{"rate", 40}, {"feedback", 70}, {"dry_wet", 60}});
    b.map(src_mod(0), FX, 0, "cutoff", 80);
    b.wheel(FX, 0, "cutoff", 110);
    b.pressure(FX, 1, "feedback", 100);
    return b.p;
}

patch_t wobble() {
    builder b("Wobble Sync", BLUE);
    b.mono(8).transpose(-12).volume(82).envelope(0, 60, 110, 20);
    b.osc(0, "artin_sawsqr", {{"waveform", 40}});
    b.osc(1, "sine", {{"semitone", 52}});
    b.mod(0, "lfo_sync", {{"period", DIV1_8}, {"shape", 0}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 40}, {"resonance", 70}});
    b.map(src_mod(0), FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "cutoff", 100);
    return b.p;
}

patch_t pick_bass() {
    builder b("Picked Bass", BLUE);
    b.mono().transpose(-12).volume(100).envelope(0, 70, 50, 16);
    b.osc(0, "artin_pluk", {{"damping", 80}, {"position", 30}});
    b.fx(0, "compressor", {{"threshold", 80}, {"ratio", 60}, {"makeup_gain", 30}});
    b.fx(1, "simple_eq", {{"low_pass", 90}, {"dry_wet", 127}});
    b.wheel(FX, 1, "low_pass", 110);
    b.velocity(OSC, 0, "position", 40);
    return b.p;
}

patch_t dist_bass() {
    builder b("Fuzz Bass", BLUE);
    b.mono(6).transpose(-12).volume(74).envelope(0, 40, 100, 16);
    b.osc(0, "artin_morph", {{"waveform", 80}, {"tone", 90}});
    b.fx(0, "saturating_amplifier", {{"gain", 70}, {"dry_wet", 100}, {"oversampling", 1}});
    b.fx(1, "filter_svf", {{"mode", 0}, {"cutoff", 80}, {"resonance", 30}});
    b.wheel(OSC, 0, "tone", 127);
    b.pressure(FX, 0, "gain", 100);
    return b.p;
}

patch_t deep_sine() {
    builder b("Deep 808 Sine", BLUE);
    b.mono(30).transpose(-12).volume(86).envelope(0, 90, 70, 30);
    b.osc(0, "sine");
    b.osc(1, "triangle", {{"semitone", 76}});
    b.general("mix_main", "osc2", 30);
    b.fx(0, "drive", {{"drive", 40}, {"dry_wet", 50}});
    b.wheel(FX, 0, "drive", 127);
    b.wheel(GEN, 2, "osc2", 80);
    return b.p;
}

patch_t sync_bass() {
    builder b("Sync Punch Bass", BLUE);
    b.mono(10).transpose(-12).volume(80).envelope(0, 50, 100, 16);
    b.osc(0, "artin_sync", {{"sync", 80}, {"waveform", 1}, {"balance", 20}});
    b.mod(0, "env_simple", {{"decay", 40}, {"sustain", 0}});
    b.map(src_mod(0), OSC, 0, "sync", 100);
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 90}});
    b.wheel(FX, 0, "cutoff", 30);
    return b.p;
}

patch_t wt_bass() {
    builder b("Table Bass", BLUE);
    b.mono(8).transpose(-12).volume(90).envelope(0, 60, 100, 16);
    b.osc(0, "artin_wtbl", {{"wavetable", 96}, {"sweep", 20}});
    b.mod(0, "env_simple", {{"decay", 50}, {"sustain", 30}});
    b.map(src_mod(0), OSC, 0, "sweep", 90);
    b.wheel(OSC, 0, "sweep", 120);
    b.fx(0, "compressor", {{"threshold", 84}, {"ratio", 50}});
    return b.p;
}

patch_t saw_fm_bass() {
    builder b("Saw FM Bass", BLUE);
    b.mono(14).transpose(-12).volume(82).envelope(0, 60, 100, 16);
    b.osc(0, "meow", {{"index", 40}, {"feedback", 20}, {"crossfade", 90}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 76}, {"resonance", 20}});
    b.wheel(FX, 0, "cutoff", 120);
    b.pressure(OSC, 0, "feedback", 100);
    return b.p;
}

patch_t comb_bass() {
    builder b("Hollow Comb Bass", BLUE);
    b.mono(10).transpose(-12).volume(84).envelope(0, 60, 100, 18);
    b.osc(0, "artin_sawcomb", {{"tuning", 76}, {"feedback", 90}});
    b.wheel(OSC, 0, "feedback", 20);
    b.fx(0, "filter_svf", {{"mode", 0}, {"cutoff", 90}});
    return b.p;
}

patch_t rubber() {
    builder b("Rubber Bass", BLUE);
    b.mono(24).transpose(-12).volume(90).envelope(0, 50, 90, 14);
    b.osc(0, "square", {{"pulse_width", 40}});
    b.mod(0, "env_simple", {{"decay", 40}, {"sustain", 0}});
    b.mod(1, "spring_damper", {{"input", src_mod(0)}, {"damping", 30}, {"stiffness", 70}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 50}, {"resonance", 60}});
    b.map(src_mod(1), FX, 0, "cutoff", 100);
    b.wheel(OSC, 0, "pulse_width", 30);
    b.wheel(FX, 0, "resonance", 100);
    return b.p;
}

patch_t fold_bass() {
    builder b("Fold Bass", BLUE);
    b.mono(8).transpose(-12).volume(84).envelope(0, 60, 100, 16);
    b.osc(0, "artin_fold", {{"fold", 40}, {"waveform", 30}});
    b.mod(0, "env_simple", {{"decay", 48}, {"sustain", 20}});
    b.map(src_mod(0), OSC, 0, "fold", 90);
    b.wheel(OSC, 0, "fold", 110);
    return b.p;
}

patch_t csaw_bass() {
    builder b("CSAW Mono Bass", BLUE);
    b.mono(12).transpose(-12).volume(86).envelope(0, 56, 100, 16);
    b.osc(0, "artin_csaw", {{"notch_width", 40}, {"discontinuity_depth", 90}});
    b.fx(0, "filter_ladder", {{"mode", 2}, {"cutoff", 70}, {"resonance", 50}});
    b.wheel(FX, 0, "cutoff", 110);
    b.wheel(OSC, 0, "notch_width", 100);
    return b.p;
}

patch_t boost_bass() {
    builder b("Dub Bass", BLUE);
    b.mono().transpose(-12).volume(88).envelope(1, 70, 90, 30);
    b.osc(0, "triangle");
    b.osc(1, "sine", {{"semitone", 52}});
    b.fx(0, "booster", {{"sensitivity", 80}, {"boost", 80}});
    b.fx(1, "delay_sync", {{"time", DIV1_4T}, {"feedback", 60}, {"dry_wet", 30}, {"damping", 90}});
    b.wheel(FX, 1, "dry_wet", 110);
    return b.p;
}

patch_t crossfold_bass() {
    builder b("Cross Fold Bass", BLUE);
    b.mono(6).transpose(-12).volume(80).envelope(0, 50, 100, 16);
    b.osc(0, "sawtooth");
    b.osc(1, "sine", {{"semitone", 76}});
    b.general("mix_main", "osc2", 0);
    b.general("mix_aux", {{"osc1", 0}, {"osc2", 127}});
    b.fx(0, "crossfolder", {{"gain", 24}, {"gain2", 20}, {"fold", 40}, {"dry_wet", 100}});
    b.fx(1, "filter_ladder", {{"mode", 3}, {"cutoff", 84}});
    b.wheel(FX, 0, "fold", 127);
    return b.p;
}

// The first programs are built from the basic waveforms, so they play on
// every build: the host and processor tests switch between them.
const description patches[] = {acid_line, deep_sine,  reese,     rubber,    boost_bass, wobble,
                                crossfold_bass, sub_floor, round_moog, fm_bass, pick_bass, dist_bass,
                                sync_bass, wt_bass,   saw_fm_bass, comb_bass, fold_bass, csaw_bass};

} // namespace

const group basses = make_group("Basses", patches);

} // namespace factory
