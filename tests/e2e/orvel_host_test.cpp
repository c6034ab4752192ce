// Drives our console host against the built bundle, as a DAW would load it,
// and checks what a host and a listener notice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tuning/tuning_builtin.h"
#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "support/signal_analysis.h"

namespace {

// Runs the console host as a child process for each check, turns its printed "key: value" lines
// into a lookup and reads back the WAV files it renders. Tests about reports go through host();
// tests about sound mostly go through render(), which calls host() and then readWav(), and measure
// pitch, level or equality over windows placed with at_ms(). The runs share the working directory:
// renders, a MIDI file and the clean sine record are written there under relative names. A render
// starts silent and fades in, so pitch is measured from 700 ms on or later.
struct HostRun {
    // Stays -1 when the pipe can't be opened or the shell didn't exit normally, so a test that
    // expects 0 fails in both cases.
    int exit_code = -1;
    std::string out;
    // A multimap because the host repeats keys, "program" for instance. Equal keys keep their
    // insertion order, so values() returns them as printed.
    std::multimap<std::string, std::string> lines;

    // For keys printed once; with a repeated key, find may return any of its entries. An absent
    // key gives "<missing>", which fails a comparison with readable text.
    std::string value(const std::string& key) const {
        const auto it = lines.find(key);
        return it == lines.end() ? std::string("<missing>") : it->second;
    }
    // All values of a repeated key in printed order, or an empty vector when the key never
    // appeared.
    std::vector<std::string> values(const std::string& key) const {
        std::vector<std::string> v;
        for (auto [it, end] = lines.equal_range(key); it != end; ++it) v.push_back(it->second);
        return v;
    }
};

// Single quotes keep a path with spaces one shell argument. The text itself must hold no single
// quote.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Runs our host with `arguments`; `wrapper` (a display wrapper, say) goes in
// front of it.
HostRun host(const std::string& arguments, const std::string& wrapper = "") {
    // popen hands this line to a shell, so the caller must quote whatever needs it. Standard error
    // is merged into the output, so messages reach run.out and the failure text of the tests.
    const std::string command =
        (wrapper.empty() ? "" : wrapper + " ") + std::string(ORVEL_HOST_PATH) + " " + arguments + " 2>&1";
    HostRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    // The output is read to its end before pclose, so the child can't block on a full pipe. Each
    // read appends just the bytes it got, as the buffer has no terminator.
    std::array<char, 4096> chunk;
    while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) run.out.append(chunk.data(), n);
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        // Split at the first ": ", so a value may hold more of them: "layout mono-output:
        // accepted" gives the key "layout mono-output" and the value "accepted". Lines without it
        // stay in out alone.
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) run.lines.emplace(line.substr(0, colon), line.substr(colon + 2));
    }
    return run;
}

struct Wav {
    unsigned channels = 0;
    double rate = 0;
    std::vector<std::vector<float>> samples; // per channel
};

// Reads the 32-bit float WAV files our host writes.
bool readWav(const std::string& path, Wav& wav) {
    // A file that can't be opened leaves the byte vector empty, and the size check below then
    // returns false.
    std::ifstream f(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // WAV numbers are little-endian and may lie at any offset, so they are put together byte by
    // byte: 0x80 0xBB 0 0 reads as 48000.
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
    // Remains 0 until the format chunk is read, so a data chunk that comes before it is refused.
    unsigned bits = 0;
    // Walks the chunks that follow the 12-byte header. Each has a 4-byte name and a 4-byte size in
    // front of its content, and the condition keeps those 8 bytes inside the file.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = u32(at + 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            // Offsets count from the chunk's name, so the content starts at 8: channels at 2
            // within it, the rate at 4 and the bits per sample at 14.
            wav.channels = u16(at + 10);
            wav.rate = u32(at + 12);
            bits = u16(at + 22);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (bits != 32 || wav.channels == 0 || at + 8 + size > b.size()) return false;
            // A frame is one 4-byte float per channel: 384000 bytes of stereo make 48000 frames.
            const size_t frames = size / (4 * wav.channels);
            wav.samples.assign(wav.channels, std::vector<float>(frames));
            // Splits interleaved samples into one vector per channel. In stereo, frame 3 of
            // channel 1 is sample 3 * 2 + 1 = 7, at byte 28 of the content. memcpy is used because
            // those bytes need not be aligned for a float.
            for (size_t i = 0; i < frames; ++i)
                for (unsigned c = 0; c < wav.channels; ++c)
                    std::memcpy(&wav.samples[c][i], b.data() + at + 8 + 4 * (i * wav.channels + c), 4);
            return true;
        }
        // Chunks are padded to an even length that their size leaves out: a size of 13 moves on by
        // 8 + 13 + 1 = 22 bytes.
        at += 8 + size + (size & 1);
    }
    return false;
}

// Renders through the host and reads the result back.
Wav render(const std::string& name, const std::string& options) {
    // The path goes into the command unquoted, so names must hold no spaces or shell characters.
    const std::string path = name + ".wav";
    // Removes an earlier render first, so that a run which writes nothing can't pass with an old
    // file.
    std::remove(path.c_str());
    const HostRun run = host("render " + quoted(ORVEL_BUNDLE_PATH) + " " + path + " " + options);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function must
    // return a Wav. After a failure the caller may get one without samples.
    EXPECT_EQ(run.exit_code, 0) << run.out;
    Wav wav;
    EXPECT_TRUE(readWav(path, wav)) << path << "\n" << run.out;
    return wav;
}

// Converts milliseconds to a sample count, rounded down; it serves both as a start index and as a
// window length. At 44100 Hz, 250 ms is 11025.
size_t at_ms(const Wav& w, double ms) { return static_cast<size_t>(w.rate * ms / 1000.0); }

std::vector<patch_t> factory_bank() {
    // Sized before the copy, because factory_bank_copy gets a bare pointer and can't make the
    // vector grow.
    std::vector<patch_t> bank(PATCH_BANK_SIZE);
    factory_bank_copy(bank.data());
    return bank;
}

// The tests' own patch: a plain sine at the played pitch with the default
// mappings, whatever the factory bank holds. The host restores it as the
// current patch through the plug-in's state.
std::string clean_patch() {
    // The static is initialised once per process, so the record is written on the first call and
    // later calls reuse its path.
    static const std::string path = [] {
        const std::string file = "clean-sine.orvel-record";
        patch_t p = patch_default();
        // Clears the whole field, so that no byte of the default name is left behind the shorter
        // new one.
        std::memset(p.name, 0, sizeof p.name);
        std::strcpy(p.name, "E2E Sine");
        unsigned char record[PATCH_RECORD_SIZE];
        patch_write(p, record);
        // Each test runs in its own process in one folder: the record is
        // written aside and renamed into place, so a host started by another
        // test never reads it half written.
        const std::string aside = file + "." + std::to_string(getpid());
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the rename below.
        std::ofstream(aside, std::ios::binary).write(reinterpret_cast<const char*>(record), sizeof record);
        std::rename(aside.c_str(), file.c_str());
        return file;
    }();
    return "--patch " + path;
}

} // namespace

TEST(HostedInstrument, AnswersTheHost) {
    const HostRun run = host("info " + quoted(ORVEL_BUNDLE_PATH));
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(run.value("name"), "Orvel V");
    EXPECT_EQ(run.value("version"), "1.3.1");
    EXPECT_EQ(run.value("category"), "Instrument|Synth|Fx");
    EXPECT_EQ(run.value("instrument"), "yes");
    // Comparing the whole list also pins the number of buses: a second input bus would fail here.
    EXPECT_EQ(run.values("input-bus"), std::vector<std::string>{"0 \"Input\" 2"});
    EXPECT_EQ(run.values("output-bus"), std::vector<std::string>{"0 \"Output\" 2"});
    EXPECT_EQ(run.value("event-input-bus"), "\"MIDI Input\"");
    EXPECT_EQ(run.value("accepts-midi"), "yes");
    EXPECT_EQ(run.value("produces-midi"), "no");
    EXPECT_EQ(run.value("layout stereo-output"), "accepted");
    EXPECT_EQ(run.value("layout mono-output"), "accepted");
    EXPECT_EQ(run.value("layout six-channel-output"), "refused");
    EXPECT_EQ(run.value("programs"), "200");
    const auto programs = run.values("program");
    ASSERT_EQ(programs.size(), 200u);
    const std::vector<patch_t> bank = factory_bank();
    // Relies on the printed order: entry k must start with its own index, followed by the name the
    // factory bank holds there.
    for (size_t k = 0; k < programs.size(); ++k) EXPECT_EQ(programs[k], std::to_string(k) + " " + bank[k].name);
}

struct HostedInstrumentAtRate : ::testing::TestWithParam<double> {};

TEST_P(HostedInstrumentAtRate, NoteKeepsItsPitchAtEveryBlockSize) {
    const double rate = GetParam();
    {
        std::vector<Wav> renders;
        // From one sample per call to blocks far longer than a 48-sample chunk; 17 doesn't divide
        // a chunk, so block and chunk borders drift apart.
        for (int block : {1, 17, 512, 4096}) {
            const std::string name = "pitch-" + std::to_string(int(rate)) + "-" + std::to_string(block);
            const Wav w = render(name, clean_patch() + " --seconds 1.3 --rate " + std::to_string(int(rate)) +
                                           " --block " + std::to_string(block));
            ASSERT_EQ(w.channels, 2u);
            ASSERT_EQ(w.rate, rate);
            for (const auto& channel : w.samples) {
                // The window runs from 700 to 1250 ms, after the fade-in and inside the 1.3 s
                // render. At 48000 Hz that is 26400 samples from sample 33600.
                const size_t from = at_ms(w, 700), n = at_ms(w, 550);
                // A tenth of a cent at 440 Hz is about 0.025 Hz.
                EXPECT_NEAR(signal_cents(signal_crossing_frequency(channel.data() + from, n, rate), 440.0), 0.0, 0.1)
                    << name;
                EXPECT_GT(signal_rms(channel.data() + from, n), 0.01) << name;
                EXPECT_FALSE(signal_has_bad_float(channel.data(), channel.size())) << name;
            }
            renders.push_back(w);
        }
        // At the engine's own rate no converter stands between it and the host.
        if (rate == 48000.0) {
            // Exact equality with the render in blocks of one sample. The other rates are held to
            // the pitch tolerance alone.
            for (size_t k = 1; k < renders.size(); ++k) EXPECT_EQ(renders[k].samples, renders[0].samples) << k;
        }
    }
}

// Test name suffixes may hold only letters, digits and underscores, so the rate is cast to int to
// lose its decimal point.
INSTANTIATE_TEST_SUITE_P(HostRates, HostedInstrumentAtRate, ::testing::Values(44100.0, 48000.0, 88200.0, 96000.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

TEST(HostedInstrument, FirstQuarterSecondIsSilentThenFadesInWithoutAJump) {
    for (int block : {512, 4096}) {
        const Wav w = render("fade-" + std::to_string(block), clean_patch() + " --seconds 1.2 --rate 44100 --block " +
                                                                  std::to_string(block));
        for (const auto& x : w.samples) {
            // Sample 11025 at this rate, which falls inside a block for both 512 and 4096, so the
            // mute can't simply end on a block border.
            const size_t mute = at_ms(w, 250);
            EXPECT_TRUE(std::all_of(x.begin(), x.begin() + long(mute), [](float s) { return s == 0.0f; })) << block;
            // One sample alone could sit on a zero crossing. A 440 Hz period is about 100 samples
            // here, so 25 samples on is a quarter period, near a peak.
            EXPECT_GT(std::fabs(x[at_ms(w, 300)]) + std::fabs(x[at_ms(w, 300) + 25]), 0.0f);
            // The largest step between neighbouring samples in a window, starting one sample in
            // because it reads x[i - 1]. A steady 440 Hz sine at 44100 Hz steps by at most about
            // 0.063 of its amplitude.
            auto steepest = [&](double from, double to) {
                float d = 0;
                for (size_t i = at_ms(w, from) + 1; i < at_ms(w, to); ++i) d = std::max(d, std::fabs(x[i] - x[i - 1]));
                return d;
            };
            // A jump in the gain shows as a step larger than the full-level wave makes.
            EXPECT_LE(steepest(250, 520), steepest(600, 1100) * 1.02f) << block;
            // Three 40 ms windows, each over 17 periods long, must grow louder in turn, which
            // shows a gradual fade and not a late switch to full level.
            EXPECT_LT(signal_rms(x.data() + at_ms(w, 260), at_ms(w, 40)), signal_rms(x.data() + at_ms(w, 440), at_ms(w, 40)));
            EXPECT_LT(signal_rms(x.data() + at_ms(w, 440), at_ms(w, 40)), signal_rms(x.data() + at_ms(w, 800), at_ms(w, 40)));
        }
    }
}

TEST(HostedInstrument, MidiAndHostProgramChangesSelectTheBankPatch) {
    const HostRun names = host("info " + quoted(ORVEL_BUNDLE_PATH));
    const auto programs = names.values("program");
    ASSERT_EQ(programs.size(), 200u);
    struct Case {
        std::string options;
        int program;
    };
    // No clean patch here, since the current patch must come from the bank. The empty options show
    // the program a fresh instance starts on.
    for (const Case& c : {Case{"--midi-program 4", 4}, Case{"--program 2", 2}, Case{"", 0}}) {
        const HostRun run = host("render " + quoted(ORVEL_BUNDLE_PATH) + " program.wav --seconds 0.3 " + c.options);
        ASSERT_EQ(run.exit_code, 0) << run.out;
        EXPECT_EQ(run.value("final-bank-index"), std::to_string(c.program)) << c.options;
        // The listed programs read "index name", so the index is put in front of the patch name
        // before comparing.
        EXPECT_EQ(std::to_string(c.program) + " " + run.value("final-current-patch"), programs[size_t(c.program)])
            << c.options;
    }
}

TEST(HostedInstrument, StateMovesIntoASecondInstance) {
    const HostRun run = host("state " + quoted(ORVEL_BUNDLE_PATH) + " --program 3");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(run.value("saved-bank-index"), "3");
    const std::string third = factory_bank()[3].name;
    EXPECT_EQ(run.value("saved-current-patch"), third);
    EXPECT_EQ(run.value("restored-bank-index"), "3");
    EXPECT_EQ(run.value("restored-current-patch"), third);
    EXPECT_EQ(run.value("states-equal"), "yes");
    // Right after the restore a program choice is the host replaying its own.
    EXPECT_EQ(run.value("replayed-bank-index"), "3");
    // A later choice does take effect, so the index isn't stuck on the restored 3.
    EXPECT_EQ(run.value("later-bank-index"), "5");
}

TEST(HostedInstrument, MonoOutputWithoutInputPlays) {
    const Wav w = render("mono", clean_patch() + " --seconds 1.2 --output mono --no-input --block 333");
    ASSERT_EQ(w.channels, 1u);
    const auto& x = w.samples[0];
    // No rate is passed, so the one read from the file is used for both the window and the
    // frequency.
    EXPECT_NEAR(signal_cents(signal_crossing_frequency(x.data() + at_ms(w, 700), at_ms(w, 450), w.rate), 440.0), 0.0, 0.1);
    EXPECT_GT(signal_rms(x.data() + at_ms(w, 700), at_ms(w, 450)), 0.01);
}

TEST(HostedInstrument, BypassedInstrumentIsSilent) {
    // With a sine at the input, a bypass that let the input through would show as a peak above
    // zero.
    const Wav w = render("bypass", clean_patch() + " --seconds 1.0 --bypass --input-sine");
    // Needed before the loop, which would pass without checking anything if there were no
    // channels.
    ASSERT_EQ(w.channels, 2u);
    for (const auto& x : w.samples) EXPECT_EQ(signal_peak(x.data(), x.size()), 0.0);
}

TEST(HostedInstrument, VolumeControllerScalesTheLevel) {
    std::vector<double> levels;
    for (int volume : {127, 90, 45, 0}) {
        const Wav w = render("cc7-" + std::to_string(volume),
                             clean_patch() + " --seconds 1.5 --block 256 --cc7 " + std::to_string(volume) + " --cc7-at 0.6");
        // Measured from 1100 ms, half a second after the controller arrives, so the level has had
        // time to settle.
        levels.push_back(signal_rms(w.samples[0].data() + at_ms(w, 1100), at_ms(w, 350)));
    }
    // The volumes are listed from loud to quiet, and each level must lie at least 5 % under the
    // one before.
    for (size_t k = 1; k < levels.size(); ++k) EXPECT_LT(levels[k], 0.95 * levels[k - 1]) << k;
    EXPECT_GT(levels[2], 0.0);
    EXPECT_LT(levels[3], 1e-6);
}

TEST(HostedInstrument, RendersAMidiFile) {
    // Format 0, 480 ticks a quarter at 120 bpm: A4 held for 1.4 s.
    const unsigned char smf[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                 'M', 'T', 'r', 'k', 0, 0, 0, 13,
                                 0x00, 0x90, 69, 100, 0x8A, 0x40, 0x80, 69, 0, 0x00, 0xFF, 0x2F, 0x00};
    std::ofstream("a440.mid", std::ios::binary).write(reinterpret_cast<const char*>(smf), sizeof smf);
    const Wav w = render("midi-file", clean_patch() + " --seconds 1.5 --midi a440.mid --rate 96000");
    const auto& x = w.samples[0];
    // The window ends at 1250 ms, before the note is released at 1.4 s.
    EXPECT_NEAR(signal_cents(signal_crossing_frequency(x.data() + at_ms(w, 700), at_ms(w, 550), w.rate), 440.0), 0.0, 0.1);
}

TEST(HostedInstrument, SurvivesStateProgramAndParameterTrafficWhileRendering) {
    const HostRun run = host("stress " + quoted(ORVEL_BUNDLE_PATH) + " --seconds 2");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(run.value("stress-finite"), "yes");
    // These lower bounds show that blocks and restores really took place, so the finite result
    // doesn't come from an idle run. A missing value makes stol throw, which also fails the test.
    EXPECT_GT(std::stol(run.value("stress-blocks")), 100);
    EXPECT_GT(std::stol(run.value("stress-restores")), 10);
}

// What a plug-in validator does: save, then for each parameter set a random
// value, restore the saved state and read the value back.
TEST(HostedInstrument, EveryParameterReadsTheRestoredStateAtOnce) {
    for (const std::string blocks : {"", " --blocks"}) {
        SCOPED_TRACE(blocks);
        const HostRun run = host("restore-check " + quoted(ORVEL_BUNDLE_PATH) + " --seed 7" + blocks);
        ASSERT_EQ(run.exit_code, 0) << run.out;
        // The 34 exported parameters and the program.
        EXPECT_EQ(run.value("restore-check-parameters"), "35");
        EXPECT_EQ(run.value("restore-check-stale-count"), "0") << run.out;
        // An absent key also gives an empty list, so this check means something only together with
        // the explicit count of 0 above.
        EXPECT_TRUE(run.values("restore-check-stale").empty());
        // No write made before a restore reached the state after it.
        EXPECT_EQ(run.value("final-current-patch-hash"), run.value("saved-current-patch-hash"));
        EXPECT_EQ(run.value("final-bank-index"), run.value("saved-bank-index"));
    }
}

// The first sample at which two renders differ, from `from` on.
size_t firstDifference(const Wav& a, const Wav& b, size_t from = 0) {
    // Both renders must be stereo. The scan ends at the shorter one, so without a difference the
    // result is that length, not a special value.
    size_t i = from;
    while (i < a.samples[0].size() && i < b.samples[0].size() && a.samples[0][i] == b.samples[0][i] &&
           a.samples[1][i] == b.samples[1][i])
        ++i;
    return i;
}

TEST(HostedInstrument, MidiProgramChangeIsHeardOnTimeInOfflineRendersAtAnySpeed) {
    const std::string common = clean_patch() + " --seconds 1.2 --offline";
    // The reference without a program change; the other renders are compared with it to find where
    // the change is first heard.
    const Wav before = render("program-none", common + " --block 512");
    std::vector<Wav> changed;
    for (const std::string options : {" --block 64", " --block 512", " --block 4096", " --block 512 --pace"}) {
        // Calls host() directly because render() doesn't return the printed report. The file name
        // is reused, so each result is read before the next run overwrites it.
        const HostRun run = host("render " + quoted(ORVEL_BUNDLE_PATH) + " program-at.wav " + common + options +
                                 " --midi-program 5 --midi-program-at 1.0");
        ASSERT_EQ(run.exit_code, 0) << run.out;
        EXPECT_EQ(run.value("final-bank-index"), "5") << options;
        Wav w;
        ASSERT_TRUE(readWav("program-at.wav", w));
        changed.push_back(w);
    }
    // All speeds and block sizes must agree exactly, so the timing checks on the first render
    // below hold for the others too.
    for (size_t k = 1; k < changed.size(); ++k) EXPECT_EQ(changed[k].samples, changed[0].samples) << k;
    // The soft reset's fade-out starts in the chunk of the change.
    const size_t at = firstDifference(before, changed[0]);
    EXPECT_GE(at, at_ms(before, 1000.0));
    EXPECT_LE(at, at_ms(before, 1002.0));
    // The held key carries on with the new patch within tens of milliseconds.
    std::vector<float> difference(before.samples[0].size());
    // The difference would also be large if the new render had gone silent, which is why the last
    // check measures the changed render on its own.
    for (size_t i = 0; i < difference.size(); ++i) difference[i] = changed[0].samples[0][i] - before.samples[0][i];
    EXPECT_GT(signal_rms(difference.data() + at_ms(before, 1040), at_ms(before, 20)),
              0.3 * signal_rms(before.samples[0].data() + at_ms(before, 1040), at_ms(before, 20)));
    // Program 5 is a bass whose note is sounding again, not a fade to silence.
    EXPECT_GT(signal_rms(changed[0].samples[0].data() + at_ms(before, 1050), at_ms(before, 50)), 0.01);
}

TEST(HostedInstrument, HundredProgramChangesInOneBlockEndOnTheLast) {
    std::string programs;
    // Ninety-nine changes cycling through programs 0 to 6. The last of them is 98 % 7 = 0, so the
    // closing 4 is a real change.
    for (int k = 0; k < 99; ++k) programs += std::to_string(k % 7) + ",";
    programs += "4";
    const std::string common = clean_patch() + " --seconds 1.3 --offline --block 4096 --midi-program-at 1.0";
    const HostRun many = host("render " + quoted(ORVEL_BUNDLE_PATH) + " many.wav " + common + " --midi-programs " + programs);
    ASSERT_EQ(many.exit_code, 0) << many.out;
    EXPECT_EQ(many.value("final-bank-index"), "4");
    // A single change to program 4 must sound exactly like the hundred, so the 99 before it may
    // leave no trace in the output.
    const Wav last = render("last", common + " --midi-program 4");
    Wav w;
    ASSERT_TRUE(readWav("many.wav", w));
    EXPECT_EQ(w.samples, last.samples);
}

TEST(HostedInstrument, EveryRetuningOfOneBlockIsHeard) {
    // An octave up where it fits, otherwise 7 down: 115 becomes 127 and 116 becomes 109. Every
    // note moves and stays within 0..127, so a retuning that got lost shows in the table.
    const auto retuned = [](int note) { return note + 12 <= 127 ? note + 12 : note - 7; };
    std::string expected;
    for (int note = 0; note < 128; ++note) {
        if (note > 0) expected += ' ';
        expected += std::to_string(retuned(note));
    }
    // One note for each branch: 69 becomes 81 at 880 Hz, and 118 becomes 111 at about 4978 Hz.
    for (int note : {69, 118}) {
        SCOPED_TRACE(note);
        const std::string name = "retune-" + std::to_string(note);
        const HostRun run = host("render " + quoted(ORVEL_BUNDLE_PATH) + " " + name + ".wav " + clean_patch() +
                                 " --seconds 1.5 --offline --block 4096 --tuning-slot 0 --retune-all 0.6 --note " +
                                 std::to_string(note));
        ASSERT_EQ(run.exit_code, 0) << run.out;
        EXPECT_EQ(run.value("final-tuning-0-semitones"), expected);
        Wav w;
        ASSERT_TRUE(readWav(name + ".wav", w));
        const double hz = 440.0 * std::pow(2.0, (retuned(note) - 69) / 12.0);
        // Starts 300 ms after the retuning at 0.6 s, so the window holds only the new pitch.
        const size_t from = at_ms(w, 900), n = at_ms(w, 550);
        EXPECT_NEAR(signal_cents(signal_crossing_frequency(w.samples[0].data() + from, n, w.rate), hz), 0.0, 0.1);
    }
}

// A built-in tuning chosen from the editor's tuning menu with the X server's
// own mouse and keys, then played: the slot holds the entry's table and a
// note sounds at its pitch.
TEST(HostedInstrument, ABuiltInTuningChosenFromTheMenuPlaysItsTable) {
    const auto builtins = tuning_builtins();
    struct Case {
        const char* label;
        int note;
    };
    // Each note must be one its tuning moves by more than 5 cents, or the last check below can't
    // tell it from equal temperament.
    for (const Case& c : {Case{"19edo", 72}, Case{"Werckmeister III", 60}}) {
        SCOPED_TRACE(c.label);
        // Found by label, so the menu position follows when entries are added or reordered. An
        // unknown label ends at size() and fails the assertion.
        size_t index = 0;
        while (index < builtins.size() && std::strcmp(builtins[index].label, c.label) != 0) ++index;
        ASSERT_LT(index, builtins.size());
        const tuning_table_t table = builtins[index].definition.tuning_table();
        // The whole table as one number per note, in 1/16384 semitones: semitone 60 with fraction
        // 8192 is 60 * 16384 + 8192 = 991232.
        std::string units;
        for (unsigned n = 0; n < TUNING_NOTES; ++n)
            units += (n > 0 ? " " : "") + std::to_string(table.semitone[n] * 16384 + table.fraction[n]);
        // Below the first enabled entry of the first slot's submenu ("Import..."):
        // "None (12edo)", the reference tone, then the built-ins in order.
        const std::string name = "menu-tuning-" + std::to_string(index);
        // The number counts steps down from "Import...": 1 is "None", 2 the reference tone and 3
        // the first built-in, so index 4 is reached at 7.
        const HostRun run = host("render " + quoted(ORVEL_BUNDLE_PATH) + " " + name + ".wav " + clean_patch() +
                                     " --seconds 1.5 --offline --block 4096 --tuning-slot 0 --menu-tuning " +
                                     std::to_string(3 + index) + " --note " + std::to_string(c.note),
                                 ORVEL_DISPLAY_WRAPPER);
        ASSERT_EQ(run.exit_code, 0) << run.out;
        EXPECT_EQ(run.value("final-tuning-0-units"), units);
        Wav w;
        ASSERT_TRUE(readWav(name + ".wav", w));
        const double fraction = table.fraction[c.note] / 16384.0;
        const double pitch = table.semitone[c.note] + fraction;
        // Oscillators step their pitch in k/255 of a semitone, k the
        // fraction's first eight bits: up to 0.4 cent off the table.
        const double stepped = table.semitone[c.note] + std::floor(fraction * 256.0) / 255.0;
        const auto hz = [](double p) { return 440.0 * std::pow(2.0, (p - 69.0) / 12.0); };
        const size_t from = at_ms(w, 800), n = at_ms(w, 600);
        const double heard = signal_crossing_frequency(w.samples[0].data() + from, n, w.rate);
        std::printf("%s note %d: %.3f cent from the table, %.3f from its step\n", c.label, c.note,
                    signal_cents(heard, hz(pitch)), signal_cents(heard, hz(stepped)));
        // Tight against the stepped pitch, then looser against the table. A fraction of 0.5 plays
        // as 128/255 = 0.50196 semitone, about 0.2 cent sharp of the table.
        EXPECT_NEAR(signal_cents(heard, hz(stepped)), 0.0, 0.1);
        EXPECT_NEAR(signal_cents(heard, hz(pitch)), 0.0, 0.4);
        // Not the equal-tempered note: the menu's choice is what is heard.
        EXPECT_GT(std::fabs(signal_cents(heard, hz(c.note))), 5.0);
    }
}

// The editor as a DAW opens it: 50 times, two instances in turn, while both
// render and are automated; resized past both limits, scaled by the host.
TEST(HostedInstrument, EditorOpensAndClosesWhilePlayingAndResizesWithinItsLimits) {
    const HostRun run = host("editor " + quoted(ORVEL_BUNDLE_PATH) + " --cycles 50", ORVEL_DISPLAY_WRAPPER);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(run.value("has-editor"), "yes");
    EXPECT_EQ(run.value("editor-opened"), "50");
    EXPECT_EQ(run.value("editor-size"), "1250 x 720");
    EXPECT_EQ(run.value("resized-min"), "1175 x 650");
    EXPECT_EQ(run.value("resized-max"), "3120 x 3120");
    // The opening size times 1.5: 1250 gives 1875 and 720 gives 1080.
    EXPECT_EQ(run.value("scaled-size"), "1875 x 1080");
    EXPECT_EQ(run.value("editor-finite"), "yes");
    EXPECT_GT(std::stol(run.value("editor-blocks")), 100);
}
