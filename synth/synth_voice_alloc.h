// Which voice plays the next note, and the per-voice note bookkeeping behind
// note-on and note-off.
#pragma once

#include <cstdint>

#include "synth/synth_input.h"

constexpr unsigned SYNTH_MIDI_NOTES = 128;
constexpr unsigned SYNTH_NO_VOICE = SYNTH_VOICES;
constexpr unsigned char SYNTH_NOTE_NONE = 0xFF;
constexpr unsigned char SYNTH_CHANNEL_NONE = 0xFF;
constexpr uint32_t SYNTH_VOICE_TIME_NONE = 0xFFFFFFFF;
// Expression older than this at a note-on belongs to an earlier phrase.
constexpr uint32_t SYNTH_EXPRESSION_HOLD_MS = 1000;
constexpr unsigned char SYNTH_EXPRESSION_HOLD_SELECTOR = 3;

// Time stamp of a held note: a held note's time is never 0, even for a note
// played in the first millisecond after the clock restarted.
constexpr uint32_t synth_held_time(uint32_t time_ms) { return time_ms == 0 ? 1 : time_ms; }
// Time stamp of a voice's note, never the "none" value.
constexpr uint32_t synth_voice_time(uint32_t time_ms) {
    return time_ms == SYNTH_VOICE_TIME_NONE ? SYNTH_VOICE_TIME_NONE - 1 : time_ms;
}

// The voice layer's view of each voice: the note it plays, from which channel
// and since when.
struct synth_voice_table_t {
    unsigned char note[SYNTH_VOICES];
    unsigned char channel[SYNTH_VOICES];
    uint32_t note_on_time[SYNTH_VOICES];

    void reset_voice_stats(unsigned voice) {
        note[voice] = SYNTH_NOTE_NONE;
        channel[voice] = SYNTH_CHANNEL_NONE;
        note_on_time[voice] = SYNTH_VOICE_TIME_NONE;
    }
    void reset_all() {
        for (unsigned v = 0; v < SYNTH_VOICES; ++v) reset_voice_stats(v);
    }
};

// `busy[v]` is true while the renderer reports voice v sounding or used.
// A free voice first, else the oldest released voice that still sounds, else
// the oldest note; SYNTH_NO_VOICE with no voices.
unsigned synth_voice_for_next_note(const synth_voice_table_t& voices, const bool* busy, unsigned voice_count);
// The lowest free voice, or SYNTH_NO_VOICE.
unsigned synth_voice_without_stealing(const synth_voice_table_t& voices, const bool* busy, unsigned voice_count);
// The voice of the latest note, else the lowest free voice, else SYNTH_NO_VOICE.
unsigned synth_voice_for_snapshot(const synth_voice_table_t& voices, const bool* busy, unsigned voice_count);

// One voice's notes: held, latched and slot lists in its input, when each note
// was pressed, which notes wait for the hold pedal, and the expression hold.
struct synth_input_manager {
    synth_input_t* input;
    unsigned char expression_hold;
    uint32_t note_on_time[SYNTH_MIDI_NOTES]; // nonzero while the note is held here
    unsigned char released_under_pedal[SYNTH_MIDI_NOTES];
    uint32_t expression_time;

    void bind(synth_input_t& voice_input);
    void on_note_on(unsigned char note, unsigned char velocity, uint32_t time_ms);
    // True when the note was released; false when it was not held or waits
    // for the pedal (unless `forced`).
    bool on_note_off(unsigned char note, unsigned char velocity, uint32_t time_ms, bool forced);
    // Expression arrived for the voice.
    void on_expression(uint32_t time_ms);
    void set_hold(bool down) { input->hold = down ? 1 : 0; }
    // Releases every note that was let go while the pedal was down; true when
    // any was held.
    bool release_pedal_notes(uint32_t time_ms);
    // Forgets every note: the three lists and the per-note tables.
    void clear_notes();
    bool holds_notes() const { return input->held.count != 0; }
};
