// The signal-flow strip: a box for each stage of a voice's signal path (three
// oscillators, five effects, the main and aux buses, the reverb, the pan and
// the output) over a background that draws the signal levels between them.
// A click on a box focuses its module; holding it monitors that point.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

#include "editor/components/ORVEditor.h"
#include "editor/components/ORVTimer.h"
#include "synth/patch_snapshot.h"

class ORVSignalComponent : public juce::Component {
public:
    static constexpr int LONG_PRESS_MS = 200;
    static constexpr int OSCILLATORS = 3;
    static constexpr int EFFECTS = 5;
    static constexpr unsigned BUS_BOTH = 0, BUS_MAIN = 1, BUS_AUX = 2, BUS_NONE = 3;

    // One stage of the path.
    class ModuleComponent : public juce::Component {
    public:
        ModuleComponent(ORVEditor& editor, metapatch_module_coords_t coords, synth_dsp_monitor_point_t point);

        void setTitle(const juce::String& title);
        void setHelp(const juce::String& title, const juce::String& text);
        void setPresent(bool present);
        void setFocused(bool focused);
        void setMonitored(bool monitored);
        void setFocusedWhenMatching(metapatch_module_coords_t module);
        void setMonitoredWhenMatching(synth_dsp_monitor_point_t point);

        const juce::String& getTitle() const { return title; }
        const juce::String& getHelpTitle() const { return helpTitle; }
        const juce::String& getHelpText() const { return helpText; }
        metapatch_module_coords_t getCoords() const { return coords; }
        synth_dsp_monitor_point_t getMonitorPoint() const { return point; }
        bool isPresent() const { return present; }
        bool isFocused() const { return focused; }
        bool isMonitored() const { return monitored; }
        ORVTimer& pressTimer() { return timer; }

        void paint(juce::Graphics&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;

    private:
        ORVEditor& editor;
        ORVTimer timer;
        juce::String title, helpTitle, helpText;
        metapatch_module_coords_t coords;
        synth_dsp_monitor_point_t point;
        bool present = true, focused = false, monitored = false;
        bool pressed = false; // a press of this box is waiting for its release
    };

    explicit ORVSignalComponent(ORVEditor& editor);
    ~ORVSignalComponent() override;

    // What the window tells the patch views, and the monitor point.
    void updateFeedbackWithSnapshot(const patch_snapshot_t& snapshot);
    void clearFeedback();
    void patchDidUpdate(const patch_update_t& report);
    void moduleDidFocus(metapatch_module_coords_t module);
    void monitorPointDidChange(synth_dsp_monitor_point_t point);

    // The levels before any feedback: the oscillators' bus gains.
    void updateBackgroundFromPatch(const unsigned char* patch, bool reset);
    void updateBackgroundFromSnapshotAudio(const float* levels);

    float level(unsigned entry) const { return levels[entry]; }
    unsigned busType(int fx) const { return busTypes[static_cast<size_t>(fx)]; }
    bool hasSeenFeedback() const { return feedbackSeen; }
    ModuleComponent& oscillatorBox(int k) { return *oscillators[static_cast<size_t>(k)]; }
    ModuleComponent& effectBox(int k) { return *effects[static_cast<size_t>(k)]; }
    ModuleComponent& mainBox() { return main; }
    ModuleComponent& auxBox() { return aux; }
    ModuleComponent& reverbBox() { return reverb; }
    ModuleComponent& panBox() { return pan; }
    ModuleComponent& outBox() { return out; }
    // How often the background has been asked to repaint.
    int backgroundRepaints() const { return repaints; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    class BackgroundComponent : public juce::Component {
    public:
        explicit BackgroundComponent(ORVSignalComponent& owner) : owner(owner) { setInterceptsMouseClicks(false, false); }
        void paint(juce::Graphics&) override;

    private:
        ORVSignalComponent& owner;
    };

    void updateSlot(ModuleComponent& box, const unsigned char* patch);
    void updateBusType(int k, const unsigned char* patch);
    void repaintBackground();
    void forEachBox(const std::function<void(ModuleComponent&)>& fn);
    void paintBackground(juce::Graphics&);

    ORVEditor& editor;
    std::array<std::unique_ptr<ModuleComponent>, OSCILLATORS> oscillators;
    std::array<std::unique_ptr<ModuleComponent>, EFFECTS> effects;
    ModuleComponent main, aux, reverb, pan, out;
    BackgroundComponent background{*this};
    std::array<float, SYNTH_DSP_SIGNAL_LEVELS> levels{};
    std::array<unsigned, EFFECTS> busTypes{BUS_NONE, BUS_NONE, BUS_NONE, BUS_NONE, BUS_NONE};
    bool feedbackSeen = false;
    int repaints = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ORVSignalComponent)
};
