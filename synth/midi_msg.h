// Short MIDI messages and their lengths.
#pragma once

#include <cstdint>

// One short message: status | data1 << 8 | data2 << 16.
using midi_msg_t = uint32_t;

constexpr midi_msg_t midi_msg_pack(unsigned char status, unsigned char data1 = 0, unsigned char data2 = 0) {
    return midi_msg_t(status) | midi_msg_t(data1) << 8 | midi_msg_t(data2) << 16;
}
constexpr unsigned char midi_msg_status(midi_msg_t m) { return static_cast<unsigned char>(m & 0xFF); }
constexpr unsigned char midi_msg_data1(midi_msg_t m) { return static_cast<unsigned char>(m >> 8 & 0xFF); }
constexpr unsigned char midi_msg_data2(midi_msg_t m) { return static_cast<unsigned char>(m >> 16 & 0xFF); }

// Length in bytes of the message that `status` begins: 3 for note off/on,
// poly pressure, controller, pitch bend and song position; 2 for program
// change, channel pressure, time code and song select; 0 for the
// system-exclusive bytes F0 and F7, whose length is open; 1 for every other
// status. A data byte gives the length of a channel message of its upper
// nibble, as if it were a status byte.
unsigned midi_msg_size(unsigned char status);
