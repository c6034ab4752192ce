// One voice graph on its own arena, with a patch copy and an input record
// that tests play notes into, chunk by chunk.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "patch/metapatch.h"
#include "patch/patch.h"
#include "patch/patch_defaults.h"
#include "synth/synth_dsp.h"

constexpr double GRAPH_RATE = 48000.0;

// The note lists in `input` point into this object's own arrays, so a rig must stay where it was
// constructed; a moved one would still refer to the old object's arrays.
struct graph_rig {
    // Declared before `dsp` so that it is destroyed after it: the graph is set up on this memory.
    // The trailing parentheses zero it.
    std::unique_ptr<unsigned char[]> arena{new unsigned char[SYNTH_DSP_ARENA_SIZE]()};
    std::unique_ptr<synth_dsp> dsp{new synth_dsp()};
    unsigned char patch[PATCH_PARAM_BYTES];
    unsigned char held_notes[SYNTH_NOTE_LIST_CAPACITY] = {};
    unsigned char held_velocities[SYNTH_NOTE_LIST_CAPACITY] = {};
    unsigned char latched_notes[SYNTH_NOTE_LIST_CAPACITY] = {};
    unsigned char latched_velocities[SYNTH_NOTE_LIST_CAPACITY] = {};
    unsigned char slot_notes[SYNTH_NOTE_SLOTS] = {};
    unsigned char slot_velocities[SYNTH_NOTE_SLOTS] = {};
    synth_input_t input{};
    float in_left[SYNTH_CHUNK] = {};
    float in_right[SYNTH_CHUNK] = {};
    float out_left[SYNTH_CHUNK] = {};
    float out_right[SYNTH_CHUNK] = {};
    tuning_table_t tuning = tuning_table_default;
    synth_dsp_audio_snapshotter snapshotter{};
    float signal_levels[SYNTH_DSP_SIGNAL_LEVELS] = {};
    float mapping_outputs[SYNTH_MAPPING_RESULTS] = {};
    bool snapshot_voice = false;
    synth_dsp_monitor_point_t monitor = SYNTH_DSP_MONITOR_NONE;
    float gain = 1.0f;
    // Passed to process() and advanced by one per chunk. note_on() stamps the current value, which
    // is the time the next rendered chunk gets.
    unsigned time_ms = 1;

    // The patch is copied, so a temporary will do as the argument, and reset() already sees the
    // same bytes that render() passes later.
    explicit graph_rig(const patch_t& p = patch_default()) {
        std::memcpy(patch, p.param, sizeof patch);
        dsp->setup(arena.get());
        dsp->reset(patch);
        input.held = {held_notes, held_velocities, 0};
        input.latched = {latched_notes, latched_velocities, 0};
        input.slots = {slot_notes, slot_velocities, 0};
        input.note = SYNTH_NOTE_AT_START;
    }

    // Points into the rig's own copy, so a byte written through it is in the patch that the next
    // render() passes to process().
    unsigned char* slot(unsigned section, unsigned index) {
        return metapatch_module_param(patch, {static_cast<unsigned char>(section), static_cast<unsigned char>(index)});
    }

    // One chunk; the one-chunk input flags are cleared after it, as the
    // voice layer does.
    bool render(bool soft_reset = false) {
        // The graph gets the level and mapping arrays only around a process() call; the pointers
        // are nulled again below, so tests read the results from the rig's arrays.
        if (snapshot_voice) {
            dsp->snapshot.signal_levels = signal_levels;
            dsp->snapshot.mapping_outputs = mapping_outputs;
        }
        const bool done = dsp->process(input, in_left, in_right, out_left, out_right, patch, gain, soft_reset, 0,
                                       time_ms++, tuning, snapshot_voice ? &snapshotter : nullptr, monitor);
        dsp->snapshot.signal_levels = nullptr;
        dsp->snapshot.mapping_outputs = nullptr;
        input.retrigger = 0;
        input.transport_change = 0;
        return done;
    }

    // Renders `chunks` chunks and returns the left channel.
    std::vector<float> render_left(unsigned chunks, std::vector<float>* right = nullptr) {
        // Ignores what render() returns, so the result always has chunks * SYNTH_CHUNK samples.
        // The right channel is appended to `right` without clearing it, so one vector can collect
        // several calls.
        std::vector<float> out;
        out.reserve(chunks * SYNTH_CHUNK);
        for (unsigned c = 0; c < chunks; ++c) {
            render();
            out.insert(out.end(), out_left, out_left + SYNTH_CHUNK);
            if (right) right->insert(right->end(), out_right, out_right + SYNTH_CHUNK);
        }
        return out;
    }

    // Appends to the held list and makes this the sounding note. The caller keeps the number of
    // held notes below SYNTH_NOTE_LIST_CAPACITY. The retrigger flag lasts for one chunk, so two
    // calls without a render() between them give one retrigger, with the second note's pitch and
    // velocity.
    void note_on(unsigned char note, unsigned char velocity = 127) {
        held_notes[input.held.count] = note;
        held_velocities[input.held.count] = velocity;
        ++input.held.count;
        input.note = note;
        input.velocity = float(velocity) / 127.0f;
        input.note_on_time = time_ms;
        ++input.note_on_count;
        input.retrigger = 1;
        // Slots fill in playing order; once all are used, further notes go to the held list only.
        if (input.slots.count < SYNTH_NOTE_SLOTS) {
            slot_notes[input.slots.count] = note;
            slot_velocities[input.slots.count] = velocity;
            ++input.slots.count;
        }
    }

    // Compacts the held list in place, keeping its order and dropping every entry with this note.
    // With 60, 64, 67 held, releasing 67 leaves 60, 64 and the pitch falls back to 64, without a
    // retrigger and with the velocity unchanged. When nothing is left, input.note keeps the last
    // pitch.
    void note_off(unsigned char note) {
        unsigned char kept = 0;
        for (unsigned i = 0; i < input.held.count; ++i) {
            if (held_notes[i] == note) continue;
            held_notes[kept] = held_notes[i];
            held_velocities[kept] = held_velocities[i];
            ++kept;
        }
        input.held.count = kept;
        if (kept > 0) input.note = held_notes[kept - 1];
        // A released note keeps its slot and pitch; only its velocity becomes 0, and the slot
        // count does not shrink.
        for (unsigned i = 0; i < input.slots.count; ++i)
            if (slot_notes[i] == note) slot_velocities[i] = 0;
    }
};

// Removes every mapping of a patch.
inline void graph_clear_mappings(unsigned char* patch) {
    for (unsigned m = 0; m < 32; ++m)
        std::memset(metapatch_module_param(patch, {METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(m)}), 0,
                    metapatch_section[METAPATCH_SECTION_MAPPINGS].stride);
}

// Position of parameter `param` (or additional destination 32 + k) in a
// module type's mapping-destination list; 127 when it is not a destination.
inline unsigned char graph_destination_position(const unsigned char* patch, metapatch_module_coords_t coords,
                                                unsigned char entry) {
    // The result is an index into the list, not a parameter number: with destinations 3, 5, 32,
    // entry 5 gives 1. A slot without a module gives the same value as an entry that is not
    // listed.
    const metapatch_module_t* module = metapatch_module(patch, coords);
    if (module == nullptr) return METAPATCH_MAPPING_NO_DESTINATION;
    for (unsigned i = 0; i < module->destination_count; ++i)
        if (module->destinations[i] == entry) return static_cast<unsigned char>(i);
    return METAPATCH_MAPPING_NO_DESTINATION;
}

// A patch of random module types and parameter values, each within what its
// value type allows.
inline patch_t graph_random_patch(std::mt19937& rng) {
    // Starting from the default patch keeps valid values in any byte that belongs to no module
    // slot. The result depends only on the generator's state, so a fixed seed repeats the same
    // patches.
    patch_t p = patch_default();
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const metapatch_section_t& section = metapatch_section[s];
        for (unsigned slot = 0; slot < section.slot_count; ++slot) {
            unsigned char* bytes =
                metapatch_module_param(p.param, {static_cast<unsigned char>(s), static_cast<unsigned char>(slot)});
            std::memset(bytes, 0, section.stride);
            if (section.typed) bytes[0] = static_cast<unsigned char>(rng() % section.type_count);
            // Looked up only after the type byte is written, because the lookup reads the type
            // from the patch. Without a module the other bytes stay zero.
            const metapatch_module_t* module =
                metapatch_module(p.param, {static_cast<unsigned char>(s), static_cast<unsigned char>(slot)});
            if (module == nullptr) continue;
            // Byte 0 of a typed section holds the type just drawn, so its parameters start at 1.
            for (unsigned k = section.typed ? 1 : 0; k < module->param_count; ++k) {
                const metapatch_type_t* type = module->params[k].type;
                unsigned lo = 0, hi = 127;
                if (type->kind == METAPATCH_KIND_ORDINAL) hi = type->value_count ? type->value_count - 1u : 0u;
                else if (type->kind == METAPATCH_KIND_RANGE) lo = type->min, hi = type->max;
                // Both ends are included: an ordinal with 4 values draws 0 to 3, and a range of 10
                // to 20 draws 10 + rng() % 11.
                bytes[k] = static_cast<unsigned char>(lo + rng() % (hi - lo + 1));
            }
        }
    }
    return p;
}
