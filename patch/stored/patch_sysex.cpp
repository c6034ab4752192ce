/*
 * Sends a patch as escaped system-exclusive messages and rebuilds it from their payloads. The
 * writer compresses the whole record once in `reset`, then each `message` call cuts the next
 * piece. The reader collects pieces in `data` until the last flag, then decompresses them and
 * hands the record to `patch_read`. Messages must arrive in order, as they carry no sequence
 * number.
 */
#include "patch/stored/patch_sysex.h"

#include <cstring>

#include "patch/stored/lzss.h"

namespace {

constexpr unsigned char SYSEX_START = 0xF0;
constexpr unsigned char SYSEX_END = 0xF7;
constexpr unsigned char DEVICE = 0x70;
constexpr unsigned char COMMAND = 0x10;
// Escapes keep every data byte below 0x80: ESC_SELF b stands for b itself
// (used for the two escape bytes), ESC_HIGH b for b | 0x80.
constexpr unsigned char ESC_SELF = 0x61;
constexpr unsigned char ESC_HIGH = 0x62;
constexpr unsigned char HIGH_BIT = 0x80;

} // namespace

const unsigned char patch_sysex_manufacturer[3] = {ORVEL_MIDI_MANUFACTURER_ID};

void patch_sysex_writer::reset(const patch_t& patch) {
    unsigned char record[PATCH_RECORD_SIZE];
    patch_write(patch, record);
    size = lzss_encode(record, sizeof record, data, sizeof data);
    position = 0;
}

size_t patch_sysex_writer::message(unsigned char* out) {
    if (position >= size) return 0;
    const size_t remaining = size - position;
    const size_t chunk = remaining < PATCH_SYSEX_CHUNK ? remaining : PATCH_SYSEX_CHUNK;
    size_t n = 0;
    out[n++] = SYSEX_START;
    for (unsigned char b : patch_sysex_manufacturer) out[n++] = b;
    out[n++] = DEVICE;
    out[n++] = COMMAND;
    // 60 compressed bytes give pieces of 28, 28 and 4 with flags 1, 0 and 2; up to 28 bytes give
    // one message with both flags.
    out[n++] = static_cast<unsigned char>((position == 0 ? PATCH_SYSEX_FIRST : 0) |
                                          (remaining <= PATCH_SYSEX_CHUNK ? PATCH_SYSEX_LAST : 0));
    for (size_t i = 0; i < chunk; ++i) {
        const unsigned char b = data[position + i];
        // The escape bytes are below 0x80 themselves, so they need marking too: 61 becomes 61 61,
        // while 9C becomes 62 1C.
        if (b == ESC_SELF || b == ESC_HIGH) {
            out[n++] = ESC_SELF;
            out[n++] = b;
        } else if (b & HIGH_BIT) {
            out[n++] = ESC_HIGH;
            out[n++] = static_cast<unsigned char>(b & ~HIGH_BIT);
        } else {
            out[n++] = b;
        }
    }
    out[n++] = SYSEX_END;
    position += chunk;
    return n;
}

bool patch_sysex_reader::process(const unsigned char* payload, size_t length, patch_t& patch) {
    if (!payload || !length) return false;
    const unsigned char flags = payload[0];
    if (flags & PATCH_SYSEX_FIRST) size = 0;
    for (size_t i = 1; i < length; ++i) {
        unsigned char b = payload[i];
        if (b == ESC_SELF || b == ESC_HIGH) {
            if (++i == length) { // an escape with nothing after it
                size = 0;
                return false;
            }
            // The byte after an escape is taken as data even if it equals an escape: 62 61 gives
            // E1.
            b = b == ESC_SELF ? payload[i] : static_cast<unsigned char>(payload[i] | HIGH_BIT);
        }
        if (size == sizeof data) {
            size = 0;
            return false;
        }
        data[size++] = b;
    }
    // False here means that more messages are needed; the collected bytes stay for the next call.
    if (!(flags & PATCH_SYSEX_LAST)) return false;
    unsigned char record[PATCH_RECORD_SIZE];
    size_t produced = 0;
    const bool whole = lzss_decode(data, size, record, sizeof record, produced) && produced == sizeof record;
    // Cleared whether or not decoding worked, so the next patch starts empty.
    size = 0;
    return whole && patch_read(patch, record, sizeof record);
}

size_t patch_sysex_stream(const patch_t& patch, unsigned char* out, size_t cap) {
    patch_sysex_writer writer;
    writer.reset(patch);
    size_t total = 0;
    unsigned char message[PATCH_SYSEX_MESSAGE_MAX];
    while (const size_t n = writer.message(message)) {
        // `total` never exceeds `cap`, so the subtraction cannot wrap. Messages copied before a
        // failure stay in `out`.
        if (n > cap - total) return 0;
        std::memcpy(out + total, message, n);
        total += n;
    }
    return total;
}
