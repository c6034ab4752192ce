// Plucks and strings: poly, plucked decays and bowed swells, the mod wheel on
// the position or brightness of the string.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

// The last number in a wheel or pressure call is the value the parameter reaches at full travel,
// not an amount added to it: here the damping rests at 70 and goes to 120 with the wheel fully up.
// A target below the resting value therefore turns the parameter down.
patch_t plucked_string() {
    builder b("Plucked String", GREEN);
    b.poly().volume(84).envelope(0, 96, 0, 50).reverb(30, 60);
    b.osc(0, "artin_pluk", {{"damping", 70}, {"position", 40}});
    b.fx(0, "reverb", {{"dry_wet", 30}, {"time", 60}});
    b.velocity(OSC, 0, "position", 40);
    b.wheel(OSC, 0, "damping", 120);
    return b.p;
}

patch_t nylon() {
    builder b("Nylon Guitar", GREEN);
    b.poly().volume(84).envelope(0, 96, 0, 50).reverb(26, 50);
    b.osc(0, "strike", {{"timbre", 40}, {"mallet", 70}});
    // The strike is the exciter and the resonator is the string. With dry_wet at 127 the mallet is
    // heard through the string, not beside it, so lowering the mix would let the bare knock
    // through.
    b.fx(0, "string_resonator", {{"structure", 0}, {"brightness", 60}, {"damping", 80}, {"position", 30},
                                 {"dry_wet", 127}, {"voices", 3}});
    b.wheel(FX, 0, "brightness", 120);
    // Touch changes the exciter before it reaches the string: timbre goes from 40 to 80, so a
    // harder note is brighter as well as louder.
    b.velocity(OSC, 0, "timbre", 80);
    return b.p;
}

patch_t sitar() {
    builder b("Sitar Strings", GREEN);
    b.poly().volume(110).envelope(0, 104, 0, 60).reverb(26, 60);
    b.osc(0, "strike", {{"timbre", 90}, {"mallet", 90}});
    b.fx(0, "string_resonator", {{"structure", 50}, {"brightness", 110}, {"damping", 90}, {"position", 10},
                                 {"dry_wet", 127}, {"voices", 3}});
    // The wheel works downward here, from 110 to 30, so the bright buzz is the resting sound and
    // the wheel darkens it.
    b.wheel(FX, 0, "brightness", 30);
    // Gain and volume both bear on the final loudness, and the gain also sets how hard the sound
    // saturates. After changing one, check the other.
    b.fx(4, "saturating_amplifier", {{"gain", 64}, {"dry_wet", 127}});
    return b.p;
}

patch_t harp() {
    builder b("Concert Harp", GREEN);
    b.poly().volume(100).envelope(0, 100, 0, 60).reverb(36, 70);
    b.osc(0, "artin_pluk", {{"damping", 80}, {"position", 60}});
    b.fx(0, "simple_eq", {{"low_pass", 110}, {"dry_wet", 127}});
    b.wheel(OSC, 0, "position", 10);
    return b.p;
}

patch_t cello() {
    builder b("Solo Cello", GREEN);
    // One voice, played an octave below the key.
    b.mono(8).transpose(-12).volume(84).envelope(40, 60, 110, 40).reverb(30, 60);
    b.osc(0, "artin_bowd", {{"friction", 60}, {"position", 40}});
    b.vibrato(0, 60, 20);
    b.wheel(OSC, 0, "position", 110); // the bow moves toward the bridge
    b.pressure(OSC, 0, "friction", 110);
    return b.p;
}

patch_t violin() {
    builder b("Bowed Violin", GREEN);
    b.mono(6).volume(40).envelope(40, 60, 110, 40).reverb(30, 60);
    b.osc(0, "bow", {{"timbre", 80}, {"pressure", 100}});
    // The bow is noise: a lightly damped string keeps its resonance narrow,
    // so that the string, not the noise, sets the pitch.
    b.fx(0, "string_resonator", {{"structure", 0}, {"brightness", 127}, {"damping", 25}, {"dry_wet", 127}});
    // The fourth argument puts the vibrato on pressure, which leaves the wheel to the bow's
    // timbre.
    b.vibrato(0, 62, 16, SRC_PRESSURE);
    b.wheel(OSC, 0, "timbre", 40);
    return b.p;
}

patch_t string_ens() {
    builder b("String Ensemble", GREEN);
    b.poly().volume(62).envelope(60, 80, 110, 70).reverb(36, 70);
    b.osc(0, "artin_wtbl", {{"wavetable", 50}, {"sweep", 60}});
    b.osc(1, "sawtooth", {{"fine", 70}});
    // The mixer counts oscillators from one while osc() counts from zero, so "osc2" is the
    // sawtooth set by osc(1) above.
    b.general("mix_main", "osc2", 70);
    b.fx(0, "filter_ladder", {{"mode", 1}, {"cutoff", 84}});
    b.fx(1, "chorus", {{"dry_wet", 50}, {"modulation_amount", 60}});
    b.wheel(FX, 0, "cutoff", 110);
    b.pressure(OSC, 0, "sweep", 100);
    return b.p;
}

patch_t pizzicato() {
    builder b("Pizzicato", GREEN);
    // With sustain at 0 the note dies away even while the key is held. The decay of 70 and release
    // of 30, against 96 and 50 in plucked_string, are what make this one short.
    b.poly().volume(84).envelope(0, 70, 0, 30).reverb(30, 60);
    b.osc(0, "artin_pluk", {{"damping", 40}, {"position", 50}});
    b.wheel(OSC, 0, "damping", 110);
    return b.p;
}

patch_t koto() {
    builder b("Koto", GREEN);
    b.poly().volume(84).envelope(0, 96, 0, 50).reverb(30, 60);
    b.osc(0, "artin_pluk", {{"damping", 90}, {"position", 20}});
    b.fx(0, "comb_filter", {{"feedback", 100}, {"semitone", 76}, {"dry_wet", 30}});
    b.wheel(FX, 0, "dry_wet", 110);
    // map() takes its source as an argument, so the pluck position can follow the bend while the
    // wheel brings in the comb filter.
    b.map(SRC_BEND, OSC, 0, "position", 90);
    return b.p;
}

patch_t banjo() {
    builder b("Banjo Twang", GREEN);
    b.poly().volume(110).envelope(0, 80, 0, 30).reverb(20, 40);
    b.osc(0, "artin_pluk", {{"damping", 60}, {"position", 10}});
    b.fx(0, "filter_svf", {{"mode", 1}, {"cutoff", 100}, {"resonance", 40}, {"dry_wet", 80}});
    b.wheel(FX, 0, "cutoff", 20);
    // One wheel drives two targets in opposite directions: the cutoff falls from 100 to 20 as the
    // position rises from 10 to 100.
    b.wheel(OSC, 0, "position", 100);
    return b.p;
}

patch_t dulcimer() {
    builder b("Dulcimer", GREEN);
    b.poly().volume(115).envelope(0, 104, 0, 60).reverb(30, 60);
    b.osc(0, "strike", {{"timbre", 100}, {"mallet", 40}});
    b.fx(0, "string_resonator", {{"structure", 0}, {"brightness", 120}, {"damping", 96}, {"dry_wet", 127},
                                 {"voices", 2}});
    b.wheel(FX, 0, "brightness", 20);
    b.fx(4, "saturating_amplifier", {{"gain", 127}, {"dry_wet", 127}});
    return b.p;
}

patch_t synth_pluck() {
    builder b("Synth Pluck", GREEN);
    b.poly().volume(78).envelope(0, 70, 0, 36).reverb(26, 50);
    b.osc(0, "sawtooth", {{"fine", 62}}).osc(1, "square", {{"fine", 66}});
    // src_mod(0) below refers to this slot by its number, so moving the envelope to another slot
    // means changing the map too. The envelope lifts the cutoff from 50 toward 110, and since its
    // sustain is 0 the filter closes again under a held key.
    b.mod(0, "env_simple", {{"decay", 40}, {"sustain", 0}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 50}, {"resonance", 10}});
    b.map(src_mod(0), FX, 0, "cutoff", 110);
    b.fx(1, "pingpong_delay_sync", {{"time", DIV1_8}, {"feedback", 50}, {"dry_wet", 30}});
    b.wheel(FX, 0, "cutoff", 90);
    return b.p;
}

patch_t bowed_string() {
    builder b("Bowed Bass Str", GREEN);
    b.mono(6).transpose(-12).volume(84).envelope(40, 60, 110, 40).reverb(30, 60);
    b.osc(0, "artin_bowd", {{"friction", 80}, {"position", 20}});
    b.fx(0, "simple_eq", {{"low_pass", 90}, {"dry_wet", 127}});
    b.wheel(OSC, 0, "position", 110);
    return b.p;
}

patch_t mandolin() {
    builder b("Tremolo Mandolin", GREEN);
    b.poly().volume(84).envelope(0, 80, 40, 40, 40).reverb(26, 50);
    // The clock plucks the string again on each sixteenth while the key is down. That is why the
    // envelope sustains at 40 and not at 0 as in the other plucks: at 0 the later strokes would
    // fade into silence.
    b.osc(0, "artin_pluk", {{"damping", 75}, {"position", 30}, {"trigger", TRIG_DIV1_16}});
    b.wheel(OSC, 0, "position", 110);
    return b.p;
}

patch_t electric_gtr() {
    builder b("Clean Electric", GREEN);
    b.poly().volume(82).envelope(0, 100, 0, 40).reverb(26, 50);
    b.osc(0, "electrofuse", {{"timbre", 30}, {"dampen", 40}});
    b.fx(0, "chorus", {{"dry_wet", 30}, {"modulation_amount", 40}});
    b.wheel(OSC, 0, "dampen", 127);
    return b.p;
}

patch_t muted_gtr() {
    builder b("Palm Muted Gtr", GREEN);
    b.poly().volume(82).envelope(0, 60, 0, 20);
    b.osc(0, "electrofuse", {{"timbre", 50}, {"dampen", 100}});
    b.fx(0, "noise_gate", {{"threshold", 40}, {"release", 60}});
    // The mute is the resting state. The wheel takes dampen from 100 to 0 and lets the string
    // ring, the reverse of electric_gtr, where it goes from 40 up to 127.
    b.wheel(OSC, 0, "dampen", 0);
    return b.p;
}

// The patch functions have internal linkage, so this table is their way out of the file: a new
// patch must be added here to join the group.
const description patches[] = {plucked_string, nylon,     sitar,      harp,         cello,       violin,
                                string_ens,     pizzicato, koto,       banjo,        dulcimer,    synth_pluck,
                                bowed_string,   mandolin,  electric_gtr, muted_gtr};

} // namespace

// Defined after the table because objects in one file are initialized in order of definition. A
// const at namespace scope is private to its file unless declared extern beforehand.
const group plucks = make_group("Plucks and strings", patches);

} // namespace factory
