/*
 * Builds the phase steps of the normal and the slow LFO at compile time, one step per chunk with
 * 2^32 units to a cycle. Both tables are spaced by equal ratios and rise with k.
 * dsp_lfo_increment_at relies on that order, because it subtracts neighbouring entries in unsigned
 * arithmetic.
 */
#include "synth/tables/dsp_lfo_tables.h"

#include "synth/tables/dsp_constexpr_math.h"
#include "synth/tables/dsp_engine_rate.h"

namespace {

constexpr double LFO_LONGEST_S = 15.0;            // slowest cycle
constexpr double LFO_RANGE = 2250.0;           // 150 Hz / (1/15 Hz)
constexpr double SLOW_LFO_LONGEST_S = 86400.0; // one day; the shortest period is one second

constexpr std::array<uint32_t, DSP_LFO_TABLE_SIZE> make_lfo_increments() {
    std::array<uint32_t, DSP_LFO_TABLE_SIZE> t{};
    for (unsigned k = 0; k < DSP_LFO_TABLE_SIZE; ++k) {
        // Halfway, at k = 128, the speedup is the square root of 2250, about 47.4, which gives
        // roughly 3.16 Hz.
        const double speedup = dsp_cx::pow(LFO_RANGE, double(k) / (DSP_LFO_TABLE_SIZE - 1));
        // Runs from 286331 to 644245094. The widest gap between neighbours is about 19.1 million;
        // half of it times 255 still fits in 32 bits, which limits how far LFO_RANGE can grow.
        t[k] = uint32_t(dsp_cx::floor(DSP_LFO_CYCLE * speedup / (LFO_LONGEST_S * DSP_CHUNKS_PER_SECOND)));
    }
    return t;
}

constexpr std::array<uint32_t, DSP_LFO_TABLE_SIZE> make_lfo_slow_increments() {
    std::array<uint32_t, DSP_LFO_TABLE_SIZE> t{};
    for (unsigned k = 0; k < DSP_LFO_TABLE_SIZE; ++k) {
        const double period = dsp_cx::pow(SLOW_LFO_LONGEST_S, 1.0 - double(k) / (DSP_LFO_TABLE_SIZE - 1));
        // Rounding down matters most at the slow end: 49.7 becomes 49, so the longest cycle lasts
        // a little over a day.
        t[k] = uint32_t(dsp_cx::floor(DSP_LFO_CYCLE / (DSP_CHUNKS_PER_SECOND * period)));
    }
    return t;
}

} // namespace

extern constexpr std::array<uint32_t, DSP_LFO_TABLE_SIZE> dsp_lfo_increments = make_lfo_increments();
extern constexpr std::array<uint32_t, DSP_LFO_TABLE_SIZE> dsp_lfo_slow_increments = make_lfo_slow_increments();
