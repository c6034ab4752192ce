// The whole musical state as the XML element "State" that the host keeps in
// its project (wrapped by the framework's binary XML form).
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "plugin/state/orvel_state.h"

std::unique_ptr<juce::XmlElement> OrvelXMLCreate(const OrvelState_t& state);
// Reads `element` into `state` in place: values are clamped, missing
// attributes take their defaults, and patches or tunings that are missing or
// invalid keep what the state held.
void OrvelXMLRead(const juce::XmlElement& element, OrvelState_t& state);
