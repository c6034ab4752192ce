// Edits of a patch's parameter area and the change report they produce.
#pragma once

#include "patch/patch.h"

enum patch_transaction_kind : unsigned char {
    PATCH_TRANSACTION_REPLACE = 1, // copy 960 parameter bytes over the patch
    PATCH_TRANSACTION_SET = 2,     // set one parameter, clamped to its value type
    PATCH_TRANSACTION_RESET = 3,   // set one parameter to its default
    PATCH_TRANSACTION_MOVE = 4,    // move a slot, shifting the ones between
    PATCH_TRANSACTION_SWAP = 5,    // exchange two slots
};

// One edit: a kind byte and the operands of that kind.
struct patch_transaction_t {
    struct param_operands_t {
        metapatch_module_coords_t module;
        unsigned char param;
        unsigned char value; // unused by reset
    };
    struct slots_operands_t {
        unsigned char section;
        unsigned char a;
        unsigned char b;
    };

    unsigned char kind;
    union {
        const unsigned char* source; // replace: the 960 bytes to copy
        param_operands_t param;      // set, reset
        slots_operands_t slots;      // move, swap
    };

    static patch_transaction_t of(patch_transaction_kind kind) {
        patch_transaction_t t{};
        t.kind = kind;
        return t;
    }
    static patch_transaction_t replace(const unsigned char* params) {
        patch_transaction_t t = of(PATCH_TRANSACTION_REPLACE);
        t.source = params;
        return t;
    }
    static patch_transaction_t set(metapatch_module_coords_t module, unsigned char param, unsigned char value) {
        patch_transaction_t t = of(PATCH_TRANSACTION_SET);
        t.param = {module, param, value};
        return t;
    }
    static patch_transaction_t set(metapatch_param_coords_t coords, unsigned char value) {
        return set(coords.module(), coords.param, value);
    }
    static patch_transaction_t reset(metapatch_module_coords_t module, unsigned char param) {
        patch_transaction_t t = of(PATCH_TRANSACTION_RESET);
        t.param = {module, param, 0};
        return t;
    }
    static patch_transaction_t reset(metapatch_param_coords_t coords) {
        return reset(coords.module(), coords.param);
    }
    static patch_transaction_t move(unsigned char section, unsigned char a, unsigned char b) {
        patch_transaction_t t = of(PATCH_TRANSACTION_MOVE);
        t.slots = {section, a, b};
        return t;
    }
    static patch_transaction_t swap(unsigned char section, unsigned char a, unsigned char b) {
        patch_transaction_t t = of(PATCH_TRANSACTION_SWAP);
        t.slots = {section, a, b};
        return t;
    }
};

// Report byte of a slot that did not change; 0..31 names the one parameter
// that changed; several parameters, the type or the whole slot changed.
constexpr unsigned char PATCH_UPDATE_UNCHANGED = 0x20;
constexpr unsigned char PATCH_UPDATE_SEVERAL = 0x21;

// Change report: one byte per global module index.
struct patch_update_t {
    unsigned char module[METAPATCH_MODULE_COUNT];

    unsigned char& operator[](unsigned global) { return module[global]; }
    unsigned char operator[](unsigned global) const { return module[global]; }
};
static_assert(sizeof(patch_update_t) == 64);

void patch_update_fill(patch_update_t& update, unsigned char value = PATCH_UPDATE_UNCHANGED);
// Folds one report byte into another: unchanged leaves it, several sets
// several, a parameter index sets it when unchanged, keeps it when equal and
// turns anything else into several.
void patch_update_merge(unsigned char& into, unsigned char change);
void patch_update_merge(patch_update_t& into, const patch_update_t& change);

void patch_transaction_process(unsigned char* patch, const patch_transaction_t* transactions,
                               unsigned long count, patch_update_t& update);
