// Writes the seed corpora of the fuzz targets: well-formed records, banks,
// system-exclusive streams and compressed streams made by our own writers, so
// that the fuzzers start from inputs that get past the header checks.
// Usage: make_fuzz_seeds CORPUS_DIR   (fuzz/corpus: one folder per target)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "patch/stored/factory_bank_data.h"
#include "patch/stored/lzss.h"
#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "patch/stored/patch_sysex.h"

namespace {

using bytes = std::vector<unsigned char>;

bool write_file(const std::string& path, const bytes& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

bytes record_of(const patch_t& patch) {
    bytes r(PATCH_RECORD_SIZE);
    patch_write(patch, r.data());
    return r;
}

bytes bank_of(const std::vector<patch_t>& patches) {
    bytes b(PATCH_BANK_WRITE_MAX);
    b.resize(patch_bank_write(patches.data(), patches.size(), b.data()));
    return b;
}

// The raw "B" form: header, then the name and parameter bytes of each record.
bytes raw_bank_of(const std::vector<patch_t>& patches) {
    bytes b{'B', 1};
    for (const patch_t& p : patches) {
        const bytes r = record_of(p);
        b.insert(b.end(), r.begin() + 2, r.begin() + 2 + PATCH_NAME_CHARS + 1 + PATCH_PARAM_BYTES);
    }
    return b;
}

// The framing fuzz_patch_sysex reads: each message payload (flags and escaped
// bytes) led by its length.
bytes sysex_input_of(const std::vector<patch_t>& patches) {
    bytes out;
    unsigned char message[PATCH_SYSEX_MESSAGE_MAX];
    for (const patch_t& p : patches) {
        patch_sysex_writer writer;
        writer.reset(p);
        while (const size_t n = writer.message(message)) {
            const size_t payload = n - (PATCH_SYSEX_HEADER - 1) - 1;
            out.push_back(static_cast<unsigned char>(payload));
            out.insert(out.end(), message + PATCH_SYSEX_HEADER - 1, message + n - 1);
        }
    }
    return out;
}

// A patch file: the messages as they follow each other in the file.
bytes sysex_file_of(const patch_t& patch) {
    bytes out(PATCH_SYSEX_STREAM_MAX);
    out.resize(patch_sysex_stream(patch, out.data(), out.size()));
    return out;
}

bytes compressed(const bytes& plain) {
    bytes out(lzss_encoded_max(plain.size()));
    out.resize(lzss_encode(plain.data(), plain.size(), out.data(), out.size()));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    for (const char* target : {"lzss", "patch_read", "patch_bank_read", "patch_sysex", "patch_file"})
        std::filesystem::create_directories(dir + "/" + target, error);
    std::vector<patch_t> factory(PATCH_BANK_SIZE);
    factory.resize(patch_bank_read(factory.data(), factory_bank_data, factory_bank_data_size));
    const std::vector<patch_t> standard = {patch_default(), patch_test(), patch_bypass()};

    bool ok = true;
    for (size_t i = 0; i < standard.size(); ++i)
        ok &= write_file(dir + "/patch_read/standard-" + std::to_string(i), record_of(standard[i]));
    for (size_t i = 0; i < factory.size(); ++i)
        ok &= write_file(dir + "/patch_read/factory-" + std::to_string(i), record_of(factory[i]));

    ok &= write_file(dir + "/patch_bank_read/factory",
                     bytes(factory_bank_data, factory_bank_data + factory_bank_data_size));
    ok &= write_file(dir + "/patch_bank_read/standard", bank_of(standard));
    ok &= write_file(dir + "/patch_bank_read/raw", raw_bank_of({patch_default(), patch_test()}));

    ok &= write_file(dir + "/patch_sysex/default", sysex_input_of({patch_default()}));
    ok &= write_file(dir + "/patch_sysex/test", sysex_input_of({patch_test()}));
    if (!factory.empty())
        ok &= write_file(dir + "/patch_sysex/factory-then-bypass", sysex_input_of({factory.back(), patch_bypass()}));

    // Patch files as they are saved, and a bank file.
    ok &= write_file(dir + "/patch_file/record", record_of(patch_test()));
    ok &= write_file(dir + "/patch_file/stream", sysex_file_of(patch_default()));
    if (!factory.empty())
        ok &= write_file(dir + "/patch_file/factory-stream", sysex_file_of(factory.back()));
    ok &= write_file(dir + "/patch_file/bank", bank_of(standard));

    ok &= write_file(dir + "/lzss/record", record_of(patch_test()));
    ok &= write_file(dir + "/lzss/record-compressed", compressed(record_of(patch_test())));
    ok &= write_file(dir + "/lzss/default-compressed", compressed(record_of(patch_default())));
    return ok ? 0 : 1;
}
