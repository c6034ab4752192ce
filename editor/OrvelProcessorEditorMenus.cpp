// The toolbar's menus, the feedback and settings choices and the Help menu's
// dialogs.
#include "editor/OrvelProcessorEditor.h"

void OrvelProcessorEditor::showAboutDialog() {}
void OrvelProcessorEditor::showManual() {}
