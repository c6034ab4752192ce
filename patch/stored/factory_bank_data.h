// The factory bank as a compressed bank file in read-only data. The bytes are
// generated at build time by tools/factory_bank from the patches described there.
#pragma once

#include <cstddef>

extern const unsigned char factory_bank_data[];
extern const size_t factory_bank_data_size;
