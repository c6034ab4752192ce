// A small console host: loads a VST3 bundle through the framework's own VST3
// hosting, as a DAW would, and lists it, renders MIDI through it into a WAV
// file, moves its state into a second instance or hammers it from several
// threads. The end-to-end tests and the install script drive it.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <pluginterfaces/vst/ivstcomponent.h>

#include <X11/Xlib.h>
#include "x11_atoms.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "orvel_host_input.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Scripts can tell the outcomes apart: 2 for a bad command line, 3 when the plug-in, its editor or
// the display is not available, 4 when a render fails or produces samples that are not finite.
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_LOAD = 3;
constexpr int EXIT_RENDER = 4;
// Long enough for the host's parameter timer and the plug-in's own message
// thread to carry a program choice through.
constexpr int PROGRAM_SETTLE_MS = 400;
// A program choice this soon after the plug-in restored a state is taken as
// the host replaying its own program.
constexpr int AFTER_RESTORE_MS = 1100;
constexpr int PHRASE_NOTE = 69;
constexpr int CLOSE_SETTLE_MS = 120;

const char* const USAGE =
    "usage: orvel_host info BUNDLE\n"
    "       orvel_host render BUNDLE OUT.wav [--rate HZ] [--block N] [--seconds S] [--program P] [--patch FILE]\n"
    "                  [--midi-program P] [--midi-programs P,P,...] [--midi-program-at S]\n"
    "                  [--retune-all S] [--tuning-slot N] [--midi FILE.mid] [--phrase note|demo|showcase]\n"
    "                  [--programs P,P,...] [--section S] [--note N]\n"
    "                  [--cc7 V] [--cc7-at S] [--output mono|stereo] [--no-input] [--input-sine] [--bypass]\n"
    "                  [--offline] [--pace] [--menu-tuning K]\n"
    "       orvel_host state BUNDLE [--program P]\n"
    "       orvel_host restore-check BUNDLE [--seed N] [--blocks]\n"
    "       orvel_host stress BUNDLE [--seconds S]\n"
    "       orvel_host editor BUNDLE [--cycles N]\n"
    "       orvel_host editor-idle BUNDLE [--seconds S] [--renderer software|opengl]\n"
    "       orvel_host editor-edit BUNDLE BEFORE.wav AFTER.wav --drag X,Y,DX,DY,STEPS [--shift] [--patch FILE]\n"
    "                  [--advanced-view] [--note N] [--seconds S]\n"
    "       orvel_host editor-commands BUNDLE --steps 'key:ctrl+Down;menu:2:Down,Return;program:199;...'\n";

using Options = std::map<juce::String, juce::String>;

// Collects "--key value" pairs from index `from` on. A key followed by another "--" word, or by
// nothing, is a flag and gets "1": "--rate 44100 --pace" gives rate = 44100 and pace = 1. A value
// like "-1" is accepted, because two dashes are what marks a key. Words that belong to no key are
// skipped, and a repeated key keeps its last value.
Options parseOptions(const juce::StringArray& args, int from) {
    Options o;
    for (int k = from; k < args.size(); ++k) {
        if (!args[k].startsWith("--")) continue;
        const juce::String key = args[k].substring(2);
        const bool flag = k + 1 >= args.size() || args[k + 1].startsWith("--");
        o[key] = flag ? juce::String("1") : args[++k];
    }
    return o;
}

// The fallback applies when the key is absent. Text that is not a number reads as 0, and a bare
// flag reads as 1.
double number(const Options& o, const char* key, double fallback) {
    const auto it = o.find(key);
    return it == o.end() ? fallback : it->second.getDoubleValue();
}

bool has(const Options& o, const char* key) { return o.find(key) != o.end(); }

// Waits by running the message loop, not by sleeping, so timers, repaints and asynchronous calls
// of the plug-in get done meanwhile. It has to be called on the message thread, which here is the
// main thread.
void settle(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// find() comes first: it registers the VST3 format and fills `description`, and create() needs
// both. After that create() may be called several times for independent instances.
struct Host {
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;

    bool find(const juce::String& bundle) {
        // The manager takes ownership of this format object. The local `vst3` below does the
        // scanning.
        formats.addFormat(new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> found;
        juce::VST3PluginFormat vst3;
        // A relative path is taken from the working directory; an absolute one is kept as it is.
        vst3.findAllTypesForFile(found, juce::File::getCurrentWorkingDirectory().getChildFile(bundle).getFullPathName());
        if (found.isEmpty()) {
            std::fprintf(stderr, "no VST3 plug-in in %s\n", bundle.toRawUTF8());
            return false;
        }
        // A bundle may hold several plug-in types; the first one is used.
        description = *found[0];
        return true;
    }

    // Gives null after printing the reason, which the callers turn into EXIT_LOAD.
    std::unique_ptr<juce::AudioPluginInstance> create(double rate, int block) {
        juce::String error;
        auto instance = formats.createPluginInstance(description, rate, block, error);
        if (instance == nullptr) std::fprintf(stderr, "cannot create the plug-in: %s\n", error.toRawUTF8());
        return instance;
    }
};

// One input and one output bus. A disabled channel set still takes its place in the list, so
// "--no-input" changes the channels of the input bus and not the number of buses.
juce::AudioProcessor::BusesLayout layoutOf(juce::AudioChannelSet in, juce::AudioChannelSet out) {
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add(in);
    l.outputBuses.add(out);
    return l;
}

// Reads the event bus name straight from the VST3 component, reached through the extensions
// visitor. The result is empty when there is no component, no event input, or the query fails.
juce::String eventInputName(juce::AudioPluginInstance& instance) {
    struct Visitor : juce::ExtensionsVisitor {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client(const VST3Client& client) override {
            component = static_cast<Steinberg::Vst::IComponent*>(client.getIComponentPtr());
        }
    } visitor;
    // Calls the visitor back before it returns, so `component` is set by the next line or stays
    // null. The pointer is borrowed from the instance and is not released here.
    instance.getExtensions(visitor);
    auto* component = visitor.component;
    if (component == nullptr || component->getBusCount(Steinberg::Vst::kEvent, Steinberg::Vst::kInput) < 1) return {};
    Steinberg::Vst::BusInfo info{};
    if (component->getBusInfo(Steinberg::Vst::kEvent, Steinberg::Vst::kInput, 0, info) != Steinberg::kResultOk)
        return {};
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.name)));
}

// Prints one "key: value" fact per line for scripts to search. Nothing is prepared or rendered.
int info(Host& host) {
    auto instance = host.create(48000, 512);
    if (instance == nullptr) return EXIT_LOAD;
    const auto& d = host.description;
    std::printf("name: %s\n", d.name.toRawUTF8());
    std::printf("version: %s\n", d.version.toRawUTF8());
    std::printf("manufacturer: %s\n", d.manufacturerName.toRawUTF8());
    std::printf("category: %s\n", d.category.toRawUTF8());
    std::printf("instrument: %s\n", d.isInstrument ? "yes" : "no");
    // Inputs first, then outputs. The channel count comes from the default layout, not from the
    // one now in force.
    for (bool input : {true, false}) {
        for (int b = 0; b < instance->getBusCount(input); ++b) {
            const auto* bus = instance->getBus(input, b);
            std::printf("%s-bus: %d \"%s\" %d\n", input ? "input" : "output", b, bus->getName().toRawUTF8(),
                        bus->getDefaultLayout().size());
        }
    }
    std::printf("event-input-bus: \"%s\"\n", eventInputName(*instance).toRawUTF8());
    std::printf("accepts-midi: %s\n", instance->acceptsMidi() ? "yes" : "no");
    std::printf("produces-midi: %s\n", instance->producesMidi() ? "yes" : "no");
    std::printf("has-editor: %s\n", instance->hasEditor() ? "yes" : "no");
    const auto stereo = juce::AudioChannelSet::stereo();
    const struct {
        const char* name;
        juce::AudioChannelSet out;
    } layouts[] = {{"stereo-output", stereo},
                   {"mono-output", juce::AudioChannelSet::mono()},
                   {"six-channel-output", juce::AudioChannelSet::create5point1()}};
    // Asks whether a layout would be supported without applying it. The input stays stereo
    // throughout, so the answers differ by the output alone.
    for (const auto& l : layouts)
        std::printf("layout %s: %s\n", l.name,
                    instance->checkBusesLayoutSupported(layoutOf(stereo, l.out)) ? "accepted" : "refused");
    std::printf("programs: %d\n", instance->getNumPrograms());
    for (int p = 0; p < instance->getNumPrograms(); ++p)
        std::printf("program: %d %s\n", p, instance->getProgramName(p).toRawUTF8());
    const auto& parameters = instance->getParameters();
    std::printf("parameters: %d\n", parameters.size());
    for (int k = 0; k < parameters.size(); ++k)
        std::printf("parameter: %d %s\n", k, parameters[k]->getName(64).toRawUTF8());
    return 0;
}

// The semitone a single-note retuning of --retune-all gives `note`: an octave
// up, the top notes a fifth down.
int retuned(int note) { return note + 12 <= 127 ? note + 12 : note - 7; }

// MIDI events at host samples.
juce::MidiBuffer phrase(const Options& o, double rate, int total) {
    // The whole performance is built in advance at absolute sample positions, and render() later
    // cuts it into blocks. The buffer keeps events sorted by time and, at equal times, in the
    // order they were added. Program, tuning and controller events are therefore added first, so
    // that at sample 0 they come before the note.
    juce::MidiBuffer midi;
    const int programAt = (int)(number(o, "midi-program-at", 0) * rate);
    if (has(o, "midi-program"))
        midi.addEvent(juce::MidiMessage::programChange(1, (int)number(o, "midi-program", 0)), programAt);
    if (has(o, "midi-programs"))
        for (const auto& p : juce::StringArray::fromTokens(o.at("midi-programs"), ",", ""))
            midi.addEvent(juce::MidiMessage::programChange(1, p.getIntValue()), programAt);
    if (has(o, "retune-all")) {
        // One real-time single-note tuning change per note, into slot 0, all in one block.
        const int at = (int)(number(o, "retune-all", 0) * rate);
        for (int note = 0; note < 128; ++note) {
            // createSysExMessage puts the F0 and F7 around this body. The last four bytes are the
            // key, its new semitone and a fraction of zero: key 60 gets 72, key 115 gets 127, and
            // key 116, the first that cannot go up an octave, gets 109.
            const unsigned char body[] = {0x7F, 0x7F, 0x08, 0x02, 0, 1, (unsigned char)note,
                                          (unsigned char)retuned(note), 0, 0};
            midi.addEvent(juce::MidiMessage::createSysExMessage(body, (int)sizeof body), at);
        }
    }
    if (has(o, "cc7"))
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, (int)number(o, "cc7", 127)),
                      (int)(number(o, "cc7-at", 0) * rate));
    const juce::String which = has(o, "phrase") ? o.at("phrase") : juce::String("note");
    // A MIDI file takes precedence over "--phrase", and an unknown phrase name falls through to
    // the single note at the end.
    if (has(o, "midi")) {
        juce::FileInputStream in(juce::File::getCurrentWorkingDirectory().getChildFile(o.at("midi")));
        juce::MidiFile file;
        if (!in.openedOk() || !file.readFrom(in)) {
            std::fprintf(stderr, "cannot read the MIDI file\n");
            // The program, tuning and controller events gathered so far are still returned, so the
            // render goes on without the file's notes.
            return midi;
        }
        // Needed before the loop below: until this call the time stamps are ticks, and multiplying
        // them by the sample rate would make no sense. It also applies the file's tempo changes,
        // so the meta events can be left out afterwards.
        file.convertTimestampTicksToSeconds();
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto* e : *file.getTrack(t))
                if (!e->message.isMetaEvent()) {
                    // Events at or beyond the end of the render are dropped.
                    const int at = (int)(e->message.getTimeStamp() * rate);
                    if (at < total) midi.addEvent(e->message, at);
                }
    } else if (which == "demo") {
        const int notes[] = {57, 60, 64, 69, 67, 64, 60, 64};
        // At 48 kHz a step is 16800 samples and the first note starts at 24000. In the default two
        // seconds (96000 samples) four notes fit: the fifth would start at 91200 and end past the
        // total, so the loop stops there.
        const int step = (int)(0.35 * rate);
        for (int k = 0; k < 8; ++k) {
            const int at = (int)(0.5 * rate) + k * step;
            if (at + step >= total) break;
            midi.addEvent(juce::MidiMessage::noteOn(1, notes[k], 0.8f), at);
            // One sample before the next note starts, so two notes of the line do not overlap.
            midi.addEvent(juce::MidiMessage::noteOff(1, notes[k]), at + step - 1);
        }
    } else if (which == "showcase") {
        // One section per program of --programs: the change, a chord, then a
        // short line over it.
        const int section = (int)(number(o, "section", 2.5) * rate);
        const auto programs = juce::StringArray::fromTokens(has(o, "programs") ? o.at("programs") : "0", ",", "");
        for (int k = 0; k < programs.size(); ++k) {
            const int start = k * section;
            if (start >= total) break;
            midi.addEvent(juce::MidiMessage::programChange(1, programs[k].getIntValue()), start);
            // Times are seconds from the start of the section. They are not checked against the
            // total; an event past the end is simply not picked up by a block.
            const auto note = [&](int n, double from, double to, float velocity) {
                midi.addEvent(juce::MidiMessage::noteOn(1, n, velocity), start + (int)(from * rate));
                midi.addEvent(juce::MidiMessage::noteOff(1, n), start + (int)(to * rate));
            };
            for (int n : {57, 60, 64}) note(n, 0.05, 1.0, 0.75f);
            const int line[] = {69, 67, 64, 72};
            for (int m = 0; m < 4; ++m) note(line[m], 1.05 + 0.3 * m, 1.05 + 0.3 * m + 0.27, 0.85f);
        }
    } else {
        // No note-off follows, so the note is held to the end of the render.
        midi.addEvent(juce::MidiMessage::noteOn(1, (int)number(o, "note", PHRASE_NOTE), 0.8f), 0);
    }
    return midi;
}

// A negative program means "leave it alone" and succeeds, which is how render() handles a missing
// "--program". Otherwise the message loop has to run before the index is read back, because the
// choice travels asynchronously. False means that the plug-in reports another program after the
// wait.
bool chooseProgram(juce::AudioPluginInstance& instance, int program) {
    if (program < 0) return true;
    instance.setCurrentProgram(program);
    settle(PROGRAM_SETTLE_MS);
    return instance.getCurrentProgram() == program;
}

// The XML text inside a state blob: the plug-in's own header is its business.
std::unique_ptr<juce::XmlElement> xmlIn(const juce::MemoryBlock& data) {
    // Skips whatever precedes the first '<' and stops at the first zero byte or at the end of the
    // blob. Without a '<' the text is empty and the result null, as it is for malformed XML.
    const char* bytes = static_cast<const char*>(data.getData());
    const auto start = std::find(bytes, bytes + data.getSize(), '<');
    const auto end = std::find(start, bytes + data.getSize(), '\0');
    return juce::parseXML(juce::String::fromUTF8(start, (int)(end - start)));
}

// The framework's VST3 hosting wraps the component's state in XML of its own.
std::unique_ptr<juce::XmlElement> componentStateXml(const juce::MemoryBlock& hostState) {
    // There are two layers: the outer XML holds an IComponent element whose text is an encoded
    // block, and that block holds the plug-in's own XML. A blob without the outer tag is taken as
    // the plug-in's XML directly. Null means that a layer was missing or could not be read.
    std::unique_ptr<juce::XmlElement> xml = xmlIn(hostState);
    if (xml != nullptr && xml->hasTagName("VST3PluginState")) {
        juce::MemoryBlock component;
        const auto* element = xml->getChildByName("IComponent");
        // `element` lives in the tree that `xml` owns. The right side is complete before the
        // assignment frees that tree.
        xml = element != nullptr && component.fromBase64Encoding(element->getAllSubText()) ? xmlIn(component) : nullptr;
    }
    return xml;
}

// Prints a state as lines that begin with `who`, so several states of one run can be told apart
// and compared. A state that cannot be unpacked gives a single "none" line.
void printState(const char* who, const juce::MemoryBlock& hostState) {
    std::unique_ptr<juce::XmlElement> xml = componentStateXml(hostState);
    if (xml == nullptr) {
        std::printf("%s-state: none\n", who);
        return;
    }
    // The size is that of the host's whole blob, wrapping included, while the lines after it
    // describe the component's XML inside.
    std::printf("%s-state-bytes: %d\n", who, (int)hostState.getSize());
    std::printf("%s-bank-index: %d\n", who, xml->getIntAttribute("bankIndex", -1));
    if (const auto* current = xml->getChildByName("CurrentPatch")) {
        std::printf("%s-current-patch: %s\n", who, current->getStringAttribute("name").toRawUTF8());
        // The element text and the "empty" attribute are joined, so a difference in either one
        // changes the hash.
        const juce::String bytes = current->getAllSubText() + current->getStringAttribute("empty");
        std::printf("%s-current-patch-hash: %llx\n", who, (unsigned long long)bytes.hashCode64());
    }
    // Slot 0's semitones, from the three bytes per note of the saved table.
    if (const auto* tunings = xml->getChildByName("Tunings"))
        for (const auto* t : tunings->getChildWithTagNameIterator("Tuning")) {
            // Skips tables of other slots, text that is not Base64 and tables that are not 384
            // bytes long, three for each of the 128 notes.
            juce::MemoryOutputStream bytes;
            if (t->getIntAttribute("index", -1) != 0 || !juce::Base64::convertFromBase64(bytes, t->getAllSubText().trim()) ||
                bytes.getDataSize() != 3 * 128)
                continue;
            juce::String semitones, units;
            // A note is a semitone byte followed by a 14-bit fraction in two 7-bit halves. The
            // bytes 69, 64, 0 give 69 * 16384 + 64 * 128 = 1138688 units, half a semitone above
            // note 69.
            const auto* b = static_cast<const unsigned char*>(bytes.getData());
            for (int note = 0; note < 128; ++note) {
                semitones << (note > 0 ? " " : "") << (int)b[3 * note];
                // The whole pitch in 1/16384 semitone.
                units << (note > 0 ? " " : "") << ((int)b[3 * note] * 16384 + (int)b[3 * note + 1] * 128 + (int)b[3 * note + 2]);
            }
            std::printf("%s-tuning-0-semitones: %s\n", who, semitones.toRawUTF8());
            std::printf("%s-tuning-0-units: %s\n", who, units.toRawUTF8());
        }
}

// Exact match on the name cut to 64 characters; the first match wins, and null means none.
juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& instance, const juce::String& name) {
    for (auto* p : instance.getParameters())
        if (p->getName(64) == name) return p;
    return nullptr;
}

// Makes the 1024-byte patch record in `path` the current patch, the way a
// host restores a project: through the plug-in's own state.
bool restorePatch(juce::AudioPluginInstance& instance, const juce::String& path, bool advancedView = false) {
    // Takes the instance's current state apart, replaces the current patch and puts both layers
    // together again, so the rest of the state goes back as it came. True says that the new state
    // was handed over; whether the plug-in took it is not checked here.
    juce::MemoryBlock record;
    if (!juce::File::getCurrentWorkingDirectory().getChildFile(path).loadFileAsData(record) || record.getSize() != 1024) {
        std::fprintf(stderr, "%s holds no patch record\n", path.toRawUTF8());
        return false;
    }
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    std::unique_ptr<juce::XmlElement> outer = xmlIn(hostState);
    auto* component = outer != nullptr ? outer->getChildByName("IComponent") : nullptr;
    juce::MemoryBlock componentState;
    if (component == nullptr || !componentState.fromBase64Encoding(component->getAllSubText())) return false;
    std::unique_ptr<juce::XmlElement> state = xmlIn(componentState);
    auto* current = state != nullptr ? state->getChildByName("CurrentPatch") : nullptr;
    if (current == nullptr) return false;
    // The old attributes and content have to go first. An "empty" attribute left behind would
    // stand beside the new record.
    current->removeAllAttributes();
    current->deleteAllChildElements();
    // The name starts at byte 2 of the record and is read up to its first zero byte.
    current->setAttribute("name", juce::String(static_cast<const char*>(record.getData()) + 2));
    // This is standard Base64. The outer layer below uses MemoryBlock's own encoding instead,
    // which is what fromBase64Encoding reads; the two cannot be swapped.
    current->addTextElement(juce::Base64::toBase64(record.getData(), record.getSize()));
    if (advancedView) state->setAttribute("inAdvancedView", 1);
    juce::MemoryBlock newComponent, newHost;
    // Puts a short binary header before the XML text, the part that xmlIn() skips when it reads a
    // blob.
    juce::AudioProcessor::copyXmlToBinary(*state, newComponent);
    component->deleteAllTextElements();
    component->addTextElement(newComponent.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary(*outer, newHost);
    // Both layers are rebuilt by now: the component's XML sits encoded inside the outer document,
    // the form in which getStateInformation delivered it.
    instance.setStateInformation(newHost.getData(), (int)newHost.getSize());
    settle(PROGRAM_SETTLE_MS);
    return true;
}

// The plug-in's own window, opened in the host's as a DAW opens it.
struct EditorWindow {
    // Owned by this object. It stays null when the plug-in offers no editor, so callers test it
    // before use. The instance has to outlive the window.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    explicit EditorWindow(juce::AudioPluginInstance& instance) {
        editor.reset(instance.createEditorIfNeeded());
        if (editor == nullptr) return;
        editor->setTopLeftPosition(10, 10);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
    }
    // The plug-in's view goes while the window is still there, as a DAW
    // closes it (the embedding's key window lives in the window).
    ~EditorWindow() { editor.reset(); }
};

// The X server's own input, as a user's mouse and keyboard give it.
struct FakeInput {
    // A connection of its own, separate from the one the framework uses. It is null without a
    // display, and callers check that before click() or key().
    Display* display = XOpenDisplay(nullptr);
    ~FakeInput() {
        if (display != nullptr) XCloseDisplay(display);
    }
    // Moves, presses and releases with pauses between. The X calls only queue requests, so each
    // needs the flush to leave this process. The window clicked on belongs to this same process,
    // so settle() has to run for it to notice the pointer before the button goes down.
    void click(int x, int y) {
        XTestFakeMotionEvent(display, -1, x, y, 0);
        XFlush(display);
        settle(150);
        XTestFakeButtonEvent(display, 1, True, 0);
        XFlush(display);
        settle(60);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
    }
    // Sends the bare key without modifiers, so it suits symbols that need no Shift.
    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, 0);
        XFlush(display);
        settle(10);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
        settle(25);
    }
};

// Opens the editor, presses its toolbar's tuning button and walks the menu
// by keyboard: into the first slot's submenu, then `downs` entries below its
// first enabled one, and chooses it. The window manager gives no focus to a
// temporary window, so keys go where the pointer is.
bool chooseTuningFromMenu(juce::AudioPluginInstance& instance, int downs) {
    constexpr int TUNING_BUTTON_X = 562 + 32, TUNING_BUTTON_Y = 24 + 16; // in the editor's default layout
    // Declared before the window, so the editor is closed first and the display connection after
    // it.
    FakeInput input;
    if (input.display == nullptr) return false;
    EditorWindow window(instance);
    if (window.editor == nullptr) return false;
    settle(500);
    XSetInputFocus(input.display, PointerRoot, RevertToPointerRoot, CurrentTime);
    // Read after the wait, when the window has its place on the screen. The button's position is
    // relative to this corner.
    const auto origin = window.editor->getScreenPosition();
    input.click(origin.x + TUNING_BUTTON_X, origin.y + TUNING_BUTTON_Y);
    settle(400);
    input.key(XK_Down); // "MTS-ESP Client"
    input.key(XK_Down); // the first slot
    input.key(XK_Right);
    for (int k = 0; k < downs; ++k) input.key(XK_Down);
    input.key(XK_Return);
    settle(PROGRAM_SETTLE_MS);
    // Says that the keys were sent, not that a tuning was chosen; the state printed at the end of
    // the render shows the effect.
    return true;
}

// Renders the events of phrase() through one instance in blocks and writes the result as a WAV
// file. Everything that changes how the instance sounds (layout, program, patch, tuning, bypass)
// is done before the first block, and each of these steps can end the run with EXIT_RENDER. The
// final state is printed so that a test can see what the MIDI did to the plug-in.
int render(Host& host, const juce::String& outPath, const Options& o) {
    const double rate = number(o, "rate", 48000);
    const int block = juce::jmax(1, (int)number(o, "block", 512));
    const int total = (int)(number(o, "seconds", 2.0) * rate);
    auto instance = host.create(rate, block);
    if (instance == nullptr) return EXIT_LOAD;

    const auto in = has(o, "no-input") ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::stereo();
    const auto out = has(o, "output") && o.at("output") == "mono" ? juce::AudioChannelSet::mono()
                                                                  : juce::AudioChannelSet::stereo();
    // The bus layout has to be settled before prepareToPlay, which sets the plug-in up for its
    // channels.
    if (!instance->setBusesLayout(layoutOf(in, out))) {
        std::fprintf(stderr, "the plug-in refused the bus layout\n");
        return EXIT_RENDER;
    }
    // An offline bounce renders as fast as it can; --pace keeps to real time.
    instance->setNonRealtime(has(o, "offline"));
    instance->prepareToPlay(rate, block);
    if (!chooseProgram(*instance, (int)number(o, "program", -1))) {
        std::fprintf(stderr, "the program choice did not arrive\n");
        return EXIT_RENDER;
    }
    if (has(o, "patch") && !restorePatch(*instance, o.at("patch"))) {
        std::fprintf(stderr, "the patch did not arrive through the state\n");
        return EXIT_RENDER;
    }
    if (has(o, "tuning-slot")) {
        // The patch's "Tuning" parameter: value 1 + N of its ten plays slot N.
        auto* tuning = parameterNamed(*instance, "Tuning");
        if (tuning == nullptr) {
            std::fprintf(stderr, "no Tuning parameter\n");
            return EXIT_RENDER;
        }
        // Aims at the middle of a step, so a rounding error cannot land on the neighbour. For slot
        // 2 the value is 3.5 / 9; multiplied by 9 and truncated that is 3, which is 1 + 2.
        tuning->setValueNotifyingHost((float)((1.5 + number(o, "tuning-slot", 0)) / 9.0));
        settle(PROGRAM_SETTLE_MS);
    }
    if (has(o, "menu-tuning") && !chooseTuningFromMenu(*instance, (int)number(o, "menu-tuning", 0))) {
        std::fprintf(stderr, "the tuning menu could not be driven\n");
        return EXIT_RENDER;
    }
    if (has(o, "bypass")) {
        auto* bypass = instance->getBypassParameter();
        if (bypass == nullptr) {
            std::fprintf(stderr, "no bypass parameter\n");
            return EXIT_RENDER;
        }
        bypass->setValueNotifyingHost(1.0f);
        settle(100);
    }

    const juce::MidiBuffer events = phrase(o, rate, total);
    // processBlock works in place: the same channels carry the input in and the output back, so
    // the buffer needs the larger of the two counts.
    const int channels = juce::jmax(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    const int outChannels = instance->getTotalNumOutputChannels();
    juce::AudioBuffer<float> buffer(channels, block);
    juce::AudioBuffer<float> result(outChannels, total);
    juce::MidiBuffer midi;
    for (int done = 0; done < total; done += block) {
        // The last block may be shorter. 96000 frames in blocks of 512 are 187 full blocks and one
        // of 256.
        const int n = juce::jmin(block, total - done);
        // Refers to the memory of `buffer` with just `n` samples, without allocating. It is
        // cleared on each pass, or the previous output would come back as input.
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), channels, n);
        view.clear();
        // A bypassed instrument must not pass what it hears through.
        if (has(o, "input-sine"))
            for (int c = 0; c < instance->getTotalNumInputChannels(); ++c)
                for (int i = 0; i < n; ++i)
                    view.setSample(c, i, 0.5f * (float)std::sin(juce::MathConstants<double>::twoPi * 1000.0 * (done + i) / rate));
        midi.clear();
        // Copies the events in this block's range and makes their positions relative to the block.
        // An event at 24000 falls in the block that starts at 23552 and arrives at position 448.
        midi.addEvents(events, done, n, -done);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        instance->processBlock(view, midi);
        for (int c = 0; c < outChannels; ++c) result.copyFrom(c, done, view, c, 0, n);
        if (has(o, "pace")) {
            // Real time: the block's duration, with the message loop running.
            const double left = 1000.0 * n / rate - (juce::Time::getMillisecondCounterHiRes() - started);
            // 512 frames at 48 kHz last 10.67 ms; if processing took 2 ms, the loop runs for 8
            // more. Without "--pace" the message loop does not run between blocks, so work the
            // plug-in leaves to the message thread waits until after the last block.
            if (left > 1.0) settle((int)left);
        }
    }
    // What the plug-in made of the program choices, once its own message
    // thread has applied them.
    settle(PROGRAM_SETTLE_MS);
    // Taken before releaseResources(), while the instance is still as the render left it.
    juce::MemoryBlock finalState;
    instance->getStateInformation(finalState);
    instance->releaseResources();

    juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(outPath);
    // FileOutputStream appends to a file that already exists, so an earlier render has to be
    // removed first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // A successful writer owns the stream and closes the file when it is destroyed. With 32 bits
    // the WAV format stores floats, so peaks above full scale are kept.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, (unsigned)outChannels, 32, {}, 0));
    if (writer == nullptr || !writer->writeFromAudioSampleBuffer(result, 0, total)) {
        std::fprintf(stderr, "cannot write %s\n", outPath.toRawUTF8());
        return EXIT_RENDER;
    }
    std::printf("rendered: %d frames, %d channels, %.0f Hz, blocks of %d\n", total, outChannels, rate, block);
    printState("final", finalState);
    return 0;
}

// Saves the state of one instance, restores it into another and prints the state after each stage.
// The exit code is 0 whatever the comparison shows; a caller has to read the printed lines.
// Without "--program" it uses program 3.
int state(Host& host, const Options& o) {
    const int program = (int)number(o, "program", 3);
    auto first = host.create(48000, 512);
    auto second = host.create(48000, 512);
    if (first == nullptr || second == nullptr) return EXIT_LOAD;
    first->prepareToPlay(48000, 512);
    second->prepareToPlay(48000, 512);
    // Reported but not fatal: the saved and restored states can still be compared.
    if (!chooseProgram(*first, program)) std::printf("program-choice: lost\n");
    juce::MemoryBlock saved;
    first->getStateInformation(saved);
    printState("saved", saved);
    second->setStateInformation(saved.getData(), (int)saved.getSize());
    settle(PROGRAM_SETTLE_MS);
    juce::MemoryBlock restored;
    second->getStateInformation(restored);
    printState("restored", restored);
    std::printf("restored-program: %d %s\n", second->getCurrentProgram(),
                second->getProgramName(second->getCurrentProgram()).toRawUTF8());
    // Compares the two host blobs byte for byte, wrapping included.
    std::printf("states-equal: %s\n", saved == restored ? "yes" : "no");
    // The host replaying a program right after the restore does not switch.
    second->setCurrentProgram(program == 0 ? 1 : 0);
    settle(PROGRAM_SETTLE_MS);
    juce::MemoryBlock replayed;
    second->getStateInformation(replayed);
    printState("replayed", replayed);
    // Comes on top of the wait above, so the next choice falls clearly outside the time after a
    // restore. Programs 5 and 6 also differ from the 0 or 1 tried before.
    settle(AFTER_RESTORE_MS);
    second->setCurrentProgram(program == 5 ? 6 : 5);
    settle(PROGRAM_SETTLE_MS);
    juce::MemoryBlock later;
    second->getStateInformation(later);
    printState("later", later);
    return 0;
}

// What a plug-in validator does: save the state; then, for each parameter in
// turn, set it to a random value, restore the saved state and read the value
// back, which must be the saved one. With --blocks a block is processed after
// the write (the host sends it to the audio side too) and after the restore.
int restoreCheck(Host& host, const Options& o) {
    constexpr double rate = 48000;
    constexpr int block = 512;
    auto instance = host.create(rate, block);
    if (instance == nullptr) return EXIT_LOAD;
    instance->prepareToPlay(rate, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    auto process = [&] {
        // Silence and no MIDI: the block serves to let parameter changes reach the audio side. The
        // same buffers are reused for each call.
        buffer.clear();
        midi.clear();
        instance->processBlock(buffer, midi);
    };
    // One block and a short run of the message loop come before saving, so that start-up work is
    // done when the reference state is taken.
    process();
    settle(50);
    juce::MemoryBlock saved;
    instance->getStateInformation(saved);
    const bool blocks = has(o, "blocks");
    // The same seed gives the same sequence of values, so a failing run can be repeated.
    std::mt19937 random((unsigned)number(o, "seed", 1));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int checked = 0, stale = 0;
    for (auto* p : instance->getParameters()) {
        // The framework's own bypass and MIDI-controller stand-ins are no part of the state.
        if (p == instance->getBypassParameter() || p->getName(64).startsWith("MIDI CC")) continue;
        const float original = p->getValue();
        float value = unit(random);
        // The written value has to differ clearly from the original, or a lost restore would go
        // unnoticed. With an original of 0.3, a random 0.35 becomes 0.9; with an original of 0.5,
        // a random 0.55 becomes 0.1. The distance is then at least 0.4.
        if (std::fabs(value - original) < 0.2f) value = original < 0.5f ? 0.9f : 0.1f;
        p->setValue(value);
        if (blocks) process();
        instance->setStateInformation(saved.getData(), (int)saved.getSize());
        // Read once right after the restore and again below, after a block and a turn of the
        // message loop. The second reading catches a written value that arrives late and
        // overwrites the restored one.
        const float after = p->getValue();
        if (blocks) process();
        settle(20);
        const float later = p->getValue();
        ++checked;
        // Either reading being off counts the parameter once. The printed line gives the original
        // and both readings.
        if (std::fabs(after - original) > 1e-6f || std::fabs(later - original) > 1e-6f) {
            ++stale;
            std::printf("restore-check-stale: %s %.4f %.4f %.4f\n", p->getName(64).toRawUTF8(), original, after, later);
        }
    }
    juce::MemoryBlock finalState;
    instance->getStateInformation(finalState);
    printState("saved", saved);
    printState("final", finalState);
    instance->releaseResources();
    // The number of stale parameters does not affect the exit code, which stays 0; a test reads
    // these two lines.
    std::printf("restore-check-parameters: %d\n", checked);
    std::printf("restore-check-stale-count: %d\n", stale);
    return 0;
}

// The audio thread renders while the message thread saves and restores the
// state and another thread switches programs and moves parameters.
int stress(Host& host, const Options& o) {
    constexpr double rate = 48000;
    constexpr int block = 256;
    auto instance = host.create(rate, block);
    if (instance == nullptr) return EXIT_LOAD;
    instance->prepareToPlay(rate, block);
    // The flags and the counter are atomic because the threads below share them with this one.
    // `instance` is used from three threads at once, which is the point of the run.
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<bool> bad{false};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        for (long b = 0; !stop.load(); ++b) {
            buffer.clear();
            midi.clear();
            // Notes start every eighth block and end six blocks later. At block 14 the note-off
            // computes (14 - 6) % 24 = 8 and so stops note 56, the one begun at block 8. Program
            // changes come every 101 blocks; since 101 is not a multiple of 8 they fall at
            // changing places in the note pattern.
            if (b % 8 == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 48 + (int)(b % 24), 0.8f), 3);
            if (b % 8 == 6) midi.addEvent(juce::MidiMessage::noteOff(1, 48 + (int)((b - 6) % 24)), 3);
            if (b % 101 == 0) midi.addEvent(juce::MidiMessage::programChange(1, (int)(b % 5)), 7);
            instance->processBlock(buffer, midi);
            // Looks for NaN and infinity. The flag is not reset, so one bad sample anywhere
            // decides the result.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    if (!std::isfinite(buffer.getSample(c, i))) bad = true;
            blocks.fetch_add(1);
        }
    });
    std::thread automation([&] {
        auto& parameters = instance->getParameters();
        for (int k = 0; !stop.load(); ++k) {
            // Goes through programs 0 to 5 while the parameters step from 0.0 to 1.0 in tenths.
            // The cycles of 6 and 11 have no common factor, so the pairs repeat only after 66
            // rounds. Bypass is left alone.
            instance->setCurrentProgram(k % 6);
            for (auto* parameter : parameters)
                if (parameter != instance->getBypassParameter()) parameter->setValueNotifyingHost((float)(k % 11) / 10.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)(number(o, "seconds", 3) * 1000);
    int restores = 0;
    juce::MemoryBlock saved;
    while (juce::Time::getMillisecondCounter() < end) {
        // Restores the state just read while blocks and changes go on, so saving and loading both
        // overlap with the other threads.
        instance->getStateInformation(saved);
        instance->setStateInformation(saved.getData(), (int)saved.getSize());
        ++restores;
        settle(20);
    }
    // Both threads have to end before releaseResources(), since they still use the instance until
    // then.
    stop = true;
    audio.join();
    automation.join();
    instance->releaseResources();
    std::printf("stress-blocks: %ld\n", blocks.load());
    std::printf("stress-restores: %d\n", restores);
    std::printf("stress-finite: %s\n", bad.load() ? "no" : "yes");
    return bad.load() ? EXIT_RENDER : 0;
}

// Audio and host automation on their own threads while the message thread
// works with the editors, as in a DAW.
struct Playing {
    static constexpr double rate = 48000;
    static constexpr int block = 256;
    // Borrowed pointers. This list and the settings below are plain members that the threads read
    // without a lock, so they are filled in before start() and left alone until finish().
    std::vector<juce::AudioPluginInstance*> instances;
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<bool> bad{false};
    std::atomic<double> audioCpuSeconds{0.0};
    bool realTime = false;
    bool automate = true;
    int voices = 4;
    std::thread audio, automation;

    void start() {
        // The thread captures `this`, so the object has to stay where it is while the thread runs.
        audio = std::thread([this] {
            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            const double started = juce::Time::getMillisecondCounterHiRes();
            for (long b = 0; !stop.load(); ++b) {
                // One thread renders the instances in turn, and `blocks` counts rounds: with two
                // instances a round is two calls of processBlock.
                for (size_t k = 0; k < instances.size(); ++k) {
                    buffer.clear();
                    midi.clear();
                    // Chords of `voices` notes, held for 400 blocks.
                    if (b % 400 == 0)
                        for (int v = 0; v < voices; ++v) midi.addEvent(juce::MidiMessage::noteOn(1, 40 + 3 * v, 0.8f), v);
                    // The note-offs repeat the pitches of the note-ons: four voices are 40, 43, 46
                    // and 49, and sixteen reach up to 85. 400 blocks of 256 frames are about 2.1
                    // seconds of audio.
                    if (b % 400 == 399)
                        for (int v = 0; v < voices; ++v) midi.addEvent(juce::MidiMessage::noteOff(1, 40 + 3 * v), v);
                    instances[k]->processBlock(buffer, midi);
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < block; ++i)
                            if (!std::isfinite(buffer.getSample(c, i))) bad = true;
                }
                blocks.fetch_add(1);
                if (realTime) {
                    // Due times are counted from the start, not from the previous block, so small
                    // delays do not add up. A block lasts 5.33 ms; the third is due 16 ms after
                    // the start.
                    const double due = started + 1000.0 * static_cast<double>(b + 1) * block / rate;
                    const double wait = due - juce::Time::getMillisecondCounterHiRes();
                    // A thread that is late does not wait at all and so catches up.
                    if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(wait * 1000)));
                }
            }
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            audioCpuSeconds = static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
        });
        if (!automate) return;
        automation = std::thread([this] {
            // Adding the parameter's index to `k` gives neighbouring parameters different values
            // in the same round.
            for (int k = 0; !stop.load(); ++k) {
                for (auto* instance : instances) {
                    auto& parameters = instance->getParameters();
                    // The first parameters only: the voice mode stays as set.
                    for (int p = 0; p < std::min(8, parameters.size()); ++p)
                        parameters[p]->setValueNotifyingHost(static_cast<float>((k + p) % 11) / 10.0f);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    }
    void finish() {
        // The flag is set first, since both loops run until they see it. The joinable tests cover
        // a run without automation, and they make a second call harmless.
        stop = true;
        if (audio.joinable()) audio.join();
        if (automation.joinable()) automation.join();
    }
};

// CPU time of the calling thread. Called from the main thread it covers the message loop, and with
// it the editor's timers and painting.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// User and kernel time of the whole process, with all its threads.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}


// Opens and closes the editor of two instances in turn while both play and
// are automated; resizes past both size limits and changes the scale.
int editorCycles(Host& host, const Options& o) {
    // Two instances, so that one editor opens while the other instance goes on playing without
    // one.
    auto a = host.create(Playing::rate, Playing::block);
    auto b = host.create(Playing::rate, Playing::block);
    if (a == nullptr || b == nullptr) return EXIT_LOAD;
    a->prepareToPlay(Playing::rate, Playing::block);
    b->prepareToPlay(Playing::rate, Playing::block);
    std::printf("has-editor: %s\n", a->hasEditor() ? "yes" : "no");
    Playing playing;
    playing.instances = {a.get(), b.get()};
    playing.automate = !has(o, "no-automation");
    playing.start();
    const int cycles = static_cast<int>(number(o, "cycles", 50));
    // The minimum starts huge and the maximum at zero, so the first measurement replaces both.
    // Without a resize these starting values are what gets printed.
    int opened = 0, minW = 1 << 30, minH = 1 << 30, maxW = 0, maxH = 0;
    for (int k = 0; k < cycles; ++k) {
        // Even passes open the editor of `a`, odd ones that of `b`. The window is closed at the
        // end of the pass, before the next one opens.
        EditorWindow window(k % 2 == 0 ? *a : *b);
        if (window.editor == nullptr) continue;
        ++opened;
        settle(40);
        // Passes 3, 13, 23 and so on: five of the default fifty. What is recorded is the size the
        // editor has after the request, which shows the limits it applied.
        if (k % 10 == 3 && !has(o, "no-resize")) {
            for (const auto size : {juce::Point<int>{300, 200}, juce::Point<int>{6000, 5000}}) {
                window.editor->setSize(size.x, size.y);
                settle(60);
                minW = std::min(minW, window.editor->getWidth());
                minH = std::min(minH, window.editor->getHeight());
                maxW = std::max(maxW, window.editor->getWidth());
                maxH = std::max(maxH, window.editor->getHeight());
            }
        }
        if (k % 10 == 5 && !has(o, "no-resize")) {
            window.editor->setScaleFactor(1.5f);
            settle(60);
            std::printf("scaled-size: %d x %d\n", window.editor->getWidth(), window.editor->getHeight());
            // Back to normal size before the window closes.
            window.editor->setScaleFactor(1.0f);
            settle(30);
        }
        if (k == 0) std::printf("editor-size: %d x %d\n", window.editor->getWidth(), window.editor->getHeight());
        // The framework's window embedding answers a resize of the plug-in's
        // window with an asynchronous call that must run before the window
        // goes: let the resizes of this opening settle first.
        settle(CLOSE_SETTLE_MS);
    }
    settle(100);
    // The threads stop before the resources are released, as they still call processBlock until
    // then.
    playing.finish();
    a->releaseResources();
    b->releaseResources();
    std::printf("editor-opened: %d\n", opened);
    std::printf("resized-min: %d x %d\n", minW, minH);
    std::printf("resized-max: %d x %d\n", maxW, maxH);
    std::printf("editor-blocks: %ld\n", playing.blocks.load());
    std::printf("editor-finite: %s\n", playing.bad.load() ? "no" : "yes");
    return playing.bad.load() ? EXIT_RENDER : 0;
}

// What an open editor costs the process while the default patch plays 16
// voices in real time: CPU time beside the audio thread's, with the editor
// closed and then open, over the same wall time.
int editorIdle(Host& host, const Options& o) {
    const double seconds = number(o, "seconds", 5);
    const auto file = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                          .getChildFile(".config/orvelv/OrvelV.xml");
    // A missing "--renderer" or a value other than "software" counts as OpenGL.
    const bool software = o.count("renderer") != 0 && o.at("renderer") == "software";
    file.getParentDirectory().createDirectory();
    // On Linux these three options together name the same file as `file` above, under the home
    // folder.
    juce::PropertiesFile::Options options;
    options.applicationName = "OrvelV";
    options.filenameSuffix = ".xml";
    options.folderName = ".config/orvelv";
    {
        // Written before the instance is created, so the choice of renderer is on disk when the
        // plug-in loads. It changes the settings of the user who runs this.
        juce::PropertiesFile settings(options);
        settings.setValue("UseSoftwareRenderer", software);
        settings.saveIfNeeded();
    }
    auto instance = host.create(Playing::rate, Playing::block);
    if (instance == nullptr) return EXIT_LOAD;
    instance->prepareToPlay(Playing::rate, Playing::block);
    // Polyphonic and 16 voices: the voice-mode parameter to "poly".
    bool poly = false;
    for (auto* parameter : instance->getParameters())
        for (int step = 0; step <= 20 && !poly; ++step) {
            // Tries 21 evenly spaced values and asks the parameter for the text of each, because
            // the position of the wanted mode is not known in advance. The search ends at the
            // first match; without one the run goes on in the mode the plug-in has.
            const float v = static_cast<float>(step) / 20.0f;
            if (parameter->getName(64).containsIgnoreCase("poly") && parameter->getText(v, 64).startsWithIgnoreCase("poly")) {
                parameter->setValueNotifyingHost(v);
                std::printf("idle-voice-mode: %s = %s\n", parameter->getName(64).toRawUTF8(), parameter->getText(v, 64).toRawUTF8());
                poly = true;
            }
        }
    Playing playing;
    playing.instances = {instance.get()};
    playing.realTime = true;
    playing.automate = false;
    playing.voices = 16;
    playing.start();
    // Lets the first chord and the start-up work pass before anything is measured.
    settle(500);
    // The editor's timers and repaints run on this, the message thread; the
    // process figure adds renderer threads (OpenGL) and the audio thread.
    struct Cost {
        // Differences in seconds over one measurement.
        double thread, process, wall;
    };
    // Spends the time in settle(), so work on the message thread is charged to this thread. The
    // wall time is measured and not assumed, because the loop may run a little longer than asked.
    auto measure = [&] {
        const double thread0 = threadCpuSeconds(), process0 = processCpuSeconds();
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        settle(static_cast<int>(seconds * 1000));
        return Cost{threadCpuSeconds() - thread0, processCpuSeconds() - process0,
                    (juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0};
    };
    // The baseline is taken before an editor has been opened, with the same audio load as the
    // second measurement.
    const Cost closedCost = measure();
    Cost openCost{};
    {
        EditorWindow window(*instance);
        if (window.editor == nullptr) return EXIT_LOAD;
        // Keeps the cost of opening and first painting out of the figure.
        settle(1000);
        openCost = measure();
    }
    playing.finish();
    instance->releaseResources();
    // Percent of one core: 0.25 s of CPU time in 5 s is 5. The process figure can pass 100 when
    // several threads are busy.
    auto share = [](double cpu, double wall) { return 100.0 * cpu / wall; };
    std::printf("idle-renderer: %s\n", software ? "software" : "opengl");
    std::printf("idle-message-thread-closed-percent: %.2f\n", share(closedCost.thread, closedCost.wall));
    std::printf("idle-message-thread-open-percent: %.2f\n", share(openCost.thread, openCost.wall));
    std::printf("idle-process-closed-percent: %.2f\n", share(closedCost.process, closedCost.wall));
    std::printf("idle-process-open-percent: %.2f\n", share(openCost.process, openCost.wall));
    // Subtracting the closed figure removes what the message loop costs anyway. With a very cheap
    // editor, noise can make the result slightly negative.
    std::printf("editor-idle-percent: %.2f\n",
                share(openCost.thread, openCost.wall) - share(closedCost.thread, closedCost.wall));
    std::printf("idle-blocks: %ld\n", playing.blocks.load());
    return 0;
}

// One note held for `seconds` from a fresh voice, into a WAV file.
bool renderNote(juce::AudioPluginInstance& instance, int note, double seconds, const juce::String& path) {
    constexpr double rate = 48000;
    constexpr int block = 480;
    const int total = static_cast<int>(seconds * rate);
    // At least two channels, because the loop below copies channels 0 and 1 whatever the inputs
    // are.
    juce::AudioBuffer<float> buffer(juce::jmax(2, instance.getTotalNumInputChannels()), block);
    juce::AudioBuffer<float> result(2, total);
    for (int done = 0; done < total; done += block) {
        const int n = juce::jmin(block, total - done);
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        view.clear();
        juce::MidiBuffer midi;
        if (done == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
        // The release falls on the very last sample, so the note is held for the whole file and
        // its tail is not recorded.
        if (done + n >= total) midi.addEvent(juce::MidiMessage::noteOff(1, note), n - 1);
        instance.processBlock(view, midi);
        for (int c = 0; c < 2; ++c) result.copyFrom(c, done, view, c, 0, n);
    }
    // The release dies away before the next note.
    for (int k = 0; k < 50; ++k) {
        buffer.clear();
        juce::MidiBuffer none;
        instance.processBlock(buffer, none);
    }
    juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, 2, 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer(result, 0, total);
}

// Renders a note, opens the editor and drags with the mouse (Shift held when
// asked) through the display server as a person would, then renders the
// note again; prints the parameters the drag changed.
int editorEdit(Host& host, const juce::String& before, const juce::String& after, const Options& o) {
    const auto drag = juce::StringArray::fromTokens(has(o, "drag") ? o.at("drag") : "", ",", "");
    // Start x and y, the movement per step in x and y, and the number of steps. The check comes
    // before the plug-in is created.
    if (drag.size() != 5) {
        std::fputs(USAGE, stderr);
        return EXIT_USAGE;
    }
    auto instance = host.create(48000, 480);
    if (instance == nullptr) return EXIT_LOAD;
    instance->prepareToPlay(48000, 480);
    if (has(o, "patch") && !restorePatch(*instance, o.at("patch"), has(o, "advanced-view"))) {
        std::fprintf(stderr, "the patch did not arrive through the state\n");
        return EXIT_RENDER;
    }
    const int note = static_cast<int>(number(o, "note", PHRASE_NOTE));
    const double seconds = number(o, "seconds", 1.0);
    // The first half second after preparation is muted and faded in.
    if (!renderNote(*instance, note, 0.6, before) || !renderNote(*instance, note, seconds, before)) return EXIT_RENDER;
    // Taken after the first rendering and just before the editor opens, so the differences printed
    // later come from the time the editor was open.
    std::vector<float> values;
    for (auto* p : instance->getParameters()) values.push_back(p->getValue());

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return EXIT_LOAD;
    }
    {
        // The inner block ends the window's life before the parameters are compared and the note
        // is rendered again.
        EditorWindow window(*instance);
        if (window.editor == nullptr) {
            XCloseDisplay(display);
            return EXIT_LOAD;
        }
        settle(800);
        // The drag is given relative to the editor, while the X server wants screen positions.
        const juce::Point<int> origin = window.editor->getScreenPosition();
        const int x = origin.x + drag[0].getIntValue(), y = origin.y + drag[1].getIntValue();
        const int dx = drag[2].getIntValue(), dy = drag[3].getIntValue(), steps = drag[4].getIntValue();
        const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
        // XSync waits until the server has handled the requests; the message loop then lets the
        // editor, which lives in this process, react to the resulting events.
        auto sync = [&](int ms) {
            XSync(display, False);
            settle(ms);
        };
        XTestFakeMotionEvent(display, -1, x, y, 0);
        sync(100);
        // Shift goes down before the button and comes up after it, so it is held for the whole
        // drag.
        if (has(o, "shift")) XTestFakeKeyEvent(display, shift, True, 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        sync(60);
        for (int k = 1; k <= steps; ++k) {
            // Positions are computed from the start point, and DX and DY apply per step:
            // "10,10,5,0,4" moves from 10 to 30 in x. The pause lets the editor see the steps as
            // separate movements.
            XTestFakeMotionEvent(display, -1, x + k * dx, y + k * dy, 0);
            sync(40);
        }
        XTestFakeButtonEvent(display, 1, False, 0);
        if (has(o, "shift")) XTestFakeKeyEvent(display, shift, False, 0);
        sync(400);
    }
    XCloseDisplay(display);
    settle(CLOSE_SETTLE_MS);
    auto& parameters = instance->getParameters();
    // Relies on the parameter list keeping its order and length since the values were taken.
    for (int k = 0; k < parameters.size(); ++k)
        if (std::fabs(parameters[k]->getValue() - values[static_cast<size_t>(k)]) > 1e-6f)
            std::printf("changed-parameter: %s = %s\n", parameters[k]->getName(64).toRawUTF8(),
                        parameters[k]->getCurrentValueAsText().toRawUTF8());
    if (!renderNote(*instance, note, seconds, after)) return EXIT_RENDER;
    instance->releaseResources();
    std::printf("edited: %s\n", after.toRawUTF8());
    return 0;
}

// The editor's commands run by real input: each step is a key press with
// its modifiers ("key:ctrl+shift+n"), a menu of the menu bar opened by a click
// on its first name, moved to by Right presses and walked by keys
// ("menu:2:Down,Down,Return"), or a host program choice ("program:199").
// After each step the state the plug-in saves and the shown windows are
// printed; at the end, the editor settings the plug-in stored.
int editorCommands(Host& host, const Options& o) {
    constexpr int STEP_SETTLE_MS = 200;
    // A settings file is written this long after its last change.
    constexpr int SETTINGS_SAVE_MS = 3400;
    constexpr int PIXEL_X = 250, PIXEL_Y = 660; // the view area beside the matrix: plain background
    constexpr int STATUS_PIXEL_X = 600, STATUS_PIXEL_UP = 12;
    constexpr int MENU_KEY_SETTLE_MS = 40;
    constexpr int FAR_X = 1910, FAR_Y = 1190;
    constexpr int MENU_BAR_Y = 12;
    constexpr int FIRST_MENU_X = 12;
    constexpr int EMPTY_MENU_BAR_X = 600;
    const auto settingsFile = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                                  .getChildFile(".config/orvelv/OrvelV.xml");
    settingsFile.getParentDirectory().createDirectory();
    juce::PropertiesFile::Options options;
    options.applicationName = "OrvelV";
    options.filenameSuffix = ".xml";
    options.folderName = ".config/orvelv";
    {
        juce::PropertiesFile settings(options);
        // Starts each run from an empty settings file, so results do not depend on what an earlier
        // run stored. It also discards the settings of the user who runs this.
        settings.clear();
        settings.setValue("UseSoftwareRenderer", true);
        settings.saveIfNeeded();
    }
    // Opened before the plug-in is created, so a missing display ends the run early.
    OrvelXInput input;
    if (!input.ok()) {
        std::fprintf(stderr, "no display with the X test extension\n");
        return EXIT_LOAD;
    }
    auto instance = host.create(48000, 512);
    if (instance == nullptr) return EXIT_LOAD;
    instance->prepareToPlay(48000, 512);
    {
        EditorWindow window(*instance);
        if (window.editor == nullptr) return EXIT_LOAD;
        settle(800);
        // Read once and used for all steps, so the window has to stay where it was opened.
        const juce::Point<int> origin = window.editor->getScreenPosition();
        // Clicks on a stretch of the menu bar without a menu name, which gives the window the
        // focus without setting anything off.
        auto focus = [&] {
            input.click(origin.x + EMPTY_MENU_BAR_X, origin.y + MENU_BAR_Y);
            settle(60);
        };
        focus();
        // Steps are separated by semicolons and trimmed. Without "--steps" the list is empty and
        // only the final settings are printed.
        const juce::StringArray steps = juce::StringArray::fromTokens(o.count("steps") ? o.at("steps") : "", ";", "");
        for (int k = 0; k < steps.size(); ++k) {
            const juce::String step = steps[k].trim();
            bool done = true;
            if (step.startsWith("key:")) {
                // Takes the focus back before the key is sent. A "rawkey" step skips this, because
                // the click could take the focus from an open dialog.
                focus();
                done = input.key(step.fromFirstOccurrenceOf("key:", false, false).toStdString());
            } else if (step.startsWith("rawkey:")) {
                // Into whatever has the focus (an open dialog, say).
                done = input.key(step.fromFirstOccurrenceOf("rawkey:", false, false).toStdString());
            } else if (step == "settings") {
                // The plug-in writes its settings with a delay. A new PropertiesFile then reads
                // the file from disk, and a key that is not stored prints as "-".
                settle(SETTINGS_SAVE_MS);
                juce::PropertiesFile stored(options);
                juce::String line = "settings";
                for (const char* key : {"Appearance", "ScaleFactor", "FeedbackSpeed", "UseSoftwareRenderer",
                                        "FeedbackFreezeWhenInactive"})
                    line << " " << key << "=" << stored.getValue(key, "-");
                std::printf("%s\n", line.toRawUTF8());
            } else if (step.startsWith("menu:")) {
                const juce::String rest = step.fromFirstOccurrenceOf("menu:", false, false);
                // "menu:2:Down,Return" means two presses of Right from the first menu, then the
                // keys Down and Return. Menu 0 is the one opened by the click.
                const int menu = rest.upToFirstOccurrenceOf(":", false, false).getIntValue();
                input.click(origin.x + FIRST_MENU_X, origin.y + MENU_BAR_Y);
                // Off the window: the menu bar follows the pointer to the
                // name below it, and a menu item would take its highlight.
                input.move(FAR_X, FAR_Y);
                settle(100);
                for (int m = 0; m < menu; ++m) {
                    input.key("Right");
                    settle(MENU_KEY_SETTLE_MS);
                }
                for (const juce::String& key :
                     juce::StringArray::fromTokens(rest.fromFirstOccurrenceOf(":", false, false), ",", "")) {
                    // After the first key that fails the rest are not sent, and the step is
                    // reported as not sent.
                    done = done && input.key(key.trim().toStdString());
                    settle(MENU_KEY_SETTLE_MS);
                }
            } else if (step.startsWith("type:")) {
                // Letters, digits and the few path characters a test types.
                for (const juce::juce_wchar c : step.fromFirstOccurrenceOf("type:", false, false)) {
                    std::string key;
                    // Signs go by their X key names, and capitals need Shift: "a/B" becomes "a",
                    // "slash" and "shift+B".
                    if (c == '/') key = "slash";
                    else if (c == '.') key = "period";
                    else if (c == '-') key = "minus";
                    else if (c == ' ') key = "space";
                    else if (c >= 'A' && c <= 'Z') key = std::string("shift+") + static_cast<char>(c);
                    else key = std::string(1, static_cast<char>(c));
                    done = done && input.key(key);
                }
            } else if (step.startsWith("program:")) {
                instance->setCurrentProgram(step.fromFirstOccurrenceOf("program:", false, false).getIntValue());
            } else {
                // An unknown step is not an error for the run; it is marked in its output line and
                // the next step follows.
                done = false;
            }
            // Gives the editor time to react before the state, the size and the pixels are read.
            settle(STEP_SETTLE_MS);
            juce::MemoryBlock blob;
            instance->getStateInformation(blob);
            const std::unique_ptr<juce::XmlElement> xml = componentStateXml(blob);
            juce::String line = "step " + juce::String(k) + " " + step + ":";
            if (!done) line << " (not sent)";
            if (xml != nullptr) {
                const int index = xml->getIntAttribute("bankIndex", -1);
                line << " index=" << index << " advanced=" << xml->getIntAttribute("inAdvancedView", -1);
                // The current patch and the bank slot selected by "bankIndex" are hashed in the
                // same way. Equal values of "hash" and "slot-hash" mean an unedited patch; a
                // difference shows an edit that is not stored in the slot.
                if (const auto* current = xml->getChildByName("CurrentPatch"))
                    line << " current=\"" << current->getStringAttribute("name") << "\" hash="
                         << juce::String::toHexString((current->getAllSubText() + current->getStringAttribute("empty"))
                                                          .hashCode64());
                if (const auto* bank = xml->getChildByName("Bank"))
                    for (const auto* p : bank->getChildWithTagNameIterator("Patch"))
                        if (p->getIntAttribute("index", -1) == index)
                            line << " slot=\"" << p->getStringAttribute("name") << "\" slot-hash="
                                 << juce::String::toHexString(
                                        (p->getAllSubText() + p->getStringAttribute("empty")).hashCode64());
            }
            line << " size=" << window.editor->getWidth() << "x" << window.editor->getHeight();
            // The patch view's background and the status bar's.
            line << " pixel=" << juce::String::toHexString(static_cast<int>(input.pixel(
                                     origin.x + PIXEL_X, origin.y + PIXEL_Y))).paddedLeft('0', 6);
            // Measured from the bottom edge, so the point follows the status bar when the editor
            // changes its height.
            line << " status=" << juce::String::toHexString(static_cast<int>(input.pixel(
                                      origin.x + STATUS_PIXEL_X, origin.y + window.editor->getHeight() - STATUS_PIXEL_UP)))
                                      .paddedLeft('0', 6);
            std::printf("%s\n", line.toRawUTF8());
            // Flushed after each step, so the lines of the finished steps are out even if a later
            // one hangs.
            std::fflush(stdout);
        }
        settle(200);
    }
    instance->releaseResources();
    // Destroyed before the file is read, so settings written while the plug-in shuts down are
    // included.
    instance.reset();
    settle(100);
    juce::PropertiesFile stored(options);
    for (const char* key : {"Appearance", "ScaleFactor", "FeedbackSpeed", "UseSoftwareRenderer",
                            "FeedbackFreezeWhenInactive"})
        std::printf("setting-%s: %s\n", key, stored.getValue(key, "(none)").toRawUTF8());
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Comes before the framework starts; keep it as the first call.
    orvel_intern_window_manager_atoms();
    // Makes this thread the message thread. It is declared before `host`, so the framework
    // outlives the formats and instances that depend on it.
    const juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray args;
    for (int k = 1; k < argc; ++k) args.add(juce::String::fromUTF8(argv[k]));
    // A command and a bundle are needed whatever the mode.
    if (args.size() < 2) {
        std::fputs(USAGE, stderr);
        return EXIT_USAGE;
    }
    Host host;
    // The bundle is looked up before the command is examined, so a wrong bundle gives EXIT_LOAD
    // even when the command is unknown too.
    if (!host.find(args[1])) return EXIT_LOAD;
    const juce::String command = args[0];
    int result = EXIT_USAGE;
    // The index passed to parseOptions skips the fixed arguments: 2 for most modes, 3 for "render"
    // with its output file, 4 for "editor-edit" with two files. A command with too few of them
    // falls through to the usage text and keeps EXIT_USAGE.
    if (command == "info")
        result = info(host);
    else if (command == "render" && args.size() >= 3)
        result = render(host, args[2], parseOptions(args, 3));
    else if (command == "state")
        result = state(host, parseOptions(args, 2));
    else if (command == "restore-check")
        result = restoreCheck(host, parseOptions(args, 2));
    else if (command == "stress")
        result = stress(host, parseOptions(args, 2));
    else if (command == "editor")
        result = editorCycles(host, parseOptions(args, 2));
    else if (command == "editor-idle")
        result = editorIdle(host, parseOptions(args, 2));
    else if (command == "editor-edit" && args.size() >= 4)
        result = editorEdit(host, args[2], args[3], parseOptions(args, 4));
    else if (command == "editor-commands")
        result = editorCommands(host, parseOptions(args, 2));
    else
        std::fputs(USAGE, stderr);
    // Done before `host` and the framework are torn down, so the results are out even if unloading
    // goes wrong.
    std::fflush(stdout);
    return result;
}
