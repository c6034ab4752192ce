#include "synth/tables/dsp_envelope_tables.h"

namespace {

// Segment length in milliseconds (chunks) over t = k / 256: a polynomial that
// runs from 2 ms through the reference lengths (5.787 ms at k = 16, 60.746 at 64,
// 507.199 at 128, 2375.322 at 192, 7864.216 at 255) to 8 s, rising throughout.
constexpr double SHORTEST_MS = 2.0;
constexpr double LONGEST_MS = 8000.0;
constexpr double LENGTH_POLY[] = {37.38405181415111, 287.43627757419995, 1170.4813285094265, 2561.3675521851364,
                                  2963.12534271988,  1025.5921936817049, -47.38669487476773};

constexpr double segment_ms(double t) {
    double acc = 0.0;
    for (int i = int(sizeof LENGTH_POLY / sizeof LENGTH_POLY[0]) - 1; i >= 0; --i) acc = (acc + LENGTH_POLY[i]) * t;
    return SHORTEST_MS + acc;
}

constexpr std::array<float, DSP_ENVELOPE_TABLE_SIZE> make_envelope_increment() {
    std::array<float, DSP_ENVELOPE_TABLE_SIZE> t{};
    t[0] = float(1.0 / SHORTEST_MS);
    for (unsigned k = 1; k < DSP_ENVELOPE_TABLE_STEPS; ++k) t[k] = float(1.0 / segment_ms(double(k) / DSP_ENVELOPE_TABLE_STEPS));
    // The polynomial ends within 1e-4 ms of 8 s; the ends are pinned exactly.
    t[DSP_ENVELOPE_TABLE_STEPS] = float(1.0 / LONGEST_MS);
    t[DSP_ENVELOPE_TABLE_STEPS + 1] = t[DSP_ENVELOPE_TABLE_STEPS];
    return t;
}

} // namespace

extern constexpr std::array<float, DSP_ENVELOPE_TABLE_SIZE> dsp_envelope_increment = make_envelope_increment();
