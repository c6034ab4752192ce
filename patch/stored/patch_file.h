// Reading the files and the clipboard text that patches and banks arrive in:
// patch files (a plain patch record, or a MIDI byte stream of the
// system-exclusive patch messages) and bank files. Each reader takes the whole
// content with its size, writes its result only on success, and names the
// failure the user is shown.
#pragma once

#include <cstddef>

#include "patch/patch.h"

enum patch_file_result : unsigned char {
    PATCH_FILE_OK = 0,
    PATCH_FILE_UNREADABLE,  // the file could not be read at all (the caller's to report)
    PATCH_FILE_NOT_A_PATCH, // no whole patch in a patch file
    PATCH_FILE_NOT_A_BANK,  // no patch in a bank file
};

// The message box of a failed import: its title and its one sentence; both
// empty for PATCH_FILE_OK.
struct patch_file_message_t {
    const char* title;
    const char* text;
};
patch_file_message_t patch_file_message(patch_file_result result);

// Bytes the system-exclusive reader keeps of one message, F0 and F7 included;
// a longer message makes the file invalid.
constexpr size_t PATCH_FILE_MESSAGE_MAX = 4095;
// A bank file shorter than this holds no bank.
constexpr size_t PATCH_BANK_FILE_MIN = 200;

// A patch file's content: a whole patch record (at least 1024 bytes that read
// as one), else the patch messages of a MIDI byte stream. The last patch that
// the stream completes is the result; data after it does not undo it.
patch_file_result patch_file_import(patch_t& patch, const unsigned char* data, size_t size);

// A bank file's content into `bank` (200 slots): slots the file does not fill
// become the default patch. `bank` is untouched on failure.
patch_file_result patch_bank_file_import(patch_t* bank, const unsigned char* data, size_t size);

// The bytes decoded from clipboard text: true, with `patch` written, only when
// they are a whole 1024-byte patch record.
bool patch_clipboard_import(patch_t& patch, const unsigned char* data, size_t size);
