/*
 * Renders one chunk of a modal or a string resonator from the slot's note, controls and trigger.
 * Both process methods take the same path: they read the controls, let the voice picker choose the
 * struck voice, build that voice's input and then run the voices in turn into one output. The
 * picker's notes persist between chunks, so earlier voices keep their own pitch while they ring.
 * The string version needs setup with a buffer first and gives silence until then.
 */
#include "synth/osc/physical/synth_dsp_osc_resonator.h"

#include <cmath>
#include <cstring>

#include "synth/fx/filters/synth_dsp_fx_resonator.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {
// Byte 9 serves twice: it is the quality of the modal model and the trigger of the string model,
// which has no quality.
constexpr unsigned BYTE_STRUCTURE = 4, BYTE_BRIGHTNESS = 5, BYTE_DAMPING = 6, BYTE_POSITION = 7, BYTE_VOICES = 8,
                   BYTE_QUALITY = 9, BYTE_MODAL_TRIGGER = 10, BYTE_STRING_TRIGGER = 9;
constexpr unsigned QUALITIES = sizeof SYNTH_DSP_FX_MODAL_MODES / sizeof SYNTH_DSP_FX_MODAL_MODES[0];
// A strike at full level rings the resonators loud but within full scale.
// The modes are scaled for a steady input: an impulse's energy spreads over
// the ring, so a longer ring needs a stronger strike, by its square root.
constexpr float MODAL_STRIKE = 2.5f;
// The decay at which the strike's factor is 1; a decay four times as long doubles the strike.
constexpr float MODAL_STRIKE_RING_S = DSP_RESONATOR_MODAL_SHORTEST_S;
constexpr float STRING_STRIKE = 1.0f;

unsigned voice_count(const synth_dsp_osc_process_param_t& p) {
    const float v = synth_dsp_osc_value(p, BYTE_VOICES);
    // Fractions round down, so 2.7 gives 2, and the result stays within 1 to 3, the size of the
    // voice arrays.
    return v >= 3.0f ? 3u : v >= 2.0f ? 2u : 1u;
}

// The exciter input with the strike's impulse on its first sample.
const float* excitation(const synth_dsp_osc_process_param_t& p, bool strike, float amount, float* work) {
    if (!strike) return p.silence;
    // The impulse goes into a copy because the other voices still read p.silence in the same
    // chunk.
    std::memcpy(work, p.silence, SYNTH_CHUNK * sizeof(float));
    work[0] += amount * p.level;
    return work;
}
} // namespace

unsigned synth_dsp_osc_resonator_voices::play(float note, bool strike, unsigned count) {
    // The voice count may have dropped since the last chunk: active 2 with a count of 2 restarts
    // at 0.
    if (active >= count) active = 0;
    if (strike && count > 1) active = (active + 1) % count;
    // Written on every chunk, not just on strikes, so the active voice follows pitch changes while
    // the others hold their last note.
    notes[active] = note;
    return active;
}

// Modal resonator.

synth_dsp_osc_modal_resonator::synth_dsp_osc_modal_resonator() {
    for (dsp_resonator_modal& m : modal_) m.reset();
}

void synth_dsp_osc_modal_resonator::process(synth_dsp_osc_process_param_t& p) {
    const float structure = structure_.unit(p, BYTE_STRUCTURE);
    const float brightness = brightness_.unit(p, BYTE_BRIGHTNESS);
    const float damping = damping_.unit(p, BYTE_DAMPING);
    const float position = position_.unit(p, BYTE_POSITION);
    const float q = synth_dsp_osc_value(p, BYTE_QUALITY);
    // The cap is tested before the conversion, so a large value picks the last entry; 2.9 picks
    // entry 2.
    const unsigned modes = SYNTH_DSP_FX_MODAL_MODES[q >= float(QUALITIES - 1) ? QUALITIES - 1 : unsigned(q)];
    const unsigned count = voice_count(p);
    const bool strike = p.audible && synth_dsp_osc_triggered(p, p.bytes[BYTE_MODAL_TRIGGER]);
    const unsigned played = voices_.play(synth_dsp_osc_note(p), strike, count);
    // The square root is taken again only when the damping moves.
    if (damping != ring_damping_) {
        ring_damping_ = damping;
        ring_ = std::sqrt(dsp_resonator_modal_decay_seconds(damping) / MODAL_STRIKE_RING_S);
    }
    const float* in = excitation(p, strike, MODAL_STRIKE * ring_, p.scratch[0]);
    // The voices add up in the output, so it has to start at zero.
    std::memset(p.output, 0, SYNTH_CHUNK * sizeof(float));
    for (unsigned v = 0; v < count; ++v) {
        modal_[v].set(dsp_pitch_increment(voices_.notes[v]), structure, brightness, damping, position, modes);
        modal_[v].process(v == played ? in : p.silence, p.output, nullptr, SYNTH_CHUNK);
    }
}

// String resonator.

void synth_dsp_osc_string_resonator::setup(unsigned char* buf) {
    if (buf == nullptr) return;
    strings_.bind(buf);
    bound_ = true;
}

void synth_dsp_osc_string_resonator::process(synth_dsp_osc_process_param_t& p) {
    if (!bound_) {
        std::memset(p.output, 0, SYNTH_CHUNK * sizeof(float));
        return;
    }
    const float structure = structure_.unit(p, BYTE_STRUCTURE);
    const float brightness = brightness_.unit(p, BYTE_BRIGHTNESS);
    const float damping = damping_.unit(p, BYTE_DAMPING);
    const float position = position_.unit(p, BYTE_POSITION);
    const bool sympathetic = synth_dsp_osc_value(p, BYTE_STRUCTURE) > 0.0f;
    // One voice here makes play return to voice 0, whose note the sympathetic call below reads.
    const unsigned count = sympathetic ? 1 : voice_count(p);
    const bool strike = p.audible && synth_dsp_osc_triggered(p, p.bytes[BYTE_STRING_TRIGGER]);
    const unsigned played = voices_.play(synth_dsp_osc_note(p), strike, count);
    const float* in = excitation(p, strike, STRING_STRIKE, p.scratch[0]);
    for (unsigned v = 0; v < count; ++v) {
        dsp_string& s = strings_.strings[v];
        s.set(dsp_pitch_increment(voices_.notes[v]), brightness, damping, position);
        // Nothing clears the output beforehand: the first voice fills it and the later ones mix
        // in.
        if (v == 0) s.render(v == played ? in : p.silence, p.output, SYNTH_CHUNK);
        else s.process(v == played ? in : p.silence, p.output, SYNTH_CHUNK);
    }
    if (sympathetic)
        strings_.sympathetic(voices_.notes[0], structure, brightness, damping, position, p.output, p.scratch[1],
                             p.scratch[3], p.output, SYNTH_CHUNK);
}
