/*
 * Turns a tuning definition into a table with a semitone and a fraction for each note. The
 * factories copy their input into the raw data bytes and set the kind; tuning_table() later
 * switches on that kind and copies the bytes back out as the same type, so the two sides must
 * change together. Computed pitches are doubles in semitones, anchored at the reference frequency,
 * and go through tuning_table_set, which rounds and clamps them.
 */
#include "editor/tuning/tuning_definition.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double NOTE_MAX = TUNING_NOTES - 1;
constexpr double CENTS_PER_SEMITONE = 100.0;

// The semitone value at which the reference note sounds. log2 of the ratio to
// 440 Hz is exactly 0 for 440 Hz, so twelve-tone equal temperament at the
// default reference is the identity table to the last bit.
double reference_semitones(tuning_reference_t reference) {
    return tuning_semitones_of_hz(reference.frequency_mhz / 1000.0);
}

tuning_table_t zero_table() { return tuning_table_t{}; }

} // namespace

// Doubling the frequency adds an octave, so 880 Hz gives 69 + 12 = 81. Zero hertz gives minus
// infinity, which tuning_table_set turns into its lowest value.
double tuning_semitones_of_hz(double hz) {
    return TUNING_REFERENCE_DEFAULT_NOTE + TUNING_SEMITONES_PER_OCTAVE * std::log2(hz / TUNING_REFERENCE_HZ);
}

void tuning_table_set(tuning_table_t& table, unsigned note, double semitones, double lowest) {
    double v = semitones;
    if (!(v >= lowest)) v = lowest; // also catches NaN
    if (v > NOTE_MAX) v = NOTE_MAX;
    // Rounding comes before the split so that a carry reaches the semitone: 68.99999999 rounds to
    // 69 * 16384 units and is stored as 69 and 0. Splitting first could leave 68 with a fraction
    // of 16384, one past the largest valid one.
    const long units = std::lround(v * TUNING_FRACTION_STEPS);
    table.semitone[note] = static_cast<unsigned char>(units / TUNING_FRACTION_STEPS);
    table.fraction[note] = static_cast<uint16_t>(units % TUNING_FRACTION_STEPS);
}

double tuning_scale_degree_t::semitones() const {
    if (is_ratio != 1) return double(value) / TUNING_FRACTION_STEPS;
    // A zero term would make the logarithm infinite or NaN, and the scale's running sum would
    // carry that into the notes after it.
    if (numerator() == 0 || denominator() == 0) return 0.0;
    return TUNING_SEMITONES_PER_OCTAVE * std::log2(double(numerator()) / double(denominator()));
}

// Walks outwards from the reference note, up and then down, moving by the interval between
// neighbouring degrees. A reference frequency of 0 is tested first, so it gives the identity even
// for a scale without degrees.
tuning_table_t tuning_scale_t::tuning_table(tuning_reference_t reference, tuning_scale_base_t base) const {
    if (reference.frequency_mhz == 0) return tuning_table_identity();
    const unsigned n_degrees = count < TUNING_SCALE_MAX_DEGREES ? count : unsigned(TUNING_SCALE_MAX_DEGREES);
    if (n_degrees == 0) return zero_table();

    // step[p] leads from position p - 1 up to position p; step[0] closes the
    // period, from the last degree below it up to the period.
    double step[TUNING_SCALE_MAX_DEGREES];
    // Degrees at 4, 7 and 12 semitones give step[1] = 4, step[2] = 3 and step[0] = 5, which add up
    // to the period of 12.
    double below = 0.0;
    for (unsigned p = 1; p < n_degrees; ++p) {
        const double degree = degrees[p - 1].semitones();
        step[p] = degree - below;
        below = degree;
    }
    step[0] = degrees[n_degrees - 1].semitones() - below;

    const unsigned r = reference.note < TUNING_NOTES ? reference.note : TUNING_NOTES - 1;
    // The remainder is taken on signed values and can be negative: with base 60, reference note 59
    // and 12 degrees it is -1, which the next line turns into position 11.
    const long offset = (long(r) - long(base.note)) % long(n_degrees);
    const unsigned position_of_r = static_cast<unsigned>(offset < 0 ? offset + n_degrees : offset);
    const double value_of_r = reference_semitones(reference);

    tuning_table_t table{};
    tuning_table_set(table, r, value_of_r);
    // The running pitch is never clamped, only the stored copy is, so a note beyond the table's
    // range does not shift the ones after it.
    double v = value_of_r;
    unsigned position = position_of_r;
    for (unsigned note = r + 1; note < TUNING_NOTES; ++note) {
        position = position + 1 == n_degrees ? 0 : position + 1;
        v += step[position];
        tuning_table_set(table, note, v);
    }
    v = value_of_r;
    position = position_of_r;
    for (unsigned note = r; note-- > 0;) {
        // step[position] leads up into the current position, so it must be subtracted before the
        // position moves down.
        v -= step[position];
        position = position == 0 ? n_degrees - 1 : position - 1;
        tuning_table_set(table, note, v);
    }
    return table;
}

tuning_definition_t tuning_definition_t::equal_temperament(tuning_reference_t reference) {
    tuning_definition_t d;
    d.kind = TUNING_KIND_EQUAL_TEMPERAMENT;
    d.reference_frequency_mhz = reference.frequency_mhz;
    d.reference_note = reference.note;
    return d;
}

tuning_definition_t tuning_definition_t::cent_offsets(const signed char (&cents)[TUNING_CENT_OFFSETS],
                                                      tuning_reference_t reference) {
    tuning_definition_t d = equal_temperament(reference);
    d.kind = TUNING_KIND_CENT_OFFSETS;
    std::memcpy(d.data, cents, sizeof cents);
    return d;
}

tuning_definition_t tuning_definition_t::table(const tuning_table_t& table) {
    tuning_definition_t d;
    d.kind = TUNING_KIND_TABLE;
    std::memcpy(d.data, &table, sizeof table);
    return d;
}

tuning_definition_t tuning_definition_t::scale(const tuning_scale_t& scale, tuning_reference_t reference,
                                               tuning_scale_base_t base) {
    tuning_definition_t d = equal_temperament(reference);
    d.kind = TUNING_KIND_SCALE;
    d.scale_base_note = base.note;
    // The whole struct is copied, count included; the header asserts that it fits into the data.
    std::memcpy(d.data, &scale, sizeof scale);
    return d;
}

tuning_definition_t tuning_definition_t::equal_divisions(uint32_t divisions, tuning_reference_t reference) {
    tuning_definition_t d = equal_temperament(reference);
    d.kind = TUNING_KIND_EQUAL_DIVISIONS;
    std::memcpy(d.data, &divisions, sizeof divisions);
    return d;
}

// A stored table is returned as it is, whatever the reference; a scale does its own walk. The
// other three listed kinds share the loop below, which computes each note directly from its
// distance to the reference note.
tuning_table_t tuning_definition_t::tuning_table() const {
    const tuning_reference_t ref = reference();
    switch (kind) {
    case TUNING_KIND_TABLE: {
        tuning_table_t table;
        std::memcpy(&table, data, sizeof table);
        return table;
    }
    case TUNING_KIND_SCALE: {
        tuning_scale_t scale;
        std::memcpy(&scale, data, sizeof scale);
        return scale.tuning_table(ref, {scale_base_note});
    }
    case TUNING_KIND_EQUAL_TEMPERAMENT:
    case TUNING_KIND_CENT_OFFSETS:
    case TUNING_KIND_EQUAL_DIVISIONS:
        break;
    default:
        return tuning_table_identity();
    }
    if (ref.frequency_mhz == 0) return tuning_table_identity();

    // The bytes mean a division count for one kind only; for the others the value is read but not
    // used.
    uint32_t divisions = 0;
    std::memcpy(&divisions, data, sizeof divisions);
    if (kind == TUNING_KIND_EQUAL_DIVISIONS && divisions == 0) return zero_table();

    const double r = reference_semitones(ref);
    tuning_table_t table{};
    for (unsigned n = 0; n < TUNING_NOTES; ++n) {
        const double from_reference = double(n) - double(ref.note);
        double v = r + from_reference;
        // The offsets repeat every twelve notes from note 0: -14 in data[4] puts note 64 at 63.86
        // with the default reference. The reference note is shifted by its own offset too. With 24
        // equal divisions, note 70 lands on 69 + 12 / 24 = 69.5.
        if (kind == TUNING_KIND_CENT_OFFSETS)
            v += static_cast<signed char>(data[n % TUNING_CENT_OFFSETS]) / CENTS_PER_SEMITONE;
        else if (kind == TUNING_KIND_EQUAL_DIVISIONS)
            v = r + from_reference * TUNING_SEMITONES_PER_OCTAVE / double(divisions);
        tuning_table_set(table, n, v);
    }
    return table;
}
