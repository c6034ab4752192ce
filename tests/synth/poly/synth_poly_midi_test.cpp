/*
 * Feeds raw MIDI bytes to the whole engine and checks what the voices, the clock and the callbacks
 * make of them. Notes and controllers take effect within the call that delivers them, so many
 * tests look at the voices without rendering; a chunk is rendered mainly where a changed cfg or
 * the passing of time has to be taken up. Time is the fixture's now_ms, which rendering advances
 * and some tests move by hand to put notes in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "poly_fixture.h"

namespace {

using PolyMidi = PolyFixture;

// Builds a bulk dump for tuning program 2, addressed to all devices. body_length counts the bytes
// between 0xF0 and 0xF7, so a body of 406 gives a message of 408 bytes: 5 of header, 16 of name,
// and 0x10 as filler for the rest.
std::vector<unsigned char> tuning_bulk_dump(unsigned long body_length, unsigned char kind, const char* name) {
    std::vector<unsigned char> m = {0xF0, kind, 0x7F, 0x08, 0x01, 0x02};
    // The name field is always 16 bytes: a shorter name is padded with zeros and a longer one is
    // cut.
    for (unsigned i = 0; i < 16; ++i) m.push_back(i < std::strlen(name) ? static_cast<unsigned char>(name[i]) : 0);
    while (m.size() < body_length + 1) m.push_back(0x10);
    m.push_back(0xF7);
    return m;
}

} // namespace

TEST_F(PolyMidi, RunningStatusGivesTwoNotes) {
    // The third data byte, 0x41, begins a second message under the same 0x90, since the first was
    // complete after two.
    midi({0x90, 0x40, 0x7F, 0x41, 0x7F});
    const unsigned a = voice_with_note(0x40), b = voice_with_note(0x41);
    ASSERT_NE(a, SYNTH_NO_VOICE);
    ASSERT_NE(b, SYNTH_NO_VOICE);
    EXPECT_NE(a, b);
    // Running status also releases: 80 40 00 41 00.
    midi({0x80, 0x40, 0x00, 0x41, 0x00});
    EXPECT_EQ(voices_with_notes(), 0u);
}

TEST_F(PolyMidi, RunningStatusOfTwoByteMessages) {
    std::vector<unsigned long> programs;
    poly->on_program_change = [&](unsigned long p) { programs.push_back(p); };
    // A program change has one data byte, so each further byte completes another message.
    midi({0xC0, 0x05, 0x06, 0x07});
    EXPECT_EQ(programs, (std::vector<unsigned long>{5, 6, 7}));
}

TEST_F(PolyMidi, RealTimeByteInsideAMessageAndSplitCalls) {
    // The clock byte 0xF8 may stand between status and data without ending the message. The note's
    // velocity arrives only in the next call, after another real-time byte, so the parser has to
    // keep the partial message from call to call.
    midi({0x90, 0xF8, 0x40});
    midi({0xFE, 0x7F});
    EXPECT_NE(voice_with_note(0x40), SYNTH_NO_VOICE);
    // The interleaved 0xF8 was not just skipped: it also switched the engine to the external
    // clock.
    EXPECT_TRUE(poly->is_using_external_clock());
}

TEST_F(PolyMidi, DataWithoutStatusIsDropped) {
    midi({0x40, 0x7F, 0x41});
    EXPECT_EQ(voices_with_notes(), 0u);
}

TEST_F(PolyMidi, NoteOnWithVelocityZeroIsNoteOff) {
    midi({0x90, 60, 100});
    ASSERT_NE(voice_with_note(60), SYNTH_NO_VOICE);
    midi({0x90, 60, 0});
    EXPECT_EQ(voice_with_note(60), SYNTH_NO_VOICE);
}

TEST_F(PolyMidi, ChannelFilter) {
    struct Case {
        uint32_t mapping_channel;
        unsigned char status;
        bool plays;
    };
    // Mapping channel 3 plays status 0x93 and ignores 0x90 and 0x9F. With 15 and 16 notes on other
    // channels play too, such as 0x9A, which is channel index 10.
    const Case cases[] = {{3, 0x93, true}, {3, 0x90, false}, {3, 0x9F, false}, {0, 0x90, true},
                          {15, 0x9A, true}, {16, 0x95, true}, {16, 0x9F, true}};
    for (const Case& c : cases) {
        mapping.channel = c.mapping_channel;
        midi({c.status, 70, 100});
        EXPECT_EQ(voice_with_note(70) != SYNTH_NO_VOICE, c.plays) << c.mapping_channel << " " << unsigned(c.status);
        // Subtracting 0x10 turns a note-on status into the note-off of the same channel, 0x93 into
        // 0x83. With the all-notes-off that follows it frees note 70, so that the next case can't
        // pass or fail on a leftover voice.
        midi({static_cast<unsigned char>(c.status - 0x10), 70, 0});
        midi({static_cast<unsigned char>(0xB0 | (c.mapping_channel & 0x0F)), 123, 0});
    }
}

TEST_F(PolyMidi, PitchBendScalesAroundTheCentre) {
    midi({0x90, 60, 100});
    const unsigned v = voice_with_note(60);
    ASSERT_NE(v, SYNTH_NO_VOICE);
    struct Case {
        unsigned char lsb, msb;
        float bend;
    };
    // The bend is ((msb << 7) + lsb - 8192) / 8192. For msb 0x60 that is (12288 - 8192) / 8192 =
    // 0.5. The highest value, 16383, gives 8191 / 8192, so an upward bend never quite reaches 1.
    const Case cases[] = {{0x00, 0x40, 0.0f}, {0x00, 0x00, -1.0f}, {0x7F, 0x7F, 8191.0f / 8192.0f},
                          {0x00, 0x60, 0.5f}, {0x00, 0x20, -0.5f}};
    for (const Case& c : cases) {
        midi({0xE0, c.lsb, c.msb});
        EXPECT_EQ(poly->voice_input(v).bend, c.bend) << unsigned(c.msb) << " " << unsigned(c.lsb);
    }
    EXPECT_FLOAT_EQ(8191.0f / 8192.0f, 0.99987793f);
}

TEST_F(PolyMidi, ChannelPressureDrivesWhatTheMappingNames) {
    midi({0x90, 60, 100});
    const unsigned v = voice_with_note(60);
    // By default pressure is the second controller of ctrl3.
    midi({0xD0, 100});
    EXPECT_FLOAT_EQ(poly->voice_input(v).ctrl[2], 100.0f / 127.0f);
    EXPECT_EQ(poly->voice_input(v).expression_pending, 0);

    // Changing the fixture's mapping works on the engine already built, from the next message on.
    mapping.expression_cc[2] = SYNTH_MAPPING_CC_PRESSURE;
    midi({0xD0, 50});
    EXPECT_FLOAT_EQ(poly->voice_input(v).expression, 50.0f / 127.0f);
    EXPECT_EQ(poly->voice_input(v).expression_pending, 1);
    // Once pressure is mapped to expression it no longer reaches ctrl3, which keeps the value of
    // the earlier message instead of moving to 50 / 127.
    EXPECT_FLOAT_EQ(poly->voice_input(v).ctrl[2], 100.0f / 127.0f);
}

TEST_F(PolyMidi, PolyPressureMovesOnlyTheVoiceOfItsNote) {
    mapping.expression_cc[2] = SYNTH_MAPPING_CC_PRESSURE;
    midi({0x90, 60, 100, 64, 100});
    const unsigned a = voice_with_note(60), b = voice_with_note(64);
    midi({0xA0, 64, 127});
    EXPECT_FLOAT_EQ(poly->voice_input(b).expression, 1.0f);
    EXPECT_FLOAT_EQ(poly->voice_input(a).expression, 0.0f);
}

TEST_F(PolyMidi, VolumeControllerSetsTheLevel) {
    midi({0xB0, 7, 64});
    EXPECT_FLOAT_EQ(poly->cfg.level, 64.0f / 127.0f);
    midi({0xB0, 7, 127});
    EXPECT_FLOAT_EQ(poly->cfg.level, 1.0f);
}

TEST_F(PolyMidi, MpeConfigurationMessage) {
    std::vector<bool> requests;
    poly->on_mpe_request = [&](bool on) { requests.push_back(on); };
    // Selects registered parameter 0/6 with controllers 101 and 100, then sends its value with
    // controller 6. A value of 0 asks for MPE off, any other value used here for on.
    const auto rpn_0_6 = [&](unsigned char channel_status, unsigned char value) {
        midi({channel_status, 101, 0, channel_status, 100, 6, channel_status, 6, value});
    };
    rpn_0_6(0xB0, 0); // already off: no callback
    EXPECT_TRUE(requests.empty());
    rpn_0_6(0xB0, 15);
    EXPECT_EQ(requests, (std::vector<bool>{true}));
    EXPECT_EQ(poly->cfg.mpe, 1);
    // A repeated request changes nothing, so the callback stays quiet.
    rpn_0_6(0xB0, 15);
    EXPECT_EQ(requests.size(), 1u);
    // MPE is on at this point, so the value 0 would switch it off and add a request if the channel
    // were not checked.
    rpn_0_6(0xB1, 0); // not on channel 1
    EXPECT_EQ(requests.size(), 1u);
    rpn_0_6(0xB0, 0);
    EXPECT_EQ(requests, (std::vector<bool>{true, false}));
    // A number selected on another channel does not complete on channel 1.
    midi({0xB0, 101, 127, 0xB0, 100, 127}); // deselect on channel 1
    // MPE is off again here. Were the selection shared between channels, the value 5 on channel 1
    // would complete it and add a third request.
    midi({0xB3, 101, 0, 0xB3, 100, 6, 0xB0, 6, 5});
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(PolyMidi, PolyAndMonoControllersAsk) {
    std::vector<bool> requests;
    poly->on_poly_request = [&](bool on) { requests.push_back(on); };
    // Controller 126 asks for mono (false) and 127 for poly (true).
    midi({0xB0, 126, 0, 0xB0, 127, 0});
    EXPECT_EQ(requests, (std::vector<bool>{false, true}));
}

TEST_F(PolyMidi, TuningMessages) {
    unsigned dumps = 0, notes = 0;
    std::string name;
    unsigned long program = 99, note_length = 0;
    unsigned char first_data = 0;
    poly->on_tuning_dump = [&](unsigned long p, char const* n, unsigned char const* data) {
        ++dumps;
        program = p;
        name = n;
        first_data = data[0];
    };
    poly->on_tuning_note = [&](unsigned long p, unsigned char const*, unsigned long length) {
        ++notes;
        program = p;
        note_length = length;
    };
    const auto send = [&](const std::vector<unsigned char>& m) {
        poly->process_midi(m.data(), m.size(), static_cast<unsigned>(now_ms));
    };

    // One byte short of a full dump, so it is dropped; the next one has the right length but the
    // real-time kind 0x7F, which is not taken for a dump.
    send(tuning_bulk_dump(405, 0x7E, "short"));
    EXPECT_EQ(dumps, 0u);
    send(tuning_bulk_dump(406, 0x7F, "realtime"));
    EXPECT_EQ(dumps, 0u);
    send(tuning_bulk_dump(406, 0x7E, "Sixteen chars ok"));
    EXPECT_EQ(dumps, 1u);
    EXPECT_EQ(program, 2u);
    EXPECT_EQ(name, "Sixteen chars ok");
    // The data handed over starts after the name, at the first filler byte.
    EXPECT_EQ(first_data, 0x10);
    // The same message through the complete-message entry.
    const auto dump = tuning_bulk_dump(406, 0x7E, "B");
    poly->process_midi_sysex(dump.data(), dump.size(), 0);
    EXPECT_EQ(dumps, 2u);
    EXPECT_EQ(name, "B");

    send({0xF0, 0x7E, 0x7F, 0x08, 0x02, 0x03, 0x01, 60, 61, 0, 0, 0xF7}); // single note, non-real-time
    EXPECT_EQ(notes, 0u);
    send({0xF0, 0x7F, 0x7F, 0x08, 0x02, 0x03, 0x01, 60, 61, 0, 0, 0xF7});
    EXPECT_EQ(notes, 1u);
    EXPECT_EQ(program, 3u);
    // The length covers what follows the program number 3: the count byte 1 and the four bytes 60,
    // 61, 0, 0.
    EXPECT_EQ(note_length, 5u);

    // With device id 5 the message for device 6 is ignored, while those for 5 and for 0x7F both
    // arrive, which takes the count from 1 to 3.
    poly->cfg.device_id = 5;
    send({0xF0, 0x7F, 0x06, 0x08, 0x02, 0x03, 0x00, 0xF7}); // another device
    EXPECT_EQ(notes, 1u);
    send({0xF0, 0x7F, 0x05, 0x08, 0x02, 0x03, 0x00, 0xF7});
    send({0xF0, 0x7F, 0x7F, 0x08, 0x02, 0x03, 0x00, 0xF7}); // to all devices
    EXPECT_EQ(notes, 3u);
}

TEST_F(PolyMidi, FinishedSysexIsNotHandedOnTwice) {
    unsigned notes = 0;
    poly->on_tuning_note = [&](unsigned long, unsigned char const*, unsigned long) { ++notes; };
    midi({0xF0, 0x7F, 0x7F, 0x08, 0x02, 0x00, 0x00, 0xF7});
    // The first 0xF7 closed the message. If its bytes were still held as open, this second 0xF7
    // would deliver them again.
    midi({0x12, 0xF7});
    EXPECT_EQ(notes, 1u);
}

TEST_F(PolyMidi, HoldPedalHoldsAndReleases) {
    midi({0xB0, 64, 127, 0x90, 60, 100, 0x80, 60, 0});
    EXPECT_NE(voice_with_note(60), SYNTH_NO_VOICE);
    EXPECT_TRUE(poly->hold_pedal());
    midi({0xB0, 64, 0});
    EXPECT_EQ(voice_with_note(60), SYNTH_NO_VOICE);
    EXPECT_EQ(voices_with_notes(), 0u);
}

TEST_F(PolyMidi, AllNotesOffSparesVoicesHeldByThePedal) {
    midi({0x90, 60, 100});
    midi({0xB0, 123, 0});
    EXPECT_EQ(voices_with_notes(), 0u);
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) EXPECT_EQ(poly->voice_input(v).held.count, 0);

    midi({0xB0, 64, 127, 0x90, 62, 100, 0xB0, 123, 0});
    const unsigned v = voice_with_note(62);
    ASSERT_NE(v, SYNTH_NO_VOICE);
    // The key of note 62 was never released, so it still counts as held besides being kept by the
    // pedal.
    EXPECT_EQ(poly->voice_input(v).held.count, 1);
    midi({0xB0, 120, 0}); // all sound off: everything goes
    EXPECT_EQ(voices_with_notes(), 0u);
    EXPECT_FALSE(poly->hold_pedal());
}

TEST_F(PolyMidi, MonoModeReturnsToTheStillHeldNote) {
    poly->cfg.poly = 0;
    // One chunk goes through so that the engine has taken up mono mode before the notes arrive.
    render(1);
    for (unsigned char n : {60, 64, 67}) {
        midi({0x90, n, 100});
        now_ms += 1.0;
    }
    midi({0x80, 67, 0});
    // With 67 released, 60 and 64 are still held, and the later of the two sounds. In mono mode
    // voice 0 alone keeps the held notes.
    EXPECT_EQ(poly->voice_input(0).note, 64);
    EXPECT_EQ(poly->voice_input(0).held.count, 2);
    for (unsigned v = 1; v < SYNTH_VOICES; ++v) EXPECT_EQ(poly->voice_input(v).held.count, 0);
}

TEST_F(PolyMidi, NoteInTheFirstMillisecondAfterPreparationIsReleased) {
    render(20);
    midi({0x90, 60, 100});
    poly->reset();
    now_ms = 0.0; // the processor's clock restarts
    // Note 60 was pressed at 20 ms, yet this later note is stamped 0 ms. Times from before the
    // reset must not make the new note look older or block its release.
    midi({0x90, 62, 100});
    ASSERT_NE(voice_with_note(62), SYNTH_NO_VOICE);
    midi({0x80, 62, 0});
    render(1);
    EXPECT_EQ(voices_with_notes(), 0u);
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) EXPECT_EQ(poly->voice_input(v).held.count, 0) << v;
}

TEST_F(PolyMidi, MpeMemberChannelsMoveOnlyTheirVoice) {
    poly->cfg.mpe = 1;
    render(1);
    midi({0x91, 60, 100, 0x92, 64, 100});
    const unsigned a = voice_with_note(60), b = voice_with_note(64);
    ASSERT_NE(a, SYNTH_NO_VOICE);
    ASSERT_NE(b, SYNTH_NO_VOICE);
    midi({0xE1, 0x00, 0x60});       // bend on channel 2
    // With MPE on, pressure reaches the expression under the default mapping, where without MPE it
    // goes to ctrl3.
    midi({0xD2, 90});               // pressure on channel 3 (expression)
    midi({0xB2, 74, 127});          // slide on channel 3 (ctrl2)
    EXPECT_FLOAT_EQ(poly->voice_input(a).bend, 0.5f);
    EXPECT_FLOAT_EQ(poly->voice_input(b).bend, 0.0f);
    EXPECT_FLOAT_EQ(poly->voice_input(b).expression, 90.0f / 127.0f);
    EXPECT_FLOAT_EQ(poly->voice_input(a).expression, 0.0f);
    EXPECT_FLOAT_EQ(poly->voice_input(b).ctrl[1], 1.0f);
    EXPECT_FLOAT_EQ(poly->voice_input(a).ctrl[1], 0.0f);
    // A note-off on another channel does not release the note.
    midi({0x83, 60, 0});
    EXPECT_EQ(voice_with_note(60), a);
    midi({0x81, 60, 0});
    EXPECT_EQ(voice_with_note(60), SYNTH_NO_VOICE);
    EXPECT_EQ(voice_with_note(64), b);
}

TEST_F(PolyMidi, MostRecentChannel) {
    EXPECT_EQ(poly->most_recent_channel(), SYNTH_NO_CHANNEL);
    now_ms = 5;
    midi({0x93, 60, 100});
    now_ms = 7;
    midi({0x91, 61, 100, 0x95, 62, 100});
    // Channel index 3 was last heard at 5 ms, while 1 and 5 share 7 ms.
    EXPECT_EQ(poly->most_recent_channel(), 1u); // tie at 7 ms: the lower channel
}

TEST_F(PolyMidi, VoiceCountChangeClearsAndLimitsVoices) {
    midi({0x90, 60, 100, 62, 100});
    poly->cfg.voice_count = 4;
    // The new voice count is taken up when a chunk is processed, and that clears the notes
    // sounding under the old one.
    render(1);
    EXPECT_EQ(voices_with_notes(), 0u);
    for (unsigned char n = 0; n < 6; ++n) {
        midi({0x90, static_cast<unsigned char>(40 + n), 100});
        // A millisecond between notes gives each its own age. Of 40 to 45 on four voices, 40 and
        // 41 are stolen and 42 to 45 remain.
        now_ms += 1.0;
    }
    EXPECT_EQ(voices_with_notes(), 4u);
    for (unsigned v = 4; v < SYNTH_VOICES; ++v) EXPECT_EQ(poly->voices().note[v], SYNTH_NOTE_NONE);
    EXPECT_EQ(voice_with_note(40), SYNTH_NO_VOICE); // the oldest were stolen
    EXPECT_NE(voice_with_note(45), SYNTH_NO_VOICE);
}

TEST_F(PolyMidi, MidiClockAdvancesAndRestarts) {
    render(1);
    for (int k = 0; k < 5; ++k) {
        midi({0xF8});
        // A gap of 40 ms is far below the 1000 ms timeout, so the external clock stays in charge
        // between bytes.
        render(40);
    }
    EXPECT_TRUE(poly->is_using_external_clock());
    EXPECT_DOUBLE_EQ(poly->clock_position(), 4.0); // first byte restarts at 0, then one tick each
    render(2000);                                  // the internal clock takes over after 1000 ms
    EXPECT_FALSE(poly->is_using_external_clock());
    EXPECT_GT(poly->clock_position(), 4.0);
    midi({0xF8}); // after the pause, the first clock byte restarts at 0
    EXPECT_DOUBLE_EQ(poly->clock_position(), 0.0);
    EXPECT_TRUE(poly->is_using_external_clock());
}

TEST_F(PolyMidi, InternalClockRunsFromTheStartAtTheTempo) {
    // The first chunk is at 0 ms, so 1001 chunks span exactly 1000 ms.
    render(1001); // 1 s at 120 bpm: 2 beats of 24 ticks
    EXPECT_NEAR(poly->clock_position(), 48.0, 0.01);
    midi({0xFA}); // start: restarts at the next chunk
    render(1);
    EXPECT_LT(poly->clock_position(), 0.1);
    // At 120 bpm the 500 ms below would add 24 ticks; at tempo 0 the position stays put.
    poly->cfg.tempo = 0; // stops
    render(500);
    EXPECT_LT(poly->clock_position(), 0.1);
}

TEST_F(PolyMidi, ClockAfterPreparationDoesNotRunBackwards) {
    render(300);
    const double before = poly->clock_position();
    poly->reset();
    now_ms = 0.0;
    render(1);
    // The clock falls from about 300 ms back to 0. The position must neither follow it down nor
    // jump ahead: one chunk at 120 bpm is worth 0.048 ticks, well within the 0.1 allowed.
    EXPECT_GE(poly->clock_position(), before);
    EXPECT_LT(poly->clock_position(), before + 0.1);
}
