// Compile-time builders of the value type tables. Each ordinal type is written
// as a list of labels and a list of uids (patch/metapatch_types_uids.h); the
// builders give every value its order, its group and its uid, and derive the
// uid-to-order table from the same list, so the two cannot disagree.
#pragma once

#include <array>
#include <cstddef>

#include "patch/types/metapatch_types.h"
#include "patch/types/metapatch_types_uids.h"

// What a table writes for one ordinal value; its order is its position.
struct metapatch_value_label_t {
    const char* id;
    const char* name;
    const char* short_name;
    const char* description;
    unsigned char flags = 0;
    unsigned char module_section = METAPATCH_NO_MODULE;
    unsigned char module_slot = METAPATCH_NO_MODULE;
};

template <size_t N>
struct metapatch_ordinal_table_t {
    std::array<metapatch_type_ordinal_value_t, N> values;
    std::array<unsigned char, 128> uid2order;
};

// The menu groups of one type.
struct metapatch_groups_t {
    const metapatch_type_group_t* items = nullptr;
    unsigned char count = 0;
};

template <size_t M>
constexpr metapatch_type_group_t metapatch_group(const char* id, const char* name,
                                                 const unsigned char (&members)[M]) {
    static_assert(M <= 128);
    return {id, name, members, static_cast<unsigned char>(M)};
}

template <size_t G>
constexpr metapatch_groups_t metapatch_groups(const metapatch_type_group_t (&groups)[G]) {
    static_assert(G < METAPATCH_NO_GROUP);
    return {groups, static_cast<unsigned char>(G)};
}

// Every uid below 0x80 (a stored byte of 0x80 or more means "absent") and no
// uid twice.
template <size_t N>
constexpr bool metapatch_uids_valid(const std::array<unsigned char, N>& uids) {
    std::array<bool, 128> seen{};
    for (unsigned char u : uids) {
        if (u >= 128 || seen[u]) return false;
        seen[u] = true;
    }
    return true;
}

// Each value in at most one group, every member a value of the type.
template <size_t N>
constexpr bool metapatch_groups_valid(metapatch_groups_t groups) {
    std::array<bool, N> grouped{};
    for (unsigned g = 0; g < groups.count; ++g)
        for (unsigned m = 0; m < groups.items[g].count; ++m) {
            const unsigned char order = groups.items[g].members[m];
            if (order >= N || grouped[order]) return false;
            grouped[order] = true;
        }
    return true;
}

constexpr unsigned char metapatch_group_of(metapatch_groups_t groups, size_t order) {
    for (unsigned g = 0; g < groups.count; ++g)
        for (unsigned m = 0; m < groups.items[g].count; ++m)
            if (groups.items[g].members[m] == order) return static_cast<unsigned char>(g);
    return METAPATCH_NO_GROUP;
}

template <size_t N>
constexpr metapatch_ordinal_table_t<N> metapatch_ordinal_table(const std::array<metapatch_value_label_t, N>& labels,
                                                               const std::array<unsigned char, N>& uids,
                                                               metapatch_groups_t groups = {}) {
    static_assert(N >= 1 && N <= 128);
    metapatch_ordinal_table_t<N> table{};
    table.uid2order.fill(METAPATCH_UNKNOWN_UID);
    for (size_t i = 0; i < N; ++i) {
        const metapatch_value_label_t& l = labels[i];
        table.values[i] = {l.id,
                           l.name,
                           l.short_name,
                           l.description,
                           metapatch_group_of(groups, i),
                           static_cast<unsigned char>(i),
                           l.module_section,
                           l.module_slot,
                           {l.flags, 0},
                           uids[i]};
        table.uid2order[uids[i]] = static_cast<unsigned char>(i);
    }
    return table;
}

// Concatenation of label lists, for types that extend another type's values.
template <size_t A, size_t B>
constexpr std::array<metapatch_value_label_t, A + B> metapatch_labels_join(
    const std::array<metapatch_value_label_t, A>& a, const std::array<metapatch_value_label_t, B>& b) {
    std::array<metapatch_value_label_t, A + B> out{};
    for (size_t i = 0; i < A; ++i) out[i] = a[i];
    for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
    return out;
}

template <size_t N>
constexpr metapatch_type_t metapatch_ordinal_type(const char* id, const metapatch_ordinal_table_t<N>& table,
                                                  unsigned char centre = 0,
                                                  unsigned char sub_kind = METAPATCH_SUB_NONE,
                                                  metapatch_groups_t groups = {}) {
    return {id,
            nullptr,
            groups.items,
            groups.count,
            nullptr,
            0,
            0,
            0,
            static_cast<unsigned char>(N - 1),
            sub_kind,
            METAPATCH_KIND_ORDINAL,
            table.values.data(),
            static_cast<unsigned char>(N),
            table.uid2order.data(),
            centre};
}

// An ordinal type whose values a menu names with more than their own names
// (value sources named after the module in their slot).
constexpr metapatch_type_t metapatch_with_ordinal_format(metapatch_type_t type, metapatch_ordinal_format_fn format) {
    type.ordinal_format = format;
    return type;
}

// Whether a mapping may modulate parameters of a numeric type, and whether the
// type is centred.
enum class metapatch_mapping : bool { fixed, mappable };
enum class metapatch_polarity : bool { unipolar, bipolar };

constexpr metapatch_type_t metapatch_plain_type(const char* id, metapatch_mapping mapping,
                                                metapatch_polarity polarity, unsigned char centre,
                                                unsigned char sub_kind = METAPATCH_SUB_NONE) {
    return {id,
            nullptr,
            nullptr,
            0,
            nullptr,
            static_cast<unsigned char>(mapping == metapatch_mapping::mappable),
            static_cast<unsigned char>(polarity == metapatch_polarity::bipolar),
            0,
            127,
            sub_kind,
            METAPATCH_KIND_PLAIN,
            nullptr,
            0,
            nullptr,
            centre};
}

// A whole number clamped to [min, max]; never a mapping destination.
constexpr metapatch_type_t metapatch_range_type(const char* id, unsigned char min, unsigned char max,
                                                unsigned char centre) {
    return {id, nullptr, nullptr, 0, nullptr, 0, 0, min, max, METAPATCH_SUB_NONE, METAPATCH_KIND_RANGE,
            nullptr, 0, nullptr, centre};
}
