// Any bytes as a compressed stream must decode within bounds; as plain data
// they must come back unchanged through the encoder.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "patch/stored/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    unsigned char out[1540];
    size_t produced = 0;
    lzss_decode(data, size, out, sizeof out, produced);
    if (produced > sizeof out) std::abort();

    if (!size) return 0;
    std::vector<unsigned char> packed(lzss_encoded_max(size));
    const size_t n = lzss_encode(data, size, packed.data(), packed.size());
    std::vector<unsigned char> back(size);
    if (!n || !lzss_decode(packed.data(), n, back.data(), back.size(), produced) || produced != size ||
        std::memcmp(back.data(), data, size))
        std::abort();
    return 0;
}
