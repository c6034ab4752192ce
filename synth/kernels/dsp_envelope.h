// The multistage envelope shared by the modulators, the voice's velocity
// envelope and the sound generators. One call per 48-sample chunk.
#pragma once

#include <cstdint>

constexpr unsigned DSP_ENVELOPE_MAX_POINTS = 8;

// A point's time and shape (both 0..1) describe the segment that leaves it.
struct dsp_envelope_point_t {
    float level;
    float time;
    float shape;
};

// The owner keeps the definition and may change it between chunks.
struct dsp_envelope_definition_t {
    dsp_envelope_point_t points[DSP_ENVELOPE_MAX_POINTS];
    uint64_t count;         // points in use, at most 8
    float end_level;        // the level after the last point
    uint64_t sustain_point; // 0 means none
    uint64_t loop_start;
    uint64_t loop_end;      // 0 means no loop
    unsigned char hard_reset;
};

// All zero when built: no current segment, so an envelope that never started
// gives its end level.
struct dsp_envelope {
    const dsp_envelope_definition_t* definition;
    uint64_t current;   // the point the running segment leaves
    const float* from;  // null: no current segment
    const float* to;
    float captured;     // the level a segment started from when it did not jump
    float level;
    float phase;        // 0..1 through the running segment
    unsigned char previous_gate;
    unsigned char done;

    // `time_scales` is null or holds one factor per point.
    float process(bool gate, bool retrigger, const float* time_scales);

private:
    uint64_t point_count() const;
    uint64_t sustain_point() const;
    const float* level_of(uint64_t point) const;
    uint64_t next_point(uint64_t c) const;
    uint64_t first_point() const;
    void begin_segment(uint64_t point, bool jump);
    float compute(bool gate, const float* time_scales);
};

// One straight segment, restarted by `start`: what the envelope does with a
// single linear point, hard reset and no gate, without its stage machinery.
// The ends and the increment may change between chunks; an idle or finished
// ramp gives its end.
struct dsp_envelope_ramp {
    float phase = 0.0f;
    unsigned char running = 0;

    float process(bool start, float from, float to, float increment) {
        if (start) {
            running = 1;
            phase = 0.0f;
        } else if (running != 0 && phase >= 1.0f) {
            running = 0;
        }
        if (running == 0) return to;
        const float w = phase < 1.0f ? phase : 1.0f;
        phase += increment;
        return from + (to - from) * w;
    }
};

// An idle envelope that plays `definition`.
inline dsp_envelope dsp_envelope_for(const dsp_envelope_definition_t* definition) {
    dsp_envelope e{};
    e.definition = definition;
    return e;
}
