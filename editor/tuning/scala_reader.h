// Scala scale (.scl) and keyboard-mapping (.kbm) files: reading them and
// laying a scale over the 128 MIDI notes. Every failure is returned as an
// error with the line it was found on; nothing here throws on bad input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "synth/tuning_table.h"

struct scala_error_t {
    unsigned line = 0;          // 1-based line of the file; 0 when no line is to blame
    const char* what = nullptr; // a static message
};

// Degrees in cents above the tonic, upwards from the first step; the last is
// the period. Never empty once read.
struct scala_scale_t {
    std::string_view description; // points into the text that was read
    std::vector<double> cents;
};

constexpr long SCALA_UNMAPPED = -1;

struct scala_mapping_t {
    // 0: every key plays the next degree of the scale. Otherwise the pattern
    // of `map_size` keys repeats, each repetition a formal octave higher.
    uint64_t map_size = 0;
    // The keys retuned; the others stay in equal temperament at 440 Hz.
    unsigned first_note = 0;
    unsigned last_note = TUNING_NOTES - 1;
    unsigned middle_note = 60; // the key of degree 0, or of the pattern's first entry
    unsigned reference_note = 69;
    double reference_hz = 440.0;
    // The degree whose pitch lies between repetitions of the pattern; 0 means
    // the scale's period.
    uint64_t octave_degree = 0;
    // The pattern's degrees, SCALA_UNMAPPED for a key left out; entries the
    // file leaves out at the end are unmapped too.
    std::vector<long> keys;
};

// Twelve-tone equal temperament, for a mapping read without a scale.
scala_scale_t scala_scale_default();
// Every key in order from degree 0 on note 60, note 69 at 440 Hz.
scala_mapping_t scala_mapping_default();

bool scala_read_scale(std::string_view text, scala_scale_t& scale, scala_error_t& error);
bool scala_read_mapping(std::string_view text, scala_mapping_t& mapping, scala_error_t& error);

struct scala_tuning_t {
    double frequency_hz[TUNING_NOTES];
};

// Frequencies of every note. Keys the pattern leaves unmapped lie evenly (in
// pitch) between the mapped keys around them, and continue by semitones past
// the outermost mapped keys. Fails when no key is mapped or a frequency would
// not be a finite positive number.
bool scala_tuning_build(const scala_scale_t& scale, const scala_mapping_t& mapping, scala_tuning_t& tuning,
                        scala_error_t& error);
