// The whole musical state as the XML element "State" that the host keeps in
// its project, and the binary blob the host stores it in.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "plugin/state/orvel_state.h"

// Writes every bank slot that differs from the default patch in full, and all
// eight tuning slots, so that a restore reproduces the state exactly.
std::unique_ptr<juce::XmlElement> OrvelXMLCreate(const OrvelState_t& state);
// Reads `element` into `state` in place: values are clamped, missing
// attributes take their defaults, and patches and tuning tables that are
// missing or invalid keep what the state held. Nothing happens unless the tag
// is "State".
void OrvelXMLRead(const juce::XmlElement& element, OrvelState_t& state);
// A 64-bit float attribute in the shortest form that reads back exactly.
void OrvelXMLSetDouble(juce::XmlElement& element, const juce::Identifier& name, double value);

// The host blob: a magic number, the length of the text and the XML as one
// line of UTF-8 with a NUL.
void OrvelStateBlobWrite(const juce::XmlElement& element, juce::MemoryBlock& out);
// Null unless `data` holds a blob whose text parses as XML.
std::unique_ptr<juce::XmlElement> OrvelStateBlobParse(const void* data, size_t size);
// Parses and reads a blob into `state`; false, with `state` untouched, when the
// blob holds no element.
bool OrvelStateBlobRead(const void* data, size_t size, OrvelState_t& state);
