// The window as a person sees it, in each colour mode and a few accents,
// against pictures kept in the repository. Drawn by the software renderer
// with the embedded fonts; ORVEL_UPDATE_GOLDENS=1 rewrites the pictures.
#include "editor_gui_support.h"
#include "patch/patch_defaults.h"

#ifndef ORVEL_EDITOR_GOLDENS
#error "the folder of the golden pictures is set by the build"
#endif

using namespace orvel_gui;

namespace {

struct Shot {
    const char* name;
    int appearance;
    ORVColourSchemeColor accent;
};

const Shot shots[] = {
    {"light_grey", ORVAppearanceLight, ORVColourSchemeColorGrey},
    {"dark_grey", ORVAppearanceDark, ORVColourSchemeColorGrey},
    {"high_contrast_light_grey", ORVAppearanceHighContrastLight, ORVColourSchemeColorGrey},
    {"high_contrast_dark_grey", ORVAppearanceHighContrastDark, ORVColourSchemeColorGrey},
    {"light_blue", ORVAppearanceLight, ORVColourSchemeColorBlue},
    {"dark_orange", ORVAppearanceDark, ORVColourSchemeColorOrange},
    {"high_contrast_dark_pink", ORVAppearanceHighContrastDark, ORVColourSchemeColorPink},
};


class Screenshot : public ::testing::TestWithParam<Shot> {};

TEST_P(Screenshot, MatchesTheGolden) {
    const Shot& shot = GetParam();
    juce::StringPairArray settings;
    settings.set("Appearance", juce::String(shot.appearance));
    EditorOnDesktop window(true, settings);
    OrvelProcessorEditor& editor = *window.editor;
    ASSERT_TRUE(pumpUntil([&] { return !editor.bankRefreshTimerForTests().isTimerRunning(); }, 2000));
    // The accent is the patch's colour, set as a musician sets it.
    editor.pushTransaction(
        patch_transaction_t::set({METAPATCH_SECTION_GENERAL, 0}, 1, static_cast<unsigned char>(shot.accent)));
    ASSERT_TRUE(pumpUntil([&] { return !editor.flushTimerForTests().isTimerRunning(); }, 2000));
    ASSERT_EQ(editor.accent(), shot.accent);
    pump(150); // the status bar's repaint delay
    const juce::Image picture = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);

    compareWithGolden(picture, shot.name);
}

TEST(ScreenshotOverlay, TitleBoxOverTheBlurredWindow) {
    juce::StringPairArray settings;
    settings.set("Appearance", "1");
    EditorOnDesktop window(true, settings);
    OrvelProcessorEditor& editor = *window.editor;
    ASSERT_TRUE(pumpUntil([&] { return !editor.bankRefreshTimerForTests().isTimerRunning(); }, 2000));
    editor.getOverlay().show("Drop to import", "Bank files replace the whole bank");
    const juce::Image picture = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    editor.getOverlay().hide();
    compareWithGolden(picture, "overlay_light");
}

// Every section of the patch in use: all oscillators, effects and
// modulators typed, all 32 mappings driven by the matrix macros and others.
patch_t fullPatch() {
    patch_t p = patch_default();
    const metapatch_section_t* sections = metapatch_section;
    for (unsigned char s : {METAPATCH_SECTION_OSC, METAPATCH_SECTION_FX, METAPATCH_SECTION_MOD})
        for (unsigned char k = 0; k < sections[s].slot_count; ++k)
            metapatch_module_param(p.param, {s, k})[0] = static_cast<unsigned char>(1 + k % (sections[s].type_count - 1));
    for (unsigned char m = 0; m < 32; ++m) {
        unsigned char* mapping = metapatch_module_param(p.param, {METAPATCH_SECTION_MAPPINGS, m});
        mapping[METAPATCH_MAPPING_SOURCE] = static_cast<unsigned char>(
            m < 14 ? metapatch_type_value_source_macro1 + m : metapatch_type_value_source_ctrl1 + m % 4);
        mapping[METAPATCH_MAPPING_DESTINATION_MODULE] = metapatch.module_list_value[METAPATCH_SECTION_GENERAL][0];
        mapping[METAPATCH_MAPPING_DESTINATION_PARAM] = 0;
        mapping[METAPATCH_MAPPING_AMOUNT] = 127;
    }
    for (unsigned char k = 0; k < 15; ++k) {
        *patch_param(p.param, {METAPATCH_SECTION_GENERAL, 6, k, 0}) = static_cast<unsigned char>(9 * k);
        if (k < 14) *patch_param(p.param, {METAPATCH_SECTION_GENERAL, 7, k, 0}) = static_cast<unsigned char>(127 - 9 * k);
    }
    *patch_param(p.param, {METAPATCH_SECTION_GENERAL, 6, 11, 0}) = 64;
    return p;
}

// The matrix view alone, with feedback off: a knob whose macro a mapping
// uses is drawn plain, the others faded.
TEST(ScreenshotSimpleView, DefaultAndFullPatch) {
    juce::StringPairArray settings;
    settings.set("Appearance", juce::String(ORVAppearanceLight));
    settings.set("FeedbackSpeed", "2");
    EditorOnDesktop window(true, settings);
    OrvelProcessorEditor& editor = *window.editor;
    ASSERT_TRUE(pumpUntil([&] { return !editor.bankRefreshTimerForTests().isTimerRunning(); }, 2000));
    ORVSimpleViewComponent& view = editor.getSimpleView();
    ASSERT_TRUE(view.isVisible());
    auto shot = [&] { return view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f); };
    compareWithGolden(shot(), "simple_view_default");

    patch_t full = fullPatch();
    *patch_param(full.param, {METAPATCH_SECTION_GENERAL, 0, 1, 0}) = ORVColourSchemeColorTeal;
    window.processor->resetCurrentPatch(full);
    ASSERT_TRUE(pumpUntil([&] { return editor.accent() == ORVColourSchemeColorTeal; }, 2000));
    ASSERT_TRUE(pumpUntil([&] { return !editor.patchRefreshTimerForTests().isTimerRunning(); }, 2000));
    pump(60); // the knobs' repaint delay
    compareWithGolden(shot(), "simple_view_full");
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Screenshot, ::testing::ValuesIn(shots),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

} // namespace
