// The parameter widgets, the value and mapping menus and the toolbar knob, in
// a real window, driven by mouse events through the window's peer.
#include <cstring>
#include <typeinfo>

#include "editor/components/params/ORVParamCheckbox.h"
#include "editor/components/params/ORVParamDestinationSelector.h"
#include "editor/components/params/ORVParamKnob.h"
#include "editor/components/params/ORVParamSelector.h"
#include "editor/components/params/ORVParamSpinner.h"
#include "editor/components/params/ORVParamSwitchbox.h"
#include "editor/components/params/ORVPopupMenus.h"
#include "editor/components/toolbar/ORVToolbarKnob.h"
#include "editor_gui_support.h"
#include "fake_editor.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"

using namespace orvel_gui;

namespace {

// Puts one widget in a real top-level window so that it can receive mouse events through the peer.
// The stage holds a reference to the child and does not own it, so the widget must be declared
// before the stage; the stage then goes first when the test ends. The default bounds make a 40 by
// 40 widget whose centre is {20, 20}, the point where most knob tests press.
class WidgetStage : public juce::Component {
public:
    explicit WidgetStage(juce::Component& child, juce::Rectangle<int> at = {20, 20, 40, 40}) {
        setLookAndFeel(&laf);
        setSize(400, 200);
        addAndMakeVisible(child);
        child.setBounds(at);
        // The child is added and placed before the window exists, so the first paint and the first
        // mouse event already find it at its final bounds.
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
        // Runs the message loop briefly, because a new window needs its pending messages handled
        // before events are sent to it.
        pump(10);
    }
    ~WidgetStage() override {
        removeFromDesktop();
        // laf is a member, so it is destroyed before the juce::Component base. The base must no
        // longer point at it by then, and children that inherit it from the stage lose it here
        // too.
        setLookAndFeel(nullptr);
    }
    ORVLookAndFeel laf{{0, 0}};
};

// A fake editor whose patch bytes start as the default patch, for tests that look up real
// parameters. A plain FakeEditor serves the tests that need no default module types in the slots.
struct DefaultPatchEditor : FakeEditor {
    DefaultPatchEditor() {
        const patch_t p = patch_default();
        std::memcpy(patch, p.param, sizeof p.param);
    }
    // Dereferences without a check, so the module type now in the slot must have the parameter.
    // For an empty slot patch_param gives null, as a test further down relies on.
    unsigned char& byte(metapatch_param_coords_t c) { return *patch_param(patch, c); }
    // Returns the parameter bytes of mapping slot m, counted from 0, to be indexed with the
    // METAPATCH_MAPPING_ constants. Writing here changes the patch directly and records no push
    // and no undo step.
    unsigned char* mapping(unsigned m) {
        return metapatch_module_param(patch, {METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(m)});
    }
};

// Looks up the descriptor for the module type that the patch has in that slot. A miss is reported
// as a test failure but does not stop the test, so the caller still gets a valid reference, to a
// static empty descriptor.
const metapatch_param_t& paramAt(const unsigned char* patch, metapatch_param_coords_t c) {
    static const metapatch_param_t none{};
    const metapatch_param_t* p = metapatch_param(patch, c);
    EXPECT_NE(p, nullptr);
    return p != nullptr ? *p : none;
}

// The parameter under test in most cases. Tests that build their own descriptor also use these
// coordinates, simply as a byte to write to.
constexpr metapatch_param_coords_t VOLUME{METAPATCH_SECTION_GENERAL, 0, 0, 0};

// Does not descend into submenus: a submenu shows up as the text of its own entry, such as "Go
// to...".
juce::StringArray topLevelItems(const juce::PopupMenu& menu) {
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) items.add(it.getItem().text);
    return items;
}

// Walks into submenus and returns the IDs in menu order. ID 0 is skipped because JUCE uses it for
// "nothing chosen", and entries that merely open a submenu carry it by default. With ticked set,
// only the marked entries count, which lets a test demand exactly one tick or none.
std::vector<int> itemIds(const juce::PopupMenu& menu, bool ticked = false) {
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID != 0 && (!ticked || it.getItem().isTicked)) ids.push_back(it.getItem().itemID);
    return ids;
}

// ---------------------------------------------------------------------------
// Widget choice.

enum class Widget { Base, Knob, Spinner, Selector, Switchbox, Checkbox };

// One widget class and the value types that must produce it.
struct WidgetGroup {
    Widget widget;
    std::vector<const metapatch_type_t*> types;
};

// The expected result of ORVMakeParamComponent for each value type. Base does not appear, since it
// is what a parameter without a type gets. A type newly used by a catalogue parameter has to be
// added here, or the coverage loop of the first test fails.
const WidgetGroup widgetsByType[] = {
    {Widget::Spinner,
     {&metapatch_type_arpeggiator_repeats, &metapatch_type_sequencer_steps, &metapatch_type_string_resonator_voice_count,
      &metapatch_type_modal_resonator_voice_count}},
    {Widget::Checkbox, {&metapatch_type_boolean}},
    {Widget::Switchbox,
     {&metapatch_type_curve_type, &metapatch_type_artin_sub_waveform, &metapatch_type_artin_sync_waveform,
      &metapatch_type_bus, &metapatch_type_glide_type, &metapatch_type_polarity_change, &metapatch_type_smooth_shape}},
    {Widget::Selector,
     {&metapatch_type_arpeggiator_enabled, &metapatch_type_arpeggiator_mode, &metapatch_type_arpeggiator_time,
      &metapatch_type_artin_fm_topology, &metapatch_type_artin_x3_waveform, &metapatch_type_artin_zpdf_mode,
      &metapatch_type_audio_source, &metapatch_type_bus_with_both, &metapatch_type_calculate_operation,
      &metapatch_type_color, &metapatch_type_compressor_lookahead, &metapatch_type_filter_ladder_mode,
      &metapatch_type_filter_svf_mode, &metapatch_type_fx_type, &metapatch_type_gate_output,
      &metapatch_type_gate_source, &metapatch_type_lfo_shape, &metapatch_type_logical_operation,
      &metapatch_type_mod_type, &metapatch_type_modal_resonator_quality, &metapatch_type_module_list,
      &metapatch_type_noise_gate_lookahead, &metapatch_type_noise_source, &metapatch_type_osc_type,
      &metapatch_type_overflow_behavior, &metapatch_type_oversampling, &metapatch_type_pitch_source,
      &metapatch_type_polyphony_mode, &metapatch_type_time_sync, &metapatch_type_trigger_operation,
      &metapatch_type_trigger_output, &metapatch_type_trigger_source, &metapatch_type_tuning,
      &metapatch_type_value_source, &metapatch_type_velenv_follow, &metapatch_type_windlark_preset}},
    {Widget::Knob,
     {&metapatch_type_25percent, &metapatch_type_arpeggiator_gate, &metapatch_type_arpeggiator_offset,
      &metapatch_type_arpeggiator_swing, &metapatch_type_artin_wtbl_wavetable, &metapatch_type_artin_x3_detune,
      &metapatch_type_bidirectional, &metapatch_type_bitcrusher_depth, &metapatch_type_bitcrusher_reduction,
      &metapatch_type_booster_amount, &metapatch_type_bouncing_ball_initial_height, &metapatch_type_bus_balance,
      &metapatch_type_cellular_automaton_cell, &metapatch_type_cellular_automaton_initial_state,
      &metapatch_type_cellular_automaton_rule, &metapatch_type_chaotic_map_equation,
      &metapatch_type_chorus_modulation_amount, &metapatch_type_chorus_rate, &metapatch_type_chorus_time,
      &metapatch_type_compressor_attack_time, &metapatch_type_compressor_knee_width,
      &metapatch_type_compressor_makeup_gain, &metapatch_type_compressor_ratio,
      &metapatch_type_compressor_release_time, &metapatch_type_compressor_threshold, &metapatch_type_counter_steps,
      &metapatch_type_curve_amount, &metapatch_type_debounce_time, &metapatch_type_default,
      &metapatch_type_delay_time, &metapatch_type_envelope_fade, &metapatch_type_envelope_shape,
      &metapatch_type_envelope_time, &metapatch_type_envelope_time_influence,
      &metapatch_type_euclidean_sequencer_proportion, &metapatch_type_euclidean_sequencer_steps,
      &metapatch_type_filter_cutoff, &metapatch_type_fm_operator_scale, &metapatch_type_fx_dry_wet,
      &metapatch_type_gain, &metapatch_type_glide_time, &metapatch_type_hexadecimal_sequencer_digit,
      &metapatch_type_keyfollow, &metapatch_type_lerp_amount, &metapatch_type_lfo_fade, &metapatch_type_lfo_rate,
      &metapatch_type_logistic_map_r, &metapatch_type_macro, &metapatch_type_mapping_amount,
      &metapatch_type_morph_amount, &metapatch_type_noise_gate_attack_time, &metapatch_type_noise_gate_hold_time,
      &metapatch_type_noise_gate_hysteresis, &metapatch_type_noise_gate_release_time, &metapatch_type_pan,
      &metapatch_type_param, &metapatch_type_pitch_absolute, &metapatch_type_pitch_absolute_nomap,
      &metapatch_type_pitch_fine, &metapatch_type_pitch_fine_nomap, &metapatch_type_pitch_octave,
      &metapatch_type_pitch_semitone, &metapatch_type_pitch_semitone_nomap, &metapatch_type_pitch_shifter_time,
      &metapatch_type_pitch_temperament, &metapatch_type_slow_envelope_time, &metapatch_type_slow_lfo_period,
      &metapatch_type_smooth_rise_fall, &metapatch_type_split3_select, &metapatch_type_tent_map_mu,
      &metapatch_type_tonewheel_organ_drawbar, &metapatch_type_va_waveform, &metapatch_type_velenv_velocity,
      &metapatch_type_volume}},
};

// Finds the concrete class by trying the casts in turn. A component that matches none of them
// counts as Base, so a new widget class needs its own line here or it would be mistaken for the
// plain base.
Widget widgetOf(const ORVParamComponent& c) {
    if (dynamic_cast<const ORVParamKnob*>(&c)) return Widget::Knob;
    if (dynamic_cast<const ORVParamSpinner*>(&c)) return Widget::Spinner;
    if (dynamic_cast<const ORVParamSelector*>(&c)) return Widget::Selector;
    if (dynamic_cast<const ORVParamSwitchbox*>(&c)) return Widget::Switchbox;
    if (dynamic_cast<const ORVParamCheckbox*>(&c)) return Widget::Checkbox;
    return Widget::Base;
}

// Compares addresses, not contents: the catalogue's parameters and the table must point at the
// same type objects.
bool inTable(const metapatch_type_t* type) {
    for (const WidgetGroup& g : widgetsByType)
        for (const metapatch_type_t* t : g.types)
            if (t == type) return true;
    return false;
}

// Checks both directions: each listed type yields its widget, and each type found in the catalogue
// is listed. Without the second half, a new type could fall through to some default widget
// unnoticed.
TEST(ParamWidgets, EachValueTypeGetsItsWidget) {
    FakeEditor fake;
    for (const WidgetGroup& g : widgetsByType)
        for (const metapatch_type_t* type : g.types) {
            // A descriptor with just the type and some text is built by hand, so that the choice
            // of widget depends on nothing else.
            metapatch_param_t p{};
            p.name = p.description = "p";
            p.type = type;
            const auto widget = ORVMakeParamComponent(fake, VOLUME, p);
            EXPECT_EQ(widgetOf(*widget), g.widget) << type->id;
        }
    // A null type must not be dereferenced by the factory; it gives the plain base component.
    metapatch_param_t untyped{};
    EXPECT_EQ(widgetOf(*ORVMakeParamComponent(fake, VOLUME, untyped)), Widget::Base);
    // The table covers every type a parameter of the catalogue uses.
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s)
        for (unsigned t = 0; t < metapatch_section[s].type_count; ++t) {
            const metapatch_module_t& m = metapatch_section[s].modules[t];
            // Parameters without a type are passed over, as the untyped case above already covers
            // them.
            for (unsigned j = 0; j < m.param_count; ++j)
                if (m.params[j].type != nullptr) {
                    EXPECT_TRUE(inTable(m.params[j].type)) << m.id << " " << j;
                }
        }
}

// ---------------------------------------------------------------------------
// Base: change reports and help.

class Recorder : public ORVParamComponent {
public:
    using ORVParamComponent::ORVParamComponent;
    // Replaces the display code with a log, so a test can see both whether a report led to a
    // refresh and which value and parameter number it carried.
    void update(unsigned char value, int param) override { updates.emplace_back(value, param); }
    std::vector<std::pair<int, int>> updates;
};

// A report holds one byte per module, found by its global index. That byte is either a parameter
// number or one of the markers for "unchanged" and "several". The widget stands for parameter 2,
// so 2 and "several" refresh it, while 3, 31 and "unchanged" do not.
TEST(ParamWidgets, ChangeReportsRefreshOnlyTheNamedParameter) {
    DefaultPatchEditor fake;
    const metapatch_param_coords_t cutoff{METAPATCH_SECTION_GENERAL, 1, 2, 0};
    fake.byte(cutoff) = 77;
    Recorder widget(fake, cutoff, paramAt(fake.patch, cutoff));
    // Translates section and slot into the position of this module's byte in the report.
    const unsigned global = metapatch.global_index[cutoff.section][cutoff.slot];
    struct Case {
        unsigned char byte;
        bool refreshes;
    };
    for (const Case c : {Case{PATCH_UPDATE_UNCHANGED, false}, Case{2, true}, Case{3, false},
                         Case{PATCH_UPDATE_SEVERAL, true}, Case{31, false}}) {
        widget.updates.clear();
        patch_update_t report;
        // Without a value argument the fill is the neutral report, so the byte set next is the
        // single difference.
        patch_update_fill(report);
        report[global] = c.byte;
        widget.patchDidUpdate(report);
        ASSERT_EQ(widget.updates.size(), c.refreshes ? 1u : 0u) << int(c.byte);
        if (c.refreshes) {
            // 77 is the patch byte set at the start and 2 the parameter number: the value is read
            // from the patch, as the report carries no values.
            EXPECT_EQ(widget.updates[0], std::make_pair(77, 2));
        }
    }
    // Another slot's report leaves it alone.
    patch_update_t other;
    patch_update_fill(other);
    // This byte belongs to a different module. Even the strongest marker there must not reach a
    // widget whose own byte is neutral.
    other[global + 1] = PATCH_UPDATE_SEVERAL;
    widget.updates.clear();
    widget.patchDidUpdate(other);
    EXPECT_TRUE(widget.updates.empty());
}

// A slot's module type can change while a widget for a high parameter number still exists. The
// report says "several", which would normally refresh the widget, but the patch has no byte for
// parameter 19, so update() must not be called at all.
TEST(ParamWidgets, AModuleTypeWithoutTheParameterLeavesTheWidgetAlone) {
    DefaultPatchEditor fake;
    const metapatch_param_coords_t high{METAPATCH_SECTION_MOD, 0, 19, 0};
    metapatch_param_t p{};
    Recorder widget(fake, high, p);
    *metapatch_module_param(fake.patch, high.module()) = 0; // an empty slot: the type parameter only
    // Establishes the precondition. If the empty slot did have a byte for this parameter, the
    // check below would test nothing.
    ASSERT_EQ(patch_param(fake.patch, high), nullptr);
    patch_update_t report;
    patch_update_fill(report, PATCH_UPDATE_SEVERAL);
    widget.patchDidUpdate(report);
    EXPECT_TRUE(widget.updates.empty());
}

// Follows the help text through enter, leave and a disabled widget. Points are relative to the
// component passed in, so {300, 150} on the stage lies well outside the 40 by 40 box.
TEST(ParamWidgets, HelpOnHoverAndNoneWhenDisabled) {
    DefaultPatchEditor fake;
    ORVParamCheckbox box(fake, VOLUME, paramAt(fake.patch, VOLUME));
    WidgetStage stage(box);
    Mouse mouse(stage);
    mouse.moveTo(box, {5, 5});
    EXPECT_EQ(fake.title, juce::String::fromUTF8(box.descriptor().name));
    mouse.moveTo(stage, {300, 150});
    EXPECT_TRUE(fake.title.isEmpty());
    box.setEnabled(false);
    // Counted from here because the earlier hover has already shown help once. A disabled box must
    // neither add to the count nor push a change on a click.
    const int shows = fake.shows;
    mouse.moveTo(box, {5, 5});
    mouse.click(box, {5, 5});
    EXPECT_EQ(fake.shows, shows);
    EXPECT_TRUE(fake.pushed.empty());
}

// ---------------------------------------------------------------------------
// Knob.

TEST(ParamKnob, DragChangeFollowsTheSpeedTable) {
    struct Case {
        float delta;
        bool shift;
        float change;
    };
    // Upward movement is negative and raises the value. The numbers fit a factor of 1 for up to 2
    // pixels, 5 from 17 pixels on and a straight line between: for 10 pixels 1 + 4 * 8 / 15 =
    // 3.1333, which times 10 is 31.333. With shift the distance is ignored and only the direction
    // counts, one step per event, or none for a delta of 0.
    const Case cases[] = {
        {1, false, -1},   {-1, false, 1},   {2, false, -2},     {-2, false, 2},         {-20, false, 100},
        {20, false, -100}, {17, false, -85}, {-10, false, 31.333336f}, {-20, true, 1}, {7, true, -1}, {0, true, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(ORVKnobDragChange(c.delta, c.shift), c.change, 1e-4f) << c.delta;
}

// One drag gesture and where it must end. Each entry of steps is a separate mouse event, which
// matters because the speed depends on the distance covered within one event: ten events of 1
// pixel move less than one event of 10.
struct KnobDrag {
    const char* name;
    unsigned char start;
    std::vector<int> steps; // pixels moved per drag event, down positive
    bool shift;
    unsigned char end;
};

class KnobDrags : public ::testing::TestWithParam<KnobDrag> {};

// Runs a whole press, drag and release through the window, then compares the knob, the patch byte
// and the undo bookkeeping.
TEST_P(KnobDrags, MoveTheValueAsTheMouseDoes) {
    const KnobDrag& c = GetParam();
    DefaultPatchEditor fake;
    fake.byte(VOLUME) = c.start;
    ORVParamKnob knob(fake, VOLUME, paramAt(fake.patch, VOLUME));
    // The knob is told the value that the patch byte was given, so that both start from the same
    // place.
    knob.update(c.start, VOLUME.param);
    WidgetStage stage(knob);
    Mouse mouse(stage);
    mouse.holdKeys(c.shift ? juce::ModifierKeys::shiftModifier : 0);
    int y = 20;
    mouse.press(knob, {20, y});
    // y accumulates over the steps, since mouse positions are absolute within the knob while steps
    // are relative. It may leave the knob's bounds; JUCE keeps sending drags to the component
    // where the button went down.
    for (int step : c.steps) mouse.dragTo(knob, {20, y += step});
    mouse.release(knob, {20, y});
    mouse.holdKeys({});
    EXPECT_EQ(knob.getValue(), c.end);
    EXPECT_EQ(fake.byte(VOLUME), c.end);
    // However many values it passed through, a drag is one undo step.
    EXPECT_EQ(fake.undoSteps, c.end == c.start ? 0 : 1);
    // Coalescing has to be switched off again by the release. If it stayed on, the next unrelated
    // edit would be merged into this undo step.
    EXPECT_FALSE(fake.coalescing);
    EXPECT_EQ(fake.gestureBegins, fake.gestureEnds);
}

// Traced through the speed factors: 10 with one event of -20 gives 10 + 100 = 110, and 60 would
// give 160, held at 127. With shift, two events up and one down give 60 + 1 + 1 - 1 = 61. From
// 127, -5 changes nothing, 3 pixels down take about 3.8 and two single pixels take 2, so about
// 121.2 is left and 121 is shown. The overshoot past the limit is not remembered.
INSTANTIATE_TEST_SUITE_P(
    Cases, KnobDrags,
    ::testing::Values(KnobDrag{"OnePixelEventsMoveOnePerPixel", 60, std::vector<int>(10, -1), false, 70},
                      KnobDrag{"DownDecreases", 60, std::vector<int>(5, 1), false, 55},
                      KnobDrag{"TwentyPixelsInOneEventMoveAHundred", 10, {-20}, false, 110},
                      KnobDrag{"FastUpClamps", 60, {-20}, false, 127},
                      KnobDrag{"FastDownClamps", 60, {20}, false, 0},
                      KnobDrag{"ShiftMovesOnePerEvent", 60, {-20, -20, 5}, true, 61},
                      KnobDrag{"StartingAtTheLimitStillOneStep", 127, {-5, 3, 1, 1}, false, 121},
                      KnobDrag{"AtTheLimitNothingIsPushed", 127, {-3, -3}, false, 127}),
    [](const auto& info) { return std::string(info.param.name); });

// Separates three counts that are easy to confuse: 40 pushes, one per changed value; 40 gesture
// updates between one begin and one end; and a single undo step, because the pushes are coalesced.
TEST(ParamKnob, AFortyValueDragIsOneUndoStepAndOneGesture) {
    DefaultPatchEditor fake;
    fake.byte(VOLUME) = 20;
    ORVParamKnob knob(fake, VOLUME, paramAt(fake.patch, VOLUME));
    knob.update(20, VOLUME.param);
    WidgetStage stage(knob);
    Mouse mouse(stage);
    mouse.press(knob, {20, 20});
    for (int k = 1; k <= 40; ++k) {
        mouse.dragTo(knob, {20, 20 - k});
        // If this 0 were taken over, the drag would continue from 0 and could not end at 20 + 40 =
        // 60.
        knob.update(0, VOLUME.param); // a change report while dragging is ignored
    }
    EXPECT_TRUE(knob.isBubbleShown());
    mouse.release(knob, {20, -20});
    EXPECT_EQ(knob.getValue(), 60);
    EXPECT_EQ(fake.pushed.size(), 40u);
    EXPECT_EQ(fake.undoSteps, 1);
    EXPECT_EQ(fake.gestureBegins, 1);
    EXPECT_EQ(fake.gestureUpdates, 40);
    EXPECT_EQ(fake.gestureEnds, 1);
    EXPECT_FALSE(fake.coalescing);
    // A reset from the menu is one more.
    knob.menuItemChosen(ORVParamKnob::MENU_RESET);
    // The reset comes after the drag has closed its coalescing, so it must count as a step of its
    // own and not join the previous one.
    EXPECT_EQ(fake.undoSteps, 2);
    EXPECT_EQ(fake.byte(VOLUME), knob.descriptor().default_value);
}

// Two clicks at the same point in quick succession make a double click. The first one alone pushes
// nothing, so exactly one transaction is expected, and it is a reset and not a set to the default
// value.
TEST(ParamKnob, DoubleClickResetsAndTheBubbleShowsTheDefault) {
    DefaultPatchEditor fake;
    fake.byte(VOLUME) = 3;
    ORVParamKnob knob(fake, VOLUME, paramAt(fake.patch, VOLUME));
    knob.update(3, VOLUME.param);
    WidgetStage stage(knob);
    Mouse mouse(stage);
    mouse.click(knob, {20, 20});
    mouse.click(knob, {20, 20});
    ASSERT_EQ(fake.pushed.size(), 1u);
    EXPECT_EQ(fake.pushed[0].kind, PATCH_TRANSACTION_RESET);
    EXPECT_EQ(fake.undoSteps, 1);
    const unsigned char d = knob.descriptor().default_value;
    EXPECT_EQ(knob.getValue(), d);
    char text[256];
    // Has to be a fatal check: text is not initialised, so it may only be read below once format()
    // has reported that it wrote something.
    ASSERT_GT(knob.descriptor().type->format(text, sizeof text, d, VOLUME, fake.patch), 0);
    EXPECT_EQ(knob.bubble().getText(), juce::String::fromUTF8(text));
}

// Checks which knobs act as a value source and the number of that source. In slot 6 the sources
// count from 28 and leave out parameter 11: parameter 10 gives 28 + 10 = 38, but 12 gives 28 + 12
// - 1 = 39 and 14 gives 41. Slot 7 has no such gap at 13, which gives 28 + 13 = 41. The knob in
// slot 5 has the macro type as well and is still no source, so the type alone does not decide.
TEST(ParamKnob, MatrixKnobsStandForTheirMacros) {
    FakeEditor fake;
    struct Case {
        unsigned char slot, param;
        bool source;
        int value;
    };
    const Case cases[] = {{6, 0, true, 28},   {6, 10, true, 38},  {6, 11, false, 0}, {6, 12, true, 39},
                          {6, 14, true, 41},  {7, 0, true, 28},   {7, 13, true, 41}, {5, 0, false, 0}};
    for (const Case& c : cases) {
        metapatch_param_t p{};
        p.type = c.param == 11 && c.slot == 6 ? &metapatch_type_default : &metapatch_type_macro;
        ORVParamKnob knob(fake, {METAPATCH_SECTION_GENERAL, c.slot, c.param, 0}, p);
        EXPECT_EQ(knob.standsForValueSource(), c.source) << int(c.slot) << " " << int(c.param);
        // The source number is compared just for knobs that stand for one; for the others it has
        // no expected value.
        if (c.source) {
            EXPECT_EQ(knob.valueSource(), c.value) << int(c.slot) << " " << int(c.param);
        }
    }
}

// The menu is rebuilt from the patch at each call, so its entries follow the mapping bytes written
// between the checks. A mapping slot is free when its source is 0; "Add mapping" needs a free
// slot, and "Go to..." needs an assigned mapping that concerns the knob.
TEST(ParamKnob, MenuOffersMappingsOnlyWhileASlotIsFree) {
    DefaultPatchEditor fake;
    const metapatch_param_coords_t macro1{METAPATCH_SECTION_GENERAL, 6, 0, 0};
    ORVParamKnob source(fake, macro1, paramAt(fake.patch, macro1));
    ORVParamKnob volume(fake, VOLUME, paramAt(fake.patch, VOLUME));
    for (unsigned m = 0; m < 32; ++m) fake.mapping(m)[METAPATCH_MAPPING_SOURCE] = 0;
    EXPECT_EQ(topLevelItems(volume.buildMenu()), juce::StringArray({"Reset", "Add mapping from..."}));
    EXPECT_TRUE(topLevelItems(source.buildMenu()).contains("Add mapping to..."));
    EXPECT_FALSE(topLevelItems(source.buildMenu()).contains("Go to..."));

    // All 32 in use, and two of them about these knobs: only the jumps remain.
    for (unsigned m = 0; m < 32; ++m) fake.mapping(m)[METAPATCH_MAPPING_SOURCE] = metapatch_type_value_source_ctrl1;
    fake.mapping(4)[METAPATCH_MAPPING_SOURCE] = metapatch_type_value_source_macro1;
    // The destination is stored as a module number plus a position in that module's destination
    // list, not as a parameter number. The volume is parameter 0 but stands at position 1.
    fake.mapping(9)[METAPATCH_MAPPING_DESTINATION_MODULE] = metapatch.module_list_value[0][0];
    fake.mapping(9)[METAPATCH_MAPPING_DESTINATION_PARAM] = 1; // the general list is 32, 0, ...
    EXPECT_EQ(topLevelItems(volume.buildMenu()), juce::StringArray({"Reset", "Go to..."}));
    EXPECT_EQ(topLevelItems(source.buildMenu()), juce::StringArray({"Reset", "Go to..."}));
    // The exact list also shows that no other assigned mapping counts as aimed at the volume. A
    // jump ID is the command flag with the mapping's slot in the low bits, here 9; the remaining 1
    // belongs to Reset.
    EXPECT_EQ(itemIds(volume.buildMenu()), (std::vector<int>{1, ORVParamKnob::MENU_GO_TO_MAPPING_TO_PARAM | 9}));
    EXPECT_EQ(itemIds(source.buildMenu()), (std::vector<int>{1, ORVParamKnob::MENU_GO_TO_MAPPING_OF_SOURCE | 4}));
    // The slot is taken back out of the ID, and the editor is asked to focus that mapping.
    volume.menuItemChosen(ORVParamKnob::MENU_GO_TO_MAPPING_TO_PARAM | 9);
    ASSERT_EQ(fake.focused.size(), 1u);
    EXPECT_EQ(fake.focused[0].section, METAPATCH_SECTION_MAPPINGS);
    EXPECT_EQ(fake.focused[0].slot, 9);
}

// Adding a mapping writes several bytes of a slot, yet undo must take them back together. Both
// directions are covered: from a source to this parameter, and from a macro knob to a destination.
TEST(ParamKnob, AddingAMappingIsOneUndoStep) {
    DefaultPatchEditor fake;
    for (unsigned m = 0; m < 32; ++m) fake.mapping(m)[METAPATCH_MAPPING_SOURCE] = 0;
    fake.mapping(0)[METAPATCH_MAPPING_SOURCE] = metapatch_type_value_source_ctrl1;
    const metapatch_module_t& mappingType = metapatch_section[METAPATCH_SECTION_MAPPINGS].modules[0];

    // From a value source to the volume: slot 1 is the first free one.
    ORVParamKnob volume(fake, VOLUME, paramAt(fake.patch, VOLUME));
    (void)volume.buildMenu();
    // The low bits of the ID carry the value source. Slot 0 was given a source above, so the
    // search for a free slot has to pass over it.
    volume.menuItemChosen(ORVParamKnob::MENU_FROM_SOURCE | metapatch_type_value_source_ctrl3);
    EXPECT_EQ(fake.undoSteps, 1);
    EXPECT_FALSE(fake.coalescing);
    const unsigned char* m1 = fake.mapping(1);
    EXPECT_EQ(m1[METAPATCH_MAPPING_SOURCE], metapatch_type_value_source_ctrl3);
    EXPECT_EQ(m1[METAPATCH_MAPPING_DESTINATION_MODULE], metapatch.module_list_value[0][0]);
    EXPECT_EQ(m1[METAPATCH_MAPPING_DESTINATION_PARAM], 1);
    EXPECT_EQ(m1[METAPATCH_MAPPING_AMOUNT], 127);
    // The parameters from index 4 on must hold their defaults, so adding a mapping leaves the
    // whole slot in a defined state and not just the bytes that describe the connection.
    for (unsigned j = 4; j < mappingType.param_count; ++j) EXPECT_EQ(m1[j], mappingType.params[j].default_value) << j;
    ASSERT_EQ(fake.focused.size(), 1u);
    EXPECT_EQ(fake.focused[0].slot, 1);

    // From a macro knob to a destination: slot 2, no focus change.
    const metapatch_param_coords_t macro3{METAPATCH_SECTION_GENERAL, 6, 2, 0};
    ORVParamKnob macro(fake, macro3, paramAt(fake.patch, macro3));
    (void)macro.buildMenu();
    const int general = metapatch.module_list_value[0][0];
    // The ID packs the destination module into bits 8 to 15 and the position in its list into the
    // low byte. Shifts bind tighter than |, so no brackets are needed. The source is not in the
    // ID: it follows from the knob, here parameter 2 of slot 6, which is macro 3.
    macro.menuItemChosen(ORVParamKnob::MENU_TO_DESTINATION | general << 8 | 3);
    EXPECT_EQ(fake.undoSteps, 2);
    EXPECT_EQ(fake.mapping(2)[METAPATCH_MAPPING_SOURCE], metapatch_type_value_source_macro3);
    EXPECT_EQ(fake.mapping(2)[METAPATCH_MAPPING_DESTINATION_MODULE], general);
    EXPECT_EQ(fake.mapping(2)[METAPATCH_MAPPING_DESTINATION_PARAM], 3);
    // Still the one focus from the first half: adding from the source's side keeps the user where
    // they are.
    EXPECT_EQ(fake.focused.size(), 1u);
}

// Covers the two kinds of feedback: a macro knob shows the level of its source while some mapping
// uses it, and an ordinary knob shows the modulated value of its own byte.
TEST(ParamKnob, FeedbackShowsModulationAndSourceUse) {
    DefaultPatchEditor fake;
    for (unsigned m = 0; m < 32; ++m) fake.mapping(m)[METAPATCH_MAPPING_SOURCE] = 0;
    const metapatch_param_coords_t macro1{METAPATCH_SECTION_GENERAL, 6, 0, 0};
    ORVParamKnob knob(fake, macro1, paramAt(fake.patch, macro1));
    knob.setupForMatrixView();
    patch_snapshot_t snapshot{};
    // Entries must be set to -1 to mean "no byte". The zeros left by the initialisation would be
    // valid offsets and would point at the first byte of the patch.
    for (auto& o : snapshot.offsets) o = -1;
    snapshot.value_sources[metapatch_type_value_source_macro1] = 0.5f;
    knob.updateFeedbackWithSnapshot(snapshot);
    // The source has a level of 0.5, but no mapping uses it yet, so the knob stays inactive.
    EXPECT_FALSE(knob.isFeedbackActive());
    EXPECT_FALSE(knob.isSourceInUse());
    // Use is read from the patch: a sidechain counts.
    fake.mapping(3)[METAPATCH_MAPPING_SOURCE] = metapatch_type_value_source_ctrl1;
    fake.mapping(3)[METAPATCH_MAPPING_SIDECHAIN] = metapatch_type_value_source_macro1;
    knob.updateFeedbackWithSnapshot(snapshot);
    EXPECT_TRUE(knob.isSourceInUse());
    EXPECT_TRUE(knob.isFeedbackActive());
    // 0.5 * 127 = 63.5, cut down to 63.
    EXPECT_EQ(knob.feedbackValue(), 63);
    // A modulated byte of the volume, the last match winning.
    ORVParamKnob volume(fake, VOLUME, paramAt(fake.patch, VOLUME));
    // Snapshots identify a modulated parameter by the distance of its byte from the start of the
    // patch.
    const int16_t offset = static_cast<int16_t>(patch_param(fake.patch, VOLUME) - fake.patch);
    snapshot.offsets[2] = offset;
    snapshot.values[2] = 10;
    // The same byte is listed twice, with 10 at index 2 and 90 at index 7. The search must not
    // stop at the first match.
    snapshot.offsets[7] = offset;
    snapshot.values[7] = 90;
    volume.updateFeedbackWithSnapshot(snapshot);
    EXPECT_TRUE(volume.isFeedbackActive());
    EXPECT_EQ(volume.feedbackValue(), 90);
    EXPECT_TRUE(volume.isRepaintScheduled());
    volume.clearFeedback();
    EXPECT_FALSE(volume.isFeedbackActive());
}

// Moving onto the knob starts a timer and shows nothing yet; the bubble appears once the message
// loop has let that timer fire. The wait of up to 2000 ms is a ceiling, and pumpUntil returns as
// soon as the condition holds.
TEST(ParamKnob, HoverShowsTheBubbleAfterItsDelay) {
    DefaultPatchEditor fake;
    ORVParamKnob knob(fake, VOLUME, paramAt(fake.patch, VOLUME));
    WidgetStage stage(knob);
    Mouse mouse(stage);
    mouse.moveTo(knob, {20, 20});
    EXPECT_EQ(knob.hoverTimerForTests().getTimerInterval(), ORVParamKnob::HOVER_DELAY_MS);
    EXPECT_FALSE(knob.isBubbleShown());
    EXPECT_TRUE(pumpUntil([&] { return knob.isBubbleShown(); }, 2000));
    EXPECT_TRUE(knob.bubble().isVisible());
    mouse.moveTo(stage, {300, 150});
    EXPECT_FALSE(knob.isBubbleShown());
    // On leaving, the bubble is taken out of its parent as well as hidden, so it cannot stay
    // behind in the window.
    EXPECT_EQ(knob.bubble().getParentComponent(), nullptr);
}

// ---------------------------------------------------------------------------
// Spinner.

metapatch_type_t rangeType(unsigned char min, unsigned char max, unsigned char subKind = 0) {
    metapatch_type_t t{};
    t.id = "range";
    t.kind = METAPATCH_KIND_RANGE;
    t.min = min;
    t.max = max;
    t.sub_kind = subKind;
    return t;
}

struct SpinnerFixture : ::testing::Test {
    DefaultPatchEditor fake;
    // Any parameter byte will do: the patch model clamps only by the real type.
    metapatch_param_coords_t at{METAPATCH_SECTION_GENERAL, 0, 0, 0};
    // param.type points at this member. A test narrows the range by assigning a new value here
    // before it builds its spinner; the pointer set in SetUp() stays valid.
    metapatch_type_t type = rangeType(0, 127);
    metapatch_param_t param{};
    void SetUp() override {
        param.name = "Steps";
        param.description = "How many";
        param.type = &type;
    }
};

// Holding an arrow steps once at the press and then speeds up in stages of 250, 100 and 75 ms.
// Both the press and the real timer are used, but the schedule itself is driven by hand, so the
// test need not wait for it.
TEST_F(SpinnerFixture, HoldingAnArrowRepeatsAtItsPace) {
    ORVParamSpinner spinner(fake, at, param);
    spinner.update(50, 0);
    WidgetStage stage(spinner, {20, 20, 80, 24});
    Mouse mouse(stage);
    const juce::Rectangle<int> field = spinner.fieldArea();
    mouse.press(spinner, {field.getRight() - 3, field.getY() + 2}); // the up arrow
    EXPECT_EQ(spinner.getValue(), 51); // a step at the press
    EXPECT_EQ(spinner.repeatInterval(), ORVParamSpinner::REPEAT_FIRST_MS);
    // Tick by tick: the interval after it, and whether it stepped.
    struct Tick {
        int interval;
        bool steps;
    };
    // The first tick of each stage sets the new interval without stepping. Ticks 0, 4 and 19 are
    // such ticks, and the other 18 of the 21 step. With the step at the press the value goes from
    // 50 to 51 and then to 69, well short of the limit at 127, where steps would stop.
    std::vector<Tick> expected{{250, false}};
    for (int k = 1; k < 4; ++k) expected.push_back({250, true});
    expected.push_back({100, false});
    for (int k = 5; k < 19; ++k) expected.push_back({100, true});
    expected.push_back({75, false});
    expected.push_back({75, true});
    for (size_t k = 0; k < expected.size(); ++k) {
        const int before = spinner.getValue();
        // Calling the tick directly makes each one observable. The message loop is not run inside
        // this for loop, so the real timer does not add ticks of its own.
        spinner.repeatTick();
        EXPECT_EQ(spinner.repeatInterval(), expected[k].interval) << k;
        EXPECT_EQ(spinner.getValue() - before, expected[k].steps ? 1 : 0) << k;
    }
    // The real timer keeps stepping while held.
    const int held = spinner.getValue();
    EXPECT_TRUE(pumpUntil([&] { return spinner.getValue() > held; }, 1000));
    mouse.release(spinner, {field.getRight() - 3, field.getY() + 2});
    // An interval of 0 means that the timer has been stopped; otherwise the value would run on
    // after the release.
    EXPECT_EQ(spinner.repeatInterval(), 0);
    EXPECT_EQ(fake.undoSteps, 1); // the whole hold
    EXPECT_FALSE(fake.coalescing);
}

// The pixels needed per step depend on the size of the range. For 0 to 4 a step takes 10 pixels: 9
// pixels do nothing, 10 give one step and 25 give two. For 0 to 127 each pixel is a step, so 7
// pixels up take 60 to 67. Results are held within the range: 30 pixels down from 2 would be -1
// and gives 0.
TEST_F(SpinnerFixture, DragMovesByTheRange) {
    struct Case {
        unsigned char min, max;
        int start, pixels, end;
    };
    const Case cases[] = {{0, 4, 2, -10, 3}, {0, 4, 2, -9, 2},   {0, 4, 0, -25, 2},
                          {0, 4, 2, 30, 0},  {0, 127, 60, -7, 67}, {0, 127, 60, 5, 55}};
    for (const Case& c : cases) {
        type = rangeType(c.min, c.max);
        // A new editor for each case, so that the undo count starts from 0.
        FakeEditor local;
        ORVParamSpinner spinner(local, at, param);
        spinner.update(static_cast<unsigned char>(c.start), 0);
        WidgetStage stage(spinner, {20, 60, 80, 24});
        Mouse mouse(stage);
        mouse.press(spinner, {20, 12});
        // Moves one pixel per event, so fractions of a step have to be carried from event to
        // event. Rounding each event by itself would never reach a step in the small range.
        for (int k = 1; k <= std::abs(c.pixels); ++k) mouse.dragTo(spinner, {20, 12 + (c.pixels > 0 ? k : -k)});
        mouse.release(spinner, {20, 12 + c.pixels});
        EXPECT_EQ(spinner.getValue(), c.end) << int(c.max) << " " << c.pixels;
        EXPECT_EQ(local.undoSteps, c.end == c.start ? 0 : 1);
        EXPECT_FALSE(local.coalescing);
    }
}

// Input that is out of range or not a number leaves the old value and is not clamped: "17" gives
// 4, not 16. The cases share one spinner, so the 4 has to survive three bad entries before "12"
// replaces it.
TEST_F(SpinnerFixture, TypedValuesOutsideTheRangeAreIgnored) {
    type = rangeType(1, 16);
    ORVParamSpinner spinner(fake, at, param);
    spinner.update(4, 0);
    WidgetStage stage(spinner, {20, 20, 80, 24});
    struct Case {
        const char* text;
        int value;
    };
    for (const Case c : {Case{"17", 4}, Case{"0", 4}, Case{"x", 4}, Case{"12", 12}, Case{"16", 16}}) {
        spinner.showTextEditor();
        ASSERT_TRUE(spinner.isTextEditorShown());
        spinner.textEditorForTests().setText(c.text, false);
        // Return commits the text. The editor is not necessarily gone when the call returns, which
        // is why the check below runs the message loop until it is hidden.
        spinner.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_EQ(spinner.getValue(), c.value) << c.text;
        EXPECT_TRUE(pumpUntil([&] { return !spinner.isTextEditorShown(); }, 500)) << c.text;
    }
    // Just "12" and "16" changed the value; the rejected entries must not reach the editor as
    // pushes.
    EXPECT_EQ(fake.pushed.size(), 2u);
}

// With sub-kind 1 the value 0 is displayed as a word, while other values stay plain numbers.
TEST_F(SpinnerFixture, InfiniteAtZero) {
    type = rangeType(0, 10, 1);
    ORVParamSpinner spinner(fake, at, param);
    spinner.update(0, 0);
    EXPECT_EQ(spinner.getText(), "Infinite");
    spinner.update(3, 0);
    EXPECT_EQ(spinner.getText(), "3");
}

// ---------------------------------------------------------------------------
// Switch box and check box.

struct ToggleCase {
    const char* name;
    bool switchbox;
    bool releaseInside;
};

class Toggles : public ::testing::TestWithParam<ToggleCase> {};

// The change happens at the release, and only if the pointer is still inside, so a press can be
// abandoned by dragging away. No value is sent to the widget first: it starts at 0, which is why a
// completed toggle pushes 1.
TEST_P(Toggles, ToggleOnlyOnAReleaseInside) {
    const ToggleCase& c = GetParam();
    DefaultPatchEditor fake;
    metapatch_param_t p{};
    p.name = p.description = "Toggle";
    p.type = c.switchbox ? &metapatch_type_bus : &metapatch_type_boolean;
    std::unique_ptr<ORVParamComponent> widget = ORVMakeParamComponent(fake, VOLUME, p);
    WidgetStage stage(*widget, {20, 20, 60, 30});
    Mouse mouse(stage);
    mouse.press(*widget, {30, 15});
    // Only the switch box previews its new label during the press; for a check box the cast gives
    // null and this part is skipped.
    if (auto* box = dynamic_cast<ORVParamSwitchbox*>(widget.get())) {
        mouse.dragTo(*widget, {31, 15});
        EXPECT_EQ(box->shownLabel(), box->label(1)); // the preview of the release
    }
    // The point is relative to the widget, which is 60 by 30, so {300, 150} is clearly outside it.
    const juce::Point<int> end = c.releaseInside ? juce::Point<int>{32, 16} : juce::Point<int>{300, 150};
    mouse.dragTo(*widget, end);
    mouse.release(*widget, end);
    if (c.releaseInside) {
        ASSERT_EQ(fake.pushed.size(), 1u);
        EXPECT_EQ(fake.pushed[0].kind, PATCH_TRANSACTION_SET);
        EXPECT_EQ(fake.pushed[0].param.value, 1);
    } else {
        EXPECT_TRUE(fake.pushed.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Toggles,
                         ::testing::Values(ToggleCase{"SwitchboxInside", true, true},
                                           ToggleCase{"SwitchboxMovedOut", true, false},
                                           ToggleCase{"CheckboxInside", false, true},
                                           ToggleCase{"CheckboxMovedOut", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two labels are the short names of the first two values of the type. A type with fewer than
// two values gets no labels at all, not even the first.
TEST(ParamSwitchbox, LabelsFromTheTypeAndNoneWithTooFewValues) {
    FakeEditor fake;
    metapatch_param_t p{};
    p.type = &metapatch_type_bus;
    ORVParamSwitchbox box(fake, VOLUME, p);
    EXPECT_EQ(box.label(0), juce::String::fromUTF8(metapatch_type_bus.values[0].short_name));
    EXPECT_EQ(box.label(1), juce::String::fromUTF8(metapatch_type_bus.values[1].short_name));
    box.setSize(60, 40);
    // The font follows the height of the box: 40 pixels give about 14.67.
    EXPECT_NEAR(box.getFontSize(), 40 * 0.36666667f, 1e-4f);
    // A local copy, so that lowering the count does not affect the shared type that other tests
    // use. It must outlive the widget built from it.
    metapatch_type_t single = metapatch_type_bus;
    single.value_count = 1;
    p.type = &single;
    ORVParamSwitchbox lone(fake, VOLUME, p);
    EXPECT_TRUE(lone.label(0).isEmpty());
    EXPECT_TRUE(lone.label(1).isEmpty());
}

// ---------------------------------------------------------------------------
// Selector and destination selector.

TEST(ParamSelector, MenuChoicesPushOnlyChanges) {
    DefaultPatchEditor fake;
    const metapatch_param_coords_t shape{METAPATCH_SECTION_GENERAL, 0, 0, 0};
    metapatch_param_t p{};
    p.type = &metapatch_type_lfo_shape;
    ORVParamSelector selector(fake, shape, p);
    selector.update(2, 0);
    EXPECT_EQ(selector.getText(), juce::String::fromUTF8(metapatch_type_lfo_shape.values[2].short_name));
    EXPECT_EQ(itemIds(selector.buildValueMenu(), true), std::vector<int>{0x100 | 2});
    // A dismissed menu, a negative ID and the value already set must all be ignored, so that
    // choosing the current entry leaves no empty undo step.
    for (int id : {0, -1, 0x100 | 2}) selector.valueChosen(id);
    EXPECT_TRUE(fake.pushed.empty());
    selector.valueChosen(0x100 | 4);
    ASSERT_EQ(fake.pushed.size(), 1u);
    EXPECT_EQ(fake.pushed[0].param.value, 4);
    EXPECT_EQ(selector.getValue(), 4);
    selector.contextChosen(ORVParamSelector::MENU_RESET);
    EXPECT_EQ(fake.pushed.back().kind, PATCH_TRANSACTION_RESET);
}

// Some values refer to a module, and the context menu then offers to jump there. A value source
// such as the third modulator leads to slot 2 of its section and a module list value to the module
// it names; a control source or an ordinary type leads nowhere.
TEST(ParamSelector, GoToNamesTheModuleAValueBelongsTo) {
    DefaultPatchEditor fake;
    struct Case {
        const metapatch_type_t* type;
        unsigned char value;
        bool goTo;
        metapatch_module_coords_t module;
    };
    const Case cases[] = {
        {&metapatch_type_value_source, metapatch_type_value_source_mod1 + 2, true, {METAPATCH_SECTION_MOD, 2}},
        {&metapatch_type_value_source, metapatch_type_value_source_ctrl1, false, {}},
        {&metapatch_type_module_list, static_cast<unsigned char>(metapatch.module_list_value[METAPATCH_SECTION_FX][1]),
         true, {METAPATCH_SECTION_FX, 1}},
        {&metapatch_type_lfo_shape, 1, false, {}},
    };
    for (const Case& c : cases) {
        metapatch_param_t p{};
        p.type = c.type;
        ORVParamSelector selector(fake, {METAPATCH_SECTION_MAPPINGS, 0, 0, 0}, p);
        selector.update(c.value, 0);
        const juce::StringArray items = topLevelItems(selector.buildContextMenu());
        EXPECT_EQ(items[0], "Reset");
        // True exactly when there is a second entry and it is a jump, compared with the
        // expectation in one go. Without a target, Reset is to stand alone.
        EXPECT_EQ(items.size() == 2 && items[1].startsWith("Go to "), c.goTo) << c.type->id << " " << int(c.value);
        fake.focused.clear();
        // Sent even when the menu did not offer it. Without a target it must focus nothing.
        selector.contextChosen(ORVParamSelector::MENU_GO_TO);
        ASSERT_EQ(fake.focused.size(), c.goTo ? 1u : 0u);
        if (c.goTo) {
            EXPECT_EQ(fake.focused[0].section, c.module.section);
            EXPECT_EQ(fake.focused[0].slot, c.module.slot);
        }
    }
}

// A selector for a source type has a lamp whose level depends on the kind of source. A value
// source shows its level, a gate is fully on or off, and a trigger fades with its age: 100 gives 1
// - 100 / 500 = 0.8, and 500 gives 0. An age of 0 gives 0 as well and not full brightness.
TEST(ParamSelector, FeedbackLampsFollowSourcesFlagsAndEvents) {
    DefaultPatchEditor fake;
    patch_snapshot_t snapshot{};
    snapshot.time = 10000;
    snapshot.value_sources[metapatch_type_value_source_ctrl2] = 0.25f;
    snapshot.gate_flags[3] = 1;
    struct Case {
        const metapatch_type_t* type;
        unsigned char value;
        uint32_t triggerAge;
        float level;
    };
    const Case cases[] = {
        {&metapatch_type_value_source, metapatch_type_value_source_ctrl2, 0, 0.25f},
        {&metapatch_type_gate_source, 3, 0, 1.0f},
        {&metapatch_type_gate_source, 4, 0, 0.0f},
        {&metapatch_type_trigger_source, 5, 100, 0.8f},
        {&metapatch_type_trigger_source, 5, 0, 0.0f},
        {&metapatch_type_trigger_source, 5, 500, 0.0f},
    };
    for (const Case& c : cases) {
        metapatch_param_t p{};
        p.type = c.type;
        ORVParamSelector selector(fake, VOLUME, p);
        selector.update(c.value, 0);
        // Times are unsigned, and snapshot.time is larger than the ages used, so the subtraction
        // cannot wrap.
        snapshot.trigger_times[5] = snapshot.time - c.triggerAge;
        selector.updateFeedbackWithSnapshot(snapshot);
        // Being shown and being lit are separate: a gate that is off still has a lamp, at level 0.
        EXPECT_TRUE(selector.isFeedbackShown()) << c.type->id;
        EXPECT_NEAR(selector.feedbackLevel(), c.level, 1e-5f) << c.type->id << " " << c.triggerAge;
        selector.clearFeedback();
        EXPECT_FALSE(selector.isFeedbackShown());
    }
    metapatch_param_t plain{};
    plain.type = &metapatch_type_lfo_shape;
    ORVParamSelector noLamp(fake, VOLUME, plain);
    noLamp.updateFeedbackWithSnapshot(snapshot);
    EXPECT_FALSE(noLamp.isFeedbackShown());
}

// This widget displays two parameters, the destination module and the position in its list,
// although its coordinates name just the module. It therefore has to react to reports about either
// of them.
TEST(ParamDestinationSelector, ShowsAndRefreshesBothParameters) {
    DefaultPatchEditor fake;
    const metapatch_param_coords_t dest{METAPATCH_SECTION_MAPPINGS, 5, METAPATCH_MAPPING_DESTINATION_MODULE, 0};
    unsigned char* m = fake.mapping(5);
    m[METAPATCH_MAPPING_SOURCE] = metapatch_type_value_source_ctrl1;
    m[METAPATCH_MAPPING_DESTINATION_MODULE] = metapatch.module_list_value[0][0];
    m[METAPATCH_MAPPING_DESTINATION_PARAM] = 1;
    ORVParamDestinationSelector selector(fake, dest, paramAt(fake.patch, dest));
    patch_update_t report;
    patch_update_fill(report, PATCH_UPDATE_SEVERAL);
    selector.patchDidUpdate(report);
    const metapatch_module_t& general = metapatch_section[0].modules[0];
    // The stored position is looked up in the module's destination list to get a parameter number,
    // and that gives the name. Using the position directly as a parameter number would name the
    // wrong parameter.
    const juce::String volumeName = juce::String::fromUTF8(general.params[general.destinations[1]].name);
    EXPECT_TRUE(selector.isValid());
    EXPECT_TRUE(selector.getText().endsWith(" > " + volumeName)) << selector.getText();
    // A report naming only the destination index refreshes it too.
    m[METAPATCH_MAPPING_DESTINATION_PARAM] = 2;
    patch_update_fill(report);
    // The report byte names the position alone, a parameter other than the one in the widget's
    // coordinates. A plain comparison with those coordinates would miss it.
    report[metapatch.global_index[METAPATCH_SECTION_MAPPINGS][5]] = METAPATCH_MAPPING_DESTINATION_PARAM;
    selector.patchDidUpdate(report);
    EXPECT_EQ(selector.index(), 2);
    EXPECT_TRUE(selector.getText().endsWith(juce::String::fromUTF8(general.params[general.destinations[2]].name)));
    // An index past the list is invalid.
    selector.update(general.destination_count, METAPATCH_MAPPING_DESTINATION_PARAM);
    EXPECT_FALSE(selector.isValid());
}

// One choice in the menu can change two patch bytes. Only the bytes that differ are pushed, and
// the pushes of one choice are undone together.
TEST(ParamDestinationSelector, ChoosingAnotherModuleAndIndexIsOneUndoStep) {
    DefaultPatchEditor fake;
    const metapatch_param_coords_t dest{METAPATCH_SECTION_MAPPINGS, 0, METAPATCH_MAPPING_DESTINATION_MODULE, 0};
    ORVParamDestinationSelector selector(fake, dest, paramAt(fake.patch, dest));
    selector.update(0, METAPATCH_MAPPING_DESTINATION_MODULE);
    selector.update(1, METAPATCH_MAPPING_DESTINATION_PARAM);
    // None of these may push anything: a dismissed menu, a negative ID, and an ID with the current
    // module and 129 in the low byte.
    for (int id : {0, -3, 0x10000 | 0 << 8 | 129}) selector.destinationChosen(id);
    EXPECT_TRUE(fake.pushed.empty());
    selector.destinationChosen(0x10000 | 0 << 8 | 3); // same module, other index
    ASSERT_EQ(fake.pushed.size(), 1u);
    EXPECT_EQ(fake.pushed[0].param.param, METAPATCH_MAPPING_DESTINATION_PARAM);
    // Two more pushes, with the module before the position, but just one more undo step: two
    // choices have given three pushes and two steps.
    selector.destinationChosen(0x10000 | 9 << 8 | 2); // other module and index
    ASSERT_EQ(fake.pushed.size(), 3u);
    EXPECT_EQ(fake.pushed[1].param.param, METAPATCH_MAPPING_DESTINATION_MODULE);
    EXPECT_EQ(fake.pushed[1].param.value, 9);
    EXPECT_EQ(fake.pushed[2].param.value, 2);
    EXPECT_EQ(fake.undoSteps, 2);
    EXPECT_FALSE(fake.coalescing);
}

// ---------------------------------------------------------------------------
// Menu builders.

TEST(PopupMenus, DestinationsSkipUnassignedMappingsAndTickTheCurrentOne) {
    DefaultPatchEditor fake;
    for (unsigned m = 0; m < 32; ++m) fake.mapping(m)[METAPATCH_MAPPING_SOURCE] = 0;
    fake.mapping(6)[METAPATCH_MAPPING_SOURCE] = metapatch_type_value_source_ctrl1;
    const int mapping6 = metapatch.module_list_value[METAPATCH_SECTION_MAPPINGS][6];
    const int mapping7 = metapatch.module_list_value[METAPATCH_SECTION_MAPPINGS][7];
    bool six = false, seven = false;
    for (int id : itemIds(ORVPopupMenuForDestinationParam(-1, -1, fake.patch, 0x10000))) {
        // Bits 8 to 15 of an ID hold the module number. A module has several destinations, so the
        // flags gather whether any ID belongs to it.
        six = six || ((id >> 8) & 0xFF) == mapping6;
        seven = seven || ((id >> 8) & 0xFF) == mapping7;
    }
    EXPECT_TRUE(six);
    EXPECT_FALSE(seven);
    // With 255 as the current module no entry matches, so nothing may be ticked; a wrong tick
    // would suggest a destination that is not set.
    EXPECT_TRUE(itemIds(ORVPopupMenuForDestinationParam(255, 0, fake.patch, 0x10000), true).empty());
    const int general = metapatch.module_list_value[0][0];
    EXPECT_EQ(itemIds(ORVPopupMenuForDestinationParam(general, 1, fake.patch, 0x10000), true),
              std::vector<int>{0x10000 | general << 8 | 1});
}

// Mapping 2 goes from control 1 to the volume. Mapping 5 uses control 1 only as its sidechain and
// goes to another parameter. Mapping 8 looks like a match for both menus but has no source. The
// volume's menu must thus list 2, and the menu for control 1 must list 2 and 5.
TEST(PopupMenus, MappingsOfAParameterAndOfASource) {
    DefaultPatchEditor fake;
    for (unsigned m = 0; m < 32; ++m) fake.mapping(m)[METAPATCH_MAPPING_SOURCE] = 0;
    const unsigned char general = metapatch.module_list_value[0][0];
    struct Mapping {
        unsigned slot;
        unsigned char source, sidechain, module, position;
    };
    for (const Mapping& m : {Mapping{2, metapatch_type_value_source_ctrl1, 0, general, 1},
                             Mapping{5, metapatch_type_value_source_ctrl2, metapatch_type_value_source_ctrl1, general, 2},
                             Mapping{8, 0, metapatch_type_value_source_ctrl1, general, 1}}) { // unassigned
        unsigned char* b = fake.mapping(m.slot);
        b[METAPATCH_MAPPING_SOURCE] = m.source;
        b[METAPATCH_MAPPING_SIDECHAIN] = m.sidechain;
        b[METAPATCH_MAPPING_DESTINATION_MODULE] = m.module;
        b[METAPATCH_MAPPING_DESTINATION_PARAM] = m.position;
    }
    EXPECT_EQ(itemIds(ORVPopupMenuForMappingsToParam(VOLUME, fake.patch, 0x20000)), std::vector<int>{0x20000 | 2});
    EXPECT_EQ(itemIds(ORVPopupMenuForMappingsImplyingValueSource(metapatch_type_value_source_ctrl1, fake.patch, 0x40000)),
              (std::vector<int>{0x40000 | 2, 0x40000 | 5}));
    // No mapping here uses source 47, so the menu is empty.
    EXPECT_TRUE(itemIds(ORVPopupMenuForMappingsImplyingValueSource(47, fake.patch, 0x40000)).empty());
    // The text counts from 1 while slots and IDs count from 0: slot 2 reads "Mapping 3".
    EXPECT_EQ(topLevelItems(ORVPopupMenuForMappingsToParam(VOLUME, fake.patch, 0)), juce::StringArray({"Mapping 3"}));
}

TEST(PopupMenus, OrdinalMenuHoldsEveryValueOnceWithItsId) {
    FakeEditor fake;
    for (const metapatch_type_t* type : {&metapatch_type_value_source, &metapatch_type_osc_type, &metapatch_type_color}) {
        std::vector<int> ids = itemIds(ORVPopupMenuFromOrdinalType(*type, 3, nullptr, 0x100));
        // Sorted because the menu may arrange the values in submenus and in another order.
        // Comparing the full sorted list still catches a missing value and one that is listed
        // twice.
        std::sort(ids.begin(), ids.end());
        std::vector<int> expected;
        for (int v = 0; v < type->value_count; ++v) expected.push_back(0x100 | v);
        EXPECT_EQ(ids, expected) << type->id;
        EXPECT_EQ(itemIds(ORVPopupMenuFromOrdinalType(*type, 3, nullptr, 0x100), true), std::vector<int>{0x103})
            << type->id;
    }
    // The last argument replaces the text of the first value; here the ID base is 0 and no tooltip
    // or similar text is needed for the check.
    juce::PopupMenu overridden = ORVPopupMenuFromOrdinalType(metapatch_type_bus, 0, nullptr, 0, "First");
    EXPECT_EQ(topLevelItems(overridden)[0], "First");
}

// ---------------------------------------------------------------------------
// Toolbar knob.

TEST(ToolbarKnob, GestureFlagOnlyAtTheFirstChangeAndDoubleClickRestoresTheDefault) {
    FakeEditor fake;
    ORVToolbarKnob knob(fake);
    knob.setDefaultValue(160);
    knob.setValue(255);
    std::vector<std::pair<int, bool>> calls;
    knob.onChange = [&](unsigned char v, bool starts) { calls.emplace_back(v, starts); };
    // The callback is in place before the window opens, so calls records everything that the mouse
    // events below cause.
    WidgetStage stage(knob, {20, 20, 32, 32});
    Mouse mouse(stage);
    mouse.press(knob, {16, 16});
    // The first two moves go up while the knob is at 255 and change nothing, so they must not
    // report the start of a gesture. The next three go down a pixel each, and the first of them
    // carries the flag. Movement counts from the previous event, not from the press: y = 15 is
    // still above the press at 16, yet the value has dropped by 3.
    for (int y : {14, 12, 13, 14, 15}) mouse.dragTo(knob, {16, y}); // up at the limit first
    mouse.release(knob, {16, 15});
    const std::vector<std::pair<int, bool>> dragged{{254, true}, {253, false}, {252, false}};
    EXPECT_EQ(calls, dragged);
    EXPECT_FALSE(knob.isGestureActive());
    calls.clear();
    mouse.click(knob, {16, 16});
    mouse.click(knob, {16, 16});
    // One call for the double click, and without the start flag, as a reset is not a drag. The
    // single click before it reports nothing.
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{160, false}}));
    EXPECT_EQ(knob.getValue(), 160);
    calls.clear();
    mouse.wheel(knob, {16, 16}, 0.05f);
    // The wheel delta of 0.05 raises the value by 5, from 160 to 165, and reports a gesture start
    // of its own.
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{165, true}}));
}

// The same kind of knob inside the full editor, to check that its callback reaches the processor
// and that the start flag keeps a whole drag in one history entry.
TEST(ToolbarKnob, MasterVolumeInTheWindowRecordsOneUndoStepPerDrag) {
    EditorOnDesktop env;
    ORVToolbarKnob& knob = env.editor->getMasterVolumeKnob();
    ASSERT_EQ(knob.getParentComponent(), &env.editor->getToolbar());
    EXPECT_EQ(knob.getHelpTitle(), "Master Volume");
    EXPECT_EQ(knob.getValue(), env.processor->currentState().masterVolume);
    const unsigned long before = env.processor->undoHistory().position();
    Mouse mouse = env.mouse();
    mouse.press(knob, {16, 16});
    // Ten events of one pixel down take the master volume from 160 to 150. The position in the
    // history must still move by just one.
    for (int y = 17; y <= 26; ++y) mouse.dragTo(knob, {16, y});
    mouse.release(knob, {16, 26});
    EXPECT_EQ(env.processor->undoHistory().position(), before + 1);
    EXPECT_EQ(env.processor->currentState().masterVolume, 150);
    mouse.click(knob, {16, 16});
    mouse.click(knob, {16, 16});
    EXPECT_EQ(env.processor->currentState().masterVolume, 160);
    EXPECT_EQ(knob.getValue(), 160);
}

// Repeats the drag check with the real editor and processor in place of the fake, so the
// coalescing tested is that of the real undo history. The declarations are ordered so that the
// stage and the knob are gone before the editor they refer to.
TEST(ParamKnob, ADragInTheWindowIsOneStepOfTheProcessorsHistory) {
    EditorOnDesktop env;
    OrvelProcessorEditor& editor = *env.editor;
    ORVParamKnob knob(editor, VOLUME, paramAt(editor.currentPatch(), VOLUME));
    knob.update(*patch_param(editor.currentPatch(), VOLUME), VOLUME.param);
    const unsigned char start = knob.getValue();
    WidgetStage stage(knob);
    Mouse mouse(stage);
    const unsigned long before = env.processor->undoHistory().position();
    mouse.press(knob, {20, 20});
    for (int k = 1; k <= 40; ++k) mouse.dragTo(knob, {20, 20 + k});
    mouse.release(knob, {20, 60});
    EXPECT_EQ(env.processor->undoHistory().position(), before + 1);
    // One value per pixel for 40 pixels, held at 0. The subtraction is done in int, so a start
    // below 40 gives a negative number and does not wrap around.
    EXPECT_EQ(*patch_param(editor.currentPatch(), VOLUME), std::max(0, start - 40));
    EXPECT_FALSE(editor.isCoalescing());
}

} // namespace
