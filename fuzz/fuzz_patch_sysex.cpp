// Any bytes cut into message payloads (each led by its length byte) and fed to
// one reader in turn; every patch it finishes must survive the writer.
#include <cstdlib>

#include "patch/stored/patch_sysex.h"

namespace {

bool stream_reads_back(const patch_t& patch) {
    static unsigned char stream[PATCH_SYSEX_STREAM_MAX];
    const size_t n = patch_sysex_stream(patch, stream, sizeof stream);
    patch_sysex_reader reader;
    patch_t back;
    bool done = false;
    for (size_t pos = 0; pos < n;) {
        size_t end = pos;
        while (stream[end] != 0xF7) ++end;
        done = reader.process(stream + pos + PATCH_SYSEX_HEADER - 1, end - pos - (PATCH_SYSEX_HEADER - 1), back);
        pos = end + 1;
    }
    return done && patch_equal(back, patch);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static patch_sysex_reader reader;
    reader.size = 0;
    size_t pos = 0;
    while (pos < size) {
        size_t length = data[pos++];
        if (length > size - pos) length = size - pos;
        patch_t patch;
        if (reader.process(data + pos, length, patch) && !stream_reads_back(patch)) std::abort();
        if (reader.size > sizeof reader.data) std::abort();
        pos += length;
    }
    return 0;
}
