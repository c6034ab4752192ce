/*
 * Excites tuned modal bodies or strings with the bus and mixes their sound back into it. Each
 * chunk smooths the controls, turns the pitch bytes into a note, and lets the voice allocator
 * choose which voice that note excites. The chosen voice gets the sent signal and the others in
 * use get silence, so they ring on at their own notes. Setup has to run before process, as it
 * gives the voices their arena memory.
 */
#include "synth/fx/filters/synth_dsp_fx_resonator.h"

#include <cmath>
#include <cstring>
#include <new>

#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {
constexpr unsigned BYTE_SEND = 2, BYTE_DRY_WET = 3, BYTE_STRUCTURE = 4, BYTE_BRIGHTNESS = 5, BYTE_DAMPING = 6,
                   BYTE_POSITION = 7, BYTE_VOICES = 8, BYTE_PITCH_SOURCE = 9, BYTE_SEMITONE = 10, BYTE_FINE = 11,
                   BYTE_QUALITY = 12;
constexpr float NEW_NOTE = 0.5f; // semitones
constexpr unsigned QUALITIES = sizeof SYNTH_DSP_FX_MODAL_MODES / sizeof SYNTH_DSP_FX_MODAL_MODES[0];

unsigned voice_count(const synth_dsp_fx_process_param_t& p) {
    const float v = synth_dsp_fx_value(p, BYTE_VOICES);
    // Fractions round down and the result stays within 1..3: 2.9 gives 2 voices, 0 gives 1.
    return v >= 3.0f ? 3u : v >= 2.0f ? 2u : 1u;
}

float note_of(synth_dsp_fx_process_param_t& p) {
    return compute_pitch(p.bytes[BYTE_PITCH_SOURCE], p.bytes[BYTE_SEMITONE], p.bytes[BYTE_FINE], p);
}

void smooth(float& y, const synth_dsp_fx_process_param_t& p, unsigned byte) {
    y = dsp_smooth_step(y, synth_dsp_fx_unit(p, byte), DSP_SMOOTH_CHUNK);
}
} // namespace

unsigned synth_dsp_fx_resonator_voices::play(float note, unsigned count) {
    // A lowered voice count can leave the active index past the end, so it restarts at 0.
    if (active >= count) active = 0;
    // The jump is measured from the previous call's note, so a slow glide retunes one voice. With
    // three voices and voice 2 at 60, a note of 60.3 stays there, while 61 wraps to voice 0.
    if (count > 1 && std::fabs(note - notes[active]) >= NEW_NOTE) active = (active + 1) % count;
    notes[active] = note;
    return active;
}

// Modal resonator.

void synth_dsp_fx_modal_resonator::setup(unsigned char* buf) {
    modal = reinterpret_cast<dsp_resonator_modal*>(buf);
    for (unsigned v = 0; v < SYNTH_DSP_FX_RESONATOR_VOICES; ++v) {
        ::new (static_cast<void*>(modal + v)) dsp_resonator_modal{};
        modal[v].reset();
    }
}

void synth_dsp_fx_modal_resonator::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    smooth(structure, p, BYTE_STRUCTURE);
    smooth(brightness, p, BYTE_BRIGHTNESS);
    smooth(damping, p, BYTE_DAMPING);
    smooth(position, p, BYTE_POSITION);
    const float q = synth_dsp_fx_value(p, BYTE_QUALITY);
    // The cap keeps the index inside the table: 2.7 gives 16 modes, 9 gives 24.
    const unsigned modes = SYNTH_DSP_FX_MODAL_MODES[q >= float(QUALITIES - 1) ? QUALITIES - 1 : unsigned(q)];
    const unsigned count = voice_count(p);
    const unsigned played = voices.play(note_of(p), count);

    slot.send_stage(bus, p.scratch[2], SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_SEND));
    std::memset(work, 0, SYNTH_CHUNK * sizeof(float));
    for (unsigned v = 0; v < count; ++v) {
        // Ringing voices are set again too, so they follow the controls while keeping their own
        // notes.
        modal[v].set(dsp_pitch_increment(voices.notes[v]), structure, brightness, damping, position, modes);
        modal[v].process(v == played ? p.scratch[2] : p.silence, work, nullptr, SYNTH_CHUNK);
    }
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}

// String resonator.

void synth_dsp_fx_string_resonator::setup(unsigned char* buf) { strings.bind(buf); }

void synth_dsp_fx_string_resonator::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    float* const input = p.scratch[2];
    smooth(structure, p, BYTE_STRUCTURE);
    smooth(brightness, p, BYTE_BRIGHTNESS);
    smooth(damping, p, BYTE_DAMPING);
    smooth(position, p, BYTE_POSITION);
    // This tests the unsmoothed value, so the mode switches at once rather than when the smoother
    // settles. A count of 1 makes play return voice 0, whose note the sympathetic strings use
    // below.
    const bool sympathetic = synth_dsp_fx_value(p, BYTE_STRUCTURE) > 0.0f;
    const unsigned count = sympathetic ? 1 : voice_count(p);
    const unsigned played = voices.play(note_of(p), count);

    slot.send_stage(bus, input, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_SEND));
    for (unsigned v = 0; v < count; ++v) {
        dsp_string& s = strings.strings[v];
        s.set(dsp_pitch_increment(voices.notes[v]), brightness, damping, position);
        if (v == 0) s.render(v == played ? input : p.silence, work, SYNTH_CHUNK);
        else s.process(v == played ? input : p.silence, work, SYNTH_CHUNK);
    }
    if (sympathetic)
        strings.sympathetic(voices.notes[0], structure, brightness, damping, position, work, p.scratch[1],
                            p.scratch[3], work, SYNTH_CHUNK);
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}
