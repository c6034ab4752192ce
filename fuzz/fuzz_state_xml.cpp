// Any bytes as the host's state blob (or, without the blob's magic number, as
// its XML text): reading never fails loudly, and a state that was read writes
// out and reads back to exactly itself.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plugin/OrvelStateXML.h"

namespace {

constexpr unsigned char BLOB_MAGIC[] = {0x56, 0x43, 0x32, 0x21};

OrvelState_t& scratch(int k) {
    static std::unique_ptr<OrvelState_t[]> states(new OrvelState_t[3]);
    return states[k];
}

// Every input starts from the default state, built once.
void setDefault(OrvelState_t& state) {
    static const bool built = (OrvelStateSetDefault(scratch(2)), true);
    (void)built;
    state = scratch(2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    juce::MemoryBlock wrapped;
    if (size < sizeof BLOB_MAGIC || std::memcmp(data, BLOB_MAGIC, sizeof BLOB_MAGIC) != 0) {
        wrapped.append(BLOB_MAGIC, sizeof BLOB_MAGIC);
        const auto length = static_cast<juce::uint32>(size);
        for (int k = 0; k < 4; ++k) {
            const auto byte = static_cast<unsigned char>(length >> (8 * k));
            wrapped.append(&byte, 1);
        }
        wrapped.append(data, size);
        data = static_cast<const unsigned char*>(wrapped.getData());
        size = wrapped.getSize();
    }
    OrvelState_t& state = scratch(0);
    setDefault(state);
    if (!OrvelStateBlobRead(data, size, state)) return 0;

    juce::MemoryBlock blob;
    OrvelStateBlobWrite(*OrvelXMLCreate(state), blob);
    OrvelState_t& again = scratch(1);
    setDefault(again);
    if (!OrvelStateBlobRead(blob.getData(), blob.getSize(), again)) std::abort();
    if (std::memcmp(&again, &state, sizeof state) != 0) std::abort();
    return 0;
}
