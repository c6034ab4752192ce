// The section table, the section offsets, the presentation pages and the
// `metapatch` index object that numbers the 64 module slots.
#include "patch/catalogue/metapatch_catalogue_build.h"

using namespace metapatch_catalogue;

namespace {

// Indexed by section number, as are section_slot_count and the other per-section arrays, so the
// order here has to match the METAPATCH_SECTION_ constants.
constexpr const char* section_id[METAPATCH_SECTION_COUNT] = {"general", "osc", "fx", "mod", "mappings"};
constexpr const char* section_name[METAPATCH_SECTION_COUNT] = {"General", "Oscillators", "Effects", "Modulators",
                                                               "Mappings"};

// The general slots whose module-list values differ from their slot index:
// the matrix pair is numbered before the arpeggiator.
constexpr unsigned char GENERAL_SLOT_ARP = 5, GENERAL_SLOT_MACROS = 6, GENERAL_SLOT_MACROS2 = 7;
// Slots 5, 6 and 7 get the values 7, 5 and 6. The three values must stay a permutation of 5 to 7,
// or they would collide with each other or with another slot's value.
constexpr unsigned char LIST_VALUE_MACROS = 5, LIST_VALUE_MACROS2 = 6, LIST_VALUE_ARP = 7;

// Eight pages of eight give 64 positions, exactly one for each module slot, so no position can be
// spare or repeated.
constexpr unsigned PAGE_COUNT = 8;
constexpr unsigned PAGE_SLOTS = 8;

// Sums the slot counts of the sections before the given one, giving starts of 0, 8, 11, 16 and 32.
// Passing METAPATCH_SECTION_COUNT is allowed and yields the total, which index_consistent relies
// on.
constexpr unsigned char section_start(unsigned section) {
    unsigned start = 0;
    for (unsigned s = 0; s < section; ++s) start += section_slot_count[s];
    return static_cast<unsigned char>(start);
}

// Outside the three general exceptions the value equals the global index: effects slot 2 gives 11
// + 2 = 13.
constexpr unsigned char list_value_of(unsigned section, unsigned slot) {
    if (section == METAPATCH_SECTION_GENERAL) {
        if (slot == GENERAL_SLOT_ARP) return LIST_VALUE_ARP;
        if (slot == GENERAL_SLOT_MACROS) return LIST_VALUE_MACROS;
        if (slot == GENERAL_SLOT_MACROS2) return LIST_VALUE_MACROS2;
    }
    return static_cast<unsigned char>(section_start(section) + slot);
}

// The casts are needed because brace initialisation rejects narrowing from unsigned.
constexpr metapatch_module_coords_t at(unsigned section, unsigned slot) {
    return {static_cast<unsigned char>(section), static_cast<unsigned char>(slot)};
}

// Eight consecutive slots of one section, starting at `first`.
constexpr metapatch_presentation_page_t run_of_eight(const char* name, unsigned section, unsigned first) {
    metapatch_presentation_page_t page{name, {}};
    for (unsigned i = 0; i < PAGE_SLOTS; ++i) page.slots[i] = at(section, first + i);
    return page;
}

// Inverts list_value_of by writing each slot's coordinates at its list value, so entry 7 holds
// general slot 5. Two slots with the same value would overwrite each other here; index_consistent
// catches that.
constexpr std::array<metapatch_module_coords_t, METAPATCH_MODULE_COUNT> make_list_value_to_coords() {
    std::array<metapatch_module_coords_t, METAPATCH_MODULE_COUNT> coords{};
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s)
        for (unsigned slot = 0; slot < section_slot_count[s]; ++slot) coords[list_value_of(s, slot)] = at(s, slot);
    return coords;
}
constexpr auto list_value_to_coords = make_list_value_to_coords();

} // namespace

// Written out rather than computed, so a change of slot count or slot size has to be carried over
// by hand. The gaps 128, 60, 100 and 320 over 8, 3, 5 and 16 slots come to 16, 20, 20 and 20 per
// slot.
constexpr uint64_t metapatch_access_section_index[METAPATCH_SECTION_COUNT] = {0, 128, 188, 288, 608};

// Rows are looked up by section number, and each row must use its own position as the index into
// all the parallel arrays.
constexpr metapatch_section_t metapatch_section[METAPATCH_SECTION_COUNT] = {
    {section_id[0], section_name[0], metapatch_section_general_module, section_type_count[0], section_slot_count[0],
     section_stride[0], section_typed[0], 0},
    {section_id[1], section_name[1], metapatch_section_osc_module, section_type_count[1], section_slot_count[1],
     section_stride[1], section_typed[1], 1},
    {section_id[2], section_name[2], metapatch_section_fx_module, section_type_count[2], section_slot_count[2],
     section_stride[2], section_typed[2], 1},
    {section_id[3], section_name[3], metapatch_section_mod_module, section_type_count[3], section_slot_count[3],
     section_stride[3], section_typed[3], 1},
    {section_id[4], section_name[4], metapatch_section_mappings_module, section_type_count[4], section_slot_count[4],
     section_stride[4], section_typed[4], 1},
};

// A page's place in this array is its page number. The general page puts the macros before the
// arpeggiator to follow the module-list order, so page * 8 + position equals the list value for
// every slot: general slot 6 is on page 0 at position 5, and its value is 5.
constexpr metapatch_presentation_page_t metapatch_presentation_section[PAGE_COUNT] = {
    {"General",
     {at(0, 0), at(0, 1), at(0, 2), at(0, 3), at(0, 4), at(0, GENERAL_SLOT_MACROS), at(0, GENERAL_SLOT_MACROS2),
      at(0, GENERAL_SLOT_ARP)}},
    {"Oscillators / Effects", {at(1, 0), at(1, 1), at(1, 2), at(2, 0), at(2, 1), at(2, 2), at(2, 3), at(2, 4)}},
    run_of_eight("Modulators 1 to 8", METAPATCH_SECTION_MOD, 0),
    run_of_eight("Modulators 9 to 16", METAPATCH_SECTION_MOD, 8),
    run_of_eight("Mappings 1 to 8", METAPATCH_SECTION_MAPPINGS, 0),
    run_of_eight("Mappings 9 to 16", METAPATCH_SECTION_MAPPINGS, 8),
    run_of_eight("Mappings 17 to 24", METAPATCH_SECTION_MAPPINGS, 16),
    run_of_eight("Mappings 25 to 32", METAPATCH_SECTION_MAPPINGS, 24),
};

// Spells the std::array out as initialisers of a plain array, eight per L8, so L8(8) covers
// entries 8 to 15. The eight groups have to add up to METAPATCH_MODULE_COUNT.
constexpr metapatch_module_coords_t metapatch_module_list_value_to_coords[METAPATCH_MODULE_COUNT] = {
#define L(i) list_value_to_coords[i]
#define L8(i) L(i), L(i + 1), L(i + 2), L(i + 3), L(i + 4), L(i + 5), L(i + 6), L(i + 7)
    L8(0), L8(8), L8(16), L8(24), L8(32), L8(40), L8(48), L8(56),
#undef L8
#undef L
};

namespace {

// Relies on the tables above being complete, since it keeps pointers to them and reads the pages
// back. The marker fill has to come first, as the later loops overwrite only the cells of real
// slots.
constexpr metapatch_index_t make_index() {
    metapatch_index_t index{};
    index.version = 1;
    index.sections = metapatch_section;
    index.presentation = metapatch_presentation_section;
    index.module_list_type = &metapatch_type_module_list;
    index.module_list_value_to_coords = metapatch_module_list_value_to_coords;
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s)
        for (unsigned slot = 0; slot < METAPATCH_MAX_SLOTS; ++slot) {
            // 0 is a valid index, page and position, so unused cells need a distinct marker.
            // Oscillator slots from 3 on keep it.
            index.global_index[s][slot] = METAPATCH_NO_GLOBAL_INDEX;
            index.page[s][slot] = METAPATCH_NO_GLOBAL_INDEX;
            index.position[s][slot] = METAPATCH_NO_GLOBAL_INDEX;
            index.module_list_value[s][slot] = METAPATCH_NO_GLOBAL_INDEX;
        }
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s)
        for (unsigned slot = 0; slot < section_slot_count[s]; ++slot) {
            // Global indexes run straight through the sections without the module-list exceptions:
            // general slot 5 is global 5 but list value 7.
            const unsigned char global = static_cast<unsigned char>(section_start(s) + slot);
            index.coords[global] = at(s, slot);
            index.global_index[s][slot] = global;
            index.module_list_value[s][slot] = list_value_of(s, slot);
        }
    for (unsigned page = 0; page < PAGE_COUNT; ++page)
        for (unsigned pos = 0; pos < PAGE_SLOTS; ++pos) {
            // Reverses the page table, from page and position to slot.
            const metapatch_module_coords_t c = metapatch_presentation_section[page].slots[pos];
            index.page[c.section][c.slot] = static_cast<unsigned char>(page);
            index.position[c.section][c.slot] = static_cast<unsigned char>(pos);
        }
    return index;
}

// Every slot sits on exactly one page, and the module-list values are a
// permutation of the global indexes.
constexpr bool index_consistent(const metapatch_index_t& index) {
    bool listed[METAPATCH_MODULE_COUNT]{};
    unsigned placed = 0;
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s)
        for (unsigned slot = 0; slot < section_slot_count[s]; ++slot) {
            const unsigned char v = index.module_list_value[s][slot];
            // The range test comes first because v then indexes listed; a value seen twice fails
            // the permutation.
            if (v >= METAPATCH_MODULE_COUNT || listed[v]) return false;
            listed[v] = true;
            // Round trip: the list value must lead back to the slot it came from.
            const metapatch_module_coords_t back = metapatch_module_list_value_to_coords[v];
            if (back.section != s || back.slot != slot) return false;
            // A slot left off the pages still holds METAPATCH_NO_GLOBAL_INDEX, which has to be at
            // least PAGE_COUNT for this test to catch it.
            if (index.page[s][slot] >= PAGE_COUNT) return false;
            ++placed;
        }
    return placed == METAPATCH_MODULE_COUNT && section_start(METAPATCH_SECTION_COUNT) == METAPATCH_MODULE_COUNT;
}

} // namespace

constexpr metapatch_index_t metapatch = make_index();
// Checked while compiling, so an edit that drops a slot from the pages or duplicates a list value
// stops the build.
static_assert(index_consistent(metapatch));
