// Stored forms of patches and banks: the 1024-byte patch record and the bank
// file of compressed records. Readers take the size of their input and never
// read past it.
#pragma once

#include <cstddef>

#include "patch/patch.h"
#include "patch/patch_defaults.h"

constexpr size_t PATCH_RECORD_SIZE = 1024;
constexpr size_t PATCH_BANK_SIZE = 200;
constexpr size_t PATCH_RECORD_COMPRESSED_MAX = 1540;
constexpr size_t PATCH_BANK_WRITE_MAX = 2 + PATCH_BANK_SIZE * (PATCH_RECORD_COMPRESSED_MAX + 2);

// Writes the 1024-byte record into `out`; returns 1024.
size_t patch_write(const patch_t& patch, unsigned char* out);
// False, with `patch` untouched, when the record is shorter than 979 bytes, does
// not begin with "P" or has a newer version. Stored values are brought into
// their types: absent or unknown values take their defaults, an unknown module
// type leaves an empty slot.
bool patch_read(patch_t& patch, const unsigned char* record, size_t size);
// The same test as patch_read; the name, and the colour as patch_read would
// read it (0..8, absent or unknown ones grey).
bool patch_read_metadata(const unsigned char* record, size_t size, patch_metadata_t& metadata);

// `out` holds 2 + count x 1542 bytes. At most 200 patches are written.
size_t patch_bank_write(const patch_t* patches, unsigned long count, unsigned char* out);
// Number of patches read (0..200) into `patches` (room for 200). A damaged,
// truncated or oversized file yields the patches before the damage. Only the
// first `result` slots are written: callers read into a scratch bank and copy
// it over theirs when the result suits them.
unsigned long patch_bank_read(patch_t* patches, const unsigned char* data, size_t size);

// The 200 factory patches, empty slots replaced by the default patch.
void factory_bank_copy(patch_t* bank);
