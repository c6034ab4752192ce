/*
 * Checks the message length given for a status byte and the packing of a message into one integer.
 * The expected size 0 marks the system-exclusive bytes 0xF0 and 0xF7, whose length the status
 * alone can't tell.
 */
#include "synth/midi_msg.h"

#include <gtest/gtest.h>

TEST(MidiMsgSize, LengthsByStatus) {
    struct Case {
        unsigned char status;
        unsigned size;
    };
    const Case cases[] = {
        {0x80, 3}, {0x8F, 3}, {0x90, 3}, {0xA3, 3}, {0xB0, 3}, {0xC0, 2}, {0xCF, 2}, {0xD5, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF4, 1}, {0xF6, 1},
        {0xF7, 0}, {0xF8, 1}, {0xFA, 1}, {0xFE, 1}, {0xFF, 1},
        // Data bytes read as the channel status of their upper nibble.
        {0x00, 3}, {0x1F, 3}, {0x45, 2}, {0x5A, 2}, {0x6C, 3}, {0x7F, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(midi_msg_size(c.status), c.size) << std::hex << unsigned(c.status);
}

TEST(MidiMsg, PacksStatusAndData) {
    const midi_msg_t m = midi_msg_pack(0x93, 0x40, 0x7F);
    // The status is the low byte: 0x93 + (0x40 << 8) + (0x7F << 16) = 0x7F4093.
    EXPECT_EQ(m, 0x7F4093u);
    EXPECT_EQ(midi_msg_status(m), 0x93);
    EXPECT_EQ(midi_msg_data1(m), 0x40);
    EXPECT_EQ(midi_msg_data2(m), 0x7F);
}
