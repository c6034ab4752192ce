/*
 * Checks that a plugin state written to XML, wrapped in a binary blob or saved through the
 * processor comes back byte for byte, and that damaged input is either clamped or leaves the state
 * alone. The tests start from a default state, mostly fill it through customise so that it differs
 * from the default, write it, sometimes edit the XML tree or the blob, then read into another
 * state and compare raw memory. The processor tests take the same path through a prepared host
 * session, where edits are made under the state lock and followed by a stateEdited call.
 */
#include "plugin/OrvelStateXML.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvel_processor_session.h"
#include "patch/patch_defaults.h"
#include "plugin/tuning/orvel_tuning.h"
#include "support/signal_analysis.h"

namespace {

using namespace orvel_session;

constexpr size_t GENERAL_VOLUME = 0;
constexpr size_t MACRO_TIMBRE = 6 * 16;

// A state carries 200 bank patches and eight tuning tables, so it lives on the heap, owned by the
// caller, and not in a test's stack frame.
std::unique_ptr<OrvelState_t> defaultState() {
    auto s = std::make_unique<OrvelState_t>();
    OrvelStateSetDefault(*s);
    return s;
}

std::unique_ptr<OrvelState_t> copyOf(const OrvelState_t& s) { return std::make_unique<OrvelState_t>(s); }

// Compares raw bytes, which is stricter than comparing fields: padding, leftovers behind a name's
// terminator and the sign of a zero clock all count. Two states that behave alike can therefore
// still differ here.
bool sameState(const OrvelState_t& a, const OrvelState_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A state unlike the default in every part the XML carries.
void customise(OrvelState_t& s) {
    patch_t edited = patch_default();
    edited.param[GENERAL_VOLUME] = 90; // looks empty, differs by one byte
    s.bank[7] = edited;
    // The counterpart to slot 7: this one really equals the default, so the writer may mark it
    // empty.
    s.bank[8] = patch_default();
    s.bank[9] = patch_test();
    s.currentPatch = s.bank[9];
    // The current patch now differs from bank slot 9, which bankIndex selects. A reader that
    // rebuilt it from the bank would lose this 33.
    s.currentPatch.param[MACRO_TIMBRE] = 33;
    s.bankIndex = 9;
    std::vector<unsigned char> dump(ORVEL_TUNING_TABLE_BYTES, 0x7F);
    // An entry takes three bytes, so key 69 starts at byte 207 and becomes 81, 0x7F, 0x7F. The
    // result is not an identity table, which later tests rely on to tell a kept table from a reset
    // one.
    dump[3 * 69] = 81;
    OrvelTuningApplyBulkDump(s.tunings[2], "Octave A", dump.data());
    OrvelTuningSetName(s.tunings[4], "Named only"); // an identity table with a name
    s.mapping.channel = 3;
    s.mapping.ctrl_cc[2][1] = 17;
    s.mapping.mpe_slide = 4;
    s.globalTuningIndex = 2;
    s.internalClockTempo = 133;
    s.polyphonic = true;
    s.mpe = true;
    s.polyphony = 5;
    s.forceInternalClock = true;
    s.masterVolume = 201;
    // 12.5 is exact in binary, so it survives even a short decimal text. Clocks that need every
    // digit have their own cases further down.
    s.internalClock = 12.5;
    s.inAdvancedView = true;
    s.simpleMatrixIsAlternate = true;
}

// Finds a patch by its index attribute, not by its position among the children. The default of -1
// keeps an element without an index from matching a real slot. The tree must have a Bank element,
// as its pointer is used unchecked.
const juce::XmlElement* bankPatch(const juce::XmlElement& xml, int index) {
    for (const auto* p : xml.getChildByName("Bank")->getChildWithTagNameIterator("Patch"))
        if (p->getIntAttribute("index", -1) == index) return p;
    return nullptr;
}

TEST(StateXML, ReadBackReproducesTheWholeState) {
    auto original = defaultState();
    customise(*original);
    const auto xml = OrvelXMLCreate(*original);
    auto read = defaultState();
    // Slot 6 is still the default in the original. Dirtying it in the target proves that default
    // slots are written too and overwrite what was there; otherwise the leftover name and semitone
    // would survive the read.
    OrvelTuningSetName(read->tunings[6], "Leftover");
    read->tunings[6].table.semitone[1] = 40;
    OrvelXMLRead(*xml, *read);
    EXPECT_TRUE(sameState(*read, *original));
}

TEST(StateXML, EveryPatchUnlikeTheDefaultIsWrittenInFull) {
    auto s = defaultState();
    customise(*s);
    const auto xml = OrvelXMLCreate(*s);
    // Slot 7 differs from the default in a single parameter byte, so a test for emptiness that
    // looked at less than the whole patch would drop that edit.
    const juce::XmlElement* edited = bankPatch(*xml, 7);
    ASSERT_NE(edited, nullptr);
    EXPECT_FALSE(edited->hasAttribute("empty"));
    EXPECT_FALSE(edited->getAllSubText().isEmpty());
    const juce::XmlElement* plain = bankPatch(*xml, 8);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->getBoolAttribute("empty"));
    EXPECT_TRUE(plain->getAllSubText().isEmpty());
}

TEST(StateXML, AllEightTuningSlotsAreWrittenAndMissingOnesKeepTheirTables) {
    auto s = defaultState();
    customise(*s);
    const auto xml = OrvelXMLCreate(*s);
    EXPECT_EQ(xml->getChildByName("Tunings")->getNumChildElements(), int(ORVEL_TUNING_SLOTS));

    // Another project's state that carries only slot 1.
    auto other = defaultState();
    // Marks slot 1 so that the test can see this one slot arrive while the other seven stay put.
    other->tunings[1].table.fraction[3] = 99;
    const auto otherXml = OrvelXMLCreate(*other);
    auto* tunings = otherXml->getChildByName("Tunings");
    // Runs backwards because removing a child moves the later ones down by one; a forward loop
    // would skip the element after each removal.
    for (int k = tunings->getNumChildElements() - 1; k >= 0; --k)
        if (tunings->getChildElement(k)->getIntAttribute("index") != 1)
            tunings->removeChildElement(tunings->getChildElement(k), true);
    const auto before = copyOf(*s);
    OrvelXMLRead(*otherXml, *s);
    for (unsigned long k = 0; k < ORVEL_TUNING_SLOTS; ++k) {
        if (k == 1) continue;
        EXPECT_EQ(std::memcmp(&s->tunings[k], &before->tunings[k], sizeof(OrvelTuning_t)), 0) << "slot " << k;
    }
    // Guards the comparison above: slot 2 still holds the custom table, so the match was not
    // between two default tables.
    EXPECT_FALSE(tuning_table_is_identity(s->tunings[2].table));
    EXPECT_EQ(s->tunings[1].table.fraction[3], 99);
}

TEST(StateXML, NameBytesThatAreNoTextStillSaveAndRestore) {
    auto s = defaultState();
    customise(*s);
    // 0xFF occurs nowhere in valid UTF-8, so this name cannot travel as XML text. It has to come
    // back from the Base64 patch record instead.
    std::memset(s->bank[3].name, 0xFF, PATCH_NAME_CHARS);
    // 0xC2 opens a two-byte UTF-8 character, but the next byte is the plain letter c. A tuning
    // name has no record to fall back on, so the end of the test checks the table of slot 2 and
    // not its name.
    s->tunings[2].name[0] = static_cast<char>(0xC2);
    juce::MemoryBlock blob;
    OrvelStateBlobWrite(*OrvelXMLCreate(*s), blob);
    auto read = defaultState();
    ASSERT_TRUE(OrvelStateBlobRead(blob.getData(), blob.getSize(), *read));
    EXPECT_EQ(std::memcmp(read->bank[3].name, s->bank[3].name, PATCH_NAME_CHARS), 0) << "the record keeps the name";
    EXPECT_TRUE(patch_equal(read->bank[3], s->bank[3]));
    EXPECT_EQ(std::memcmp(&read->tunings[2].table, &s->tunings[2].table, sizeof(tuning_table_t)), 0);
}

TEST(StateXML, NamesAreFilteredAndCutToTheirFields) {
    auto s = defaultState();
    const auto xml = OrvelXMLCreate(*s);
    auto* tuning = xml->getChildByName("Tunings")->getChildElement(0);
    tuning->setAttribute("name", juce::String::fromUTF8("  <Twenty\xC2\xB0 characters long>  "));
    OrvelXMLRead(*xml, *s);
    // The outer spaces and the angle bracket go, and the rest is cut to 15 bytes: six for Twenty,
    // two for the degree sign, one for the space and six for charac. The cut counts bytes, not
    // characters.
    EXPECT_STREQ(s->tunings[0].name, "Twenty\xC2\xB0 charac");
    EXPECT_LT(std::strlen(s->tunings[0].name), size_t(ORVEL_TUNING_NAME_SIZE));
}

// One damaged part of an otherwise good state, and what reading it must give.
struct Damage {
    const char* what;
    std::function<void(juce::XmlElement&)> damage;
    // Gets the state as it was before the read and as it is afterwards, so a case can demand
    // either a fixed value or no change.
    std::function<void(const OrvelState_t& before, const OrvelState_t& after)> check;
};

TEST(StateXML, DamagedPartsAreClampedOrLeftAsTheyWere) {
    // Numbers outside their range end at the nearer limit: polyphony 0 gives 1 and 99 gives 16.
    // Text that is no number counts as zero before clamping, hence the tempo of 5, the lowest
    // allowed. An infinite clock becomes 0.0 since it has no sensible limit to go to. A missing
    // masterVolume gives the default 160, not the 201 already in the state, whereas a missing or
    // unusable patch or tuning leaves its slot as it was.
    const std::vector<Damage> cases = {
        {"polyphony 0", [](auto& x) { x.setAttribute("polyphony", 0); },
         [](auto&, auto& a) { EXPECT_EQ(a.polyphony, 1); }},
        {"polyphony 99", [](auto& x) { x.setAttribute("polyphony", 99); },
         [](auto&, auto& a) { EXPECT_EQ(a.polyphony, 16); }},
        {"bankIndex 250", [](auto& x) { x.setAttribute("bankIndex", 250); },
         [](auto&, auto& a) { EXPECT_EQ(a.bankIndex, 199u); }},
        {"bankIndex negative", [](auto& x) { x.setAttribute("bankIndex", -4); },
         [](auto&, auto& a) { EXPECT_EQ(a.bankIndex, 0u); }},
        {"missing masterVolume", [](auto& x) { x.removeAttribute("masterVolume"); },
         [](auto&, auto& a) { EXPECT_EQ(a.masterVolume, 160); }},
        {"masterVolume 300", [](auto& x) { x.setAttribute("masterVolume", 300); },
         [](auto&, auto& a) { EXPECT_EQ(a.masterVolume, 255); }},
        {"tempo of forty digits", [](auto& x) { x.setAttribute("internalClockTempo", juce::String::repeatedString("9", 40)); },
         [](auto&, auto& a) { EXPECT_EQ(a.internalClockTempo, 500); }},
        {"tempo not a number", [](auto& x) { x.setAttribute("internalClockTempo", "fast"); },
         [](auto&, auto& a) { EXPECT_EQ(a.internalClockTempo, 5); }},
        {"globalTuningIndex 8", [](auto& x) { x.setAttribute("globalTuningIndex", 8); },
         [](auto&, auto& a) { EXPECT_EQ(a.globalTuningIndex, 7u); }},
        {"internalClock infinite", [](auto& x) { x.setAttribute("internalClock", "1e999"); },
         [](auto&, auto& a) { EXPECT_EQ(a.internalClock, 0.0); }},
        {"mapping out of range",
         [](auto& x) {
             auto* m = x.getChildByName("MIDIMapping");
             m->setAttribute("channel", 40);
             m->setAttribute("bendRange", 0);
             m->setAttribute("holdPedalCC", -1);
             m->setAttribute("mpePressure", 9);
             // The attribute name holds both indices: ctrl3CC1 lands in ctrl_cc[3][1], where 1000
             // is clamped to 129.
             m->setAttribute("ctrl3CC1", 1000);
         },
         [](auto&, auto& a) {
             EXPECT_EQ(a.mapping.channel, 16u);
             EXPECT_EQ(a.mapping.bend_range, 1u);
             EXPECT_EQ(a.mapping.hold_pedal_cc, 1u);
             EXPECT_EQ(a.mapping.mpe_pressure, 5u);
             EXPECT_EQ(a.mapping.ctrl_cc[3][1], 129u);
         }},
        {"bank patch of 1023 bytes",
         [](auto& x) {
             unsigned char record[PATCH_RECORD_SIZE];
             patch_write(patch_test(), record);
             // bankPatch returns a const pointer, but the tree behind it is not const, so casting
             // the const away to edit it is legal.
             auto* p = const_cast<juce::XmlElement*>(bankPatch(x, 9));
             p->deleteAllTextElements();
             // The text is valid Base64 and decodes without error; it is just one byte short of a
             // record. This exercises the length check, while the next case exercises the decoder.
             p->addTextElement(juce::Base64::toBase64(record, PATCH_RECORD_SIZE - 1));
         },
         [](auto& b, auto& a) { EXPECT_TRUE(patch_equal(a.bank[9], b.bank[9])); }},
        {"bank patch not Base64",
         [](auto& x) {
             auto* p = const_cast<juce::XmlElement*>(bankPatch(x, 7));
             p->deleteAllTextElements();
             p->addTextElement("%%% not base64 %%%");
         },
         [](auto& b, auto& a) { EXPECT_TRUE(patch_equal(a.bank[7], b.bank[7])); }},
        {"bank patch index out of range",
         [](auto& x) {
             auto* p = x.getChildByName("Bank")->createNewChildElement("Patch");
             // One past the last slot, 199. Comparing the whole bank afterwards also catches an
             // index that was clamped or wrapped onto another slot.
             p->setAttribute("index", 200);
             p->setAttribute("empty", 1);
         },
         [](auto& b, auto& a) { EXPECT_EQ(std::memcmp(a.bank, b.bank, sizeof a.bank), 0); }},
        {"tuning table of 383 bytes",
         [](auto& x) {
             auto* t = x.getChildByName("Tunings")->getChildElement(2);
             // Zeros differ from the custom table in slot 2, so a reader that copied the 383 bytes
             // before checking their count would be caught.
             unsigned char bytes[ORVEL_TUNING_TABLE_BYTES - 1] = {};
             t->deleteAllTextElements();
             t->addTextElement(juce::Base64::toBase64(bytes, sizeof bytes));
         },
         [](auto& b, auto& a) {
             EXPECT_FALSE(tuning_table_is_identity(a.tunings[2].table));
             EXPECT_EQ(std::memcmp(&a.tunings[2].table, &b.tunings[2].table, sizeof(tuning_table_t)), 0);
             EXPECT_STREQ(a.tunings[2].name, "Octave A");
         }},
        {"tuning index 8",
         [](auto& x) {
             auto* t = x.getChildByName("Tunings")->getChildElement(2);
             t->setAttribute("name", "Elsewhere");
             // Slots run from 0 to 7. The new name must be dropped together with the bad index and
             // not end up in slot 2, the element's place in the list.
             t->setAttribute("index", 8);
         },
         [](auto& b, auto& a) {
             EXPECT_EQ(std::memcmp(&a.tunings[2], &b.tunings[2], sizeof(OrvelTuning_t)), 0);
         }},
        {"no Tunings element", [](auto& x) { x.removeChildElement(x.getChildByName("Tunings"), true); },
         [](auto& b, auto& a) { EXPECT_EQ(std::memcmp(a.tunings, b.tunings, sizeof a.tunings), 0); }},
        {"wrong tag", [](auto& x) { x.setTagName("Status"); },
         [](auto& b, auto& a) { EXPECT_TRUE(sameState(a, b)); }},
    };
    auto original = defaultState();
    customise(*original);
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        auto xml = OrvelXMLCreate(*original);
        c.damage(*xml);
        auto before = defaultState();
        // The target is customised as well, so a part that was wrongly reset to its default shows
        // up as a change.
        customise(*before);
        auto after = copyOf(*before);
        // Through the blob, as a host would hand it over.
        juce::MemoryBlock blob;
        OrvelStateBlobWrite(*xml, blob);
        // The result is not asserted because the cases differ in it: a clamped value is still a
        // successful read, a wrong root tag is not. The checks look at the state alone.
        OrvelStateBlobRead(blob.getData(), blob.getSize(), *after);
        c.check(*before, *after);
    }
}

// The fuzz target's finding (also a seed under fuzz/corpus/state_xml): the
// clock read back from the written state must be the clock that was read.
const char* const LONG_CLOCK = "12.3456789012345678901234567890123456789012345678901234567890123";

// The first read may clamp, trim or round the edited text, so its result is not compared with the
// source. What must hold is that writing that result and reading it again changes nothing more.
TEST(StateXML, EveryStateThatReadsWritesAndReadsBackToItself) {
    struct Case {
        const char* what;
        std::function<void(juce::XmlElement&)> edit;
    };
    // The returned lambda keeps the bare pointer, which is fine for the string literals passed
    // here because they live as long as the program.
    auto tuningName = [](const char* name) {
        return [name](juce::XmlElement& x) {
            x.getChildByName("Tunings")->getChildElement(2)->setAttribute("name", juce::String::fromUTF8(name));
        };
    };
    auto attribute = [](const char* name, const char* text) {
        return [name, text](juce::XmlElement& x) { x.setAttribute(name, text); };
    };
    // The clocks probe decimal conversion at its edges: more digits than a double holds, the
    // largest finite value, the smallest subnormal and a negative zero, whose sign bit sameState
    // would notice. The fourteen-letter names put the 15-byte cut right after a space or in the
    // middle of a two-byte character. If the leftover were trimmed only on the next read, once and
    // twice would differ.
    const std::vector<Case> cases = {
        {"clock of 12. and 61 digits", attribute("internalClock", LONG_CLOCK)},
        {"clock of 0.1", attribute("internalClock", "0.1")},
        {"clock of the largest double", attribute("internalClock", "1.7976931348623157e308")},
        {"clock below the normal range", attribute("internalClock", "4.9406564584124654e-324")},
        {"clock of 1/3 to forty places", attribute("internalClock", "0.3333333333333333333333333333333333333333")},
        {"clock with a plus and a tail", attribute("internalClock", " +2.50000000000000011102230246251565404236316680908203126xyz")},
        {"clock of minus zero", attribute("internalClock", "-0")},
        {"tempo with a plus", attribute("internalClockTempo", "+0133")},
        {"volume with spaces", attribute("masterVolume", "  77  ")},
        {"polyphony as a float", attribute("polyphony", "7.9")},
        {"boolean as a word", attribute("mpe", "yes")},
        {"tuning name cut before a space", tuningName("abcdefghijklmn opq")},
        {"tuning name cut inside a degree sign", tuningName("abcdefghijklmn\xc2\xb0")},
        {"tuning name of spaces", tuningName("   ")},
        {"tuning name of punctuation", tuningName("<&\"'>/\\?|")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = defaultState();
        customise(*source);
        auto xml = OrvelXMLCreate(*source);
        c.edit(*xml);
        juce::MemoryBlock blob;
        OrvelStateBlobWrite(*xml, blob);
        auto once = defaultState();
        ASSERT_TRUE(OrvelStateBlobRead(blob.getData(), blob.getSize(), *once));
        OrvelStateBlobWrite(*OrvelXMLCreate(*once), blob);
        // Starts from the same default as once, so a field that the XML does not carry cannot
        // cause a difference.
        auto twice = defaultState();
        ASSERT_TRUE(OrvelStateBlobRead(blob.getData(), blob.getSize(), *twice));
        EXPECT_TRUE(sameState(*once, *twice));
    }
    // The long clock reads as the nearest double.
    auto s = defaultState();
    auto xml = OrvelXMLCreate(*s);
    xml->setAttribute("internalClock", LONG_CLOCK);
    OrvelXMLRead(*xml, *s);
    // Demands exact equality: a parser that gathers digits by repeated multiplication can miss the
    // nearest double by a bit.
    EXPECT_EQ(s->internalClock, std::strtod(LONG_CLOCK, nullptr));
}

TEST(StateBlob, DamagedBlobsLeaveTheStateAsItWas) {
    auto good = defaultState();
    customise(*good);
    juce::MemoryBlock blob;
    OrvelStateBlobWrite(*OrvelXMLCreate(*good), blob);
    const auto* bytes = static_cast<const unsigned char*>(blob.getData());
    // Skips the eight header bytes, four of magic and four of length, and leaves out the
    // terminating zero at the end, which gives 8 + 1 = 9 bytes that are not text.
    const std::string text(reinterpret_cast<const char*>(bytes) + 8, blob.getSize() - 9);

    // Builds a blob whose stated length need not match its body. The length is stored low byte
    // first, so 23 becomes 17 00 00 00 in hex. No terminating zero is added.
    auto withHeader = [](const std::string& body, uint32_t length) {
        std::vector<unsigned char> b = {0x56, 0x43, 0x32, 0x21};
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(length >> (8 * k)));
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    std::string deep;
    // Gives 300,000 bytes of opening tags nested 100,000 deep. A parser that recursed once per
    // level could run out of stack before it noticed the missing end tags.
    for (int k = 0; k < 100000; ++k) deep += "<a>";
    const std::string instruction = "<?xml version=\"1.0\"?>\n<State><?x?>text</State>";
    // The body with a NUL inside is built with an explicit count, since a string made from the
    // literal alone would stop at that NUL. The truncated blob keeps its original header, so its
    // length promises about twice what follows.
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> cases = {
        {"empty", {}},
        {"header only", withHeader("", 0)},
        {"truncated", std::vector<unsigned char>(bytes, bytes + blob.getSize() / 2)},
        {"not XML", withHeader("this is no state at all", 23)},
        {"wrong magic", [&] { auto b = withHeader(text, uint32_t(text.size())); b[0] = 0; return b; }()},
        {"length zero", withHeader(text, 0)},
        {"deeply nested", withHeader(deep, uint32_t(deep.size()))},
        {"NUL inside", withHeader(std::string("<State polyphony=\"2\"\0/>", 24), 24)},
        {"broken UTF-8", withHeader("<State polyphony=\"2\"><Bank name=\"\xFF\xFF\"/></State>", 44)},
        {"cut multi-byte character", withHeader("<State name=\"\xE2\x82", 16)},
        {"processing instruction before text", withHeader(instruction, uint32_t(instruction.size()))},
    };
    for (const auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        auto state = defaultState();
        const auto before = copyOf(*state);
        EXPECT_FALSE(OrvelStateBlobRead(data.data(), data.size(), *state));
        EXPECT_TRUE(sameState(*state, *before));
    }
    // A header that claims more than the blob holds reads what is there.
    const auto longer = withHeader(text, 0x7FFFFFFF);
    auto state = defaultState();
    EXPECT_TRUE(OrvelStateBlobRead(longer.data(), longer.size(), *state));
    EXPECT_TRUE(sameState(*state, *good));
}

// Through the processor, as the host saves and restores a project.
TEST(ProcessorState, SaveRestoreSaveIsIdenticalAndSavesChangeNothing) {
    auto a = prepared();
    {
        // The lock covers just the edit and is released at the closing brace, before stateEdited
        // is called.
        const juce::ScopedLock sl(a->stateLock);
        customise(a->editableState());
    }
    a->stateEdited();
    const juce::MemoryBlock first = save(*a);
    EXPECT_EQ(save(*a), first) << "a save changed the state";

    auto b = prepared();
    restore(*b, first);
    EXPECT_EQ(save(*b), first);
    EXPECT_TRUE(sameState(b->currentState(), a->currentState()));

    // Audio advances the saved internal clock; saving does not.
    render(*a, 100);
    const juce::MemoryBlock later = save(*a);
    EXPECT_EQ(save(*a), later);
    const auto clockOf = [](const juce::MemoryBlock& blob) {
        return OrvelStateBlobParse(blob.getData(), blob.getSize())->getDoubleAttribute("internalClock");
    };
    // 100 blocks of 480 frames at 48000 Hz are exactly one second. The tolerance leaves room for
    // rounding as the clock adds up block by block.
    EXPECT_NEAR(clockOf(later) - clockOf(first), 100.0 * BLOCK / RATE, 1e-9);
}

TEST(ProcessorState, RestoredInstanceRendersTheSameAudio) {
    auto a = prepared();
    {
        const juce::ScopedLock sl(a->stateLock);
        customise(a->editableState());
        // Replaces the 5 voices that customise sets.
        a->editableState().polyphony = 16;
    }
    a->stateEdited();
    const juce::MemoryBlock blob = save(*a);
    auto b = prepared();
    restore(*b, blob);
    const std::vector<juce::MidiMessage> notes = {juce::MidiMessage::noteOn(1, 60, 0.8f),
                                                  juce::MidiMessage::noteOn(1, 67, 0.6f)};
    // Despite the names, fromB holds the output of a, the edited instance, and fromC that of b,
    // the restored one.
    const std::vector<float> fromB = render(*a, 150, notes);
    const std::vector<float> fromC = render(*b, 150, notes);
    ASSERT_EQ(fromB.size(), fromC.size());
    EXPECT_EQ(std::memcmp(fromB.data(), fromC.data(), fromB.size() * sizeof(float)), 0);
    // Two silent outputs would match as well, so the sound must be audible. The second half starts
    // after 0.75 seconds, past the half second in which the adapter mutes and fades in.
    EXPECT_GT(signal_rms(fromB.data() + fromB.size() / 2, fromB.size() / 2), 1e-4);
}

TEST(ProcessorState, DamagedBlobsNeverCrashAndKeepTheState) {
    auto p = prepared();
    {
        const juce::ScopedLock sl(p->stateLock);
        customise(p->editableState());
    }
    p->stateEdited();
    const auto before = copyOf(p->currentState());
    const juce::MemoryBlock good = save(*p);
    // A correct magic followed by a length of 0xFFFFFFFF, which is -1 if taken as a signed number,
    // and just two bytes of text.
    const unsigned char junk[] = {0x56, 0x43, 0x32, 0x21, 0xFF, 0xFF, 0xFF, 0xFF, '<', 'S'};
    p->setStateInformation(nullptr, 0);
    p->setStateInformation(junk, sizeof junk);
    p->setStateInformation(good.getData(), static_cast<int>(good.getSize() / 3));
    // The data is good but the size is negative; converted to an unsigned size it would become
    // enormous.
    p->setStateInformation(good.getData(), -5);
    // Runs the deferred message-thread work before comparing, so a bad state that was merely
    // queued would show as well.
    p->handleMessageThreadWork();
    EXPECT_TRUE(sameState(p->currentState(), *before));
}

} // namespace
