// Dialogs above the blurred overlay. The window owns every open dialog and
// chooser; their callbacks hold the window weakly, so a host that closes the
// view while one is open leaves nothing that touches a freed window.
#include "editor/OrvelProcessorEditor.h"

void OrvelProcessorEditor::showModalAboveOverlay(ORVAlertWindow* window,
                                                 std::function<void(ORVAlertWindow&, int)>&& callback) {
    if (window == nullptr) return;
    dialogs.emplace_back(window);
    setEnabled(false);
    getOverlay().show();
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone) window->setAlwaysOnTop(true);
    auto finished = [safe = juce::Component::SafePointer<OrvelProcessorEditor>(this),
                     dialog = juce::Component::SafePointer<ORVAlertWindow>(window),
                     callback = std::make_shared<std::function<void(ORVAlertWindow&, int)>>(std::move(callback))](
                        int result) {
        if (safe == nullptr || dialog == nullptr) return;
        safe->setEnabled(true);
        if (*callback) (*callback)(*dialog, result);
        safe->getOverlay().hide();
        auto& open = safe->dialogs;
        for (auto it = open.begin(); it != open.end(); ++it)
            if (it->get() == dialog.getComponent()) {
                open.erase(it);
                break;
            }
    };
    window->enterModalState(true, juce::ModalCallbackFunction::create(std::move(finished)), false);
}

void OrvelProcessorEditor::showModalAboveOverlay(juce::FileChooser* chooser, int flags,
                                                 std::function<void(juce::FileChooser const&)>&& callback,
                                                 juce::FilePreviewComponent* preview) {
    if (chooser == nullptr) return;
    choosers.emplace_back(chooser);
    setEnabled(false);
    getOverlay().show();
    // The chooser belongs to the window: when the window goes first, the
    // chooser goes with it and this callback never runs.
    chooser->launchAsync(
        flags,
        [safe = juce::Component::SafePointer<OrvelProcessorEditor>(this),
         callback = std::make_shared<std::function<void(juce::FileChooser const&)>>(std::move(callback))](
            const juce::FileChooser& done) {
            if (safe == nullptr) return;
            safe->setEnabled(true);
            safe->getOverlay().hide();
            if (*callback) (*callback)(done);
            // Deleted once this call has returned into the framework.
            const juce::FileChooser* finished = &done;
            juce::MessageManager::callAsync([safe, finished] {
                if (safe == nullptr) return;
                auto& open = safe->choosers;
                for (auto it = open.begin(); it != open.end(); ++it)
                    if (it->get() == finished) {
                        open.erase(it);
                        break;
                    }
            });
        },
        preview);
}

void OrvelProcessorEditor::showModalAboveOverlay(juce::String const& title, juce::String const& message) {
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<OrvelProcessorEditor>(this), title, message] {
        if (safe == nullptr) return;
        auto* window = new ORVAlertWindow(safe.getComponent());
        window->setName(title);
        window->setMessage(message);
        window->getProperties().set("message", message); // the framework keeps it unreadable
        window->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
        safe->showModalAboveOverlay(window, nullptr);
    });
}

int OrvelProcessorEditor::openDialogCount() const { return static_cast<int>(dialogs.size() + choosers.size()); }
