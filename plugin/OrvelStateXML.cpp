#include "plugin/OrvelStateXML.h"

#include <algorithm>
#include <cstring>

#include "patch/patch_defaults.h"
#include "patch/patch_record.h"

namespace {

constexpr int TUNING_ENTRY_BYTES = 3;
constexpr unsigned char TUNING_KEEP_SEMITONE = 127;
constexpr uint16_t TUNING_KEEP_FRACTION = 0x3FFF;
constexpr int MAPPING_CC_MAX = 129;
constexpr int MAPPING_CHANNEL_MAX = 16;
constexpr int MAPPING_BEND_MIN = 1;
constexpr int MAPPING_BEND_MAX = 127;
constexpr int MAPPING_HOLD_MIN = 1;
constexpr int MAPPING_DEST_MAX = 5;

juce::String base64(const void* data, size_t size) { return juce::Base64::toBase64(data, size); }

bool fromBase64(const juce::String& text, juce::MemoryOutputStream& out) {
    return juce::Base64::convertFromBase64(out, text.trim());
}

void writePatch(juce::XmlElement& element, const patch_t& patch) {
    if (patch_is_empty(patch)) {
        element.setAttribute("empty", 1);
        return;
    }
    element.setAttribute("name", juce::String::fromUTF8(patch.name, static_cast<int>(strnlen(patch.name, sizeof patch.name))));
    unsigned char record[PATCH_RECORD_SIZE];
    const size_t n = patch_write(patch, record);
    element.addTextElement(base64(record, n));
}

void readPatch(const juce::XmlElement& element, patch_t& patch) {
    if (element.getBoolAttribute("empty", false)) {
        patch = patch_default();
        return;
    }
    juce::MemoryOutputStream bytes;
    if (!fromBase64(element.getAllSubText(), bytes) || bytes.getDataSize() != PATCH_RECORD_SIZE) return;
    patch_t read;
    if (patch_read(read, static_cast<const unsigned char*>(bytes.getData()), bytes.getDataSize())) patch = read;
}

void writeTuning(juce::XmlElement& element, const OrvelTuning_t& tuning) {
    element.setAttribute("name", juce::String::fromUTF8(tuning.name, static_cast<int>(strnlen(tuning.name, sizeof tuning.name))));
    unsigned char bytes[TUNING_ENTRY_BYTES * TUNING_NOTES];
    for (unsigned k = 0; k < TUNING_NOTES; ++k) {
        bytes[3 * k] = tuning.table.semitone[k] & 0x7F;
        bytes[3 * k + 1] = (tuning.table.fraction[k] >> 7) & 0x7F;
        bytes[3 * k + 2] = tuning.table.fraction[k] & 0x7F;
    }
    element.addTextElement(base64(bytes, sizeof bytes));
}

void readTuning(const juce::XmlElement& element, OrvelTuning_t& tuning) {
    juce::String name = element.getStringAttribute("name").trim();
    std::memset(tuning.name, 0, sizeof tuning.name);
    name.copyToUTF8(tuning.name, sizeof tuning.name);
    juce::MemoryOutputStream bytes;
    if (!fromBase64(element.getAllSubText(), bytes) || bytes.getDataSize() != TUNING_ENTRY_BYTES * TUNING_NOTES) return;
    const auto* b = static_cast<const unsigned char*>(bytes.getData());
    for (unsigned k = 0; k < TUNING_NOTES; ++k) {
        const unsigned char semitone = b[3 * k] & 0x7F;
        const uint16_t fraction = static_cast<uint16_t>(((b[3 * k + 1] << 7) | (b[3 * k + 2] & 0x7F)) & 0x3FFF);
        if (semitone == TUNING_KEEP_SEMITONE && fraction == TUNING_KEEP_FRACTION) continue;
        tuning.table.semitone[k] = semitone;
        tuning.table.fraction[k] = fraction;
    }
}

int clampedInt(const juce::XmlElement& e, const char* name, int fallback, int lo, int hi) {
    return std::clamp(e.getIntAttribute(name, fallback), lo, hi);
}

} // namespace

std::unique_ptr<juce::XmlElement> OrvelXMLCreate(const OrvelState_t& s) {
    auto xml = std::make_unique<juce::XmlElement>("State");
    xml->setAttribute("internalClockTempo", s.internalClockTempo);
    xml->setAttribute("forceInternalClock", s.forceInternalClock ? 1 : 0);
    xml->setAttribute("polyphonic", s.polyphonic ? 1 : 0);
    xml->setAttribute("mpe", s.mpe ? 1 : 0);
    xml->setAttribute("polyphony", s.polyphony);
    xml->setAttribute("internalClock", s.internalClock);
    xml->setAttribute("masterVolume", s.masterVolume);
    xml->setAttribute("globalTuningIndex", static_cast<int>(s.globalTuningIndex));
    xml->setAttribute("bankIndex", static_cast<int>(s.bankIndex));
    xml->setAttribute("inAdvancedView", s.inAdvancedView ? 1 : 0);
    xml->setAttribute("simpleMatrixIsAlternate", s.simpleMatrixIsAlternate ? 1 : 0);
    xml->setAttribute("mtsESPClient", s.mtsESPClient ? 1 : 0);

    auto* mapping = xml->createNewChildElement("MIDIMapping");
    const synth_mapping_t& m = s.mapping;
    mapping->setAttribute("channel", static_cast<int>(m.channel));
    mapping->setAttribute("volumeCC", static_cast<int>(m.volume_cc));
    mapping->setAttribute("bendRange", static_cast<int>(m.bend_range));
    mapping->setAttribute("mpeBendRange", static_cast<int>(m.mpe_bend_range));
    mapping->setAttribute("holdPedalCC", static_cast<int>(m.hold_pedal_cc));
    mapping->setAttribute("mpePressure", static_cast<int>(m.mpe_pressure));
    mapping->setAttribute("mpeSlide", static_cast<int>(m.mpe_slide));
    for (unsigned k = 0; k < SYNTH_MAPPING_EXPRESSION_CCS; ++k)
        mapping->setAttribute(juce::String::formatted("exprCC%d", k), static_cast<int>(m.expression_cc[k]));
    for (unsigned k = 0; k < SYNTH_MAPPING_CTRLS; ++k)
        for (unsigned j = 0; j < SYNTH_MAPPING_CTRL_CCS; ++j)
            mapping->setAttribute(juce::String::formatted("ctrl%dCC%d", k, j), static_cast<int>(m.ctrl_cc[k][j]));

    writePatch(*xml->createNewChildElement("CurrentPatch"), s.currentPatch);
    auto* tunings = xml->createNewChildElement("Tunings");
    for (unsigned long k = 0; k < ORVEL_TUNING_SLOTS; ++k) {
        if (tuning_table_is_identity(s.tunings[k].table)) continue;
        auto* t = tunings->createNewChildElement("Tuning");
        writeTuning(*t, s.tunings[k]);
        t->setAttribute("index", static_cast<int>(k));
    }
    auto* bank = xml->createNewChildElement("Bank");
    for (size_t k = 0; k < PATCH_BANK_SIZE; ++k) {
        auto* p = bank->createNewChildElement("Patch");
        writePatch(*p, s.bank[k]);
        p->setAttribute("index", static_cast<int>(k));
    }
    return xml;
}

void OrvelXMLRead(const juce::XmlElement& e, OrvelState_t& s) {
    if (!e.hasTagName("State")) return;
    auto defaults = std::make_unique<OrvelState_t>();
    OrvelStateSetDefault(*defaults);
    const OrvelState_t& d = *defaults;

    s.internalClockTempo = static_cast<uint16_t>(
        clampedInt(e, "internalClockTempo", d.internalClockTempo, ORVEL_TEMPO_MIN, ORVEL_TEMPO_MAX));
    s.forceInternalClock = e.getBoolAttribute("forceInternalClock", d.forceInternalClock);
    s.polyphonic = e.getBoolAttribute("polyphonic", d.polyphonic);
    s.mpe = e.getBoolAttribute("mpe", d.mpe);
    s.internalClock = e.getDoubleAttribute("internalClock", d.internalClock);
    s.polyphony = static_cast<unsigned char>(clampedInt(e, "polyphony", d.polyphony, ORVEL_POLYPHONY_MIN, ORVEL_POLYPHONY_MAX));
    s.masterVolume = static_cast<unsigned char>(clampedInt(e, "masterVolume", d.masterVolume, 0, 255));
    s.globalTuningIndex = static_cast<uint64_t>(
        clampedInt(e, "globalTuningIndex", static_cast<int>(d.globalTuningIndex), 0, ORVEL_TUNING_SLOTS - 1));
    s.bankIndex = static_cast<uint64_t>(clampedInt(e, "bankIndex", static_cast<int>(d.bankIndex), 0, PATCH_BANK_SIZE - 1));
    s.inAdvancedView = e.getBoolAttribute("inAdvancedView", false);
    s.simpleMatrixIsAlternate = e.getBoolAttribute("simpleMatrixIsAlternate", false);
    s.mtsESPClient = e.getBoolAttribute("mtsESPClient", false);

    if (const auto* mapping = e.getChildByName("MIDIMapping")) {
        synth_mapping_t& m = s.mapping;
        const synth_mapping_t& dm = d.mapping;
        auto get = [mapping](const juce::String& name, uint32_t fallback, int lo, int hi) {
            return static_cast<uint32_t>(std::clamp(mapping->getIntAttribute(name, static_cast<int>(fallback)), lo, hi));
        };
        m.channel = get("channel", dm.channel, 0, MAPPING_CHANNEL_MAX);
        m.volume_cc = get("volumeCC", dm.volume_cc, 0, MAPPING_CC_MAX);
        m.bend_range = get("bendRange", dm.bend_range, MAPPING_BEND_MIN, MAPPING_BEND_MAX);
        m.mpe_bend_range = get("mpeBendRange", dm.mpe_bend_range, MAPPING_BEND_MIN, MAPPING_BEND_MAX);
        m.hold_pedal_cc = get("holdPedalCC", dm.hold_pedal_cc, MAPPING_HOLD_MIN, MAPPING_CC_MAX);
        m.mpe_pressure = get("mpePressure", dm.mpe_pressure, 0, MAPPING_DEST_MAX);
        m.mpe_slide = get("mpeSlide", dm.mpe_slide, 0, MAPPING_DEST_MAX);
        for (unsigned k = 0; k < SYNTH_MAPPING_EXPRESSION_CCS; ++k)
            m.expression_cc[k] = get(juce::String::formatted("exprCC%d", k), dm.expression_cc[k], 0, MAPPING_CC_MAX);
        for (unsigned k = 0; k < SYNTH_MAPPING_CTRLS; ++k)
            for (unsigned j = 0; j < SYNTH_MAPPING_CTRL_CCS; ++j)
                m.ctrl_cc[k][j] =
                    get(juce::String::formatted("ctrl%dCC%d", k, j), dm.ctrl_cc[k][j], 0, MAPPING_CC_MAX);
    }
    if (const auto* current = e.getChildByName("CurrentPatch")) readPatch(*current, s.currentPatch);
    if (const auto* tunings = e.getChildByName("Tunings")) {
        for (const auto* t : tunings->getChildWithTagNameIterator("Tuning")) {
            const int index = t->getIntAttribute("index", -1);
            if (index >= 0 && index < static_cast<int>(ORVEL_TUNING_SLOTS)) readTuning(*t, s.tunings[index]);
        }
    }
    if (const auto* bank = e.getChildByName("Bank")) {
        for (const auto* p : bank->getChildWithTagNameIterator("Patch")) {
            const int index = p->getIntAttribute("index", -1);
            if (index >= 0 && index < static_cast<int>(PATCH_BANK_SIZE)) readPatch(*p, s.bank[index]);
        }
    }
}
