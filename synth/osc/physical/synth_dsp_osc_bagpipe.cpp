#include "synth/osc/physical/synth_dsp_osc_bagpipe.h"

#include <cmath>

namespace {

constexpr unsigned BYTE_TIMBRE = SYNTH_DSP_OSC_BYTE_PARAM; // [4]
constexpr unsigned BYTE_COLOR = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_DRONE = SYNTH_DSP_OSC_BYTE_PARAM + 2;
constexpr unsigned BYTE_TRIGGER = SYNTH_DSP_OSC_BYTE_PARAM + 3;

constexpr float TENOR = -12.0f;          // the first drone, below the note
constexpr float TENOR_BEAT = 0.04f;      // the second tenor, 4 cents sharp of the first
constexpr float BASS = -12.0f;           // the bass, below the tenors
constexpr float GRACE_INTERVAL = 10.0f;  // semitones above the note
constexpr unsigned GRACE_CHUNKS = 24;    // 24 ms
constexpr float NARROWEST_REED = 0.85f;  // of the timbre control's range
constexpr float CHANTER_GAIN = 0.7f, DRONE_GAIN = 0.5f;
constexpr float FLOOR = 1e-6f;

inline float clamp_note(float n) { return n < 1.0f ? 1.0f : (n > 127.0f ? 127.0f : n); }

} // namespace

synth_dsp_osc_bagpipe::synth_dsp_osc_bagpipe() {
    drones_.offset[0] = TENOR_BEAT;
    drones_.offset[1] = BASS;
    drones_.previous_note = 1.0f;
}

void synth_dsp_osc_bagpipe::process(synth_dsp_osc_process_param_t& p) {
    const float note = synth_dsp_osc_note(p);
    if (synth_dsp_osc_triggered(p, p.bytes[BYTE_TRIGGER])) grace_ = GRACE_CHUNKS;
    const float played = grace_ > 0 ? clamp_note(note + GRACE_INTERVAL) : note;
    if (grace_ > 0) --grace_;

    chanter_.set_timbre(dsp_artin_q15(NARROWEST_REED * timbre_.unit(p, BYTE_TIMBRE)));
    const float blend = color_.unit(p, BYTE_COLOR);
    float* chanter = p.scratch[0];
    float* drones = p.scratch[1];
    chanter_.process(chanter, SYNTH_CHUNK, dsp_pitch_increment(played), blend);
    const float drone = drone_.unit(p, BYTE_DRONE);
    // The drones sound on even when silent, so they are in step when raised.
    drones_.process(drones, SYNTH_CHUNK, clamp_note(note + TENOR));

    const float from = level_;
    level_ = dsp_smooth_step(level_, p.level, DSP_SMOOTH_CHUNK);
    if (std::fabs(level_) < FLOOR) level_ = 0.0f;
    const float step = (level_ - from) * (1.0f / float(SYNTH_CHUNK));
    float level = from;
    const float dg = DRONE_GAIN * drone;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        level += step;
        p.output[i] = level * (CHANTER_GAIN * chanter[i] + dg * drones[i]);
    }
}
