/*
 * Builds the synthesizer's editor window and keeps it in step with the processor. Edits go from
 * buttons and the volume knob to the processor, with writes to the shared state made under its
 * stateLock; changes come back through broadcasters and the host parameter listener and are shown
 * by the refresh and update methods. Live values take another path: a timer copies one snapshot
 * from the processor and hands it to the meters, the scopes, the signal view and the visible patch
 * view. Preferences are stored in the settings file and read back through range checks. The
 * constructor registers with the processor, and the destructor must undo each registration.
 */
#include "editor/OrvelProcessorEditor.h"

#include <atomic>

#include "editor/OrvelLogos.h"
#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVPlatform.h"
#include "patch/catalogue/metapatch_cpu_load.h"
#include "patch/patch_defaults.h"

namespace {

// 192 for the logo itself plus 4 on each side; performResized subtracts these margins again with
// literal numbers, so change both together.
constexpr int MAKER_LOGO_WIDTH = 200;
constexpr int MAKER_LOGO_HEIGHT = 16;
// 86 for the logo plus 4 on each side. The toolbar must have a little more than this free,
// PRODUCT_LOGO_MIN_FREE, before the logo is shown.
constexpr int PRODUCT_LOGO_ROOM = 94;
constexpr int PRODUCT_LOGO_MIN_FREE = 98;
constexpr int SPACER_WIDTH = 4;
constexpr int STATUS_ITEM = 22;
constexpr int CPU_LOAD_WIDTH = 42;
constexpr int BUTTON = 32;
constexpr int SCALE_DEFAULT_PERCENT = 100;

// Indexed directly by the monitor point in updateMonitorText, so the order must follow
// synth_dsp_monitor_point_t up to SYNTH_DSP_MONITOR_REVERB, the last entry.
const char* const monitorNames[] = {"OSC1", "OSC2", "OSC3", "FX1", "FX2", "FX3", "FX4", "FX5",
                                    "Main (Pre-FX)", "Aux (Pre-FX)", "Reverb"};

// Meter order in the status bar (from the right): D, C, B, A, V, PB.
struct MeterSpec {
    const char* title;
    const char* helpTitle;
    const char* helpText;
    // Index into the snapshot's value_sources, read on each snapshotTick.
    unsigned char source;
    bool bidirectional;
};
// Entry k describes meters[k]. Loops over the meters read this table at the same index, so it must
// have at least as many entries as there are meters.
const MeterSpec meterSpecs[6] = {
    {"PB", "Pitch-bend", "The pitch-bend of the controller", metapatch_type_value_source_bend, true},
    {"V", "Expression/VelEnv", "CC2/11 by default, Velocity Envelope if not available",
     metapatch_type_value_source_expression, false},
    {"A", "Control A", "ModWheel by default", metapatch_type_value_source_ctrl1, false},
    {"B", "Control B", "CC75/74 by default", metapatch_type_value_source_ctrl2, false},
    {"C", "Control C", "CC76/Aftertouch by default", metapatch_type_value_source_ctrl3, false},
    {"D", "Control D", "CC12/84 by default", metapatch_type_value_source_ctrl4, false},
};

} // namespace

void ORVPlaceholderComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBackground));
    g.setColour(findColour(ORVColourIdOutline));
    g.drawRect(getLocalBounds(), 1);
}

// Gives back null without a processor; otherwise the caller takes ownership of the new editor.
juce::AudioProcessorEditor* OrvelCreateEditor(OrvelProcessor* processor) {
    if (processor == nullptr) return nullptr;
    return new OrvelProcessorEditor(*processor);
}

OrvelProcessorEditor::OrvelProcessorEditor(OrvelProcessor& p) : juce::AudioProcessorEditor(p), processor(p) {
    // The logos must exist before the first appearanceDidUpdate: setting the look and feel runs
    // lookAndFeelChanged, which recolours them. Loaded later, they would miss that step while
    // logoColour had already moved on.
    makerLogo = OrvelMakerLogo();
    productLogo = OrvelProductLogo();
    ORVOnLoad();
    appearanceDidUpdate();

    // Commands reach the window only through its key mappings, which listen
    // while the window has the keyboard focus.
    commandManager.registerAllCommandsForTarget(this);
    // Fixes this window as the first target, so commands do not depend on which child component
    // has the focus.
    commandManager.setFirstCommandTarget(this);
    addKeyListener(commandManager.getKeyMappings());
    setWantsKeyboardFocus(true);
    // Lets the menu model listen to the command manager, so commandStatusChanged also refreshes
    // the menu bar.
    setApplicationCommandManagerToWatch(&commandManager);
    menuBar.setModel(this);
    addAndMakeVisible(menuBar);
    if (makerLogo != nullptr) {
        makerLogo->setSize(MAKER_LOGO_WIDTH, MAKER_LOGO_HEIGHT);
        addAndMakeVisible(*makerLogo);
    }

    setResizable(true, true);
    setResizeLimits(ORVEL_EDITOR_MIN_WIDTH, ORVEL_EDITOR_MIN_HEIGHT, ORVEL_EDITOR_MAX_SIZE, ORVEL_EDITOR_MAX_SIZE);
    // This calls resized, which does no more than start layoutTimer; the children added further
    // down need not exist in the layout yet.
    setSize(ORVEL_EDITOR_WIDTH, ORVEL_EDITOR_HEIGHT);

    // Stops itself first, so that one delay leads to one layout. The two refresh timers below work
    // the same way.
    layoutTimer.setCallback([this] {
        layoutTimer.stopTimer();
        performResized();
    });
    flushTimer.setCallback([this] { transactionTimerDidTick(); });
    snapshotTimer.setCallback([this] { snapshotTick(); });
    patchRefreshTimer.setCallback([this] {
        patchRefreshTimer.stopTimer();
        patchRefresh();
    });
    bankRefreshTimer.setCallback([this] {
        bankRefreshTimer.stopTimer();
        bankRefresh();
    });
    // Started by updateTuningText while MTS-ESP is enabled, and stops itself once it is not. The
    // button is redrawn only when the connection has changed since the last look.
    mtsPollTimer.setCallback([this] {
        if (!processor.isMTSESPEnabled()) {
            mtsPollTimer.stopTimer();
            return;
        }
        const bool connected = processor.isMTSESPConnected();
        if (connected != mtsConnected) {
            mtsConnected = connected;
            updateTuningText();
        }
    });

    addAndMakeVisible(bankList);
    scope1.followFocus();
    scope2.setValueSource(metapatch_type_value_source_expression);
    addAndMakeVisible(scope1);
    addAndMakeVisible(scope2);
    addAndMakeVisible(signalView);

    configureMeters();
    cpuLoad.setSize(CPU_LOAD_WIDTH, STATUS_ITEM);
    spacer.setSize(SPACER_WIDTH, STATUS_ITEM);
    statusBar.addAndMakeVisible(cpuLoad);
    statusBar.addAndMakeVisible(spacer);
    for (int k = 5; k >= 0; --k) statusBar.addAndMakeVisible(meters[static_cast<size_t>(k)]);
    addAndMakeVisible(statusBar);

    // Both views are added hidden; onViewChanged at the end of the constructor shows the one the
    // state asks for.
    viewContainer.addChildComponent(advancedView);
    viewContainer.addChildComponent(simpleView);
    addAndMakeVisible(viewContainer);

    configureToolbar();
    configureStateButtonMenus();
    addAndMakeVisible(toolbar);
    if (productLogo != nullptr) addAndMakeVisible(*productLogo);

    // The destructor removes the window from the same six broadcasters. Another one added here
    // needs its removal there, or it would go on calling a deleted listener.
    processor.currentPatchBroadcaster.addChangeListener(this);
    processor.bankBroadcaster.addChangeListener(this);
    processor.voiceSettingsBroadcaster.addChangeListener(this);
    processor.tuningBroadcaster.addChangeListener(this);
    processor.clockBroadcaster.addChangeListener(this);
    processor.volumeAndHistoryBroadcaster.addChangeListener(this);
    // Translates a host parameter's coordinates into an update report in which a single entry, at
    // the module's global index, holds the parameter number. The views are thus told of one
    // parameter rather than of the whole patch.
    processor.hostParameterListener = [safe = juce::Component::SafePointer<OrvelProcessorEditor>(this)](
                                          metapatch_param_coords_t coords) {
        if (safe == nullptr) return;
        const unsigned char global = metapatch.global_index[coords.section][coords.slot];
        // An index from METAPATCH_MODULE_COUNT upwards names no module, and writing it would miss
        // the report's module entries.
        if (global >= METAPATCH_MODULE_COUNT) return;
        patch_update_t report;
        patch_update_fill(report);
        report[global] = coords.param;
        safe->propagateUpdate(report);
    };

    updateRenderer();
    updateFeedbackSpeed();
    userScale = uiScaleFactor();
    applyScale();
    // The window has its scale by now. enableRenderer drops an existing context before making one,
    // so this second call still leaves at most one attached.
    updateRenderer();

    // Puts the collecting of edits at rest: a freshly filled report, no flush timer running and
    // the flag down. The three belong together.
    patch_update_fill(pending);
    flushTimer.stopTimer();
    coalescing = false;
    patchRefreshTimer.startTimer(ORVEL_PATCH_REFRESH_MS);
    bankRefreshTimer.startTimer(ORVEL_BANK_REFRESH_MS);

    for (int k = 0; k < 2; ++k) {
        updateToolbar();
        commandStatusChanged();
    }
    updateTempoText();
    // Also lays out the window at once through performResized, without waiting for layoutTimer.
    onViewChanged();
    commandStatusChanged();
    toolbar.resized();

    applyMonitorPoint();
}

OrvelProcessorEditor::~OrvelProcessorEditor() {
    // Cut the ties to the processor first, while the members that its callbacks use still exist.
    processor.hostParameterListener = nullptr;
    processor.currentPatchBroadcaster.removeChangeListener(this);
    processor.bankBroadcaster.removeChangeListener(this);
    processor.voiceSettingsBroadcaster.removeChangeListener(this);
    processor.tuningBroadcaster.removeChangeListener(this);
    processor.clockBroadcaster.removeChangeListener(this);
    processor.volumeAndHistoryBroadcaster.removeChangeListener(this);
    // The monitor point is kept in the processor, which can outlast this window; left set, it
    // would stay chosen with no button to turn it off.
    processor.setMonitorPoint(SYNTH_DSP_MONITOR_NONE);
    // Detached while the window and its children are still whole, because the context renders
    // them.
    disableRenderer();
    for (ORVTimer* t : {&layoutTimer, &flushTimer, &snapshotTimer, &patchRefreshTimer, &bankRefreshTimer, &mtsPollTimer})
        t->stopTimer();
    // Open dialogs and choosers go with the window; their callbacks hold it
    // only weakly and do nothing once it is gone.
    dialogs.clear();
    choosers.clear();
    setApplicationCommandManagerToWatch(nullptr);
    menuBar.setModel(nullptr);
    removeKeyListener(commandManager.getKeyMappings());
    // The window must let go of lookAndFeel before that member is destroyed; JUCE asserts when a
    // look and feel is deleted while a component still refers to it.
    setLookAndFeel(nullptr);
    sharedDefault.release();
}

//==============================================================================
// Layout.

void OrvelProcessorEditor::resized() {
    // Each call restarts the delay, so a stream of resizes while the user drags the corner ends in
    // one performResized, ORVEL_LAYOUT_DELAY_MS after the last of them.
    layoutTimer.stopTimer();
    layoutTimer.startTimer(ORVEL_LAYOUT_DELAY_MS);
}

// Cuts strips off the rectangle r, each limited to what is left, and gives the remainder to the
// patch views. The order decides who gets room in a small window: the status bar is cut before the
// toolbar, and both before the bank list, so they keep the full width.
void OrvelProcessorEditor::performResized() {
    juce::Rectangle<int> r = getLocalBounds();
    const int x = r.getX(), y = r.getY(), w = r.getWidth();
    if (menuBar.isVisible()) {
        const int mh = std::min(r.getHeight(), ORVEL_MENU_BAR_HEIGHT);
        menuBar.setBounds(r.removeFromTop(mh));
        if (makerLogo != nullptr) {
            // With x = 0 and w = 1000, c is 200 and the logo runs from 804 to 996, 4 short of the
            // right edge. With a bar height of 24 its top is at 3 + 4 = 7, which leaves 7 above
            // and below its 10.
            const int c = std::min(w, MAKER_LOGO_WIDTH);
            makerLogo->setTransformToFit(
                juce::Rectangle<float>(static_cast<float>(x + w - c - (MAKER_LOGO_WIDTH - c) / 2 + 4),
                                       static_cast<float>(y + (mh - 18) / 2 + 4), 192.0f, 10.0f),
                juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);
        }
    }
    statusBar.setBounds(r.removeFromBottom(std::min(r.getHeight(), ORVEL_STATUS_BAR_HEIGHT)));
    const int th = std::min(r.getHeight(), ORVEL_TOOLBAR_HEIGHT);
    toolbar.setBounds(r.removeFromTop(th));
    // setBounds calls resized only when the size changes. The explicit call places the buttons
    // also when just their widths or visibility differ, and it comes before the used width is
    // measured below.
    toolbar.resized();
    if (productLogo != nullptr) {
        // Hidden rather than squeezed when the buttons leave too little room: 97 free hides the
        // logo, 98 shows it.
        if (toolbar.getWidth() - toolbar.widthUsedByChildren() < PRODUCT_LOGO_MIN_FREE) {
            productLogo->setVisible(false);
        } else {
            // With x = 0 and w = 1000, l is 94 and the logo runs from 910 to 996. The std::max
            // calls below keep its width and height from going negative in a tiny window.
            const int l = std::min(w, PRODUCT_LOGO_ROOM);
            productLogo->setTransformToFit(
                juce::Rectangle<float>(static_cast<float>(x + w - l + 4), static_cast<float>(toolbar.getY() + 4),
                                       static_cast<float>(std::max(l, 8) - 8), static_cast<float>(std::max(th, 8) - 8)),
                juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);
            productLogo->setVisible(true);
        }
    }
    bankList.setBounds(r.removeFromLeft(std::min(r.getWidth(), ORVEL_BANK_LIST_WIDTH)));
    const int b = std::min(r.getHeight(), ORVEL_BAND_HEIGHT);
    juce::Rectangle<int> band = r.removeFromTop(b);
    juce::Rectangle<int> scopes = band.removeFromRight(std::min(band.getWidth(), ORVEL_SCOPE_WIDTH));
    // The upper scope gets its full height first; the lower one takes whatever the band has left.
    scope1.setBounds(scopes.removeFromTop(std::min(b, ORVEL_SCOPE_HEIGHT)));
    scope2.setBounds(scopes);
    signalView.setBounds(band);
    viewContainer.setBounds(r);
    // Both views get the whole container, the hidden one too, since only one of them is shown at a
    // time.
    advancedView.setBounds(viewContainer.getLocalBounds());
    simpleView.setBounds(viewContainer.getLocalBounds());
}

void OrvelProcessorEditor::paint(juce::Graphics& g) { g.fillAll(findColour(ORVColourIdBackground)); }

void OrvelProcessorEditor::lookAndFeelChanged() {
    // replaceColour swaps one exact colour for another, so logoColour has to remember what the
    // logos are drawn in now. After a change from A to B, the next one must look for B; searching
    // for A again would find nothing.
    const juce::Colour colour = getLookAndFeel().findColour(ORVColourIdHighlight);
    for (juce::Drawable* logo : {makerLogo.get(), productLogo.get()})
        if (logo != nullptr) logo->replaceColour(logoColour, colour);
    logoColour = colour;
}

void OrvelProcessorEditor::setScaleFactor(float newScale) {
    // Zero, a negative number and NaN all fail this comparison and count as 1.
    hostScale = newScale > 0.0f ? newScale : 1.0f;
    // The host's factor and the user's are kept apart and multiplied: 1.5 from the host and 2 from
    // the user give 3, and either can change without losing the other.
    applyScale();
}

// The user's scale is this window's own: the framework's desktop scale is
// shared by every instance in the process and stays untouched.
void OrvelProcessorEditor::applyScale() { AudioProcessorEditor::setScaleFactor(hostScale * userScale); }

//==============================================================================
// Toolbar, meters and their texts.

void OrvelProcessorEditor::configureMeters() {
    for (size_t k = 0; k < meters.size(); ++k) {
        ORVValueMeterComponent& m = meters[k];
        m.setTitle(meterSpecs[k].title);
        m.setHelp(meterSpecs[k].helpTitle, meterSpecs[k].helpText);
        m.setBidirectional(meterSpecs[k].bidirectional);
        m.setSize(STATUS_ITEM, STATUS_ITEM);
    }
}

void OrvelProcessorEditor::configureToolbar() {
    struct Spec {
        ORVToolbarButton& button;
        const char* helpTitle;
        const char* helpText;
        int width;
    };
    // The help title is more than a tooltip: toolbarButton finds a button by this exact text, so a
    // renamed title needs the same change where it is looked up.
    const Spec specs[] = {
        {saveButton, "Save Patch", "Save the currently edited patch back into the bank", 96},
        {undoButton, "Undo", "Undo the last change", BUTTON},
        {redoButton, "Redo", "Redo the last undo", BUTTON},
        {copyButton, "Copy Patch", "Copy the currently edited patch into the clipboard", BUTTON},
        {pasteButton, "Paste Patch", "Paste the contents of the clipboard into the currently edited patch", BUTTON},
        {previousButton, "Previous Patch", "Select the previous patch in the bank", BUTTON},
        {nextButton, "Next Patch", "Select the next patch in the bank", BUTTON},
        {randomizeButton, "Randomize Patch", "Reset the patch to a random state", BUTTON},
        {resetButton, "Reset Patch", "Reset the patch to its initial state", BUTTON},
        {manualButton, "Manual", "Show the user manual", BUTTON},
        {tuningButton, "Tuning", "Setup the available tunings", 64},
        {modeButton, "Mode", "Switch between mono, poly, and MPE MIDI input modes", 48},
        {mappingsButton, "MIDI Mappings", "Adjust the MIDI mappings", BUTTON},
        {tempoButton, "Tempo", "Adjust the internal tempo", 64},
        {monitorButton, "Monitor", "Monitor parts of the audio signal", 64},
        {polyphonyButton, "Polyphony", "Adjust the maximum number of voices", 64},
        {viewButton, "View", "Switch between matrix and editor views", 64},
    };
    for (const Spec& s : specs) {
        s.button.setHelp(s.helpTitle, s.helpText);
        s.button.setSize(s.width, BUTTON);
    }
    saveButton.setIcon(FontAwesomeIcon::Save);
    undoButton.setIcon(FontAwesomeIcon::Undo);
    redoButton.setIcon(FontAwesomeIcon::Repeat);
    copyButton.setIcon(FontAwesomeIcon::Copy);
    pasteButton.setIcon(FontAwesomeIcon::Paste);
    previousButton.setIcon(FontAwesomeIcon::CaretUp);
    nextButton.setIcon(FontAwesomeIcon::CaretDown);
    randomizeButton.setIcon(FontAwesomeIcon::Random);
    resetButton.setIcon(FontAwesomeIcon::File);
    manualButton.setIcon(FontAwesomeIcon::QuestionCircle);
    mappingsButton.setIcon(juce::String("Midiplug"));
    tuningButton.setAboveText("TUNING");
    modeButton.setAboveText("MODE");
    tempoButton.setAboveText("TEMPO");
    monitorButton.setAboveText("MONITOR");
    polyphonyButton.setAboveText("POLYPHONY");
    viewButton.setAboveText("VIEW");
    for (ORVToolbarButton* b : {&tuningButton, &mappingsButton, &tempoButton, &monitorButton, &polyphonyButton})
        b->fireOnPress = true;

    undoButton.onClick = [this] {
        processor.undo();
        commandStatusChanged();
        updateEnables();
    };
    redoButton.onClick = [this] {
        processor.redo();
        commandStatusChanged();
        updateEnables();
    };
    previousButton.onClick = [this] {
        // The test also guards the cast: 0 - 1 would become a huge unsigned index. The button may
        // be clicked before updateEnables has greyed it out.
        if (currentPatchNumber() > 0) processor.setPatchIndex(static_cast<unsigned long>(currentPatchNumber() - 1));
    };
    nextButton.onClick = [this] {
        // Stops at the last slot; there is no wrap to the first patch.
        if (currentPatchNumber() < LAST_BANK_INDEX)
            processor.setPatchIndex(static_cast<unsigned long>(currentPatchNumber() + 1));
    };
    resetButton.onClick = [this] { processor.resetCurrentPatch(patch_default()); };
    viewButton.onClick = [this] { onViewButtonClicked(); };

    masterVolumeKnob.setHelp("Master Volume", "Adjust the output volume");
    masterVolumeKnob.setSize(BUTTON, BUTTON);
    masterVolumeKnob.setDefaultValue(OrvelStateDefault().masterVolume);
    masterVolumeKnob.setValue(state().masterVolume);
    // Called repeatedly during a drag. Undo is pushed only when the gesture starts, and before the
    // new volume is written, so one drag becomes one undo step that leads back to the old value.
    masterVolumeKnob.onChange = [this](unsigned char volume, bool gestureStarts) {
        if (gestureStarts) {
            processor.pushUndo();
            updateEnables();
        }
        {
            // Held for the write alone; the block ends before stateEdited so that what it sets off
            // does not run under this lock.
            const juce::ScopedLock sl(processor.stateLock);
            stateForEditing().masterVolume = volume;
        }
        processor.stateEdited();
        updateEnables();
    };
    toolbar.setPlacesChildrenFromLeft(true);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &masterVolumeKnob, &previousButton, &nextButton, &saveButton, &viewButton, &undoButton, &redoButton,
             &copyButton, &pasteButton, &resetButton, &randomizeButton, &modeButton, &polyphonyButton, &tuningButton,
             &tempoButton, &monitorButton, &mappingsButton})
        toolbar.addAndMakeVisible(c);
    // In a plug-in the host owns the devices, so audioSettingsButton stays null there and its
    // users must test for that.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone) {
        audioSettingsButton = std::make_unique<ORVToolbarButton>(*this);
        audioSettingsButton->setIcon(FontAwesomeIcon::VolumeUp);
        audioSettingsButton->setHelp("Audio/MIDI Settings", "Setup audio and MIDI devices");
        audioSettingsButton->setSize(BUTTON, BUTTON);
        toolbar.addAndMakeVisible(*audioSettingsButton);
    }
    toolbar.addAndMakeVisible(manualButton);
}

// Returns the first toolbar child that is a button with exactly this help title, or null. Other
// children, such as the volume knob, are passed over by the cast.
ORVToolbarButton* OrvelProcessorEditor::toolbarButton(const juce::String& helpTitle) {
    for (juce::Component* c : toolbar.getChildren())
        if (auto* b = dynamic_cast<ORVToolbarButton*>(c); b != nullptr && b->getHelpTitle() == helpTitle) return b;
    return nullptr;
}

void OrvelProcessorEditor::updateEnables() {
    bool canUndo = false, canRedo = false;
    int index = 0;
    {
        // Copies what is needed under the lock and sets the buttons after releasing it, so the
        // lock is not held while components redraw.
        const juce::ScopedLock sl(processor.stateLock);
        // The history position counts from 0, where nothing is left to undo, up to top, where
        // nothing is left to redo. At position 2 with top 3 both buttons are enabled.
        canUndo = processor.undoHistory().position() != 0;
        canRedo = processor.undoHistory().position() < processor.undoHistory().top();
        index = static_cast<int>(state().bankIndex);
    }
    undoButton.setEnabled(canUndo);
    redoButton.setEnabled(canRedo);
    previousButton.setEnabled(index > 0);
    nextButton.setEnabled(index < LAST_BANK_INDEX);
}

void OrvelProcessorEditor::commandStatusChanged() { commandManager.commandStatusChanged(); }

void OrvelProcessorEditor::updateToolbar() {
    updateEnables();
    updateTuningText();
    updateModeText();
    updateTempoText();
    updateMonitorText();
    updatePolyphonyText();
}

// MTS-ESP takes precedence over the plug-in's own tuning slots. The button then shows a fixed text
// and is lit only while connected.
void OrvelProcessorEditor::updateTuningText() {
    if (processor.isMTSESPEnabled()) {
        mtsConnected = processor.isMTSESPConnected();
        tuningButton.setText("MTS-ESP");
        tuningButton.setActive(mtsConnected);
        tuningButton.setUnlit(false);
        // The poll timer's own callback comes through here, so it is started only when idle and an
        // even interval is kept.
        if (!mtsPollTimer.isTimerRunning()) mtsPollTimer.startTimer(ORVEL_MTS_POLL_MS);
        return;
    }
    mtsPollTimer.stopTimer();
    tuningButton.setActive(false);
    const unsigned long active = processor.activeTuning();
    // An index past the slots means that no tuning is active.
    if (active >= ORVEL_TUNING_SLOTS) {
        tuningButton.setText("None");
        return;
    }
    const OrvelTuning_t slot = processor.tuning(active);
    // The length is capped at the array's size, so a name that fills it without a terminating zero
    // is not read past its end.
    const juce::String name = juce::String::fromUTF8(slot.name, static_cast<int>(strnlen(slot.name, sizeof slot.name)));
    // A slot without a name is shown by its number counted from 1: slot 2 reads TUN3.
    tuningButton.setText(name.isNotEmpty() ? name : "TUN" + juce::String(static_cast<int>(active) + 1));
}

// Finds the mode in effect from three layers: the patch's own setting wins, then the override,
// then the saved state. The button lights up when something other than the saved state decides.
void OrvelProcessorEditor::updateModeText() {
    bool statePoly = false, stateMpe = false;
    unsigned char patchMode = 0;
    {
        const juce::ScopedLock sl(processor.stateLock);
        statePoly = state().polyphonic;
        stateMpe = state().mpe;
        // A null result leaves patchMode at 0, which is treated as a patch that sets no mode of
        // its own.
        if (const unsigned char* b = patch_param(state().currentPatch.param, {METAPATCH_SECTION_GENERAL, 0, 7, 0}))
            patchMode = *b;
    }
    const unsigned char polyOv = processor.polyOverrideValue(), mpeOv = processor.mpeOverrideValue();
    if (patchMode == 2 || patchMode == 1) {
        modeButton.setText(patchMode == 2 ? "MONO" : "POLY");
        modeButton.setActive(true);
    } else {
        // Values above ORVEL_OVERRIDE_ON mean no override. With the override on and a mono state
        // the button reads POLY and is lit; with a poly state it reads POLY unlit, since nothing
        // differs.
        const bool poly = polyOv <= ORVEL_OVERRIDE_ON ? polyOv == ORVEL_OVERRIDE_ON : statePoly;
        modeButton.setText(poly ? "POLY" : "MONO");
        modeButton.setActive(polyOv <= ORVEL_OVERRIDE_ON && poly != statePoly);
    }
    // MPE follows the same rule, but the patch has no say in it, and it shows in the small text
    // above.
    const bool mpe = mpeOv <= ORVEL_OVERRIDE_ON ? mpeOv == ORVEL_OVERRIDE_ON : stateMpe;
    modeButton.setAboveText(mpe ? "MPE" : "MODE");
}

void OrvelProcessorEditor::updateTempoText() {
    const OrvelClockSource source = processor.clockSource();
    if (source == OrvelClockSource::midi)
        tempoButton.setText("EXT");
    else
        tempoButton.setText(juce::String(processor.currentTempo()) + " BPM");
    // Tells a tempo set by the host from the internal one by the lighting alone; the figure is
    // shown either way, unless the clock comes from MIDI.
    tempoButton.setUnlit(processor.isCurrentClockTempoSetByHost());
}

void OrvelProcessorEditor::updateMonitorText() {
    // A transient point hides the persistent one while it is set. Values above
    // SYNTH_DSP_MONITOR_REVERB mean none, in both variables, and must not reach the name table.
    const synth_dsp_monitor_point_t point =
        transientMonitor <= SYNTH_DSP_MONITOR_REVERB ? transientMonitor : persistentMonitor;
    if (point > SYNTH_DSP_MONITOR_REVERB) {
        monitorButton.setText("OFF");
        monitorButton.setActive(false);
    } else {
        monitorButton.setText(juce::String(monitorNames[point]).toUpperCase());
        monitorButton.setActive(true);
    }
}

void OrvelProcessorEditor::updatePolyphonyText() {
    int voices = 0;
    {
        const juce::ScopedLock sl(processor.stateLock);
        voices = state().polyphony;
    }
    polyphonyButton.setText(juce::String(voices));
}

void OrvelProcessorEditor::applyMonitorPoint() {
    // The same choice as in updateMonitorText. The two must agree, or the button would name
    // another point than the one set in the processor.
    const synth_dsp_monitor_point_t point =
        transientMonitor <= SYNTH_DSP_MONITOR_REVERB ? transientMonitor : persistentMonitor;
    processor.setMonitorPoint(point);
    signalView.monitorPointDidChange(point);
    updateMonitorText();
}

//==============================================================================
// Views.

void OrvelProcessorEditor::onViewChanged() {
    const bool advanced = state().inAdvancedView;
    viewButton.setText(advanced ? "EDITOR" : "MATRIX");
    viewButton.setActive(!advanced);
    advancedView.setVisible(advanced);
    simpleView.setVisible(!advanced);
    {
        // The view shown was not told of edits while it was hidden.
        patch_update_t all;
        patch_update_fill(all, PATCH_UPDATE_SEVERAL);
        // snapshotTick feeds only the visible view, so the one coming back may still show values
        // from before it was hidden.
        visiblePatchView().clearFeedback();
        visiblePatchView().patchDidUpdate(all);
    }
    performResized();
    commandStatusChanged();
}

void OrvelProcessorEditor::onViewButtonClicked() {
    {
        // The flag is flipped under the lock; announcing the edit and switching the views follow
        // after its release.
        const juce::ScopedLock sl(processor.stateLock);
        stateForEditing().inAdvancedView = !state().inAdvancedView;
    }
    processor.stateEdited();
    onViewChanged();
}

//==============================================================================
// Settings, appearance, renderer and feedback.

juce::PropertiesFile* OrvelProcessorEditor::settings() { return processor.settings().getUserSettings(); }

float OrvelProcessorEditor::uiScaleFactor() {
    juce::PropertiesFile* s = settings();
    // Kept as a whole percentage: 150 gives 1.5, while 24 and 401 both give 1.
    const int percent = s != nullptr ? s->getIntValue("ScaleFactor", SCALE_DEFAULT_PERCENT) : SCALE_DEFAULT_PERCENT;
    // A scale the window cannot be shown at is read as the default.
    return percent >= 25 && percent <= 400 ? static_cast<float>(percent) * 0.01f : 1.0f;
}

void OrvelProcessorEditor::setUIScaleFactor(float scale) {
    if (juce::PropertiesFile* s = settings()) s->setValue("ScaleFactor", juce::roundToInt(scale * 100.0f));
    commandStatusChanged();
    // Read back instead of taken from the argument, so the same range check applies: 5.0 is stored
    // as 500 but used as 1. Without a settings file the scale also returns to 1.
    userScale = uiScaleFactor();
    applyScale();
    updateRenderer();
}

ORVFeedbackSpeed OrvelProcessorEditor::feedbackSpeed() {
    juce::PropertiesFile* s = settings();
    const int v = s != nullptr ? s->getIntValue("FeedbackSpeed", 0) : 0;
    // Anything from Off upwards counts as Off. Below it, a value other than Slow, negative ones
    // included, becomes Fast, so a damaged entry still gives a valid speed.
    if (v >= ORVFeedbackSpeedOff) return ORVFeedbackSpeedOff;
    return v == ORVFeedbackSpeedSlow ? ORVFeedbackSpeedSlow : ORVFeedbackSpeedFast;
}

void OrvelProcessorEditor::setFeedbackSpeed(ORVFeedbackSpeed speed) {
    if (juce::PropertiesFile* s = settings()) s->setValue("FeedbackSpeed", static_cast<int>(speed));
    commandStatusChanged();
    updateFeedbackSpeed();
}

int OrvelProcessorEditor::appearance() {
    juce::PropertiesFile* s = settings();
    const int v = s != nullptr ? s->getIntValue("Appearance", ORVAppearanceAutomatic) : 0;
    // Values 0 to 4 pass as stored; -1 or 5 falls back to Light, whereas a missing entry reads as
    // Automatic.
    return v >= 5 || v < 0 ? ORVAppearanceLight : v;
}

void OrvelProcessorEditor::setAppearance(int a) {
    if (juce::PropertiesFile* s = settings()) s->setValue("Appearance", a);
    commandStatusChanged();
    appearanceDidUpdate();
}

bool OrvelProcessorEditor::usesSoftwareRenderer() {
    juce::PropertiesFile* s = settings();
    return s != nullptr && s->getBoolValue("UseSoftwareRenderer", false);
}

void OrvelProcessorEditor::setUsesSoftwareRenderer(bool on) {
    if (juce::PropertiesFile* s = settings()) s->setValue("UseSoftwareRenderer", on);
    commandStatusChanged();
    updateRenderer();
}

// The first call creates the look and feel; later ones change the scheme inside the same object,
// so pointers to it stay valid.
void OrvelProcessorEditor::appearanceDidUpdate() {
    const ORVColourScheme scheme{ORVColourSchemeModeFromAppearance(appearance()), accentColour};
    if (lookAndFeel != nullptr) {
        lookAndFeel->setScheme(scheme);
        // Needed because setting the same look and feel again would tell the components nothing;
        // this makes them pick up the new colours.
        sendLookAndFeelChange();
    } else {
        lookAndFeel = MakeORVLookAndFeel(scheme);
        setLookAndFeel(lookAndFeel.get());
    }
    // The simple view is handed the scheme separately, in both cases, after the look and feel
    // holds it.
    simpleView.parentColourSchemeDidChange(lookAndFeel->getScheme());
}

void OrvelProcessorEditor::setColourSchemeColor(ORVColourSchemeColor colour) {
    // Spares the whole window a new look when the colour stays the same.
    if (colour == accentColour) return;
    accentColour = colour;
    appearanceDidUpdate();
}

void OrvelProcessorEditor::updateRenderer() {
    if (usesSoftwareRenderer())
        disableRenderer();
    else
        enableRenderer();
}

namespace {

// What this process learned of its OpenGL driver: a software rasteriser
// renders the window at many times the cost of the software renderer it
// would replace, so once one is found the window stays in software.
enum class GLDriver { unknown, hardware, software };
std::atomic<GLDriver> glDriver{GLDriver::unknown};
juce::String glDriverName; // written once, on the message thread

bool isSoftwareRasteriser(const juce::String& renderer) {
    // The driver's name is lower-cased before the search, so entries here must be in lower case to
    // match. The blank in "swr " keeps that short entry from matching in the middle of a longer
    // word.
    for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr "})
        if (renderer.toLowerCase().contains(name)) return true;
    return false;
}

} // namespace

juce::String ORVOpenGLDriverName() { return glDriverName; }

// Asks the driver its name once the context exists (on the GL thread) and
// leaves OpenGL where the driver is a software rasteriser.
void OrvelProcessorEditor::GLProbe::newOpenGLContextCreated() {
    // Works only with a current context, hence in this callback. A null answer becomes "unknown",
    // which matches no rasteriser and therefore counts as hardware.
    const auto* text = reinterpret_cast<const char*>(juce::gl::glGetString(juce::gl::GL_RENDERER));
    const juce::String renderer = text != nullptr ? juce::String::fromUTF8(text) : juce::String("unknown");
    juce::Component::SafePointer<OrvelProcessorEditor> self(&editor);
    // The driver's name and the context belong to the message thread, and the context cannot be
    // taken down from its own rendering callback. The window may be gone when this runs; the
    // finding is still stored for later windows.
    juce::MessageManager::callAsync([self, renderer] {
        glDriverName = renderer;
        glDriver = isSoftwareRasteriser(renderer) ? GLDriver::software : GLDriver::hardware;
        if (self != nullptr && glDriver.load() == GLDriver::software) self->disableRenderer();
    });
}

void OrvelProcessorEditor::enableRenderer() {
    disableRenderer();
    // Once a software rasteriser is known, the old context stays gone and JUCE's own renderer
    // draws the window.
    if (glDriver.load() == GLDriver::software) return;
    openGLContext = std::make_unique<juce::OpenGLContext>();
    // The probe is needed only until the driver is known, and must be set before attachTo, as JUCE
    // does not allow a renderer change on an attached context.
    if (glDriver.load() == GLDriver::unknown) openGLContext->setRenderer(&glProbe);
    // Attaches to the outermost component at the time of the call, which is this window itself as
    // long as it has no parent.
    openGLContext->attachTo(*getTopLevelComponent());
}

void OrvelProcessorEditor::disableRenderer() {
    // Makes repeated calls harmless, which enableRenderer and the destructor rely on.
    if (openGLContext == nullptr) return;
    openGLContext->detach();
    openGLContext.reset();
}

void OrvelProcessorEditor::updateFeedbackSpeed() {
    const ORVFeedbackSpeed speed = feedbackSpeed();
    // Noted before the timer is stopped below, as it tells a switch to Off from having been off
    // already.
    const bool wasRunning = snapshotTimer.isTimerRunning();
    feedbackRunning = speed < ORVFeedbackSpeedOff;
    snapshotTimer.stopTimer();
    // Feedback was off and stays off, so the displays hold nothing that needs clearing. Going from
    // running to Off reaches clearFeedback instead.
    if (!wasRunning && !feedbackRunning) return;
    if (speed == ORVFeedbackSpeedFast)
        snapshotTimer.startTimer(ORVEL_FEEDBACK_FAST_MS);
    else if (speed == ORVFeedbackSpeedSlow)
        snapshotTimer.startTimer(ORVEL_FEEDBACK_SLOW_MS);
    else
        clearFeedback();
}

void OrvelProcessorEditor::snapshotTick() {
    juce::ScopedNoDenormals noDenormals;
    // Copied once per tick, so that the meters, scopes and views all show the same moment.
    processor.copySnapshot(snapshot);
    for (size_t k = 0; k < meters.size(); ++k) meters[k].setValue(snapshot.value_sources[meterSpecs[k].source]);
    scope1.updateFeedbackWithSnapshot(snapshot);
    scope2.updateFeedbackWithSnapshot(snapshot);
    visiblePatchView().updateFeedbackWithSnapshot(snapshot);
    signalView.updateFeedbackWithSnapshot(snapshot);
}

// Brings the live displays back to rest; otherwise they would freeze at their last values when the
// timer stops, or show those of the previous patch.
void OrvelProcessorEditor::clearFeedback() {
    for (ORVValueMeterComponent& m : meters) m.setValue(0.0f);
    scope1.clearFeedback();
    scope2.clearFeedback();
    visiblePatchView().clearFeedback();
    signalView.clearFeedback();
}

void OrvelProcessorEditor::patchRefresh() {
    patch_update_t all;
    // Marks each module as changed in several parameters, so the views reread the whole patch
    // instead of a single value as after a host change.
    patch_update_fill(all, PATCH_UPDATE_SEVERAL);
    propagateUpdate(all);
    bankList.update();
    commandStatusChanged();
    updateToolbar();
    // What the displays show still stems from the patch before; with feedback running, the next
    // tick fills them again.
    clearFeedback();
}

void OrvelProcessorEditor::bankRefresh() {
    bankList.update();
    // Follows the update, so the scroll works on the list's new contents. The patch views and the
    // feedback are left alone, unlike in patchRefresh.
    bankList.scrollToSelectionVisible();
    commandStatusChanged();
    updateToolbar();
}
