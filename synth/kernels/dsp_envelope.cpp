#include "synth/kernels/dsp_envelope.h"

#include "synth/tables/dsp_envelope_shapes.h"
#include "synth/tables/dsp_envelope_tables.h"

namespace {

// Linear read of a 258-entry table at x in 0..1 (x = 1 reads the last pair).
float dsp_envelope_table_read(const float* table, float x) {
    if (!(x > 0.0f)) return table[0];
    if (x > 1.0f) x = 1.0f;
    const float position = x * float(DSP_ENVELOPE_TABLE_STEPS);
    const unsigned i = static_cast<unsigned>(position);
    const float fraction = position - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * fraction;
}

// The curve between the slow start (shape 0), the line (0.5) and the fast
// start (1).
float dsp_envelope_curve(float shape, float phase) {
    // The middle shape is the straight line the first curve tabulates.
    if (shape == 0.5f) return phase < 1.0f ? phase : 1.0f;
    const float line = dsp_envelope_table_read(dsp_envelope_shapes[0], phase);
    if (!(shape > 0.0f)) shape = 0.0f;
    if (shape > 1.0f) shape = 1.0f;
    if (shape < 0.5f) {
        const float slow = dsp_envelope_table_read(dsp_envelope_shapes[1], phase);
        return slow + (line - slow) * 2.0f * shape;
    }
    const float fast = dsp_envelope_table_read(dsp_envelope_shapes[2], phase);
    return line + (fast - line) * (2.0f * shape - 1.0f);
}

} // namespace

inline uint64_t dsp_envelope::point_count() const {
    return definition->count < DSP_ENVELOPE_MAX_POINTS ? definition->count : DSP_ENVELOPE_MAX_POINTS;
}

// A sustain point outside the points in use is no sustain point.
inline uint64_t dsp_envelope::sustain_point() const {
    const uint64_t s = definition->sustain_point;
    return s < point_count() ? s : 0;
}

inline const float* dsp_envelope::level_of(uint64_t point) const {
    return point < point_count() ? &definition->points[point].level : &definition->end_level;
}

// Zero-time points are skipped unless they are the sustain point; the loop
// end sends the search back to the loop start once.
inline uint64_t dsp_envelope::next_point(uint64_t c) const {
    const dsp_envelope_definition_t& d = *definition;
    const uint64_t count = point_count();
    const uint64_t sustain = sustain_point();
    bool jumped = false;
    for (uint64_t n = c + 1;; ++n) {
        if (!jumped && d.loop_end != 0 && n == d.loop_end) {
            n = d.loop_start;
            jumped = true;
        }
        if (n >= count) return c + 1;
        if (d.points[n].time > 0.0f || (sustain != 0 && n == sustain)) return n;
    }
}

inline uint64_t dsp_envelope::first_point() const {
    const dsp_envelope_definition_t& d = *definition;
    const uint64_t count = point_count();
    if (count <= 1 || d.points[0].time > 0.0f) return 0;
    const uint64_t sustain = sustain_point();
    for (uint64_t n = 1; n < count; ++n)
        if (d.points[n].time > 0.0f || (sustain != 0 && n == sustain)) return n;
    return 0;
}

inline void dsp_envelope::begin_segment(uint64_t point, bool jump) {
    current = point;
    if (jump) {
        from = level_of(point);
        level = *from;
    } else {
        captured = level;
        from = &captured;
    }
    to = level_of(next_point(point));
    phase = 0.0f;
}

inline float dsp_envelope::compute(bool gate, const float* time_scales) {
    const dsp_envelope_definition_t& d = *definition;
    if (to == nullptr) {
        done = 1;
        level = d.end_level;
        return level;
    }
    const uint64_t sustain = sustain_point();
    if (sustain != 0 && current == sustain && gate) {
        level = d.points[sustain].level;
        return level;
    }
    const dsp_envelope_point_t& point = d.points[current];
    float increment = dsp_envelope_increment_at(point.time);
    if (time_scales != nullptr) increment *= time_scales[current];
    const float w = dsp_envelope_curve(point.shape, phase);
    level = *from + (*to - *from) * w;
    phase += increment;
    return level;
}

float dsp_envelope::process(bool gate, bool retrigger, const float* time_scales) {
    if (definition == nullptr) return 0.0f;
    const dsp_envelope_definition_t& d = *definition;
    const bool rising = gate && previous_gate == 0;
    const bool falling = !gate && previous_gate != 0;
    previous_gate = gate ? 1 : 0;

    if (retrigger || rising) {
        done = 0;
        const uint64_t first = first_point();
        const uint64_t sustain = sustain_point();
        const bool jump = d.hard_reset != 0 || to == nullptr || (sustain != 0 && first == sustain);
        begin_segment(first, jump);
        return compute(gate, time_scales);
    }
    if (falling && sustain_point() != 0) {
        begin_segment(sustain_point(), false);
        return compute(gate, time_scales);
    }
    if (to != nullptr && phase >= 1.0f) {
        // A finished segment lands on the level it was heading for, so every
        // stage reaches its level however short it is.
        level = *to;
        const uint64_t next = next_point(current);
        if (next >= point_count()) {
            from = nullptr;
            to = nullptr;
            done = 1;
            level = d.end_level;
            return level;
        }
        begin_segment(next, false);
    }
    return compute(gate, time_scales);
}
