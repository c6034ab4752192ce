/*
 * Chooses a voice for each new note and keeps one voice's record of pressed keys. The pickers only
 * read the voice table and the busy flags, and return an index or SYNTH_NO_VOICE. The input
 * manager writes its lists through the pointer stored by bind, so bind must come before its other
 * methods. Repeated keys, a full held list and pedal release all go through a forced on_note_off,
 * which updates the held list, the per-note times and the slots together.
 */
#include "synth/synth_voice_alloc.h"

#include <cstring>

#include "synth/synth_note_list.h"

namespace {

constexpr float VELOCITY_SCALE = 1.0f / 127.0f;

// A released note is not enough: its tail may still sound, and busy covers that.
bool voice_is_free(const synth_voice_table_t& voices, const bool* busy, unsigned v) {
    return voices.note[v] == SYNTH_NOTE_NONE && !busy[v];
}

// Lowest voice with the smallest note-on time among those that pass `take`.
template <class F>
unsigned oldest_voice(const synth_voice_table_t& voices, unsigned voice_count, F take) {
    // SYNTH_NO_VOICE lies one past the last index, so the test below checks for it before best
    // indexes the table.
    unsigned best = SYNTH_NO_VOICE;
    for (unsigned v = 0; v < voice_count; ++v)
        if (take(v) && (best == SYNTH_NO_VOICE || voices.note_on_time[v] < voices.note_on_time[best])) best = v;
    return best;
}

unsigned clamp_voice_count(unsigned voice_count) { return voice_count > SYNTH_VOICES ? SYNTH_VOICES : voice_count; }

} // namespace

unsigned synth_voice_without_stealing(const synth_voice_table_t& voices, const bool* busy, unsigned voice_count) {
    voice_count = clamp_voice_count(voice_count);
    for (unsigned v = 0; v < voice_count; ++v)
        if (voice_is_free(voices, busy, v)) return v;
    return SYNTH_NO_VOICE;
}

unsigned synth_voice_for_next_note(const synth_voice_table_t& voices, const bool* busy, unsigned voice_count) {
    voice_count = clamp_voice_count(voice_count);
    const unsigned free_voice = synth_voice_without_stealing(voices, busy, voice_count);
    if (free_voice != SYNTH_NO_VOICE) return free_voice;
    // No voice is both released and idle here, so these are still busy. With notes 60, none, none
    // and times 100, 300, 200, voice 2 is taken although voice 0 is older.
    const unsigned released =
        oldest_voice(voices, voice_count, [&](unsigned v) { return voices.note[v] == SYNTH_NOTE_NONE; });
    if (released != SYNTH_NO_VOICE) return released;
    return oldest_voice(voices, voice_count, [](unsigned) { return true; });
}

unsigned synth_voice_for_snapshot(const synth_voice_table_t& voices, const bool* busy, unsigned voice_count) {
    voice_count = clamp_voice_count(voice_count);
    unsigned best = synth_voice_without_stealing(voices, busy, voice_count);
    unsigned latest = SYNTH_NO_VOICE;
    for (unsigned v = 0; v < voice_count; ++v) {
        // Besides having no note, a reset voice carries the largest possible time and would win as
        // the latest.
        if (voices.note[v] == SYNTH_NOTE_NONE) continue;
        if (latest == SYNTH_NO_VOICE || voices.note_on_time[v] > voices.note_on_time[latest]) latest = v;
    }
    if (latest != SYNTH_NO_VOICE) best = latest;
    return best;
}

// Keeps a pointer, so the input must outlive its use here. The input's own lists are not emptied;
// clear_notes does that.
void synth_input_manager::bind(synth_input_t& voice_input) {
    input = &voice_input;
    expression_hold = SYNTH_EXPRESSION_HOLD_SELECTOR;
    std::memset(note_on_time, 0, sizeof note_on_time);
    std::memset(released_under_pedal, 0, sizeof released_under_pedal);
    expression_time = 0;
}

void synth_input_manager::on_note_on(unsigned char note, unsigned char velocity, uint32_t time_ms) {
    note &= 0x7F;
    synth_input_t& in = *input;
    // The release is forced because a held pedal would otherwise defer it and leave the old entry
    // in the list.
    if (note_on_time[note] != 0 || synth_note_list_find(in.held, note) != SYNTH_NOTE_LIST_NOT_FOUND) {
        on_note_off(note, 0, time_ms, true);
        in.retrigger = 1;
    }
    // Make room by dropping the oldest held note. Every listed note is found
    // here, so each pass removes one.
    while (in.held.count >= SYNTH_NOTE_LIST_CAPACITY) {
        unsigned oldest = 0;
        for (unsigned i = 1; i < in.held.count; ++i) {
            const unsigned char a = in.held.notes[i], b = in.held.notes[oldest];
            if (note_on_time[a] < note_on_time[b] || (note_on_time[a] == note_on_time[b] && a < b)) oldest = i;
        }
        const unsigned char dropped = in.held.notes[oldest];
        if (!on_note_off(dropped, 0, time_ms, true)) synth_note_list_remove_at(in.held, oldest);
    }
    // Read after the releases above, which can empty the list: pressing the only held key again
    // starts a new phrase.
    const bool first_of_phrase = in.held.count == 0;
    synth_note_list_append(in.held, SYNTH_NOTE_LIST_CAPACITY, note, velocity);

    // The unsigned difference stays right when the clock wraps. An age of exactly 1000 ms still
    // keeps the expression.
    if (in.expression_pending && time_ms - expression_time > SYNTH_EXPRESSION_HOLD_MS) {
        in.expression = 0.0f;
        in.expression_pending = 0;
    }

    in.note = note;
    in.velocity = float(velocity) * VELOCITY_SCALE;
    in.note_on_time = time_ms;
    ++in.note_on_count;
    note_on_time[note] = synth_held_time(time_ms);
    // With the pedal down, even an off for a key not held sets this mark; left set, it would end
    // the new note at pedal release.
    released_under_pedal[note] = 0;

    if (first_of_phrase) {
        synth_note_list_clear(in.latched);
        synth_note_list_append(in.latched, SYNTH_NOTE_LIST_CAPACITY, note, velocity);
    } else {
        // Within a phrase a key toggles its latch: with 60 held, the first 64 gives 60 and 64, the
        // next 64 leaves 60.
        const int latched = synth_note_list_find(in.latched, note);
        if (latched != SYNTH_NOTE_LIST_NOT_FOUND)
            synth_note_list_remove_at(in.latched, unsigned(latched));
        else
            synth_note_list_append(in.latched, SYNTH_NOTE_LIST_CAPACITY, note, velocity);
    }
    synth_note_slots_press(in.slots, note, velocity);
}

bool synth_input_manager::on_note_off(unsigned char note, unsigned char, uint32_t, bool forced) {
    note &= 0x7F;
    synth_input_t& in = *input;
    if (in.hold && !forced) {
        released_under_pedal[note] = 1;
        return false;
    }
    const int index = synth_note_list_find(in.held, note);
    if (note_on_time[note] == 0 && index == SYNTH_NOTE_LIST_NOT_FOUND) return false;
    note_on_time[note] = 0;
    released_under_pedal[note] = 0;
    if (index != SYNTH_NOTE_LIST_NOT_FOUND) synth_note_list_remove_at(in.held, unsigned(index));
    // The voice falls back to the latest note still held.
    int latest = SYNTH_NOTE_LIST_NOT_FOUND;
    // With 60, 64 and 67 pressed in that order, releasing 67 returns to 64. Equal times go to the
    // lower note, and with nothing held in.note keeps its value.
    for (unsigned i = 0; i < in.held.count; ++i) {
        const unsigned char n = in.held.notes[i];
        if (latest == SYNTH_NOTE_LIST_NOT_FOUND || note_on_time[n] > note_on_time[latest] ||
            (note_on_time[n] == note_on_time[latest] && n < latest))
            latest = n;
    }
    if (latest != SYNTH_NOTE_LIST_NOT_FOUND) in.note = static_cast<unsigned char>(latest);
    synth_note_slots_release(in.slots, note);
    return true;
}

void synth_input_manager::on_expression(uint32_t time_ms) {
    input->expression_pending = 1;
    expression_time = time_ms;
}

bool synth_input_manager::release_pedal_notes(uint32_t time_ms) {
    bool any = false;
    for (unsigned n = 0; n < SYNTH_MIDI_NOTES; ++n) {
        if (!released_under_pedal[n]) continue;
        released_under_pedal[n] = 0;
        // Forced, since the hold flag may still be set and would only mark the note again.
        if (on_note_off(static_cast<unsigned char>(n), 0, time_ms, true)) any = true;
    }
    return any;
}

void synth_input_manager::clear_notes() {
    synth_note_list_clear(input->held);
    synth_note_list_clear(input->latched);
    synth_note_list_clear(input->slots);
    std::memset(note_on_time, 0, sizeof note_on_time);
    std::memset(released_under_pedal, 0, sizeof released_under_pedal);
}
