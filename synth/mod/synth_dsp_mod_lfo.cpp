#include "synth/mod/synth_dsp_mod_lfo.h"

#include "synth/synth_dsp_control.h"
#include "synth/tables/dsp_envelope_tables.h"
#include "synth/tables/dsp_lfo_tables.h"

namespace {

enum : unsigned {
    LFO_RATE = 1,
    LFO_TRIGGER = 2,
    LFO_SHAPE = 3,
    LFO_VARIATION = 4,
    LFO_FADE = 5,
    LFO_PHASE = 6,
    LFO_TRIG_OUT = 7,
};
// The slow and synced LFOs have no fade: phase and trigger output move up.
enum : unsigned {
    PERIODIC_PERIOD = 1,
    PERIODIC_TRIGGER = 2,
    PERIODIC_SHAPE = 3,
    PERIODIC_VARIATION = 4,
    PERIODIC_PHASE = 5,
    PERIODIC_TRIG_OUT = 6,
};

// Shapes beyond noise play the sine.
int lfo_shape_of(unsigned char b) {
    return b >= dsp_lfo_shape_triangle && b <= dsp_lfo_shape_noise ? int(b) : int(dsp_lfo_shape_sine);
}

// Shape, variation and reset phase of the LFOs that have them.
void lfo_read_shape(dsp_lfo& lfo, const synth_dsp_mod_process_param_t& p, unsigned shape, unsigned variation,
                    unsigned phase) {
    lfo.shape = lfo_shape_of(p.bytes[shape]);
    lfo.variation = synth_dsp_mod_unit(p, variation);
    lfo.reset_phase = synth_dsp_mod_unit(p, phase);
}

} // namespace

void synth_dsp_mod_lfo_simple::process(synth_dsp_mod_process_param_t& p) {
    lfo.rate = dsp_lfo_rate_of(synth_dsp_mod_value(p, LFO_RATE));
    p.output = lfo.process(false, nullptr, nullptr);
}

void synth_dsp_mod_lfo::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) {
        lfo.rate = dsp_lfo_rate_of(synth_dsp_mod_value(p, LFO_RATE));
        lfo_read_shape(lfo, p, LFO_SHAPE, LFO_VARIATION, LFO_PHASE);
        // Positive fades rise from 0 to full level, negative ones fall from
        // full level to 0; until a trigger starts it the fade rests at its
        // end level.
        const float f = synth_dsp_mod_bipolar(p, LFO_FADE);
        const bool fade_in = f >= 0.0f;
        fade_from = fade_in ? 0.0f : 1.0f;
        fade_to = fade_in ? 1.0f : 0.0f;
        fade_increment = dsp_envelope_increment_at(fade_in ? f : -f);
    }
    const bool fired = synth_dsp_mod_trigger(p, LFO_TRIGGER);
    bool wrapped = false;
    const float value = lfo.process(fired, &wrapped, nullptr);
    const float e = fade.process(fired, fade_from, fade_to, fade_increment);
    p.output = value * e;
    if (wrapped) synth_dsp_mod_fire(p.bytes[LFO_TRIG_OUT], p.trigger_flags);
}

void synth_dsp_mod_slow_lfo::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) {
        const float rate = dsp_slow_lfo_rate_of(synth_dsp_mod_value(p, PERIODIC_PERIOD));
        increment = dsp_lfo_increment_at(dsp_lfo_slow_increments, dsp_lfo_position(rate));
        lfo_read_shape(lfo, p, PERIODIC_SHAPE, PERIODIC_VARIATION, PERIODIC_PHASE);
    }
    const bool fired = synth_dsp_mod_trigger(p, PERIODIC_TRIGGER);
    bool wrapped = false;
    p.output = lfo.process(fired, &wrapped, &increment);
    if (wrapped) synth_dsp_mod_fire(p.bytes[PERIODIC_TRIG_OUT], p.trigger_flags);
}

void synth_dsp_mod_lfo_sync::process(synth_dsp_mod_process_param_t& p) {
    const unsigned char period = p.bytes[PERIODIC_PERIOD];
    // A measurement starts at a known tick: on the first chunk, and again when
    // the clock went backwards (a restarted transport), so neither a tick
    // from before the restart nor a one-chunk count ever sets the rate.
    if (!armed || p.clock < last_sync_tick) {
        armed = true;
        last_sync_tick = p.clock;
        chunks_since_sync = 0;
    } else if (period < SYNTH_DSP_CLOCK_DIVISIONS && p.clock - last_sync_tick >= dsp_clock_division_ticks[period] &&
               chunks_since_sync > 0) {
        last_sync_tick = p.clock;
        const uint64_t measured = (uint64_t(1) << 32) / chunks_since_sync;
        increment = measured > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(measured);
        chunks_since_sync = 0;
    }
    if (watch.changed(p.bytes))
        lfo_read_shape(lfo, p, PERIODIC_SHAPE, PERIODIC_VARIATION, PERIODIC_PHASE);
    const bool fired = synth_dsp_mod_trigger(p, PERIODIC_TRIGGER);
    bool wrapped = false;
    const unsigned inc = increment;
    p.output = lfo.process(fired, &wrapped, &inc);
    if (wrapped) synth_dsp_mod_fire(p.bytes[PERIODIC_TRIG_OUT], p.trigger_flags);
    if (chunks_since_sync < UINT32_MAX) ++chunks_since_sync;
}
