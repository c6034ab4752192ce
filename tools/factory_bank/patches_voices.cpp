// Vocal and formant sounds: the mod wheel moves the vowel.
#include "tools/factory_bank/groups.h"

namespace factory {
namespace {

patch_t talking() {
    builder b("Talking Synth", VIOLET);
    b.mono(8).volume(84).envelope(4, 60, 110, 30).reverb(26, 50);
    // The consonant opens the note and the vowel carries it, so the wheel, which moves the vowel
    // from 20 to 120, is heard mainly on held notes.
    b.osc(0, "artin_vowl", {{"vowel", 20}, {"consonant", 40}, {"consonant_length", 40}});
    b.wheel(OSC, 0, "vowel", 120);
    b.pressure(OSC, 0, "age", 100);
    return b.p;
}

patch_t robot_words() {
    builder b("Robot Syllables", VIOLET);
    b.poly().volume(84).envelope(0, 60, 110, 30);
    // The oscillator starts a syllable on each eighth, and the sequencer below steps on the same
    // division, so each syllable gets its own vowel. With different divisions the vowel would jump
    // in the middle of a syllable.
    b.osc(0, "artin_vowl", {{"vowel", 60}, {"consonant", 90}, {"consonant_length", 60}, {"trigger", TRIG_DIV1_8}});
    b.mod(0, "stepsequencer", {{"steps", 4}, {"trigger", TRIG_DIV1_8}, {"step1", 10}, {"step2", 60},
                               {"step3", 100}, {"step4", 40}});
    // Four steps of an eighth repeat every two beats. The stronger the step, the further the vowel
    // moves from 60 toward 127.
    b.map(src_mod(0), OSC, 0, "vowel", 127);
    b.wheel(OSC, 0, "consonant", 20);
    return b.p;
}

patch_t soprano() {
    builder b("Soprano Aah", VIOLET);
    b.poly().volume(80).envelope(30, 60, 110, 50).reverb(36, 70);
    b.osc(0, "artin_vfof", {{"vowel", 0}, {"age", 110}});
    b.vibrato(0, 60, 16);
    // The vowel is on pressure in this patch, going from 0 to 100, and there is no wheel call.
    b.pressure(OSC, 0, "vowel", 100);
    return b.p;
}

patch_t bass_choir() {
    builder b("Basso Choir", VIOLET);
    b.poly().transpose(-12).volume(82).envelope(40, 60, 110, 50).reverb(36, 70);
    b.osc(0, "artin_vfof", {{"vowel", 90}, {"age", 10}});
    b.fx(0, "chorus", {{"dry_wet", 50}, {"modulation_amount", 50}});
    // Starts at 90 and moves down to 20, the opposite direction to the wheel in talking.
    b.wheel(OSC, 0, "vowel", 20);
    return b.p;
}

patch_t male_choir() {
    builder b("Male Choir Table", VIOLET);
    b.poly().volume(72).envelope(40, 60, 110, 50).reverb(36, 70);
    b.osc(0, "artin_wtbl", {{"wavetable", 0}, {"sweep", 40}});
    b.wheel(OSC, 0, "sweep", 120);
    b.fx(0, "chorus", {{"dry_wet", 40}, {"modulation_amount", 40}});
    return b.p;
}

patch_t female_choir() {
    builder b("Female Ooh", VIOLET);
    b.poly().volume(72).envelope(40, 60, 110, 50).reverb(36, 70);
    b.osc(0, "artin_wtbl", {{"wavetable", 8}, {"sweep", 40}});
    b.mod(0, "lfo", {{"rate", 20}});
    // The LFO and the wheel share the sweep. The LFO's target of 76 is near the resting 40, which
    // keeps its motion gentle, while the wheel reaches 120.
    b.map(src_mod(0), OSC, 0, "sweep", 76);
    b.wheel(OSC, 0, "sweep", 120);
    return b.p;
}

patch_t formant_saw() {
    builder b("Vowel Filter Saw", VIOLET);
    b.mono(10).volume(74).envelope(4, 60, 110, 30);
    b.osc(0, "sawtooth").osc(1, "sawtooth", {{"fine", 70}});
    b.fx(0, "formant_filter", {{"vowel", 20}, {"age", 60}, {"dry_wet", 110}});
    b.mod(0, "lfo", {{"rate", 40}, {"shape", 1}});
    // The LFO alone carries the vowel between 20 and 90, so the patch talks without the player.
    // The wheel acts on the same parameter on top of that.
    b.map(src_mod(0), FX, 0, "vowel", 90);
    b.wheel(FX, 0, "vowel", 120);
    return b.p;
}

patch_t vosm_voice() {
    builder b("Pulse Formants", VIOLET);
    b.poly().volume(80).envelope(20, 60, 110, 40).reverb(30, 60);
    b.osc(0, "artin_vosm", {{"formant2", 80}, {"formant3", 30}, {"carrier_shape", 90}});
    b.wheel(OSC, 0, "formant3", 127);
    b.pressure(OSC, 0, "carrier_shape", 20);
    return b.p;
}

patch_t filter_bank_voice() {
    builder b("Bank Resonance", VIOLET);
    b.poly().volume(80).envelope(20, 60, 110, 40).reverb(30, 60);
    b.osc(0, "sawtooth");
    // Four resonant peaks on one sawtooth stand in for the formants of a voice. The top band is
    // set lower, at 30 against 40, so that it adds edge without standing out.
    b.fx(0, "filter_bank", {{"semitone_1", 76}, {"semitone_2", 95}, {"semitone_3", 100}, {"semitone_4", 107},
                            {"resonance_1", 60}, {"resonance_2", 60}, {"resonance_3", 60}, {"resonance_4", 60},
                            {"level_1", 40}, {"level_2", 40}, {"level_3", 40}, {"level_4", 30}});
    b.wheel(FX, 0, "semitone_2", 100);
    b.wheel(FX, 0, "semitone_3", 100);
    return b.p;
}

patch_t whisper() {
    builder b("Whisper Vowels", VIOLET);
    b.poly().volume(84).envelope(20, 60, 110, 40).reverb(30, 60);
    b.osc(0, "artin_vfof", {{"vowel", 50}, {"age", 64}});
    // The noise is silent in the mixer at rest. The two maps below open it with the velocity
    // envelope, so no breath is left sounding between notes.
    b.general("mix_main", "noise", 0);
    b.fx(0, "formant_filter", {{"vowel", 50}, {"dry_wet", 60}});
    // The breath follows the voice, and the wheel sets how much.
    b.map(SRC_VELENV, GEN, 2, "noise", 64, {{"sidechain", SRC_WHEEL}, {"sidechain_amount", 127}});
    // This second route has no sidechain, so some breath follows the envelope even with the wheel
    // down. The wheel scales the route above and not this one.
    b.map(SRC_VELENV, GEN, 2, "noise", 84);
    b.wheel(FX, 0, "vowel", 110);
    return b.p;
}

patch_t wah_voice() {
    builder b("Envelope Wah", VIOLET);
    b.poly().volume(96).envelope(0, 60, 110, 30);
    b.osc(0, "va", {{"waveform", 70}});
    // The wah follows the level of the sound, not the key. The fall time sets how slowly the
    // filter closes after a peak: too short and the cutoff flutters, too long and repeated notes
    // stop producing a fresh sweep.
    b.mod(0, "envelope_follower", {{"input", 3}, {"gain", 60}, {"fall_time", 40}});
    b.fx(0, "filter_svf", {{"mode", 1}, {"cutoff", 60}, {"resonance", 80}});
    b.map(src_mod(0), FX, 0, "cutoff", 110);
    b.wheel(FX, 0, "resonance", 20);
    return b.p;
}

patch_t harm_voice() {
    builder b("Overtone Singer", VIOLET);
    b.mono(20).volume(82).envelope(30, 60, 110, 40).reverb(36, 70);
    b.osc(0, "artin_harm", {{"frequency", 40}, {"bandwidth", 10}});
    b.mod(0, "slow_lfo", {{"period", 3}, {"shape", 1}});
    // The slow LFO moves the band from 40 toward 90 across the harmonics. At a bandwidth of 10 few
    // of them pass at once, which is what makes single overtones stand out; the wheel widens the
    // band and blurs them.
    b.map(src_mod(0), OSC, 0, "frequency", 90);
    b.wheel(OSC, 0, "bandwidth", 120);
    return b.p;
}

// Each entry names a function that builds its patch from a fresh builder, so patches share no
// state and their order here does not change how they sound.
const description patches[] = {talking,    robot_words, soprano,     bass_choir,        male_choir, female_choir,
                                formant_saw, vosm_voice, filter_bank_voice, whisper,    wah_voice,  harm_voice};

} // namespace

const group voices = make_group("Vocal and formant", patches);

} // namespace factory
