// A processor driven as a host would drive it, at 48 kHz in blocks of 480
// frames, with the test thread as its message thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

#include "plugin/OrvelProcessor.h"

namespace orvel_session {

constexpr double RATE = 48000.0;
constexpr int BLOCK = 480;

inline std::unique_ptr<OrvelProcessor> prepared(int block = BLOCK) {
    auto p = std::make_unique<OrvelProcessor>();
    p->setRateAndBufferSizeDetails(RATE, block);
    p->prepareToPlay(RATE, block);
    return p;
}

// One block; `midi` lands at its first sample. Returns the left channel.
inline std::vector<float> block(OrvelProcessor& p, const std::vector<juce::MidiMessage>& midi = {},
                                int frames = BLOCK) {
    juce::AudioBuffer<float> buffer(2, frames);
    buffer.clear();
    juce::MidiBuffer events;
    for (const auto& m : midi) events.addEvent(m, 0);
    p.processBlock(buffer, events);
    return std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
}

// `count` blocks, the MIDI in the first; the message-thread work runs after each.
inline std::vector<float> render(OrvelProcessor& p, int count, const std::vector<juce::MidiMessage>& midi = {}) {
    std::vector<float> out;
    for (int b = 0; b < count; ++b) {
        const std::vector<float> one = block(p, b == 0 ? midi : std::vector<juce::MidiMessage>{});
        out.insert(out.end(), one.begin(), one.end());
        p.handleMessageThreadWork();
    }
    return out;
}

inline juce::MidiMessage sysex(const std::vector<unsigned char>& bytes) {
    // The framework wants the message without its F0 and F7.
    return juce::MidiMessage::createSysExMessage(bytes.data() + 1, static_cast<int>(bytes.size()) - 2);
}

inline juce::MemoryBlock save(OrvelProcessor& p) {
    juce::MemoryBlock blob;
    p.getStateInformation(blob);
    return blob;
}

inline void restore(OrvelProcessor& p, const juce::MemoryBlock& blob) {
    p.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    p.handleMessageThreadWork();
}

} // namespace orvel_session
