/*
 * Checks how the control stage turns keys, pedals, clock positions and patch bytes into triggers,
 * gates, pitches and value sources. The clock tests call synth_dsp_clock_process directly through
 * run_clock, one position per chunk. The fixture tests write bytes in rig.patch and fields in
 * rig.input, render whole chunks, and read what the chunk left in rig.dsp. Trigger flags describe
 * the latest chunk, so a test that expects a single firing has to look after each render, which is
 * what count does. The last test calls the tuning lookup alone, without a rig.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graph_rig.h"
#include "patch/types/metapatch_types.h"
#include "synth/synth_dsp_control.h"
#include "synth/synth_dsp_patch.h"

namespace {

constexpr unsigned DIV1_4 = metapatch_type_trigger_source_div1_4;
constexpr unsigned DIV4_1 = metapatch_type_trigger_source_div4_1;
constexpr unsigned NOTE_ON = metapatch_type_trigger_source_note_on;
constexpr unsigned MONO = metapatch_type_trigger_source_mono;
constexpr unsigned LEGATO = metapatch_type_trigger_source_legato;
constexpr unsigned LEGATO_END = metapatch_type_trigger_source_legato_end;
constexpr unsigned NOTE_CHANGE = metapatch_type_trigger_source_note_change;

struct clock_run_t {
    unsigned fired[SYNTH_TRIGGER_SOURCES] = {};
    unsigned all_at_once = 0; // chunks in which every division fired
};

// Runs the clock over positions, one per chunk.
void run_clock(synth_dsp_clock_t& clock, uint32_t from, uint32_t to, clock_run_t& run, bool restart_first = false) {
    // The upper bound is exclusive, so a range of N positions makes N chunks; a restart, if asked
    // for, goes with the first of them.
    for (uint32_t position = from; position < to; ++position) {
        // Cleared for each chunk, so that fired adds up firings and not flags left over from the
        // chunk before.
        unsigned char flags[SYNTH_TRIGGER_SOURCES] = {};
        synth_dsp_clock_process(clock, position, restart_first && position == from, flags);
        unsigned divisions = 0;
        for (unsigned t = 0; t < SYNTH_TRIGGER_SOURCES; ++t) {
            run.fired[t] += flags[t];
            if (t >= SYNTH_DSP_TRIGGER_FIRST_DIVISION && t < SYNTH_DSP_TRIGGER_FIRST_DIVISION + SYNTH_DSP_CLOCK_DIVISIONS)
                divisions += flags[t];
        }
        // A count that passes for a multiple of every length fires the whole set at once, which is
        // how a badly handled jump in position would show.
        if (divisions == SYNTH_DSP_CLOCK_DIVISIONS) ++run.all_at_once;
    }
}

TEST(synth_dsp_clock, divisions_fire_at_their_lengths) {
    synth_dsp_clock_t clock{};
    clock_run_t run;
    // These 769 positions give counts 0 to 768: the restart chunk sets the count to 0 and fires
    // nothing. A quarter of 24 ticks then fires at 24, 48 and so on up to 768, 32 times, and
    // div4_1 with its 384 ticks fires at 384 and 768.
    run_clock(clock, 1000, 1000 + 768 + 1, run, true);
    EXPECT_EQ(run.fired[DIV1_4], 32u);
    EXPECT_EQ(run.fired[DIV4_1], 2u);
    for (unsigned i = 0; i < SYNTH_DSP_CLOCK_DIVISIONS; ++i)
        EXPECT_EQ(run.fired[SYNTH_DSP_TRIGGER_FIRST_DIVISION + i], 768u / dsp_clock_division_ticks[i]) << i;
    EXPECT_EQ(clock.count, 768u);
}

TEST(synth_dsp_clock, a_restart_counts_from_the_new_position) {
    synth_dsp_clock_t clock{};
    clock_run_t run;
    run_clock(clock, 0, 30, run, true); // div1_4 fired once, at 24
    EXPECT_EQ(run.fired[DIV1_4], 1u);
    clock_run_t after;
    // Positions 30 to 53 count 0 to 23, one tick short of a quarter. Without the restart the old
    // count would run on and fire at position 48.
    run_clock(clock, 30, 30 + 24, after, true); // restarted at 30: next quarter at 54
    EXPECT_EQ(after.fired[DIV1_4], 0u);
    run_clock(clock, 54, 55, after);
    EXPECT_EQ(after.fired[DIV1_4], 1u);
}

TEST(synth_dsp_clock, a_transport_loop_realigns_without_firing_every_division) {
    synth_dsp_clock_t clock{};
    clock_run_t run;
    run_clock(clock, 0, 1000, run, true);
    // The host loops back to 100: the count would wrap below zero.
    clock_run_t loop;
    // The position drops from 999 to 100, and these 23 chunks stay below the 24 ticks of a
    // quarter.
    run_clock(clock, 100, 100 + 23, loop);
    EXPECT_EQ(loop.all_at_once, 0u);
    EXPECT_EQ(loop.fired[DIV1_4], 0u);
    // Goes on with the same clock and the same tally. Position 124 is 24 ticks past the loop point
    // and the range ends at 147, one short of the second quarter, so exactly one firing is due.
    run_clock(clock, 123, 124 + 24, loop);
    EXPECT_EQ(loop.fired[DIV1_4], 1u); // one quarter after the loop point
    // Only 47 ticks lie between the loop point and position 147; a count carried over from before
    // the loop would be far above 100.
    EXPECT_LT(clock.count, 100u);
    // A leap forward realigns the same way.
    clock_run_t leap;
    run_clock(clock, 50000, 50010, leap);
    // The leap spans more than a hundred div4_1 periods, and none of them may be made up for.
    EXPECT_EQ(leap.all_at_once, 0u);
    EXPECT_EQ(leap.fired[DIV4_1], 0u);
}

// The graph's control stage, driven through whole chunks of a patch without
// oscillators' influence on it.
struct control_fixture : ::testing::Test {
    graph_rig rig;
    // With the mappings cleared, a byte that a test writes is the value the control stage works
    // with.
    void SetUp() override { graph_clear_mappings(rig.patch); }
    // Points into the graph, so the flags change with the next render and have to be read before
    // it.
    const unsigned char* triggers() const { return rig.dsp->trigger_flags; }
    const unsigned char* gates() const { return rig.dsp->snapshot.gate_flags; }
    const float* sources() const { return rig.dsp->snapshot.value_sources; }
    // Renders `chunks` chunks and counts the chunks in which `trigger` fired.
    unsigned count(unsigned trigger, unsigned chunks) {
        unsigned n = 0;
        for (unsigned c = 0; c < chunks; ++c) {
            rig.render();
            n += triggers()[trigger] != 0;
        }
        return n;
    }
};

TEST_F(control_fixture, note_on_fires_once_per_note_on_however_it_is_stamped) {
    rig.render();
    // Stamped a millisecond after the chunk that plays it.
    rig.note_on(60);
    // Set after note_on, so that this stamp is the one in force. A trigger that compared the stamp
    // with the chunk's time could miss the note, or fire again once the time caught up; the 20
    // further chunks would show that.
    rig.input.note_on_time = rig.time_ms + 1;
    EXPECT_EQ(count(NOTE_ON, 1), 1u);
    EXPECT_EQ(count(NOTE_ON, 20), 0u);
    // Stamped long before.
    rig.note_off(60);
    // Renders the release, so that the next key starts a new note and is not swapped in within a
    // single chunk.
    rig.render();
    rig.note_on(62);
    rig.input.note_on_time = 1;
    EXPECT_EQ(count(NOTE_ON, 10), 1u);
}

TEST_F(control_fixture, note_on_fires_for_a_legato_note_in_mono) {
    rig.note_on(60);
    rig.input.retrigger = 0; // mono: a note while others are held does not retrigger
    EXPECT_EQ(count(NOTE_ON, 5), 1u);
    rig.note_on(64);
    rig.input.retrigger = 0;
    rig.input.note_on_time = rig.time_ms + 3;
    EXPECT_EQ(count(NOTE_ON, 5), 1u);
    // Releasing the newer note returns to the older one: no note-on.
    rig.note_off(64);
    EXPECT_EQ(count(NOTE_ON, 5), 0u);
    EXPECT_EQ(rig.dsp->control.note, 60);
}

TEST_F(control_fixture, note_on_waits_for_a_gate_that_expression_delays) {
    // With the expression pending, the chunk that first sees the key keeps the gate shut, and gate
    // and note-on then come together in the next one. A trigger tied to the key alone would fire a
    // chunk ahead of its gate.
    rig.input.expression_pending = 1;
    rig.input.expression = 0.8f;
    rig.note_on(60);
    rig.render();
    EXPECT_EQ(gates()[metapatch_type_gate_source_controller], 0); // the gate opens one chunk late
    EXPECT_EQ(triggers()[NOTE_ON], 0);
    rig.render();
    EXPECT_EQ(gates()[metapatch_type_gate_source_controller], 1);
    EXPECT_EQ(triggers()[NOTE_ON], 1);
    EXPECT_EQ(count(NOTE_ON, 10), 0u);
}

TEST_F(control_fixture, gates_and_note_triggers_follow_the_keys) {
    rig.note_on(60);
    rig.render();
    EXPECT_EQ(gates()[metapatch_type_gate_source_controller], 1);
    EXPECT_EQ(gates()[metapatch_type_gate_source_poly1], 1);
    EXPECT_FLOAT_EQ(sources()[metapatch_type_value_source_poly1], 1.0f);
    // The first key fires both MONO and LEGATO, since no note is held that it could be tied to.
    // NOTE_CHANGE stays 0 because there is no earlier note to change from.
    EXPECT_EQ(triggers()[MONO], 1);
    EXPECT_EQ(triggers()[LEGATO], 1);
    EXPECT_EQ(triggers()[NOTE_CHANGE], 0);
    rig.render();
    EXPECT_EQ(triggers()[MONO], 0);
    // A second key without retrigger changes the note in legato.
    rig.note_on(67);
    rig.input.retrigger = 0;
    rig.render();
    // MONO fires for the new key although retrigger is 0, whereas LEGATO stays quiet while the
    // gate is already open.
    EXPECT_EQ(triggers()[MONO], 1);
    EXPECT_EQ(triggers()[LEGATO], 0);
    EXPECT_EQ(triggers()[NOTE_CHANGE], 1);
    EXPECT_EQ(rig.dsp->control.previous_note, 60);
    rig.note_off(67);
    rig.note_off(60);
    // Both keys are up before this chunk, so it sees the gate close at once, without a return to
    // note 60 in between.
    rig.render();
    EXPECT_EQ(gates()[metapatch_type_gate_source_controller], 0);
    EXPECT_EQ(triggers()[LEGATO_END], 1);
    rig.input.hold = 1;
    rig.render();
    EXPECT_EQ(gates()[metapatch_type_gate_source_hold_pedal], 1);
    EXPECT_FLOAT_EQ(sources()[metapatch_type_value_source_hold_pedal], 1.0f);
}

TEST_F(control_fixture, pitch_sources_are_tuned_and_transposed) {
    rig.note_on(69);
    rig.render();
    EXPECT_FLOAT_EQ(rig.dsp->pitch[metapatch_type_pitch_source_pitch], 69.0f);
    EXPECT_FLOAT_EQ(rig.dsp->pitch[metapatch_type_pitch_source_none], 64.0f);
    EXPECT_FLOAT_EQ(rig.dsp->pitch[metapatch_type_pitch_source_poly_first], 69.0f);
    // A quarter tone up in the tuning table and a patch transposition of +12.
    rig.tuning.fraction[69] = 4096;
    // The semitone byte counts from 64 and a fraction of 4096 is worth 0.25, so the pitch becomes
    // 69 + 0.25 + (76 - 64) = 81.25. The poly sources get the same tuning and transposition as the
    // main pitch.
    rig.patch[SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_SEMITONE] = 76;
    rig.render();
    EXPECT_NEAR(rig.dsp->pitch[metapatch_type_pitch_source_pitch], 81.25f, 1e-5f);
    EXPECT_NEAR(rig.dsp->pitch[metapatch_type_pitch_source_poly_lowest], 81.25f, 1e-5f);
    EXPECT_NEAR(sources()[metapatch_type_value_source_pitch], 81.25f / 127.0f, 1e-6f);
    // The class comes from the whole note: 81 lies 9 above a multiple of 12, and the 0.25 of
    // tuning is left out. Dividing by 11 lets the highest class read 1.
    EXPECT_NEAR(sources()[metapatch_type_value_source_pitch_class], 9.0f / 11.0f, 1e-6f);
}

TEST_F(control_fixture, glide_time_zero_jumps_and_a_new_glide_starts_from_the_current_pitch) {
    rig.patch[SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_GLIDE_TIME] = 0;
    rig.note_on(60);
    rig.render();
    rig.note_on(72);
    rig.input.retrigger = 0;
    rig.render();
    EXPECT_FLOAT_EQ(rig.dsp->pitch[metapatch_type_pitch_source_pitch], 72.0f);
    // Each pass begins with the pitch at rest on control.note, which the glide time of 0 at the
    // end of the body brings about. The first pass glides from 72 down to 60 and the second from
    // 60 up to 72.
    for (unsigned char type : {metapatch_type_glide_type_constant_rate, metapatch_type_glide_type_constant_time}) {
        rig.patch[SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_GLIDE_TYPE] = type;
        rig.patch[SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_GLIDE_TIME] = 64;
        rig.render(); // turning glide on starts from where the pitch is
        EXPECT_FLOAT_EQ(rig.dsp->pitch[metapatch_type_pitch_source_pitch], float(rig.dsp->control.note));
        const unsigned char next = rig.dsp->control.note == 72 ? 60 : 72;
        // Release and new key fall between the same two chunks, so the voice sees one note
        // replaced by another and not a gap.
        rig.note_off(rig.dsp->control.note);
        rig.note_on(next);
        rig.input.retrigger = 0;
        rig.render();
        const float first = rig.dsp->pitch[metapatch_type_pitch_source_pitch];
        // The notes are 12 semitones apart, so more than 1 must be left after a single chunk; a
        // jump would leave 0.
        EXPECT_GT(std::fabs(first - float(next)), 1.0f) << int(type);
        for (int c = 0; c < 100; ++c) rig.render();
        const float later = rig.dsp->pitch[metapatch_type_pitch_source_pitch];
        // Asks for progress and not for arrival, so the test does not depend on how long either
        // type takes at a setting of 64.
        EXPECT_LT(std::fabs(later - float(next)), std::fabs(first - float(next))) << int(type);
        rig.patch[SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_GLIDE_TIME] = 0;
        rig.render();
    }
}

TEST_F(control_fixture, macros_blend_the_two_matrices_by_morph) {
    unsigned char* macros = rig.patch + SYNTH_DSP_MACROS;
    unsigned char* macros2 = rig.patch + SYNTH_DSP_MACROS2;
    macros[0] = 0;
    macros2[0] = 127;
    // These bytes read 64 as 0.5 and 127 as 1, so a morph of 32 is 0.25 and macro1 blends to 0 x
    // 0.75 + 1 x 0.25 = 0.25. Macro12 is 0.5 in both matrices and must stay so at whatever morph.
    macros[SYNTH_DSP_MACROS_MORPH] = 32;
    macros[12] = 64; // macro12 sits after morph
    // The second matrix has no morph byte ahead of macro12, so the same macro is byte 11 here.
    macros2[11] = 64;
    rig.render();
    EXPECT_FLOAT_EQ(sources()[metapatch_type_value_source_macro1], 0.25f);
    EXPECT_FLOAT_EQ(sources()[metapatch_type_value_source_macro12], 0.5f);
}

TEST_F(control_fixture, velocity_envelope_follows_its_settings) {
    unsigned char* env = rig.patch + SYNTH_DSP_VELOCITY_ENVELOPE;
    env[SYNTH_DSP_VELENV_SUSTAIN_MAX] = 127;
    env[SYNTH_DSP_VELENV_SUSTAIN_MIN] = 32;
    env[SYNTH_DSP_VELENV_FOLLOW] = metapatch_type_velenv_follow_max;
    rig.note_on(60, 1); // the softest note still plays the _max settings
    for (int c = 0; c < 50; ++c) rig.render();
    EXPECT_NEAR(sources()[metapatch_type_value_source_velenv], 1.0f, 1e-4f);
    EXPECT_NEAR(sources()[metapatch_type_value_source_expression], 1.0f, 1e-4f);
    env[SYNTH_DSP_VELENV_FOLLOW] = metapatch_type_velenv_follow_controller;
    rig.note_off(60);
    rig.render();
    rig.note_on(60, 1); // velocity 1/127 plays the _min settings
    for (int c = 0; c < 50; ++c) rig.render();
    // Velocity 1 is the bottom of the range and not 1/127 of the way up: such a blend would give
    // 0.25 + 0.75 / 127, about 0.256, and miss the tolerance.
    EXPECT_NEAR(sources()[metapatch_type_value_source_velenv], 0.25f, 1e-4f);
    rig.note_off(60);
    for (int c = 0; c < 50; ++c) rig.render();
    // The release has to end at exactly 0, not merely close to it.
    EXPECT_EQ(sources()[metapatch_type_value_source_velenv], 0.0f);
}

TEST_F(control_fixture, an_arpeggiator_on_the_external_rate_stays_stopped) {
    unsigned char* arp = rig.patch + SYNTH_DSP_ARP;
    arp[SYNTH_DSP_ARP_ENABLED] = metapatch_type_arpeggiator_enabled_on;
    arp[SYNTH_DSP_ARP_RATE] = METAPATCH_ARPEGGIATOR_TIME_EXTERNAL;
    rig.note_on(60);
    rig.note_on(64);
    EXPECT_EQ(count(metapatch_type_trigger_source_arp_step, 50), 0u);
    EXPECT_EQ(gates()[metapatch_type_gate_source_arp], 0);
    // Clocked by a quarter note (24 ticks) it steps.
    arp[SYNTH_DSP_ARP_RATE] = metapatch_type_time_sync_div1_16;
    unsigned steps = 0;
    for (uint32_t tick = 0; tick < 48; ++tick) {
        rig.input.clock_position = tick;
        rig.render();
        steps += triggers()[metapatch_type_trigger_source_arp_step] != 0;
    }
    // A sixteenth is 6 of the quarter's 24 ticks, so 48 ticks hold 8 steps. The bounds leave one
    // step either way for where the first one falls.
    EXPECT_GE(steps, 7u);
    EXPECT_LE(steps, 9u);
}

TEST_F(control_fixture, a_modulator_of_type_zero_outputs_zero) {
    unsigned char* mod = rig.slot(METAPATCH_SECTION_MOD, 0);
    mod[0] = metapatch_type_mod_type_none;
    // Stands for a value left from before. The graph has to write 0 for an empty slot; passing
    // over the slot would leave 0.7 in place.
    rig.dsp->snapshot.value_sources[metapatch_type_value_source_mod1] = 0.7f;
    rig.render();
    EXPECT_EQ(sources()[metapatch_type_value_source_mod1], 0.0f);
    EXPECT_FLOAT_EQ(sources()[metapatch_type_value_source_constant], 1.0f);
}

// A retuned table: whole notes play their entry as it stands, notes between
// two entries (a tuning master's cents) lie on the line between them, and the
// ends hold.
TEST(synth_dsp_tuned_pitch, whole_notes_read_the_entry_and_fractions_lie_between) {
    tuning_table_t t{};
    // Below note 100 neighbours share a semitone (60 and 61 both give 40), and above it the
    // entries go up and down. From 99 to 100 the semitone leaps from 59 to 126, so the 99.75 case
    // exposes a wrong neighbour or weight at once.
    for (unsigned k = 0; k < TUNING_NOTES; ++k) {
        t.semitone[k] = static_cast<unsigned char>(k < 100 ? k / 2 + 10 : 127 - (k % 3));
        t.fraction[k] = static_cast<uint16_t>((k * 977u) % TUNING_FRACTION_STEPS);
    }
    const auto entry = [&](unsigned k) { return float(t.semitone[k]) + float(t.fraction[k]) / float(TUNING_FRACTION_STEPS); };
    // Entry 126 comes to 127 plus a fraction, so this also requires that an entry is not clamped
    // to 127.
    for (unsigned k = 0; k < TUNING_NOTES; ++k) EXPECT_FLOAT_EQ(synth_dsp_tuned_pitch(t, float(k)), entry(k)) << k;
    const struct { float note; unsigned below; float weight; } between[] = {
        {60.25f, 60, 0.25f}, {0.5f, 0, 0.5f}, {99.75f, 99, 0.75f}, {126.5f, 126, 0.5f}};
    for (const auto& c : between)
        EXPECT_NEAR(synth_dsp_tuned_pitch(t, c.note), entry(c.below) + c.weight * (entry(c.below + 1) - entry(c.below)),
                    1e-4f) << c.note;
    EXPECT_FLOAT_EQ(synth_dsp_tuned_pitch(t, -3.0f), entry(0));
    EXPECT_FLOAT_EQ(synth_dsp_tuned_pitch(t, 200.0f), entry(127));
}

} // namespace
