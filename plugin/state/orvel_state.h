// The whole musical state of the instrument: tuning slots, bank, current
// patch, MIDI mapping and global settings. It is saved into the host's project
// and it is the unit of one undo step, so it stays one flat, copyable value.
#pragma once

#include <cstdint>
#include <type_traits>

#include "patch/patch.h"
#include "patch/stored/patch_record.h"
#include "synth/synth_mapping.h"
#include "synth/tuning_table.h"

constexpr unsigned long ORVEL_TUNING_SLOTS = 8;
constexpr unsigned ORVEL_TUNING_NAME_SIZE = 16; // at most 15 characters and a NUL
// Active tuning index of the built-in table, beside slots 0..7.
constexpr unsigned long ORVEL_TUNING_BUILTIN = ORVEL_TUNING_SLOTS;

// Where a patch says which tuning it plays: 0 the global slot, 1..8 a slot,
// anything else the built-in table.
constexpr metapatch_param_coords_t ORVEL_PATCH_TUNING_COORDS = {METAPATCH_SECTION_GENERAL, 0, 6, 0};
constexpr unsigned char ORVEL_PATCH_TUNING_GLOBAL = 0;

constexpr uint16_t ORVEL_TEMPO_MIN = 5;
constexpr uint16_t ORVEL_TEMPO_MAX = 500;
constexpr uint16_t ORVEL_TEMPO_DEFAULT = 120;
constexpr unsigned char ORVEL_POLYPHONY_MIN = 1;
constexpr unsigned char ORVEL_POLYPHONY_MAX = 16;
constexpr unsigned char ORVEL_MASTER_VOLUME_DEFAULT = 160; // of 0..255

struct OrvelTuning_t {
    tuning_table_t table;
    char name[ORVEL_TUNING_NAME_SIZE];
};
static_assert(sizeof(OrvelTuning_t) == 400);

struct OrvelState_t {
    OrvelTuning_t tunings[ORVEL_TUNING_SLOTS];
    patch_t bank[PATCH_BANK_SIZE];
    patch_t currentPatch;            // the working copy that is played and edited
    synth_mapping_t mapping;
    uint64_t bankIndex;              // bank slot of the current patch, 0..199
    uint64_t globalTuningIndex;      // slot for patches that ask for the global tuning, 0..7
    uint16_t internalClockTempo;     // beats per minute, 5..500
    bool polyphonic;
    bool mpe;
    unsigned char polyphony;         // voices in use, 1..16
    bool forceInternalClock;         // ignore the host tempo
    unsigned char masterVolume;      // 0..255
    double internalClock;            // seconds; only the saved state reads it
    bool inAdvancedView;
    bool simpleMatrixIsAlternate;
    bool mtsESPClient;
};
static_assert(std::is_trivially_copyable_v<OrvelState_t>);
static_assert(sizeof(bool) == 1);

// Fills `state` with the default state: identity tunings with empty names, the
// factory bank, the current patch a copy of bank slot 0, the default mapping
// and settings. Padding is zeroed too, so two default states compare equal
// bytewise. Works in place, for callers that cannot hold a second state on the
// stack.
void OrvelStateSetDefault(OrvelState_t& state);
OrvelState_t OrvelStateDefault();

// The tuning the current patch plays: a slot 0..7, or ORVEL_TUNING_BUILTIN.
unsigned long OrvelStateActiveTuningIndex(const OrvelState_t& state);
// The table of an active tuning index; the built-in table for anything not a slot.
const tuning_table_t& OrvelStateTuningTable(const OrvelState_t& state, unsigned long index);
