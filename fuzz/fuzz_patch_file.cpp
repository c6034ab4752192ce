// Any bytes as a patch file, a bank file and decoded clipboard text: reading
// stays in bounds, an imported patch survives its own stored forms, and a
// refused bank leaves the bank as it was.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "patch/stored/patch_file.h"
#include "patch/stored/patch_record.h"
#include "patch/stored/patch_sysex.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    patch_t patch;
    if (patch_file_import(patch, data, size) == PATCH_FILE_OK) {
        static unsigned char stream[PATCH_SYSEX_STREAM_MAX];
        const size_t n = patch_sysex_stream(patch, stream, sizeof stream);
        patch_t again;
        if (patch_file_import(again, stream, n) != PATCH_FILE_OK || !patch_equal(again, patch)) std::abort();
    }
    if (patch_clipboard_import(patch, data, size)) {
        unsigned char record[PATCH_RECORD_SIZE];
        patch_write(patch, record);
        patch_t again;
        if (!patch_clipboard_import(again, record, sizeof record) || !patch_equal(again, patch)) std::abort();
    }
    static std::vector<patch_t> bank(PATCH_BANK_SIZE);
    const patch_t marker = patch_test();
    bank[PATCH_BANK_SIZE - 1] = marker;
    const patch_file_result r = patch_bank_file_import(bank.data(), data, size);
    if (r != PATCH_FILE_OK && r != PATCH_FILE_NOT_A_BANK) std::abort();
    if (r != PATCH_FILE_OK && !patch_equal(bank[PATCH_BANK_SIZE - 1], marker)) std::abort();
    return 0;
}
