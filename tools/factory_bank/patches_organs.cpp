// Organs: poly, instant attack and short release, the mod wheel switching the
// rotary speaker or drawing more harmonics.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

patch_t drawbar_organ() {
    builder b("Drawbar Organ", ORANGE);
    // The sustain is at its full 127, so the decay of 0 has no lower level to fall to, and the
    // note holds evenly until the release of 8.
    b.poly().volume(76).envelope(0, 0, 127, 8).reverb(20, 40);
    b.osc(0, "tonewheel_organ", {{"drawbar0", 127}, {"drawbar1", 96}, {"drawbar2", 127}, {"drawbar3", 32}});
    b.fx(0, "rotary_speaker", {{"speed", 30}});
    b.wheel(FX, 0, "speed", 127);
    // The level of drawbar5 is not set in the oscillator's list, so this controller starts from
    // the module's default and draws the extra harmonic in towards 127.
    b.map(SRC_CTRL2, OSC, 0, "drawbar5", 127);
    return b.p;
}

patch_t gospel_organ() {
    builder b("Gospel Organ", ORANGE);
    // The fifth envelope figure governs how far down a light touch starts, the same setting that
    // rock_organ() gives as 40.
    b.poly().volume(72).envelope(0, 0, 127, 8, 50).reverb(20, 40);
    b.osc(0, "tonewheel_organ", {{"drawbar0", 127}, {"drawbar1", 127}, {"drawbar2", 127}, {"drawbar3", 0},
                                 {"drawbar8", 90}, {"perc_level", 110}, {"click_level", 60}});
    // The drive stands before the rotary speaker, so the rotor moves a sound that is already
    // distorted. In the other order the drive would flatten part of the level swing that the rotor
    // makes.
    b.fx(0, "drive", {{"drive", 30}, {"dry_wet", 40}});
    b.fx(1, "rotary_speaker_stereo", {{"speed", 20}, {"amount", 70}});
    // The wheel speeds the rotor up and pushes the drive, as a player leans in.
    b.wheel(FX, 1, "speed", 127);
    b.wheel(FX, 0, "drive", 127);
    return b.p;
}

patch_t jazz_organ() {
    builder b("Jazz Percussion", ORANGE);
    b.poly().volume(78).envelope(0, 0, 127, 8).reverb(20, 40);
    b.osc(0, "tonewheel_organ", {{"drawbar0", 127}, {"drawbar1", 127}, {"drawbar2", 127}, {"perc_level", 127},
                                 {"preset", 20}, {"mix", 30}});
    b.wheel(OSC, 0, "mix", 127);
    b.fx(0, "rotary_speaker", {{"speed", 10}, {"amount", 60}});
    return b.p;
}

patch_t sine_organ() {
    builder b("Additive Organ", ORANGE);
    b.poly().volume(72).envelope(0, 0, 127, 10).reverb(20, 40);
    // Pure sines have no overtones of their own, so the harmonics of this organ are the
    // oscillators themselves. The mixer levels then act as drawbars, and the wheel pulls out the
    // third from 40 to 127.
    b.osc(0, "sine").osc(1, "sine", {{"semitone", 76}}).osc(2, "sine", {{"semitone", 83}});
    b.general("mix_main", {{"osc2", 90}, {"osc3", 40}});
    b.wheel(GEN, 2, "osc3", 127);
    b.fx(0, "chorus", {{"dry_wet", 40}, {"modulation_amount", 40}, {"modulation_rate", 80}});
    return b.p;
}

patch_t combo_organ() {
    builder b("Combo Organ", ORANGE);
    b.poly().volume(66).envelope(0, 0, 127, 8);
    b.osc(0, "square", {{"pulse_width", 64}}).osc(1, "square", {{"semitone", 76}, {"pulse_width", 30}});
    b.general("mix_main", "osc2", 70);
    // The filter cuts both squares after they are mixed, so the wheel brightens the whole organ
    // and leaves the balance of 70 for the second one alone.
    b.fx(0, "filter_svf", {{"mode", 0}, {"cutoff", 96}});
    b.vibrato(0, 64, 12);
    b.wheel(FX, 0, "cutoff", 110);
    return b.p;
}

patch_t church_organ() {
    builder b("Church Pipes", ORANGE);
    b.poly().volume(64).envelope(20, 0, 127, 50).reverb(50, 90, 50);
    b.osc(0, "artin_harm", {{"frequency", 10}, {"bandwidth", 100}});
    // The outer voices are 24 semitone steps apart, 52 against 76, which spreads the pipes over
    // two octaves around the harmonic oscillator.
    b.osc(1, "sine", {{"semitone", 52}});
    b.osc(2, "triangle", {{"semitone", 76}});
    b.general("mix_main", {{"osc2", 80}, {"osc3", 50}});
    b.wheel(OSC, 0, "frequency", 100);
    return b.p;
}

patch_t reed_organ() {
    builder b("Harmonium", ORANGE);
    b.poly().volume(72).envelope(20, 0, 127, 30).reverb(26, 60);
    b.osc(0, "melodica", {{"timbre", 60}, {"color", 60}});
    b.wheel(OSC, 0, "timbre", 120);
    // Timbre goes to the wheel and color to pressure, so each gesture has a parameter to itself
    // and neither disturbs the other.
    b.pressure(OSC, 0, "color", 100);
    return b.p;
}

patch_t buzz_organ() {
    builder b("Buzz Organ", ORANGE);
    b.poly().volume(70).envelope(0, 0, 127, 10);
    b.osc(0, "artin_buzz", {{"waveform", 40}, {"detune", 64}});
    b.fx(0, "rotary_speaker", {{"speed", 20}});
    b.wheel(FX, 0, "speed", 127);
    // This is the second wheel route of the patch: the rotor speeds up and the waveform climbs
    // from 40 to 100 in the same movement, so the two cannot be played apart.
    b.wheel(OSC, 0, "waveform", 100);
    return b.p;
}

patch_t perc_organ() {
    builder b("Click Organ", ORANGE);
    b.poly().volume(76).envelope(0, 0, 127, 8).reverb(20, 40);
    // The zeros are written out on purpose of the sound: a drawbar that is left out keeps the
    // module's default, which need not be silent.
    b.osc(0, "tonewheel_organ", {{"drawbar0", 0}, {"drawbar1", 0}, {"drawbar2", 127}, {"drawbar4", 127},
                                 {"drawbar5", 127}, {"click_level", 100}, {"gain", 110}});
    b.fx(0, "simple_eq", {{"peak", 80}, {"peak_q", 40}, {"peak_gain", 80}, {"dry_wet", 127}});
    // The wheel lowers the peak from 80 towards 20, so the patch is at its most nasal with the
    // wheel at rest.
    b.wheel(FX, 0, "peak_gain", 20);
    return b.p;
}

patch_t tremolo_organ() {
    builder b("Tremolo Organ", ORANGE);
    b.poly().volume(72).envelope(0, 0, 127, 10).reverb(20, 40);
    b.osc(0, "triangle").osc(1, "triangle", {{"semitone", 88}});
    b.general("mix_main", "osc2", 60);
    // Unlike e_piano(), this tremolo has a base amount of 30, so it is heard before the wheel
    // deepens and quickens it.
    b.fx(0, "tremolo", {{"speed", 70}, {"amount", 30}});
    b.wheel(FX, 0, "amount", 120);
    b.wheel(FX, 0, "speed", 100);
    return b.p;
}

patch_t rock_organ() {
    builder b("Rock Organ", ORANGE);
    // The drive evens out the touch, so a light one starts further down.
    b.poly().volume(66).envelope(0, 0, 127, 8, 40);
    b.osc(0, "tonewheel_organ", {{"drawbar0", 127}, {"drawbar1", 127}, {"drawbar2", 127}, {"drawbar3", 127},
                                 {"gain", 127}});
    b.fx(0, "crossfader_drive", {{"gain", 60}, {"mix", 0}, {"dry_wet", 100}, {"oversampling", 1}});
    b.fx(1, "rotary_speaker", {{"speed", 40}});
    b.wheel(FX, 0, "gain", 127);
    return b.p;
}

patch_t pump_organ() {
    builder b("Pump Reed Organ", ORANGE);
    b.poly().volume(70).envelope(30, 0, 127, 30).reverb(26, 60);
    b.osc(0, "artin_blow", {{"pressure", 30}, {"geometry", 80}});
    // The wheel runs geometry downwards, 80 to 20, while pressure raises the blowing from 30 to
    // 110.
    b.wheel(OSC, 0, "geometry", 20);
    b.pressure(OSC, 0, "pressure", 110);
    return b.p;
}

// Each entry is a bare function name, so renaming a patch function means changing it here too,
// while the title passed to the builder can change freely.
const description patches[] = {drawbar_organ, gospel_organ, jazz_organ,  sine_organ,    combo_organ, church_organ,
                                reed_organ,    buzz_organ,   perc_organ,  tremolo_organ, rock_organ,  pump_organ};

} // namespace

// The group is built from the array as a whole, so adding or removing an entry above needs no edit
// on this line.
const group organs = make_group("Organs", patches);

} // namespace factory
