// Build-time generator of the factory bank: compresses the patches described
// in patches.cpp into a bank file and writes it as a C++ byte array.
// Usage: make_factory_bank OUTPUT.cpp
#include <cstdio>
#include <string>
#include <vector>

#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "tools/factory_bank/patches.h"

namespace {

// The bank must read back as written, or the program would ship other sounds
// than the ones described.
bool reads_back(const std::vector<patch_t>& patches, const std::vector<unsigned char>& bank) {
    std::vector<patch_t> read(PATCH_BANK_SIZE);
    if (patch_bank_read(read.data(), bank.data(), bank.size()) != patches.size()) return false;
    for (size_t i = 0; i < patches.size(); ++i)
        if (!patch_equal(read[i], patches[i]) || patch_is_empty(read[i])) {
            std::fprintf(stderr, "factory patch %zu does not survive the bank form\n", i + 1);
            return false;
        }
    return true;
}

bool write_source(const char* path, const std::vector<unsigned char>& bank) {
    const std::string temp = std::string(path) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "// Generated from tools/factory_bank/patches.cpp at build time; do not edit.\n");
    std::fprintf(f, "#include \"patch/stored/factory_bank_data.h\"\n\n");
    std::fprintf(f, "const unsigned char factory_bank_data[] = {");
    for (size_t i = 0; i < bank.size(); ++i)
        std::fprintf(f, "%s0x%02X,", i % 16 ? " " : "\n    ", bank[i]);
    std::fprintf(f, "\n};\nconst size_t factory_bank_data_size = sizeof factory_bank_data;\n");
    const bool ok = !std::ferror(f);
    if (std::fclose(f) || !ok) return false;
    return !std::rename(temp.c_str(), path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::vector<patch_t> patches(PATCH_BANK_SIZE);
    patches.resize(factory_patches(patches.data(), patches.size()));
    if (patches.empty()) return 1;
    std::vector<unsigned char> bank(PATCH_BANK_WRITE_MAX);
    bank.resize(patch_bank_write(patches.data(), patches.size(), bank.data()));
    if (!reads_back(patches, bank)) return 1;
    if (!write_source(argv[1], bank)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
