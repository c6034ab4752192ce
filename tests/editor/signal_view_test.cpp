// The signal view: its boxes and what they stand for, a short click that
// focuses and a long press that monitors (driven by the press timer's interval
// and callback, never by waiting), the marks of focus and monitoring, the
// boxes that follow the patch, the levels before and after feedback; and in
// the real window, the same press through the edit path and the engine.
#include "editor/components/look/ORVLookAndFeel.h"
#include "editor/components/views/ORVSignalComponent.h"
#include "editor_gui_support.h"
#include "fake_editor.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"

#include <algorithm>
#include <limits>

using namespace orvel_gui;

namespace {

using Box = ORVSignalComponent::ModuleComponent;

// Keeps the requested monitor points in call order, NONE included, so a test can check both the
// start and the end of monitoring and that nothing else was asked for.
struct MonitoringEditor : FakeEditor {
    std::vector<synth_dsp_monitor_point_t> monitors;
    void setTransientMonitorPoint(synth_dsp_monitor_point_t p) override { monitors.push_back(p); }
};

// The view refers to the fake editor and the look and feel, so it is declared last and destroyed
// first.
struct SignalFixture : ::testing::Test {
    MonitoringEditor fake;
    ORVLookAndFeel laf{{0, 0}};
    std::unique_ptr<ORVSignalComponent> view;

    // The view gets a native window of its own and a short run of the message loop, so that it is
    // showing and laid out before the mouse events arrive.
    void SetUp() override {
        view = std::make_unique<ORVSignalComponent>(fake);
        view->setLookAndFeel(&laf);
        view->setBounds(0, 0, 856, 80);
        view->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        view->setVisible(true);
        pump(10);
    }
    // The look and feel is detached while the view still exists, because JUCE expects no component
    // to be using a LookAndFeel when it is destroyed.
    void TearDown() override {
        view->removeFromDesktop();
        view->setLookAndFeel(nullptr);
        view.reset();
    }
    // The order is three oscillators, five effects, then main, aux, reverb, pan and out. The table
    // in EveryStageHasItsSlotAndMonitorPoint is matched to it by position, so a change here must
    // be made there too.
    std::vector<Box*> boxes() {
        std::vector<Box*> all;
        for (int k = 0; k < 3; ++k) all.push_back(&view->oscillatorBox(k));
        for (int k = 0; k < 5; ++k) all.push_back(&view->effectBox(k));
        for (Box* b : {&view->mainBox(), &view->auxBox(), &view->reverbBox(), &view->panBox(), &view->outBox()})
            all.push_back(b);
        return all;
    }
    juce::Point<int> centreOf(Box& b) { return b.getLocalBounds().getCentre(); }
    // A change report naming slots as changed in several parameters.
    static patch_update_t reportOf(std::initializer_list<metapatch_module_coords_t> slots,
                                   unsigned char byte = PATCH_UPDATE_SEVERAL) {
        // A module's byte is either the number of the one parameter that changed or
        // PATCH_UPDATE_SEVERAL. Modules not named keep the value patch_update_fill gave them.
        patch_update_t r;
        patch_update_fill(r);
        for (metapatch_module_coords_t m : slots) r[metapatch.global_index[m.section][m.slot]] = byte;
        return r;
    }
    // Writing through this pointer changes the fake's patch without telling the view. The view
    // takes notice when a report is passed to patchDidUpdate, which lets tests separate a changed
    // value from a reported one.
    unsigned char* slot(metapatch_module_coords_t m) { return metapatch_module_param(fake.patch, m); }
};

TEST_F(SignalFixture, EveryStageHasItsSlotAndMonitorPoint) {
    // Pan shares its coordinates with Main, and neither Pan nor Out has a point to monitor. The
    // other boxes each have a point of their own.
    struct Case {
        const char* title; // null: the slot's own name
        metapatch_module_coords_t coords;
        synth_dsp_monitor_point_t point;
    };
    const Case cases[] = {
        {nullptr, {METAPATCH_SECTION_OSC, 0}, SYNTH_DSP_MONITOR_OSC1},
        {nullptr, {METAPATCH_SECTION_OSC, 1}, static_cast<synth_dsp_monitor_point_t>(1)},
        {nullptr, {METAPATCH_SECTION_OSC, 2}, static_cast<synth_dsp_monitor_point_t>(2)},
        {nullptr, {METAPATCH_SECTION_FX, 0}, SYNTH_DSP_MONITOR_FX1},
        {nullptr, {METAPATCH_SECTION_FX, 1}, static_cast<synth_dsp_monitor_point_t>(4)},
        {nullptr, {METAPATCH_SECTION_FX, 2}, static_cast<synth_dsp_monitor_point_t>(5)},
        {nullptr, {METAPATCH_SECTION_FX, 3}, static_cast<synth_dsp_monitor_point_t>(6)},
        {nullptr, {METAPATCH_SECTION_FX, 4}, static_cast<synth_dsp_monitor_point_t>(7)},
        {"Main", {METAPATCH_SECTION_GENERAL, 2}, SYNTH_DSP_MONITOR_MAIN},
        {"Aux", {METAPATCH_SECTION_GENERAL, 3}, SYNTH_DSP_MONITOR_AUX},
        {"Reverb", {METAPATCH_SECTION_GENERAL, 4}, SYNTH_DSP_MONITOR_REVERB},
        {"Pan", {METAPATCH_SECTION_GENERAL, 2}, SYNTH_DSP_MONITOR_NONE},
        {"Out", {METAPATCH_SECTION_GENERAL, 0}, SYNTH_DSP_MONITOR_NONE},
    };
    const std::vector<Box*> all = boxes();
    // The rows are paired with the boxes by index, so a difference in count has to stop the test
    // before the loop reads past the table.
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t k = 0; k < all.size(); ++k) {
        const Case& c = cases[k];
        Box& b = *all[k];
        EXPECT_EQ(b.getCoords().section, c.coords.section) << k;
        EXPECT_EQ(b.getCoords().slot, c.coords.slot) << k;
        EXPECT_EQ(b.getMonitorPoint(), c.point) << k;
        if (c.title != nullptr) {
            EXPECT_EQ(b.getTitle(), c.title);
            EXPECT_TRUE(b.isPresent());
        } else {
            // The test patch is all zero: every oscillator and effect slot is empty.
            const auto& v = metapatch_type_module_list.values[metapatch.module_list_value[c.coords.section][c.coords.slot]];
            EXPECT_EQ(b.getTitle(), juce::String(v.name)) << k;
            EXPECT_FALSE(b.isPresent()) << k;
        }
        // The hint must be there exactly when the box has a point, so it is missing on Pan and
        // Out.
        EXPECT_EQ(b.getHelpText().endsWith(" (long press to monitor)"), c.point != SYNTH_DSP_MONITOR_NONE) << k;
        EXPECT_FALSE(b.getHelpTitle().isEmpty()) << k;
    }
}

TEST_F(SignalFixture, AClickShorterThanTheLongPressFocusesTheModule) {
    Box& fx = view->effectBox(2);
    Mouse mouse(*view);
    mouse.press(fx, centreOf(fx));
    // A 150 ms press: released before the 200 ms timer fires.
    ASSERT_TRUE(fx.pressTimer().isTimerRunning());
    // The interval is compared instead of waited for, which keeps the test independent of the
    // machine's speed. The next line pins the number itself, so changing the constant is noticed.
    EXPECT_EQ(fx.pressTimer().getTimerInterval(), ORVSignalComponent::LONG_PRESS_MS);
    EXPECT_EQ(ORVSignalComponent::LONG_PRESS_MS, 200);
    EXPECT_TRUE(fake.monitors.empty());
    // The release finds the timer still running, which makes this a click: it stops the timer and
    // focuses the module.
    mouse.release(fx, centreOf(fx));
    EXPECT_FALSE(fx.pressTimer().isTimerRunning());
    ASSERT_EQ(fake.focused.size(), 1u);
    EXPECT_EQ(fake.focused[0].section, METAPATCH_SECTION_FX);
    EXPECT_EQ(fake.focused[0].slot, 2);
    // Nothing was monitored; the release only makes sure of it.
    EXPECT_EQ(fake.monitors, std::vector<synth_dsp_monitor_point_t>{SYNTH_DSP_MONITOR_NONE});
}

TEST_F(SignalFixture, ALongPressMonitorsItsPointUntilTheRelease) {
    Mouse mouse(*view);
    // Both records are emptied for each box, so the lists compared below hold the calls of this
    // one press.
    for (Box* b : boxes()) {
        fake.monitors.clear();
        fake.focused.clear();
        mouse.press(*b, centreOf(*b));
        ASSERT_TRUE(b->pressTimer().isTimerRunning());
        // A 250 ms press: the timer has fired once.
        b->pressTimer().timerCallback();
        // The callback stops its own timer, so holding the button for longer does not start
        // monitoring again.
        EXPECT_FALSE(b->pressTimer().isTimerRunning());
        EXPECT_EQ(fake.monitors, std::vector<synth_dsp_monitor_point_t>{b->getMonitorPoint()}) << b->getTitle();
        mouse.release(*b, centreOf(*b));
        // Pan and Out have no point: their long press monitors none.
        EXPECT_EQ(fake.monitors,
                  (std::vector<synth_dsp_monitor_point_t>{b->getMonitorPoint(), SYNTH_DSP_MONITOR_NONE}))
            << b->getTitle();
        // A press that has become a long one must not also move the focus when it ends.
        EXPECT_TRUE(fake.focused.empty()) << b->getTitle();
    }
}

TEST_F(SignalFixture, OnlyALeftPressOfAnEnabledBoxCounts) {
    Box& osc = view->oscillatorBox(0);
    Mouse mouse(*view);
    // The third argument makes this a press with a button other than the left one, so the timer
    // must not start.
    mouse.press(osc, centreOf(osc), true);
    EXPECT_FALSE(osc.pressTimer().isTimerRunning());
    mouse.release(osc, centreOf(osc));
    // Disabling the view is enough to disable its boxes, since a JUCE component counts as enabled
    // only while its parents are.
    view->setEnabled(false);
    mouse.press(osc, centreOf(osc));
    EXPECT_FALSE(osc.pressTimer().isTimerRunning());
    mouse.release(osc, centreOf(osc));
    EXPECT_TRUE(fake.focused.empty());
    // Not even a NONE is recorded. A release whose press was refused does nothing, unlike the
    // release of a short click, which sends NONE to be sure.
    EXPECT_TRUE(fake.monitors.empty());
}

// The enabled check belongs to the press, not to the release. If the release were refused as well,
// the point would stay monitored with no button held.
TEST_F(SignalFixture, AReleaseAfterTheViewWasDisabledStillEndsMonitoring) {
    Box& osc = view->oscillatorBox(1);
    Mouse mouse(*view);
    mouse.press(osc, centreOf(osc));
    osc.pressTimer().timerCallback();
    view->setEnabled(false); // a dialog opened meanwhile
    mouse.release(osc, centreOf(osc));
    EXPECT_EQ(fake.monitors,
              (std::vector<synth_dsp_monitor_point_t>{static_cast<synth_dsp_monitor_point_t>(1), SYNTH_DSP_MONITOR_NONE}));
    EXPECT_TRUE(fake.focused.empty());
}

TEST_F(SignalFixture, MonitoringAndFocusMarkTheMatchingBoxes) {
    // The loop includes NONE itself. Pan and Out carry NONE as their point, so comparing points
    // alone would mark both whenever nothing is monitored; the expected value therefore also asks
    // for p below NONE.
    for (unsigned p = 0; p <= SYNTH_DSP_MONITOR_NONE; ++p) {
        view->monitorPointDidChange(static_cast<synth_dsp_monitor_point_t>(p));
        for (Box* b : boxes())
            EXPECT_EQ(b->isMonitored(), p < SYNTH_DSP_MONITOR_NONE && b->getMonitorPoint() == p)
                << p << " " << b->getTitle();
    }
    view->moduleDidFocus({METAPATCH_SECTION_GENERAL, 2});
    EXPECT_TRUE(view->mainBox().isFocused());
    EXPECT_TRUE(view->panBox().isFocused()); // the pan lives in the main mix
    EXPECT_FALSE(view->auxBox().isFocused());
    view->moduleDidFocus({METAPATCH_SECTION_OSC, 1});
    // A new focus takes the mark away from the boxes that had it, here Main and Pan.
    for (Box* b : boxes()) EXPECT_EQ(b->isFocused(), b == &view->oscillatorBox(1)) << b->getTitle();
    view->moduleDidFocus({METAPATCH_SECTION_MOD, 1}); // no box
    for (Box* b : boxes()) EXPECT_FALSE(b->isFocused()) << b->getTitle();
}

TEST_F(SignalFixture, BoxesFollowTheSlotsModuleTypes) {
    struct Case {
        metapatch_module_coords_t coords;
        unsigned char type;
        unsigned char reportByte;
        bool present;
    };
    const Case cases[] = {
        {{METAPATCH_SECTION_OSC, 0}, metapatch_type_osc_type_sawtooth, PATCH_UPDATE_SEVERAL, true},
        {{METAPATCH_SECTION_OSC, 1}, 60, PATCH_UPDATE_SEVERAL, true},
        {{METAPATCH_SECTION_OSC, 1}, 61, PATCH_UPDATE_SEVERAL, false}, // past the types
        {{METAPATCH_SECTION_OSC, 2}, metapatch_type_osc_type_sine, 3, false}, // one parameter: not refreshed
        {{METAPATCH_SECTION_FX, 0}, 35, PATCH_UPDATE_SEVERAL, true},
        {{METAPATCH_SECTION_FX, 4}, 36, PATCH_UPDATE_SEVERAL, false},
        {{METAPATCH_SECTION_FX, 1}, 0, PATCH_UPDATE_SEVERAL, false},
    };
    // The rows build on each other. Oscillator 1 is first filled with type 60 and then loses its
    // module to type 61. Oscillator 2 has a sine in the patch, yet its box stays empty because the
    // report names parameter 3 and not the type.
    for (const Case& c : cases) {
        slot(c.coords)[0] = c.type;
        view->patchDidUpdate(reportOf({c.coords}, c.reportByte));
        Box& b = c.coords.section == METAPATCH_SECTION_OSC ? view->oscillatorBox(c.coords.slot)
                                                           : view->effectBox(c.coords.slot);
        EXPECT_EQ(b.isPresent(), c.present) << int(c.coords.section) << "/" << int(c.type);
        const metapatch_section_t& s = metapatch_section[c.coords.section];
        // A filled box shows the name of its module type and an empty one the name of its slot.
        // The type table is read for present rows only, since types 61 and 36 lie past its end.
        const juce::String expected =
            c.present ? juce::String(s.modules[c.type].name)
                      : juce::String(metapatch_type_module_list.values[metapatch.module_list_value[c.coords.section]
                                                                                                  [c.coords.slot]]
                                         .name);
        EXPECT_EQ(b.getTitle(), expected) << int(c.coords.section) << "/" << int(c.type);
    }
}

TEST_F(SignalFixture, EffectBoxesSitOnTheirBus) {
    // The stereo rotary speaker reads main, aux or both.
    const metapatch_module_coords_t fx{METAPATCH_SECTION_FX, 1};
    // The type has to be in place and reported first: the input parameter gets its meaning from
    // it, and the reports in the loop name parameter 1 alone.
    slot(fx)[0] = metapatch_type_fx_type_rotary_speaker_stereo;
    view->patchDidUpdate(reportOf({fx}));
    // The main row lies above the aux row, so an effect on both buses reaches from the top of the
    // first to the bottom of the second.
    const juce::Rectangle<int> mainRow = view->mainBox().getBounds(), auxRow = view->auxBox().getBounds();
    struct Case {
        unsigned char input; // parameter 1
        unsigned bus;
        int top, bottom;
    };
    const Case cases[] = {
        {1, ORVSignalComponent::BUS_MAIN, mainRow.getY(), mainRow.getBottom()},
        {2, ORVSignalComponent::BUS_AUX, auxRow.getY(), auxRow.getBottom()},
        {0, ORVSignalComponent::BUS_BOTH, mainRow.getY(), auxRow.getBottom()},
    };
    for (const Case& c : cases) {
        slot(fx)[1] = c.input;
        view->patchDidUpdate(reportOf({fx}, 1)); // only the bus changed
        EXPECT_EQ(view->busType(1), c.bus) << int(c.input);
        EXPECT_EQ(view->effectBox(1).getY(), c.top) << int(c.input);
        EXPECT_EQ(view->effectBox(1).getBottom(), c.bottom) << int(c.input);
    }
    // A report of another parameter leaves the bus as it was.
    slot(fx)[1] = 1;
    // The patch now says main, but the report names parameter 3, so the bus stays at BOTH from the
    // last row of the table.
    view->patchDidUpdate(reportOf({fx}, 3));
    EXPECT_EQ(view->busType(1), ORVSignalComponent::BUS_BOTH);
    // An empty slot has no bus and spans both rows.
    EXPECT_EQ(view->busType(0), ORVSignalComponent::BUS_NONE);
    EXPECT_EQ(view->effectBox(0).getY(), mainRow.getY());
    EXPECT_EQ(view->effectBox(0).getBottom(), auxRow.getBottom());
}

TEST_F(SignalFixture, BeforeFeedbackTheLevelsAreTheOscillatorGains) {
    // The first three parameters of each mix are the gains of the three oscillators, from 0 to
    // 127, and are shown as a share of 127: 64 gives about 0.504.
    unsigned char* mixMain = slot({METAPATCH_SECTION_GENERAL, 2});
    unsigned char* mixAux = slot({METAPATCH_SECTION_GENERAL, 3});
    mixMain[0] = 127;
    mixMain[2] = 64;
    mixAux[1] = 32;
    // The report names one parameter of the main mix, yet the third main gain and the second aux
    // gain are checked too: a change in a mix reads the gains of both again.
    view->patchDidUpdate(reportOf({{METAPATCH_SECTION_GENERAL, 2}}, 0));
    EXPECT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_OSC_MAIN), 1.0f);
    EXPECT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_OSC_MAIN + 2), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_OSC_AUX + 1), 32.0f / 127.0f);
    // A change elsewhere leaves them.
    mixMain[0] = 0;
    // The patch already holds 0 for this gain, but an oscillator's report does not make the view
    // read the mixes, so the level stays at 1.
    view->patchDidUpdate(reportOf({{METAPATCH_SECTION_OSC, 0}}));
    EXPECT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_OSC_MAIN), 1.0f);
    // A report from the aux mix is enough to bring in the main gain that was changed earlier.
    view->patchDidUpdate(reportOf({{METAPATCH_SECTION_GENERAL, 3}}, 1));
    EXPECT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_OSC_MAIN), 0.0f);

    // Once feedback arrives the patch no longer moves them ...
    patch_snapshot_t snapshot{};
    // The empty snapshot moves no level, but from here on the levels belong to the feedback and no
    // longer to the patch.
    view->updateFeedbackWithSnapshot(snapshot); // without levels: only seen
    EXPECT_TRUE(view->hasSeenFeedback());
    mixMain[0] = 100;
    view->patchDidUpdate(reportOf({{METAPATCH_SECTION_GENERAL, 2}}));
    EXPECT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_OSC_MAIN), 0.0f);
    // ... until it is cleared, which shows the patch's gains again.
    float audio[SYNTH_DSP_SIGNAL_LEVELS] = {};
    audio[SYNTH_DSP_LEVEL_REVERB] = 0.8f;
    view->updateBackgroundFromSnapshotAudio(audio);
    ASSERT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_REVERB), 0.8f);
    // Clearing does two things: it drops the measured levels, so the reverb falls from 0.8 to 0,
    // and it reads the gains again, so the 100 written while feedback was on shows up as 100/127,
    // about 0.787.
    view->clearFeedback();
    EXPECT_FALSE(view->hasSeenFeedback());
    EXPECT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_REVERB), 0.0f);
    EXPECT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_OSC_MAIN), 100.0f / 127.0f);
}

TEST_F(SignalFixture, FeedbackLevelsMoveInStepsOfMoreThanATenth) {
    // Each row gives the level already shown, the level that arrives and the level shown
    // afterwards. A step of 0.1 is left out and a step of 0.2 is taken, except that a fall to zero
    // is always taken so that no box stays lit in silence.
    struct Case {
        float before, arriving, stored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.5f, 0.6f, 0.5f},  // one step: jitter
        {0.5f, 0.4f, 0.5f},
        {0.5f, 0.7f, 0.7f},  // two steps
        {0.5f, 0.2f, 0.2f},
        {0.1f, 0.0f, 0.0f},  // silence always shows
        {0.0f, 0.1f, 0.0f},
        {0.0f, 1.0f, 1.0f},
        {0.6f, nan, 0.0f},   // not a number reads as silence
        {0.0f, 7.0f, 1.0f},  // beyond full scale: full
    };
    for (const Case& c : cases) {
        float audio[SYNTH_DSP_SIGNAL_LEVELS] = {};
        // Returns the main level to zero, as the fake's patch has no gains, so no row depends on
        // the one before.
        view->clearFeedback();
        // Reach the level `before` from silence (any jump of two steps is taken).
        audio[SYNTH_DSP_LEVEL_MAIN] = c.before;
        view->updateBackgroundFromSnapshotAudio(audio);
        // From silence, 0.5 and 0.6 are taken at once, while 0.1 is a single step and leaves the
        // level at zero.
        ASSERT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_MAIN), c.before > 0.1f ? c.before : 0.0f);
        if (c.before == 0.1f) {
            // One step up from silence is ignored: arrive through 0.3.
            audio[SYNTH_DSP_LEVEL_MAIN] = 0.3f;
            view->updateBackgroundFromSnapshotAudio(audio);
            // Going from 0.3 down to 0.1 is two steps, so this one is taken and the row can start
            // from 0.1.
            audio[SYNTH_DSP_LEVEL_MAIN] = 0.1f;
            view->updateBackgroundFromSnapshotAudio(audio);
            ASSERT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_MAIN), 0.1f);
        }
        // The count is read after the level has been prepared, so the comparison below sees only
        // the repaint caused by the arriving value.
        const int repaints = view->backgroundRepaints();
        const float prior = view->level(SYNTH_DSP_LEVEL_MAIN);
        audio[SYNTH_DSP_LEVEL_MAIN] = c.arriving;
        view->updateBackgroundFromSnapshotAudio(audio);
        EXPECT_FLOAT_EQ(view->level(SYNTH_DSP_LEVEL_MAIN), c.stored) << c.before << " -> " << c.arriving;
        // The background repaints exactly when a level changed.
        EXPECT_EQ(view->backgroundRepaints() > repaints, c.stored != prior)
            << c.before << " -> " << c.arriving;
    }
}

// Puts a filled box, a focused box, a monitored box and empty boxes into one picture, so that each
// way of drawing runs at least once.
TEST_F(SignalFixture, PaintsEveryBoxStateWithoutFault) {
    slot({METAPATCH_SECTION_OSC, 0})[0] = metapatch_type_osc_type_sawtooth;
    view->patchDidUpdate(reportOf({{METAPATCH_SECTION_OSC, 0}}));
    view->moduleDidFocus({METAPATCH_SECTION_OSC, 0});
    view->monitorPointDidChange(SYNTH_DSP_MONITOR_REVERB);
    float audio[SYNTH_DSP_SIGNAL_LEVELS];
    std::fill(std::begin(audio), std::end(audio), 1.0f);
    view->updateBackgroundFromSnapshotAudio(audio);
    // This picture is taken with every level at 1.
    const juce::Image quiet = view->createComponentSnapshot(view->getLocalBounds(), true, 1.0f);
    view->clearFeedback();
    // This one is taken after the clear, with the levels back at the patch's gains, which are all
    // zero here.
    const juce::Image loud = view->createComponentSnapshot(view->getLocalBounds(), true, 1.0f);
    // The background moved with the levels: the two pictures differ.
    bool differ = false;
    // Both loops stop at the first pixel that differs, as one is enough.
    for (int y = 0; y < quiet.getHeight() && !differ; ++y)
        for (int x = 0; x < quiet.getWidth() && !differ; ++x) differ = quiet.getPixelAt(x, y) != loud.getPixelAt(x, y);
    EXPECT_TRUE(differ);
    // A strip narrower than its boxes lays out without negative sizes.
    view->setSize(40, 10);
    // All thirteen boxes have to share a strip 40 pixels wide and 10 high, where taking gaps away
    // from the room could go below zero.
    for (Box* b : boxes()) {
        EXPECT_GE(b->getWidth(), 0);
        EXPECT_GE(b->getHeight(), 0);
    }
}

//==============================================================================
// In the window.

struct SignalInWindow : EditorWindowTest {};

TEST_F(SignalInWindow, PressesFocusAndMonitorThroughTheWindow) {
    ORVSignalComponent& view = editor->getSignalView();
    Box& osc = view.oscillatorBox(0);
    const juce::Point<int> at = osc.getLocalBounds().getCentre();
    // The button's text tells which point is monitored. Reading it here shows that the press went
    // through the real editor and back, where the fixture above only records the request.
    ORVToolbarButton& monitor = *editor->toolbarButton("Monitor");
    Mouse mouse = window->mouse();

    mouse.press(osc, at);
    osc.pressTimer().timerCallback(); // held past the long press
    // The box is marked through the same round trip, so the text and the mark must agree both
    // during the press and after it.
    EXPECT_EQ(monitor.getText(), "OSC1");
    EXPECT_TRUE(osc.isMonitored());
    mouse.release(osc, at);
    EXPECT_EQ(monitor.getText(), "OFF");
    EXPECT_FALSE(osc.isMonitored());
    // As with the fake editor, a long press leaves the focus where it was.
    EXPECT_NE(editor->focusedModule().section, METAPATCH_SECTION_OSC);

    Box& fx = view.effectBox(1);
    // Press and release follow each other without the timer's callback being run, so this is a
    // short click.
    mouse.click(fx, fx.getLocalBounds().getCentre());
    EXPECT_EQ(editor->focusedModule().section, METAPATCH_SECTION_FX);
    EXPECT_EQ(editor->focusedModule().slot, 1);
    EXPECT_TRUE(fx.isFocused());
    EXPECT_FALSE(osc.isFocused());
    EXPECT_EQ(monitor.getText(), "OFF");
}

TEST_F(SignalInWindow, ShowsTheEnginesLevelsAndTheOpenedPatch) {
    ORVSignalComponent& view = editor->getSignalView();
    // The first bank patch plays its first oscillator.
    EXPECT_TRUE(view.oscillatorBox(0).isPresent());
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    // The note has to be rendered before a snapshot is taken, because the levels come from audio
    // the engine has processed. Twenty blocks give the sound time to reach the output.
    renderBlocks(*window->processor, 20, midi);
    // Runs the timer's work directly, so the snapshot reaches the view without waiting for the
    // interval.
    editor->snapshotTimerForTests().timerCallback();
    EXPECT_TRUE(view.hasSeenFeedback());
    // The sum is tested because the patch may send its oscillator to either bus.
    EXPECT_GT(view.level(SYNTH_DSP_LEVEL_OSC_MAIN) + view.level(SYNTH_DSP_LEVEL_OSC_AUX), 0.0f);
    EXPECT_GT(view.level(SYNTH_DSP_LEVEL_OUT_LEFT), 0.0f);
    // Switching feedback off clears it.
    editor->setFeedbackSpeed(ORVFeedbackSpeedOff);
    EXPECT_FALSE(view.hasSeenFeedback());
    // The note has not been released, so the zero comes from the clearing and not from the sound
    // dying away.
    EXPECT_FLOAT_EQ(view.level(SYNTH_DSP_LEVEL_OUT_LEFT), 0.0f);
}

} // namespace
