// Shared pieces of the value formatters: safe printing, the byte ranges every
// formatter reads and the few text forms that several value types share.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "synth/dsp_param.h"
#include "synth/tables/dsp_param_scales.h"

// snprintf that treats a null buffer as one of size 0, so a caller may ask for
// the length alone; the text is cut to fit and always NUL-terminated.
__attribute__((format(printf, 3, 4))) inline int metapatch_format_print(char* buf, size_t size, const char* format,
                                                                        ...) {
    if (buf == nullptr) size = 0;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, size, format, args);
    va_end(args);
    return n;
}

// The byte as the engine reads it: above 127 it is 127.
constexpr unsigned metapatch_format_byte(unsigned char b) { return b < 127 ? b : 127u; }
constexpr float metapatch_format_value(unsigned char b) { return float(metapatch_format_byte(b)); }

// offset + b x per_step, with 127 giving exactly `top`.
constexpr float metapatch_format_linear(unsigned char b, float per_step, float offset, float top) {
    return dsp_scale_to_top(metapatch_format_value(b), per_step, offset, top);
}

inline int metapatch_format_percent(char* buf, size_t size, float percent) {
    return metapatch_format_print(buf, size, "%.0f%%", double(percent));
}

// "%.3f s" from one second, else whole milliseconds.
inline int metapatch_format_seconds(char* buf, size_t size, double seconds) {
    if (seconds >= 1.0) return metapatch_format_print(buf, size, "%.3f s", seconds);
    return metapatch_format_print(buf, size, "%.0f ms", seconds * 1000.0);
}

// Short delays in more digits: two below 10 ms, one below 100 ms.
inline int metapatch_format_delay(char* buf, size_t size, double seconds) {
    const double ms = seconds * 1000.0;
    if (ms < 10.0) return metapatch_format_print(buf, size, "%.2f ms", ms);
    if (ms < 100.0) return metapatch_format_print(buf, size, "%.1f ms", ms);
    if (ms < 1000.0) return metapatch_format_print(buf, size, "%.0f ms", ms);
    return metapatch_format_print(buf, size, "%.3f s", seconds);
}

// The dynamics stages' times, about three significant digits. The tables hold
// float seconds; the milliseconds are taken in float too, so that a table's
// 0.01 s reads as 10 ms and not as 9.99999 ms.
inline int metapatch_format_dynamics_time(char* buf, size_t size, float seconds) {
    const float ms = seconds * 1000.0f;
    if (seconds >= 1.0f) return metapatch_format_print(buf, size, "%.1f s", double(seconds));
    if (ms >= 100.0f) return metapatch_format_print(buf, size, "%.0f ms", double(ms));
    if (ms >= 10.0f) return metapatch_format_print(buf, size, "%.1f ms", double(ms));
    return metapatch_format_print(buf, size, "%.2f ms", double(ms));
}

inline int metapatch_format_frequency(char* buf, size_t size, double hz) {
    if (hz < 1000.0) return metapatch_format_print(buf, size, "%.2f Hz", hz);
    return metapatch_format_print(buf, size, "%.2f kHz", hz / 1000.0);
}

// A blend of two named shapes, e.g. "Saw/Sqr. 75/25", from the blend fraction.
inline int metapatch_format_blend(char* buf, size_t size, const char* from, const char* to, float fraction) {
    return metapatch_format_print(buf, size, "%s/%s %02.0f/%02.0f", from, to, 100.0 - 100.0 * double(fraction),
                                  100.0 * double(fraction));
}

// The signature of one formatter, for the files that define them.
#define METAPATCH_FORMATTER(id)                                                                       \
    int metapatch_type_##id##_format(char* buf, size_t size, unsigned char value,                     \
                                     [[maybe_unused]] metapatch_param_coords_t coords,                \
                                     [[maybe_unused]] const unsigned char* patch)
