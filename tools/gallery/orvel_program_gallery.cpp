// Renders every program of the factory bank through the whole engine to a WAV
// file and a PNG spectrogram, for listening to and looking at the bank: a
// four-note chord held for three seconds and let ring, then a short phrase.
//   orvel_program_gallery [folder] [name-filter]
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "synth/dsp_random.h"
#include "synth/synth_poly.h"
#include "tools/gallery/gallery_image.h"

namespace {

constexpr unsigned CHORD_MS = 3000, RING_MS = 2500, STEP_MS = 250, PHRASE_TAIL_MS = 2000;

struct engine {
    // Declared before `poly`, whose initialiser reads it; members are initialised in this order.
    synth_mapping_t mapping = synth_mapping_default;
    std::unique_ptr<synth_poly> poly = std::make_unique<synth_poly>(mapping);
    unsigned now = 0;
    float silence[SYNTH_CHUNK] = {};

    void midi(std::initializer_list<unsigned char> bytes) {
        // Stamped with the time of the next chunk that render() will process.
        poly->process_midi(bytes.begin(), static_cast<unsigned long>(bytes.size()), now);
    }
    void render(const patch_t& p, unsigned ms, std::vector<float>& out) {
        float l[SYNTH_CHUNK], r[SYNTH_CHUNK];
        // One pass is one chunk and advances `now` by one. The counter runs on between calls, so
        // events and audio share a single timeline.
        for (unsigned c = 0; c < ms; ++c, ++now) {
            poly->process(p.param, now, now, nullptr, 0, silence, silence, l, r);
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) out.push_back(0.5f * (l[i] + r[i]));
        }
    }
};

std::vector<float> render_program(const patch_t& p) {
    // A new engine and the same seed for each program, so nothing rings over from the previous one
    // and the order of rendering does not matter to the random numbers.
    auto e = std::make_unique<engine>();
    dsp_random_seed(1);
    std::vector<float> out, warmup;
    e->render(p, 300, warmup); // past the start-up fade-in
    e->midi({0x90, 60, 100, 0x90, 64, 100, 0x90, 67, 100, 0x90, 71, 100});
    e->render(p, CHORD_MS, out);
    e->midi({0x80, 60, 0, 0x80, 64, 0, 0x80, 67, 0, 0x80, 71, 0});
    e->render(p, RING_MS, out);
    const unsigned char line[] = {57, 60, 64, 69, 67, 64, 72, 69};
    const unsigned char velocity[] = {90, 70, 80, 110, 70, 80, 100, 60};
    for (size_t k = 0; k < sizeof line; ++k) {
        e->midi({0x90, line[k], velocity[k]});
        // The note ends 20 ms before the next one starts, so the phrase has small gaps. Eight
        // steps of 250 ms make two seconds.
        e->render(p, STEP_MS - 20, out);
        e->midi({0x80, line[k], 0});
        e->render(p, 20, out);
    }
    e->render(p, PHRASE_TAIL_MS, out);
    return out;
}

// "007-Round Analog" with the characters a file name keeps.
std::string file_name(size_t index, const char* name) {
    char number[8];
    std::snprintf(number, sizeof number, "%03zu-", index + 1);
    std::string s = number;
    // A space or a sign becomes an underscore. The cast matters because isalnum is undefined for
    // negative char values.
    for (const char* c = name; *c; ++c) s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "program-gallery";
    const std::string filter = argc > 2 ? argv[2] : "";
    std::error_code error;
    // The error_code overload does not throw; a folder that could not be made shows up as failed
    // writes and exit status 1.
    std::filesystem::create_directories(folder, error);
    std::vector<patch_t> bank(PATCH_BANK_SIZE);
    factory_bank_copy(bank.data());
    unsigned written = 0, failed = 0;
    for (size_t i = 0; i < bank.size(); ++i) {
        const std::string name = file_name(i, bank[i].name);
        // The filter is compared with the cleaned name, so it has to be typed as "Round_Analog",
        // not "Round Analog". It is case-sensitive, and a number such as "007" works too.
        if (!filter.empty() && name.find(filter) == std::string::npos) continue;
        const std::vector<float> audio = render_program(bank[i]);
        // When the WAV fails the spectrogram is not computed, and the program counts as one
        // failure.
        const bool ok = gallery_write_wav(folder + "/" + name + ".wav", audio) &&
                        gallery_write_png(folder + "/" + name + ".png", gallery_spectrogram(audio));
        ok ? ++written : ++failed;
        if (!ok) std::fprintf(stderr, "cannot write %s\n", name.c_str());
    }
    std::printf("%u programs written into %s\n", written, folder.c_str());
    return failed == 0 ? 0 : 1;
}
