/*
 * Renders whole chunks of a voice's graph and checks what is heard and what the graph keeps:
 * pitch, levels, silence, built models, the snapshot and the patch bytes. A test typically makes a
 * graph_rig, changes its patch or its input, renders, and then measures the samples or looks into
 * rig.dsp. A new graph is silent for its first SYNTH_DSP_FADE_HOLD_CHUNKS chunks, so tests of
 * sound render past that before they measure. render_random_patches drives the checks for finite
 * output, allocations and repeatability.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "support/alloc_counter.h"
#include "graph_rig.h"
#include "patch/types/metapatch_types.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/synth_dsp_patch.h"

namespace {

constexpr unsigned SECOND = 1000; // chunks
// The silent hold plus 100 chunks in which the gain can rise.
constexpr unsigned FADE_IN = SYNTH_DSP_FADE_HOLD_CHUNKS + 100;

// The start is counted in samples and must not exceed the size, because the unsigned subtraction
// would wrap around.
double peak(const std::vector<float>& x, size_t from = 0) {
    return signal_peak(x.data() + from, x.size() - from);
}
double chunk_peak(const graph_rig& rig) {
    return std::max(signal_peak(rig.out_left, SYNTH_CHUNK), signal_peak(rig.out_right, SYNTH_CHUNK));
}

TEST(synth_dsp, poly_pitch_sources_no_note_filled_play_a_neutral_note) {
    // One key held: only the first poly source has a note.
    for (unsigned char source : {metapatch_type_pitch_source_poly_second, metapatch_type_pitch_source_poly_third}) {
        graph_rig rig;
        rig.slot(METAPATCH_SECTION_OSC, 0)[SYNTH_DSP_OSC_BYTE_PITCH_SOURCE] = source;
        // The pitch source byte is already in the patch when the graph is reset, and the reset has
        // to leave the poly pitches at the neutral note until a chunk sees a key.
        rig.dsp->reset(rig.patch);
        for (unsigned k = metapatch_type_pitch_source_poly_first; k <= metapatch_type_pitch_source_poly_third; ++k)
            EXPECT_FLOAT_EQ(rig.dsp->pitch[k], SYNTH_DSP_PITCH_NONE) << k;
        rig.render_left(FADE_IN);
        rig.note_on(69);
        const std::vector<float> held = rig.render_left(SECOND);
        // Counted in samples: the first 200 chunks of the note are left out, so that its onset
        // does not disturb the frequency.
        const size_t steady = 200 * SYNTH_CHUNK;
        const double f = signal_crossing_frequency(held.data() + steady, held.size() - steady, GRAPH_RATE);
        // The held 69 must not leak into the empty sources. They play note 64, five semitones
        // lower, which is 440 x 2^(-5/12) or about 329.6 Hz.
        EXPECT_NEAR(signal_cents(f, 440.0 * std::pow(2.0, (64.0 - 69.0) / 12.0)), 0.0, 0.5) << int(source);
    }
}

TEST(synth_dsp, the_snapshot_is_the_head_of_the_graph) {
    // The size is checked when compiling and the position when running, so a member placed ahead
    // of the snapshot or a change in its size fails here.
    static_assert(sizeof(patch_snapshot_t) == 440);
    graph_rig rig;
    EXPECT_EQ(static_cast<void*>(&rig.dsp->snapshot), static_cast<void*>(rig.dsp.get()));
}

TEST(synth_dsp, setup_claims_the_arena_it_lays_out) {
    auto arena = std::make_unique<unsigned char[]>(SYNTH_DSP_ARENA_SIZE + 1);
    auto dsp = std::make_unique<synth_dsp>();
    // An odd arena address still gives every slot aligned memory.
    const size_t claimed = dsp->setup(arena.get() + 1);
    EXPECT_LE(claimed, SYNTH_DSP_ARENA_SIZE);
    EXPECT_GE(claimed, SYNTH_DSP_ARENA_USED);
    for (unsigned k = 0; k < SYNTH_DSP_FX_SLOTS; ++k)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(dsp->fx_arena[k]) % SYNTH_DSP_FX_ALIGN, 0u);
    // The blocks lie in one arena, so their pointers can be subtracted; the distances pin the
    // order and spacing of the layout.
    EXPECT_EQ(dsp->fx_arena[1] - dsp->fx_arena[0], ptrdiff_t(SYNTH_DSP_FX_ARENA_SIZE));
    EXPECT_EQ(dsp->mod_arena[0] - dsp->osc_arena[0], ptrdiff_t(SYNTH_DSP_ARENA_MOD));
    EXPECT_EQ(dsp->control.note, 64);
}

TEST(synth_dsp, a_note_of_the_default_patch_sounds_at_its_pitch_and_stops) {
    graph_rig rig;
    rig.render_left(FADE_IN);
    rig.note_on(69);
    const std::vector<float> held = rig.render_left(SECOND);
    const size_t steady = 200 * SYNTH_CHUNK;
    const double f = signal_crossing_frequency(held.data() + steady, held.size() - steady, GRAPH_RATE);
    // A tenth of a cent at 440 Hz is about 0.025 Hz, so even a small error in the tuning or the
    // phase step fails.
    EXPECT_NEAR(signal_cents(f, 440.0), 0.0, 0.1);
    EXPECT_GT(signal_rms(held.data() + steady, held.size() - steady), 0.1);

    // The release is short; the reverb's tail dies away after it.
    rig.note_off(69);
    const std::vector<float> released = rig.render_left(2 * SECOND);
    // Looks at the last 100 of 2000 chunks, which gives the reverb 1900 chunks to die away.
    EXPECT_LT(peak(released, released.size() - 100 * SYNTH_CHUNK), 1e-5);

    graph_rig dry;
    // Without the reverb's tail the voice's own release can be timed: below 1e-5 after 50 chunks
    // and exactly 0 after 200.
    dry.patch[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS] = 1;
    dry.render_left(FADE_IN);
    dry.note_on(69);
    dry.render_left(SECOND);
    dry.note_off(69);
    const std::vector<float> dry_release = dry.render_left(300);
    EXPECT_LT(peak(dry_release, 50 * SYNTH_CHUNK), 1e-5);
    EXPECT_EQ(peak(dry_release, 200 * SYNTH_CHUNK), 0.0); // settled gains are exactly 0
}

TEST(synth_dsp, every_output_waits_for_the_fade_in_after_construction) {
    graph_rig rig;
    rig.note_on(60);
    for (unsigned c = 0; c < SYNTH_DSP_FADE_HOLD_CHUNKS; ++c) {
        rig.render();
        // The key is already down, so the zero comes from the hold and not from a lack of notes.
        EXPECT_EQ(chunk_peak(rig), 0.0) << c;
    }
    rig.render_left(200);
    EXPECT_GT(chunk_peak(rig), 0.1);
}

TEST(synth_dsp, soft_reset_reports_done_once_the_fade_is_below_its_floor) {
    graph_rig rig;
    rig.note_on(60);
    rig.render_left(FADE_IN);
    unsigned chunks = 0;
    bool done = false;
    while (!done && chunks < 200) {
        // The argument asks for the soft reset and is given again with each chunk; the result
        // turns true in the chunk that completes the fade.
        done = rig.render(true);
        ++chunks;
        if (!done) {
            // A report that came late would leave the gain at or below the floor here, and one
            // that came early fails the lower bound on chunks further down.
            EXPECT_GT(rig.dsp->fade_gain, SYNTH_DSP_FADE_DONE);
        }
    }
    EXPECT_TRUE(done);
    EXPECT_GT(chunks, 20u); // 0.9942582 per sample takes about 34 chunks
    EXPECT_LT(chunks, 50u);
    EXPECT_LT(chunk_peak(rig), 1e-3);
}

TEST(synth_dsp, master_level_is_clamped_at_unity_and_zero_gain_is_silent) {
    const auto render = [](float gain) {
        // A new rig for each gain, so that the renders differ in nothing else and can be compared
        // sample by sample.
        graph_rig rig;
        rig.gain = gain;
        rig.note_on(60);
        return rig.render_left(FADE_IN + 200);
    };
    const std::vector<float> full = render(1.0f);
    const std::vector<float> over = render(1.25f);
    EXPECT_EQ(full, over);
    EXPECT_EQ(peak(render(0.0f)), 0.0);
    // Half the gain is a quarter of the level: the master level is applied once.
    const std::vector<float> half = render(0.5f);
    const size_t tail = full.size() - 100 * SYNTH_CHUNK;
    // The level follows the square of the gain, 0.5 x 0.5 = 0.25; applied twice it would come to
    // 0.0625. The last 100 chunks are used because the fade-in is over by then.
    EXPECT_NEAR(peak(half, tail) / peak(full, tail), 0.25, 0.01);
}

TEST(synth_dsp, replicants_play_the_nearest_model_below_them) {
    graph_rig rig;
    unsigned char* osc0 = rig.slot(METAPATCH_SECTION_OSC, 0);
    unsigned char* osc1 = rig.slot(METAPATCH_SECTION_OSC, 1);
    unsigned char* osc2 = rig.slot(METAPATCH_SECTION_OSC, 2);
    // A replicant looks to lower slots for a model. With slots 0 and 1 both replicants there is
    // none to find, so the voice has to stay silent with a key held.
    osc0[0] = metapatch_type_osc_type_replicant;
    osc1[0] = metapatch_type_osc_type_replicant;
    osc2[0] = metapatch_type_osc_type_none;
    rig.note_on(60);
    const std::vector<float> nothing = rig.render_left(FADE_IN);
    // Slot 0 keeps the sine it had but plays nothing.
    EXPECT_EQ(rig.dsp->built_osc[0], metapatch_type_osc_type_sine);
    EXPECT_EQ(rig.dsp->osc[1], nullptr);
    EXPECT_EQ(peak(nothing), 0.0);

    // Slots 0 and 1 get different types, so the type built in slot 2 tells which one was taken: a
    // sine means the nearer slot 1, a sawtooth would mean slot 0.
    osc0[0] = metapatch_type_osc_type_sawtooth;
    osc1[0] = metapatch_type_osc_type_sine;
    osc2[0] = metapatch_type_osc_type_replicant;
    osc2[2] = 76; // its own pitch: an octave up
    rig.render();
    EXPECT_EQ(rig.dsp->built_osc[2], metapatch_type_osc_type_sine);
    ASSERT_NE(rig.dsp->osc[2], nullptr);
    // The type is the same but the model is its own, which the replicant needs in order to play at
    // its own pitch.
    EXPECT_NE(rig.dsp->osc[2], rig.dsp->osc[1]);

    // Changing the source's type rebuilds the replicant in the same chunk.
    osc1[0] = metapatch_type_osc_type_square;
    rig.render();
    EXPECT_EQ(rig.dsp->built_osc[2], metapatch_type_osc_type_square);
}

TEST(synth_dsp, an_emptied_oscillator_is_rebuilt_but_a_skipped_effect_is_kept) {
    graph_rig rig;
    unsigned char* osc0 = rig.slot(METAPATCH_SECTION_OSC, 0);
    unsigned char* fx0 = rig.slot(METAPATCH_SECTION_FX, 0);
    fx0[0] = metapatch_type_fx_type_reverb;
    rig.render();
    ASSERT_NE(rig.dsp->osc[0], nullptr);
    ASSERT_NE(rig.dsp->fx[0], nullptr);
    unsigned char* effect = rig.dsp->fx[0];

    osc0[0] = metapatch_type_osc_type_none;
    fx0[0] = metapatch_type_fx_type_none;
    rig.render();
    EXPECT_EQ(rig.dsp->osc[0], nullptr);
    EXPECT_EQ(rig.dsp->built_osc[0], 0);
    // The oscillator goes when its type does, but the effect stays built while it is skipped, and
    // the same model is there when the type returns. built_fx names what the slot holds, not what
    // the patch asks for at the moment.
    EXPECT_EQ(rig.dsp->fx[0], effect);
    EXPECT_EQ(rig.dsp->built_fx[0], metapatch_type_fx_type_reverb);

    osc0[0] = metapatch_type_osc_type_sine;
    fx0[0] = metapatch_type_fx_type_reverb;
    rig.render();
    EXPECT_NE(rig.dsp->osc[0], nullptr);
    EXPECT_EQ(rig.dsp->built_osc[0], metapatch_type_osc_type_sine);
    EXPECT_EQ(rig.dsp->fx[0], effect);
}

TEST(synth_dsp, monitoring_an_effect_auditions_its_bus_on_both_channels) {
    for (unsigned char bus : {metapatch_type_bus_main, metapatch_type_bus_aux}) {
        graph_rig rig;
        unsigned char* fx0 = rig.slot(METAPATCH_SECTION_FX, 0);
        fx0[0] = metapatch_type_fx_type_saturating_amplifier;
        fx0[1] = bus;
        rig.patch[SYNTH_DSP_MIX_AUX + SYNTH_DSP_MIX_OSC1] = 0; // the aux bus stays silent
        // The oscillator feeds main but not aux, so the monitored effect must be heard on main and
        // give exactly 0 on aux.
        rig.monitor = static_cast<synth_dsp_monitor_point_t>(SYNTH_DSP_MONITOR_FX1);
        rig.note_on(60);
        std::vector<float> right;
        const std::vector<float> left = rig.render_left(FADE_IN + 100, &right);
        // Compared for exact equality, since both channels carry the same single bus.
        EXPECT_EQ(left, right) << int(bus);
        if (bus == metapatch_type_bus_aux) {
            EXPECT_EQ(peak(left), 0.0);
        } else {
            EXPECT_GT(peak(left), 0.1);
        }
    }
}

TEST(synth_dsp, the_snapshot_reports_mappings_triggers_and_levels) {
    // Oscillators play at full level unless the voice expression is mapped,
    // so the one mapping that stays is the default patch's expression.
    graph_rig rig;
    graph_clear_mappings(rig.patch);
    const unsigned char general = metapatch_type_module_list_general;
    unsigned char* m = rig.slot(METAPATCH_SECTION_MAPPINGS, 0);
    m[METAPATCH_MAPPING_SOURCE] = metapatch_type_value_source_expression;
    m[METAPATCH_MAPPING_DESTINATION_MODULE] = general;
    // The expression has no byte of its own in the patch, so it is named by an entry from
    // METAPATCH_ADDITIONAL_DEST on and is looked up like other destinations.
    m[METAPATCH_MAPPING_DESTINATION_PARAM] =
        graph_destination_position(rig.patch, {METAPATCH_SECTION_GENERAL, 0}, METAPATCH_ADDITIONAL_DEST);
    m[METAPATCH_MAPPING_AMOUNT] = 127;
    m[METAPATCH_MAPPING_MAX] = 127;
    m[METAPATCH_MAPPING_CURVE] = 64;
    m[METAPATCH_MAPPING_SCALE] = 127;
    rig.patch[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS] = 1;
    rig.snapshot_voice = true;
    rig.render_left(FADE_IN);
    // A reference into the graph, so the checks below see the newest chunk each time without
    // taking the snapshot again.
    const patch_snapshot_t& s = rig.dsp->snapshot;
    for (unsigned i = 0; i < SYNTH_MAPPING_RESULTS; ++i) EXPECT_EQ(s.offsets[i], -1) << i;
    for (unsigned k = 0; k < SYNTH_DSP_SIGNAL_LEVELS; ++k) EXPECT_EQ(rig.signal_levels[k], 0.0f) << k;
    EXPECT_EQ(s.trigger_times[metapatch_type_trigger_source_note_on], 0u);
    // The rig moves its time on after rendering, so the last chunk carries a stamp one millisecond
    // behind.
    EXPECT_EQ(s.time, rig.time_ms - 1);

    // A full-scale sine on the main bus.
    const unsigned note_time = rig.time_ms;
    rig.note_on(69);
    rig.render_left(300);
    EXPECT_EQ(s.trigger_times[metapatch_type_trigger_source_note_on], note_time);
    EXPECT_EQ(s.gate_flags[metapatch_type_gate_source_controller], 1);
    EXPECT_EQ(rig.signal_levels[SYNTH_DSP_LEVEL_OSC_MAIN], 1.0f);
    EXPECT_EQ(rig.signal_levels[SYNTH_DSP_LEVEL_OSC_MAIN + 1], 0.0f);
    EXPECT_EQ(rig.signal_levels[SYNTH_DSP_LEVEL_REVERB], 0.0f);
    EXPECT_GT(rig.signal_levels[SYNTH_DSP_LEVEL_OUT_LEFT], 0.0f);
    EXPECT_NEAR(rig.mapping_outputs[0], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s.value_sources[metapatch_type_value_source_constant], 1.0f);

    // The volume, mapped from ctrl1, shows its offset and value.
    unsigned char* v = rig.slot(METAPATCH_SECTION_MAPPINGS, 1);
    // Takes range, curve and scale over from slot 0; the source, the destination and the amount
    // are replaced below.
    std::memcpy(v, m, 11);
    v[METAPATCH_MAPPING_SOURCE] = metapatch_type_value_source_ctrl1;
    v[METAPATCH_MAPPING_DESTINATION_PARAM] =
        graph_destination_position(rig.patch, {METAPATCH_SECTION_GENERAL, 0}, SYNTH_DSP_GENERAL_VOLUME);
    v[METAPATCH_MAPPING_AMOUNT] = 0; // pulls the volume down
    rig.input.ctrl[0] = 0.5f;
    rig.render(); // the control stage hands ctrl1 to the next chunk's mappings
    rig.render();
    EXPECT_EQ(s.offsets[0], int16_t(SYNTH_DSP_GENERAL_VOLUME));
    EXPECT_EQ(s.values[0], 63); // 127 - 63.5
    EXPECT_EQ(s.offsets[1], -1); // the expression is a float result
    // The lowered volume shows in the snapshot alone; after the chunk the patch holds its stored
    // 127 again.
    EXPECT_EQ(rig.patch[SYNTH_DSP_GENERAL_VOLUME], 127);

    // A voice that is not the snapshot voice leaves the records alone.
    rig.snapshot_voice = false;
    // Neither record would take a value of -5 from these settings, so finding it again shows that
    // the chunk did not write there.
    rig.signal_levels[SYNTH_DSP_LEVEL_OSC_MAIN] = -5.0f;
    rig.mapping_outputs[0] = -5.0f;
    rig.render();
    EXPECT_EQ(rig.signal_levels[SYNTH_DSP_LEVEL_OSC_MAIN], -5.0f);
    EXPECT_EQ(rig.mapping_outputs[0], -5.0f);
}

TEST(synth_dsp, the_matrix_outputs_report_their_mappings) {
    graph_rig rig;
    graph_clear_mappings(rig.patch);
    unsigned char* m = rig.slot(METAPATCH_SECTION_MAPPINGS, 4);
    m[METAPATCH_MAPPING_SOURCE] = metapatch_type_value_source_constant;
    m[METAPATCH_MAPPING_DESTINATION_MODULE] = metapatch_type_module_list_macros;
    m[METAPATCH_MAPPING_DESTINATION_PARAM] = graph_destination_position(
        rig.patch, {METAPATCH_SECTION_GENERAL, 6}, static_cast<unsigned char>(METAPATCH_ADDITIONAL_DEST + 2));
    ASSERT_NE(m[METAPATCH_MAPPING_DESTINATION_PARAM], METAPATCH_MAPPING_NO_DESTINATION);
    // This is (96 - 64) / 64 = 0.5, and the constant source is 1, so the output reads 0.5. The + 2
    // in the destination entry selects output 2, and its neighbours stay at 0.
    m[METAPATCH_MAPPING_AMOUNT] = 96;
    m[METAPATCH_MAPPING_MAX] = 127;
    m[METAPATCH_MAPPING_CURVE] = 64;
    m[METAPATCH_MAPPING_SCALE] = 127;
    // Mappings read the sources that the control stage left in the chunk before, so the second
    // chunk is sure to see the constant.
    rig.render();
    rig.render();
    const float* out = rig.dsp->snapshot.controller_outputs;
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[3], 0.0f);
}

// A long render of random patches with random notes, for the real-time rules.
struct random_run_t {
    std::vector<float> output;
    unsigned bad_chunks = 0;
    // Means something only when keep_output is false, because the growth of the output vector
    // falls within the counted stretch.
    unsigned long allocations = 0;
};

random_run_t render_random_patches(uint32_t seed, unsigned patches, unsigned chunks_per_patch, bool keep_output) {
    // Two generators need the seed: this one picks patches, notes and controller moves, and
    // dsp_random serves the models. Leaving either unseeded would make runs differ.
    std::mt19937 rng(seed);
    dsp_random_seed(seed);
    random_run_t run;
    for (unsigned p = 0; p < patches; ++p) {
        graph_rig rig(graph_random_patch(rng));
        rig.in_left[3] = 0.5f; // some input for the models that read it
        rig.in_right[7] = -0.5f;
        // Counting begins once the rig is built and stops before it is destroyed, so that only the
        // chunks and the input changes between them are counted.
        alloc_counter_start();
        for (unsigned c = 0; c < chunks_per_patch; ++c) {
            // About one chunk in 97 brings a key event. With fewer than 8 keys down, two draws in
            // three press a note from 24 to 103 at velocity 1 to 127; otherwise one of the held
            // keys, if there is one, is released.
            if (rng() % 97 == 0) {
                if (rig.input.held.count < 8 && rng() % 3 != 0)
                    rig.note_on(static_cast<unsigned char>(24 + rng() % 80), static_cast<unsigned char>(1 + rng() % 127));
                else if (rig.input.held.count > 0)
                    rig.note_off(rig.held_notes[rng() % rig.input.held.count]);
            }
            if (rng() % 211 == 0) rig.input.ctrl[rng() % SYNTH_INPUT_CTRLS] = float(rng() % 128) / 127.0f;
            // The cast to int comes before the subtraction, which would wrap around in unsigned
            // arithmetic. The bend runs from -1 to 1 in hundredths.
            if (rng() % 307 == 0) rig.input.bend = float(int(rng() % 201) - 100) / 100.0f;
            // One tick in 20 chunks is 50 ticks a second, or 125 quarter notes a minute at 24
            // ticks each.
            rig.input.clock_position = c / 20;
            rig.render();
            if (signal_has_bad_float(rig.out_left, SYNTH_CHUNK) || signal_has_bad_float(rig.out_right, SYNTH_CHUNK))
                ++run.bad_chunks;
            if (keep_output) run.output.insert(run.output.end(), rig.out_left, rig.out_left + SYNTH_CHUNK);
        }
        run.allocations += alloc_counter_stop();
    }
    return run;
}

TEST(synth_dsp, random_patches_stay_finite_and_allocate_nothing) {
    // 60 seconds of audio in all.
    const random_run_t run = render_random_patches(1234, 30, 2 * SECOND, false);
    EXPECT_EQ(run.bad_chunks, 0u);
    EXPECT_EQ(run.allocations, 0u);
}

TEST(synth_dsp, the_same_seed_gives_the_same_output) {
    const random_run_t a = render_random_patches(99, 4, SECOND, true);
    const random_run_t b = render_random_patches(99, 4, SECOND, true);
    // The sizes have to agree first, since the comparison below reads as many bytes from b as a
    // holds.
    ASSERT_EQ(a.output.size(), b.output.size());
    EXPECT_EQ(std::memcmp(a.output.data(), b.output.data(), a.output.size() * sizeof(float)), 0);
    // Two silent runs would match as well, so some sound is required.
    EXPECT_GT(peak(a.output), 0.0);
}

TEST(synth_dsp, the_patch_copy_comes_back_unchanged_from_every_chunk) {
    std::mt19937 rng(7);
    for (unsigned p = 0; p < 10; ++p) {
        graph_rig rig(graph_random_patch(rng));
        unsigned char before[PATCH_PARAM_BYTES];
        std::memcpy(before, rig.patch, sizeof before);
        rig.note_on(60);
        for (unsigned c = 0; c < 50; ++c) {
            rig.render();
            // Mapped bytes are replaced while a chunk runs and have to be back when it ends. The
            // assertion stops at the first chunk that leaves one changed, as the later ones would
            // only repeat it.
            ASSERT_EQ(std::memcmp(before, rig.patch, sizeof before), 0) << p << " " << c;
        }
    }
}

TEST(synth_dsp, a_reset_restarts_the_voice_on_fresh_models) {
    graph_rig rig;
    rig.note_on(60);
    rig.render_left(FADE_IN);
    synth_dsp_osc* before = rig.dsp->osc[0];
    ASSERT_NE(before, nullptr);
    rig.dsp->reset(rig.patch);
    EXPECT_EQ(rig.dsp->osc[0], before); // rebuilt in place, in the same block
    EXPECT_EQ(rig.dsp->built_osc[0], metapatch_type_osc_type_sine);
    // The graph forgets its note and returns to the neutral 64, although the rig's input still
    // holds key 60.
    EXPECT_EQ(rig.dsp->control.note, 64);
    EXPECT_EQ(rig.dsp->control.restart, 1);
    // A hard reset does not fade the voice in again.
    rig.render_left(20);
    EXPECT_GT(chunk_peak(rig), 0.01);
}

} // namespace
