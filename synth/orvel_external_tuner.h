// The question the engine asks the processor when an external tuning master
// retunes notes: the detune of one note in whole cents.
#pragma once

#include <cstdint>

class OrvelExternalTuner {
public:
    virtual int OrvelExternalTunerDetuned(uint8_t note) const = 0;

protected:
    ~OrvelExternalTuner() = default; // never deleted through this interface
};
