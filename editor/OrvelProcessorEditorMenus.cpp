// The toolbar's menus, the feedback and settings choices and the Help menu's
// dialogs.
#include "editor/OrvelProcessorEditor.h"

#include "editor/OrvelLogos.h"
#include "editor/components/dialogs/ORVMarkdownView.h"
#include "editor/components/params/ORVPopupMenus.h"
#include "patch/patch_defaults.h"

namespace {

const char* const monitorPointNames[] = {"OSC1", "OSC2", "OSC3", "FX1", "FX2", "FX3", "FX4", "FX5",
                                         "Main (Pre-FX)", "Aux (Pre-FX)", "Reverb"};
const char* const mpeDestinationNames[] = {"None", "Expression", "Control A", "Control B", "Control C", "Control D"};
constexpr uint32_t MPE_DESTINATIONS = 6;
constexpr int POLYPHONY_CHOICES[] = {4, 8, 12, 16};
constexpr int TEMPO_FIELD_LENGTH = 3;
constexpr uint32_t BEND_RANGE_MAX = 96;
constexpr uint32_t MENU_CONTROLLER_CCS = 120; // "CC 0" to "CC 119"

// Value-source menu ids.
constexpr int ADD_MAPPING_BASE = 0x10000;
constexpr int GO_TO_MAPPING_BASE = 0x40000;
constexpr int ID_KIND_MASK = 0xF0000;
// Items that carry their action number from here, clear of the builders' ids
// and of any widget's own.
constexpr int ACTION_ITEM_BASE = 0x100000;

constexpr int ABOUT_WIDTH = 400;
constexpr int ABOUT_HEIGHT = 220;
constexpr int ABOUT_MAKER_LOGO_WIDTH = 200;
constexpr int ABOUT_MAKER_LOGO_HEIGHT = 16;
constexpr int ABOUT_PRODUCT_LOGO_WIDTH = 160;
constexpr int ABOUT_PRODUCT_LOGO_HEIGHT = 40;

constexpr char MANUAL_SETTING[] = "ManualLocation";
constexpr char MANUAL_DEFAULT[] = "https://orvel.example/manual/";

const char* const ABOUT_TEXT = "## Version 1.3.1\n"
                               "\n"
                               "A polyphonic modular synthesizer.\n"
                               "\n"
                               "The *user manual* lists the open-source code this instrument uses, with its "
                               "licences and acknowledgements.\n";

// Menu items that run their own action; ids count up within one menu.
struct ActionItems {
    juce::Component::SafePointer<juce::Component> owner;
    int next = ACTION_ITEM_BASE;
    void add(juce::PopupMenu& menu, const juce::String& text, bool enabled, bool ticked,
             std::function<void()> action) {
        juce::PopupMenu::Item item(text);
        item.itemID = next++;
        item.isEnabled = enabled;
        item.isTicked = ticked;
        // The framework runs a chosen action from the message queue, when
        // the window may have gone.
        if (action)
            item.action = [owner = owner, action = std::move(action)] {
                if (owner != nullptr) action();
            };
        menu.addItem(std::move(item));
    }
};

// A logo drawn to fit its bounds, in the scheme's colour.
struct ORVLogoView : juce::Component {
    std::unique_ptr<juce::Drawable> drawable;
    ORVLogoView(std::unique_ptr<juce::Drawable> d, juce::Colour colour) : drawable(std::move(d)) {
        if (drawable != nullptr) drawable->replaceColour(juce::Colours::black, colour);
        setInterceptsMouseClicks(false, false);
    }
    void paint(juce::Graphics& g) override {
        if (drawable != nullptr)
            drawable->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
};

juce::String controllerName(uint32_t cc) {
    if (cc < SYNTH_MAPPING_CC_PRESSURE) return "CC " + juce::String(static_cast<int>(cc));
    if (cc == SYNTH_MAPPING_CC_PRESSURE) return "Aftertouch";
    return "None";
}

juce::String mpeDestinationName(uint32_t destination) {
    return mpeDestinationNames[destination < MPE_DESTINATIONS ? destination : 0];
}

} // namespace

//==============================================================================
// The toolbar's state buttons.

void OrvelProcessorEditor::configureStateButtonMenus() {
    modeButton.onClick = [this] { showToolbarMenu(modeButton, modeMenu()); };
    tempoButton.onClick = [this] { showToolbarMenu(tempoButton, tempoMenu()); };
    monitorButton.onClick = [this] { onMonitorButtonClicked(); };
    polyphonyButton.onClick = [this] { showToolbarMenu(polyphonyButton, polyphonyMenu()); };
    tuningButton.onClick = [this] { showToolbarMenu(tuningButton, tuningsSubMenu()); };
    mappingsButton.onClick = [this] { showToolbarMenu(mappingsButton, mappingsMenu()); };
    manualButton.onClick = [this] { showManual(); };
    for (size_t k = 0; k < meters.size(); ++k) {
        const auto source = static_cast<metapatch_type_value_source_t>(
            k == 0 ? unsigned(metapatch_type_value_source_bend) : unsigned(metapatch_type_value_source_expression + k - 1));
        meters[k].onRightClick = [this, source] { onRightClickFromObjectRepresentingValueSource(source); };
    }
}

void OrvelProcessorEditor::showToolbarMenu(ORVToolbarButton& button, juce::PopupMenu menu) {
    menu.setLookAndFeel(lookAndFeel.get());
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&button),
                       [safe = juce::Component::SafePointer<ORVToolbarButton>(&button)](int) {
                           if (safe != nullptr) safe->unhover();
                       });
}

juce::PopupMenu OrvelProcessorEditor::modeMenu() {
    bool poly = false, mpe = false;
    {
        const juce::ScopedLock sl(processor.stateLock);
        poly = state().polyphonic;
        mpe = state().mpe;
    }
    juce::PopupMenu menu;
    ActionItems items{this};
    items.add(menu, "Monophonic", true, !poly, [this] { processor.setPolyphonic(false); });
    items.add(menu, "Polyphonic", true, poly, [this] { processor.setPolyphonic(true); });
    menu.addSeparator();
    items.add(menu, "MPE", true, mpe, [this, mpe] { processor.setMPE(!mpe); });
    return menu;
}

juce::PopupMenu OrvelProcessorEditor::tempoMenu() {
    int tempo = 0;
    bool forced = false;
    {
        const juce::ScopedLock sl(processor.stateLock);
        tempo = state().internalClockTempo;
        forced = state().forceInternalClock;
    }
    juce::PopupMenu menu;
    ActionItems items{this};
    items.add(menu, "Set Internal Tempo (" + juce::String(tempo) + " BPM)...", true, false,
              [this] { showInternalTempoDialog(); });
    items.add(menu, "Always Use Internal Tempo", true, forced, [this, forced] {
        processor.forceInternalClock(!forced);
        updateToolbar();
        commandStatusChanged();
    });
    return menu;
}

void OrvelProcessorEditor::showInternalTempoDialog() {
    int tempo = 0;
    {
        const juce::ScopedLock sl(processor.stateLock);
        tempo = state().internalClockTempo;
    }
    auto* window = new ORVAlertWindow(this);
    window->setName("Internal Tempo");
    window->addTextEditor("bpm", juce::String(tempo), "Tempo (BPM)");
    juce::TextEditor* field = window->getTextEditor("bpm");
    field->setInputRestrictions(TEMPO_FIELD_LENGTH, "0123456789");
    window->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    showModalAboveOverlay(window, [this](ORVAlertWindow& done, int result) {
        if (result != 1) return;
        const int value = done.getTextEditorContents("bpm").getIntValue();
        if (value <= 0) {
            showModalAboveOverlay("Invalid Tempo", "The tempo must be a positive number.");
            return;
        }
        processor.setInternalClockTempo(value);
        updateToolbar();
        commandStatusChanged();
    });
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<juce::TextEditor>(field)] {
        if (safe != nullptr && safe->isShowing()) safe->grabKeyboardFocus();
    });
}

void OrvelProcessorEditor::onMonitorButtonClicked() {
    if (persistentMonitor <= SYNTH_DSP_MONITOR_REVERB) {
        persistentMonitor = SYNTH_DSP_MONITOR_NONE;
        applyMonitorPoint();
        monitorButton.unhover();
        return;
    }
    showToolbarMenu(monitorButton, monitorMenu());
}

juce::PopupMenu OrvelProcessorEditor::monitorMenu() {
    juce::PopupMenu menu;
    for (unsigned point = 0; point <= SYNTH_DSP_MONITOR_REVERB; ++point) {
        juce::PopupMenu::Item item(monitorPointNames[point]);
        item.itemID = static_cast<int>(point) + 1;
        item.isTicked = persistentMonitor == point;
        item.action = [safe = juce::Component::SafePointer<OrvelProcessorEditor>(this), point] {
            if (safe == nullptr) return;
            safe->persistentMonitor = static_cast<synth_dsp_monitor_point_t>(point);
            safe->applyMonitorPoint();
        };
        menu.addItem(std::move(item));
    }
    return menu;
}

juce::PopupMenu OrvelProcessorEditor::polyphonyMenu() {
    int voices = 0;
    {
        const juce::ScopedLock sl(processor.stateLock);
        voices = state().polyphony;
    }
    juce::PopupMenu menu;
    ActionItems items{this};
    for (int n : POLYPHONY_CHOICES)
        items.add(menu, juce::String(n) + (n > 1 ? " voices" : " voice"), true, voices == n, [this, n] {
            undoCheckpoint();
            {
                const juce::ScopedLock sl(processor.stateLock);
                stateForEditing().polyphony = static_cast<unsigned char>(n);
            }
            processor.stateEdited();
            processor.voiceSettingsBroadcaster.sendChangeMessage();
        });
    return menu;
}

//==============================================================================
// MIDI mappings.

void OrvelProcessorEditor::writeMapping(std::function<void(synth_mapping_t&)> const& change) {
    undoCheckpoint();
    {
        const juce::ScopedLock sl(processor.stateLock);
        change(stateForEditing().mapping);
    }
    processor.stateEdited();
    commandStatusChanged();
}

juce::PopupMenu OrvelProcessorEditor::mappingsMenu() {
    synth_mapping_t mapping{};
    {
        const juce::ScopedLock sl(processor.stateLock);
        mapping = state().mapping;
    }
    juce::PopupMenu menu;
    ActionItems items{this};
    const struct {
        const char* title;
        uint32_t current;
        uint32_t synth_mapping_t::* field;
    } mpe[] = {{"MPE Pressure", mapping.mpe_pressure, &synth_mapping_t::mpe_pressure},
               {"MPE Slide", mapping.mpe_slide, &synth_mapping_t::mpe_slide}};
    for (const auto& m : mpe) {
        juce::PopupMenu sub;
        for (uint32_t d = 0; d < MPE_DESTINATIONS; ++d)
            items.add(sub, mpeDestinationNames[d], true, m.current == d,
                      [this, field = m.field, d] { writeMapping([&](synth_mapping_t& s) { s.*field = d; }); });
        menu.addSubMenu(juce::String(m.title) + " (" + mpeDestinationName(m.current) + ")", sub);
    }
    for (auto source : {metapatch_type_value_source_bend, metapatch_type_value_source_expression,
                        metapatch_type_value_source_ctrl1, metapatch_type_value_source_ctrl2,
                        metapatch_type_value_source_ctrl3, metapatch_type_value_source_ctrl4})
        populateMenuWithMappingSettingsForValueSource(menu, source, true, {});
    return menu;
}

bool OrvelProcessorEditor::populateMenuWithMappingSettingsForValueSource(juce::PopupMenu& menu,
                                                                         metapatch_type_value_source_t source,
                                                                         bool withHeader, juce::String title) {
    const bool controls =
        source >= metapatch_type_value_source_expression && source <= metapatch_type_value_source_ctrl4;
    if (!controls && source != metapatch_type_value_source_bend) return false;
    synth_mapping_t mapping{};
    {
        const juce::ScopedLock sl(processor.stateLock);
        mapping = state().mapping;
    }
    if (withHeader) {
        const juce::String name = ORVOrdinalValueTitle(metapatch_type_value_source, source, currentPatch());
        menu.addSectionHeader(title.isEmpty() ? name : title.replace("%N", name));
    }
    // Ids go on from the menu's own action items, so that a menu holding
    // several sources' settings keeps them apart.
    ActionItems items{this};
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        items.next = std::max(items.next, it.getItem().itemID + 1);

    auto controllerMenu = [&](const juce::String& label, uint32_t current,
                              std::function<uint32_t&(synth_mapping_t&)> field) {
        juce::PopupMenu sub;
        auto choose = [this, field](uint32_t cc) {
            return [this, field, cc] { writeMapping([&](synth_mapping_t& s) { field(s) = cc; }); };
        };
        items.add(sub, "None", true, current > SYNTH_MAPPING_CC_PRESSURE, choose(SYNTH_MAPPING_CC_NONE));
        items.add(sub, "Aftertouch", true, current == SYNTH_MAPPING_CC_PRESSURE, choose(SYNTH_MAPPING_CC_PRESSURE));
        for (uint32_t cc = 0; cc < MENU_CONTROLLER_CCS; ++cc)
            items.add(sub, "CC " + juce::String(static_cast<int>(cc)), true, current == cc, choose(cc));
        menu.addSubMenu(label + controllerName(current), sub);
    };
    if (source == metapatch_type_value_source_expression) {
        for (unsigned k = 0; k < SYNTH_MAPPING_EXPRESSION_CCS; ++k)
            controllerMenu(juce::String(k + 1) + ". ", mapping.expression_cc[k],
                           [k](synth_mapping_t& s) -> uint32_t& { return s.expression_cc[k]; });
    } else if (controls) {
        const unsigned c = source - metapatch_type_value_source_ctrl1;
        for (unsigned k = 0; k < SYNTH_MAPPING_CTRL_CCS; ++k)
            controllerMenu(juce::String(k + 1) + ". ", mapping.ctrl_cc[c][k],
                           [c, k](synth_mapping_t& s) -> uint32_t& { return s.ctrl_cc[c][k]; });
    }
    if (controls) {
        // The MPE destinations are ids 1..5 in the same order as the sources.
        const uint32_t destination = source;
        if (mapping.mpe_pressure == destination) items.add(menu, "MPE Pressure", false, true, nullptr);
        if (mapping.mpe_slide == destination) items.add(menu, "MPE Slide", false, true, nullptr);
        return true;
    }
    const struct {
        const char* format;
        uint32_t current;
        uint32_t synth_mapping_t::* field;
    } ranges[] = {{"Global range (%dst)", mapping.bend_range, &synth_mapping_t::bend_range},
                  {"MPE range (%dst)", mapping.mpe_bend_range, &synth_mapping_t::mpe_bend_range}};
    for (const auto& r : ranges) {
        juce::PopupMenu sub;
        for (uint32_t st = 0; st <= BEND_RANGE_MAX; ++st)
            items.add(sub, juce::String(static_cast<int>(st)) + " st", true, r.current == st,
                      [this, field = r.field, st] { writeMapping([&](synth_mapping_t& s) { s.*field = st; }); });
        menu.addSubMenu(juce::String(r.format).replace("%d", juce::String(static_cast<int>(r.current))), sub);
    }
    return true;
}

//==============================================================================
// The value-source menu.

juce::PopupMenu OrvelProcessorEditor::valueSourceMenu(metapatch_type_value_source_t source) {
    const unsigned char* patch = currentPatch();
    juce::PopupMenu menu;
    if (!metapatch_is_mapping_section_full(patch))
        menu.addSubMenu("Add mapping to...",
                        ORVPopupMenuForDestinationParam(ORV_MENU_NO_CURRENT, ORV_MENU_NO_CURRENT, patch,
                                                        ADD_MAPPING_BASE));
    const juce::PopupMenu used = ORVPopupMenuForMappingsImplyingValueSource(source, patch, GO_TO_MAPPING_BASE);
    if (used.getNumItems() > 0) menu.addSubMenu("Go to...", used);
    populateMenuWithMappingSettingsForValueSource(menu, source, true, "MIDI Mapping for %N");
    return menu;
}

void OrvelProcessorEditor::onRightClickFromObjectRepresentingValueSource(metapatch_type_value_source_t source) {
    juce::PopupMenu menu = valueSourceMenu(source);
    if (menu.getNumItems() == 0) return;
    menu.setLookAndFeel(lookAndFeel.get());
    menu.showMenuAsync(juce::PopupMenu::Options(),
                       [safe = juce::Component::SafePointer<OrvelProcessorEditor>(this), source](int result) {
                           if (safe != nullptr) safe->valueSourceMenuChosen(source, result);
                       });
}

void OrvelProcessorEditor::valueSourceMenuChosen(metapatch_type_value_source_t source, int result) {
    if (result <= 0) return;
    const int kind = result & ID_KIND_MASK;
    if (kind == ADD_MAPPING_BASE) {
        const unsigned char slot = metapatch_first_unassigned_mapping_slot(currentPatch());
        if (slot >= metapatch_section[METAPATCH_SECTION_MAPPINGS].slot_count) return;
        const metapatch_module_coords_t mapping{METAPATCH_SECTION_MAPPINGS, slot};
        const metapatch_module_t& module = metapatch_section_mappings_module[0];
        setTransactionCoalescence(false);
        pushTransaction(patch_transaction_t::set(mapping, 0, source));
        setTransactionCoalescence(true);
        pushTransaction(patch_transaction_t::set(mapping, 1, static_cast<unsigned char>((result >> 8) & 0xFF)));
        pushTransaction(patch_transaction_t::set(mapping, 2, static_cast<unsigned char>(result & 0xFF)));
        pushTransaction(patch_transaction_t::set(mapping, 3, 127));
        for (unsigned char p = 4; p <= 10 && p < module.param_count; ++p)
            pushTransaction(patch_transaction_t::set(mapping, p, module.params[p].default_value));
        setTransactionCoalescence(false);
    } else if (kind == GO_TO_MAPPING_BASE) {
        focusOnModule({METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(result & 0xFF)});
    }
}

//==============================================================================
// Settings kept only for the command that shows them.

bool OrvelProcessorEditor::feedbackFreezesWhenInactive() {
    juce::PropertiesFile* s = settings();
    return s != nullptr && s->getBoolValue("FeedbackFreezeWhenInactive", false);
}

void OrvelProcessorEditor::setFeedbackFreezesWhenInactive(bool on) {
    if (juce::PropertiesFile* s = settings()) s->setValue("FeedbackFreezeWhenInactive", on);
    commandStatusChanged();
}

//==============================================================================
// Help.

void OrvelProcessorEditor::showAboutDialog() {
    auto* window = new ORVAlertWindow(this);
    window->setName("About");
    const juce::Colour colour = getLookAndFeel().findColour(ORVColourIdHighlight);
    const struct {
        std::unique_ptr<juce::Drawable> drawable;
        int width, height;
    } logos[] = {{OrvelMakerLogo(), ABOUT_MAKER_LOGO_WIDTH, ABOUT_MAKER_LOGO_HEIGHT},
                 {OrvelProductLogo(), ABOUT_PRODUCT_LOGO_WIDTH, ABOUT_PRODUCT_LOGO_HEIGHT}};
    for (const auto& logo : logos) {
        if (logo.drawable == nullptr) continue;
        auto* view = new ORVLogoView(logo.drawable->createCopy(), colour);
        view->setSize(logo.width, logo.height);
        window->addOwnedCustomComponent(view);
    }
    auto* text = new ORVMarkdownView();
    text->setSize(ABOUT_WIDTH, ABOUT_HEIGHT);
    text->setMarkdown(ABOUT_TEXT);
    window->addOwnedCustomComponent(text);
    window->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    showModalAboveOverlay(window, nullptr);
}

// Only a web address is opened: the settings file is no place from which to
// run whatever the system would open for a local path.
juce::URL OrvelProcessorEditor::manualURL() {
    juce::PropertiesFile* s = settings();
    const juce::String location = s != nullptr ? s->getValue(MANUAL_SETTING, MANUAL_DEFAULT) : MANUAL_DEFAULT;
    const juce::URL url(location.trim());
    const juce::String scheme = url.getScheme().toLowerCase();
    if ((scheme != "https" && scheme != "http") || url.getDomain().isEmpty()) return {};
    return url;
}

void OrvelProcessorEditor::showManual() {
    const juce::URL url = manualURL();
    if (!url.isEmpty()) url.launchInDefaultBrowser();
}
