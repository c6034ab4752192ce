// A framework timer that runs a stored function on each tick; it never stops
// itself (a one-shot's function stops it).
#pragma once

#include <juce_events/juce_events.h>

#include <functional>

class ORVTimer : public juce::Timer {
public:
    ORVTimer() = default;
    explicit ORVTimer(std::function<void()> fn) : callback(std::move(fn)) {}
    ~ORVTimer() override { stopTimer(); }

    void setCallback(std::function<void()> fn) { callback = std::move(fn); }
    void timerCallback() override {
        if (callback) callback();
    }

private:
    std::function<void()> callback;
};
