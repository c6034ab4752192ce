// Times. Each reads its byte through the same table and position rule as the
// kernel that plays it, so the time shown is the time the sound takes.
#include <cmath>

#include "patch/format/metapatch_format.h"
#include "patch/format/metapatch_format_text.h"
#include "synth/tables/dsp_dynamics_tables.h"
#include "synth/tables/dsp_envelope_tables.h"
#include "synth/tables/dsp_smoother_tables.h"

namespace {

constexpr double SLOW_ENVELOPE_STRETCH = 8.0;
// Segments this short are as good as a jump.
constexpr double ENVELOPE_INSTANT_MS = 2.0;
// Glide times from this byte on are shown in seconds.
constexpr unsigned GLIDE_SECONDS_FROM = 99;

// An envelope segment of time value t (0..1) lasts 1 / increment chunks, one
// millisecond each.
double envelope_ms(float t) { return 1.0 / double(dsp_envelope_increment_at(t)); }

int envelope_text(char* buf, size_t size, double ms) {
    if (ms <= ENVELOPE_INSTANT_MS) return metapatch_format_print(buf, size, "0 ms");
    return metapatch_format_seconds(buf, size, ms / 1000.0);
}

int dynamics_time(char* buf, size_t size, const std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE>& table,
                  unsigned char b) {
    const float position = dsp_dynamics_time_position(metapatch_format_value(b));
    return metapatch_format_dynamics_time(buf, size, dsp_table_read(table, position));
}

} // namespace

METAPATCH_FORMATTER(envelope_time) {
    return envelope_text(buf, size, envelope_ms(dsp_param_unit_of(metapatch_format_value(value))));
}

METAPATCH_FORMATTER(slow_envelope_time) {
    return envelope_text(buf, size, SLOW_ENVELOPE_STRETCH * envelope_ms(dsp_param_unit_of(metapatch_format_value(value))));
}

// The LFO's fade envelope runs over |bipolar value|, rising for values at or
// above the centre and falling below it.
METAPATCH_FORMATTER(lfo_fade) {
    const float c = dsp_param_bipolar_of(metapatch_format_value(value));
    const int n = metapatch_format_print(buf, size, c >= 0.0f ? "Fade-in " : "Fade-out ");
    const size_t used = n > 0 && size_t(n) < size ? size_t(n) : size;
    const int m = envelope_text(buf == nullptr ? nullptr : buf + used, size - used, envelope_ms(std::fabs(c)));
    return n + m;
}

METAPATCH_FORMATTER(delay_time) {
    return metapatch_format_delay(buf, size, double(dsp_delay_time_seconds(metapatch_format_value(value))));
}

METAPATCH_FORMATTER(chorus_time) {
    return metapatch_format_delay(buf, size, double(dsp_chorus_time_seconds(metapatch_format_value(value))));
}

METAPATCH_FORMATTER(chorus_modulation_amount) {
    return metapatch_format_delay(buf, size, double(dsp_chorus_modulation_seconds(metapatch_format_value(value))));
}

METAPATCH_FORMATTER(pitch_shifter_time) {
    return metapatch_format_seconds(buf, size, double(dsp_pitch_shifter_time_seconds(metapatch_format_value(value))));
}

METAPATCH_FORMATTER(glide_time) {
    const unsigned b = metapatch_format_byte(value);
    const double seconds = double(dsp_smoother_table_seconds[b]);
    if (b < GLIDE_SECONDS_FROM) return metapatch_format_print(buf, size, "%.0f ms", seconds * 1000.0);
    return metapatch_format_print(buf, size, "%.3f s", seconds);
}

METAPATCH_FORMATTER(smooth_rise_fall) {
    const float position = DSP_SLEW_LIMITER_POSITION_MAX * dsp_param_unit_of(metapatch_format_value(value));
    return metapatch_format_seconds(buf, size, double(dsp_table_read(dsp_slew_limiter_table_seconds, position)));
}

METAPATCH_FORMATTER(compressor_attack_time) {
    return metapatch_format_dynamics_time(buf, size, dsp_compressor_attack_seconds(metapatch_format_value(value)));
}

METAPATCH_FORMATTER(compressor_release_time) {
    return dynamics_time(buf, size, dsp_compressor_table_release_seconds, value);
}
METAPATCH_FORMATTER(noise_gate_attack_time) {
    return dynamics_time(buf, size, dsp_noise_gate_table_attack_seconds, value);
}
METAPATCH_FORMATTER(noise_gate_hold_time) { return dynamics_time(buf, size, dsp_noise_gate_table_hold_seconds, value); }
METAPATCH_FORMATTER(noise_gate_release_time) {
    return dynamics_time(buf, size, dsp_noise_gate_table_release_seconds, value);
}

METAPATCH_FORMATTER(debounce_time) {
    return metapatch_format_print(buf, size, "%u ms", metapatch_format_byte(value));
}
