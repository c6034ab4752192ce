// The plug-in's editor window: owns the menu bar, toolbar, bank list, band of
// scopes and signal view, the patch views and the status bar, lays them out,
// listens to the processor, and carries every edit to the processor's state
// through its message-thread operations.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "editor/ORVAlertWindow.h"
#include "editor/ORVFileWriting.h"
#include "editor/ORVOverlay.h"
#include "editor/ORVShared.h"
#include "editor/components/meters/ORVCPULoadComponent.h"
#include "editor/components/ORVEditor.h"
#include "editor/components/look/ORVLookAndFeel.h"
#include "editor/components/meters/ORVScopeComponent.h"
#include "editor/components/toolbar/ORVStatusBarComponent.h"
#include "editor/components/ORVTimer.h"
#include "editor/components/toolbar/ORVToolbarButton.h"
#include "editor/components/toolbar/ORVToolbarKnob.h"
#include "editor/components/meters/ORVValueMeterComponent.h"
#include "editor/components/views/ORVAdvancedViewComponent.h"
#include "editor/components/views/ORVBankComponent.h"
#include "editor/components/views/ORVBankComponentDelegate.h"
#include "editor/components/views/ORVEditorView.h"
#include "editor/components/views/ORVSignalComponent.h"
#include "editor/components/views/ORVSimpleViewComponent.h"
#include "editor/tuning/tuning_definition.h"
#include "plugin/OrvelProcessor.h"

// Window sizes and the fixed figures of the layout.
constexpr int ORVEL_EDITOR_WIDTH = 1250;
constexpr int ORVEL_EDITOR_HEIGHT = 720;
// The default size of 1250 by 720 lies above this minimum of 1175 by 650 and below the 3120
// ceiling. A change to any of these figures has to keep that order, or the window would open
// outside its own limits.
constexpr int ORVEL_EDITOR_MIN_WIDTH = 1175;
constexpr int ORVEL_EDITOR_MIN_HEIGHT = 650;
constexpr int ORVEL_EDITOR_MAX_SIZE = 3120;
constexpr int ORVEL_MENU_BAR_HEIGHT = 24;
constexpr int ORVEL_TOOLBAR_HEIGHT = 32;
constexpr int ORVEL_STATUS_BAR_HEIGHT = 24;
constexpr int ORVEL_BANK_LIST_WIDTH = 194;
constexpr int ORVEL_BAND_HEIGHT = 80;
constexpr int ORVEL_SCOPE_WIDTH = 200;
// Two scopes of this height add up to ORVEL_BAND_HEIGHT (2 * 40 = 80), so the two figures belong
// together when either one changes.
constexpr int ORVEL_SCOPE_HEIGHT = 40;

constexpr int ORVEL_LAYOUT_DELAY_MS = 100;
constexpr int ORVEL_FLUSH_DELAY_MS = 30;
constexpr int ORVEL_PATCH_REFRESH_MS = 50;
constexpr int ORVEL_BANK_REFRESH_MS = 200;
// Periods in milliseconds, not rates: 30 ms is about 33 ticks a second and the slow setting's 100
// ms is 10. A larger number means less work.
constexpr int ORVEL_FEEDBACK_FAST_MS = 30;
constexpr int ORVEL_FEEDBACK_SLOW_MS = 100;
constexpr int ORVEL_MTS_POLL_MS = 2000;
// Last valid zero-based patch index; a bank of 128 patches would give 127. The cast comes before
// the subtraction, so the arithmetic and the later comparisons with an int index stay signed.
constexpr int LAST_BANK_INDEX = static_cast<int>(PATCH_BANK_SIZE) - 1;

// The View menu offers these as alternatives, and feedbackRows pairs each value with its command.
// A new speed needs a row there, or it can be neither chosen nor ticked.
enum ORVFeedbackSpeed : int { ORVFeedbackSpeedFast = 0, ORVFeedbackSpeedSlow = 1, ORVFeedbackSpeedOff = 2 };

// An area whose widgets come later: it keeps its place and paints the
// window's background.
class ORVPlaceholderComponent : public juce::Component {
public:
    // Opaque is a promise to JUCE that paint() covers every pixel, in return for which nothing
    // behind this component is drawn. paint() must therefore fill the whole bounds, or stale
    // pixels would show through.
    explicit ORVPlaceholderComponent(const juce::String& name) : juce::Component(name) { setOpaque(true); }
    void paint(juce::Graphics& g) override;
};

// One object plays all these roles, so the children can be handed a plain *this and see only the
// interface they need. A menu item or key press goes through the command manager to perform(),
// which calls one of the operations below. Code that writes the processor's state directly holds
// stateLock while writing and calls the processor's stateEdited() after releasing it, as the view
// switch in perform() does.
class OrvelProcessorEditor : public juce::AudioProcessorEditor,
                             public ORVShared,
                             public juce::ApplicationCommandTarget,
                             public juce::MenuBarModel,
                             public ORVEditor,
                             public ORVBankComponentDelegate,
                             public juce::FileDragAndDropTarget,
                             public juce::ChangeListener {
public:
    // Holds the two patch views, each over its whole area, carries the
    // overlay over them and imports a patch file dropped on them.
    class EditorViewContainer : public juce::Component, public juce::FileDragAndDropTarget {
    public:
        // Runs while the window itself is still being built, before the patch views exist. It may
        // keep the reference, but must not reach through it to members declared after
        // viewContainer.
        explicit EditorViewContainer(OrvelProcessorEditor& editor);

        void resized() override;
        void paintOverChildren(juce::Graphics&) override;
        // JUCE asks the component under the mouse first and then its parents. Answering false here
        // passes the drag on to the window's own isInterestedInFileDrag, which is how a bank file
        // dropped over the patch views still reaches the bank import.
        bool isInterestedInFileDrag(const juce::StringArray& files) override;
        void fileDragEnter(const juce::StringArray& files, int x, int y) override;
        void fileDragMove(const juce::StringArray&, int, int) override {}
        void fileDragExit(const juce::StringArray& files) override;
        void filesDropped(const juce::StringArray& files, int x, int y) override;

        // Lives in the container rather than in the window, so it covers the patch views. Other
        // code reaches it through getOverlay(); whoever shows it for a dialog must also hide it
        // when that dialog ends, as the audio settings command does.
        ORVOverlay overlay{*this};
        // What a drop runs: the window's patch import, unless a test replaces it.
        std::function<bool(juce::String const&)> importPatchFile;

    private:
        // The container is a member of this window, so the reference stays valid for the
        // container's whole life.
        OrvelProcessorEditor& editor;
    };

    explicit OrvelProcessorEditor(OrvelProcessor& processor);
    ~OrvelProcessorEditor() override;

    // Component.
    void resized() override;
    void paint(juce::Graphics&) override;
    void lookAndFeelChanged() override;
    // The host's scale; the window's own "ScaleFactor" multiplies it.
    void setScaleFactor(float newScale) override;
    void performResized();

    // ORVShared.
    juce::PropertiesFile* settings() override;
    juce::ApplicationCommandManager& applicationCommandManager() override { return commandManager; }
    // The window is its own menu model: the menu bar calls back into getMenuBarNames and
    // getMenuForIndex.
    juce::MenuBarModel& menuBarModel() override { return *this; }
    void appearanceDidUpdate() override;
    void setColourSchemeColor(ORVColourSchemeColor colour) override;

    // Settings.
    float uiScaleFactor();
    // Takes a ratio, not a percentage: the "120%" command passes 1.2. The value is the user's
    // share only and is multiplied by the host's scale in effectiveScale().
    void setUIScaleFactor(float scale);
    ORVFeedbackSpeed feedbackSpeed();
    void setFeedbackSpeed(ORVFeedbackSpeed speed);
    int appearance();
    void setAppearance(int appearance);
    // perform() toggles by passing the negated result to the setter, and getCommandInfo reads it
    // for the tick. It must give the new value as soon as the setter returns, or the next toggle
    // would repeat the last one. The same holds for feedbackFreezesWhenInactive.
    bool usesSoftwareRenderer();
    void setUsesSoftwareRenderer(bool on);
    bool feedbackFreezesWhenInactive();
    void setFeedbackFreezesWhenInactive(bool on);

    // Commands and menus (editor/OrvelProcessorEditorCommands.cpp).
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID command, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    // Empty because the menu bar's items are added as command items, which JUCE sends through the
    // command manager to perform(). Handling them here too would run a command twice.
    void menuItemSelected(int, int) override {}
    bool isStandalone() const;

    // ORVEditor.
    void showHelp(juce::String const& title, juce::String const& text) override;
    void hideHelp() override;
    unsigned char* currentPatch() override;
    // Zero-based: perform() compares it with 0 and LAST_BANK_INDEX before stepping to a
    // neighbouring patch.
    int currentPatchNumber() const override;
    void focusOnModule(metapatch_module_coords_t module) override;
    void pushTransaction(patch_transaction_t transaction) override;
    // Only stores the flag. Switching it off does not by itself send anything gathered so far.
    void setTransactionCoalescence(bool on) override { coalescing = on; }
    void copyModule(metapatch_module_coords_t module) override;
    bool pasteToModule(metapatch_module_coords_t module) override;
    bool canCopyModule(metapatch_module_coords_t module) override;
    bool canPasteToModule(metapatch_module_coords_t module) override;
    void beginContinuousGesture(metapatch_param_coords_t coords) override;
    void updateContinuousGesture(metapatch_param_coords_t coords, unsigned char value) override;
    void endContinuousGesture(metapatch_param_coords_t coords) override;
    void setTransientMonitorPoint(synth_dsp_monitor_point_t point) override;
    bool populateMenuWithMappingSettingsForValueSource(juce::PopupMenu& menu, metapatch_type_value_source_t source,
                                                       bool withHeader, juce::String title) override;
    void setSimpleMatrixIsAlternate(bool alternate) override;
    bool simpleMatrixIsAlternate() const override;

    // ORVBankComponentDelegate (editor/OrvelProcessorEditorOperations.cpp).
    patch_metadata_t bankMetadataForPatch(int index) override;
    // Expects an index from 0 to LAST_BANK_INDEX; the next and previous commands test the bounds
    // before they call it.
    void bankSelectPatch(int index) override;
    int bankCurrentPatchNumber() override;
    void bankShowPopupMenuForPatch(int index, juce::MouseEvent const& event) override;
    bool bankMovePatch(int from, int to) override;
    juce::String bankExportCurrentPatchToTemporaryFile() override;

    // Whole-patch and whole-bank operations (editor/OrvelProcessorEditorOperations.cpp).
    void save();
    void renameCurrentPatch();
    void copyCurrentPatch();
    void pasteToCurrentPatch();
    void randomizeCurrentPatch();
    void unmapMatrix();
    void compactCurrentPatch();
    void autofillMatrix();
    void resetCurrentPatch();
    void importToCurrentPatch();
    void exportCurrentPatch();
    void importBank();
    void exportBank();
    bool importPatchFromFilename(juce::String const& filename);
    bool importBankFromFilename(juce::String const& filename);
    // What the choosers and dialogs end in.
    bool exportCurrentPatchToFile(const juce::File& file);
    bool exportBankToFile(const juce::File& file);
    bool renameCurrentPatchTo(const juce::String& name);
    void bankMenuItemChosen(int result);
    // Banks dropped on the window; patch files go to the view container.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // Help menu (editor/OrvelProcessorEditorMenus.cpp).
    void showAboutDialog();
    void showManual();
    // The manual's location from the settings; empty when it is not a web address.
    juce::URL manualURL();

    // The toolbar's state-button menus and the value-source menu
    // (editor/OrvelProcessorEditorMenus.cpp). Every item carries its action.
    juce::PopupMenu modeMenu();
    juce::PopupMenu tempoMenu();
    juce::PopupMenu monitorMenu();
    juce::PopupMenu polyphonyMenu();
    juce::PopupMenu mappingsMenu();
    void showInternalTempoDialog();
    void onMonitorButtonClicked();
    void onRightClickFromObjectRepresentingValueSource(metapatch_type_value_source_t source);
    juce::PopupMenu valueSourceMenu(metapatch_type_value_source_t source);
    void valueSourceMenuChosen(metapatch_type_value_source_t source, int result);

    // Tuning menus and imports (editor/OrvelProcessorEditorTuningMenu.cpp).
    juce::PopupMenu tuningsSubMenu();
    juce::PopupMenu specificTuningSubMenu(unsigned long slot);
    void setTuning(unsigned long slot, juce::String const& name, tuning_definition_t const& definition, bool flag);
    void showReferenceToneDialog(unsigned long slot);
    void importTuning(unsigned long slot);
    bool importTuningFromChosenFiles(unsigned long slot, juce::Array<juce::File> const& files);
    bool importTuningFromSYXFile(unsigned long slot, juce::File const& file);
    // In the Scala formats the .scl file lists the scale's intervals and the .kbm file maps them
    // to keys and a reference pitch, which is why this import takes two files and the SYX one a
    // single file.
    bool importTuningFromScalaFile(unsigned long slot, juce::File const& scl, juce::File const& kbm);

    // The edit path's own operations.
    void propagateUpdate(const patch_update_t& report);
    void propagateFocus();
    void transactionTimerDidTick();
    // JUCE delivers queued change messages on the message thread and may fold several into one
    // call. The handler has to read the current state and cannot count changes or rely on one call
    // for each.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void onMasterVolumeChanged(bool setKnob);
    void onViewChanged();
    void onViewButtonClicked();
    void updateToolbar();

    // Dialogs above the overlay. Each form holds the window only weakly:
    // closing the editor dismisses its dialogs and their callbacks never run.
    void showModalAboveOverlay(ORVAlertWindow* window, std::function<void(ORVAlertWindow&, int)>&& callback);
    void showModalAboveOverlay(juce::FileChooser* chooser, int flags,
                               std::function<void(juce::FileChooser const&)>&& callback,
                               juce::FilePreviewComponent* preview);
    void showModalAboveOverlay(juce::String const& title, juce::String const& message);
    // A file chooser above the overlay that calls `chosen` with the file,
    // when one was chosen; `save` asks before overwriting.
    void chooseFile(juce::String const& title, juce::File const& initial, juce::String const& pattern, bool save,
                    std::function<void(juce::File const&)> chosen);

    // What tests and the status of the window read.
    const patch_update_t& pendingReport() const { return pending; }
    bool isCoalescing() const { return coalescing; }
    metapatch_module_coords_t focusedModule() const { return focused; }
    ORVOverlay& getOverlay() { return viewContainer.overlay; }
    // The window keeps ownership. The pointer is valid only while the window lives and goes stale
    // when the look-and-feel is replaced.
    ORVLookAndFeelBase* ownLookAndFeel() const { return lookAndFeel.get(); }
    ORVColourSchemeColor accent() const { return accentColour; }
    // Null whenever the window holds no OpenGL context, so callers must test it.
    juce::OpenGLContext* openGL() const { return openGLContext.get(); }
    // The two factors are stored apart so that either can change without losing the other. A host
    // scale of 1.5 with a user scale of 1.2 gives 1.8; if the host then moves to 2.0, the result
    // is 2.4 and the user's choice is intact.
    float effectiveScale() const { return hostScale * userScale; }

    juce::MenuBarComponent& getMenuBar() { return menuBar; }
    ORVStatusBarComponent& getStatusBar() { return statusBar; }
    ORVStatusBarComponent& getToolbar() { return toolbar; }
    ORVBankComponent& getBankList() { return bankList; }
    ORVSignalComponent& getSignalView() { return signalView; }
    EditorViewContainer& getViewContainer() { return viewContainer; }
    ORVAdvancedViewComponent& getAdvancedView() { return advancedView; }
    ORVSimpleViewComponent& getSimpleView() { return simpleView; }
    // 0 gives the first scope and any other value the second.
    ORVScopeComponent& getScope(int k) { return k == 0 ? scope1 : scope2; }
    ORVCPULoadComponent& getCPULoad() { return cpuLoad; }
    // k must be from 0 to 5. The array index is unchecked, and a negative k would turn into a huge
    // size_t.
    ORVValueMeterComponent& getMeter(int k) { return meters[static_cast<size_t>(k)]; }
    ORVToolbarButton* toolbarButton(const juce::String& helpTitle);
    ORVToolbarKnob& getMasterVolumeKnob() { return masterVolumeKnob; }
    // Null until the drawing has been loaded. It is handed out as a plain Component, which a JUCE
    // Drawable is.
    juce::Component* productLogoComponent() const { return productLogo.get(); }
    juce::Component* makerLogoComponent() const { return makerLogo.get(); }
    ORVTimer& layoutTimerForTests() { return layoutTimer; }
    ORVTimer& flushTimerForTests() { return flushTimer; }
    ORVTimer& snapshotTimerForTests() { return snapshotTimer; }
    ORVTimer& patchRefreshTimerForTests() { return patchRefreshTimer; }
    ORVTimer& bankRefreshTimerForTests() { return bankRefreshTimer; }
    ORVTimer& mtsPollTimerForTests() { return mtsPollTimer; }
    synth_dsp_monitor_point_t persistentMonitorPoint() const { return persistentMonitor; }
    int openDialogCount() const;

private:
    juce::String currentPatchName() const;
    // Edits applied straight to the current patch in one undo step and one
    // collected report.
    void applyDirectly(const std::function<void(unsigned char*, patch_update_t&)>& edit);
    void undoCheckpoint();
    void updateEnables();
    void commandStatusChanged();
    void updateRenderer();
    void enableRenderer();
    void disableRenderer();
    void updateFeedbackSpeed();
    void snapshotTick();
    void clearFeedback();
    void patchRefresh();
    void bankRefresh();
    void applyScale();
    void applyMonitorPoint();
    void updateTuningText();
    void updateModeText();
    void updateTempoText();
    void updateMonitorText();
    void updatePolyphonyText();
    void configureToolbar();
    void configureMeters();
    void configureStateButtonMenus();
    void showToolbarMenu(ORVToolbarButton& button, juce::PopupMenu menu);
    void writeMapping(std::function<void(synth_mapping_t&)> const& change);
    // For writing: take the processor's stateLock first, keep it until the last write, and report
    // the edit with stateEdited() afterwards. Code that only looks should use state(), whose const
    // result rules out an accidental change.
    OrvelState_t& stateForEditing() { return processor.editableState(); }
    const OrvelState_t& state() const { return processor.currentState(); }
    // Reads the flag anew on each call, so a reference kept across a view switch would point at
    // the hidden view. The cast on one branch gives the conditional a common base type; without it
    // the two view classes would not match.
    ORVEditorView& visiblePatchView() {
        return state().inAdvancedView ? static_cast<ORVEditorView&>(advancedView) : simpleView;
    }

    // Hides the base class's member of the same name, which is only a juce::AudioProcessor&, so
    // code here reaches the plug-in's own methods without a cast. JUCE requires the processor to
    // outlive its editor.
    OrvelProcessor& processor;
    // Fonts resolve through the process's default look-and-feel; held while
    // this window lives, never this window's own.
    ORVSharedDefaultLookAndFeel sharedDefault;
    // Declared ahead of the child components and therefore destroyed after them, so no child is
    // left with a look-and-feel that is already gone.
    std::unique_ptr<ORVLookAndFeelBase> lookAndFeel;
    std::unique_ptr<juce::Drawable> makerLogo, productLogo;
    juce::Colour logoColour{juce::Colours::black};
    // Menus built in getMenuForIndex hold a bare pointer to this manager. It is declared before
    // the menu bar and the buttons, so it outlives them on destruction.
    juce::ApplicationCommandManager commandManager;
    ORVColourSchemeColor accentColour = ORVColourSchemeColorGrey;

    // Default member initialisers run in the order of declaration. Everything from here on
    // receives a window that is only partly built, so these constructors may store the reference
    // but not call into members that come later. Destruction runs in reverse, which removes the
    // views before the container that shows them.
    EditorViewContainer viewContainer{*this};
    ORVAdvancedViewComponent advancedView{*this};
    ORVSimpleViewComponent simpleView{*this};
    ORVBankComponent bankList{*this};
    ORVStatusBarComponent statusBar;
    juce::Component spacer;
    ORVStatusBarComponent toolbar;

    ORVToolbarButton saveButton{*this}, undoButton{*this}, redoButton{*this}, copyButton{*this},
        pasteButton{*this}, previousButton{*this}, nextButton{*this}, randomizeButton{*this}, resetButton{*this},
        manualButton{*this}, tuningButton{*this}, modeButton{*this}, mappingsButton{*this}, tempoButton{*this},
        monitorButton{*this}, polyphonyButton{*this}, viewButton{*this};
    // Empty in a plug-in, so each use has to test the pointer first.
    std::unique_ptr<ORVToolbarButton> audioSettingsButton; // standalone only
    ORVToolbarKnob masterVolumeKnob{*this};

    juce::MenuBarComponent menuBar;
    // JUCE components can be neither copied nor moved, so each meter is built directly in its slot
    // from its own initialiser. The array size and the number of entries must change together.
    std::array<ORVValueMeterComponent, 6> meters{ORVValueMeterComponent{*this}, ORVValueMeterComponent{*this},
                                                 ORVValueMeterComponent{*this}, ORVValueMeterComponent{*this},
                                                 ORVValueMeterComponent{*this}, ORVValueMeterComponent{*this}};
    ORVCPULoadComponent cpuLoad{*this};
    ORVScopeComponent scope1{*this}, scope2{*this};
    ORVSignalComponent signalView{*this};

    // Declared after the components and so destroyed before them, which keeps a late tick from
    // reaching a component that no longer exists.
    ORVTimer layoutTimer, flushTimer, snapshotTimer, patchRefreshTimer, bankRefreshTimer, mtsPollTimer;

    // Edit path.
    metapatch_module_coords_t focused{METAPATCH_SECTION_GENERAL, 0};
    patch_update_t pending{};
    patch_snapshot_t snapshot{};
    // Holds one copied module. data has room for 32 bytes, and length, which could count to 255,
    // must stay within that. The empty braces zero everything, so valid starts false and nothing
    // can be pasted before the first copy.
    struct {
        unsigned char data[32];
        unsigned char section;
        unsigned char length;
        bool valid;
    } clipboard{};
    // Kept in a field of its own, apart from the transient point, so a passing choice need not
    // overwrite the lasting one. persistentMonitorPoint() reports this one alone.
    synth_dsp_monitor_point_t persistentMonitor = SYNTH_DSP_MONITOR_NONE;
    synth_dsp_monitor_point_t transientMonitor = SYNTH_DSP_MONITOR_NONE;
    bool coalescing = false;
    bool feedbackRunning = false;
    bool mtsConnected = false;

    float hostScale = 1.0f, userScale = 1.0f;
    // The window owns its open dialogs, so destroying the window destroys them too.
    std::vector<std::unique_ptr<ORVAlertWindow>> dialogs;
    // A chooser opened asynchronously must stay alive until its callback has run; a local variable
    // would be destroyed, and the dialog dismissed, as soon as the opening function returned.
    std::vector<std::unique_ptr<juce::FileChooser>> choosers;
    // Listens for the creation of a context and draws nothing itself: renderOpenGL is empty
    // because JUCE paints the components into the context on its own.
    struct GLProbe : juce::OpenGLRenderer {
        explicit GLProbe(OrvelProcessorEditor& e) : editor(e) {}
        // JUCE calls this on its OpenGL thread with the new context current, which OpenGL needs
        // before it answers queries about the driver. Being off the message thread, the body must
        // not touch components directly.
        void newOpenGLContextCreated() override;
        void renderOpenGL() override {}
        void openGLContextClosing() override {}
        OrvelProcessorEditor& editor;
    } glProbe{*this};
    ORVDragOutFile dragOutFile;
    // The last member, so it is destroyed first, while glProbe, to which a context keeps only a
    // bare pointer, and the components still exist. Moving it further up would break that order.
    std::unique_ptr<juce::OpenGLContext> openGLContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrvelProcessorEditor)
};

// Returns the base type, so a caller can create the window knowing only two class names and
// without including the window's whole set of headers.
juce::AudioProcessorEditor* OrvelCreateEditor(OrvelProcessor* processor);

// The OpenGL driver's renderer name once a window has asked it; empty before.
juce::String ORVOpenGLDriverName();
