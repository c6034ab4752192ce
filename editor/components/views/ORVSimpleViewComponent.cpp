/*
 * Shows a reduced set of patch controls: a band of general parameters on top and, below it, a
 * matrix that can switch between a main and an alternate version, with a morph control and a bar
 * for the morph amount. build creates both matrices once, in the same cells, and
 * updateColourScheme decides which is visible from the state kept in the editor. The view's own
 * look-and-feel goes to the ALT button, the alternate matrix and the morph control with its label,
 * so their accent can differ. Patch reports and snapshots are passed on to the widgets, and both
 * feed the morph value that paint turns into the bar.
 */
#include "editor/components/views/ORVSimpleViewComponent.h"

#include "editor/components/params/ORVParamKnob.h"
#include "patch/patch.h"

namespace {

// Shorthand for the section that holds all the parameters listed here.
constexpr unsigned char GENERAL = METAPATCH_SECTION_GENERAL;
constexpr unsigned char MATRIX_SLOT = 6, MATRIX_ALT_SLOT = 7, MORPH_PARAM = 11;
constexpr float ARTWORK_ALPHA = 0.6f;
constexpr int MORPH_BAR_WIDTH = 4;

constexpr metapatch_param_coords_t topParams[ORVSimpleViewComponent::TOP_ENTRIES] = {
    {GENERAL, 0, 0, 0}, {GENERAL, 0, 2, 0}, {GENERAL, 0, 3, 0}, {GENERAL, 0, 6, 0}, {GENERAL, 0, 7, 0}};
// The main matrix skips the morph parameter; the alternate has none.
constexpr unsigned char mainParams[ORVSimpleViewComponent::MATRIX_ENTRIES] = {0, 1, 2,  3,  4,  5,  6,
                                                                             7, 8, 9, 10, 12, 13, 14};
// Runs parallel to mainParams: the same index means the same cell and label. Up to index 10 the
// numbers agree; from 11 on the main one is higher by one, so index 11 pairs main 12 with
// alternate 11.
constexpr unsigned char altParams[ORVSimpleViewComponent::MATRIX_ENTRIES] = {0, 1, 2,  3,  4,  5,  6,
                                                                            7, 8, 9, 10, 11, 12, 13};
// (column, row) of each matrix entry; cell (0, 3) holds the morph control.
constexpr int gridCells[ORVSimpleViewComponent::MATRIX_ENTRIES][2] = {
    {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
constexpr metapatch_param_coords_t morphParam{GENERAL, MATRIX_SLOT, MORPH_PARAM, 0};

// Drops the fraction, so sizes round down: 600.6 becomes 600.
int whole(float v) { return static_cast<int>(v); }

} // namespace

// Gives null when the current patch has no such parameter, so callers have to check before using
// the label.
std::unique_ptr<ORVLabelComponent> MakeLabelFromParam(ORVEditor& editor, metapatch_param_coords_t coords) {
    const metapatch_param_t* p = metapatch_param(editor.currentPatch(), coords);
    if (p == nullptr) return nullptr;
    auto label = std::make_unique<ORVLabelComponent>(editor);
    label->setText(p->name);
    label->setJustificationType(juce::Justification::centred);
    label->setHelp(p->name, p->description);
    return label;
}

std::unique_ptr<ORVParamComponent> MakeComponentForParam(ORVEditor& editor, metapatch_param_coords_t coords) {
    const metapatch_param_t* p = metapatch_param(editor.currentPatch(), coords);
    if (p == nullptr || p->type == nullptr) return nullptr;
    std::unique_ptr<ORVParamComponent> widget = ORVMakeParamComponent(editor, coords, *p);
    // The matrix setup applies to knobs alone; other kinds of widget are returned as they were
    // made.
    if (auto* knob = dynamic_cast<ORVParamKnob*>(widget.get())) knob->setupForMatrixView();
    return widget;
}

ORVSimpleViewComponent::ORVSimpleViewComponent(ORVEditor& e) : editor(e), altButton(e) {
    setOpaque(true);
    // Has to exist before the button and build() below, which hand out pointers to it.
    lookAndFeel = MakeORVLookAndFeel(scheme);
    for (int k = 0; k < ORV_MATRIX_ARTWORKS; ++k)
        artworks[static_cast<size_t>(k)] = ORVMakeMatrixArtwork(static_cast<ORVMatrixArtwork>(k));
    altButton.setText("ALT MTX");
    altButton.setHelp("Main/Alt. Matrix",
                      "Alternate between the main (Morph = 0%) and the alternate (Morph = 100%) version of the matrix");
    altButton.setLookAndFeel(lookAndFeel.get());
    // The choice lives in the editor, so this flips it there and lets updateColourScheme() read it
    // back.
    altButton.onClick = [this] {
        editor.setSimpleMatrixIsAlternate(!editor.simpleMatrixIsAlternate());
        updateColourScheme();
    };
    addAndMakeVisible(altButton);
    build();
    // Marks all modules as changed, so the new widgets load their state through the normal update
    // path. updateColourScheme() then hides one of the two matrices.
    patch_update_t all;
    patch_update_fill(all, PATCH_UPDATE_SEVERAL);
    patchDidUpdate(all);
    updateColourScheme();
}

ORVSimpleViewComponent::~ORVSimpleViewComponent() {
    // Children that borrow the view's look-and-feel let go before it goes.
    altButton.setLookAndFeel(nullptr);
    // The main matrix and the top entries weren't given this look-and-feel, so they have nothing
    // to release.
    for (auto& w : altMatrix)
        if (w != nullptr) w->setLookAndFeel(nullptr);
    if (morphControl != nullptr) morphControl->setLookAndFeel(nullptr);
    if (morphLabel != nullptr) morphLabel->setLookAndFeel(nullptr);
}

void ORVSimpleViewComponent::build() {
    for (int j = 0; j < TOP_ENTRIES; ++j) {
        Entry& entry = top[static_cast<size_t>(j)];
        entry.label = MakeLabelFromParam(editor, topParams[j]);
        entry.widget = MakeComponentForParam(editor, topParams[j]);
        if (entry.label != nullptr) addAndMakeVisible(*entry.label);
        if (entry.widget != nullptr) addAndMakeVisible(*entry.widget);
    }
    for (size_t l = 0; l < MATRIX_ENTRIES; ++l) {
        const metapatch_param_coords_t coords{GENERAL, MATRIX_SLOT, mainParams[l], 0};
        // One label serves both versions of a cell and is taken from the main matrix's parameter.
        matrixLabels[l] = MakeLabelFromParam(editor, coords);
        mainMatrix[l] = MakeComponentForParam(editor, coords);
        if (matrixLabels[l] != nullptr) addAndMakeVisible(*matrixLabels[l]);
        if (mainMatrix[l] != nullptr) addAndMakeVisible(*mainMatrix[l]);
    }
    for (size_t l = 0; l < MATRIX_ENTRIES; ++l) {
        altMatrix[l] = MakeComponentForParam(editor, {GENERAL, MATRIX_ALT_SLOT, altParams[l], 0});
        if (altMatrix[l] == nullptr) continue;
        altMatrix[l]->setLookAndFeel(lookAndFeel.get());
        // Added hidden; updateColourScheme() shows it when the alternate matrix is selected.
        addChildComponent(*altMatrix[l]);
    }
    morphLabel = MakeLabelFromParam(editor, morphParam);
    if (morphLabel != nullptr) {
        morphLabel->setLookAndFeel(lookAndFeel.get());
        morphLabel->setEmphasis(true);
        addAndMakeVisible(*morphLabel);
    }
    morphControl = MakeComponentForParam(editor, morphParam);
    if (morphControl != nullptr) {
        // It shows the blend towards the alternate, so it takes the view's
        // look-and-feel, whose accent follows the shown matrix.
        morphControl->setLookAndFeel(lookAndFeel.get());
        if (ORVParamKnob* knob = morphWidget()) knob->setMorphDisplay(true);
        addAndMakeVisible(*morphControl);
    }
}

// Null when the morph control is missing or isn't a knob.
ORVParamKnob* ORVSimpleViewComponent::morphWidget() const { return dynamic_cast<ORVParamKnob*>(morphControl.get()); }

// Includes the matrix that is hidden, so its widgets are up to date when the user switches.
template <typename F> void ORVSimpleViewComponent::forEachWidget(F&& f) {
    for (Entry& entry : top)
        if (entry.widget != nullptr) f(*entry.widget);
    for (size_t l = 0; l < MATRIX_ENTRIES; ++l) {
        if (mainMatrix[l] != nullptr) f(*mainMatrix[l]);
        if (altMatrix[l] != nullptr) f(*altMatrix[l]);
    }
    if (morphControl != nullptr) f(*morphControl);
}

void ORVSimpleViewComponent::parentColourSchemeDidChange(ORVColourScheme s) {
    scheme = s;
    updateColourScheme();
}

void ORVSimpleViewComponent::updateColourScheme() {
    const bool alt = editor.simpleMatrixIsAlternate();
    // Falls back to the first accent when the index is out of range, since it is used to index the
    // complementary table.
    const uint32_t accent = scheme.accent < ORV_COLOUR_SCHEME_ACCENTS ? scheme.accent : 0u;
    const ORVColourScheme own{scheme.mode, alt ? ORVColourSchemeColorComplementary[accent] : accent};
    // The new scheme has to be in place before the change is sent, because components read their
    // colours again on that call. It also reaches lookAndFeelChanged(), which tints the artworks.
    lookAndFeel->setScheme(own);
    sendLookAndFeelChange();
    altButton.setActive(alt);
    for (size_t l = 0; l < MATRIX_ENTRIES; ++l) {
        if (mainMatrix[l] != nullptr) mainMatrix[l]->setVisible(!alt);
        if (altMatrix[l] != nullptr) altMatrix[l]->setVisible(alt);
    }
    repaint();
}

void ORVSimpleViewComponent::lookAndFeelChanged() {
    const juce::Colour tint = findColour(ORVColourIdControl).withAlpha(ARTWORK_ALPHA);
    // replaceColour() finds its targets by their present colour, so the tint applied last has to
    // be remembered. Without the assignment after the loop, the next change would search for a
    // colour that is gone.
    for (auto& artwork : artworks)
        if (artwork != nullptr) artwork->replaceColour(artworkTint, tint);
    artworkTint = tint;
}

unsigned char ORVSimpleViewComponent::patchMorph() {
    const unsigned char* byte = patch_param(editor.currentPatch(), morphParam);
    return byte != nullptr ? *byte : 0;
}

void ORVSimpleViewComponent::setMorph(unsigned char byte) {
    if (byte == morph) return;
    morph = byte;
    // The morph value affects nothing but the bar, which lies in the artwork column, so the matrix
    // needn't be redrawn.
    repaint(artworkArea);
}

void ORVSimpleViewComponent::updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) {
    forEachWidget([&](ORVParamComponent& w) { w.updateFeedbackWithSnapshot(snapshot); });
    unsigned char* patch = editor.currentPatch();
    const unsigned char* byte = patch_param(patch, morphParam);
    // Decided anew for each snapshot, so the patch's value takes over again once no mapping drives
    // the morph.
    morphFromFeedback = false;
    if (byte == nullptr) return;
    // Mapping results name their target by its byte offset in the patch, so the morph's address is
    // turned into one.
    const int16_t offset = static_cast<int16_t>(byte - patch);
    unsigned char played = *byte;
    // The loop doesn't stop at a match, so the last result aimed at the morph wins. With none, the
    // patch's own value stays.
    for (unsigned k = 0; k < SYNTH_MAPPING_RESULTS; ++k)
        if (snapshot.offsets[k] == offset) {
            // Keeps the low seven bits, so the result fits the 0..127 range that the bar's height
            // is based on.
            played = snapshot.values[k] & 0x7F;
            morphFromFeedback = true;
        }
    setMorph(played);
}

void ORVSimpleViewComponent::clearFeedback() {
    forEachWidget([](ORVParamComponent& w) { w.clearFeedback(); });
    morphFromFeedback = false;
    // The flag is cleared first, so later patch reports may move the bar again.
    setMorph(patchMorph());
}

void ORVSimpleViewComponent::patchDidUpdate(patch_update_t const& report) {
    forEachWidget([&](ORVParamComponent& w) { w.patchDidUpdate(report); });
    // A matrix knob fades while no mapping uses its source; mappings are
    // other modules, so their reports reach the knobs from here.
    bool mappingsChanged = false;
    for (unsigned m = 0; m < metapatch_section[METAPATCH_SECTION_MAPPINGS].slot_count; ++m) {
        const unsigned char global = metapatch.global_index[METAPATCH_SECTION_MAPPINGS][m];
        // The number is checked before it is used to index the report.
        if (global < METAPATCH_MODULE_COUNT && report[global] != PATCH_UPDATE_UNCHANGED) mappingsChanged = true;
    }
    if (mappingsChanged)
        for (auto* matrix : {&mainMatrix, &altMatrix})
            for (auto& w : *matrix)
                if (auto* knob = dynamic_cast<ORVParamKnob*>(w.get())) knob->refreshSourceInUse();
    // While a mapping drives the morph, the played value stays on the bar and an edit to the patch
    // doesn't replace it.
    if (!morphFromFeedback) setMorph(patchMorph());
}

void ORVSimpleViewComponent::resized() {
    const juce::Rectangle<int> b = getLocalBounds();
    const int w = b.getWidth(), h = b.getHeight();
    // The content is centred and takes 60% of the width and 85% of the height. In a small window
    // the minimums win, and the content may then reach past the edges.
    const int W = std::max(whole(0.6f * static_cast<float>(w)), MIN_CONTENT_WIDTH);
    const int H = std::max(whole(0.85f * static_cast<float>(h)), MIN_CONTENT_HEIGHT);
    const int x0 = b.getX() + (w - W) / 2, y0 = b.getY() + (h - H) / 2;
    content = {x0, y0, W, H};

    const int g = std::max(whole(0.02f * static_cast<float>(W)), 16);
    const int tw = std::max(whole(0.15f * static_cast<float>(W)), 96);
    const int th = std::max(whole(0.1f * static_cast<float>(H)), 32);
    const int r = std::max(whole(0.3f * static_cast<float>(th)), 18);
    const int t = th + r;

    const int u = whole(0.3f * static_cast<float>(W));
    const int M = W - u;
    const int q = std::max(whole(0.4f * static_cast<float>(g)), 4);
    // Takes off the top band and four units of q, which return as two spaces of 1.5q and one q
    // above the matrix. With W 1000 and H 800, t is 104 and q is 8, so A is 664 and a row is 166
    // high.
    const int A = H - t - 4 * q;
    const int cw = M / 4, ch = A / 4;
    const int lb = std::max(A / 16, 16);
    // What remains of a cell after its label and a gap of q: 166 - 8 - 41 = 117 in the same
    // example.
    const int kh = A / 4 - q - lb;

    for (int j = 0; j < TOP_ENTRIES; ++j) {
        const Entry& entry = top[static_cast<size_t>(j)];
        if (entry.label != nullptr) entry.label->setBounds(x0 + tw * j, y0 + th, tw, r);
        if (entry.widget != nullptr) entry.widget->setBounds(x0 + tw * j + g, y0, std::max(tw - 2 * g, 0), th);
    }
    // Right-aligned with the content and three quarters of the control height, so it stays clear
    // of the labels' row.
    altButton.setBounds(x0 + W - std::min(W, tw), y0, tw, whole(0.75f * static_cast<float>(th)));

    const int band = std::min(H, t);
    const int space = std::min(H - band, whole(1.5f * static_cast<float>(q)));
    const int left = x0 + std::min(W, u);
    // In that example the matrix starts 104 + 24 + 8 = 136 below the content's top, and four rows
    // of 166 end exactly at 800.
    const int topY = y0 + band + 2 * space + q;
    // The grid has four columns and four rows. Cell (3, 1) is left empty, and (0, 3) is filled by
    // the morph control below.
    for (size_t l = 0; l < MATRIX_ENTRIES; ++l) {
        const int cx = left + cw * gridCells[l][0], cy = topY + ch * gridCells[l][1];
        if (mainMatrix[l] != nullptr) mainMatrix[l]->setBounds(cx, cy, cw, kh);
        if (altMatrix[l] != nullptr) altMatrix[l]->setBounds(cx, cy, cw, kh);
        if (matrixLabels[l] != nullptr) matrixLabels[l]->setBounds(cx, cy + kh, cw, lb);
    }
    const int mh = std::min(ch, kh);
    if (morphControl != nullptr) morphControl->setBounds(left, topY + 3 * ch, cw, mh);
    // The label gets what the control leaves of the cell, up to the height of the other labels.
    if (morphLabel != nullptr) morphLabel->setBounds(left, topY + 3 * ch + mh, cw, std::min(ch - mh, lb));

    artworkArea = {x0, topY, std::max(left - x0 - g / 2, 0), std::max(4 * ch, 0)};
    matrixArea = {left, topY, std::max(4 * cw, 0), std::max(4 * ch, 0)};
    cellHeight = ch;
    separatorY = y0 + band + space;
}

void ORVSimpleViewComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBackground));
    // Without a laid-out matrix there is no place for the lines, the bar or the artworks.
    if (matrixArea.isEmpty()) return;

    // One line under the band of general controls, one along the matrix.
    g.setColour(findColour(ORVColourIdOutline));
    g.fillRect(content.getX(), separatorY, content.getWidth(), 1);
    g.fillRect(artworkArea.getRight(), matrixArea.getY(), 1, matrixArea.getHeight());

    // The morph bar along the artwork column: how far the played sound has
    // moved from the main matrix to the alternate.
    const juce::Rectangle<int> bar(artworkArea.getRight() - MORPH_BAR_WIDTH * 3, matrixArea.getY(), MORPH_BAR_WIDTH,
                                   matrixArea.getHeight());
    g.setColour(findColour(ORVColourIdControlHover).interpolatedWith(findColour(ORVColourIdBackground), 0.6f));
    g.fillRoundedRectangle(bar.toFloat(), MORPH_BAR_WIDTH * 0.5f);
    // Multiplying before dividing keeps the integer result precise: a height of 664 and a morph of
    // 64 give 334 pixels.
    const int filled = bar.getHeight() * morph / 127;
    g.setColour(findColour(ORVColourIdFeedbackArc));
    // Moving the top edge while the bottom stays fixed makes the bar fill upwards.
    g.fillRoundedRectangle(bar.withTop(bar.getBottom() - filled).toFloat(), MORPH_BAR_WIDTH * 0.5f);

    const int pictureWidth = std::max(bar.getX() - artworkArea.getX() - MORPH_BAR_WIDTH * 2, 0);
    for (int k = 0; k < ORV_MATRIX_ARTWORKS; ++k) {
        const juce::Drawable* artwork = artworks[static_cast<size_t>(k)].get();
        if (artwork == nullptr) continue;
        // Uses the matrix's top and cell height, so artwork k lines up with matrix row k.
        const juce::Rectangle<int> cell(artworkArea.getX(), matrixArea.getY() + cellHeight * k, pictureWidth,
                                        cellHeight);
        // The picture is a square of three quarters of the cell's shorter side, so a 270 by 166
        // cell gives 124 pixels.
        const int side = std::min(cell.getWidth(), cell.getHeight()) * 3 / 4;
        artwork->drawWithin(g, cell.withSizeKeepingCentre(side, side).toFloat(), juce::RectanglePlacement::centred,
                            1.0f);
    }
}
