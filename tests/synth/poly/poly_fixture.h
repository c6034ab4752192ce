// A voice layer on the default patch, driven chunk by chunk with the engine's
// own clock of one millisecond per chunk.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "patch/patch_defaults.h"
#include "synth/synth_poly.h"

struct PolyFixture : ::testing::Test {
    synth_mapping_t mapping = synth_mapping_default;
    std::unique_ptr<synth_poly> poly = std::make_unique<synth_poly>(mapping);
    patch_t patch = patch_default();
    double now_ms = 0.0;
    float silence[SYNTH_CHUNK] = {};

    // Without allocating, so that it may run inside an allocation count.
    void midi(std::initializer_list<unsigned char> bytes) {
        poly->process_midi(bytes.begin(), static_cast<unsigned long>(bytes.size()), static_cast<unsigned>(now_ms));
    }
    // Renders `chunks` chunks, appending the output when asked.
    void render(unsigned chunks, std::vector<float>* left = nullptr, std::vector<float>* right = nullptr,
                const double* host_ticks = nullptr) {
        float l[SYNTH_CHUNK], r[SYNTH_CHUNK];
        for (unsigned c = 0; c < chunks; ++c) {
            poly->process(patch.param, static_cast<unsigned>(now_ms), now_ms, host_ticks, 0, silence, silence, l, r);
            if (left) left->insert(left->end(), l, l + SYNTH_CHUNK);
            if (right) right->insert(right->end(), r, r + SYNTH_CHUNK);
            now_ms += 1.0;
        }
    }
    unsigned voice_with_note(unsigned char note) const {
        for (unsigned v = 0; v < SYNTH_VOICES; ++v)
            if (poly->voices().note[v] == note) return v;
        return SYNTH_NO_VOICE;
    }
    unsigned voices_with_notes() const {
        unsigned n = 0;
        for (unsigned v = 0; v < SYNTH_VOICES; ++v) n += poly->voices().note[v] != SYNTH_NOTE_NONE;
        return n;
    }
};
