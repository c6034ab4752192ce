// Pitch, tuning and cutoff values.
#include "patch/format/metapatch_format.h"
#include "patch/format/metapatch_format_text.h"
#include "synth/tables/dsp_param_scales.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

// Shows bytes as semitones, cents, note names or a cutoff frequency. Three local helpers hold the
// text forms that several value types share, and the formatters for those types just forward to
// them, so a change in a helper reaches each of its types. The octave, detune and cutoff
// formatters do their own conversion.
constexpr const char* NOTE_NAMES[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr int NOTES_PER_OCTAVE = 12;
constexpr int LOWEST_OCTAVE = -2; // MIDI note 0 is C-2, so middle C (60) is C3
// The cutoff runs half an octave above the note's frequency.
constexpr double CUTOFF_HZ_PER_INCREMENT = 72000.0;

int semitones(char* buf, size_t size, unsigned char b) {
    // Byte 64 is no shift, and the range is -64 to 63. The cast to int comes before the
    // subtraction, as unsigned arithmetic would wrap below 64.
    return metapatch_format_print(buf, size, "%d st", int(metapatch_format_byte(b)) - 64);
}

int cents(char* buf, size_t size, unsigned char b) {
    // Byte 96 gives 50 cents, and 127 exactly 100.
    return metapatch_format_print(buf, size, "%.0f cents", double(metapatch_format_linear(b, 1.5625f, -100.0f, 100.0f)));
}

int absolute(char* buf, size_t size, unsigned char b) {
    const int note = int(metapatch_format_byte(b));
    // Note 61 has remainder 1 and quotient 5, so it reads "61 (C#3)"; the highest, 127, reads "127
    // (G8)".
    return metapatch_format_print(buf, size, "%d (%s%d)", note, NOTE_NAMES[note % NOTES_PER_OCTAVE],
                                  note / NOTES_PER_OCTAVE + LOWEST_OCTAVE);
}

} // namespace

METAPATCH_FORMATTER(pitch_semitone) { return semitones(buf, size, value); }
METAPATCH_FORMATTER(pitch_semitone_nomap) { return semitones(buf, size, value); }
METAPATCH_FORMATTER(pitch_fine) { return cents(buf, size, value); }
METAPATCH_FORMATTER(pitch_fine_nomap) { return cents(buf, size, value); }
METAPATCH_FORMATTER(pitch_temperament) { return cents(buf, size, value); }
METAPATCH_FORMATTER(pitch_absolute) { return absolute(buf, size, value); }
METAPATCH_FORMATTER(pitch_absolute_nomap) { return absolute(buf, size, value); }

METAPATCH_FORMATTER(pitch_octave) {
    return metapatch_format_print(buf, size, "%.1f st", double(dsp_pitch_octave_semitones(metapatch_format_value(value))));
}

METAPATCH_FORMATTER(artin_x3_detune) {
    // Half the span of the fine tuning: byte 96 gives 25 cents.
    return metapatch_format_print(buf, size, "%.0f cents", double(metapatch_format_linear(value, 0.78125f, -50.0f, 50.0f)));
}

METAPATCH_FORMATTER(filter_cutoff) {
    // The clamped byte indexes the table, so a raw byte of 200 reads entry 127.
    return metapatch_format_frequency(buf, size,
                                      CUTOFF_HZ_PER_INCREMENT * double(dsp_pitch_frequency[metapatch_format_byte(value)]));
}
