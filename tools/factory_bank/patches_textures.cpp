// Textures: grains, particles and noise that move by themselves; the mod
// wheel on density or movement.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

// The wheel and the pressure split the cloud between them: the wheel scatters the grains, with
// randomization from 20 to 120, and the pressure packs them closer, with density from 60 to 110.
patch_t sine_cloud() {
    builder b("Sine Grain Cloud", TEAL);
    b.poly().volume(80).envelope(50, 80, 110, 70).reverb(40, 80);
    b.osc(0, "artin_clou", {{"density", 60}, {"randomization", 20}});
    b.wheel(OSC, 0, "randomization", 120);
    b.pressure(OSC, 0, "density", 110);
    return b.p;
}

patch_t granular_pad() {
    builder b("Granular Haze", TEAL);
    b.poly().volume(70).envelope(40, 80, 110, 70).reverb(36, 70);
    b.osc(0, "sawtooth").osc(1, "triangle", {{"semitone", 76}});
    // Both oscillators pass through the grains. At a mix of 80 some of the plain sound remains,
    // which keeps the pitch clear until the wheel takes the mix to 127.
    b.fx(0, "granular_processor", {{"position", 40}, {"size", 60}, {"density", 50}, {"random", 1},
                                   {"dry_wet", 80}, {"diffusion", 60}});
    b.wheel(FX, 0, "dry_wet", 127);
    b.wheel(FX, 0, "pitch", 127);
    // Pressure works downward, shrinking the grains from 60 to 20, so pressing harder breaks the
    // haze into finer pieces.
    b.pressure(FX, 0, "size", 20);
    return b.p;
}

patch_t reverse_grains() {
    builder b("Reverse Grains", TEAL);
    b.poly().volume(74).envelope(20, 80, 110, 60).reverb(36, 70);
    b.osc(0, "artin_wtbl", {{"wavetable", 120}});
    // Feedback sends the reversed grains through the processor again, so raising it thickens the
    // tail and lengthens it.
    b.fx(0, "granular_processor", {{"position", 80}, {"size", 80}, {"density", 40}, {"reverse", 1},
                                   {"dry_wet", 90}, {"feedback", 30}});
    b.wheel(FX, 0, "density", 110);
    return b.p;
}

patch_t particle_rain() {
    builder b("Particle Rain", TEAL);
    b.poly().volume(74).envelope(30, 80, 110, 60).reverb(40, 80);
    b.osc(0, "artin_prtc", {{"density", 50}, {"randomization", 110}});
    // The wheel thickens the rain and gathers its drops toward the note.
    b.wheel(OSC, 0, "density", 120);
    b.wheel(OSC, 0, "randomization", 0);
    return b.p;
}

patch_t digital_loop() {
    builder b("Clocked Loops", TEAL);
    b.poly().volume(70).envelope(0, 80, 110, 40);
    b.osc(0, "artin_clkn", {{"cycle_length", 40}, {"quantization", 80}});
    b.fx(0, "filter_svf", {{"mode", 0}, {"cutoff", 96}});
    b.wheel(OSC, 0, "cycle_length", 127);
    return b.p;
}

patch_t modem() {
    builder b("Modem Chatter", TEAL);
    b.poly().volume(70).envelope(0, 80, 110, 40);
    b.osc(0, "artin_qpsk", {{"baud_rate", 60}, {"modulation", 40}});
    // One chaotic step per sixteenth gives the modulation a new value in time with the clock,
    // which makes the chatter irregular in content but regular in rhythm.
    b.mod(0, "chaotic_map", {{"equation", 20}, {"trigger", TRIG_DIV1_16}});
    b.map(src_mod(0), OSC, 0, "modulation", 127);
    b.wheel(OSC, 0, "baud_rate", 120);
    return b.p;
}

patch_t wind_noise() {
    builder b("Desert Wind", TEAL);
    b.poly().volume(84).envelope(60, 80, 110, 70).reverb(40, 70);
    b.osc(0, "artin_nois", {{"resonance", 100}, {"mode", 50}});
    b.mod(0, "slow_lfo", {{"period", 3}, {"shape", 4}});
    // Rounds off the slow LFO so that the pitch of the wind glides. The oscillator is mapped to
    // this slot and not to the raw LFO in slot 0.
    b.mod(1, "smooth", {{"input", src_mod(0)}, {"rise_time", 80}, {"fall_time", 80}});
    b.map(src_mod(1), OSC, 0, "semitone", 90);
    // Less resonance means less pitch: the wheel goes from 100 to 20 and turns the whistle into
    // broad noise.
    b.wheel(OSC, 0, "resonance", 20);
    return b.p;
}

patch_t noise_sweep() {
    builder b("Filtered Noise", TEAL);
    b.poly().volume(66).envelope(40, 80, 110, 60).reverb(36, 70);
    b.osc(0, "noise");
    // Noise has no pitch of its own. The high resonance makes the filter ring, and full key
    // following moves that ring with the note, so lowering either one weakens the tuning.
    b.fx(0, "filter_ladder", {{"mode", 8}, {"cutoff", 70}, {"resonance", 90}, {"keyfollow", 127}});
    b.mod(0, "lfo", {{"rate", 24}, {"shape", 1}});
    b.map(src_mod(0), FX, 0, "cutoff", 90);
    b.wheel(FX, 0, "resonance", 20);
    return b.p;
}

patch_t xor_texture() {
    builder b("XOR Grit", TEAL);
    b.poly().volume(70).envelope(0, 80, 110, 40);
    b.osc(0, "sawtooth");
    b.osc(1, "square", {{"semitone", 71}});
    // The square is taken out of the main mix and sent to the aux mix, where the sawtooth is
    // silent. The two signals stay apart on their way to the effects, so setting this above 0
    // would let the square be heard directly.
    b.general("mix_main", "osc2", 0);
    b.general("mix_aux", {{"osc1", 0}, {"osc2", 127}});
    b.fx(0, "xormod", {{"bits", 60}, {"dry_wet", 60}});
    b.fx(1, "filter_svf", {{"mode", 0}, {"cutoff", 100}});
    b.wheel(FX, 0, "dry_wet", 127);
    return b.p;
}

patch_t bouncing() {
    builder b("Bouncing Ball", TEAL);
    b.poly().volume(80).envelope(0, 80, 110, 60).reverb(30, 60);
    b.osc(0, "artin_fm", {{"modulation_index", 30}});
    // The bounces come closer together and lower as the ball loses energy, and each one pushes the
    // modulation index from 30 toward 120. The restitution sets how much height survives a bounce,
    // and so how long the motion lasts.
    b.mod(0, "bouncing_ball", {{"dt", 70}, {"restitution_coef", 100}});
    b.map(src_mod(0), OSC, 0, "modulation_index", 120);
    b.wheel(OSC, 0, "harmonicity_ratio", 110);
    return b.p;
}

patch_t timbre_watch() {
    builder b("Timbre Watcher", TEAL);
    b.poly().volume(90).envelope(20, 80, 110, 40).reverb(30, 60);
    b.osc(0, "artin_wmap", {{"xpos", 100}});
    // The cutoff follows a measure of the sound and not an envelope or a clock, so turning the
    // wheel on xpos can move the filter as well.
    b.mod(0, "timbre_follower", {{"input", 3}, {"sensitivity", 90}});
    b.fx(0, "filter_svf", {{"mode", 0}, {"cutoff", 60}, {"resonance", 30}});
    b.map(src_mod(0), FX, 0, "cutoff", 110);
    b.wheel(OSC, 0, "xpos", 0);
    return b.p;
}

patch_t corroboree_tex() {
    builder b("Tribal Noise Bed", TEAL);
    b.poly().volume(76).envelope(40, 80, 110, 60).reverb(36, 70);
    b.osc(0, "corroboree", {{"timbre", 20}, {"color", 110}});
    b.mod(0, "lfo", {{"rate", 20}, {"shape", 4}});
    b.map(src_mod(0), OSC, 0, "timbre", 80);
    b.wheel(OSC, 0, "color", 20);
    // A floor of 20 keeps soft notes audible; velocity opens the level to 127.
    b.fx(0, "vca", {{"level", 20}});
    b.velocity(FX, 0, "level", 127);
    return b.p;
}

patch_t modal_osc_tex() {
    builder b("Resonant Body", TEAL);
    // The body strikes itself on the strike's beat; a little of the mallet is heard.
    b.poly().volume(100).envelope(0, 100, 0, 60).reverb(30, 60);
    b.osc(0, "strike", {{"timbre", 80}, {"mallet", 110}, {"trigger", TRIG_DIV1_8}});
    // The trigger division matches that of the strike above, so mallet and body sound together.
    // Change both or they drift into two rhythms.
    b.osc(1, "modal_resonator",
          {{"structure", 80}, {"brightness", 70}, {"damping", 90}, {"voices", 2}, {"trigger", TRIG_DIV1_8}});
    b.general("mix_main", "osc1", 40);
    b.wheel(OSC, 1, "structure", 20);
    return b.p;
}

patch_t string_osc_tex() {
    builder b("Sympathetic Web", TEAL);
    b.poly().volume(100).envelope(20, 100, 110, 60).reverb(30, 60);
    b.osc(0, "wind", {{"timbre", 60}, {"flow", 40}});
    b.osc(1, "string_resonator",
          {{"structure", 90}, {"brightness", 100}, {"damping", 100}, {"voices", 2}, {"trigger", TRIG_DIV1_8}});
    // Mutes the wind in the main mix, so what is heard there is the resonator.
    b.general("mix_main", "osc1", 0);
    b.wheel(OSC, 1, "damping", 20); // the web rings on
    return b.p;
}

// Functions outside this table cannot be reached from other files, since they sit in the unnamed
// namespace.
const description patches[] = {sine_cloud,   granular_pad, reverse_grains, particle_rain, digital_loop,
                                modem,        wind_noise,   noise_sweep,    xor_texture,   bouncing,
                                timbre_watch, corroboree_tex, modal_osc_tex, string_osc_tex};

} // namespace

const group textures = make_group("Textures", patches);

} // namespace factory
