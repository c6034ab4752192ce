#include "patch/stored/patch_file.h"

#include <memory>

#include "patch/stored/patch_record.h"
#include "patch/stored/patch_sysex.h"

namespace {

constexpr unsigned char SYSEX_START = 0xF0;
constexpr unsigned char SYSEX_END = 0xF7;
constexpr unsigned char STATUS_BIT = 0x80;
constexpr unsigned char REALTIME_FIRST = 0xF8;
// F0, the maker (3), the device, the command, the flags, F7.
constexpr size_t PATCH_MESSAGE_MIN = 8;
constexpr unsigned char DEVICE_FIRST = 0x70;
constexpr unsigned char DEVICE_LAST = 0x72;
constexpr unsigned char COMMAND = 0x10;
constexpr size_t MAKER_AT = 1, DEVICE_AT = 4, COMMAND_AT = 5, PAYLOAD_AT = 6;
// The payload of the end of the file: only the last-message flag, so that a
// stream whose last message lost its flag still completes.
constexpr unsigned char END_OF_FILE_PAYLOAD[] = {PATCH_SYSEX_LAST};

bool is_patch_message(const unsigned char* m, size_t n) {
    if (n < PATCH_MESSAGE_MIN || m[0] != SYSEX_START || m[n - 1] != SYSEX_END) return false;
    for (size_t i = 0; i < sizeof patch_sysex_manufacturer; ++i)
        if (m[MAKER_AT + i] != patch_sysex_manufacturer[i]) return false;
    return m[DEVICE_AT] >= DEVICE_FIRST && m[DEVICE_AT] <= DEVICE_LAST && m[COMMAND_AT] == COMMAND;
}

// The MIDI byte stream of a patch file. A status byte starts a message, data
// bytes fill it, real-time bytes are skipped; only system-exclusive messages
// are gathered, since no other message carries a patch.
struct stream_reader_t {
    unsigned char message[PATCH_FILE_MESSAGE_MAX];
    size_t length = 0;
    bool in_sysex = false;
    patch_sysex_reader sysex;
    bool found = false;

    // False when a message does not fit: the file is not one we read.
    bool read(const unsigned char* data, size_t size, patch_t& patch) {
        for (size_t i = 0; i < size; ++i) {
            const unsigned char b = data[i];
            if (b >= REALTIME_FIRST) continue;
            if (b & STATUS_BIT && b != SYSEX_END) {
                // Any status ends an unfinished system-exclusive message.
                in_sysex = b == SYSEX_START;
                length = 0;
                if (!in_sysex) continue;
            }
            if (!in_sysex) continue; // channel and system messages carry no patch
            if (length == sizeof message) return false;
            message[length++] = b;
            if (b == SYSEX_END) {
                if (is_patch_message(message, length) &&
                    sysex.process(message + PAYLOAD_AT, length - PAYLOAD_AT - 1, patch))
                    found = true;
                in_sysex = false;
                length = 0;
            }
        }
        if (sysex.process(END_OF_FILE_PAYLOAD, sizeof END_OF_FILE_PAYLOAD, patch)) found = true;
        return true;
    }
};

} // namespace

patch_file_message_t patch_file_message(patch_file_result result) {
    switch (result) {
    case PATCH_FILE_OK: return {"", ""};
    case PATCH_FILE_UNREADABLE: return {"Import failed", "Unable to read the file."};
    case PATCH_FILE_NOT_A_PATCH: return {"Import failed", "The file is not a valid patch file."};
    case PATCH_FILE_NOT_A_BANK: return {"Import failed", "This file is not a valid bank file."};
    }
    return {"Import failed", "Unable to read the file."};
}

patch_file_result patch_file_import(patch_t& patch, const unsigned char* data, size_t size) {
    if (!data) size = 0; // an empty file
    if (size >= PATCH_RECORD_SIZE && patch_read(patch, data, size)) return PATCH_FILE_OK;
    stream_reader_t reader;
    patch_t read{};
    if (!reader.read(data, size, read) || !reader.found) return PATCH_FILE_NOT_A_PATCH;
    patch = read;
    return PATCH_FILE_OK;
}

patch_file_result patch_bank_file_import(patch_t* bank, const unsigned char* data, size_t size) {
    if (!bank) return PATCH_FILE_UNREADABLE;
    if (!data || size < PATCH_BANK_FILE_MIN) return PATCH_FILE_NOT_A_BANK;
    const std::unique_ptr<patch_t[]> read = std::make_unique<patch_t[]>(PATCH_BANK_SIZE);
    const unsigned long count = patch_bank_read(read.get(), data, size);
    if (count == 0) return PATCH_FILE_NOT_A_BANK;
    for (unsigned long i = count; i < PATCH_BANK_SIZE; ++i) read[i] = patch_default();
    for (unsigned long i = 0; i < PATCH_BANK_SIZE; ++i) bank[i] = read[i];
    return PATCH_FILE_OK;
}

bool patch_clipboard_import(patch_t& patch, const unsigned char* data, size_t size) {
    return data && size >= PATCH_RECORD_SIZE && patch_read(patch, data, size);
}
