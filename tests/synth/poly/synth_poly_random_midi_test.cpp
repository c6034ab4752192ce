// A minute of random patches played by random MIDI through the whole engine:
// whatever arrives, the output stays finite and normal and nothing allocates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "poly_fixture.h"
#include "support/alloc_counter.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/graph/graph_rig.h"

namespace {

constexpr unsigned SECONDS = 60;
// A new patch every 2000 chunks makes 30 scheduled changes in the minute, so the eight patches
// come round several times, besides the changes that MIDI program changes cause.
constexpr unsigned CHUNKS_PER_PATCH = 2000;
constexpr unsigned PATCHES = 8;

// Produces the same byte stream for the same seed. The bytes go into a fixed array, because bursts
// are made while allocations are being counted.
struct random_midi_t {
    std::mt19937 rng;
    unsigned char bytes[64];
    unsigned count = 0;

    explicit random_midi_t(uint32_t seed) : rng(seed) {}
    unsigned char data() { return static_cast<unsigned char>(rng() % 128); }
    // A burst of mostly well-formed messages with some running status,
    // real-time bytes, stray data and short system-exclusive messages.
    void next() {
        count = 0;
        const unsigned messages = rng() % 4;
        // A burst is at most three messages of up to seven bytes, 21 in all; the test on count
        // keeps room for a whole message before one is begun.
        for (unsigned m = 0; m < messages && count + 12 < sizeof bytes; ++m) {
            const unsigned kind = rng() % 100;
            const unsigned char channel = static_cast<unsigned char>(rng() % 3);
            if (kind < 35) {
                // Note-ons and note-offs draw from the same 48 notes, 36 to 83, so that a fair
                // share of the releases meet a sounding note.
                push(0x90 | channel), push(static_cast<unsigned char>(36 + rng() % 48)), push(data());
            } else if (kind < 65) {
                push(0x80 | channel), push(static_cast<unsigned char>(36 + rng() % 48)), push(data());
            } else if (kind < 72) {
                push(0xE0 | channel), push(data()), push(data());
            } else if (kind < 80) {
                // 101, 100 and 6 can together select and set a registered parameter, and 64, 120
                // and 123 act on notes already held.
                static constexpr unsigned char controllers[] = {1, 2, 6, 7, 11, 64, 74, 100, 101, 120, 121, 123};
                push(0xB0 | channel), push(controllers[rng() % sizeof controllers]), push(data());
            } else if (kind < 85) {
                push(0xD0 | channel), push(data());
            } else if (kind < 88) {
                push(0xA0 | channel), push(static_cast<unsigned char>(36 + rng() % 48)), push(data());
            } else if (kind < 90) {
                push(0xC0 | channel), push(data());
            } else if (kind < 94) {
                push(data()), push(data()); // running status, or nothing to run on
            } else if (kind < 97) {
                push(static_cast<unsigned char>(0xF8 + rng() % 5));
            } else {
                // A tuning note message that ends right after its program number, without a count
                // or any notes.
                push(0xF0), push(0x7F), push(0x7F), push(0x08), push(0x02), push(data()), push(0xF7);
            }
        }
    }
    void push(unsigned char b) { bytes[count++] = b; }
};

struct PolyRandomMidi : PolyFixture {
    std::vector<patch_t> patches;
    unsigned current = 0;
};

} // namespace

TEST_F(PolyRandomMidi, AMinuteOfRandomPatchesStaysFiniteAndAllocatesNothing) {
    std::mt19937 rng(2024);
    dsp_random_seed(2024);
    for (unsigned p = 0; p < PATCHES; ++p) patches.push_back(graph_random_patch(rng));
    // A program change plays the next patch, as the processor would.
    poly->on_program_change = [this](unsigned long) {
        // This runs inside process_midi while allocations are counted, so it only moves an index
        // over patches built beforehand.
        current = (current + 1) % PATCHES;
        poly->needs_reset();
    };
    random_midi_t midi_source(7);
    float input[SYNTH_CHUNK];
    float l[SYNTH_CHUNK], r[SYNTH_CHUNK];
    unsigned bad_chunks = 0, bad_snapshots = 0;
    double energy = 0.0;

    // From here to the stop the test's own code must not allocate either, so failures are tallied
    // in plain integers and checked afterwards.
    alloc_counter_start();
    for (unsigned c = 0; c < SECONDS * 1000; ++c) {
        if (c % CHUNKS_PER_PATCH == 0) {
            current = (current + 1) % PATCHES;
            poly->needs_reset();
        }
        // The four periods differ, so the settings meet in changing combinations. All the switches
        // fall on odd multiples of 500, never on the chunk of a scheduled patch change.
        if (c % 5000 == 2500) poly->cfg.poly ^= 1;
        if (c % 7000 == 3500) poly->cfg.limiter ^= 1;
        if (c % 11000 == 5500) poly->cfg.mpe ^= 1;
        if (c % 13000 == 6500) poly->cfg.voice_count = 1 + rng() % SYNTH_VOICES;
        midi_source.next();
        poly->process_midi(midi_source.bytes, midi_source.count, static_cast<unsigned>(now_ms));
        // Noise in steps of 0.001 from -1 to 1, fed to both inputs.
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) input[i] = float(int(rng() % 2001) - 1000) * 0.001f;
        poly->process(patches[current].param, static_cast<unsigned>(now_ms), now_ms, nullptr, 0, input, input, l, r);
        now_ms += 1.0;
        if (signal_has_bad_float(l, SYNTH_CHUNK) || signal_has_bad_float(r, SYNTH_CHUNK)) ++bad_chunks;
        const patch_snapshot_t& s = poly->snapshot();
        for (float v : s.value_sources)
            if (!std::isfinite(v)) {
                ++bad_snapshots;
                // A snapshot counts once, however many of its values are not finite.
                break;
            }
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) energy += double(l[i]) * l[i];
    }
    EXPECT_EQ(alloc_counter_stop(), 0u);
    EXPECT_EQ(bad_chunks, 0u);
    EXPECT_EQ(bad_snapshots, 0u);
    // Complete silence would pass the checks above.
    EXPECT_GT(energy, 0.0); // it did play
}
