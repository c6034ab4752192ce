// A patch as a stream of MIDI system-exclusive messages: the compressed patch
// record cut into pieces of 28 bytes, each escaped to 7-bit data bytes.
// Message: F0, the three manufacturer bytes, 70 10, flags (bit 0 first
// message, bit 1 last), the escaped piece, F7.
#pragma once

#include <cstddef>

#include "patch/patch.h"
#include "patch/stored/patch_record.h"

constexpr unsigned char PATCH_SYSEX_FIRST = 0x01;
constexpr unsigned char PATCH_SYSEX_LAST = 0x02;
constexpr size_t PATCH_SYSEX_CHUNK = 28;          // compressed bytes per message
constexpr size_t PATCH_SYSEX_HEADER = 7;          // F0, maker (3), 70 10, flags
constexpr size_t PATCH_SYSEX_MESSAGE_MAX = PATCH_SYSEX_HEADER + 2 * PATCH_SYSEX_CHUNK + 1;
constexpr size_t PATCH_SYSEX_STREAM_MAX =
    (PATCH_RECORD_COMPRESSED_MAX + PATCH_SYSEX_CHUNK - 1) / PATCH_SYSEX_CHUNK * PATCH_SYSEX_MESSAGE_MAX;

extern const unsigned char patch_sysex_manufacturer[3];

struct patch_sysex_writer {
    unsigned char data[PATCH_RECORD_COMPRESSED_MAX]; // the compressed record
    size_t size = 0;
    size_t position = 0;

    // Compresses the patch's record and starts again at its first message.
    void reset(const patch_t& patch);
    // Writes the next message into `out` (room for PATCH_SYSEX_MESSAGE_MAX);
    // returns its length, 0 when every message has been written.
    size_t message(unsigned char* out);
};

struct patch_sysex_reader {
    unsigned char data[PATCH_RECORD_COMPRESSED_MAX]; // unescaped bytes so far
    size_t size = 0;

    // Takes one message's payload: the flags byte and the escaped bytes,
    // without the header before it and the F7 after it. True when this message
    // completed a patch, which is then written into `patch`; on false `patch`
    // is untouched.
    bool process(const unsigned char* payload, size_t length, patch_t& patch);
};

// The whole message stream of one patch into `out` (room for cap bytes);
// returns its size, 0 when it does not fit.
size_t patch_sysex_stream(const patch_t& patch, unsigned char* out, size_t cap);
