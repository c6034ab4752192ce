// Compile-time helpers that turn catalogue lines into the constant module
// tables. A line lists what the catalogue gives (order, id, name, uid, cost and
// the parameters as id=default (type)); parameter indexes, display positions
// and mapping-destination lists are derived here, and an inconsistent line
// stops the build instead of reaching a patch.
//
// Shared by the metapatch_catalogue_*.cpp files and metapatch_sections.cpp only.
#pragma once

#include <array>
#include <cstddef>

#include "patch/metapatch.h"
#include "patch/catalogue/metapatch_cost.h"
#include "patch/types/metapatch_types.h"

namespace metapatch_catalogue {

// Geometry of the five sections, in section order.
inline constexpr unsigned char section_type_count[METAPATCH_SECTION_COUNT] = {8, 61, 36, 48, 1};
inline constexpr unsigned char section_slot_count[METAPATCH_SECTION_COUNT] = {8, 3, 5, 16, 32};
inline constexpr unsigned char section_stride[METAPATCH_SECTION_COUNT] = {16, 20, 20, 20, 11};
inline constexpr bool section_typed[METAPATCH_SECTION_COUNT] = {false, true, true, true, false};

// The most additional destinations a module type has (the macros' four outputs).
constexpr unsigned char MAX_ADDITIONAL = 4;

// A value type as a catalogue line names it: the type and its id. Lines tell
// types apart by id, because comparing the addresses of objects defined in
// another file is not a constant expression under the sanitizers.
struct type_ref {
    const metapatch_type_t* type;
    const char* id;
};

// The value types whose parameters a mapping may modulate; the destination
// lists are derived from it, and the tests hold it against the types' own flag.
inline constexpr const char* mappable_type_ids[] = {
    "25percent",
    "arpeggiator_gate",
    "arpeggiator_offset",
    "arpeggiator_swing",
    "artin_wtbl_wavetable",
    "artin_x3_detune",
    "bidirectional",
    "bitcrusher_depth",
    "bitcrusher_reduction",
    "booster_amount",
    "bouncing_ball_initial_height",
    "bus_balance",
    "cellular_automaton_cell",
    "cellular_automaton_initial_state",
    "cellular_automaton_rule",
    "chaotic_map_equation",
    "chorus_modulation_amount",
    "chorus_rate",
    "chorus_time",
    "compressor_attack_time",
    "compressor_knee_width",
    "compressor_makeup_gain",
    "compressor_ratio",
    "compressor_release_time",
    "compressor_threshold",
    "counter_steps",
    "curve_amount",
    "debounce_time",
    "default",
    "delay_time",
    "envelope_fade",
    "envelope_shape",
    "envelope_time",
    "envelope_time_influence",
    "euclidean_sequencer_proportion",
    "euclidean_sequencer_steps",
    "filter_cutoff",
    "fm_operator_scale",
    "fx_dry_wet",
    "gain",
    "glide_time",
    "hexadecimal_sequencer_digit",
    "keyfollow",
    "lerp_amount",
    "lfo_fade",
    "lfo_rate",
    "logistic_map_r",
    "mapping_amount",
    "morph_amount",
    "noise_gate_attack_time",
    "noise_gate_hold_time",
    "noise_gate_hysteresis",
    "noise_gate_release_time",
    "pan",
    "pitch_absolute",
    "pitch_fine",
    "pitch_octave",
    "pitch_semitone",
    "pitch_shifter_time",
    "slow_envelope_time",
    "slow_lfo_period",
    "smooth_rise_fall",
    "split3_select",
    "tent_map_mu",
    "tonewheel_organ_drawbar",
    "va_waveform",
    "volume",
};

constexpr bool same_text(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr bool mappable(const char* type_id) {
    for (const char* id : mappable_type_ids)
        if (same_text(id, type_id)) return true;
    return false;
}

// One parameter as a catalogue line gives it, id=default (type), with its texts.
struct row {
    const char* id;
    unsigned char default_value;
    type_ref type;
    const char* name;
    const char* short_name;
    const char* description;
};

constexpr row p(const char* id, unsigned char default_value, type_ref type, const char* name, const char* short_name,
                const char* description) {
    return {id, default_value, type, name, short_name, description};
}

// Everything a line may add to its parameters; each field left empty takes the
// derived default.
struct options {
    unsigned char display[METAPATCH_MAX_PARAMS]{}; // display order; empty: parameter order
    unsigned char display_count = 0;
    unsigned char destinations[METAPATCH_MAX_PARAMS + MAX_ADDITIONAL]{}; // empty: derived
    unsigned char destination_count = 0;
    const metapatch_additional_destination_t* additional = nullptr;
    unsigned char additional_count = 0;
    const metapatch_adornment_t* adornments = nullptr;
    unsigned char adornment_count = 0;
};

// Calling this during constant evaluation fails the build: it marks a line
// whose parts do not fit together. Never defined.
void catalogue_line_is_inconsistent();

constexpr void require(bool condition) {
    if (!condition) catalogue_line_is_inconsistent();
}

inline constexpr options basic{};

// The parameter indexes in the order the views show them.
template <class... I>
constexpr options shown(I... order) {
    static_assert(sizeof...(I) <= METAPATCH_MAX_PARAMS);
    options o;
    for (unsigned char v : {static_cast<unsigned char>(order)...}) o.display[o.display_count++] = v;
    return o;
}

// A mapping-destination list written out instead of derived.
template <class... E>
constexpr options targets(E... entries) {
    static_assert(sizeof...(E) <= METAPATCH_MAX_PARAMS + MAX_ADDITIONAL);
    options o;
    for (unsigned char v : {static_cast<unsigned char>(entries)...}) o.destinations[o.destination_count++] = v;
    return o;
}

template <std::size_t A>
constexpr options with(const metapatch_additional_destination_t (&additional)[A]) {
    static_assert(A <= MAX_ADDITIONAL);
    options o;
    o.additional = additional;
    o.additional_count = A;
    return o;
}

template <std::size_t A>
constexpr options labelled(const metapatch_adornment_t (&adornments)[A]) {
    options o;
    o.adornments = adornments;
    o.adornment_count = A;
    return o;
}

constexpr options operator|(options a, const options& b) {
    if (b.display_count) {
        for (unsigned i = 0; i < b.display_count; ++i) a.display[i] = b.display[i];
        a.display_count = b.display_count;
    }
    if (b.destination_count) {
        for (unsigned i = 0; i < b.destination_count; ++i) a.destinations[i] = b.destinations[i];
        a.destination_count = b.destination_count;
    }
    if (b.additional_count) {
        a.additional = b.additional;
        a.additional_count = b.additional_count;
    }
    if (b.adornment_count) {
        a.adornments = b.adornments;
        a.adornment_count = b.adornment_count;
    }
    return a;
}

// The derived tables of one module type.
template <std::size_t N>
struct module_tables {
    metapatch_param_t params[N];
    unsigned char display[N + 1];
    unsigned char destinations[N + MAX_ADDITIONAL];
    unsigned char destination_count;
    unsigned char section;
    unsigned char order;
    options opt;
};

template <class... R>
constexpr auto build(unsigned char section, unsigned char order, const options& opt, R... given) {
    constexpr std::size_t N = sizeof...(R);
    static_assert(N >= 1 && N < METAPATCH_DISPLAY_END);
    const std::array<row, N> rows{given...};
    require(section < METAPATCH_SECTION_COUNT && order < section_type_count[section]);
    require(N <= section_stride[section]);

    module_tables<N> t{};
    t.section = section;
    t.order = order;
    t.opt = opt;

    // Display order: given, or parameter order; either way a permutation.
    require(opt.display_count == 0 || opt.display_count == N);
    for (std::size_t i = 0; i < N; ++i) t.display[i] = opt.display_count ? opt.display[i] : i;
    t.display[N] = METAPATCH_DISPLAY_END;
    unsigned char position[N]{};
    bool seen[N]{};
    for (std::size_t pos = 0; pos < N; ++pos) {
        const unsigned char index = t.display[pos];
        require(index < N && !seen[index]);
        seen[index] = true;
        position[index] = static_cast<unsigned char>(pos);
    }

    for (std::size_t i = 0; i < N; ++i) {
        const row& r = rows[i];
        // The type itself is not checked: VT() always names one, and a null
        // test of its address is not a constant under the sanitizers.
        require(r.id && r.name && r.short_name && r.description && r.type.id);
        t.params[i] = {r.id, r.name, r.short_name, r.description, 0, position[i], order, static_cast<unsigned char>(i),
                       r.type.type, r.default_value};
    }

    // Mapping destinations: given, or the mappable parameters in parameter
    // order followed by the additional destinations. A typed module's type
    // is never a destination.
    if (opt.destination_count) {
        for (unsigned i = 0; i < opt.destination_count; ++i) {
            const unsigned char e = opt.destinations[i];
            require(e < N || (e >= METAPATCH_ADDITIONAL_DEST && e - METAPATCH_ADDITIONAL_DEST < opt.additional_count));
            require(!(section_typed[section] && e == 0));
            t.destinations[t.destination_count++] = e;
        }
    } else {
        for (std::size_t i = section_typed[section] ? 1 : 0; i < N; ++i)
            if (mappable(rows[i].type.id)) t.destinations[t.destination_count++] = static_cast<unsigned char>(i);
        for (unsigned k = 0; k < opt.additional_count; ++k)
            t.destinations[t.destination_count++] = static_cast<unsigned char>(METAPATCH_ADDITIONAL_DEST + k);
    }

    for (unsigned k = 0; k < opt.adornment_count; ++k)
        require(opt.adornments[k].first <= opt.adornments[k].last && opt.adornments[k].last < N);
    return t;
}

// Holds the tables of one line in static storage: each lambda is its own type,
// so each line gets its own object.
template <auto make>
inline constexpr auto held = make();

struct cost_t {
    float fixed;
    metapatch_cost_fn function;
};
constexpr cost_t fixed(float percent) { return {percent, nullptr}; }
constexpr cost_t computed(metapatch_cost_fn function) { return {0.0f, function}; }

template <std::size_t N>
constexpr metapatch_module_t module(const module_tables<N>& t, const char* id, const char* name,
                                    const char* short_name, unsigned char uid, cost_t cost,
                                    const char* description) {
    require(id && name && short_name && description);
    require(section_typed[t.section] == (uid != METAPATCH_UNTYPED_UID));
    return {id,
            name,
            short_name,
            description,
            t.opt.adornments,
            t.opt.adornment_count,
            cost.fixed,
            cost.function,
            t.display,
            t.section,
            t.order,
            0,
            uid,
            t.params,
            static_cast<unsigned char>(N),
            t.destination_count ? t.destinations : nullptr,
            t.destination_count,
            t.opt.additional,
            t.opt.additional_count};
}

// True when every entry of a section's module table sits at its own order.
template <std::size_t N>
constexpr bool in_order(const metapatch_module_t (&modules)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (modules[i].order != i) return false;
    return true;
}

} // namespace metapatch_catalogue

// A value type by its id, as the catalogue lines name it in parentheses.
#define VT(id) (::metapatch_catalogue::type_ref{&metapatch_type_##id, #id})

// One catalogue line of a section. The parameters follow the options; typed
// sections put their `type` parameter first (see the section files).
#define METAPATCH_MODULE(section, order, id, name, short_name, uid, cost, description, opts, ...)      \
    ::metapatch_catalogue::module(                                                                  \
        ::metapatch_catalogue::held<[] {                                                            \
            return ::metapatch_catalogue::build(section, order, opts, __VA_ARGS__);                 \
        }>,                                                                                         \
        id, name, short_name, uid, cost, description)
