// Any bytes as a bank file: reading stays in bounds, and the patches read
// survive a bank written from them.
#include <cstdlib>
#include <vector>

#include "patch/stored/patch_record.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static std::vector<patch_t> bank(PATCH_BANK_SIZE), again(PATCH_BANK_SIZE);
    static std::vector<unsigned char> file(PATCH_BANK_WRITE_MAX);
    const unsigned long n = patch_bank_read(bank.data(), data, size);
    if (n > PATCH_BANK_SIZE) std::abort();
    if (!n) return 0;
    const size_t written = patch_bank_write(bank.data(), n, file.data());
    if (patch_bank_read(again.data(), file.data(), written) != n) std::abort();
    for (unsigned long i = 0; i < n; ++i)
        if (!patch_equal(again[i], bank[i])) std::abort();
    return 0;
}
