/*
 * Runs once per chunk to turn a voice's input and its patch bytes into the value sources, pitches,
 * gates and triggers that the modules read. The control stage steps the clock, gate, arpeggiator,
 * note history, glide and velocity envelope in that order, since each takes results of the ones
 * before it. The modulator stage then runs the slots and writes their outputs into the same value
 * source table. The two are linked through the trigger flags: a request that a modulator raises is
 * read at the start of the next control stage, which then clears the flags. What must last between
 * chunks lives in the control record and in the caller's tables.
 */
#include "synth/synth_dsp_control.h"

#include <cstring>

#include "patch/types/metapatch_types.h"
#include "synth/dsp_hot.h"
#include "synth/synth_dsp_patch.h"
#include "synth/tables/dsp_param_scales.h"
#include "synth/tables/dsp_smoother_tables.h"

namespace {

constexpr float NOTE_MIN = 1.0f;
constexpr float NOTE_MAX = 127.0f;
constexpr float VELOCITY_SCALE = 1.0f / 127.0f;
constexpr float CENTS_TO_SEMITONES = 0.01f;
// Pitch classes 0..11 land on 0..1 with both ends reached, hence 11 and not 12.
constexpr float PITCH_CLASS_SCALE = 1.0f / 11.0f;
constexpr unsigned SEMITONES_PER_OCTAVE = 12;
constexpr unsigned char ARP_ENABLED_LATCH = metapatch_type_arpeggiator_enabled_latch;
constexpr unsigned ARP_MODE_MAX = 15;
// A gate value of 64 is one whole step, and 32 is half a step.
constexpr float ARP_GATE_SCALE = 1.0f / 64.0f;
constexpr float ARP_GATE_TOP = 2.0f;
constexpr int ARP_DISTANCE_CENTRE = 64;
// The controller blend maps velocity 1/127..1 onto 0..1.
constexpr float VELENV_BLEND_SCALE = 1.0079365f;
constexpr float VELENV_BLEND_OFFSET = 0.007936507f;
constexpr float VELENV_BLEND_MIN = 1.0f / 128.0f;
constexpr float VELENV_SHAPE_SCALE = 1.0f / 127.0f;
constexpr unsigned VELENV_POINTS = 3;
constexpr uint64_t VELENV_SUSTAIN_POINT = 2;
// The search for held notes starts from the opposite ends, so the first held note replaces both.
// With nothing held, these two values themselves go on to the pitch table.
constexpr unsigned char NO_HELD_LOWEST = 127;
constexpr unsigned char NO_HELD_HIGHEST = 0;
constexpr unsigned char MOD_TYPE_LAST = 47;

// NaN fails both comparisons and comes back unchanged, so callers that may see one have to catch
// it themselves.
float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp_note(float v) { return clamp(v, NOTE_MIN, NOTE_MAX); }

// Reads patch parameters by byte offset, with the mapping results applied by the shared parameter
// functions. `whole` drops the fraction, so a modulated selector of 3.9 still picks 3.
struct reader_t {
    const unsigned char* patch;
    const float* results;
    float value(unsigned offset) const { return dsp_param_value(patch[offset], results); }
    float unit(unsigned offset) const { return dsp_param_unit(patch[offset], results); }
    unsigned whole(unsigned offset) const { return static_cast<unsigned>(value(offset)); }
};

// Fine tune: -1..+1 semitone, exactly +1 at the top.
float fine_offset(float v) { return v >= 127.0f ? 1.0f : v / 64.0f - 1.0f; }

// Puts both glide states on `pitch` at once, so that the next step towards that same pitch stays
// there whichever glide type is chosen.
void glide_jump(synth_dsp_glide_t& g, float pitch, float unit) {
    g.linear = {pitch, unit, 0, 0.0f, pitch};
    g.exponential = pitch;
}

// Keeps a fixed share of the remaining distance in each chunk. With a factor of 0.9, a move from
// 60 to 72 gives (60 - 72) * 0.9 + 72 = 61.2 in the first chunk. `unit` must lie in 0..1 because
// it is scaled to a table position.
float glide_exponential(synth_dsp_glide_t& g, float target, float unit) {
    const float factor =
        dsp_table_read(dsp_smoother_table_exponential_time_constant, unit * DSP_SMOOTHER_POSITION_MAX);
    g.exponential = (g.exponential - target) * factor + target;
    return g.exponential;
}

// Stands in for a missing note or velocity list, so that the arpeggiator gets a readable pointer
// along with a count of 0.
constexpr unsigned char EMPTY_NOTES[1] = {0};

// Inline in the control stage, which asks it for up to ten notes a chunk.
__attribute__((always_inline)) inline float tuned_pitch(const tuning_table_t& tuning, float note) {
    // Written as a negated test so that NaN also becomes 0; converting NaN to unsigned below would
    // be undefined.
    if (!(note > 0.0f)) note = 0.0f;
    if (note > NOTE_MAX) note = NOTE_MAX;
    const unsigned n = static_cast<unsigned>(note);
    const auto entry = [&](unsigned k) {
        return float(tuning.semitone[k]) + float(tuning.fraction[k]) * (1.0f / float(TUNING_FRACTION_STEPS));
    };
    const float tn = entry(n);
    // A whole note (every held note without a tuning master) is its entry as
    // it stands: the step to the next entry would add exactly 0.
    if (note == float(n) || n + 1 >= TUNING_NOTES) return tn;
    // Interpolates between neighbouring entries. For note 60.25 with entries 60.0 and 61.2 the
    // result is 60.0 + 0.25 * 1.2 = 60.3.
    return tn + (note - float(n)) * (entry(n + 1) - tn);
}

} // namespace

float synth_dsp_tuned_pitch(const tuning_table_t& tuning, float note) { return tuned_pitch(tuning, note); }

// Counts ticks from `base` and raises the trigger of each division whose length has passed since
// its marker. It only sets flags and never clears them, so the caller must have wiped them first.
// A division fires at most once per call.
DSP_HOT void synth_dsp_clock_process(synth_dsp_clock_t& clock, uint32_t position, bool restart,
                             unsigned char* trigger_flags) {
    // A host loop or relocation would otherwise wrap the count and fire every
    // division in one chunk; the divisions realign on the new position.
    if (clock.running && (position < clock.previous_position ||
                          position - clock.previous_position > SYNTH_DSP_CLOCK_RELOCATION_TICKS))
        restart = true;
    // Stored on a restart too, so the next call measures its jump from here and does not restart
    // again for the same relocation.
    clock.previous_position = position;
    clock.running = 1;
    if (restart) {
        clock.base = position;
        // Markers are offsets from `base`, not absolute positions, so they have to return to 0
        // whenever `base` moves.
        for (uint32_t& marker : clock.markers) marker = 0;
    }
    const uint32_t d = position - clock.base;
    clock.count = d;
    for (unsigned i = 0; i < SYNTH_DSP_CLOCK_DIVISIONS; ++i) {
        if (d - clock.markers[i] >= dsp_clock_division_ticks[i]) {
            clock.markers[i] = d;
            trigger_flags[SYNTH_DSP_TRIGGER_FIRST_DIVISION + i] = 1;
        }
    }
}

// Zeroes the whole record and then sets the few fields whose start value is not 0. The restart
// flag makes the next control stage align the clock on the position it finds.
void synth_dsp_control_reset(synth_dsp_control_t& control) {
    std::memset(&control, 0, sizeof control);
    control.restart = 1;
    control.note = SYNTH_NOTE_AT_START;
    control.previous_note = SYNTH_NOTE_AT_START;
    control.previous_note2 = SYNTH_NOTE_AT_START;
    // Points into the record itself, so a byte copy of the record would still refer to the old one
    // until the control stage sets the pointer again.
    control.envelope.definition = &control.envelope_definition;
}

DSP_HOT void synth_dsp_control_process(synth_dsp_control_t& control, const synth_dsp_control_io_t& io) {
    const synth_input_t& in = *io.input;
    const reader_t r{io.patch, io.mapping_results};
    float* vs = io.value_sources;
    unsigned char* gates = io.gate_flags;
    unsigned char* triggers = io.trigger_flags;

    // Triggers fire for one chunk; the modulators of the previous chunk may
    // have asked for a clock restart or an arpeggiator step.
    const bool sync_reset = triggers[metapatch_type_trigger_source_sync_reset] != 0;
    const bool arp_step_requested = triggers[metapatch_type_trigger_source_arp_step] != 0;
    // Both requests above must be read before this wipe, and everything that raises a trigger for
    // this chunk must come after it.
    std::memset(triggers, 0, SYNTH_TRIGGER_SOURCES);

    // 1. Clock divisions.
    synth_dsp_clock_process(control.clock, in.clock_position,
                            sync_reset || in.transport_change != 0 || control.restart != 0, triggers);
    control.restart = 0;

    // 2. Gate, delayed by one chunk while expression drives it.
    const bool expression_pending = in.expression_pending != 0;
    const float gate_level = expression_pending ? in.expression : in.velocity;
    // A held note alone does not open the gate; the level that drives it, expression or velocity,
    // must be above 0 as well.
    const bool gate = in.held.count > 0 && gate_level > 0.0f;
    const bool raw_rising = gate && control.previous_gate == 0;
    const bool raw_falling = !gate && control.previous_gate != 0;
    control.previous_gate = gate;
    bool retrigger = in.retrigger != 0;
    // With expression, a rise in chunk n only arms the counter, and chunk n + 1 copies the gate as
    // it then stands. A note that has ended by then never opens the delayed gate.
    if (expression_pending) {
        if (raw_rising) {
            control.delay_counter = 1;
        } else if (control.delay_counter != 0) {
            control.delay_counter = 0;
            control.delayed_gate = gate;
        }
        // A fall is not delayed: it closes the gate in the same chunk and drops a pending rise.
        if (raw_falling) {
            control.delayed_gate = 0;
            control.delay_counter = 0;
        }
        // Keeps a retrigger from counting as a gate rise here. The glide and the note-on test
        // below read the input's own flag and still see it.
        retrigger = false;
    } else {
        // Without expression the gate passes straight through, and clearing the counter leaves no
        // half-finished delay for when expression returns.
        control.delayed_gate = gate;
        control.delay_counter = 0;
    }
    const bool trigger_gate = control.delayed_gate != 0;
    // A retrigger counts as a rise even though the gate never closed, which restarts what hangs on
    // the rise without reporting a fall.
    const bool gate_rising = (trigger_gate && control.previous_trigger_gate == 0) || retrigger;
    const bool gate_falling = !trigger_gate && control.previous_trigger_gate != 0;
    control.previous_trigger_gate = trigger_gate;

    // 3. Arpeggiator.
    const unsigned rate = r.whole(SYNTH_DSP_ARP + SYNTH_DSP_ARP_RATE);
    const unsigned enabled = r.whole(SYNTH_DSP_ARP + SYNTH_DSP_ARP_ENABLED);
    // Rates below the number of divisions run from the clock. With any other rate the arpeggiator
    // moves only when a modulator asks for a step, and otherwise keeps its note and gate as they
    // are.
    const bool clocked = rate < SYNTH_DSP_CLOCK_DIVISIONS;
    if (clocked || arp_step_requested) {
        const uint32_t step = clocked ? static_cast<uint32_t>(dsp_clock_division_ticks[rate]) : 0;
        const float gate_value = r.value(SYNTH_DSP_ARP + SYNTH_DSP_ARP_GATE);
        // The top value is set to exactly 2, as 127 / 64 would stop at 1.984. With a step of 24
        // ticks, a value of 32 gives a gate of 12 ticks.
        const float gate_factor = gate_value >= 127.0f ? ARP_GATE_TOP : gate_value * ARP_GATE_SCALE;
        const uint32_t gate_length = static_cast<uint32_t>(float(step) * gate_factor);
        const bool latch = enabled == ARP_ENABLED_LATCH;
        const unsigned char* notes = latch ? in.latched.notes : in.held.notes;
        const unsigned char* velocities = latch ? in.latched.velocities : in.held.velocities;
        unsigned long count = latch ? in.latched.count : in.held.count;
        if (notes == nullptr || velocities == nullptr) {
            notes = velocities = EMPTY_NOTES;
            count = 0;
        }
        unsigned mode = r.whole(SYNTH_DSP_ARP + SYNTH_DSP_ARP_MODE);
        // Capped before the cast, so that modulation cannot produce a mode past the last one.
        if (mode > ARP_MODE_MAX) mode = ARP_MODE_MAX;
        // Signed distance around the centre: 64 gives 0, 76 gives +12 and 52 gives -12.
        const int distance = int(r.whole(SYNTH_DSP_ARP + SYNTH_DSP_ARP_DISTANCE)) - ARP_DISTANCE_CENTRE;
        const bool stepped = control.arp.process(
            notes, velocities, count, control.clock.count, static_cast<dsp_arpeggiator_mode_t>(mode), step,
            gate_length, io.patch[SYNTH_DSP_ARP + SYNTH_DSP_ARP_REPEATS], static_cast<signed char>(distance),
            dsp_arpeggiator_offset(r.value(SYNTH_DSP_ARP + SYNTH_DSP_ARP_OFFSET)),
            r.unit(SYNTH_DSP_ARP + SYNTH_DSP_ARP_SWING));
        // Raised only for clocked steps. A requested step that raised the flag would be read as a
        // new request in the next chunk, and the arpeggiator would then step in every chunk.
        if (stepped && clocked) triggers[metapatch_type_trigger_source_arp_step] = 1;
    }
    const bool arp_gate = control.arp.gate != 0;
    const float arp_velocity = float(control.arp.velocity) * VELOCITY_SCALE;
    gates[metapatch_type_gate_source_arp] = arp_gate;
    vs[metapatch_type_value_source_arp] = arp_gate ? arp_velocity : 0.0f;

    // 4. Voice gate.
    const bool voice_gate = enabled != 0 ? arp_gate : trigger_gate;
    gates[metapatch_type_gate_source_controller] = voice_gate;

    // 5. Note and note triggers.
    unsigned char new_note = control.note;
    // The note moves only while the gate is open, so a release keeps its pitch. An arpeggiator
    // note of 0 falls back to the played note.
    if (voice_gate) new_note = (enabled != 0 && control.arp.note != 0) ? control.arp.note : in.note;
    const bool differs = new_note != control.note;
    // Fires on a gate rise and also on a new note under an open gate, including arpeggiator steps
    // that change the note.
    const bool mono = gate_rising || (voice_gate && differs);
    control.note_changed = differs && !raw_rising && !gate_rising;
    if (mono) {
        // The oldest entry is written first, or the history would be overwritten. With 64 sounding
        // after 60, a new 67 leaves 60, 64 and 67 in the three fields.
        control.previous_note2 = control.previous_note;
        control.previous_note = control.note;
        control.note = new_note;
        triggers[metapatch_type_trigger_source_mono] = 1;
    }
    // Every note-on is answered once, by the first mono trigger at or after
    // it, wherever in the millisecond it was stamped and however late the
    // gate opens.
    const bool fresh_note_on = in.retrigger != 0 || (control.note_on_seen != 0
                                                         ? in.note_on_count != control.note_on_count
                                                         : in.held.count > 0);
    // Until a first note-on has been seen there is no earlier count to compare with, so a held
    // note is taken as one. After that, any change of the count is a new note-on.
    if (fresh_note_on) {
        control.note_on_pending = 1;
        control.note_on_seen = 1;
        control.note_on_count = in.note_on_count;
    }
    if (mono && control.note_on_pending != 0) {
        triggers[metapatch_type_trigger_source_note_on] = 1;
        control.note_on_pending = 0;
    }
    // A note-on whose keys are all released before a mono trigger is dropped, so it cannot be
    // answered by a later note.
    if (in.held.count == 0) control.note_on_pending = 0;
    // Follows the trigger gate and not the voice gate, so arpeggiator steps and notes changed
    // under an open gate do not fire it.
    triggers[metapatch_type_trigger_source_legato] = gate_rising;
    triggers[metapatch_type_trigger_source_legato_end] = gate_falling;
    triggers[metapatch_type_trigger_source_note_change] = control.note_changed;

    // 6. Tuning and the patch's transposition.
    const tuning_table_t& tuning = *io.tuning;
    // Both controls are centred on 64. A semitone value of 76 and a fine value of 96 give 12 + 0.5
    // = 12.5 semitones.
    const float transpose = r.value(SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_SEMITONE) - 64.0f +
                            fine_offset(r.value(SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_FINE));
    // A tuning master retunes the note that sounds, arpeggiated or not.
    const auto detuned = [&io](unsigned char note) {
        // The mask keeps the number asked for within 0..127. An answer of 25 cents turns note 60
        // into 60.25, which the tuning table then interpolates.
        const int cents = io.tuner != nullptr ? io.tuner->OrvelExternalTunerDetuned(note & 0x7F) : 0;
        return float(note) + float(cents) * CENTS_TO_SEMITONES;
    };
    // The bend is left out of the glide target and added after the glide, so a bend is not slowed
    // by the glide time.
    const float target = clamp_note(tuned_pitch(tuning, detuned(control.note)) + transpose);

    // 7. Glide.
    const float glide_unit = clamp(r.unit(SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_GLIDE_TIME), 0.0f, 1.0f);
    const bool glide_active = glide_unit > 0.0f;
    synth_dsp_glide_t& glide = control.glide;
    // A fresh gate or a retrigger starts right on its pitch, so only note changes under an open
    // gate slide. Switching the glide on or off also jumps, which keeps an old position from being
    // taken up again.
    if (gate_rising || in.retrigger != 0 || glide_active != (glide.active != 0)) glide_jump(glide, target, glide_unit);
    glide.active = glide_active;
    // Both glides advance in every chunk whichever is heard, so a change of glide type finds the
    // other one up to date.
    const float linear = synth_dsp_smoother_ramp(glide.linear, target, glide_unit);
    const float exponential = glide_exponential(glide, target, glide_unit);
    const float glided =
        r.whole(SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_GLIDE_TYPE) == metapatch_type_glide_type_constant_rate
            ? exponential
            : linear;

    // 8. Bend and the pitch sources.
    control.bend = dsp_smooth_step(control.bend, in.bend, DSP_SMOOTH_CHUNK);
    control.bend_semitones = dsp_smooth_step(control.bend_semitones, in.bend_semitones, DSP_SMOOTH_CHUNK);
    const float pitch = glided + control.bend_semitones;
    vs[metapatch_type_value_source_pitch] = pitch / NOTE_MAX;
    vs[metapatch_type_value_source_bend] = control.bend;
    // Taken from the played note number, before tuning, transposition, glide and bend.
    vs[metapatch_type_value_source_pitch_class] = float(control.note % SEMITONES_PER_OCTAVE) * PITCH_CLASS_SCALE;
    // The other pitch sources get the bend and transposition but no glide; they change at once.
    const float offset = control.bend_semitones + transpose;
    const auto source_pitch = [&](unsigned char note) {
        return clamp_note(tuned_pitch(tuning, detuned(note)) + offset);
    };
    io.pitch[metapatch_type_pitch_source_none] = SYNTH_DSP_PITCH_NONE;
    io.pitch[metapatch_type_pitch_source_pitch] = pitch;
    io.pitch[metapatch_type_pitch_source_previous] = source_pitch(control.previous_note);
    io.pitch[metapatch_type_pitch_source_previous2] = source_pitch(control.previous_note2);
    io.pitch[metapatch_type_pitch_source_arp] = source_pitch(control.arp.note);

    // 9. Velocity envelope: every setting between its min and max by velocity.
    if (voice_gate) control.velocity = enabled != 0 ? arp_velocity : in.velocity;
    const unsigned follow = r.whole(SYNTH_DSP_VELOCITY_ENVELOPE + SYNTH_DSP_VELENV_FOLLOW);
    float blend = control.velocity * VELENV_BLEND_SCALE - VELENV_BLEND_OFFSET;
    // Velocity 0 would give a slightly negative blend and so reach beyond the minimum setting. The
    // negated test turns NaN into 0 as well.
    if (!(blend > 0.0f)) blend = 0.0f;
    if (follow == metapatch_type_velenv_follow_max) blend = 1.0f;
    if (follow == metapatch_type_velenv_follow_min) blend = VELENV_BLEND_MIN;
    const auto setting = [&](unsigned min_param, unsigned max_param) {
        const float lo = r.unit(SYNTH_DSP_VELOCITY_ENVELOPE + min_param);
        const float hi = r.unit(SYNTH_DSP_VELOCITY_ENVELOPE + max_param);
        // The minimum may be larger than the maximum, which simply reverses the response to
        // velocity. From 0.2 to 0.8, a blend of 0.5 gives 0.5.
        return lo + (hi - lo) * blend;
    };
    const float shape = r.value(SYNTH_DSP_VELOCITY_ENVELOPE + SYNTH_DSP_VELENV_SHAPE) * VELENV_SHAPE_SCALE;
    dsp_envelope_definition_t& def = control.envelope_definition;
    // Each point holds a level, the time to the next point and the curve shape. The attack time
    // therefore sits on the first point, and the release time on the sustain point, leading to the
    // end level.
    def.points[0] = {0.0f, setting(SYNTH_DSP_VELENV_ATTACK_MIN, SYNTH_DSP_VELENV_ATTACK_MAX), shape};
    def.points[1] = {setting(SYNTH_DSP_VELENV_ATTACK_LEVEL_MIN, SYNTH_DSP_VELENV_ATTACK_LEVEL_MAX),
                     setting(SYNTH_DSP_VELENV_DECAY_MIN, SYNTH_DSP_VELENV_DECAY_MAX), shape};
    def.points[2] = {setting(SYNTH_DSP_VELENV_SUSTAIN_MIN, SYNTH_DSP_VELENV_SUSTAIN_MAX),
                     setting(SYNTH_DSP_VELENV_RELEASE_MIN, SYNTH_DSP_VELENV_RELEASE_MAX), shape};
    def.count = VELENV_POINTS;
    def.end_level = 0.0f;
    def.sustain_point = VELENV_SUSTAIN_POINT;
    def.loop_start = 0;
    def.loop_end = 0;
    def.hard_reset = 0; // a retriggered note continues from its level, without a click
    control.envelope.definition = &def;
    // The gate is the voice gate, but the start flag comes from the trigger gate. Arpeggiator
    // steps therefore reach the envelope only as changes of the voice gate.
    const float envelope = control.envelope.process(voice_gate, gate_rising, nullptr);
    vs[metapatch_type_value_source_velenv] = envelope;
    // Without expression this source repeats the velocity envelope. With it, the source is the raw
    // level while the gate is open, and 0 once it closes.
    vs[metapatch_type_value_source_expression] =
        !expression_pending ? envelope : (voice_gate ? (enabled != 0 ? arp_velocity : in.expression) : 0.0f);

    // 10. Controllers and the hold pedal.
    for (unsigned k = 0; k < SYNTH_INPUT_CTRLS; ++k) vs[metapatch_type_value_source_ctrl1 + k] = in.ctrl[k];
    vs[metapatch_type_value_source_hold_pedal] = in.hold != 0 ? 1.0f : 0.0f;
    gates[metapatch_type_gate_source_hold_pedal] = in.hold != 0;

    // 11. Lowest and highest held notes.
    unsigned char lowest = NO_HELD_LOWEST;
    unsigned char highest = NO_HELD_HIGHEST;
    if (in.held.notes != nullptr) {
        for (unsigned i = 0; i < in.held.count && i < SYNTH_NOTE_LIST_CAPACITY; ++i) {
            const unsigned char n = in.held.notes[i];
            if (n < lowest) lowest = n;
            if (n > highest) highest = n;
        }
    }
    // With no note held these are the pitches of notes 127 and 0, after tuning, transposition and
    // clamping.
    io.pitch[metapatch_type_pitch_source_poly_lowest] = source_pitch(lowest);
    io.pitch[metapatch_type_pitch_source_poly_highest] = source_pitch(highest);

    // 12. The three note slots; a released slot keeps its pitch.
    for (unsigned k = 0; k < SYNTH_NOTE_SLOTS; ++k) {
        // A slot beyond the count or a missing list reads as velocity 0, which closes the slot's
        // gate below.
        const bool present = k < in.slots.count && in.slots.notes != nullptr && in.slots.velocities != nullptr;
        const unsigned char velocity = present ? in.slots.velocities[k] : 0;
        if (velocity != 0) io.pitch[metapatch_type_pitch_source_poly_first + k] = source_pitch(in.slots.notes[k]);
        gates[metapatch_type_gate_source_poly1 + k] = velocity != 0;
        vs[metapatch_type_value_source_poly1 + k] = float(velocity) * VELOCITY_SCALE;
    }

    // 13. Macros, blended between the two matrices by morph.
    const float morph = r.unit(SYNTH_DSP_MACROS + SYNTH_DSP_MACROS_MORPH);
    for (unsigned k = 0; k < SYNTH_DSP_MACRO_COUNT; ++k) {
        // The first matrix is reached through a position function, while the second lies in
        // consecutive bytes.
        const float a = r.unit(SYNTH_DSP_MACROS + synth_dsp_macros_position(k));
        const float c = r.unit(SYNTH_DSP_MACROS2 + k);
        // At morph 0 the first matrix stands alone, and at 1 the second does. For 0.2 and 0.8 a
        // morph of 0.25 gives 0.35.
        vs[metapatch_type_value_source_macro1 + k] = a + (c - a) * morph;
    }
}

// Runs the slots in order and stores each output at once. A model that reads a lower slot's source
// sees this chunk's value, while its own and higher slots still show the previous chunk.
DSP_HOT void synth_dsp_modulator_stage(synth_dsp_mod_slots_t& slots, const synth_dsp_control_io_t& io,
                               const float* const* audio, uint32_t clock) {
    float* vs = io.value_sources;
    // The chunk's fields are the same for every slot (no model writes them),
    // so the record is filled once: zeroing it per slot cost more than most
    // modulators do. Every field is set by hand: a zeroing initialiser
    // becomes a string instruction that costs more than the fields.
    synth_dsp_mod_process_param_t p;
    p.output = 0.0f;
    p.bytes = nullptr;
    p.module_index = 0;
    for (unsigned a = 0; a < SYNTH_DSP_MOD_AUDIO_BLOCKS; ++a) p.audio[a] = audio[a];
    p.value_sources = vs;
    p.trigger_flags = io.trigger_flags;
    p.gate_flags = io.gate_flags;
    p.pitch_table = io.pitch;
    p.mapping_results = io.mapping_results;
    p.clock = clock;
    for (unsigned k = 0; k < SYNTH_DSP_MOD_SLOTS; ++k) {
        const unsigned char* bytes = io.patch + SYNTH_DSP_MOD_OFFSET + k * SYNTH_DSP_SLOT_STRIDE;
        float& output = vs[metapatch_type_value_source_mod1 + k];
        const unsigned char type = bytes[0];
        // Another type keeps the old object for a later return to it.
        if (type < 1 || type > MOD_TYPE_LAST) {
            // An empty slot must read as 0, or its last output would stay in every mapping that
            // uses it.
            output = 0.0f;
            continue;
        }
        if (type != slots.built[k]) {
            // The old model has to be destroyed before the next is built, because both use the
            // slot's one block. There is no delete, as the block belongs to the slot.
            if (slots.objects[k] != nullptr) synth_dsp_mod_object(slots.objects[k])->~synth_dsp_mod();
            slots.objects[k] = synth_dsp_make_mod(static_cast<metapatch_type_mod_type_t>(type), slots.blocks[k].bytes,
                                                  slots.arenas[k]);
            // Recorded even when no object came back, so a failed build is not tried again in
            // every chunk.
            slots.built[k] = type;
        }
        if (slots.objects[k] == nullptr) {
            output = 0.0f;
            continue;
        }
        // The model receives its previous output here, and one that writes nothing leaves the
        // value as it was.
        p.output = output;
        p.bytes = bytes;
        p.module_index = static_cast<unsigned char>(metapatch_type_module_list_mod1 + k);
        synth_dsp_mod_object(slots.objects[k])->process(p);
        // NaN from a model would spread through every mapping it feeds.
        output = p.output == p.output ? p.output : 0.0f;
    }
}
