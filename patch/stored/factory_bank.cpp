/*
 * Fills a caller's PATCH_BANK_SIZE slots from the built-in bank data, with the default patch in
 * slots left unread or empty.
 */
#include "patch/stored/factory_bank_data.h"
#include "patch/stored/patch_record.h"

void factory_bank_copy(patch_t* bank) {
    const unsigned long count = patch_bank_read(bank, factory_bank_data, factory_bank_data_size);
    const patch_t empty = patch_default();
    for (unsigned long i = 0; i < PATCH_BANK_SIZE; ++i)
        if (i >= count || patch_is_empty(bank[i])) bank[i] = empty;
}
