// The module component, the module column and the advanced view on their own,
// against a recording editor: layout by type, rebuilds and refreshes from
// change reports, drop targets, the module menu, the monitor button's hold,
// shortcut buttons, focus and panning.
#include <cstring>

#include "editor/components/params/ORVParamDestinationSelector.h"
#include "editor/components/views/ORVAdvancedViewComponent.h"
#include "editor_gui_support.h"
#include "fake_editor.h"
#include "patch/patch_defaults.h"

using namespace orvel_gui;

namespace {

// Drives module components, columns and the advanced view directly, then checks bounds, widgets
// and the requests the editor recorded. A test changes the patch through setType() or by writing a
// slot's bytes, and then hands over the change report itself, because the editor announces
// nothing. SEVERAL in a report makes a module compare itself with the patch and rebuild if its set
// of widgets is out of date, while a parameter index refreshes without a rebuild.
// moduleDidUpdate() returns true when it rebuilt.
constexpr unsigned char SEVERAL = PATCH_UPDATE_SEVERAL;

// Starts from the default patch, where FakeEditor starts from zeros, and keeps lists of monitor,
// copy and paste requests. Its answers about copying and pasting are fixed rules by section, which
// gives the menu tests both enabled and disabled entries.
struct RecordingEditor : FakeEditor {
    std::vector<synth_dsp_monitor_point_t> monitorCalls;
    std::vector<metapatch_module_coords_t> copied, pasted;
    RecordingEditor() {
        const patch_t p = patch_default();
        // The length comes from the patch type, so p.param has to fit into FakeEditor's 1024
        // bytes.
        std::memcpy(patch, p.param, sizeof p.param);
    }
    void setTransientMonitorPoint(synth_dsp_monitor_point_t p) override { monitorCalls.push_back(p); }
    // The answer depends on the section alone and is the same for an empty slot, so a disabled
    // Copy on an empty slot must come from the module itself.
    bool canCopyModule(metapatch_module_coords_t m) override { return metapatch_section[m.section].movable != 0; }
    bool canPasteToModule(metapatch_module_coords_t m) override { return m.section == METAPATCH_SECTION_MOD; }
    void copyModule(metapatch_module_coords_t m) override { copied.push_back(m); }
    bool pasteToModule(metapatch_module_coords_t m) override {
        pasted.push_back(m);
        return true;
    }
    // Points into the live patch. Writing through it bypasses pushTransaction(), so it leaves no
    // undo step, no entry in pushed and no report.
    unsigned char* slot(metapatch_module_coords_t m) { return metapatch_module_param(patch, m); }
    // A type change as the edit path makes it, with its report.
    void setType(metapatch_module_coords_t m, unsigned char type) {
        // Processed on the patch directly and not pushed, so preparing a test leaves pushed and
        // undoSteps as they were. In the sections with selectable types, parameter 0 is the type.
        const patch_transaction_t t = patch_transaction_t::set(m, 0, type);
        patch_update_t r;
        patch_update_fill(r);
        patch_transaction_process(patch, &t, 1, r);
    }
};

// A module built as its column builds it: given a width, then a full report.
struct BuiltModule {
    ORVModuleComponent module;
    // The width goes first because the widgets are placed from it; the height is passed on
    // unchanged, since the full report sets the real one. A mapping replaces the given width with
    // its own 230.
    BuiltModule(ORVEditor& e, metapatch_module_coords_t c, int width = 263) : module(e, c) {
        module.setSize(width, module.getHeight());
        module.moduleDidUpdate(SEVERAL, nullptr);
    }
};

// The item ids and texts of a menu's top level, with sub-menus by text.
struct MenuItems {
    std::vector<std::pair<int, juce::String>> items;
    std::vector<bool> enabled;
    // The two vectors run in parallel, so a position in texts() is also the position in enabled.
    // The iterator does not enter submenus, and it would list a separator as an entry too.
    explicit MenuItems(const juce::PopupMenu& menu) {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
            items.emplace_back(it.getItem().itemID, it.getItem().text);
            enabled.push_back(it.getItem().isEnabled);
        }
    }
    bool has(const juce::String& text) const {
        for (const auto& i : items)
            if (i.second == text) return true;
        return false;
    }
    std::vector<juce::String> texts() const {
        std::vector<juce::String> t;
        for (const auto& i : items) t.push_back(i.second);
        return t;
    }
};

// The height the grid gives a module type and the widgets it builds.
int expectedHeight(const metapatch_module_t& type, unsigned char built) {
    // Stays at -1 when no widget is built, which selects the fixed height of 70 below.
    int lowest = -1;
    // Four widgets share a row, rows are 58 apart and the first starts at 20. The maximum is
    // needed because a later parameter may be displayed higher up. With 5 as the highest position
    // the row is 1 and the widget's top is 58 + 20 = 78.
    for (unsigned char j = 0; j < built; ++j) lowest = std::max(lowest, 58 * (type.params[j].display_position / 4) + 20);
    // 50 is the widget's 34, its label's 12 and 4 more below, so a lowest top of 78 gives a height
    // of 128.
    return lowest < 0 ? 70 : lowest + 50;
}

// Puts each type of the three typed sections into slot 0 in turn and builds a new module for it,
// then compares the result with positions computed from the metapatch tables. The general modules
// follow separately, as they have titles and monitor buttons to check.
TEST(ModuleComponent, EveryModuleTypeSitsOnTheGridAtItsHeight) {
    RecordingEditor editor;
    // Integer division: (263 - 8) / 4 = 63, so four columns cover 252 pixels and the remainder
    // stays free at the right.
    const int width = 263, column = (width - 8) / 4;
    for (unsigned char section : {METAPATCH_SECTION_OSC, METAPATCH_SECTION_FX, METAPATCH_SECTION_MOD}) {
        const metapatch_section_t& s = metapatch_section[section];
        for (unsigned char type = 0; type < s.type_count; ++type) {
            SCOPED_TRACE(juce::String(s.name) + " " + s.modules[type].name);
            editor.setType({section, 0}, type);
            BuiltModule built(editor, {section, 0}, width);
            const metapatch_module_t& t = s.modules[type];
            // Type 0 is the empty slot and shows just its type selector, and so does a type whose
            // zero field is set. Other types build one widget per parameter.
            const unsigned char count = type == 0 || t.zero != 0 ? 1 : t.param_count;
            ASSERT_EQ(built.module.widgetCount(), count);
            EXPECT_EQ(built.module.getHeight(), expectedHeight(t, count));
            for (int k = 0; k < built.module.widgetCount(); ++k) {
                // The parameter comes from the widget itself, so its place is checked against its
                // own table entry whatever the order of building. The low two bits of
                // display_position are the column and the rest is the row: 6 means column 2, row
                // 1, which is x = 126 and y = 78.
                const metapatch_param_t& p = t.params[built.module.widget(k)->coords().param];
                const int col = p.display_position & 3, row = p.display_position / 4;
                EXPECT_EQ(built.module.widget(k)->getBounds(), juce::Rectangle<int>(column * col, 58 * row + 20, column, 34));
                EXPECT_EQ(built.module.label(k)->getBounds(), juce::Rectangle<int>(column * col, 58 * row + 54, column, 12));
                EXPECT_EQ(built.module.label(k)->getText(), juce::String(p.short_name));
            }
        }
    }
    // A general slot's type is fixed by its number, so the slot indexes the module table directly
    // and no type has to be set.
    for (unsigned char slot = 0; slot < 8; ++slot) {
        BuiltModule built(editor, {METAPATCH_SECTION_GENERAL, slot}, width);
        const metapatch_module_t& t = metapatch_section[METAPATCH_SECTION_GENERAL].modules[slot];
        EXPECT_EQ(built.module.getHeight(), expectedHeight(t, t.param_count)) << t.name;
        EXPECT_EQ(built.module.getTitlebar().getTitle(), juce::String(t.name));
        EXPECT_EQ(built.module.getTitlebar().getSubtitle(), juce::String(t.short_name));
        EXPECT_FALSE(built.module.isDraggable());
        EXPECT_FALSE(built.module.isDimmed());
        // Only the mixes and the reverb can be auditioned.
        EXPECT_EQ(built.module.getTitlebar().monitorButton().isVisible(), slot >= 2 && slot <= 4) << int(slot);
    }
}

TEST(ModuleComponent, ANarrowerColumnMovesTheWidgetsOntoItsGrid) {
    RecordingEditor editor;
    BuiltModule built(editor, {METAPATCH_SECTION_GENERAL, 0}, 263);
    // No report follows, so resizing alone must move the existing widgets. The column shrinks from
    // 63 to (255 - 8) / 4 = 61.
    built.module.setSize(255, built.module.getHeight());
    const juce::Rectangle<int> volume = built.module.widgetForParam(0)->getBounds();
    EXPECT_EQ(volume, juce::Rectangle<int>(0, 58 + 20, (255 - 8) / 4, 34));
}

TEST(ModuleComponent, AMappingHasItsOwnLayoutAndShowsOnlyItsSourceWhenUnassigned) {
    RecordingEditor editor;
    const metapatch_module_coords_t at{METAPATCH_SECTION_MAPPINGS, 9};
    // Mapping slot 9 has to be unassigned in the default patch, that is, have source 0, for the
    // single-widget layout to appear.
    BuiltModule empty(editor, at);
    EXPECT_EQ(empty.module.getWidth(), 230);
    ASSERT_EQ(empty.module.widgetCount(), 1);
    EXPECT_EQ(empty.module.widgetForParam(0)->getBounds(), juce::Rectangle<int>(40, 20, 180, 24));
    EXPECT_TRUE(empty.module.isDimmed());
    EXPECT_FALSE(empty.module.getTitlebar().isEnabled());
    EXPECT_FALSE(empty.module.getTitlebar().activityIndicator().isVisible());

    // Going from source 0 to a nonzero one changes which widgets are needed, so the next full
    // report has to rebuild, as a type change would.
    editor.slot(at)[METAPATCH_MAPPING_SOURCE] = 3;
    EXPECT_TRUE(empty.module.moduleDidUpdate(SEVERAL, nullptr));
    ORVModuleComponent& m = empty.module;
    // Parameters 1 and 2 share the destination selector, which is why parameter 10 can exist with
    // ten widgets.
    EXPECT_EQ(m.widgetCount(), 10);
    EXPECT_EQ(m.labelCount(), 8);
    EXPECT_EQ(m.widgetForParam(1)->getBounds(), juce::Rectangle<int>(40, 44, 156, 24));
    EXPECT_EQ(m.widgetForParam(9)->getBounds(), juce::Rectangle<int>(100, 92, 98, 24));
    EXPECT_EQ(m.widgetForParam(10)->getBounds(), juce::Rectangle<int>(198, 92, 24, 24));
    // The destination selector stands for the destination index too.
    EXPECT_EQ(m.widgetForParam(2), m.widgetForParam(1));
    auto* destination = dynamic_cast<ORVParamDestinationSelector*>(m.widgetForParam(1));
    ASSERT_NE(destination, nullptr);
    // Chosen to differ from the index shown now, so a selector that failed to refresh cannot pass.
    const unsigned char index = destination->index() == 1 ? 2 : 1;
    editor.slot(at)[METAPATCH_MAPPING_DESTINATION_PARAM] = index;
    // The report names the index parameter, which has no widget of its own; the refresh must still
    // reach the shared selector, without a rebuild.
    EXPECT_FALSE(m.moduleDidUpdate(METAPATCH_MAPPING_DESTINATION_PARAM, nullptr));
    EXPECT_EQ(destination->index(), index);
    EXPECT_TRUE(m.getTitlebar().activityIndicator().isVisible());
    EXPECT_EQ(m.getTitlebar().getTitle(), "Mapping 10");
    EXPECT_FALSE(m.isDimmed());
}

// Walks one oscillator slot from empty to typed and then sends reports that change nothing. The
// return value tells a rebuild from a refresh, and the address of the type selector shows whether
// the widgets were kept.
TEST(ModuleComponent, ATypeChangeRebuildsAndAParameterChangeOnlyRefreshes) {
    RecordingEditor editor;
    const metapatch_module_coords_t osc{METAPATCH_SECTION_OSC, 2};
    // A precondition on the default patch: the rebuild further down relies on the type changing
    // from 0.
    ASSERT_EQ(editor.slot(osc)[0], 0);
    ORVTextButton shortcut(editor);
    ORVModuleComponent m(editor, osc);
    m.setSize(263, m.getHeight());
    // True even for an empty slot, because the first full report is what builds the widgets.
    EXPECT_TRUE(m.moduleDidUpdate(SEVERAL, &shortcut));
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(m.getTitlebar().getTitle(), "");
    EXPECT_FALSE(m.getTitlebar().isEnabled());
    ORVParamComponent* selector = m.widgetForParam(0);

    editor.setType(osc, 5);
    EXPECT_TRUE(m.moduleDidUpdate(SEVERAL, &shortcut));
    EXPECT_FALSE(m.isEmpty());
    EXPECT_GT(m.widgetCount(), 1);
    EXPECT_EQ(m.getTitlebar().getTitle(), juce::String(metapatch_section[METAPATCH_SECTION_OSC].modules[5].name));
    EXPECT_EQ(m.getTitlebar().getSubtitle(), "OSC 3");
    // Fetched again after the rebuild, since pointers to widgets from before it must not be used
    // any more.
    selector = m.widgetForParam(0);

    // Same type: the widgets stay, refreshed.
    EXPECT_FALSE(m.moduleDidUpdate(SEVERAL, &shortcut));
    EXPECT_EQ(m.widgetForParam(0), selector);
    EXPECT_FALSE(m.moduleDidUpdate(1, &shortcut));
    EXPECT_EQ(m.widgetForParam(0), selector);
    // Report bytes at and past the table's end name no widget.
    for (unsigned char b : {31, 32})
        EXPECT_FALSE(m.moduleDidUpdate(b, &shortcut)) << int(b);
    EXPECT_EQ(m.widgetForParam(0), selector);
}

// Drops modules on each other without a mouse by calling the drag target methods in the
// framework's order. The transactions recorded by the editor show which move was asked for.
TEST(ModuleComponent, ADropMovesTheDraggedModuleToTheEdgeUnderThePointer) {
    RecordingEditor editor;
    std::vector<std::unique_ptr<ORVModuleComponent>> mods;
    for (unsigned char k = 0; k < 8; ++k) {
        mods.push_back(std::make_unique<ORVModuleComponent>(editor, metapatch_module_coords_t{METAPATCH_SECTION_MOD, k}));
        // With a height of 100 the middle is at 50, so the pointer at y = 20 means before the
        // target and at y = 80 after it.
        mods.back()->setSize(263, 100);
    }
    // The destination counts slots after the dragged module has been taken out. Dropping 0 on the
    // top of 3 aims between 2 and 3, and with 0 gone that place is slot 2. Dropping 5 on the top
    // of 2 gives 2, because the slots before the source do not shift. 2 above 3 and 3 below 2 are
    // already in place, so no transaction may be pushed.
    struct Case {
        int source, target;
        bool before;
        int to; // -1: no move
    } cases[] = {
        {0, 3, true, 2}, {0, 3, false, 3}, {5, 2, true, 2}, {5, 2, false, 3},
        {2, 3, true, -1}, {3, 2, false, -1}, {2, 3, false, 3}, {7, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " onto " << c.target << (c.before ? " top" : " bottom"));
        // Cleared so that the size check sees this drop alone. The moves of earlier cases stay in
        // the patch, which does no harm because the expected slots depend on positions and not on
        // contents.
        editor.pushed.clear();
        ORVModuleComponent& target = *mods[static_cast<size_t>(c.target)];
        const juce::DragAndDropTarget::SourceDetails details("(unused)", mods[static_cast<size_t>(c.source)].get(),
                                                             {10, c.before ? 20 : 80});
        ASSERT_TRUE(target.isInterestedInDragSource(details));
        target.itemDragEnter(details);
        EXPECT_TRUE(target.isDropIndicatorShown());
        EXPECT_EQ(target.dropsBefore(), c.before);
        target.itemDropped(details);
        EXPECT_FALSE(target.isDropIndicatorShown());
        if (c.to < 0) {
            EXPECT_TRUE(editor.pushed.empty());
            continue;
        }
        ASSERT_EQ(editor.pushed.size(), 1u);
        EXPECT_EQ(editor.pushed[0].kind, PATCH_TRANSACTION_MOVE);
        EXPECT_EQ(editor.pushed[0].slots.section, METAPATCH_SECTION_MOD);
        EXPECT_EQ(editor.pushed[0].slots.a, c.source);
        EXPECT_EQ(editor.pushed[0].slots.b, c.to);
    }
    // Only other modules of the same section are taken.
    ORVModuleComponent fx(editor, {METAPATCH_SECTION_FX, 0});
    // Three refusals for three reasons: a module of another section, the target itself, and a
    // component that is no module at all.
    EXPECT_FALSE(mods[1]->isInterestedInDragSource({"(unused)", &fx, {0, 0}}));
    EXPECT_FALSE(mods[1]->isInterestedInDragSource({"(unused)", mods[1].get(), {0, 0}}));
    juce::Label other;
    EXPECT_FALSE(mods[1]->isInterestedInDragSource({"(unused)", &other, {0, 0}}));
}

// Compares the menu's entries for slots that differ in section, content and mappings, then picks
// entries by id. The flag given to buildModulePopupMenu() matters: with false, the same modulator
// offers just Copy and Paste.
TEST(ModuleComponent, TheMenuOffersWhatTheSlotAllows) {
    RecordingEditor editor;
    // A type other than 0 makes this slot count as filled, in contrast to the empty modulator in
    // slot 9.
    editor.setType({METAPATCH_SECTION_MOD, 4}, 1);
    BuiltModule mod(editor, {METAPATCH_SECTION_MOD, 4});
    BuiltModule osc(editor, {METAPATCH_SECTION_OSC, 0});
    BuiltModule patch(editor, {METAPATCH_SECTION_GENERAL, 0});
    BuiltModule velocity(editor, {METAPATCH_SECTION_GENERAL, 1});
    BuiltModule emptyMod(editor, {METAPATCH_SECTION_MOD, 9});

    using Texts = std::vector<juce::String>;
    EXPECT_EQ(MenuItems(osc.module.buildModulePopupMenu(true)).texts(), (Texts{"Copy", "Paste", "Reset"}));
    EXPECT_FALSE(MenuItems(osc.module.buildModulePopupMenu(true)).enabled[1]); // nothing to paste into oscillators
    // A general module has no Copy or Paste entry at all, whereas the oscillator keeps its Paste
    // and shows it disabled.
    EXPECT_EQ(MenuItems(patch.module.buildModulePopupMenu(true)).texts(), (Texts{"Reset"}));
    // The default patch maps the expression.
    EXPECT_EQ(MenuItems(velocity.module.buildModulePopupMenu(true)).texts(),
              (Texts{"Reset", "Add mapping to...", "Go to..."}));
    EXPECT_EQ(MenuItems(mod.module.buildModulePopupMenu(true)).texts(),
              (Texts{"Copy", "Paste", "Reset", "Add mapping to..."}));
    EXPECT_EQ(MenuItems(emptyMod.module.buildModulePopupMenu(true)).texts(), (Texts{"Copy", "Paste", "Reset"}));
    EXPECT_FALSE(MenuItems(emptyMod.module.buildModulePopupMenu(true)).enabled[0]); // an empty slot copies nothing
    EXPECT_EQ(MenuItems(mod.module.buildModulePopupMenu(false)).texts(), (Texts{"Copy", "Paste"}));

    // A mapping reading the modulator adds "Go to..."; all 32 used drop "Add mapping to...".
    editor.slot({METAPATCH_SECTION_MAPPINGS, 6})[METAPATCH_MAPPING_SOURCE] = METAPATCH_VALUE_SOURCE_FIRST_MODULATOR + 4;
    // The menu is built from the patch at the moment of the call, so the byte written above shows
    // without a report to the module.
    EXPECT_TRUE(MenuItems(mod.module.buildModulePopupMenu(true)).has("Go to..."));
    // Only sources still at 0 are filled, so mapping 6 keeps reading this modulator and "Go to..."
    // stays. What matters about the 2 is that it is not 0.
    for (unsigned char m = 0; m < 32; ++m)
        if (editor.slot({METAPATCH_SECTION_MAPPINGS, m})[0] == 0) editor.slot({METAPATCH_SECTION_MAPPINGS, m})[0] = 2;
    EXPECT_EQ(MenuItems(mod.module.buildModulePopupMenu(true)).texts(), (Texts{"Copy", "Paste", "Reset", "Go to..."}));

    // The mapping's slot sits in the low bits of the item id, so this asks for mapping 6. Below,
    // 0x20 is 32, one past the last mapping, and must not move the focus.
    mod.module.modulePopupMenuItemChosen(ORVModuleComponent::MENU_GO_TO | 6);
    ASSERT_EQ(editor.focused.size(), 1u);
    EXPECT_EQ(editor.focused[0].section, METAPATCH_SECTION_MAPPINGS);
    EXPECT_EQ(editor.focused[0].slot, 6);
    mod.module.modulePopupMenuItemChosen(ORVModuleComponent::MENU_GO_TO | 0x20); // not a mapping
    EXPECT_EQ(editor.focused.size(), 1u);
    mod.module.modulePopupMenuItemChosen(ORVModuleComponent::MENU_COPY);
    mod.module.modulePopupMenuItemChosen(ORVModuleComponent::MENU_PASTE);
    EXPECT_EQ(editor.copied.size(), 1u);
    EXPECT_EQ(editor.pasted.size(), 1u);
}

TEST(ModuleComponent, AddingAMappingFromAModulatorIsOneUndoStep) {
    RecordingEditor editor;
    editor.setType({METAPATCH_SECTION_MOD, 2}, 1);
    BuiltModule mod(editor, {METAPATCH_SECTION_MOD, 2});
    // Read before the item is chosen, because afterwards this slot is taken and the same call
    // would no longer return it. A result below 32 is a usable slot.
    const unsigned char free = metapatch_first_unassigned_mapping_slot(editor.patch);
    ASSERT_LT(free, 32);
    (void)mod.module.buildModulePopupMenu(true);
    const int volume = metapatch.module_list_value[METAPATCH_SECTION_GENERAL][0];
    // The item id packs the command, the destination module from bit 8 up and the parameter in the
    // low byte. A module value of 3 with parameter 1 would add 3 * 256 + 1 = 769 to the command.
    mod.module.modulePopupMenuItemChosen(ORVModuleComponent::MENU_ADD_MAPPING | volume << 8 | 1);
    // Source, destination and amount all change, yet they must undo together, so one push alone
    // may fall outside coalescence. Coalescence must also be off again at the end, or later edits
    // would join this step.
    EXPECT_EQ(editor.undoSteps, 1);
    EXPECT_FALSE(editor.coalescing);
    const unsigned char* m = editor.slot({METAPATCH_SECTION_MAPPINGS, free});
    // Modulators are numbered consecutively as value sources, so slot 2 is the first modulator's
    // number plus 2.
    EXPECT_EQ(m[METAPATCH_MAPPING_SOURCE], METAPATCH_VALUE_SOURCE_FIRST_MODULATOR + 2);
    EXPECT_EQ(m[METAPATCH_MAPPING_DESTINATION_MODULE], volume);
    EXPECT_EQ(m[METAPATCH_MAPPING_DESTINATION_PARAM], 1);
    EXPECT_EQ(m[METAPATCH_MAPPING_AMOUNT], 127);
}

TEST(ModuleComponent, ResetIsOneUndoStepAndATypedSlotResetsOnlyItsType) {
    RecordingEditor editor;
    const metapatch_module_coords_t reverb{METAPATCH_SECTION_GENERAL, 4};
    const metapatch_module_t& type = metapatch_section[METAPATCH_SECTION_GENERAL].modules[4];
    // Flipping the lowest bit makes each value differ from its default, for example 64 becomes 65,
    // so a parameter the reset skipped cannot pass.
    for (unsigned char j = 0; j < type.param_count; ++j) editor.slot(reverb)[j] = type.params[j].default_value ^ 1;
    BuiltModule built(editor, reverb);
    built.module.modulePopupMenuItemChosen(ORVModuleComponent::MENU_RESET);
    EXPECT_EQ(editor.undoSteps, 1);
    EXPECT_FALSE(editor.coalescing);
    for (unsigned char j = 0; j < type.param_count; ++j) EXPECT_EQ(editor.slot(reverb)[j], type.params[j].default_value);

    // Removes the reverb's transactions. setType() does not push, so what is counted below comes
    // from the second reset alone.
    editor.pushed.clear();
    editor.setType({METAPATCH_SECTION_FX, 1}, 2);
    BuiltModule fx(editor, {METAPATCH_SECTION_FX, 1});
    fx.module.modulePopupMenuItemChosen(ORVModuleComponent::MENU_RESET);
    ASSERT_EQ(editor.pushed.size(), 1u);
    // The single push addresses parameter 0, the type; the slot's other parameters get no pushes
    // of their own.
    EXPECT_EQ(editor.pushed[0].param.param, 0);
}

// Follows one held monitor button while modules around it rebuild. The point belongs to the module
// that set it, so a rebuild elsewhere must not end the listening, but losing the module that holds
// it must.
TEST(ModuleComponent, ARebuildLetsGoOnlyOfItsOwnHeldMonitorPoint) {
    RecordingEditor editor;
    editor.setType({METAPATCH_SECTION_OSC, 0}, 5);
    editor.setType({METAPATCH_SECTION_OSC, 1}, 5);
    BuiltModule osc1(editor, {METAPATCH_SECTION_OSC, 0});
    BuiltModule osc2(editor, {METAPATCH_SECTION_OSC, 1});
    BuiltModule mod(editor, {METAPATCH_SECTION_MOD, 0});
    BuiltModule general(editor, {METAPATCH_SECTION_GENERAL, 0});
    EXPECT_TRUE(editor.monitorCalls.empty()); // modules without a point never call

    ORVModuleComponent::IconPushButton& button = osc1.module.getTitlebar().monitorButton();
    EXPECT_EQ(button.getHelpTitle(), "Monitor (keep pressed)");
    EXPECT_EQ(button.getHelpText(), "Long press to listen to OSC1");
    // The button's callbacks are called directly, and the point counts as held from onPress()
    // until onRelease() or until the module lets go by itself.
    button.onPress();
    ASSERT_EQ(editor.monitorCalls, std::vector<synth_dsp_monitor_point_t>{SYNTH_DSP_MONITOR_OSC1});

    // Other modules rebuild while the press holds: the point stays.
    editor.setType({METAPATCH_SECTION_MOD, 0}, 2);
    EXPECT_TRUE(mod.module.moduleDidUpdate(SEVERAL, nullptr));
    // This one is an oscillator too, so the test would notice a release decided by section and not
    // by who holds the point.
    editor.setType({METAPATCH_SECTION_OSC, 1}, 0);
    EXPECT_TRUE(osc2.module.moduleDidUpdate(SEVERAL, nullptr));
    general.module.moduleDidUpdate(SEVERAL, nullptr);
    EXPECT_EQ(editor.monitorCalls.size(), 1u);

    // Its own slot emptied under the press: it lets go, once.
    editor.setType({METAPATCH_SECTION_OSC, 0}, 0);
    EXPECT_TRUE(osc1.module.moduleDidUpdate(SEVERAL, nullptr));
    ASSERT_EQ(editor.monitorCalls.size(), 2u);
    EXPECT_EQ(editor.monitorCalls[1], SYNTH_DSP_MONITOR_NONE);
    EXPECT_FALSE(osc1.module.getTitlebar().holdsTransientMonitorPoint());
    // The release comes after the module has already let go. It must send nothing, or it could
    // clear a point that another module has set in the meantime.
    button.onRelease();
    EXPECT_EQ(editor.monitorCalls.size(), 2u);
}

TEST(ModuleComponent, TheActivityLightMovesInStepsOfTwoTwentyFifths) {
    RecordingEditor editor;
    ORVModuleComponent::TitlebarActivityIndicator light(editor);
    // 2 / 25 is 0.08, so a change of 0.04 is too small to move the light from 0, while 0.08 is
    // just enough.
    light.setAmount(0.04f);
    EXPECT_EQ(light.getAmount(), 0.0f);
    light.setAmount(0.08f);
    EXPECT_FLOAT_EQ(light.getAmount(), 0.08f);
    // Amounts outside -1 to 1 are clamped: 5 becomes 1 and -2 becomes -1.
    light.setAmount(5.0f);
    EXPECT_FLOAT_EQ(light.getAmount(), 1.0f);
    light.setAmount(-2.0f);
    EXPECT_FLOAT_EQ(light.getAmount(), -1.0f);
    // NaN compares false with any number, so range checks alone need not catch it; it has to end
    // up as 0.
    light.setAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(light.getAmount(), 0.0f);
}

// Counts what a column hands its module.
struct CountingModule : ORVModuleComponent {
    using ORVModuleComponent::ORVModuleComponent;
    std::vector<unsigned char> changes;
    bool moduleDidUpdate(unsigned char change, ORVTextButton* shortcut) override {
        // Noted first and then passed on to the real update, so the module still rebuilds and the
        // column has true heights to stack.
        changes.push_back(change);
        return ORVModuleComponent::moduleDidUpdate(change, shortcut);
    }
};

TEST(ModuleColumn, HandsEachModuleItsOwnReportByteAndNeverAnUnchangedOne) {
    RecordingEditor editor;
    ORVModuleColumnComponent column(editor, "MODULATORS", false, true);
    std::vector<CountingModule*> mods;
    for (unsigned char k = 0; k < 4; ++k) {
        // The test keeps plain pointers to look inside the modules and never deletes them itself,
        // so it may use them only while the column lives.
        mods.push_back(new CountingModule(editor, {METAPATCH_SECTION_MOD, k}));
        column.addModule(mods.back());
    }
    column.setSize(264, 400);
    patch_update_t report;
    patch_update_fill(report);
    // A report has one byte per module over all sections, and global_index turns section and slot
    // into its position. Slots 0 and 3 keep the default fill, which means unchanged, so their
    // modules must not be called.
    report[metapatch.global_index[METAPATCH_SECTION_MOD][1]] = 3;
    report[metapatch.global_index[METAPATCH_SECTION_MOD][2]] = SEVERAL;
    column.patchDidUpdate(report);
    EXPECT_TRUE(mods[0]->changes.empty());
    EXPECT_EQ(mods[1]->changes, std::vector<unsigned char>{3});
    EXPECT_EQ(mods[2]->changes, std::vector<unsigned char>{SEVERAL});
    EXPECT_TRUE(mods[3]->changes.empty());
    // The rebuilt module got its height and the column stacked again.
    EXPECT_EQ(mods[3]->getY(), mods[2]->getBottom());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(column.button(k)->getText(), juce::String(k + 1));
    // The title band, then the button row.
    EXPECT_EQ(column.button(0)->getY(), 24);
    // The title takes 24 pixels and the buttons 20, so the modules start at 44.
    EXPECT_EQ(column.getViewport().getY(), 44);
}

TEST(ModuleColumn, ButtonsNameTheirModulesAndARowWithoutTitleStartsAtTheTop) {
    RecordingEditor editor;
    ORVModuleColumnComponent general(editor, "GENERAL", false, true);
    // Slot 1 is left out on purpose: the second button must name the module in slot 2, so a
    // button's position in the column is not its slot.
    for (unsigned char k : {0, 2}) general.addModule(new ORVModuleComponent(editor, {METAPATCH_SECTION_GENERAL, k}));
    ORVModuleColumnComponent row(editor, "", true, false);
    for (unsigned char k = 0; k < 3; ++k) row.addModule(new ORVModuleComponent(editor, {METAPATCH_SECTION_MAPPINGS, k}));
    general.setSize(264, 300);
    row.setSize(301, 146);
    EXPECT_EQ(general.button(0)->getText(), "PATCH");
    EXPECT_EQ(general.button(1)->getText(), "MIX MAIN");
    EXPECT_EQ(row.button(2)->getText(), "3");
    EXPECT_EQ(row.button(0)->getY(), 0);
    // Three buttons share 301 pixels edge to edge.
    EXPECT_EQ(row.button(0)->getX(), 0);
    // 301 / 3 leaves a remainder of 1. Three equal widths of 100 would end at 300, so the spare
    // pixel has to go into one of the buttons.
    EXPECT_EQ(row.button(2)->getRight(), 301);
    EXPECT_EQ(row.button(1)->getX(), row.button(0)->getRight());
    // Clicking a button focuses its module.
    row.button(1)->onClick();
    ASSERT_EQ(editor.focused.size(), 1u);
    EXPECT_EQ(editor.focused[0].slot, 1);
}

// Focus is given to the view as a whole, which passes it to its columns and to the mapping row.
// Each of them has to light its own button or put it out.
TEST(AdvancedViewComponent, ForwardsFocusToEveryColumnAndLaysOutTheEdgeCases) {
    RecordingEditor editor;
    ORVAdvancedViewComponent view(editor);
    view.setSize(1056, 560);
    patch_update_t all;
    // Filling the report with SEVERAL makes all modules of the new view build their widgets.
    patch_update_fill(all, SEVERAL);
    view.patchDidUpdate(all);
    view.moduleDidFocus({METAPATCH_SECTION_FX, 3});
    EXPECT_TRUE(view.moduleComponent({METAPATCH_SECTION_FX, 3})->isFocused());
    EXPECT_TRUE(view.column(2).button(3)->isActive());
    // These columns hear of the same focus but have no module at its coordinates, so none of their
    // buttons may light.
    for (int k : {0, 1, 3})
        for (int b = 0; b < view.column(k).moduleCount(); ++b) EXPECT_FALSE(view.column(k).button(b)->isActive());
    view.moduleDidFocus({METAPATCH_SECTION_MAPPINGS, 31});
    // The focus has gone to another section, and the column that had it must still be told, or its
    // old button would stay lit.
    EXPECT_FALSE(view.column(2).button(3)->isActive());
    EXPECT_TRUE(view.mappingRow().button(31)->isActive());
    // The last mapping was scrolled into the row's view.
    EXPECT_GT(view.mappingRow().getViewport().getViewPositionX(), 0);

    // Lower than the mapping row: all of it goes to the row.
    view.setSize(1056, 100);
    EXPECT_EQ(view.mappingRow().getBounds(), juce::Rectangle<int>(0, 0, 1056, 100));
    // Nothing is left for the columns, and their height has to stop at 0 instead of going
    // negative.
    EXPECT_EQ(view.getViewport().getHeight(), 0);
}

TEST(AdvancedViewComponent, PansSidewaysByDragsAndScrollsByShares) {
    // Declared before the view and therefore destroyed after it, so the view can still detach from
    // its parent.
    juce::Component top;
    top.setSize(600, 560);
    RecordingEditor editor;
    ORVAdvancedViewComponent view(editor);
    top.addAndMakeVisible(view);
    // 600 pixels are fewer than the columns need side by side, which gives the view something to
    // pan; the scroll bar check below confirms it.
    view.setBounds(0, 0, 600, 560);
    top.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    top.setVisible(true);
    pump(20);
    ASSERT_TRUE(view.getViewport().getHorizontalScrollBar().isVisible());
    const int w = view.getViewport().getViewWidth();

    // The argument is a share of the visible width, not of the whole content: with 600 visible
    // pixels, 0.25 is position 150.
    view.scrollViewportTo(0.25f);
    EXPECT_EQ(view.getViewport().getViewPositionX(), juce::roundToInt(0.25f * w));
    // One whole width back from a quarter would be three quarters of a width below zero, so the
    // position stops at 0.
    view.scrollViewportBy(-1.0f);
    EXPECT_EQ(view.getViewport().getViewPositionX(), 0);

    // A drag left on the background of a column pans right; one that comes
    // back to where it began leaves the view where it is.
    // Points of the window, which stays put while the view pans; this one
    // lies on the general column's title.
    Mouse mouse(top);
    juce::Component& general = top;
    const juce::Point<int> title{150, 10};
    mouse.press(general, title);
    mouse.dragTo(general, title.translated(-60, 0));
    const int panned = view.getViewport().getViewPositionX();
    // The view need not follow the full 60 pixels of the drag; more than 40 is enough.
    EXPECT_GT(panned, 40);
    // Still 30 pixels left of the press, but nearer to it than before, so the view has to come
    // part of the way back.
    mouse.dragTo(general, title.translated(-30, 0));
    const int back = view.getViewport().getViewPositionX();
    EXPECT_LT(back, panned);
    mouse.dragTo(general, title);
    EXPECT_EQ(view.getViewport().getViewPositionX(), back);
    mouse.release(general, title);
    top.removeFromDesktop();
}

} // namespace
