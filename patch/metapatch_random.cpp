/*
 * Builds a playable patch in a byte array, with every random choice made here drawn from one
 * 64-bit seed. The steps share the patch bytes and one generator, so adding, removing or
 * reordering a draw changes everything drawn after it. Defaults and the general section come
 * first, then oscillators, effects and modulation, since modulation looks for its destinations
 * among the modules already placed. Steps that add modules write them into the patch, measure the
 * load of the whole patch and copy the saved bytes back when it is too high. A last pass removes
 * additions, newest kinds first, while the load still reaches the limit.
 */
#include "patch/metapatch_random.h"

#include <cstdio>
#include <cstring>

#include "patch/catalogue/metapatch_cpu_load.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"
#include "patch/patch_operations.h"
#include "synth/dsp_random.h"

namespace {

// splitmix64: a whole patch from one seed, independent of other draws.
struct draws_t {
    // Grows by a fixed odd constant on each draw, so it visits all 2^64 values before repeating,
    // and any seed works, zero included.
    uint64_t state;

    // Steps the state, mixes a copy of it and returns the upper 32 bits; the mixed value is not
    // fed back into the state.
    uint32_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
    // Scales a 32-bit draw to 0..n-1 by taking the high half of the product: a draw of 0x80000000
    // with n = 100 gives 50. With n = 0 it returns 0 and uses up no draw.
    unsigned below(unsigned n) { return n ? unsigned((uint64_t(next()) * n) >> 32) : 0; }
    // lo..hi, both included.
    unsigned char range(unsigned lo, unsigned hi) {
        // When hi is not above lo the result is lo and no draw is used, so a collapsed range
        // shifts the sequence for what follows. Both bounds must fit in a byte.
        return static_cast<unsigned char>(hi > lo ? lo + below(hi - lo + 1) : lo);
    }
    // below(100) gives 0..99, so 0 is never true and 100 is always true; one draw is used either
    // way.
    bool percent(unsigned p) { return below(100) < p; }
};

// One row of a table for pick. Weights are relative to the sum of the table and need not add up to
// 100.
struct weighted_t {
    unsigned char type;
    unsigned char weight;
};

// Chooses a row with a chance proportional to its weight, by walking the table and taking each
// weight off r. With weights 6, 5, 3 and r = 8, the first row leaves 2, which is below 5, so the
// second row wins.
template <typename T, size_t N>
unsigned char pick(draws_t& d, const T (&table)[N]) {
    unsigned total = 0;
    for (const T& w : table) total += w.weight;
    unsigned r = d.below(total);
    for (const T& w : table) {
        if (r < w.weight) return w.type;
        r -= w.weight;
    }
    // Reached only if all weights are zero, because r otherwise starts below their sum.
    return table[0].type;
}

// How an oscillator is started: a struck model rings from one impulse at the
// level the voice has when the note starts, so it needs an envelope that is
// already open then; any attack ramp leaves it all but silent.
enum osc_start_t : unsigned char { SUSTAINED, STRUCK };

// Has the two fields pick reads, plus how the model is started; rows that leave out the third
// value count as SUSTAINED.
struct osc_choice_t {
    unsigned char type;
    unsigned char weight;
    osc_start_t start = SUSTAINED;
};

// Oscillators that sound on their own from a played note; exciters that need
// a resonator and the noise and drum models are left to the musician.
const osc_choice_t OSC_TYPES[] = {
    {metapatch_type_osc_type_sawtooth, 6},
    {metapatch_type_osc_type_square, 5},
    {metapatch_type_osc_type_triangle, 3},
    {metapatch_type_osc_type_sine, 2},
    {metapatch_type_osc_type_va, 6},
    {metapatch_type_osc_type_artin_sub, 3},
    {metapatch_type_osc_type_artin_csaw, 4},
    {metapatch_type_osc_type_artin_morph, 4},
    {metapatch_type_osc_type_artin_sawsqr, 3},
    {metapatch_type_osc_type_artin_fold, 3},
    {metapatch_type_osc_type_artin_sync, 3},
    {metapatch_type_osc_type_artin_x3, 3},
    {metapatch_type_osc_type_artin_sawswarm, 4},
    {metapatch_type_osc_type_artin_sawcomb, 2},
    {metapatch_type_osc_type_artin_buzz, 2},
    {metapatch_type_osc_type_artin_vosm, 2},
    {metapatch_type_osc_type_artin_vowl, 2},
    {metapatch_type_osc_type_artin_vfof, 2},
    {metapatch_type_osc_type_artin_harm, 2},
    {metapatch_type_osc_type_artin_fm, 4},
    {metapatch_type_osc_type_meow, 3},
    {metapatch_type_osc_type_artin_zpdf, 2},
    {metapatch_type_osc_type_artin_wtbl, 3},
    {metapatch_type_osc_type_artin_wmap, 2},
    {metapatch_type_osc_type_artin_wlin, 2},
    {metapatch_type_osc_type_artin_wtx4, 2},
    {metapatch_type_osc_type_artin_pluk, 3, STRUCK},
    {metapatch_type_osc_type_artin_bell, 1, STRUCK},
    {metapatch_type_osc_type_artin_bowd, 1},
    {metapatch_type_osc_type_artin_blow, 1},
    {metapatch_type_osc_type_artin_flut, 1},
    {metapatch_type_osc_type_modal_resonator, 1, STRUCK},
    {metapatch_type_osc_type_string_resonator, 1, STRUCK},
    {metapatch_type_osc_type_tonewheel_organ, 2},
    {metapatch_type_osc_type_melodica, 1},
    {metapatch_type_osc_type_bagpipe, 1},
    {metapatch_type_osc_type_electrofuse, 1},
    {metapatch_type_osc_type_windlark, 1},
    {metapatch_type_osc_type_brass, 1},
    {metapatch_type_osc_type_flute, 1},
    {metapatch_type_osc_type_corroboree, 1},
    {metapatch_type_osc_type_artin_toy, 1},
};

// Effects that keep a played note audible; those that gate, mute or multiply
// the two buses are left out.
const weighted_t FX_TYPES[] = {
    {metapatch_type_fx_type_filter_svf, 6},          {metapatch_type_fx_type_filter_ladder, 6},
    {metapatch_type_fx_type_chorus, 5},              {metapatch_type_fx_type_phaser, 3},
    {metapatch_type_fx_type_delay, 4},               {metapatch_type_fx_type_delay_sync, 2},
    {metapatch_type_fx_type_pingpong_delay, 3},      {metapatch_type_fx_type_pingpong_delay_sync, 2},
    {metapatch_type_fx_type_reverb, 2},              {metapatch_type_fx_type_drive, 3},
    {metapatch_type_fx_type_saturating_amplifier, 2}, {metapatch_type_fx_type_bitcrusher, 1},
    {metapatch_type_fx_type_simple_eq, 2},           {metapatch_type_fx_type_formant_filter, 2},
    {metapatch_type_fx_type_comb_filter, 1},         {metapatch_type_fx_type_rotary_speaker, 2},
    {metapatch_type_fx_type_tremolo, 2},             {metapatch_type_fx_type_compressor, 1},
    {metapatch_type_fx_type_booster, 1},             {metapatch_type_fx_type_pitch_shifter, 1},
    {metapatch_type_fx_type_string_resonator, 1},    {metapatch_type_fx_type_modal_resonator, 1},
    {metapatch_type_fx_type_granular_processor, 1},  {metapatch_type_fx_type_crossfolder, 1},
    {metapatch_type_fx_type_filter_bank, 1},
};

// Where an effect sits in the chain: shapers, then filters, then movement,
// then time effects.
unsigned fx_stage(unsigned char type) {
    // A type without a case of its own lands in stage 1 with the filters, as the equaliser,
    // compressor and resonators do. A new shaper, movement or time effect therefore needs a case
    // here to be placed correctly.
    switch (type) {
    case metapatch_type_fx_type_drive:
    case metapatch_type_fx_type_saturating_amplifier:
    case metapatch_type_fx_type_bitcrusher:
    case metapatch_type_fx_type_crossfolder: return 0;
    case metapatch_type_fx_type_chorus:
    case metapatch_type_fx_type_phaser:
    case metapatch_type_fx_type_tremolo:
    case metapatch_type_fx_type_rotary_speaker:
    case metapatch_type_fx_type_pitch_shifter: return 2;
    case metapatch_type_fx_type_delay:
    case metapatch_type_fx_type_delay_sync:
    case metapatch_type_fx_type_pingpong_delay:
    case metapatch_type_fx_type_pingpong_delay_sync:
    case metapatch_type_fx_type_reverb:
    case metapatch_type_fx_type_granular_processor: return 3;
    default: return 1;
    }
}

// Oscillators past the first are tuned in unison, octaves or fifths.
const unsigned char OSC_INTERVALS[] = {64, 64, 64, 52, 76, 71, 57, 40};
// The neutral point of the two-sided values: tuning offsets and mapping amounts are written as a
// distance from it, so 76 in the table above is twelve steps up.
constexpr unsigned char CENTRE = 64;
// Oscillators alone stay below this, so that effects have room.
constexpr float OSC_LOAD_LIMIT = 62.0f;
// How many types and parameter sets are tried for one oscillator slot before it is given up.
constexpr unsigned ATTEMPTS = 8;

// The result points into the patch itself, so writes through it show up in the next load
// measurement.
unsigned char* slot_bytes(unsigned char* patch, unsigned section, unsigned slot) {
    return metapatch_module_param(patch, {static_cast<unsigned char>(section), static_cast<unsigned char>(slot)});
}

// Matches the id text exactly and returns the first hit, or -1 when the module has no such
// parameter.
int param_index(const metapatch_module_t& module, const char* id) {
    for (unsigned k = 0; k < module.param_count; ++k)
        if (!std::strcmp(module.params[k].id, id)) return int(k);
    return -1;
}

// Writes nothing and returns false when the module lacks the parameter, which lets callers apply
// one list of settings to many module types. The value is stored as given, without a check against
// the parameter's range, so the caller has to keep it valid.
bool set(unsigned char* bytes, const metapatch_module_t& module, const char* id, unsigned char value) {
    const int k = param_index(module, id);
    if (k < 0) return false;
    bytes[k] = value;
    return true;
}

// With param_high, gives the inclusive range a value may be drawn from; only range types have a
// lower bound other than 0.
unsigned char param_low(const metapatch_param_t& param) {
    return param.type->kind == METAPATCH_KIND_RANGE ? param.type->min : 0;
}
// An ordinal ends at its last index, so twelve values give 0..11, and an empty ordinal gives 0.
// Plain types run up to 127.
unsigned char param_high(const metapatch_param_t& param) {
    const metapatch_type_t& type = *param.type;
    if (type.kind == METAPATCH_KIND_ORDINAL) return type.value_count ? static_cast<unsigned char>(type.value_count - 1) : 0;
    if (type.kind == METAPATCH_KIND_RANGE) return type.max;
    return 127;
}

// Tests the value type, which several parameters can share, whereas id_is below tests the
// parameter itself.
bool type_is(const metapatch_param_t& param, const char* id) { return !std::strcmp(param.type->id, id); }
bool id_is(const metapatch_param_t& param, const char* id) { return !std::strcmp(param.id, id); }

// A value somewhere between the default and a random value of the range, so
// that most sounds stay near what the model was voiced for.
unsigned char near_default(draws_t& d, const metapatch_param_t& param) {
    // Signed ints are needed because the target may lie below the default, which makes the
    // difference negative.
    const int lo = param_low(param), hi = param_high(param);
    const int target = d.range(unsigned(lo), unsigned(hi));
    const int spread = d.range(20, 100);
    // Moves from the default towards the target by spread percent. Default 64, target 100 and
    // spread 50 give 64 + 36 * 50 / 100 = 82; target 20 gives 42.
    const int v = param.default_value + (target - param.default_value) * spread / 100;
    // The result lies between default and target, so the clamp matters only for a default outside
    // lo..hi.
    return static_cast<unsigned char>(v < lo ? lo : v > hi ? hi : v);
}

// Every parameter past the type: routing and clock bytes keep their defaults,
// pitch follows the note, the rest is drawn near its default.
void randomize_params(draws_t& d, unsigned char* bytes, const metapatch_module_t& module) {
    // Starts at 1 because byte 0 holds the module type, which the caller has already written.
    for (unsigned k = 1; k < module.param_count; ++k) {
        const metapatch_param_t& param = module.params[k];
        const metapatch_type_t& type = *param.type;
        unsigned char v = param.default_value;
        // Each case that merely breaks leaves v at the default, and that default is then stored
        // again below.
        switch (type.sub_kind) {
        case METAPATCH_SUB_TRIGGER_SOURCE:
        case METAPATCH_SUB_VALUE_SOURCE:
        case METAPATCH_SUB_GATE_SOURCE: break;
        case METAPATCH_SUB_PITCH_SOURCE: v = metapatch_type_pitch_source_pitch; break;
        default:
            // These types share no sub-kind tested above, so they are recognised by type id. Other
            // ordinals, such as modes and shapes, do get a drawn index.
            if (type_is(param, "pitch_semitone") || type_is(param, "pitch_fine") || type_is(param, "boolean") ||
                type_is(param, "oversampling") || type_is(param, "bus") || type_is(param, "trigger_output") ||
                type_is(param, "gate_output") || type_is(param, "audio_source"))
                break;
            v = near_default(d, param);
        }
        bytes[k] = v;
    }
}

// Measures the whole patch, not one slot, so a candidate must already be written before it can be
// judged.
float load(const unsigned char* patch) { return metapatch_cpu_load(patch); }

// The general section: level, envelope on the level, mix and reverb.
void init_general(draws_t& d, unsigned char* patch) {
    // In the general section the module table index and the slot number go together: 1 is the
    // envelope, 2 the mix and 4 the reverb, each used for both lookups below.
    const metapatch_module_t* modules = metapatch_section_general_module;
    unsigned char* general = slot_bytes(patch, METAPATCH_SECTION_GENERAL, 0);
    set(general, modules[0], "volume", d.range(96, 118));
    set(general, modules[0], "color", d.range(0, 8));
    // Glide and the mono mode are set together, so a patch that gets one gets the other.
    if (d.percent(15)) {
        set(general, modules[0], "glide_time", d.range(8, 48));
        set(general, modules[0], "polyphony_mode", metapatch_type_polyphony_mode_mono);
    }

    // Envelope characters: attack, decay, sustain and release ranges.
    struct character_t {
        // Inclusive bounds for range; a low bound above its high bound would make the high one
        // ignored.
        unsigned char a_lo, a_hi, d_lo, d_hi, s_lo, s_hi, r_lo, r_hi;
    };
    static constexpr character_t CHARACTERS[] = {
        {0, 10, 40, 75, 0, 50, 30, 60},      // plucked
        {0, 16, 30, 70, 60, 110, 25, 55},    // keys
        {0, 24, 20, 60, 100, 127, 10, 40},   // lead
        {24, 56, 50, 80, 90, 127, 55, 85},   // pad
    };
    // The 4 is the number of rows above and has to change with them.
    const character_t& c = CHARACTERS[d.below(4)];
    const metapatch_module_t& env = modules[1];
    unsigned char* e = slot_bytes(patch, METAPATCH_SECTION_GENERAL, 1);
    // Separate declarators are evaluated left to right, which fixes the order of these draws.
    // Attack is at most 56, so the 0..10 added for soft notes reaches 66 at most; a sustain of 100
    // scaled by 80 percent becomes 80.
    const unsigned char attack = d.range(c.a_lo, c.a_hi), decay = d.range(c.d_lo, c.d_hi);
    const unsigned char sustain = d.range(c.s_lo, c.s_hi), release = d.range(c.r_lo, c.r_hi);
    set(e, env, "attack_max", attack);
    set(e, env, "decay_max", decay);
    set(e, env, "sustain_max", sustain);
    set(e, env, "release_max", release);
    // Softer notes open a little slower and settle a little lower.
    set(e, env, "attack_min", static_cast<unsigned char>(attack + d.range(0, 10)));
    set(e, env, "decay_min", decay);
    set(e, env, "sustain_min", static_cast<unsigned char>(sustain * d.range(60, 100) / 100));
    set(e, env, "release_min", release);
    set(e, env, "attack_lvl_max", 127);
    set(e, env, "attack_lvl_min", d.range(60, 110));
    set(e, env, "shape", d.range(40, 90));

    const metapatch_module_t& mix = modules[2];
    unsigned char* m = slot_bytes(patch, METAPATCH_SECTION_GENERAL, 2);
    set(m, mix, "reverb", d.range(0, 127));
    set(m, mix, "pan", d.range(56, 72));

    const metapatch_module_t& reverb = modules[4];
    unsigned char* r = slot_bytes(patch, METAPATCH_SECTION_GENERAL, 4);
    // A bypassed reverb keeps its other settings from metapatch_init; otherwise the bypass byte is
    // left as that call set it.
    if (d.percent(35)) {
        set(r, reverb, "bypass", 1);
    } else {
        set(r, reverb, "dry_wet", d.range(10, 50));
        set(r, reverb, "time", d.range(20, 90));
        set(r, reverb, "damping", d.range(30, 100));
    }
}

// Replaces whatever the slot held with a module of the given type, drawn afresh. The type is used
// directly as an index into the section's module table, so it must be a valid type of that
// section.
void fill_osc(draws_t& d, unsigned char* patch, unsigned slot, unsigned char type) {
    unsigned char* bytes = slot_bytes(patch, METAPATCH_SECTION_OSC, slot);
    const metapatch_module_t& module = metapatch_section[METAPATCH_SECTION_OSC].modules[type];
    // Clears the full stride first, because the previous module may have used more parameters than
    // the new one.
    std::memset(bytes, 0, metapatch_section[METAPATCH_SECTION_OSC].stride);
    for (unsigned k = 0; k < module.param_count; ++k) bytes[k] = module.params[k].default_value;
    // Has to follow the defaults loop, which also writes byte 0.
    bytes[0] = type;
    randomize_params(d, bytes, module);
    // The first oscillator is the reference for the tuning. Later ones get an interval, unison in
    // three of the eight entries, and a fine offset of 58..70 that sets them slightly apart; this
    // comes after randomize_params so that it is not overwritten.
    if (slot > 0) {
        set(bytes, module, "semitone", OSC_INTERVALS[d.below(sizeof OSC_INTERVALS)]);
        set(bytes, module, "fine", d.range(CENTRE - 6, CENTRE + 6));
    }
}

// Types missing from OSC_TYPES, the replicant among them, count as not struck, which is why the
// caller resolves a replicant first.
bool osc_struck(unsigned char type) {
    for (const osc_choice_t& c : OSC_TYPES)
        if (c.type == type) return c.start == STRUCK;
    return false;
}

// Struck oscillators get an envelope that is fully open at the strike.
void open_attack_for_struck(unsigned char* patch, unsigned count) {
    // Holds the resolved type of the slot before, so a chain of replicants is traced back to the
    // oscillator they follow. A bell followed by a replicant counts as two bells.
    unsigned char previous = 0;
    bool struck = false;
    for (unsigned slot = 0; slot < count; ++slot) {
        unsigned char type = slot_bytes(patch, METAPATCH_SECTION_OSC, slot)[0];
        if (type == metapatch_type_osc_type_replicant) type = previous;
        struck = struck || osc_struck(type);
        previous = type;
    }
    // One struck oscillator is enough to zero the attack, since all oscillators share this
    // envelope. It overrides what init_general drew, so it must run after it.
    if (!struck) return;
    const metapatch_module_t& env = metapatch_section_general_module[1];
    unsigned char* e = slot_bytes(patch, METAPATCH_SECTION_GENERAL, 1);
    set(e, env, "attack_max", 0);
    set(e, env, "attack_min", 0);
}

void init_oscillators(draws_t& d, unsigned char* patch) {
    // Gives one oscillator in 40 percent of patches, two in 45 (75 percent of the remaining 60)
    // and three in 15.
    const unsigned count = d.percent(40) ? 1 : d.percent(75) ? 2 : 3;
    const metapatch_module_t& mix = metapatch_section_general_module[2];
    unsigned char* m = slot_bytes(patch, METAPATCH_SECTION_GENERAL, 2);
    static const char* const MIX_LEVELS[] = {"osc1", "osc2", "osc3"};
    for (unsigned slot = 0; slot < count; ++slot) {
        unsigned char saved[METAPATCH_MAX_PARAMS];
        unsigned char* bytes = slot_bytes(patch, METAPATCH_SECTION_OSC, slot);
        // Sized for the largest stride, so the copy covers the slot in any section. Bytes past a
        // shorter slot are copied back as they were.
        std::memcpy(saved, bytes, sizeof saved);
        bool placed = false;
        for (unsigned attempt = 0; attempt < ATTEMPTS && !placed; ++attempt) {
            // A replicant is considered only past slot 0, since the first slot has no oscillator
            // in front of it.
            const unsigned char type =
                slot > 0 && d.percent(8) ? static_cast<unsigned char>(metapatch_type_osc_type_replicant) : pick(d, OSC_TYPES);
            fill_osc(d, patch, slot, type);
            // Judged against the lower oscillator limit, not the limit for the finished patch.
            // Each failed attempt restores the slot before a new type and new parameters are
            // drawn.
            placed = load(patch) < OSC_LOAD_LIMIT;
            if (!placed) std::memcpy(bytes, saved, sizeof saved);
        }
        // Slot 0 must hold a sound source, so after all attempts fail it gets a sawtooth without a
        // load check; later slots stay as they were.
        if (!placed && slot == 0) fill_osc(d, patch, 0, metapatch_type_osc_type_sawtooth);
        set(m, mix, MIX_LEVELS[slot], slot == 0 ? d.range(100, 127) : d.range(70, 120));
    }
    // Silences the mixer inputs of the oscillators this patch does not use.
    for (unsigned slot = count; slot < 3; ++slot) set(m, mix, MIX_LEVELS[slot], 0);
    // Has to wait until the loop is over, because it reads the types that finally stayed in the
    // slots.
    open_attack_for_struck(patch, count);
}

// The values index CUTOFFS, so both must keep the same order.
enum filter_pass_t : unsigned char { LOW_PASS, BAND_PASS, HIGH_PASS, NOTCH };
struct cutoff_range_t {
    unsigned char lo, hi;
};
// Cutoffs that let a played note through, by what the filter passes.
constexpr cutoff_range_t CUTOFFS[] = {{60, 112}, {52, 84}, {24, 60}, {40, 100}};

// Any mode without a case is treated as low-pass, which is also the starting assumption in
// fill_fx.
filter_pass_t svf_pass(unsigned char mode) {
    switch (mode) {
    case metapatch_type_filter_svf_mode_band_pass: return BAND_PASS;
    case metapatch_type_filter_svf_mode_high_pass: return HIGH_PASS;
    case metapatch_type_filter_svf_mode_notch: return NOTCH;
    default: return LOW_PASS;
    }
}

// Groups the ladder modes by what they let through, regardless of slope; the phaser mode shares
// the cutoff range of the notch.
filter_pass_t ladder_pass(unsigned char mode) {
    switch (mode) {
    case metapatch_type_filter_ladder_mode_hp6:
    case metapatch_type_filter_ladder_mode_hp12:
    case metapatch_type_filter_ladder_mode_hp18:
    case metapatch_type_filter_ladder_mode_hp24: return HIGH_PASS;
    case metapatch_type_filter_ladder_mode_bp12:
    case metapatch_type_filter_ladder_mode_bp24: return BAND_PASS;
    case metapatch_type_filter_ladder_mode_notch:
    case metapatch_type_filter_ladder_mode_phaser: return NOTCH;
    default: return LOW_PASS;
    }
}

// Works like fill_osc, then makes a second pass over the parameters to replace drawn values that
// could leave the effect inaudible or out of control.
void fill_fx(draws_t& d, unsigned char* bytes, unsigned char type) {
    const metapatch_module_t& module = metapatch_section[METAPATCH_SECTION_FX].modules[type];
    std::memset(bytes, 0, metapatch_section[METAPATCH_SECTION_FX].stride);
    for (unsigned k = 0; k < module.param_count; ++k) bytes[k] = module.params[k].default_value;
    bytes[0] = type;
    randomize_params(d, bytes, module);
    // Must come after randomize_params, whose values it overrides. The tests are separate ifs, so
    // a parameter that meets several of them keeps the value of the last.
    for (unsigned k = 1; k < module.param_count; ++k) {
        const metapatch_param_t& param = module.params[k];
        // Inserts stay fully wet; parallel effects are mixed in.
        if (id_is(param, "dry_wet") && param.default_value < 127) bytes[k] = d.range(28, 90);
        // Feedback that builds up without end is no patch.
        if (id_is(param, "feedback") && bytes[k] > 96) bytes[k] = d.range(0, 96);
        // Replaces the drawn gain whatever it was, which keeps it in 16..48.
        if (type_is(param, "gain")) bytes[k] = d.range(16, 48);
        if (id_is(param, "send")) bytes[k] = param.default_value;
    }
    // Filters open enough to be heard, tracking the keyboard: a low-pass
    // opens upwards, a high-pass downwards, a band-pass stays near the note.
    filter_pass_t pass = LOW_PASS;
    // The mode may already have been drawn above; it is chosen again here so that the stored mode
    // and the cutoff range derived from it agree.
    if (type == metapatch_type_fx_type_filter_svf) {
        const unsigned char mode = d.percent(70) ? 0 : d.range(1, 3); // mostly low-pass
        set(bytes, module, "mode", mode);
        pass = svf_pass(mode);
    }
    if (type == metapatch_type_fx_type_filter_ladder) {
        // Gives each of the two low-pass slopes 40 percent, and leaves 20 percent for any of the
        // twelve modes, low-pass ones included.
        const unsigned char mode =
            d.percent(80) ? static_cast<unsigned char>(d.percent(50) ? metapatch_type_filter_ladder_mode_lp12
                                                                     : metapatch_type_filter_ladder_mode_lp24)
                          : d.range(0, 11);
        set(bytes, module, "mode", mode);
        pass = ladder_pass(mode);
    }
    // These four lines run for every effect, and set ignores the ids a module lacks. The draws are
    // made either way, so their number does not depend on the effect having the parameter. An
    // effect with a cutoff that is neither of the two filters above uses the low-pass range
    // 60..112.
    const cutoff_range_t& cutoff = CUTOFFS[pass];
    set(bytes, module, "cutoff", d.range(cutoff.lo, cutoff.hi));
    set(bytes, module, "resonance", d.range(0, 90));
    set(bytes, module, "keyfollow", d.range(64, 100));
}

void init_effects(draws_t& d, unsigned char* patch) {
    // Chances in percent for zero to four effects; they add up to 100, the range r is drawn from.
    static constexpr unsigned char COUNT_WEIGHTS[] = {15, 35, 30, 15, 5};
    // Takes weights off r until it falls below the next one. With r = 60, taking off 15 and 35
    // leaves 10, which is below 30, so count is 2. The bound stops count at 4, the last index.
    unsigned r = d.below(100), count = 0;
    while (count + 1 < sizeof COUNT_WEIGHTS && r >= COUNT_WEIGHTS[count]) r -= COUNT_WEIGHTS[count++];
    unsigned char types[5];
    // The same effect may be drawn more than once. The sort below swaps on a strictly smaller
    // stage, so effects of one stage stay in the order drawn.
    for (unsigned i = 0; i < count; ++i) types[i] = pick(d, FX_TYPES);
    // Into chain order (insertion sort on the stage).
    for (unsigned i = 1; i < count; ++i)
        for (unsigned j = i; j > 0 && fx_stage(types[j]) < fx_stage(types[j - 1]); --j) {
            const unsigned char t = types[j];
            types[j] = types[j - 1];
            types[j - 1] = t;
        }
    // Moves on only when an effect is kept, so a rejected one leaves no gap and the next effect
    // takes its slot.
    unsigned slot = 0;
    for (unsigned i = 0; i < count; ++i) {
        unsigned char* bytes = slot_bytes(patch, METAPATCH_SECTION_FX, slot);
        unsigned char saved[METAPATCH_MAX_PARAMS];
        std::memcpy(saved, bytes, sizeof saved);
        fill_fx(d, bytes, types[i]);
        if (load(patch) < METAPATCH_RANDOM_LOAD_LIMIT) ++slot;
        else std::memcpy(bytes, saved, sizeof saved);
    }
}

// A destination the player hears: a sound parameter of an oscillator or an
// effect of the patch, never a pitch, a selector or a level.
bool pick_sound_destination(draws_t& d, const unsigned char* patch, bool effects, metapatch_param_coords_t& out) {
    // Collects up to 64 candidates, oscillators before effects, then picks one evenly. A module
    // with more destinations is therefore more likely to be chosen.
    metapatch_param_coords_t found[64];
    unsigned n = 0;
    const unsigned char sections[] = {METAPATCH_SECTION_OSC, METAPATCH_SECTION_FX};
    for (unsigned char s : sections) {
        if (s == METAPATCH_SECTION_FX && !effects) continue;
        for (unsigned char slot = 0; slot < metapatch_section[s].slot_count; ++slot) {
            const metapatch_module_t* module = metapatch_module(patch, {s, slot});
            if (!module) continue;
            for (unsigned p = 0; p < module->destination_count && n < 64; ++p) {
                const unsigned char entry = module->destinations[p];
                // Entries from 32 up are additional destinations, which have no element in params,
                // so indexing with them would read the wrong memory.
                if (entry >= METAPATCH_ADDITIONAL_DEST || entry >= module->param_count) continue;
                const metapatch_param_t& param = module->params[entry];
                if (type_is(param, "pitch_semitone") || type_is(param, "pitch_fine") ||
                    param.type->kind == METAPATCH_KIND_ORDINAL || id_is(param, "send"))
                    continue;
                found[n++] = {s, slot, entry, 0};
            }
        }
    }
    // With no candidate, out is left untouched and the caller must not use it.
    if (!n) return false;
    out = found[d.below(n)];
    return true;
}

// Returns the first effect in chain order with a parameter called cutoff, whatever its type; out
// is set only on success.
bool find_cutoff(const unsigned char* patch, metapatch_param_coords_t& out) {
    for (unsigned char slot = 0; slot < metapatch_section[METAPATCH_SECTION_FX].slot_count; ++slot) {
        const metapatch_module_t* module = metapatch_module(patch, {METAPATCH_SECTION_FX, slot});
        if (!module) continue;
        const int k = param_index(*module, "cutoff");
        if (k >= 0) {
            out = {METAPATCH_SECTION_FX, slot, static_cast<unsigned char>(k), 0};
            return true;
        }
    }
    return false;
}

// A type byte of 0 marks a free modulator slot; the result is -1 when all are taken.
int free_mod_slot(const unsigned char* patch) {
    for (unsigned char slot = 0; slot < metapatch_section[METAPATCH_SECTION_MOD].slot_count; ++slot)
        if (metapatch_module_param(patch, {METAPATCH_SECTION_MOD, slot})[0] == 0) return slot;
    return -1;
}

// Builds a modulator of `type` in the first free slot; its value source, or 0.
unsigned char add_modulator(draws_t& d, unsigned char* patch, unsigned char type) {
    const int slot = free_mod_slot(patch);
    // 0 doubles as the failure result, which is why callers test the source before they make a
    // mapping.
    if (slot < 0) return 0;
    unsigned char* bytes = slot_bytes(patch, METAPATCH_SECTION_MOD, unsigned(slot));
    const metapatch_module_t& module = metapatch_section[METAPATCH_SECTION_MOD].modules[type];
    std::memset(bytes, 0, metapatch_section[METAPATCH_SECTION_MOD].stride);
    for (unsigned k = 0; k < module.param_count; ++k) bytes[k] = module.params[k].default_value;
    bytes[0] = type;
    // The types with a case get a few chosen parameters and keep the defaults for the rest; any
    // other type is randomized as a whole.
    switch (type) {
    case metapatch_type_mod_type_env_simple:
        set(bytes, module, "attack", d.range(0, 40));
        set(bytes, module, "decay", d.range(30, 80));
        set(bytes, module, "sustain", d.range(0, 90));
        set(bytes, module, "release", d.range(30, 70));
        break;
    case metapatch_type_mod_type_lfo_simple: set(bytes, module, "rate", d.range(40, 72)); break;
    case metapatch_type_mod_type_lfo:
        set(bytes, module, "rate", d.range(20, 66));
        set(bytes, module, "shape", d.range(0, 3));
        set(bytes, module, "fade", d.range(64, 100));
        break;
    case metapatch_type_mod_type_lfo_sync: set(bytes, module, "period", d.range(4, 10)); break;
    case metapatch_type_mod_type_stepsequencer:
        set(bytes, module, "steps", d.range(2, 15));
        // Fills all sixteen steps whatever length was drawn. The longest id, step16, takes seven
        // of the eight bytes with its terminator.
        for (unsigned k = 1; k <= 16; ++k) {
            char id[8];
            std::snprintf(id, sizeof id, "step%u", k);
            set(bytes, module, id, d.range(0, 127));
        }
        break;
    default: randomize_params(d, bytes, module); break;
    }
    // Value source numbers follow the slot order from this base; drop_last_addition does the same
    // sum to find out whether a modulator is still read.
    return static_cast<unsigned char>(METAPATCH_VALUE_SOURCE_FIRST_MODULATOR + slot);
}

// Goes above the centre in 70 percent of cases: depth 20 gives 84 or 44. A depth over 63 would
// leave 0..127; callers ask for at most 60, which gives 4..124.
unsigned char around_centre(draws_t& d, unsigned lo, unsigned hi) {
    const unsigned char depth = d.range(lo, hi);
    return static_cast<unsigned char>(d.percent(70) ? CENTRE + depth : CENTRE - depth);
}

// One modulation a player hears: a modulator and its mapping, or a controller
// mapping. False when nothing was added.
bool add_gesture(draws_t& d, unsigned char* patch, patch_update_t& update) {
    // Destinations that depend on the patch are looked up before a modulator is added, so a
    // missing one costs no slot. A mapping that fails after that can leave a modulator behind, so
    // on false the caller has to restore the patch.
    metapatch_param_coords_t dest;
    // All seven gestures are equally likely; the default case is the value 6.
    switch (d.below(7)) {
    case 0: { // filter envelope
        if (!find_cutoff(patch, dest)) return false;
        const unsigned char source = add_modulator(d, patch, metapatch_type_mod_type_env_simple);
        return source && patch_operation_add_mapping(patch, source, dest, d.range(CENTRE + 15, CENTRE + 50), update);
    }
    case 1: { // vibrato on the mod wheel
        const unsigned char source = add_modulator(d, patch, metapatch_type_mod_type_lfo_simple);
        const int fine = param_index(metapatch_section_general_module[0], "fine");
        // The mapping's own amount is the centre, and the extra pair adds the controller with
        // 68..74, so the depth of the vibrato comes from the wheel.
        dest = {METAPATCH_SECTION_GENERAL, 0, static_cast<unsigned char>(fine), 0};
        return source && patch_operation_add_mapping(patch, source, dest, CENTRE, update,
                                                     {metapatch_type_value_source_ctrl1, d.range(CENTRE + 4, CENTRE + 10)});
    }
    case 2: { // slow movement of a timbre
        if (!pick_sound_destination(d, patch, true, dest)) return false;
        const unsigned char source = add_modulator(d, patch, d.percent(70) ? metapatch_type_mod_type_lfo
                                                                           : metapatch_type_mod_type_lfo_sync);
        return source && patch_operation_add_mapping(patch, source, dest, around_centre(d, 10, 40), update);
    }
    case 3: { // a timbre that opens and settles with each note
        // Passing false limits the choice to oscillator parameters, unlike the other gestures that
        // use this search.
        if (!pick_sound_destination(d, patch, false, dest)) return false;
        const unsigned char source = add_modulator(d, patch, metapatch_type_mod_type_env_simple);
        return source && patch_operation_add_mapping(patch, source, dest, around_centre(d, 15, 50), update);
    }
    case 4: // the mod wheel on a sound parameter
        if (!pick_sound_destination(d, patch, true, dest)) return false;
        return patch_operation_add_mapping(patch, metapatch_type_value_source_ctrl1, dest, around_centre(d, 20, 60),
                                           update);
    case 5: { // the velocity envelope on a sound parameter
        if (!pick_sound_destination(d, patch, true, dest)) return false;
        return patch_operation_add_mapping(patch, metapatch_type_value_source_velenv, dest, around_centre(d, 10, 40),
                                           update);
    }
    default: { // a stepped pattern on a sound parameter
        if (!pick_sound_destination(d, patch, true, dest)) return false;
        const unsigned char source = add_modulator(d, patch, metapatch_type_mod_type_stepsequencer);
        return source && patch_operation_add_mapping(patch, source, dest, around_centre(d, 10, 35), update);
    }
    }
}

// The velocity envelope on the level of the voice. Made before anything whose
// load is checked, so that every check counts its mapping.
void init_level_mapping(unsigned char* patch) {
    // The add operation requires an update record; this one is local and dropped on return.
    patch_update_t update;
    patch_update_fill(update);
    // The parameter field is 32 + 0, the first additional destination of the general module rather
    // than a parameter. drop_last_addition counts on this mapping being in slot 0.
    const metapatch_param_coords_t level{METAPATCH_SECTION_GENERAL, 0, METAPATCH_ADDITIONAL_DEST, 0};
    patch_operation_add_mapping(patch, metapatch_type_value_source_expression, level, 127, update);
}

void init_modulation(draws_t& d, unsigned char* patch) {
    patch_update_t update;
    patch_update_fill(update);
    const unsigned wanted = d.range(1, 5);
    unsigned char saved[PATCH_PARAM_BYTES];
    // Allows twice as many tries as gestures wanted, so a patch with few destinations cannot loop
    // forever: for 3 wanted gestures there are at most 6 tries.
    for (unsigned i = 0, tries = 0; i < wanted && tries < 2 * wanted; ++tries) {
        // Saves the whole parameter area because a gesture can change both a modulator slot and a
        // mapping slot.
        std::memcpy(saved, patch, sizeof saved);
        if (!add_gesture(d, patch, update)) {
            std::memcpy(patch, saved, sizeof saved);
            continue;
        }
        // Too high a load undoes the gesture and ends the step, while a gesture that could not be
        // made only uses up a try.
        if (load(patch) >= METAPATCH_RANDOM_LOAD_LIMIT) {
            std::memcpy(patch, saved, sizeof saved);
            break;
        }
        ++i;
    }
}

// Resets a slot to the defaults of module 0 of its section. Byte 0 is zeroed last, so a cleared
// modulator slot reads as free whatever that module's default is.
void clear_slot(unsigned char* patch, unsigned section, unsigned slot) {
    const metapatch_module_t& empty = metapatch_section[section].modules[0];
    unsigned char* bytes = slot_bytes(patch, section, slot);
    std::memset(bytes, 0, metapatch_section[section].stride);
    for (unsigned k = 0; k < empty.param_count; ++k) bytes[k] = empty.params[k].default_value;
    bytes[0] = 0;
}

// Looks at both places a mapping can read from, so a modulator used just as a sidechain still
// counts as in use.
bool source_used(const unsigned char* patch, unsigned char source) {
    for (unsigned slot = 0; slot < metapatch_section[METAPATCH_SECTION_MAPPINGS].slot_count; ++slot) {
        const unsigned char* m = metapatch_module_param(patch, {METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(slot)});
        if (m[METAPATCH_MAPPING_SOURCE] == source || m[METAPATCH_MAPPING_SIDECHAIN] == source) return true;
    }
    return false;
}

// Drops the newest addition of the kind most recently added: a mapping (and
// the modulators nothing reads any more), an effect, an oscillator past the
// first, the global reverb. False when nothing is left to drop.
bool drop_last_addition(unsigned char* patch) {
    const unsigned mappings = metapatch_section[METAPATCH_SECTION_MAPPINGS].slot_count;
    // The condition tests slot before lowering it, so the body sees the last slot down to 1.
    for (unsigned slot = mappings; slot-- > 1;) { // the first is the level's own
        if (!slot_bytes(patch, METAPATCH_SECTION_MAPPINGS, slot)[METAPATCH_MAPPING_SOURCE]) continue;
        clear_slot(patch, METAPATCH_SECTION_MAPPINGS, slot);
        // Scans all modulators after the mapping is gone; one that feeds another mapping stays.
        for (unsigned mod = 0; mod < metapatch_section[METAPATCH_SECTION_MOD].slot_count; ++mod)
            if (slot_bytes(patch, METAPATCH_SECTION_MOD, mod)[0] &&
                !source_used(patch, static_cast<unsigned char>(METAPATCH_VALUE_SOURCE_FIRST_MODULATOR + mod)))
                clear_slot(patch, METAPATCH_SECTION_MOD, mod);
        return true;
    }
    for (unsigned slot = metapatch_section[METAPATCH_SECTION_FX].slot_count; slot-- > 0;) {
        if (!slot_bytes(patch, METAPATCH_SECTION_FX, slot)[0]) continue;
        clear_slot(patch, METAPATCH_SECTION_FX, slot);
        return true;
    }
    // Indexed by oscillator slot. The loop ends at slot 1, so entry 0 is not read and the first
    // oscillator is kept.
    static const char* const MIX_LEVELS[] = {"", "osc2", "osc3"};
    // Goes from the highest slot down, so a replicant is removed before the oscillator in front of
    // it.
    for (unsigned slot = 3; slot-- > 1;) {
        if (!slot_bytes(patch, METAPATCH_SECTION_OSC, slot)[0]) continue;
        clear_slot(patch, METAPATCH_SECTION_OSC, slot);
        set(slot_bytes(patch, METAPATCH_SECTION_GENERAL, 2), metapatch_section_general_module[2], MIX_LEVELS[slot], 0);
        return true;
    }
    const metapatch_module_t& reverb = metapatch_section_general_module[4];
    unsigned char* r = slot_bytes(patch, METAPATCH_SECTION_GENERAL, 4);
    const int bypass = param_index(reverb, "bypass");
    // Once bypass is set the next call gets past this test and returns false, which ends the
    // caller's loop.
    if (bypass >= 0 && !r[bypass]) {
        r[bypass] = 1;
        return true;
    }
    return false;
}

// Whatever the steps did, the patch leaves below the limit.
void keep_below_limit(draws_t& d, unsigned char* patch) {
    // Comes to an end because each true result means a filled slot was emptied or the reverb was
    // switched off, and there are finitely many of those.
    while (load(patch) >= METAPATCH_RANDOM_LOAD_LIMIT)
        if (!drop_last_addition(patch)) {
            // With nothing left to drop, the first oscillator itself is replaced by a sawtooth.
            fill_osc(d, patch, 0, metapatch_type_osc_type_sawtooth);
            return;
        }
}

} // namespace

void metapatch_init_random_seeded(unsigned char* patch, uint64_t seed) {
    draws_t d{seed};
    // The caller must provide at least PATCH_PARAM_BYTES bytes; what they held before is lost.
    std::memset(patch, 0, PATCH_PARAM_BYTES);
    metapatch_init(patch);
    init_general(d, patch);
    init_level_mapping(patch);
    init_oscillators(d, patch);
    init_effects(d, patch);
    init_modulation(d, patch);
    keep_below_limit(d, patch);
}

void metapatch_init_random(unsigned char* patch) {
    // Joins two draws into one seed, the first operand filling the upper 32 bits.
    const uint64_t seed = uint64_t(dsp_random()) << 32 | dsp_random();
    metapatch_init_random_seeded(patch, seed);
}

patch_t patch_random() {
    patch_t patch{};
    metapatch_init_random(patch.param);
    // A shorter name is padded with zeros up to PATCH_NAME_CHARS; a name that fills that length
    // gets no terminator from strncpy.
    std::strncpy(patch.name, PATCH_RANDOM_NAME, PATCH_NAME_CHARS);
    return patch;
}
