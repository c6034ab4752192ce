// Brass and winds: mono or legato, breath on aftertouch, the mod wheel on
// vibrato or growl.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

patch_t trumpet() {
    builder b("Trumpet", ORANGE);
    b.mono(6).volume(110).envelope(16, 60, 64, 30, 40).reverb(26, 50);
    b.osc(0, "brass", {{"timbre", 70}, {"drive", 60}, {"reflection", 60}});
    b.fx(0, "simple_eq", {{"low_pass", 127}, {"dry_wet", 127}});
    b.wheel(OSC, 0, "growl", 110);
    b.wheel(FX, 0, "low_pass", 30);
    b.pressure(OSC, 0, "drive", 110);
    return b.p;
}

patch_t tuba() {
    builder b("Tuba", ORANGE);
    b.mono(6).transpose(-12).volume(100).envelope(20, 60, 64, 30, 40).reverb(26, 50);
    b.osc(0, "bass_brass", {{"timbre", 50}, {"drive", 60}, {"reflection", 70}});
    b.fx(0, "simple_eq", {{"low_pass", 127}, {"dry_wet", 127}});
    b.wheel(OSC, 0, "timbre", 127);
    b.wheel(OSC, 0, "growl", 110);
    b.wheel(FX, 0, "low_pass", 30);
    b.pressure(OSC, 0, "drive", 110);
    return b.p;
}

patch_t flute() {
    builder b("Concert Flute", ORANGE);
    b.mono(8).volume(68).envelope(20, 60, 110, 30);
    b.general("reverb", "bypass", 1); // the model takes the whole budget
    b.osc(0, "flute");
    b.fx(0, "tremolo", {{"speed", 60}, {"amount", 0}});
    b.wheel(FX, 0, "amount", 110);
    b.pressure(OSC, 0, "growl", 100);
    return b.p;
}

patch_t alto_sax() {
    builder b("Pocket Alto Sax", ORANGE);
    b.mono(6).volume(84).envelope(14, 60, 110, 30);
    b.general("reverb", "bypass", 1); // the model takes the whole budget
    b.osc(0, "pocketsax", {{"timbre", 70}, {"noise", 30}, {"color", 60}});
    b.wheel(OSC, 0, "growl", 110);
    b.pressure(OSC, 0, "timbre", 110);
    return b.p;
}

patch_t clarinet() {
    builder b("Cylinder Reed", ORANGE);
    b.mono(6).volume(84).envelope(14, 60, 110, 30);
    b.general("reverb", "bypass", 1); // the model takes the whole budget
    b.osc(0, "cylysax", {{"timbre", 60}, {"noise", 20}, {"color", 50}});
    b.wheel(OSC, 0, "color", 120);
    b.pressure(OSC, 0, "noise", 100);
    return b.p;
}

patch_t reed_one() {
    builder b("Windlark Reed", ORANGE);
    // A nearly full breath whatever the touch (the reed's pitch rises as the
    // breath weakens); the touch sets the loudness at the amplifier.
    b.mono(6).volume(84).envelope(14, 60, 127, 30, 95).reverb(26, 50);
    b.osc(0, "windlark", {{"preset", 0}, {"noise", 20}});
    b.wheel(OSC, 0, "noise", 127);
    b.pressure(OSC, 0, "loss_filter", 100);
    b.fx(0, "vca", {{"level", 0}});
    b.velocity(FX, 0, "level", 127);
    return b.p;
}

patch_t wl_flute() {
    builder b("Windlark Flute", ORANGE);
    b.mono(6).volume(84).envelope(20, 60, 110, 30).reverb(30, 60);
    b.osc(0, "windlark", {{"preset", 1}, {"noise", 40}});
    b.wheel(OSC, 0, "noise", 120);
    b.pressure(OSC, 0, "am_depth", 100);
    // The model takes the level as breath; the touch sets the loudness here.
    b.fx(0, "vca", {{"level", 30}});
    b.velocity(FX, 0, "level", 127);
    return b.p;
}

patch_t duduk() {
    builder b("Duduk", ORANGE);
    b.mono(10).volume(84).envelope(24, 60, 110, 40).reverb(30, 60);
    b.osc(0, "windlark", {{"preset", 2}, {"noise", 10}});
    b.wheel(OSC, 0, "noise", 127);
    b.pressure(OSC, 0, "growl", 90);
    // The model takes the level as breath; the touch sets the loudness here.
    b.fx(0, "vca", {{"level", 30}});
    b.velocity(FX, 0, "level", 127);
    return b.p;
}

patch_t breezelink() {
    builder b("Breezelink", ORANGE);
    b.mono(8).volume(84).envelope(20, 60, 110, 30).reverb(30, 60);
    b.osc(0, "windlark", {{"preset", 3}});
    b.wheel(OSC, 0, "am_depth", 120);
    // The model takes the level as breath; the touch sets the loudness here.
    b.fx(0, "vca", {{"level", 30}});
    b.velocity(FX, 0, "level", 127);
    return b.p;
}

patch_t pan_flute() {
    builder b("Pan Flute", ORANGE);
    b.mono(8).volume(84).envelope(20, 60, 110, 40).reverb(36, 70);
    b.osc(0, "artin_flut", {{"pressure", 40}, {"geometry", 50}});
    // The flute speaks at its own level whatever the breath, so the envelope
    // and the touch shape it at the mixer.
    b.general("mix_main", "osc1", 0);
    b.map(SRC_VELENV, GEN, 2, "osc1", 127);
    b.wheel(OSC, 0, "pressure", 120);
    b.vibrato(0, 62, 14, SRC_PRESSURE);
    return b.p;
}

patch_t reed_blow() {
    builder b("Blown Reed", ORANGE);
    b.mono(8).volume(84).envelope(16, 60, 110, 30).reverb(26, 50);
    b.osc(0, "artin_blow", {{"pressure", 40}, {"geometry", 40}});
    b.wheel(OSC, 0, "geometry", 120);
    b.pressure(OSC, 0, "pressure", 110);
    return b.p;
}

patch_t bagpipe() {
    builder b("Highland Pipes", ORANGE);
    b.mono().volume(78).envelope(10, 0, 127, 30).reverb(30, 60);
    b.osc(0, "bagpipe", {{"drone", 90}});
    // The wheel lets the drones go and turns the chanter's reed hollow.
    b.wheel(OSC, 0, "drone", 0);
    b.wheel(OSC, 0, "color", 0);
    b.pressure(OSC, 0, "timbre", 110);
    return b.p;
}

patch_t harmonica() {
    builder b("Harmonica", ORANGE);
    b.poly().volume(78).envelope(10, 60, 110, 24).reverb(20, 40);
    b.osc(0, "melodica", {{"timbre", 90}, {"color", 30}});
    b.fx(0, "tremolo", {{"speed", 66}, {"amount", 0}});
    b.wheel(FX, 0, "amount", 110);
    return b.p;
}

patch_t breath_tube() {
    builder b("Breath Tube", ORANGE);
    b.mono(6).volume(50).envelope(20, 60, 110, 40).reverb(30, 60);
    b.osc(0, "wind", {{"timbre", 30}, {"flow", 70}, {"color", 60}});
    // The breath is noise: a lightly damped tube keeps its resonance narrow,
    // so that the tube, not the noise, sets the pitch.
    b.fx(0, "string_resonator", {{"structure", 0}, {"brightness", 127}, {"damping", 30}, {"dry_wet", 127}});
    b.wheel(OSC, 0, "flow", 20);
    b.pressure(OSC, 0, "timbre", 110);
    return b.p;
}

patch_t synth_brass() {
    builder b("Synth Brass", ORANGE);
    b.poly().volume(64).envelope(20, 60, 110, 30).reverb(24, 50);
    b.osc(0, "sawtooth").osc(1, "sawtooth", {{"fine", 70}});
    b.mod(0, "env", {{"attack", 30}, {"decay", 60}, {"sustain", 70}, {"release", 30}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 56}, {"resonance", 20}});
    b.map(src_mod(0), FX, 0, "cutoff", 100);
    b.wheel(FX, 0, "cutoff", 100);
    b.pressure(FX, 0, "cutoff", 90);
    return b.p;
}

const description patches[] = {trumpet,    tuba,      flute,    alto_sax,  clarinet,
                                reed_one,   wl_flute,  duduk,    breezelink, pan_flute,
                                reed_blow,  bagpipe,   harmonica, breath_tube, synth_brass};

} // namespace

const group winds = make_group("Brass and winds", patches);

} // namespace factory
