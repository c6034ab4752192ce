// Rates of the LFOs and the periods of the slow LFO, from the increments the
// kernel adds per chunk.
#include "patch/format/metapatch_format.h"
#include "patch/format/metapatch_format_text.h"
#include "synth/tables/dsp_lfo_tables.h"

namespace {

// Rates from here on repeat at least once a second.
constexpr double EVERY_SECOND_FROM_HZ = 0.992126;
// Also serves as the number of minutes in an hour when the slow LFO's minutes are reduced below.
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int SECONDS_PER_HOUR = 3600;
constexpr int HOURS_PER_DAY = 24;

// Takes the rate through table position and increment to hertz. The LFO and chorus formatters
// differ only in how they turn the byte into a rate.
int rate_text(char* buf, size_t size, float rate) {
    const uint32_t increment = dsp_lfo_increment_at(dsp_lfo_increments, dsp_lfo_position(rate));
    return metapatch_format_frequency(buf, size, dsp_lfo_increment_hz(increment));
}

} // namespace

METAPATCH_FORMATTER(lfo_rate) { return rate_text(buf, size, dsp_lfo_rate_of(metapatch_format_value(value))); }

METAPATCH_FORMATTER(chorus_rate) { return rate_text(buf, size, dsp_chorus_rate_of(metapatch_format_value(value))); }

METAPATCH_FORMATTER(slow_lfo_period) {
    const float rate = dsp_slow_lfo_rate_of(metapatch_format_value(value));
    const uint32_t increment = dsp_lfo_increment_at(dsp_lfo_slow_increments, dsp_lfo_position(rate));
    // A zero increment never completes a cycle and has no period, so it must return before the
    // division.
    if (increment == 0) return metapatch_format_print(buf, size, "(disabled)");
    const double hz = dsp_lfo_increment_hz(increment);
    if (hz >= EVERY_SECOND_FROM_HZ) return metapatch_format_print(buf, size, "Every second");
    const double period = 1.0 / hz;
    const int hours = int(period / SECONDS_PER_HOUR);
    // A period of 5400 s holds 90 minutes, which leaves 30 beside the 1 hour: "Every 1h 30m".
    const int minutes = int(period / SECONDS_PER_MINUTE) % SECONDS_PER_MINUTE;
    // Tested before the general hours form, which would otherwise print "Every 24h" with the
    // minutes.
    if (hours == HOURS_PER_DAY) return metapatch_format_print(buf, size, "Every day");
    if (hours > 0) return metapatch_format_print(buf, size, "Every %dh %dm", hours, minutes);
    // Hours are 0 from here on, so no whole minutes means a period under 60 s, such as "Every
    // 12.50s".
    if (minutes == 0) return metapatch_format_print(buf, size, "Every %.2fs", period);
    // 150 s leaves 30 beside 2 minutes: "Every 2m 30s". Fractions of a second are dropped.
    const int seconds = int(period) % SECONDS_PER_MINUTE;
    return metapatch_format_print(buf, size, "Every %dm %ds", minutes, seconds);
}
