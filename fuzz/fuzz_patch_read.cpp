// Any bytes as a patch record: a record that reads must give a patch whose
// stored form reads back to the same patch.
#include <cstdlib>

#include "patch/stored/patch_record.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    patch_t patch;
    patch_metadata_t metadata;
    const bool has_metadata = patch_read_metadata(data, size, metadata);
    if (!patch_read(patch, data, size)) {
        if (has_metadata) std::abort();
        return 0;
    }
    if (!has_metadata || metadata.color != patch_metadata(patch).color) std::abort();
    unsigned char record[PATCH_RECORD_SIZE];
    patch_t again;
    patch_write(patch, record);
    if (!patch_read(again, record, sizeof record) || !patch_equal(again, patch)) std::abort();
    return 0;
}
