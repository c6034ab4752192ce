/*
 * Walks a position through a note pattern and works out the note, velocity and gate of each step.
 * Callers run process() with the current time; when a step is due it moves the position on and
 * choose() wraps it, sorts the notes by pitch and looks up the pattern. Notes, mode and timing
 * come in afresh on each call, so a changed chord is heard from the next step. The two pattern
 * functions keep no state but must agree: the index formulas hold only for positions below the
 * length given for that mode.
 */
#include "synth/arp/dsp_arpeggiator.h"

#include "synth/dsp_random.h"

// A row's position must equal its mode's enum value. The compiler rejects a surplus row, but a
// missing one would leave null strings at the end.
const dsp_arpeggiator_mode_info_t dsp_arpeggiator_modes[DSP_ARPEGGIATOR_MODES] = {
    {"up", "Up", "From lowest to highest note"},
    {"down", "Down", "From highest to lowest note"},
    {"up_down", "Up/Down", "Performs the Up and Down patterns in sequence"},
    {"down_up", "Down/Up", "Performs the Down and Up patterns in sequence"},
    {"up_and_down", "Up and Down", "Performs the Up and Down patterns in sequence, repeating the lowest/highest notes"},
    {"down_and_up", "Down and Up", "Performs the Down and Up patterns in sequence, repeating the lowest/highest notes"},
    {"converge", "Converge", "Starts from the extreme notes and alternates towards the middle"},
    {"diverge", "Diverge", "Starts from the middle notes and alternates towards the extreme notes"},
    {"converge_diverge", "Converge/Diverge", "Performs the Converge and Diverge patterns in sequence"},
    {"thumb_up", "Thumb Up", "Alternates the lowest note with the Up pattern"},
    {"thumb_up_down", "Thumb Up/Down", "Alternates the lowest note with the Up/Down pattern"},
    {"pinky_up", "Pinky Up", "Alternates the Up pattern with the highest note"},
    {"pinky_up_down", "Pinky Up/Down", "Alternates the Up/Down pattern with the highest note"},
    {"order", "Order", "Plays the notes in the order they have been entered"},
    {"random", "Random", "Plays the notes in random order"},
};

namespace {

// Position s of the converge pattern: the outer notes first, closing in.
unsigned long dsp_arpeggiator_converge(unsigned long n, unsigned long s, unsigned long const* v) {
    // Five notes come out as v[0], v[4], v[1], v[3], v[2].
    return (s % 2 == 0) ? v[s / 2] : v[n - 1 - (s - 1) / 2];
}

} // namespace

unsigned long dsp_arpeggiator_pattern_length(dsp_arpeggiator_mode_t mode, unsigned long n) {
    // The unsigned cast turns a negative mode into a huge value, so one comparison covers both
    // ends.
    if (n == 0 || static_cast<unsigned>(mode) >= DSP_ARPEGGIATOR_MODES) return 0;
    // With one note, 2 * n - 2 would give 0 and 4 * n - 8 would wrap below zero.
    if (n == 1) return 1;
    switch (mode) {
    case dsp_arpeggiator_mode_up_down:
    case dsp_arpeggiator_mode_down_up:
    case dsp_arpeggiator_mode_converge_diverge:
    case dsp_arpeggiator_mode_thumb_up:
    case dsp_arpeggiator_mode_pinky_up:
        // There-and-back patterns leave out the repeated end notes; thumb and pinky pair each of
        // the other n - 1 notes with the fixed one. Four notes give 6 either way.
        return 2 * n - 2;
    case dsp_arpeggiator_mode_up_and_down:
    case dsp_arpeggiator_mode_down_and_up:
        return 2 * n;
    case dsp_arpeggiator_mode_thumb_up_down:
    case dsp_arpeggiator_mode_pinky_up_down:
        // The up/down part runs over n - 1 notes; with two notes that part is
        // a single note, so the pass is the thumb (or pinky) and that note.
        return n == 2 ? 2 : 4 * n - 8;
    default:
        return n;
    }
}

unsigned long dsp_arpeggiator_pattern_get(dsp_arpeggiator_mode_t mode, unsigned long n, unsigned long s,
                                          unsigned long const* v, unsigned int random16) {
    if (n < 2) return 0;
    const unsigned long length = dsp_arpeggiator_pattern_length(mode, n);
    if (length == 0) return 0;
    s %= length;
    switch (mode) {
    case dsp_arpeggiator_mode_up: return v[s];
    case dsp_arpeggiator_mode_down: return v[n - 1 - s];
    // Four notes: v[0] v[1] v[2] v[3], then s = 4 and 5 give v[2] v[1].
    case dsp_arpeggiator_mode_up_down: return s < n ? v[s] : v[2 * n - 2 - s];
    case dsp_arpeggiator_mode_down_up: return s < n ? v[n - 1 - s] : v[s - n + 1];
    case dsp_arpeggiator_mode_up_and_down: return s < n ? v[s] : v[2 * n - 1 - s];
    case dsp_arpeggiator_mode_down_and_up: return s < n ? v[n - 1 - s] : v[s - n];
    case dsp_arpeggiator_mode_converge: return dsp_arpeggiator_converge(n, s, v);
    // Diverge is converge read backwards.
    case dsp_arpeggiator_mode_diverge: return dsp_arpeggiator_converge(n, n - 1 - s, v);
    case dsp_arpeggiator_mode_converge_diverge:
        return dsp_arpeggiator_converge(n, s < n ? s : 2 * n - 2 - s, v);
    case dsp_arpeggiator_mode_thumb_up: return (s % 2 == 1) ? v[(s - 1) / 2 + 1] : v[0];
    // Odd positions run up and down over the notes above the lowest. Four notes give i = 0..3,
    // thus v[1] v[2] v[3] v[2], each after a v[0].
    case dsp_arpeggiator_mode_thumb_up_down: {
        if (s % 2 == 0) return v[0];
        const unsigned long i = (s - 1) / 2;
        return i < n - 1 ? v[i + 1] : v[2 * n - 3 - i];
    }
    case dsp_arpeggiator_mode_pinky_up: return (s % 2 == 1) ? v[n - 1] : v[s / 2];
    case dsp_arpeggiator_mode_pinky_up_down: {
        if (s % 2 == 1) return v[n - 1];
        const unsigned long i = s / 2;
        return i < n - 1 ? v[i] : v[2 * n - 4 - i];
    }
    // Entry order needs no lookup in v: the position is itself an index into the notes array.
    case dsp_arpeggiator_mode_order: return s;
    case dsp_arpeggiator_mode_random: return random16 < n ? random16 : random16 % n;
    }
    return 0;
}

void dsp_arpeggiator::choose(unsigned char const* notes, unsigned char const* velocities, unsigned long count,
                             dsp_arpeggiator_mode_t mode, unsigned long repeats, signed char octave_step,
                             int offset) {
    // Notes past the 32nd are ignored, which keeps the sorted array within bounds.
    const unsigned long n = count < DSP_ARPEGGIATOR_MAX_NOTES ? count : DSP_ARPEGGIATOR_MAX_NOTES;
    const unsigned long length = dsp_arpeggiator_pattern_length(mode, n);
    if (length == 0) {
        octave = 0;
        step = 0;
        return;
    }
    // process() only increments step; the wrap happens here, against the current length. If the
    // pattern has shrunk below step, the next pass starts early, in the next octave.
    if (step >= length) {
        step = 0;
        if (++octave >= repeats) octave = 0;
    }
    const long long len = static_cast<long long>(length);
    // The offset rotates the pattern without moving step, so octaves still change when step wraps.
    // Signed arithmetic matters: step 0 with offset -1 and length 4 gives -1, then 3.
    long long position = (static_cast<long long>(step) + offset) % len;
    if (position < 0) position += len;

    // Stable insertion sort of the note indices by note number.
    unsigned long sorted[DSP_ARPEGGIATOR_MAX_NOTES];
    // Indices are sorted rather than notes, so velocities stay matched: notes 67, 60, 64 give 1,
    // 2, 0.
    for (unsigned long i = 0; i < n; ++i) {
        unsigned long j = i;
        while (j > 0 && notes[sorted[j - 1]] > notes[i]) {
            sorted[j] = sorted[j - 1];
            --j;
        }
        sorted[j] = i;
    }

    const unsigned int random16 = static_cast<unsigned int>(dsp_random() >> 16);
    const unsigned long r =
        dsp_arpeggiator_pattern_get(mode, n, static_cast<unsigned long>(position), sorted, random16);
    const long long shifted = static_cast<long long>(octave_step) * static_cast<long long>(octave) + notes[r];
    // Transposed notes are clamped to the MIDI range: 120 up 12 plays 127.
    note = static_cast<unsigned char>(shifted < 0 ? 0 : shifted > 127 ? 127 : shifted);
    velocity = velocities[r];
}

bool dsp_arpeggiator::process(unsigned char const* notes, unsigned char const* velocities, unsigned long count,
                              unsigned int time, dsp_arpeggiator_mode_t mode, unsigned int period,
                              unsigned int gate_length, unsigned long repeats, signed char octave_step, int offset,
                              float swing) {
    const bool given = count > 0 && notes != nullptr && velocities != nullptr;
    bool chosen = false;
    if (!given) {
        // Stopping leaves note and velocity readable; the position is reset at the next start.
        running = 0;
    } else {
        if (running) {
            // The negated test also turns a NaN into 0.
            if (!(swing > 0.0f)) swing = 0.0f;
            if (swing > 1.0f) swing = 1.0f;
            const float p = static_cast<float>(period);
            // The two waits add up to two periods, so swing keeps the tempo: period 100 at 0.75
            // waits 150, then 50; 0.5 is even.
            const float wait = swing_phase == 0 ? p * 2.0f * swing : p * (2.0f - 2.0f * swing);
            // Unsigned subtraction keeps the elapsed time right when the clock wraps. A call takes
            // at most one step, however late it comes.
            if (time - step_time >= static_cast<uint32_t>(wait)) {
                ++step;
                // Kept apart from step, so long and short waits go on alternating across passes of
                // odd length.
                swing_phase ^= 1;
                chosen = true;
            }
        } else {
            octave = 0;
            step = 0;
            note = 0;
            velocity = 0;
            has_notes = 0;
            swing_phase = 0;
            gate = 0;
            running = 1;
            chosen = true;
        }
        if (chosen) {
            step_time = time;
            choose(notes, velocities, count, mode, repeats, octave_step, offset);
        }
    }
    // Worked out on every call, so the gate can close between steps. A gate length that outlasts
    // the wait holds it open into the next note.
    gate = running != 0 && time - step_time <= gate_length;
    has_notes = count > 0 ? 1 : 0;
    return chosen;
}
