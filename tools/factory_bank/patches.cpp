#include "tools/factory_bank/patches.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "patch/patch_defaults.h"

namespace {

// Thrown when a description does not fit the tables; the generator stops so
// the build fails instead of shipping a patch that silently lost a setting.
struct description_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const metapatch_section_t& section_of(unsigned char s) { return metapatch_section[s]; }

unsigned char find_type(unsigned char s, const char* id) {
    const metapatch_section_t& section = section_of(s);
    for (unsigned m = 0; m < section.type_count; ++m)
        if (!std::strcmp(section.modules[m].id, id)) return static_cast<unsigned char>(m);
    throw description_error(std::string("no module type ") + id + " in section " + section.id);
}

const metapatch_module_t& current_module(const patch_t& p, unsigned char s, unsigned char slot) {
    const metapatch_module_t* m = metapatch_module(p.param, {s, slot});
    if (!m) throw description_error(std::string("slot without a module type in section ") + section_of(s).id);
    return *m;
}

unsigned char find_param(const metapatch_module_t& m, const char* id) {
    for (unsigned k = 0; k < m.param_count; ++k)
        if (!std::strcmp(m.params[k].id, id)) return static_cast<unsigned char>(k);
    throw description_error(std::string("no parameter ") + id + " in module " + m.id);
}

bool fits(const metapatch_param_t& param, unsigned value) {
    const metapatch_type_t* t = param.type;
    if (value > 127) return false;
    if (!t) return true;
    if (t->kind == METAPATCH_KIND_ORDINAL) return value < t->value_count;
    if (t->kind == METAPATCH_KIND_RANGE) return value >= t->min && value <= t->max;
    return true;
}

// One patch under construction: starts as the default patch.
struct builder {
    patch_t p = patch_default();

    builder& name(const char* text) {
        if (std::strlen(text) > PATCH_NAME_CHARS) throw description_error(std::string("name too long: ") + text);
        std::memset(p.name, 0, sizeof p.name);
        std::memcpy(p.name, text, std::strlen(text));
        return *this;
    }
    // A module type with every parameter at its default.
    // In an untyped section the slot's type is fixed, so this only resets it.
    builder& type(unsigned char s, unsigned char slot, const char* id) {
        const metapatch_section_t& section = section_of(s);
        unsigned char* bytes = metapatch_module_param(p.param, {s, slot});
        const unsigned char order = find_type(s, id);
        std::memset(bytes, 0, section.stride);
        if (section.typed) bytes[0] = order;
        const metapatch_module_t& m = current_module(p, s, slot);
        if (m.order != order) throw description_error(std::string("slot cannot hold ") + id);
        for (unsigned k = section.typed ? 1 : 0; k < m.param_count; ++k) bytes[k] = m.params[k].default_value;
        return *this;
    }
    builder& set(unsigned char s, unsigned char slot, const char* param, unsigned value) {
        const metapatch_module_t& m = current_module(p, s, slot);
        const unsigned char k = find_param(m, param);
        if (!fits(m.params[k], value))
            throw description_error(std::string("value out of range for ") + m.id + "." + param);
        metapatch_module_param(p.param, {s, slot})[k] = static_cast<unsigned char>(value);
        return *this;
    }
    builder& general(const char* module, const char* param, unsigned value) {
        return set(METAPATCH_SECTION_GENERAL, find_type(METAPATCH_SECTION_GENERAL, module), param, value);
    }
    builder& osc(unsigned char slot, const char* id) { return type(METAPATCH_SECTION_OSC, slot, id); }
    builder& fx(unsigned char slot, const char* id) { return type(METAPATCH_SECTION_FX, slot, id); }
    builder& mod(unsigned char slot, const char* id) { return type(METAPATCH_SECTION_MOD, slot, id); }
    // A mapping from a value source (in-memory order) to a parameter of a slot.
    builder& map(unsigned char mapping, unsigned source, unsigned char s, unsigned char slot, const char* param,
                 unsigned amount) {
        const metapatch_module_t& target = current_module(p, s, slot);
        const unsigned char k = find_param(target, param);
        unsigned position = 0;
        while (position < target.destination_count && target.destinations[position] != k) ++position;
        if (position == target.destination_count)
            throw description_error(std::string(target.id) + "." + param + " is no mapping destination");
        const unsigned char m = METAPATCH_SECTION_MAPPINGS;
        type(m, mapping, "mapping");
        set(m, mapping, "source", source);
        set(m, mapping, "destination_module", metapatch.module_list_value[s][slot]);
        set(m, mapping, "destination_param", position);
        set(m, mapping, "amount", amount);
        return *this;
    }
};

// In-memory orders of the value sources used below.
constexpr unsigned SRC_CTRL1 = 2;
constexpr unsigned SRC_CTRL2 = 3;
constexpr unsigned SRC_VELENV = 11;
constexpr unsigned SRC_MOD1 = 12;
constexpr unsigned SRC_MOD2 = 13;

// Palette of the general module's colour.
enum : unsigned { RED = 1, ORANGE = 2, YELLOW = 3, GREEN = 4, TEAL = 5, BLUE = 6, VIOLET = 7, PINK = 8 };

constexpr unsigned char OSC = METAPATCH_SECTION_OSC;
constexpr unsigned char FX = METAPATCH_SECTION_FX;
constexpr unsigned char MOD = METAPATCH_SECTION_MOD;

patch_t warm_pad() {
    builder b;
    b.name("Warm Saw Pad").general("general", "color", TEAL);
    b.osc(0, "sawtooth").osc(1, "sawtooth").set(OSC, 1, "fine", 72);
    b.fx(0, "chorus").set(FX, 0, "dry_wet", 48);
    b.mod(0, "lfo_simple").set(MOD, 0, "rate", 30);
    b.map(2, SRC_MOD1, OSC, 1, "fine", 70);
    b.general("velocity_envelope", "attack_max", 70).general("velocity_envelope", "release_max", 80);
    return b.p;
}

patch_t bell_tines() {
    builder b;
    b.name("Bell Tines").general("general", "color", YELLOW);
    b.osc(0, "artin_bell").set(OSC, 0, "damping", 80);
    b.fx(0, "delay").set(FX, 0, "time", 40).set(FX, 0, "feedback", 50);
    b.mod(0, "none");
    b.map(2, SRC_CTRL2, OSC, 0, "damping", 100);
    return b.p;
}

patch_t drawbar_organ() {
    builder b;
    b.name("Drawbar Organ").general("general", "color", RED);
    b.osc(0, "tonewheel_organ")
        .set(OSC, 0, "drawbar0", 127)
        .set(OSC, 0, "drawbar1", 96)
        .set(OSC, 0, "drawbar2", 127)
        .set(OSC, 0, "drawbar3", 32);
    b.fx(0, "rotary_speaker").set(FX, 0, "speed", 90);
    b.mod(0, "none");
    b.map(2, SRC_CTRL2, FX, 0, "speed", 127);
    return b.p;
}

patch_t drive_bass() {
    builder b;
    b.name("Drive Bass").general("general", "color", BLUE).general("general", "semitone", 52);
    b.osc(0, "va").set(OSC, 0, "waveform", 64);
    b.osc(1, "artin_sub").set(OSC, 1, "sub", 90);
    b.fx(0, "drive").set(FX, 0, "drive", 80).set(FX, 0, "oversampling", 1);
    b.fx(1, "compressor").set(FX, 1, "ratio", 90);
    b.mod(0, "env_simple").set(MOD, 0, "decay", 60).set(MOD, 0, "sustain", 20);
    b.map(2, SRC_MOD1, FX, 0, "drive", 90);
    return b.p;
}

patch_t plucked_string() {
    builder b;
    b.name("Plucked String").general("general", "color", GREEN);
    b.osc(0, "artin_pluk").set(OSC, 0, "damping", 70).set(OSC, 0, "position", 40);
    b.fx(0, "reverb").set(FX, 0, "dry_wet", 40).set(FX, 0, "time", 70);
    b.mod(0, "none");
    b.map(2, SRC_VELENV, OSC, 0, "position", 40);
    return b.p;
}

patch_t chaos_bells() {
    builder b;
    b.name("Chaos Arp Bells").general("general", "color", VIOLET);
    b.general("arp", "enabled", 1).general("arp", "rate", 8);
    b.osc(0, "artin_drum").set(OSC, 0, "brightness", 100);
    b.osc(1, "square").set(OSC, 1, "pulse_width", 30).set(OSC, 1, "semitone", 76);
    b.fx(0, "pingpong_delay").set(FX, 0, "feedback", 70);
    b.fx(1, "bitcrusher").set(FX, 1, "depth", 90);
    b.mod(0, "logistic_map");
    b.mod(1, "lfo").set(MOD, 1, "rate", 40);
    b.map(2, SRC_MOD1, OSC, 1, "pulse_width", 100);
    b.map(3, SRC_MOD2, FX, 0, "feedback", 40);
    b.map(4, SRC_CTRL1, FX, 1, "depth", 127);
    return b.p;
}

patch_t (*const descriptions[])() = {warm_pad, bell_tines, drawbar_organ, drive_bass, plucked_string, chaos_bells};

} // namespace

size_t factory_patches(patch_t* out, size_t cap) {
    size_t n = 0;
    try {
        for (auto describe : descriptions) {
            if (n == cap) break;
            out[n++] = describe();
        }
    } catch (const description_error& e) {
        std::fprintf(stderr, "factory patch %zu: %s\n", n + 1, e.what());
        return 0;
    }
    return n;
}
