// A tuning described in one of five ways, and its conversion into the
// 128-note table a tuning slot holds. Plain C++: the editor's tuning menus and
// the tuning-file imports build these, the tests check them without a display.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/tuning_table.h"

constexpr uint32_t TUNING_REFERENCE_DEFAULT_MHZ = 440000;
constexpr unsigned char TUNING_REFERENCE_DEFAULT_NOTE = 69;
constexpr unsigned char TUNING_SCALE_BASE_DEFAULT_NOTE = 60;
constexpr double TUNING_REFERENCE_HZ = 440.0; // the pitch of note 69 in the identity table
constexpr double TUNING_SEMITONES_PER_OCTAVE = 12.0;

// The note that sounds at a frequency, in milli-hertz.
struct tuning_reference_t {
    uint32_t frequency_mhz = TUNING_REFERENCE_DEFAULT_MHZ;
    unsigned char note = TUNING_REFERENCE_DEFAULT_NOTE;
};

// The note on which degree 0 of a scale sits.
struct tuning_scale_base_t {
    unsigned char note = TUNING_SCALE_BASE_DEFAULT_NOTE;
};

// One degree of a scale: a frequency ratio, or a pitch in 1/16384 semitone.
struct tuning_scale_degree_t {
    uint32_t value = 0;         // the pitch, or numerator | denominator << 16
    unsigned char is_ratio = 0; // 1: `value` holds a ratio

    static constexpr tuning_scale_degree_t ratio(uint16_t numerator, uint16_t denominator) {
        return {uint32_t(numerator) | uint32_t(denominator) << 16, 1};
    }
    static constexpr tuning_scale_degree_t pitch(uint32_t fraction_units) { return {fraction_units, 0}; }
    constexpr uint16_t numerator() const { return static_cast<uint16_t>(value & 0xFFFF); }
    constexpr uint16_t denominator() const { return static_cast<uint16_t>(value >> 16); }
    // The degree above the tonic in semitones; a ratio with a zero term gives 0.
    double semitones() const;
};

constexpr size_t TUNING_SCALE_MAX_DEGREES = 47;

// Degrees listed upwards from the first step above the tonic; the last listed
// degree is the period (2/1 for an octave scale).
struct tuning_scale_t {
    tuning_scale_degree_t degrees[TUNING_SCALE_MAX_DEGREES] = {};
    unsigned char count = 0;

    // Lays the scale over the notes: the reference note sounds at the
    // reference frequency, degree 0 sits on the base note and every octave of
    // it. A scale without degrees gives an all-zero table.
    tuning_table_t tuning_table(tuning_reference_t reference, tuning_scale_base_t base) const;
};

constexpr size_t TUNING_DEFINITION_DATA_SIZE = sizeof(tuning_table_t);
static_assert(sizeof(tuning_scale_t) <= TUNING_DEFINITION_DATA_SIZE);

enum tuning_kind_t : unsigned char {
    TUNING_KIND_IDENTITY = 0, // so is every value not listed here
    TUNING_KIND_EQUAL_TEMPERAMENT = 1,
    TUNING_KIND_CENT_OFFSETS = 2,
    TUNING_KIND_TABLE = 3,
    TUNING_KIND_SCALE = 4,
    TUNING_KIND_EQUAL_DIVISIONS = 5,
};

constexpr size_t TUNING_CENT_OFFSETS = 12;

struct tuning_definition_t {
    // By kind: twelve signed cent offsets, a whole table, a scale, or the
    // number of divisions of the octave as a 32-bit unsigned integer.
    unsigned char data[TUNING_DEFINITION_DATA_SIZE] = {};
    uint32_t reference_frequency_mhz = TUNING_REFERENCE_DEFAULT_MHZ;
    unsigned char reference_note = TUNING_REFERENCE_DEFAULT_NOTE;
    unsigned char scale_base_note = TUNING_SCALE_BASE_DEFAULT_NOTE;
    unsigned char kind = TUNING_KIND_IDENTITY;

    static tuning_definition_t equal_temperament(tuning_reference_t reference);
    static tuning_definition_t cent_offsets(const signed char (&cents)[TUNING_CENT_OFFSETS],
                                            tuning_reference_t reference = {});
    static tuning_definition_t table(const tuning_table_t& table);
    static tuning_definition_t scale(const tuning_scale_t& scale, tuning_reference_t reference = {},
                                     tuning_scale_base_t base = {});
    static tuning_definition_t equal_divisions(uint32_t divisions, tuning_reference_t reference = {});

    tuning_reference_t reference() const { return {reference_frequency_mhz, reference_note}; }

    // Every kind that needs a reference gives the identity table for a
    // reference frequency of 0, which has no pitch.
    tuning_table_t tuning_table() const;
};

inline constexpr tuning_definition_t tuning_definition_default{};

// Stores a pitch in semitones (69 is A4 at 440 Hz) as note `note` of `table`:
// rounded to the nearest 1/16384 semitone and clamped to lowest..127, so that
// a pitch a rounding error below a whole semitone stores that semitone.
// Anything not a number stores `lowest`.
void tuning_table_set(tuning_table_t& table, unsigned note, double semitones, double lowest = 0.0);

// The semitone value of a frequency in hertz, 69 at 440 Hz.
double tuning_semitones_of_hz(double hz);
