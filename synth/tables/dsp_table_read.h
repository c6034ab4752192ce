// Linear interpolation in a lookup table whose last entry repeats the one
// before it, so that the top position (N - 2) can read entries i and i + 1.
#pragma once

#include <array>
#include <cstddef>

template <class T, size_t N>
constexpr T dsp_table_read(const std::array<T, N>& table, float position) {
    static_assert(N >= 2, "a table needs a guard entry");
    constexpr float top = float(N - 2);
    if (!(position > 0.0f)) position = 0.0f; // also catches NaN
    if (position > top) position = top;
    const size_t i = static_cast<size_t>(position);
    return table[i] + (table[i + 1] - table[i]) * T(position - float(i));
}
