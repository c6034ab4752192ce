// The processor needs the framework's message manager; the test thread is its
// message thread. No message loop runs: tests call the processor's
// message-thread work themselves.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace {

struct JuceEnvironment : ::testing::Environment {
    void SetUp() override { juce::initialiseJuce_GUI(); }
    void TearDown() override { juce::shutdownJuce_GUI(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new JuceEnvironment);

} // namespace
