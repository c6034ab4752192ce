// One exported patch byte as a host parameter. The byte itself is kept by
// the owner (the host parameters of the processor), which decides how a write
// reaches the played patch from whichever thread the host calls on.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "patch/metapatch.h"

class ORVAudioParameterPort {
public:
    virtual unsigned char exportedByte(int index) const = 0;
    // Called only when the byte changes; on any thread.
    virtual void exportedByteWritten(int index, unsigned char byte) = 0;

protected:
    ~ORVAudioParameterPort() = default;
};

// The descriptor's display name, " Alt" added for the alternate matrix; empty
// when the coordinates are not a parameter of an untyped section's module.
juce::String ORVAudioParameterName(metapatch_param_coords_t coords);
juce::String ORVAudioParameterID(metapatch_param_coords_t coords);
const metapatch_param_t* ORVAudioParameterDescriptor(metapatch_param_coords_t coords);

// Conversions between a byte and the host's 0..1, for a value type. Values
// always lie within 0..1, also for one-value types and out-of-range bytes.
float ORVParamValueForByte(const metapatch_type_t& type, unsigned char byte);
unsigned char ORVParamByteForValue(const metapatch_type_t& type, float value);
int ORVParamSteps(const metapatch_type_t& type);

class ORVAudioParameter final : public juce::AudioProcessorParameter {
public:
    ORVAudioParameter(int index, metapatch_param_coords_t coords, const metapatch_param_t& descriptor,
                      ORVAudioParameterPort& port);

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText(float value, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
    int getNumSteps() const override { return steps; }
    bool isDiscrete() const override { return discrete; }
    bool isBoolean() const override { return boolean; }

    const juce::String& identifier() const { return id; }
    metapatch_param_coords_t coordinates() const { return coords; }
    int exportIndex() const { return index; }
    unsigned char byte() const { return port.exportedByte(index); }

private:
    const juce::String id;
    const juce::String name;
    const juce::String shortName;
    const int index;
    const metapatch_param_coords_t coords;
    const metapatch_param_t& descriptor;
    const metapatch_type_t& type;
    ORVAudioParameterPort& port;
    const int steps;
    const bool discrete;
    const bool boolean;
};

// Null when the coordinates name no typed parameter of an untyped section;
// never throws.
std::unique_ptr<ORVAudioParameter> ORVNewAudioParameter(int index, metapatch_param_coords_t coords,
                                                        ORVAudioParameterPort& port) noexcept;
