// The small language the factory patches are described in: a builder that
// starts from the default patch and names module types and parameters by the
// layout tables' own ids, so a description that no longer fits the tables
// stops the build instead of shipping a patch that silently lost a setting.
#pragma once

#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "patch/metapatch.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch.h"
#include "patch/patch_defaults.h"

namespace factory {

struct description_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// In-memory orders of the value sources.
constexpr unsigned SRC_EXPRESSION = 1;
constexpr unsigned SRC_WHEEL = 2;      // ctrl1: the mod wheel
constexpr unsigned SRC_CTRL2 = 3;      // brightness controllers
constexpr unsigned SRC_PRESSURE = 4;   // ctrl3: aftertouch
constexpr unsigned SRC_PITCH = 6;
constexpr unsigned SRC_BEND = 7;
constexpr unsigned SRC_PITCH_CLASS = 9;
constexpr unsigned SRC_ARP = 10;
constexpr unsigned SRC_VELENV = 11;
constexpr unsigned SRC_POLY1 = 42;
constexpr unsigned SRC_CONSTANT = 45;
constexpr unsigned SRC_RANDOM = 46;
constexpr unsigned src_mod(unsigned slot) { return 12 + slot; }     // modulator slot 0..15
constexpr unsigned src_macro(unsigned k) { return 27 + k; }         // macro 1..14

// Trigger sources (in-memory orders).
enum : unsigned {
    TRIG_NONE = 0, TRIG_MONO = 1, TRIG_LEGATO = 2, TRIG_NOTE_ON = 3,
    TRIG_DIV1_1 = 9, TRIG_DIV1_2 = 10, TRIG_DIV1_4 = 12, TRIG_DIV1_8 = 14, TRIG_DIV1_8T = 15, TRIG_DIV1_16 = 16,
    TRIG_DIV1_32 = 18, TRIG_1 = 20, TRIG_2 = 21, TRIG_3 = 22, TRIG_4 = 23, TRIG_ARP_STEP = 24
};
// Trigger outputs of the modulators.
enum : unsigned { OUT_TRIG1 = 1, OUT_TRIG2 = 2, OUT_TRIG3 = 3, OUT_TRIG4 = 4 };
// Clock divisions of the synced effects and modulators.
enum : unsigned { DIV1_1 = 3, DIV1_2 = 4, DIV1_4 = 6, DIV1_4T = 7, DIV1_8 = 8, DIV1_8T = 9, DIV1_16 = 10 };

// The general module's colours, one per group of the bank.
enum : unsigned { GREY = 0, RED = 1, ORANGE = 2, YELLOW = 3, GREEN = 4, TEAL = 5, BLUE = 6, VIOLET = 7, PINK = 8 };

constexpr unsigned char GEN = METAPATCH_SECTION_GENERAL;
constexpr unsigned char OSC = METAPATCH_SECTION_OSC;
constexpr unsigned char FX = METAPATCH_SECTION_FX;
constexpr unsigned char MOD = METAPATCH_SECTION_MOD;
constexpr unsigned char MAP = METAPATCH_SECTION_MAPPINGS;

struct setting {
    const char* param;
    unsigned value;
};
using settings = std::initializer_list<setting>;

inline unsigned char find_type(unsigned char s, const char* id) {
    const metapatch_section_t& section = metapatch_section[s];
    for (unsigned m = 0; m < section.type_count; ++m)
        if (!std::strcmp(section.modules[m].id, id)) return static_cast<unsigned char>(m);
    throw description_error(std::string("no module type ") + id + " in section " + section.id);
}

inline bool fits(const metapatch_param_t& param, unsigned value) {
    const metapatch_type_t* t = param.type;
    if (value > 127) return false;
    if (!t) return true;
    if (t->kind == METAPATCH_KIND_ORDINAL) return value < t->value_count;
    if (t->kind == METAPATCH_KIND_RANGE) return value >= t->min && value <= t->max;
    return true;
}

// One patch under construction. It starts as the default patch with its
// expression mapping (the velocity envelope shapes every oscillator) and
// nothing else mapped or modulating, so each description says all it plays.
struct builder {
    patch_t p = patch_default();
    unsigned char next_mapping = 1;

    builder(const char* patch_name, unsigned colour) {
        name(patch_name);
        general("general", "color", colour);
        mod(0, "none");
        type(MAP, 1, "mapping");
        type(MAP, 2, "mapping");
    }

    builder& name(const char* text) {
        if (std::strlen(text) > PATCH_NAME_CHARS) throw description_error(std::string("name too long: ") + text);
        std::memset(p.name, 0, sizeof p.name);
        std::memcpy(p.name, text, std::strlen(text));
        return *this;
    }
    const metapatch_module_t& module(unsigned char s, unsigned char slot) const {
        const metapatch_module_t* m = metapatch_module(p.param, {s, slot});
        if (!m) throw description_error(std::string("slot without a module type in section ") + metapatch_section[s].id);
        return *m;
    }
    static unsigned char find_param(const metapatch_module_t& m, const char* id) {
        for (unsigned k = 0; k < m.param_count; ++k)
            if (!std::strcmp(m.params[k].id, id)) return static_cast<unsigned char>(k);
        throw description_error(std::string("no parameter ") + id + " in module " + m.id);
    }
    // A module type with every parameter at its default (in an untyped
    // section the slot's type is fixed, so this only resets it).
    builder& type(unsigned char s, unsigned char slot, const char* id) {
        const metapatch_section_t& section = metapatch_section[s];
        unsigned char* bytes = metapatch_module_param(p.param, {s, slot});
        const unsigned char order = find_type(s, id);
        std::memset(bytes, 0, section.stride);
        if (section.typed) bytes[0] = order;
        const metapatch_module_t& m = module(s, slot);
        if (m.order != order) throw description_error(std::string("slot cannot hold ") + id);
        for (unsigned k = section.typed ? 1 : 0; k < m.param_count; ++k) bytes[k] = m.params[k].default_value;
        return *this;
    }
    builder& set(unsigned char s, unsigned char slot, const char* param, unsigned value) {
        const metapatch_module_t& m = module(s, slot);
        const unsigned char k = find_param(m, param);
        if (!fits(m.params[k], value))
            throw description_error(std::string("value out of range for ") + m.id + "." + param);
        metapatch_module_param(p.param, {s, slot})[k] = static_cast<unsigned char>(value);
        return *this;
    }
    builder& set(unsigned char s, unsigned char slot, settings values) {
        for (const setting& v : values) set(s, slot, v.param, v.value);
        return *this;
    }
    builder& general(const char* module_id, const char* param, unsigned value) {
        return set(GEN, find_type(GEN, module_id), param, value);
    }
    builder& general(const char* module_id, settings values) {
        return set(GEN, find_type(GEN, module_id), values);
    }
    builder& osc(unsigned char slot, const char* id, settings values = {}) {
        return type(OSC, slot, id).set(OSC, slot, values);
    }
    builder& fx(unsigned char slot, const char* id, settings values = {}) {
        return type(FX, slot, id).set(FX, slot, values);
    }
    builder& mod(unsigned char slot, const char* id, settings values = {}) {
        return type(MOD, slot, id).set(MOD, slot, values);
    }

    // A mapping from a value source to a parameter of a slot, in the next
    // free mapping slot; `amount` 64 is none, 127 the full range up, 0 down.
    builder& map(unsigned source, unsigned char s, unsigned char slot, const char* param, unsigned amount,
                 settings shaping = {}) {
        const metapatch_module_t& target = module(s, slot);
        const unsigned char k = find_param(target, param);
        unsigned position = 0;
        while (position < target.destination_count && target.destinations[position] != k) ++position;
        if (position == target.destination_count)
            throw description_error(std::string(target.id) + "." + param + " is no mapping destination");
        return assign(source, metapatch.module_list_value[s][slot], position, amount, shaping);
    }
    // A mapping onto a slot's additional destination (the expression of the
    // patch or of one oscillator).
    builder& map_expression(unsigned source, unsigned char s, unsigned char slot, unsigned amount,
                            settings shaping = {}) {
        const metapatch_module_t& target = module(s, slot);
        unsigned position = 0;
        while (position < target.destination_count && target.destinations[position] != METAPATCH_ADDITIONAL_DEST)
            ++position;
        if (position == target.destination_count)
            throw description_error(std::string(target.id) + " has no expression");
        return assign(source, metapatch.module_list_value[s][slot], position, amount, shaping);
    }
    builder& assign(unsigned source, unsigned module_value, unsigned position, unsigned amount, settings shaping) {
        if (next_mapping >= metapatch_section[MAP].slot_count) throw description_error("out of mapping slots");
        const unsigned char m = next_mapping++;
        type(MAP, m, "mapping");
        set(MAP, m, "source", source);
        set(MAP, m, "destination_module", module_value);
        set(MAP, m, "destination_param", position);
        set(MAP, m, "amount", amount);
        return set(MAP, m, shaping);
    }

    // Shorthands for what nearly every patch sets.
    builder& poly() { return general("general", "polyphony_mode", 1); }
    builder& mono(unsigned glide = 0) {
        return general("general", {{"polyphony_mode", 2}, {"glide_time", glide}});
    }
    builder& volume(unsigned v) { return general("general", "volume", v); }
    builder& transpose(int semitones) {
        return general("general", "semitone", static_cast<unsigned>(64 + semitones));
    }
    // The amplitude envelope, which the velocity shapes: the full settings at
    // the hardest touch, a softer peak and sustain and a slower attack at the
    // lightest.
    builder& envelope(unsigned attack, unsigned decay, unsigned sustain, unsigned release, unsigned soft = 70) {
        return general("velocity_envelope", {{"attack_max", attack}, {"decay_max", decay}, {"sustain_max", sustain},
                                             {"release_max", release}, {"attack_min", attack + (127 - attack) / 8},
                                             {"decay_min", decay}, {"sustain_min", sustain * soft / 127},
                                             {"release_min", release}, {"attack_lvl_max", 127},
                                             {"attack_lvl_min", soft}});
    }
    builder& reverb(unsigned send, unsigned time = 38, unsigned dry_wet = 32) {
        return general("reverb", {{"send", send}, {"time", time}, {"dry_wet", dry_wet}});
    }
    builder& wheel(unsigned char s, unsigned char slot, const char* param, unsigned amount, settings shaping = {}) {
        return map(SRC_WHEEL, s, slot, param, amount, shaping);
    }
    builder& pressure(unsigned char s, unsigned char slot, const char* param, unsigned amount) {
        return map(SRC_PRESSURE, s, slot, param, amount);
    }
    builder& velocity(unsigned char s, unsigned char slot, const char* param, unsigned amount) {
        return map(SRC_VELENV, s, slot, param, amount);
    }
    // Macro k of the matrix, from `main` to `alternate` as the mod wheel
    // morphs between the two matrices, mapped onto a parameter.
    builder& macro(unsigned k, unsigned main, unsigned alternate, unsigned char s, unsigned char slot,
                   const char* param, unsigned amount = 127) {
        const std::string id = "macro" + std::to_string(k);
        general("macros", id.c_str(), main);
        general("macros2", id.c_str(), alternate);
        if (!morphing) {
            map(SRC_WHEEL, GEN, find_type(GEN, "macros"), "morph", 127);
            morphing = true;
        }
        return map(src_macro(k), s, slot, param, amount);
    }
    bool morphing = false;
    // Vibrato on the mod wheel (or another source) from an LFO in modulator slot `lfo_slot`.
    builder& vibrato(unsigned lfo_slot, unsigned rate, unsigned depth, unsigned source = SRC_WHEEL) {
        mod(static_cast<unsigned char>(lfo_slot), "lfo", {{"rate", rate}, {"fade", 100}});
        map(source, GEN, 0, "fine", 64, {{"sidechain", src_mod(lfo_slot)}, {"sidechain_amount", 64 + depth}});
        return *this;
    }
};

using description = patch_t (*)();
struct group {
    const char* name;
    const description* patches;
    size_t count;
};

template <size_t N> constexpr group make_group(const char* name, const description (&patches)[N]) {
    return {name, patches, N};
}

} // namespace factory
