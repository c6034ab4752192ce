// Bells and mallets: poly, struck and ringing, velocity on the hardness of
// the strike and the mod wheel on the material.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

patch_t bell_tines() {
    builder b("Bell Tines", PINK);
    b.poly().volume(76).envelope(0, 110, 0, 70).reverb(30, 60);
    b.osc(0, "artin_bell", {{"damping", 80}, {"inharmonicity", 100}});
    b.fx(0, "delay", {{"time", 40}, {"feedback", 50}, {"dry_wet", 24}});
    b.wheel(OSC, 0, "inharmonicity", 20);
    b.velocity(OSC, 0, "damping", 80);
    return b.p;
}

patch_t church_bell() {
    builder b("Church Bell", PINK);
    b.poly().volume(70).envelope(0, 118, 0, 90).reverb(40, 80, 40);
    b.osc(0, "artin_bell", {{"damping", 110}, {"inharmonicity", 127}});
    b.osc(1, "sine", {{"semitone", 52}});
    b.general("mix_main", "osc2", 40);
    b.wheel(OSC, 0, "damping", 20);
    return b.p;
}

patch_t marimba() {
    builder b("Marimba", PINK);
    b.poly().volume(127).envelope(0, 80, 0, 40).reverb(24, 50);
    b.osc(0, "strike", {{"timbre", 60}, {"mallet", 20}});
    b.fx(0, "modal_resonator", {{"structure", 20}, {"brightness", 50}, {"damping", 50}, {"position", 30},
                                {"dry_wet", 127}, {"voices", 3}});
    b.wheel(FX, 0, "structure", 110);
    b.velocity(OSC, 0, "timbre", 100);
    b.fx(4, "saturating_amplifier", {{"gain", 127}, {"dry_wet", 127}});
    return b.p;
}

patch_t vibes() {
    builder b("Vibraphone", PINK);
    b.poly().volume(76).envelope(0, 100, 0, 60).reverb(30, 60);
    b.osc(0, "sine").osc(1, "sine", {{"semitone", 112}});
    b.general("mix_main", "osc2", 30);
    b.fx(0, "tremolo", {{"speed", 60}, {"amount", 0}});
    b.wheel(FX, 0, "amount", 127);
    b.velocity(GEN, 2, "osc2", 90);
    return b.p;
}

patch_t glock() {
    builder b("Glockenspiel", PINK);
    b.poly().volume(100).envelope(0, 96, 0, 60).reverb(30, 60);
    b.transpose(12);
    b.osc(0, "strike", {{"timbre", 110}, {"mallet", 10}});
    b.fx(0, "modal_resonator", {{"structure", 70}, {"brightness", 100}, {"damping", 70}, {"dry_wet", 127},
                                {"voices", 3}, {"quality", 2}});
    b.wheel(FX, 0, "damping", 127);
    b.fx(4, "saturating_amplifier", {{"gain", 127}, {"dry_wet", 127}});
    return b.p;
}

patch_t kalimba() {
    builder b("Kalimba", PINK);
    b.poly().volume(80).envelope(0, 86, 0, 40).reverb(26, 50);
    b.osc(0, "artin_fm", {{"modulation_index", 30}, {"harmonicity_ratio", 90}});
    b.mod(0, "env_simple", {{"decay", 36}, {"sustain", 0}});
    b.map(src_mod(0), OSC, 0, "modulation_index", 100);
    b.fx(0, "comb_filter", {{"feedback", 90}, {"dry_wet", 40}});
    b.wheel(FX, 0, "dry_wet", 110);
    return b.p;
}

patch_t steel_drum() {
    builder b("Steel Pan", PINK);
    b.poly().volume(76).envelope(0, 90, 0, 40).reverb(26, 50);
    b.osc(0, "artin_drum", {{"damping", 80}, {"brightness", 60}});
    b.wheel(OSC, 0, "brightness", 120);
    b.velocity(OSC, 0, "damping", 80);
    return b.p;
}

patch_t tubular() {
    builder b("Tubular Bells", PINK);
    b.poly().volume(100).envelope(0, 116, 0, 80).reverb(36, 70);
    b.osc(0, "strike", {{"timbre", 90}, {"mallet", 60}});
    b.fx(0, "modal_resonator", {{"structure", 110}, {"brightness", 80}, {"damping", 100}, {"dry_wet", 127},
                                {"voices", 2}, {"quality", 1}});
    b.wheel(FX, 0, "position", 120);
    b.fx(4, "saturating_amplifier", {{"gain", 64}, {"dry_wet", 127}});
    return b.p;
}

patch_t fm_bell() {
    builder b("FM Crystal", PINK);
    b.poly().volume(76).envelope(0, 106, 0, 70).reverb(36, 70);
    b.osc(0, "artin_fm", {{"modulation_index", 50}, {"harmonicity_ratio", 100}, {"harmonicity_ratio_fine", 70}});
    b.mod(0, "env_simple", {{"decay", 80}, {"sustain", 0}});
    b.map(src_mod(0), OSC, 0, "modulation_index", 80);
    b.wheel(OSC, 0, "harmonicity_ratio", 127);
    return b.p;
}

patch_t music_box() {
    builder b("Music Box", PINK);
    b.poly().volume(74).envelope(0, 90, 0, 50).reverb(30, 60);
    b.transpose(12);
    b.osc(0, "artin_wtbl", {{"wavetable", 127}, {"sweep", 60}});
    b.fx(0, "chorus", {{"dry_wet", 20}, {"modulation_amount", 30}});
    b.wheel(OSC, 0, "sweep", 20);
    return b.p;
}

patch_t ring_bell() {
    builder b("Ring Mod Bell", PINK);
    b.poly().volume(80).envelope(0, 100, 0, 60).reverb(30, 60);
    b.osc(0, "sine");
    b.osc(1, "sine", {{"semitone", 83}, {"fine", 70}});
    b.general("mix_main", "osc2", 0);
    b.general("mix_aux", {{"osc1", 0}, {"osc2", 127}});
    b.fx(0, "ringmod", {{"dry_wet", 70}, {"analog", 1}});
    b.wheel(FX, 0, "dry_wet", 120);
    return b.p;
}

patch_t xylo() {
    builder b("Xylophone", PINK);
    b.poly().volume(127).envelope(0, 70, 0, 30).reverb(24, 50);
    b.osc(0, "strike", {{"timbre", 100}, {"mallet", 0}});
    b.fx(0, "modal_resonator", {{"structure", 10}, {"brightness", 90}, {"damping", 30}, {"dry_wet", 127},
                                {"voices", 3}});
    b.wheel(FX, 0, "damping", 110);
    b.fx(4, "saturating_amplifier", {{"gain", 127}, {"dry_wet", 127}});
    return b.p;
}

patch_t bowl() {
    builder b("Singing Bowl", PINK);
    b.poly().volume(100).envelope(30, 116, 0, 90).reverb(40, 80);
    b.osc(0, "bow", {{"timbre", 40}, {"pressure", 70}});
    b.fx(0, "modal_resonator", {{"structure", 100}, {"brightness", 40}, {"damping", 110}, {"dry_wet", 127},
                                {"voices", 2}});
    b.wheel(FX, 0, "brightness", 127);
    b.pressure(OSC, 0, "pressure", 110);
    b.fx(4, "saturating_amplifier", {{"gain", 127}, {"dry_wet", 127}});
    return b.p;
}

patch_t gamelan() {
    builder b("Gamelan Gong", PINK);
    b.poly().volume(76).envelope(0, 110, 0, 80).reverb(36, 70);
    b.osc(0, "artin_bell", {{"damping", 100}, {"inharmonicity", 70}});
    b.fx(0, "filter_bank", {{"semitone_2", 76}, {"semitone_3", 83}, {"semitone_4", 88},
                            {"level_1", 40}, {"level_2", 30}, {"level_3", 24}, {"level_4", 20}, {"dry_wet", 80}});
    b.wheel(FX, 0, "dry_wet", 20);
    return b.p;
}

patch_t celesta() {
    builder b("Celesta", PINK);
    b.poly().volume(80).envelope(0, 90, 0, 50).reverb(30, 60);
    b.transpose(12);
    b.osc(0, "triangle").osc(1, "sine", {{"semitone", 88}});
    b.general("mix_main", "osc2", 40);
    b.fx(0, "simple_eq", {{"low_pass", 110}, {"dry_wet", 127}});
    b.wheel(FX, 0, "low_pass", 44);
    b.velocity(GEN, 2, "osc2", 80);
    return b.p;
}

const description patches[] = {bell_tines, church_bell, marimba,   vibes,     glock,
                                kalimba,    steel_drum,  tubular,   fm_bell,   music_box,
                                ring_bell,  xylo,        bowl,      gamelan,   celesta};

} // namespace

const group bells = make_group("Bells and mallets", patches);

} // namespace factory
