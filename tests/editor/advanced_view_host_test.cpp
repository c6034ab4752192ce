// Editing in the advanced view as a person does, through our host: the
// window of the loaded bundle gets real pointer and key events from the
// display server, and the note rendered after the edit sounds as the edited
// parameter says.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <juce_audio_formats/juce_audio_formats.h>

#include "editor_gui_support.h"
#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "support/signal_analysis.h"

#if !defined(ORVEL_HOST_PATH) || !defined(ORVEL_BUNDLE_PATH)
#error "the host and the bundle are set by the build"
#endif

using namespace orvel_gui;

namespace {

constexpr metapatch_param_coords_t PATCH_SEMITONE{METAPATCH_SECTION_GENERAL, 0, 2, 0};

std::string runHost(const std::string& arguments) {
    const std::string command = std::string(ORVEL_HOST_PATH) + " " + arguments + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[4096];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "\n(host failed)";
    return out;
}

std::vector<float> readLeft(const std::string& path) {
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new juce::FileInputStream(juce::File::getCurrentWorkingDirectory().getChildFile(path)), true));
    if (reader == nullptr) return {};
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
}

double pitchOf(const std::vector<float>& x) {
    // The settled middle of the held note.
    const size_t from = 12000, n = 24000;
    if (x.size() < from + n) return 0.0;
    return signal_crossing_frequency(x.data() + from, n, 48000.0);
}

TEST(AdvancedViewThroughTheHost, AShiftDragOnThePatchPitchKnobTransposesTheNote) {
    // Where the knob lies in the window, from the same window in this process.
    juce::Point<int> knobCentre;
    {
        EditorOnDesktop window;
        OrvelProcessorEditor& editor = *window.editor;
        ASSERT_TRUE(pumpUntil([&] { return !editor.bankRefreshTimerForTests().isTimerRunning(); }, 2000));
        editor.focusOnModule({METAPATCH_SECTION_GENERAL, 0});
        pump(50);
        ORVModuleComponent* patch = editor.getAdvancedView().moduleComponent({METAPATCH_SECTION_GENERAL, 0});
        ASSERT_NE(patch, nullptr);
        ORVParamComponent* knob = patch->widgetForParam(PATCH_SEMITONE.param);
        ASSERT_NE(knob, nullptr);
        knobCentre = editor.getLocalArea(knob, knob->getLocalBounds()).getCentre();
    } // closed: the host's window must be the one under the pointer

    const std::string record = "advanced-view-sine.orvel-record";
    {
        patch_t p = patch_default();
        std::memset(p.name, 0, sizeof p.name);
        std::strcpy(p.name, "Edit Sine");
        unsigned char bytes[PATCH_RECORD_SIZE];
        patch_write(p, bytes);
        std::ofstream(record, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    // Seven movements of 4 pixels up with Shift held: one step each.
    const int steps = 7;
    const std::string out = runHost("editor-edit '" + std::string(ORVEL_BUNDLE_PATH) +
                                    "' edit-before.wav edit-after.wav --patch " + record + " --advanced-view --drag " +
                                    std::to_string(knobCentre.x) + "," + std::to_string(knobCentre.y) + ",0,-4," +
                                    std::to_string(steps) + " --shift");
    ASSERT_EQ(out.find("(host failed)"), std::string::npos) << out;

    // The host saw one parameter move, and it names the new transposition.
    const size_t line = out.find("changed-parameter: ");
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_EQ(out.find("changed-parameter: ", line + 1), std::string::npos) << out;
    const std::string changed = out.substr(line, out.find('\n', line) - line);
    const size_t st = changed.rfind(" st");
    ASSERT_NE(st, std::string::npos) << changed;
    const size_t eq = changed.rfind("= ");
    const int semitones = std::atoi(changed.substr(eq + 2, st - eq - 2).c_str());
    EXPECT_EQ(semitones, steps) << changed;

    const std::vector<float> before = readLeft("edit-before.wav"), after = readLeft("edit-after.wav");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    const double f0 = pitchOf(before), f1 = pitchOf(after);
    EXPECT_NEAR(signal_cents(f0, 440.0), 0.0, 10.0) << f0;
    EXPECT_NEAR(signal_cents(f1, 440.0 * std::pow(2.0, semitones / 12.0)), 0.0, 10.0) << f1;
    EXPECT_GT(signal_rms(after.data() + 12000, 24000), 0.5 * signal_rms(before.data() + 12000, 24000));
}

} // namespace
