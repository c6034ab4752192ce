// The built-in tunings of the tuning menus, in menu order, each with the
// definition it stores and the name the slot gets.
#pragma once

#include <span>

#include "editor/tuning/tuning_definition.h"

// The two entries above the built-in groups: the identity with an empty slot
// name, and twelve-tone equal temperament with a reference the user enters.
inline constexpr const char* TUNING_LABEL_NONE = "None (12edo)";
inline constexpr const char* TUNING_LABEL_REFERENCE_TONE = "12edo with reference tone (A4)...";

struct tuning_builtin_t {
    const char* group; // the menu's section header
    const char* label; // the menu item
    // The slot name: the label when it fits the slot's 15 characters, a
    // shorter form of it otherwise, never a cut that names another tuning.
    const char* name;
    tuning_definition_t definition;
};

// Every built-in tuning, grouped in menu order; built once, on first use.
std::span<const tuning_builtin_t> tuning_builtins();
