/*
 * Implements the behaviour that parameter widgets share, and the factory that picks a widget for a
 * value type. Edits leave as transactions pushed to the editor; changes come back through
 * patchDidUpdate, which reads the fresh byte from the patch and hands it to the virtual update.
 * The update, focus and feedback hooks do nothing here, so a subclass overrides just those it
 * needs.
 */
#include "editor/components/params/ORVParamComponent.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/params/ORVParamCheckbox.h"
#include "editor/components/params/ORVParamKnob.h"
#include "editor/components/params/ORVParamSelector.h"
#include "editor/components/params/ORVParamSpinner.h"
#include "editor/components/params/ORVParamSwitchbox.h"

ORVParamComponent::ORVParamComponent(ORVEditor& e, metapatch_param_coords_t c, metapatch_param_t const& p)
    : editor(e), paramCoords(c), param(p) {
    // JUCE then skips painting what lies behind the widget, so paint, here and in overrides, has
    // to cover the whole area.
    setOpaque(true);
}

void ORVParamComponent::update(unsigned char, int) {}
void ORVParamComponent::moduleFocusDidChange(bool) {}
void ORVParamComponent::clearFeedback() {}
void ORVParamComponent::updateFeedbackWithSnapshot(patch_snapshot_t const&) {}

void ORVParamComponent::pushSetParamTransaction(unsigned char value) {
    editor.pushTransaction(patch_transaction_t::set(paramCoords, value));
}

void ORVParamComponent::pushResetParamTransaction() {
    editor.pushTransaction(patch_transaction_t::reset(paramCoords));
}

const unsigned char* ORVParamComponent::currentByte() { return patch_param(editor.currentPatch(), paramCoords); }

void ORVParamComponent::patchDidUpdate(patch_update_t const& report) {
    if (paramCoords.section >= METAPATCH_SECTION_COUNT || paramCoords.slot >= METAPATCH_MAX_SLOTS) return;
    const unsigned char global = metapatch.global_index[paramCoords.section][paramCoords.slot];
    if (global >= METAPATCH_MODULE_COUNT) return;
    // The entry for a module is PATCH_UPDATE_UNCHANGED, a smaller number naming the single changed
    // parameter, or a larger one meaning that several changed. A widget for parameter 3 thus
    // reacts to an entry of 3, and to an entry of 4 only if 4 is its linked parameter.
    const unsigned char change = report[global];
    if (change == PATCH_UPDATE_UNCHANGED) return;
    const bool several = change > PATCH_UPDATE_UNCHANGED;
    if (several || change == paramCoords.param) {
        const unsigned char* byte = currentByte();
        if (byte == nullptr) return;
        update(*byte, paramCoords.param);
    }
    // The linked parameter's own number goes along with its byte, so an override can tell which of
    // its two values arrived.
    if (linkedParam >= 0 && (several || change == linkedParam)) {
        metapatch_param_coords_t linked = paramCoords;
        linked.param = static_cast<unsigned char>(linkedParam);
        if (const unsigned char* byte = patch_param(editor.currentPatch(), linked)) update(*byte, linkedParam);
    }
}

void ORVParamComponent::paint(juce::Graphics& g) { g.fillAll(findColour(ORVColourIdBackground)); }

void ORVParamComponent::mouseEnter(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    hovered = true;
    editor.showHelp(param.name, param.description);
}

void ORVParamComponent::mouseExit(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    hovered = false;
    editor.hideHelp();
}

void ORVParamComponent::showMenu(juce::PopupMenu& menu, std::function<void(int)> chosen) {
    menu.setLookAndFeel(&getLookAndFeel());
    // The menu stays open after this call returns, and the widget may be deleted meanwhile. The
    // pointer then reads null and the callback, which may use the widget, is not run. Id 0 is
    // JUCE's result for a dismissed menu.
    juce::Component::SafePointer<juce::Component> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [self, chosen = std::move(chosen)](int id) {
                           if (self == nullptr || id <= 0) return;
                           chosen(id);
                       });
}

std::unique_ptr<ORVParamComponent> ORVMakeParamComponent(ORVEditor& editor, metapatch_param_coords_t coords,
                                                         metapatch_param_t const& param) {
    const metapatch_type_t* type = param.type;
    if (type == nullptr) return std::make_unique<ORVParamComponent>(editor, coords, param);
    switch (type->kind) {
    case METAPATCH_KIND_RANGE: return std::make_unique<ORVParamSpinner>(editor, coords, param);
    case METAPATCH_KIND_PLAIN: return std::make_unique<ORVParamKnob>(editor, coords, param);
    default: break;
    }
    // The remaining kinds are split by their number of values: three, for example, give a
    // selector, while two give a check box or a switch box depending on the sub-kind.
    if (type->value_count != 2) return std::make_unique<ORVParamSelector>(editor, coords, param);
    if (type->sub_kind == METAPATCH_SUB_TOGGLE) return std::make_unique<ORVParamCheckbox>(editor, coords, param);
    return std::make_unique<ORVParamSwitchbox>(editor, coords, param);
}
