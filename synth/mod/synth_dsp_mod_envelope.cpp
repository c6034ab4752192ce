/*
 * Turns gates, triggers and parameter bytes into envelope levels and a timed ramp, one output per
 * process() call. The envelopes write their settings into a definition whose address their
 * dsp_envelope was created with, so a changed definition is filled in before the envelope runs in
 * that call. The DAHDSR and the ramp also fire a trigger output, on reaching sustain and on
 * finishing.
 */
#include "synth/mod/synth_dsp_mod_envelope.h"

#include "synth/tables/dsp_envelope_tables.h"

namespace {

enum : unsigned { SIMPLE_ATTACK = 1, SIMPLE_DECAY = 2, SIMPLE_SUSTAIN = 3, SIMPLE_RELEASE = 4 };
enum : unsigned {
    DAHDSR_GATE = 1,
    DAHDSR_RETRIG = 2,
    DAHDSR_SHAPE = 3,
    DAHDSR_ATTACK = 4,
    DAHDSR_DECAY = 5,
    DAHDSR_SUSTAIN = 6,
    DAHDSR_RELEASE = 7,
    DAHDSR_DELAY = 8,
    DAHDSR_HOLD = 9,
    DAHDSR_HARD_RESET = 10,
    DAHDSR_TRIG_OUT = 11,
};
enum : unsigned { TIME_TRIGGER = 1, TIME_TIME = 2, TIME_TRIG_OUT = 3 };

constexpr unsigned char GATE_CONTROLLER = 1;
constexpr float SHAPE_LINEAR = 0.5f;
constexpr unsigned DAHDSR_SUSTAIN_POINT = 4;
constexpr unsigned char HARD_RESET_ON = 1;

// Every segment of the slow envelope lasts eight times as long.
constexpr float SLOW_ENV_SCALE = 0.125f;
// Missing initialisers become zero, so this list must grow if DSP_ENVELOPE_MAX_POINTS rises above
// eight.
constexpr float slow_env_multipliers[DSP_ENVELOPE_MAX_POINTS] = {
    SLOW_ENV_SCALE, SLOW_ENV_SCALE, SLOW_ENV_SCALE, SLOW_ENV_SCALE,
    SLOW_ENV_SCALE, SLOW_ENV_SCALE, SLOW_ENV_SCALE, SLOW_ENV_SCALE,
};

} // namespace

void synth_dsp_mod_env_simple::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) {
        // Each point pairs a starting level with the time of the segment leaving it: 0 over the
        // attack, 1 over the decay, then the sustain level over the release.
        definition.points[0] = {0.0f, synth_dsp_mod_unit(p, SIMPLE_ATTACK), SHAPE_LINEAR};
        definition.points[1] = {1.0f, synth_dsp_mod_unit(p, SIMPLE_DECAY), SHAPE_LINEAR};
        definition.points[2] = {synth_dsp_mod_unit(p, SIMPLE_SUSTAIN), synth_dsp_mod_unit(p, SIMPLE_RELEASE),
                                SHAPE_LINEAR};
        definition.count = 3;
        definition.sustain_point = 2;
        definition.hard_reset = 1;
    }
    p.output = envelope.process(dsp_param_gate(GATE_CONTROLLER, p.gate_flags), false, nullptr);
}

void synth_dsp_mod_dahdsr::run(synth_dsp_mod_process_param_t& p, const float* time_scales) {
    if (watch.changed(p.bytes)) rebuild(p);
    p.output = envelope.process(synth_dsp_mod_gate(p, DAHDSR_GATE), synth_dsp_mod_trigger(p, DAHDSR_RETRIG), time_scales);
    // Entering the sustain stage, after the decay or at an early release,
    // raises the trigger output.
    const unsigned char point = static_cast<unsigned char>(envelope.current);
    // Without this comparison the output would fire on every chunk spent at the sustain point. The
    // initial 255 matches no point of the definition, so the first chunk just records where the
    // envelope is.
    if (point != last_point) {
        last_point = point;
        if (point == DAHDSR_SUSTAIN_POINT) synth_dsp_mod_fire(p.bytes[DAHDSR_TRIG_OUT], p.trigger_flags);
    }
}

void synth_dsp_mod_dahdsr::rebuild(const synth_dsp_mod_process_param_t& p) {
    const float shape = synth_dsp_mod_unit(p, DAHDSR_SHAPE);
    // Equal neighbouring levels make flat segments: points 0 and 1 are both 0 for the delay,
    // points 2 and 3 both 1 for the hold.
    definition.points[0] = {0.0f, synth_dsp_mod_unit(p, DAHDSR_DELAY), SHAPE_LINEAR};
    definition.points[1] = {0.0f, synth_dsp_mod_unit(p, DAHDSR_ATTACK), shape};
    definition.points[2] = {1.0f, synth_dsp_mod_unit(p, DAHDSR_HOLD), shape};
    definition.points[3] = {1.0f, synth_dsp_mod_unit(p, DAHDSR_DECAY), shape};
    definition.points[4] = {synth_dsp_mod_unit(p, DAHDSR_SUSTAIN), synth_dsp_mod_unit(p, DAHDSR_RELEASE), shape};
    definition.count = 5;
    definition.sustain_point = DAHDSR_SUSTAIN_POINT;
    // Only the byte value 1 turns the hard reset on; any other value leaves it off.
    definition.hard_reset = p.bytes[DAHDSR_HARD_RESET] == HARD_RESET_ON ? 1 : 0;
}

void synth_dsp_mod_env::process(synth_dsp_mod_process_param_t& p) { run(p, nullptr); }

void synth_dsp_mod_slow_env::process(synth_dsp_mod_process_param_t& p) { run(p, slow_env_multipliers); }

void synth_dsp_mod_time::process(synth_dsp_mod_process_param_t& p) {
    const bool fired = synth_dsp_mod_trigger(p, TIME_TRIGGER);
    // Cleared before the ramp runs, so a ramp that ends within its starting chunk is still
    // reported.
    if (fired) end_reported = 0;
    if (watch.changed(p.bytes)) increment = dsp_envelope_increment_at(synth_dsp_mod_unit(p, TIME_TIME));
    // The ramp starts with the first chunk and again with every trigger.
    p.output = ramp.process(fired || started == 0, 0.0f, 1.0f, increment);
    started = 1;
    // Reports each finished ramp once, then stays quiet until a trigger clears the flag. The ramp
    // begun by the first chunk reports its end too, without any trigger.
    if (ramp.running == 0 && end_reported == 0) {
        end_reported = 1;
        synth_dsp_mod_fire(p.bytes[TIME_TRIG_OUT], p.trigger_flags);
    }
}
