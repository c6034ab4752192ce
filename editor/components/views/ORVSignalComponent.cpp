/*
 * Draws a voice's signal path as a row of boxes over lanes whose colour and thickness follow the
 * signal levels. Patch reports reach the boxes through patchDidUpdate, which sets titles, presence
 * and bus placement, while snapshots fill the shared levels array that paintBackground reads.
 * Before feedback, and again after clearFeedback, that array holds the patch's oscillator bus
 * gains, and feedbackSeen keeps patch reports from overwriting measured levels. paintBackground
 * takes its line ends from the bounds that resized gives the boxes, so layout has to come before
 * drawing. Presses go from a box to the editor, while moduleDidFocus and monitorPointDidChange set
 * the highlights.
 */
#include "editor/components/views/ORVSignalComponent.h"

#include <cmath>

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch.h"
#include "patch/patch_defaults.h"

namespace {

// Slots of the general section. They serve as module coordinates and, for the mixes and the
// reverb, as indexes into metapatch_section_general_module, so renumbering one changes what its
// box focuses and which help it shows.
constexpr unsigned char MIX_MAIN_SLOT = 2, MIX_AUX_SLOT = 3, REVERB_SLOT = 4, PATCH_SLOT = 0;
// When a report holds this value for an effect, patchDidUpdate refreshes the bus assignment and
// leaves the title and help alone.
constexpr unsigned char FX_BUS_PARAM = 1;
constexpr int OSC_GAINS = 3; // parameters 0..2 of both mix modules
// Resolution for comparing levels, not for drawing them: the lines use the stored level itself.
constexpr int LEVEL_STEPS = 10;
const char* const MONITOR_HINT = " (long press to monitor)";

// Layout of the strip (pixels).
constexpr int PAD = 4;
constexpr int FAN_GAP = 20; // oscillators to the buses
constexpr int GAP = 12;     // between the other stages, and after the output
constexpr int ROW_GAP = 8;  // between the main and the aux row
constexpr int OSC_GAP = 3;
constexpr int REVERB_CLEARANCE = 6; // the reverb box sits between the two lanes
// Has to match the number of columns resized() lays out, because the column width is the free
// width divided by it.
constexpr int COLUMNS = 10;         // oscillators, buses, five effects, reverb, pan, out
constexpr float BOX_CORNER = 3.0f;
constexpr float LINE_MIN = 1.5f, LINE_RANGE = 2.0f;

juce::String text(const char* s) { return s != nullptr ? juce::String::fromUTF8(s) : juce::String(); }

// Two lookups: section and slot give an index, and that index picks the entry in the module list's
// values.
const metapatch_type_ordinal_value_t& moduleListValue(metapatch_module_coords_t m) {
    return metapatch_type_module_list.values[metapatch.module_list_value[m.section][m.slot]];
}

// A stored level in display steps; anything not a number reads as silence.
float sane(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
// Rounds to the nearest tenth, so 0.44 gives step 4 and 0.46 gives step 5.
int step(float v) { return juce::roundToInt(sane(v) * LEVEL_STEPS); }

} // namespace

//==============================================================================
// One box.

ORVSignalComponent::ModuleComponent::ModuleComponent(ORVEditor& e, metapatch_module_coords_t c,
                                                     synth_dsp_monitor_point_t p)
    : editor(e), coords(c), point(p) {
    // The rounded box leaves its corners unpainted, so the strip behind has to show through.
    setOpaque(false);
    // Stopping the timer makes this fire once per press, and it is also how mouseUp learns that
    // the press was long.
    timer.setCallback([this] {
        timer.stopTimer();
        editor.setTransientMonitorPoint(point);
    });
}

void ORVSignalComponent::ModuleComponent::setTitle(const juce::String& t) {
    if (t == title) return;
    title = t;
    repaint();
}

// Relies on the real monitor points being numbered below SYNTH_DSP_MONITOR_NONE. The pan and out
// boxes carry that value and so get no hint about monitoring.
void ORVSignalComponent::ModuleComponent::setHelp(const juce::String& t, const juce::String& x) {
    helpTitle = t;
    helpText = point < SYNTH_DSP_MONITOR_NONE ? x + MONITOR_HINT : x;
}

void ORVSignalComponent::ModuleComponent::setPresent(bool on) {
    if (on == present) return;
    present = on;
    repaint();
}

void ORVSignalComponent::ModuleComponent::setFocused(bool on) {
    if (on == focused) return;
    focused = on;
    repaint();
}

void ORVSignalComponent::ModuleComponent::setMonitored(bool on) {
    if (on == monitored) return;
    monitored = on;
    repaint();
}

// Main and pan share the coordinates of the main mix module, so focusing that module highlights
// both boxes.
void ORVSignalComponent::ModuleComponent::setFocusedWhenMatching(metapatch_module_coords_t m) {
    setFocused(m.section == coords.section && m.slot == coords.slot);
}

// The range check matters when monitoring ends: without it, SYNTH_DSP_MONITOR_NONE would equal the
// point of the pan and out boxes and light them up.
void ORVSignalComponent::ModuleComponent::setMonitoredWhenMatching(synth_dsp_monitor_point_t p) {
    setMonitored(p < SYNTH_DSP_MONITOR_NONE && p == point);
}

void ORVSignalComponent::ModuleComponent::paint(juce::Graphics& g) {
    const juce::Rectangle<float> box = getLocalBounds().toFloat().reduced(1.0f);
    const juce::Colour background = findColour(ORVColourIdBackground);
    juce::Colour fill = background, ink = findColour(ORVColourIdText);
    // Monitoring wins over absence: a monitored empty slot gets the accent colours, not the dimmed
    // text.
    if (monitored) {
        fill = findColour(ORVColourIdAccent);
        ink = findColour(ORVColourIdAccentText);
    } else if (!present) {
        ink = ink.interpolatedWith(background, 0.5f);
    }
    g.setColour(fill);
    g.fillRoundedRectangle(box, BOX_CORNER);
    if (focused) {
        g.setColour(findColour(ORVColourIdAccent));
        // The box is already inset by one pixel. Another half pixel puts the two-pixel stroke
        // between 0.5 and 2.5 pixels from the edge, so it isn't clipped.
        g.drawRoundedRectangle(box.reduced(0.5f), BOX_CORNER, 2.0f);
    } else {
        g.setColour(findColour(present ? ORVColourIdControl : ORVColourIdOutline));
        g.drawRoundedRectangle(box, BOX_CORNER, 1.0f);
    }
    g.setColour(ink);
    g.setFont(ORVFont(11.0f, juce::Font::bold, -0.03f));
    // A second line is allowed from 30 pixels up; lower boxes squeeze the title into one, down to
    // 70% of its width.
    const int lines = getHeight() >= 30 ? 2 : 1;
    g.drawFittedText(title, getLocalBounds().reduced(3, 1), juce::Justification::centred, lines, 0.7f);
}

// A click shorter than the long press focuses the module; a longer press
// monitors the box's point until the release.
void ORVSignalComponent::ModuleComponent::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    // A press that involves the right or middle button starts nothing, so pressed stays as it was
    // and no timer runs.
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || e.mods.isMiddleButtonDown()) return;
    pressed = true;
    timer.startTimer(LONG_PRESS_MS);
}

void ORVSignalComponent::ModuleComponent::mouseUp(const juce::MouseEvent&) {
    // Has to be read before stopTimer(). A timer still running means its callback hasn't fired, so
    // the button was held for less than LONG_PRESS_MS.
    const bool wasShort = timer.isTimerRunning();
    timer.stopTimer();
    // A press always ends its monitoring, even when the window went modal
    // meanwhile: the point must not stay on after the button is up.
    if (!pressed) return;
    pressed = false;
    editor.setTransientMonitorPoint(SYNTH_DSP_MONITOR_NONE);
    // Enabled is checked again here because the box may have been disabled while the button was
    // down.
    if (wasShort && isEnabled()) editor.focusOnModule(coords);
}

void ORVSignalComponent::ModuleComponent::mouseEnter(const juce::MouseEvent&) {
    if (isEnabled()) editor.showHelp(helpTitle, helpText);
}

// Hides without checking isEnabled(), so help shown before the box was disabled still goes away.
void ORVSignalComponent::ModuleComponent::mouseExit(const juce::MouseEvent&) { editor.hideHelp(); }

//==============================================================================
// The strip.

ORVSignalComponent::ORVSignalComponent(ORVEditor& e)
    : editor(e), main(e, {METAPATCH_SECTION_GENERAL, MIX_MAIN_SLOT}, SYNTH_DSP_MONITOR_MAIN),
      aux(e, {METAPATCH_SECTION_GENERAL, MIX_AUX_SLOT}, SYNTH_DSP_MONITOR_AUX),
      reverb(e, {METAPATCH_SECTION_GENERAL, REVERB_SLOT}, SYNTH_DSP_MONITOR_REVERB),
      pan(e, {METAPATCH_SECTION_GENERAL, MIX_MAIN_SLOT}, SYNTH_DSP_MONITOR_NONE),
      out(e, {METAPATCH_SECTION_GENERAL, PATCH_SLOT}, SYNTH_DSP_MONITOR_NONE) {
    setOpaque(true);
    // Added before the boxes, so it lies behind them in the z-order.
    addAndMakeVisible(background);
    // Box k takes the monitor point k places after SYNTH_DSP_MONITOR_OSC1, which requires the
    // oscillator points to be consecutive. The effects below depend on the same order from
    // SYNTH_DSP_MONITOR_FX1.
    for (int k = 0; k < OSCILLATORS; ++k) {
        oscillators[static_cast<size_t>(k)] = std::make_unique<ModuleComponent>(
            e, metapatch_module_coords_t{METAPATCH_SECTION_OSC, static_cast<unsigned char>(k)},
            static_cast<synth_dsp_monitor_point_t>(SYNTH_DSP_MONITOR_OSC1 + static_cast<unsigned>(k)));
        addAndMakeVisible(*oscillators[static_cast<size_t>(k)]);
    }
    for (int k = 0; k < EFFECTS; ++k) {
        effects[static_cast<size_t>(k)] = std::make_unique<ModuleComponent>(
            e, metapatch_module_coords_t{METAPATCH_SECTION_FX, static_cast<unsigned char>(k)},
            static_cast<synth_dsp_monitor_point_t>(SYNTH_DSP_MONITOR_FX1 + static_cast<unsigned>(k)));
        addAndMakeVisible(*effects[static_cast<size_t>(k)]);
    }
    struct Stage {
        ModuleComponent& box;
        const char* title;
    };
    // These stages keep a fixed title and take their help from the module table. updateSlot isn't
    // called for them, so they stay present.
    for (const Stage& s : {Stage{main, "Main"}, Stage{aux, "Aux"}, Stage{reverb, "Reverb"}}) {
        const metapatch_module_t& m = metapatch_section_general_module[s.box.getCoords().slot];
        s.box.setTitle(s.title);
        s.box.setHelp(text(m.name), text(m.description));
        addAndMakeVisible(s.box);
    }
    pan.setTitle("Pan");
    pan.setHelp("Pan", "Where the main and aux buses sit in the stereo image");
    out.setTitle("Out");
    out.setHelp("Out", "The voice's stereo output after the patch volume");
    addAndMakeVisible(pan);
    addAndMakeVisible(out);

    // A report with all modules marked as changed fills the boxes through the normal update path.
    // It has to follow the loops above, since a changed bus type calls resized(), which
    // dereferences the oscillator and effect boxes.
    patch_update_t all;
    patch_update_fill(all, PATCH_UPDATE_SEVERAL);
    patchDidUpdate(all);
    // patchDidUpdate gives up on a null patch, but this call accepts one and shows zero gains.
    updateBackgroundFromPatch(editor.currentPatch(), true);
}

ORVSignalComponent::~ORVSignalComponent() = default;

void ORVSignalComponent::forEachBox(const std::function<void(ModuleComponent&)>& fn) {
    for (auto& b : oscillators) fn(*b);
    for (auto& b : effects) fn(*b);
    for (ModuleComponent* b : {&main, &aux, &reverb, &pan, &out}) fn(*b);
}

void ORVSignalComponent::moduleDidFocus(metapatch_module_coords_t m) {
    forEachBox([m](ModuleComponent& b) { b.setFocusedWhenMatching(m); });
}

void ORVSignalComponent::monitorPointDidChange(synth_dsp_monitor_point_t p) {
    forEachBox([p](ModuleComponent& b) { b.setMonitoredWhenMatching(p); });
}

// A box shows its slot's module type, or the slot's own name while empty.
void ORVSignalComponent::updateSlot(ModuleComponent& box, const unsigned char* patch) {
    const metapatch_module_coords_t c = box.getCoords();
    // The first byte of a module's parameters is its type. A slot that can't be found is treated
    // like type 0, an empty one.
    const unsigned char* slot = metapatch_module_param(patch, c);
    const unsigned char type = slot != nullptr ? slot[0] : 0;
    const metapatch_section_t& section = metapatch_section[c.section];
    // The upper bound keeps an unknown type byte from indexing past section.modules; such a slot
    // is shown as empty.
    if (type != 0 && type < section.type_count) {
        const metapatch_module_t& m = section.modules[type];
        box.setTitle(text(m.name));
        box.setHelp(text(m.name), text(m.description));
        box.setPresent(true);
    } else {
        const metapatch_type_ordinal_value_t& v = moduleListValue(c);
        box.setTitle(text(v.name));
        box.setHelp(text(v.name), text(v.description));
        box.setPresent(false);
    }
    box.repaint();
}

void ORVSignalComponent::updateBusType(int k, const unsigned char* patch) {
    const unsigned bus = metapatch_fx_universal_bus_type(patch, static_cast<unsigned long>(k));
    // busTypes starts as BUS_NONE, so an effect that reports that type at first needs no new
    // layout.
    if (bus == busTypes[static_cast<size_t>(k)]) return;
    busTypes[static_cast<size_t>(k)] = bus;
    // The bus type decides the row and height of the effect's box, so the strip is laid out again.
    resized();
    repaintBackground();
}

void ORVSignalComponent::patchDidUpdate(const patch_update_t& report) {
    const unsigned char* patch = editor.currentPatch();
    if (patch == nullptr) return;
    // Reports are indexed by a module's global number, which this finds from its section and slot.
    auto byteOf = [&report](unsigned char section, int slot) {
        return report[metapatch.global_index[section][slot]];
    };
    // The mix gains stand in for levels until feedback arrives. After that the snapshots own the
    // array, and a gain change shows once the audio reflects it.
    if (!feedbackSeen && (byteOf(METAPATCH_SECTION_GENERAL, MIX_MAIN_SLOT) != PATCH_UPDATE_UNCHANGED ||
                          byteOf(METAPATCH_SECTION_GENERAL, MIX_AUX_SLOT) != PATCH_UPDATE_UNCHANGED))
        updateBackgroundFromPatch(patch, false);
    for (int k = 0; k < OSCILLATORS; ++k)
        if (byteOf(METAPATCH_SECTION_OSC, k) > PATCH_UPDATE_UNCHANGED) updateSlot(*oscillators[static_cast<size_t>(k)], patch);
    for (int k = 0; k < EFFECTS; ++k) {
        const unsigned char b = byteOf(METAPATCH_SECTION_FX, k);
        if (b == FX_BUS_PARAM) {
            updateBusType(k, patch);
        } else if (b > PATCH_UPDATE_UNCHANGED) {
            // A new module type can bring a different bus assignment, so both are refreshed.
            updateSlot(*effects[static_cast<size_t>(k)], patch);
            updateBusType(k, patch);
        }
    }
}

//==============================================================================
// Levels.

void ORVSignalComponent::updateBackgroundFromPatch(const unsigned char* patch, bool reset) {
    // A reset repaints even if the gains turn out equal, because the other levels may just have
    // been cleared.
    bool changed = reset;
    // Clears the noise, effect, reverb and output levels too; the loop below fills in the
    // oscillator entries and nothing else.
    if (reset) levels.fill(0.0f);
    struct Bus {
        unsigned char slot;
        unsigned first;
    };
    // Each bus has its oscillator levels in consecutive entries, so gain k lands at first + k.
    for (const Bus bus : {Bus{MIX_MAIN_SLOT, SYNTH_DSP_LEVEL_OSC_MAIN}, Bus{MIX_AUX_SLOT, SYNTH_DSP_LEVEL_OSC_AUX}})
        for (int k = 0; k < OSC_GAINS; ++k) {
            const unsigned char* b = patch != nullptr
                                         ? patch_param(patch, {METAPATCH_SECTION_GENERAL, bus.slot,
                                                               static_cast<unsigned char>(k), 0})
                                         : nullptr;
            // Maps the byte to 0..1: 64 becomes about 0.504, and anything above 127 counts as 127.
            // A missing parameter reads as silence.
            const float v = b != nullptr ? static_cast<float>(std::min<unsigned char>(*b, 127)) / 127.0f : 0.0f;
            float& stored = levels[bus.first + static_cast<unsigned>(k)];
            if (stored != v) {
                stored = v;
                changed = true;
            }
        }
    if (changed) repaintBackground();
}

// Levels move in steps of a tenth; a change of a single step is taken as
// jitter, except a fall to silence, which must show when the sound stops.
void ORVSignalComponent::updateBackgroundFromSnapshotAudio(const float* audio) {
    if (audio == nullptr) return;
    bool changed = false;
    for (unsigned e = 0; e < SYNTH_DSP_SIGNAL_LEVELS; ++e) {
        const float v = sane(audio[e]);
        const bool silenced = v == 0.0f && levels[e] != 0.0f;
        // Compares with the stored level, not the previous snapshot, so slow drift adds up until
        // it shows. With 0.30 stored (step 3), 0.44 is step 4 and is dropped, while 0.46 is step 5
        // and is stored. From silence, 0.12 stays hidden and 0.16 appears.
        if (std::abs(step(v) - step(levels[e])) > 1 || silenced) {
            levels[e] = v;
            changed = true;
        }
    }
    if (changed) repaintBackground();
}

void ORVSignalComponent::updateFeedbackWithSnapshot(const patch_snapshot_t& snapshot) {
    // From here on patchDidUpdate leaves the levels alone until clearFeedback().
    feedbackSeen = true;
    updateBackgroundFromSnapshotAudio(snapshot.signal_levels);
}

// Without feedback the strip shows what the patch sets: the oscillators'
// bus gains.
void ORVSignalComponent::clearFeedback() {
    feedbackSeen = false;
    // The reset drops the measured levels, which the patch has no values for.
    updateBackgroundFromPatch(editor.currentPatch(), true);
}

void ORVSignalComponent::repaintBackground() {
    // Counts requests, not paints: JUCE may merge several repaint() calls into one paint.
    ++repaints;
    background.repaint();
}

//==============================================================================
// Layout and painting.

void ORVSignalComponent::resized() {
    // The background covers the whole strip from its origin, so box coordinates can be used
    // unchanged when drawing on it.
    background.setBounds(getLocalBounds());
    const int h = getHeight();
    const int top = PAD, full = std::max(0, h - 2 * PAD);
    // At a height of 100, full is 92 and rowH 42. The rows then start at 4 and 54, and the lower
    // one ends at 96, which leaves the bottom padding free.
    const int rowH = std::max(0, (full - ROW_GAP) / 2);
    const int bottom = top + rowH + ROW_GAP;
    // Eight of the nine gaps lie between stages, and the ninth is for the output lines. A width of
    // 800 leaves 664 pixels, so columns are 66 wide and the last four pixels stay unused at the
    // right. The clamp keeps narrow strips from getting negative widths.
    const int columnW = std::max(0, (getWidth() - 2 * PAD - FAN_GAP - (COLUMNS - 1) * GAP) / COLUMNS);

    int x = PAD;
    const int oscH = std::max(0, (full - 2 * OSC_GAP) / OSCILLATORS);
    for (int k = 0; k < OSCILLATORS; ++k)
        oscillators[static_cast<size_t>(k)]->setBounds(x, top + k * (oscH + OSC_GAP), columnW, oscH);
    x += columnW + FAN_GAP;
    main.setBounds(x, top, columnW, rowH);
    aux.setBounds(x, bottom, columnW, rowH);
    for (int k = 0; k < EFFECTS; ++k) {
        x += columnW + GAP;
        const unsigned bus = busTypes[static_cast<size_t>(k)];
        ModuleComponent& box = *effects[static_cast<size_t>(k)];
        // A box on one bus takes that bus's row. BUS_BOTH and BUS_NONE both fall through to the
        // full height.
        if (bus == BUS_MAIN)
            box.setBounds(x, top, columnW, rowH);
        else if (bus == BUS_AUX)
            box.setBounds(x, bottom, columnW, rowH);
        else
            box.setBounds(x, top, columnW, full);
    }
    x += columnW + GAP;
    const int mainLane = top + rowH / 2, auxLane = bottom + rowH / 2;
    // Leaves six pixels to each lane, where the send lines are drawn. With rows at 4 and 54 and 42
    // high, the lanes lie at 25 and 75, so the box runs from 31 to 69.
    reverb.setBounds(x, mainLane + REVERB_CLEARANCE, columnW,
                     std::max(0, auxLane - mainLane - 2 * REVERB_CLEARANCE));
    x += columnW + GAP;
    pan.setBounds(x, top, columnW, full);
    x += columnW + GAP;
    out.setBounds(x, top, columnW, full);
}

void ORVSignalComponent::paint(juce::Graphics& g) { g.fillAll(findColour(ORVColourIdBackground)); }

void ORVSignalComponent::BackgroundComponent::paint(juce::Graphics& g) { owner.paintBackground(g); }

// The two buses run as lanes from left to right (main above, aux below);
// each stretch between two boxes is drawn as strong as the level there.
void ORVSignalComponent::paintBackground(juce::Graphics& g) {
    const juce::Colour quiet = findColour(ORVColourIdOutline), loud = findColour(ORVColourIdControlHover);
    auto line = [&](float level, float x0, float y0, float x1, float y1) {
        // The level sets both colour and thickness: 0 gives a quiet line of 1.5 pixels, 0.5 one of
        // 2.5 and 1 one of 3.5.
        const float v = sane(level);
        g.setColour(quiet.interpolatedWith(loud, v));
        g.drawLine(x0, y0, x1, y1, LINE_MIN + LINE_RANGE * v);
    };
    auto left = [](const juce::Component& c) { return static_cast<float>(c.getX()); };
    auto right = [](const juce::Component& c) { return static_cast<float>(c.getRight()); };
    // An empty oscillator slot sends nothing, whatever its gains say.
    auto sent = [this](unsigned first, int k) {
        return oscillators[static_cast<size_t>(k)]->isPresent() ? sane(levels[first + static_cast<unsigned>(k)]) : 0.0f;
    };
    // What a bus carries into the effects: the most of what enters it.
    auto busIn = [&](unsigned first, unsigned noise) {
        // Takes the largest level instead of a sum, so the result stays within 0..1. Noise at 0.1
        // with sends of 0.2, 0.7 and 0.4 gives 0.7.
        float v = sane(levels[noise]);
        for (int k = 0; k < OSCILLATORS; ++k) v = std::max(v, sent(first, k));
        return v;
    };
    const float mainLane = static_cast<float>(main.getBounds().getCentreY());
    const float auxLane = static_cast<float>(aux.getBounds().getCentreY());
    const float middle = (mainLane + auxLane) * 0.5f;

    // Noise joins the buses where the oscillators do.
    const float fanEnd = left(main);
    // Noise has no box of its own, so its line begins halfway across the fan gap.
    const float noiseStart = fanEnd - static_cast<float>(FAN_GAP) * 0.5f;
    line(levels[SYNTH_DSP_LEVEL_NOISE_MAIN], noiseStart, mainLane, fanEnd, mainLane);
    line(levels[SYNTH_DSP_LEVEL_NOISE_AUX], noiseStart, auxLane, fanEnd, auxLane);
    for (int k = 0; k < OSCILLATORS; ++k) {
        const ModuleComponent& osc = *oscillators[static_cast<size_t>(k)];
        const float y = static_cast<float>(osc.getBounds().getCentreY());
        // Two lines leave each oscillator from the same point, one to each bus.
        line(sent(SYNTH_DSP_LEVEL_OSC_MAIN, k), right(osc), y, fanEnd, mainLane);
        line(sent(SYNTH_DSP_LEVEL_OSC_AUX, k), right(osc), y, fanEnd, auxLane);
    }

    // Into the effects: what the bus carries before them.
    const float x = right(main);
    line(busIn(SYNTH_DSP_LEVEL_OSC_MAIN, SYNTH_DSP_LEVEL_NOISE_MAIN), x, mainLane, left(*effects[0]), mainLane);
    line(busIn(SYNTH_DSP_LEVEL_OSC_AUX, SYNTH_DSP_LEVEL_NOISE_AUX), x, auxLane, left(*effects[0]), auxLane);
    for (int k = 0; k < EFFECTS; ++k) {
        const ModuleComponent& fx = *effects[static_cast<size_t>(k)];
        // The last effect has no successor, so its stretch ends at the reverb.
        const juce::Component& next = k + 1 < EFFECTS ? *effects[static_cast<size_t>(k) + 1] : reverb;
        // A box on one bus lets the other lane run past it.
        line(levels[SYNTH_DSP_LEVEL_FX_MAIN + static_cast<unsigned>(k)], left(fx), mainLane, left(next),
             mainLane);
        line(levels[SYNTH_DSP_LEVEL_FX_AUX + static_cast<unsigned>(k)], left(fx), auxLane, left(next), auxLane);
    }

    // Past the reverb (which both buses send to) to the pans, the reverb's
    // return in the middle.
    const float reverbX = static_cast<float>(reverb.getBounds().getCentreX());
    // The reverb box sits between the lanes, so these lines pass above and below it without a
    // break.
    line(levels[SYNTH_DSP_LEVEL_MAIN], left(reverb), mainLane, left(pan), mainLane);
    line(levels[SYNTH_DSP_LEVEL_AUX], left(reverb), auxLane, left(pan), auxLane);
    line(levels[SYNTH_DSP_LEVEL_REVERB_MAIN], reverbX, mainLane, reverbX, static_cast<float>(reverb.getY()));
    line(levels[SYNTH_DSP_LEVEL_REVERB_AUX], reverbX, auxLane, reverbX, static_cast<float>(reverb.getBottom()));
    line(levels[SYNTH_DSP_LEVEL_REVERB], right(reverb), middle, left(pan), middle);

    // Left above, right below: after the pans, then after the master level.
    line(levels[SYNTH_DSP_LEVEL_PAN_LEFT], right(pan), mainLane, left(out), mainLane);
    line(levels[SYNTH_DSP_LEVEL_PAN_RIGHT], right(pan), auxLane, left(out), auxLane);
    // Ends within the extra gap that resized() keeps free after the output.
    const float end = right(out) + static_cast<float>(GAP);
    line(levels[SYNTH_DSP_LEVEL_OUT_LEFT], right(out), mainLane, end, mainLane);
    line(levels[SYNTH_DSP_LEVEL_OUT_RIGHT], right(out), auxLane, end, auxLane);
}
