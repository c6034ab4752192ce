// Leads: mono or legato with glide, vibrato or brightness on the mod wheel,
// aftertouch where a player leans into the note.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

patch_t saw_lead() {
    builder b("Classic Saw Lead", RED);
    b.mono(18).volume(76).envelope(2, 60, 110, 30).reverb(20);
    // The two saws sit at 61 and 67, three steps either side of 64, so they beat against each
    // other while the average pitch stays put. Moving just one of them would also pull the patch
    // out of tune.
    b.osc(0, "sawtooth", {{"fine", 61}}).osc(1, "sawtooth", {{"fine", 67}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 84}, {"resonance", 30}});
    b.fx(1, "delay", {{"time", 46}, {"feedback", 40}, {"dry_wet", 24}});
    b.vibrato(0, 62, 20);
    b.wheel(FX, 0, "cutoff", 90);
    // Wheel and aftertouch open the same cutoff from its base of 84, the wheel to 90 and pressure
    // to 100, so leaning into the key has the wider reach.
    b.pressure(FX, 0, "cutoff", 100);
    return b.p;
}

patch_t sync_lead() {
    builder b("Screaming Sync", RED);
    b.mono(10).volume(74).envelope(0, 60, 110, 24);
    b.osc(0, "artin_sync", {{"sync", 70}, {"waveform", 1}, {"balance", 40}});
    // The note itself starts at once, but this envelope has an attack of 30, so the sync sweep is
    // heard rising after the onset. It then settles at a sustain of 30, part of the way from 70 to
    // 110.
    b.mod(0, "env_simple", {{"attack", 30}, {"decay", 60}, {"sustain", 30}});
    b.map(src_mod(0), OSC, 0, "sync", 110);
    b.fx(0, "drive", {{"drive", 50}, {"dry_wet", 50}, {"oversampling", 1}});
    b.wheel(OSC, 0, "sync", 120);
    // The wheel blends in more of the driven signal while pressure raises the drive itself, so the
    // two gestures add up without competing for one parameter.
    b.wheel(FX, 0, "dry_wet", 127);
    b.pressure(FX, 0, "drive", 110);
    return b.p;
}

patch_t square_lead() {
    builder b("Hollow Square", RED);
    b.mono(14).volume(80).envelope(1, 60, 110, 26);
    b.osc(0, "square", {{"pulse_width", 64}});
    b.mod(0, "lfo", {{"rate", 40}, {"shape", 1}});
    b.map(src_mod(0), OSC, 0, "pulse_width", 80);
    // The LFO pushes the width up from 64 towards 80 and the wheel pulls it down towards 30, so
    // raising the wheel moves the whole sweep to narrower pulses.
    b.wheel(OSC, 0, "pulse_width", 30);
    b.fx(0, "chorus", {{"dry_wet", 30}, {"modulation_amount", 40}});
    return b.p;
}

patch_t sine_lead() {
    builder b("Whistle Sine", RED);
    b.mono(30).volume(100).envelope(20, 60, 120, 40).reverb(30, 60);
    b.osc(0, "sine");
    b.vibrato(0, 64, 30);
    b.fx(0, "pingpong_delay", {{"time", 40}, {"feedback", 50}, {"dry_wet", 30}});
    // One wheel movement lifts both the echo level, 30 to 110, and its feedback, 50 to 110. The
    // repeats become louder and longer together; with the first route alone they would only become
    // louder.
    b.map(SRC_WHEEL, FX, 0, "dry_wet", 110);
    b.map(SRC_WHEEL, FX, 0, "feedback", 110);
    return b.p;
}

patch_t fm_lead() {
    builder b("FM Brass Lead", RED);
    b.mono(10).volume(84).envelope(12, 60, 110, 26);
    b.osc(0, "artin_fm", {{"modulation_index", 40}, {"harmonicity_ratio", 64}, {"topology", 1}});
    b.mod(0, "env_simple", {{"attack", 40}, {"decay", 60}, {"sustain", 60}});
    // Envelope, wheel and pressure all address the modulation index, whose base is 40. Changing
    // that base therefore alters the attack, the wheel's range and the aftertouch in one go.
    b.map(src_mod(0), OSC, 0, "modulation_index", 90);
    b.wheel(OSC, 0, "modulation_index", 110);
    b.pressure(OSC, 0, "modulation_index", 100);
    return b.p;
}

patch_t x3_lead() {
    builder b("Triple Detune", RED);
    b.mono(16).volume(72).envelope(2, 60, 110, 28);
    b.osc(0, "artin_x3", {{"waveform", 1}, {"pitch2", 64}, {"pitch3", 76}, {"detune", 66}});
    b.fx(0, "filter_ladder", {{"mode", 3}, {"cutoff", 86}});
    // The base detune of 66 lies close to 64, so the stack starts nearly in tune and the wheel
    // spreads it towards 120.
    b.wheel(OSC, 0, "detune", 120);
    b.wheel(FX, 0, "cutoff", 90);
    return b.p;
}

patch_t zpdf_lead() {
    builder b("Phase Distort", RED);
    b.mono(12).volume(82).envelope(0, 60, 110, 24);
    b.osc(0, "artin_zpdf", {{"cutoff", 50}, {"mode", 1}});
    b.mod(0, "env", {{"attack", 20}, {"decay", 60}, {"sustain", 40}, {"release", 30}});
    // The cutoff belongs to the oscillator and not to an effect, so the sweep from 50 to 100 needs
    // no filter slot.
    b.map(src_mod(0), OSC, 0, "cutoff", 100);
    b.wheel(OSC, 0, "cutoff", 110);
    return b.p;
}

patch_t buzz_lead() {
    builder b("Buzz Lead", RED);
    b.mono(10).volume(80).envelope(0, 60, 110, 24);
    b.osc(0, "artin_buzz", {{"waveform", 70}, {"detune", 68}});
    b.wheel(OSC, 0, "waveform", 120);
    b.pressure(OSC, 0, "detune", 90);
    b.fx(0, "delay", {{"time", 50}, {"feedback", 30}, {"dry_wet", 20}});
    return b.p;
}

patch_t morph_lead() {
    builder b("Morphing Lead", RED);
    b.mono(18).volume(80).envelope(4, 60, 110, 28);
    b.osc(0, "artin_morph", {{"waveform", 30}, {"tone", 50}});
    // A macro route carries both of its ends, here 20 and 110, where a wheel route gives one. The
    // waveform of 30 set above lies inside that span, as the tone of 50 lies inside 40 to 100.
    b.macro(1, 20, 110, OSC, 0, "waveform");
    b.macro(2, 40, 100, OSC, 0, "tone");
    // Naming SRC_PRESSURE puts the vibrato under aftertouch, so it can be played while the macros
    // shape the tone.
    b.vibrato(0, 60, 16, SRC_PRESSURE);
    return b.p;
}

patch_t harm_lead() {
    builder b("Harmonic Lead", RED);
    b.mono(14).volume(82).envelope(6, 60, 110, 30);
    b.osc(0, "artin_harm", {{"frequency", 30}, {"bandwidth", 50}});
    b.mod(0, "lfo", {{"rate", 36}, {"shape", 0}});
    b.map(src_mod(0), OSC, 0, "frequency", 80);
    b.wheel(OSC, 0, "frequency", 110);
    return b.p;
}

patch_t gtr_lead() {
    builder b("Overdrive Guitar", RED);
    b.mono(4).volume(84).envelope(0, 80, 100, 30).reverb(30, 50);
    b.osc(0, "electrofuse", {{"timbre", 60}, {"dampen", 10}, {"feedback", 30}, {"feedback_pitch", 64}});
    // The feedback is part of the string model, not of the delay below, whose own feedback stays
    // at 40 wherever the wheel is.
    b.wheel(OSC, 0, "feedback", 120);
    b.pressure(OSC, 0, "timbre", 100);
    b.fx(0, "delay", {{"time", 56}, {"feedback", 40}, {"dry_wet", 24}});
    return b.p;
}

patch_t pitch_lead() {
    builder b("Octave Shift Ld", RED);
    b.mono(10).volume(76).envelope(2, 60, 110, 26);
    b.osc(0, "va", {{"waveform", 70}});
    // At a dry_wet of 40 the shifted copy sits beneath the original; the wheel raises it towards
    // 110 without touching the interval.
    b.fx(0, "pitch_shifter", {{"pitch", 127}, {"dry_wet", 40}});
    b.wheel(FX, 0, "dry_wet", 110);
    // Placed after the shifter, the filter trims the original and the shifted copy alike.
    b.fx(1, "filter_ladder", {{"mode", 3}, {"cutoff", 90}});
    return b.p;
}

patch_t sawsqr_lead() {
    builder b("Saw Square Lead", RED);
    b.mono(12).volume(78).envelope(1, 60, 110, 26);
    b.osc(0, "artin_sawsqr", {{"waveform", 40}, {"timbre", 50}});
    // This LFO is set by a period, so a larger number makes it slower, the reverse of the rate
    // used by the plain lfo.
    b.mod(0, "slow_lfo", {{"period", 2}});
    b.map(src_mod(0), OSC, 0, "timbre", 90);
    b.wheel(OSC, 0, "waveform", 127);
    return b.p;
}

patch_t bend_lead() {
    builder b("Glide Portamento", RED);
    // The glide of 60 is the point of this patch: the other leads that pass a figure stay between
    // 4 and 30.
    b.mono(60).volume(74).envelope(2, 60, 110, 26);
    b.general("general", "glide_type", 0);
    b.osc(0, "sawtooth").osc(1, "square", {{"semitone", 52}});
    b.general("mix_main", "osc2", 80);
    b.fx(0, "filter_svf", {{"mode", 0}, {"cutoff", 80}, {"resonance", 50}});
    b.wheel(FX, 0, "cutoff", 110);
    b.map(SRC_BEND, FX, 0, "resonance", 100);
    return b.p;
}

patch_t ring_lead() {
    builder b("Ring Lead", RED);
    b.mono(8).volume(88).envelope(0, 60, 110, 24);
    b.osc(0, "sawtooth");
    b.osc(1, "sine", {{"semitone", 83}});
    // The second oscillator is taken out of the main mix and sent alone to the auxiliary one, so
    // that it acts as the modulator of the effect below and is not heard as a separate note.
    b.general("mix_main", "osc2", 0);
    b.general("mix_aux", {{"osc1", 0}, {"osc2", 127}});
    b.fx(0, "ringmod", {{"dry_wet", 50}, {"gain", 32}, {"gain2", 32}});
    b.wheel(FX, 0, "dry_wet", 120);
    return b.p;
}

patch_t cmp_lead() {
    builder b("Compare Lead", RED);
    b.mono(8).volume(76).envelope(0, 60, 110, 24);
    b.osc(0, "triangle");
    b.osc(1, "sawtooth", {{"semitone", 76}, {"fine", 70}});
    b.general("mix_main", "osc2", 0);
    b.general("mix_aux", {{"osc1", 0}, {"osc2", 127}});
    // The comparison works on two signals, hence the same split as in ring_lead(): the triangle in
    // the main mix and the detuned saw in the auxiliary one. Bringing osc2 back into the main mix
    // would feed it to both sides.
    b.fx(0, "cmpmod", {{"dry_wet", 70}, {"comparison_operator", 40}});
    b.fx(1, "filter_ladder", {{"mode", 3}, {"cutoff", 90}});
    b.wheel(FX, 0, "comparison_operator", 127);
    b.wheel(FX, 1, "cutoff", 80);
    return b.p;
}

patch_t vosm_lead() {
    builder b("Formant Lead", RED);
    b.mono(16).volume(84).envelope(4, 60, 110, 30);
    b.osc(0, "artin_vosm", {{"formant2", 40}, {"formant3", 90}});
    b.wheel(OSC, 0, "formant2", 110);
    b.pressure(OSC, 0, "formant3", 30);
    // Pressure has two jobs here: it draws formant3 down from 90 towards 30 and brings in the
    // vibrato, so the vowel changes as the pitch starts to waver.
    b.vibrato(0, 62, 18, SRC_PRESSURE);
    return b.p;
}

patch_t chip_lead() {
    builder b("Chip Lead", RED);
    // No glide figure is passed, so the builder's default applies. The release of 14 is the
    // shortest among the leads and keeps the notes clipped.
    b.mono().volume(80).envelope(0, 40, 100, 14);
    b.osc(0, "square", {{"pulse_width", 32}});
    b.fx(0, "bitcrusher", {{"depth", 40}, {"reduction", 10}, {"dry_wet", 100}});
    b.vibrato(0, 66, 20);
    b.wheel(FX, 0, "reduction", 60);
    return b.p;
}

// The order of this list is independent of the order of the functions above, but a function must
// be declared before its name can appear here.
const description patches[] = {saw_lead,  sync_lead, square_lead, sine_lead,  fm_lead,     x3_lead,
                                zpdf_lead, buzz_lead, morph_lead,  harm_lead,  gtr_lead,    pitch_lead,
                                sawsqr_lead, bend_lead, ring_lead, cmp_lead,   vosm_lead,   chip_lead};

} // namespace

// The name patches is used again in other files of this bank; the unnamed namespace keeps those
// arrays apart, so this call can only see the one above.
const group leads = make_group("Leads", patches);

} // namespace factory
