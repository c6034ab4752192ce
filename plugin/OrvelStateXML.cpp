/*
 * Turns the musical state into an XML tree and a host blob, and restores it from data that may be
 * damaged. Saving goes from state to element to one line of text behind an 8-byte header.
 * Restoring runs the other way: the header and raw text are checked first, then the text is
 * parsed, and then each value is clamped or rejected as it goes into the caller's state. The order
 * matters because the checks on the text keep away input the parser cannot handle. A bad patch or
 * table costs only itself, while bad text rejects the whole blob before the state is touched.
 */
#include "plugin/OrvelStateXML.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "plugin/state/orvel_names.h"
#include "plugin/tuning/orvel_tuning.h"

namespace {

constexpr juce::uint32 BLOB_MAGIC = 0x21324356;
// Two 4-byte words, the magic number and the text length. The XML text starts right after them.
constexpr size_t BLOB_HEADER = 8;
// The largest 32-bit signed int, because the text's byte count is passed to juce::String as an
// int.
constexpr size_t BLOB_TEXT_MAX = 0x7FFFFFFF;
constexpr int XML_DEPTH_MAX = 32;
constexpr int MAPPING_CC_MAX = 129;
constexpr int MAPPING_CHANNEL_MAX = 16;
constexpr int MAPPING_BEND_MIN = 1;
constexpr int MAPPING_BEND_MAX = 127;
constexpr int MAPPING_HOLD_MIN = 1;
constexpr int MAPPING_DEST_MAX = 5;
constexpr int MASTER_VOLUME_MAX = 255;
// Far beyond every clamp range, small enough never to overflow while parsing.
constexpr long long PARSE_LIMIT = 1'000'000'000;

// A name as the XML shows it: only name characters, so that whatever bytes a
// field holds the saved text stays well-formed.
juce::String fieldText(const char* field, size_t size) {
    char kept[PATCH_NAME_CHARS + 1];
    // The field may fill its array with no NUL, so the scan stops at `size`. The filter's returned
    // count, not a terminator, sets the length of the string.
    const size_t n = OrvelNameFilter(field, strnlen(field, size), kept, sizeof kept);
    return juce::String::fromUTF8(kept, static_cast<int>(n));
}

// Whitespace around the text is dropped before decoding. Success says nothing about the length, so
// callers also compare the number of decoded bytes with the size they expect.
bool decodeBase64(const juce::String& text, juce::MemoryOutputStream& out) {
    return juce::Base64::convertFromBase64(out, text.trim());
}

// An integer attribute: digits after an optional sign, saturated, so that a
// damaged number can neither overflow nor wrap into range. Text without
// digits reads as 0.
int readInt(const juce::XmlElement& e, const juce::String& name, int fallback, int lo, int hi) {
    // The fallback is clamped too, so the result lies within lo..hi on every path. Index readers
    // pass -1 with lo = -1 to make a missing attribute recognisable.
    if (!e.hasAttribute(name)) return std::clamp(fallback, lo, hi);
    const juce::String text = e.getStringAttribute(name).trimStart();
    auto p = text.getCharPointer();
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    long long v = 0;
    // Saturating at each step keeps v at or below 1,000,000,000, so the next v * 10 + 9 is at most
    // 10,000,000,009 and fits a long long. Parsing stops at the first other character: "12.7"
    // reads as 12, and "300" with a range of 0..255 gives 255.
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min(v * 10 + (*p - '0'), PARSE_LIMIT);
    if (negative) v = -v;
    return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

// A 64-bit float attribute, read correctly rounded (the framework's own
// reader is not, so a long number could read as a neighbouring value). A
// leading '+' and text after the number are forgiven; no number, or one out
// of range, gives the fallback.
double readDouble(const juce::XmlElement& e, const juce::String& name, double fallback) {
    if (!e.hasAttribute(name)) return fallback;
    // The std::string has to outlive the parse, since `from` and `end` point into it.
    const std::string text = e.getStringAttribute(name).trim().toStdString();
    const char* from = text.c_str();
    const char* end = from + text.size();
    // std::from_chars takes a leading minus but not a plus, so the plus is stepped over here.
    if (from != end && *from == '+') ++from;
    double v = 0.0;
    const auto [at, error] = std::from_chars(from, end, v, std::chars_format::general);
    return error == std::errc() && at != from ? v : fallback;
}

// The parser reads a broken multi-byte sequence past the end of its text, so
// only well-formed UTF-8 reaches it.
bool isValidUTF8(const char* text, size_t size) {
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < size;) {
        // The lead byte alone sets how many continuation bytes must follow. C0, C1 and everything
        // from F5 up can never start a well-formed sequence, and a stray continuation byte
        // (80..BF) is refused here as well.
        const unsigned char c = b[i];
        size_t more = 0;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        // Checked before the continuation bytes are read, so the loop below stays inside the
        // buffer. For example, E2 82 at the very end needs two more bytes but has one, and is
        // refused. The subtraction cannot wrap because i < size.
        if (more > size - i - 1) return false;
        for (size_t k = 1; k <= more; ++k)
            if ((b[i + k] & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

// The parser descends once per nested element; a state is three levels deep,
// so anything far deeper is damage that must not exhaust the stack.
bool nestingTooDeep(const char* text, size_t size) {
    // An opening tag adds one, and a closing tag or a "/>" takes one away, so `<a/>` nets to zero.
    // "<?" and "<!" do not count. The 33rd level open at once makes the text too deep.
    int depth = 0;
    for (size_t i = 0; i + 1 < size; ++i) {
        if (text[i] == '<') {
            const char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && ++depth > XML_DEPTH_MAX)
                return true;
        } else if (text[i] == '/' && text[i + 1] == '>') {
            --depth;
        }
    }
    return false;
}

// The parser loops forever on a processing instruction inside an element
// followed by text; a state has none after its XML declaration.
bool hasInnerProcessingInstruction(const char* text, size_t size) {
    const std::string_view xml(text, size);
    size_t from = xml.find_first_not_of(" \t\r\n");
    if (from == std::string_view::npos) return false;
    // A leading "<?...?>" is stepped over and the search starts behind it. One that is never
    // closed counts as a bad instruction, and text of nothing but whitespace has none.
    if (xml.compare(from, 2, "<?") == 0) {
        const size_t end = xml.find("?>", from + 2);
        if (end == std::string_view::npos) return true;
        from = end + 2;
    }
    return xml.find("<?", from) != std::string_view::npos;
}

// The values a missing attribute takes; built once, the factory bank with it.
const OrvelState_t& defaultState() {
    // A function-local static: the first call builds it, even if several threads arrive together,
    // and later calls share the same read-only object.
    static const std::unique_ptr<OrvelState_t> state = [] {
        auto s = std::make_unique<OrvelState_t>();
        OrvelStateSetDefault(*s);
        return s;
    }();
    return *state;
}

bool isDefaultPatch(const patch_t& patch) {
    // Kept between calls because a save compares the current patch and every bank slot with it.
    static const patch_t defaultPatch = patch_default();
    return patch_equal(patch, defaultPatch);
}

void writePatch(juce::XmlElement& element, const patch_t& patch) {
    // Only a patch that reads back as exactly the default one may be left out.
    if (isDefaultPatch(patch)) {
        // The element is still written, only marked, because a restore keeps the old patch for any
        // slot whose element is missing. The mark makes the slot return to the default.
        element.setAttribute("empty", 1);
        return;
    }
    // readPatch never looks at this attribute; it restores the patch from the record alone.
    element.setAttribute("name", fieldText(patch.name, sizeof patch.name));
    unsigned char record[PATCH_RECORD_SIZE];
    const size_t n = patch_write(patch, record);
    element.addTextElement(juce::Base64::toBase64(record, n));
}

void readPatch(const juce::XmlElement& element, patch_t& patch) {
    // Tested before any decoding, so a marked element gives the default patch whatever text it
    // holds.
    if (element.getBoolAttribute("empty", false)) {
        patch = patch_default();
        return;
    }
    juce::MemoryOutputStream bytes;
    if (!decodeBase64(element.getAllSubText(), bytes) || bytes.getDataSize() != PATCH_RECORD_SIZE) return;
    // Decoded into a local first, so that a record patch_read refuses leaves the caller's patch
    // whole.
    patch_t read;
    if (patch_read(read, static_cast<const unsigned char*>(bytes.getData()), bytes.getDataSize())) patch = read;
}

void writeTuning(juce::XmlElement& element, const OrvelTuning_t& tuning) {
    element.setAttribute("name", fieldText(tuning.name, sizeof tuning.name));
    unsigned char bytes[ORVEL_TUNING_TABLE_BYTES];
    OrvelTuningTableEncode(tuning.table, bytes);
    element.addTextElement(juce::Base64::toBase64(bytes, sizeof bytes));
}

// A table that does not decode to 384 bytes leaves the slot's table as it was.
void readTuning(const juce::XmlElement& element, OrvelTuning_t& tuning) {
    // The name is replaced before the table is checked, so an element with a bad table still
    // renames the slot, and one without a name attribute clears the old name.
    const juce::String name = element.getStringAttribute("name");
    std::memset(tuning.name, 0, sizeof tuning.name); // no bytes of the old name behind the new one
    OrvelNameFilter(name.toRawUTF8(), name.getNumBytesAsUTF8(), tuning.name, sizeof tuning.name);
    juce::MemoryOutputStream bytes;
    if (!decodeBase64(element.getAllSubText(), bytes) || bytes.getDataSize() != ORVEL_TUNING_TABLE_BYTES) return;
    OrvelTuningTableDecode(tuning.table, static_cast<const unsigned char*>(bytes.getData()));
}

// The attribute names, including the numbered exprCC and ctrlCC ones, must match those in
// readMapping. A name changed on one side only would silently read as the default.
void writeMapping(juce::XmlElement& mapping, const synth_mapping_t& m) {
    mapping.setAttribute("channel", static_cast<int>(m.channel));
    mapping.setAttribute("volumeCC", static_cast<int>(m.volume_cc));
    mapping.setAttribute("bendRange", static_cast<int>(m.bend_range));
    mapping.setAttribute("mpeBendRange", static_cast<int>(m.mpe_bend_range));
    mapping.setAttribute("holdPedalCC", static_cast<int>(m.hold_pedal_cc));
    mapping.setAttribute("mpePressure", static_cast<int>(m.mpe_pressure));
    mapping.setAttribute("mpeSlide", static_cast<int>(m.mpe_slide));
    for (unsigned k = 0; k < SYNTH_MAPPING_EXPRESSION_CCS; ++k)
        mapping.setAttribute(juce::String::formatted("exprCC%u", k), static_cast<int>(m.expression_cc[k]));
    for (unsigned k = 0; k < SYNTH_MAPPING_CTRLS; ++k)
        for (unsigned j = 0; j < SYNTH_MAPPING_CTRL_CCS; ++j)
            mapping.setAttribute(juce::String::formatted("ctrl%uCC%u", k, j), static_cast<int>(m.ctrl_cc[k][j]));
}

void readMapping(const juce::XmlElement& mapping, synth_mapping_t& m, const synth_mapping_t& d) {
    // Every lower bound passed in is 0 or more, so the clamped int converts to unsigned without
    // wrapping. For example, channel="-3" gives 0 and bendRange="0" gives 1.
    auto get = [&mapping](const juce::String& name, uint32_t fallback, int lo, int hi) {
        return static_cast<uint32_t>(readInt(mapping, name, static_cast<int>(fallback), lo, hi));
    };
    m.channel = get("channel", d.channel, 0, MAPPING_CHANNEL_MAX);
    m.volume_cc = get("volumeCC", d.volume_cc, 0, MAPPING_CC_MAX);
    m.bend_range = get("bendRange", d.bend_range, MAPPING_BEND_MIN, MAPPING_BEND_MAX);
    m.mpe_bend_range = get("mpeBendRange", d.mpe_bend_range, MAPPING_BEND_MIN, MAPPING_BEND_MAX);
    m.hold_pedal_cc = get("holdPedalCC", d.hold_pedal_cc, MAPPING_HOLD_MIN, MAPPING_CC_MAX);
    m.mpe_pressure = get("mpePressure", d.mpe_pressure, 0, MAPPING_DEST_MAX);
    m.mpe_slide = get("mpeSlide", d.mpe_slide, 0, MAPPING_DEST_MAX);
    for (unsigned k = 0; k < SYNTH_MAPPING_EXPRESSION_CCS; ++k)
        m.expression_cc[k] = get(juce::String::formatted("exprCC%u", k), d.expression_cc[k], 0, MAPPING_CC_MAX);
    for (unsigned k = 0; k < SYNTH_MAPPING_CTRLS; ++k)
        for (unsigned j = 0; j < SYNTH_MAPPING_CTRL_CCS; ++j)
            m.ctrl_cc[k][j] = get(juce::String::formatted("ctrl%uCC%u", k, j), d.ctrl_cc[k][j], 0, MAPPING_CC_MAX);
}

} // namespace

// Each slot carries its index as an attribute, and OrvelXMLRead places slots by that index, not by
// their order in the file.
std::unique_ptr<juce::XmlElement> OrvelXMLCreate(const OrvelState_t& s) {
    auto xml = std::make_unique<juce::XmlElement>("State");
    xml->setAttribute("internalClockTempo", s.internalClockTempo);
    xml->setAttribute("forceInternalClock", s.forceInternalClock ? 1 : 0);
    xml->setAttribute("polyphonic", s.polyphonic ? 1 : 0);
    xml->setAttribute("mpe", s.mpe ? 1 : 0);
    xml->setAttribute("polyphony", s.polyphony);
    // Goes through the exact writer so that repeated saves and restores do not drift the clock.
    OrvelXMLSetDouble(*xml, "internalClock", s.internalClock);
    xml->setAttribute("masterVolume", s.masterVolume);
    xml->setAttribute("globalTuningIndex", static_cast<int>(s.globalTuningIndex));
    xml->setAttribute("bankIndex", static_cast<int>(s.bankIndex));
    xml->setAttribute("inAdvancedView", s.inAdvancedView ? 1 : 0);
    xml->setAttribute("simpleMatrixIsAlternate", s.simpleMatrixIsAlternate ? 1 : 0);
    xml->setAttribute("mtsESPClient", s.mtsESPClient ? 1 : 0);

    writeMapping(*xml->createNewChildElement("MIDIMapping"), s.mapping);
    writePatch(*xml->createNewChildElement("CurrentPatch"), s.currentPatch);
    auto* tunings = xml->createNewChildElement("Tunings");
    for (unsigned long k = 0; k < ORVEL_TUNING_SLOTS; ++k) {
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

// Overwrites `s` field by field, with no way back once the tag has matched. Fields that are absent
// do not all behave alike: single values fall to defaults, while missing child elements leave
// their part of `s` alone.
void OrvelXMLRead(const juce::XmlElement& e, OrvelState_t& s) {
    if (!e.hasTagName("State")) return;
    const OrvelState_t& d = defaultState();

    s.internalClockTempo =
        static_cast<uint16_t>(readInt(e, "internalClockTempo", d.internalClockTempo, ORVEL_TEMPO_MIN, ORVEL_TEMPO_MAX));
    s.forceInternalClock = e.getBoolAttribute("forceInternalClock", d.forceInternalClock);
    s.polyphonic = e.getBoolAttribute("polyphonic", d.polyphonic);
    s.mpe = e.getBoolAttribute("mpe", d.mpe);
    const double clock = readDouble(e, "internalClock", d.internalClock);
    // std::from_chars also accepts "inf" and "nan", which would poison later clock sums, so those
    // and negative times give the default.
    s.internalClock = std::isfinite(clock) && clock >= 0.0 ? clock : d.internalClock;
    s.polyphony =
        static_cast<unsigned char>(readInt(e, "polyphony", d.polyphony, ORVEL_POLYPHONY_MIN, ORVEL_POLYPHONY_MAX));
    s.masterVolume = static_cast<unsigned char>(readInt(e, "masterVolume", d.masterVolume, 0, MASTER_VOLUME_MAX));
    s.globalTuningIndex = static_cast<uint64_t>(
        readInt(e, "globalTuningIndex", static_cast<int>(d.globalTuningIndex), 0, int(ORVEL_TUNING_SLOTS) - 1));
    s.bankIndex =
        static_cast<uint64_t>(readInt(e, "bankIndex", static_cast<int>(d.bankIndex), 0, int(PATCH_BANK_SIZE) - 1));
    s.inAdvancedView = e.getBoolAttribute("inAdvancedView", false);
    s.simpleMatrixIsAlternate = e.getBoolAttribute("simpleMatrixIsAlternate", false);
    s.mtsESPClient = e.getBoolAttribute("mtsESPClient", false);

    // Without the element the mapping stays as it was; with it, each attribute that is missing
    // takes its default.
    if (const auto* mapping = e.getChildByName("MIDIMapping")) readMapping(*mapping, s.mapping, d.mapping);
    if (const auto* current = e.getChildByName("CurrentPatch")) readPatch(*current, s.currentPatch);

    // Slots the state does not carry keep their tables.
    if (const auto* tunings = e.getChildByName("Tunings")) {
        for (const auto* t : tunings->getChildWithTagNameIterator("Tuning")) {
            // The range reaches one step past the valid slots on both sides, so a bad index lands
            // on a value the next line skips instead of being clamped onto a real slot. With eight
            // slots, "99" becomes 8 and is ignored, as is a missing index, which reads as -1. If
            // two elements name the same slot, the later one is applied over the earlier.
            const int index = readInt(*t, "index", -1, -1, int(ORVEL_TUNING_SLOTS));
            if (index >= 0 && index < int(ORVEL_TUNING_SLOTS)) readTuning(*t, s.tunings[index]);
        }
    }

    if (const auto* bank = e.getChildByName("Bank")) {
        for (const auto* p : bank->getChildWithTagNameIterator("Patch")) {
            // The same one-step margin as for the tunings keeps a damaged index from overwriting
            // the first or last patch.
            const int index = readInt(*p, "index", -1, -1, int(PATCH_BANK_SIZE));
            if (index >= 0 && index < int(PATCH_BANK_SIZE)) readPatch(*p, s.bank[index]);
        }
    }
}

void OrvelXMLSetDouble(juce::XmlElement& element, const juce::Identifier& name, double value) {
    // The shortest text that reads back as exactly this value.
    char text[64];
    // std::to_chars writes no NUL, so the string is built from the length.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    element.setAttribute(name, error == std::errc() ? juce::String(text, static_cast<size_t>(end - text))
                                                    : juce::String("0"));
}

void OrvelStateBlobWrite(const juce::XmlElement& element, juce::MemoryBlock& out) {
    out.reset();
    {
        // The inner scope matters: the stream's destructor trims the block to the bytes written,
        // and the length below is computed from that size.
        juce::MemoryOutputStream stream(out, false);
        stream.writeInt(static_cast<int>(BLOB_MAGIC));
        // Holds the place of the length, which is known only after the text has been written.
        stream.writeInt(0);
        element.writeTo(stream, juce::XmlElement::TextFormat().singleLine());
        stream.writeByte(0);
    }
    // Counts the text without header or NUL. For 1000 bytes of text the block is 1009 bytes, and
    // the length is stored low byte first as E8 03 00 00.
    const auto length = static_cast<juce::uint32>(out.getSize() - BLOB_HEADER - 1);
    auto* header = static_cast<unsigned char*>(out.getData());
    for (int k = 0; k < 4; ++k) header[4 + k] = static_cast<unsigned char>(length >> (8 * k));
}

std::unique_ptr<juce::XmlElement> OrvelStateBlobParse(const void* data, size_t size) {
    if (data == nullptr || size <= BLOB_HEADER) return nullptr;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Puts the word together byte by byte, low byte first, so the host's pointer needs no
    // alignment and the byte order of the machine does not matter.
    auto word = [bytes](size_t at) {
        return juce::uint32(bytes[at]) | juce::uint32(bytes[at + 1]) << 8 | juce::uint32(bytes[at + 2]) << 16 |
               juce::uint32(bytes[at + 3]) << 24;
    };
    if (word(0) != BLOB_MAGIC) return nullptr;
    // The claimed length is cut to what the buffer really holds, so a damaged header cannot lead
    // the scan past its end.
    const size_t length = std::min<size_t>(word(4), size - BLOB_HEADER);
    if (length == 0) return nullptr;
    const auto* text = reinterpret_cast<const char*>(bytes + BLOB_HEADER);
    // The text ends at its NUL, whatever length the header claims.
    const size_t used = std::min<size_t>(strnlen(text, length), BLOB_TEXT_MAX);
    // All three checks work on the raw bytes and must come before the string is built and parsed.
    if (!isValidUTF8(text, used) || nestingTooDeep(text, used) || hasInnerProcessingInstruction(text, used))
        return nullptr;
    const juce::String xml = juce::String::fromUTF8(text, static_cast<int>(used)).trimEnd();
    // The parser forgives a root cut off inside its tag; a cut blob is damage.
    if (!xml.endsWithChar('>')) return nullptr;
    return juce::parseXML(xml);
}

// True means the blob parsed, not that the state changed: a root with another tag passes here, and
// OrvelXMLRead then leaves `state` alone.
bool OrvelStateBlobRead(const void* data, size_t size, OrvelState_t& state) {
    const std::unique_ptr<juce::XmlElement> xml = OrvelStateBlobParse(data, size);
    if (xml == nullptr) return false;
    OrvelXMLRead(*xml, state);
    return true;
}
