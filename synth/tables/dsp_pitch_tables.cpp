/*
 * Builds the two factors that dsp_pitch_increment multiplies: a frequency per whole note, in
 * cycles per sample, and a correction for the fraction of a semitone.
 */
#include "synth/tables/dsp_pitch_tables.h"

#include "synth/tables/dsp_constexpr_math.h"
#include "synth/tables/dsp_engine_rate.h"

namespace {

constexpr double REFERENCE_HZ = 440.0;
constexpr double REFERENCE_NOTE = 69.0;

constexpr std::array<float, DSP_PITCH_NOTES> make_pitch_frequency() {
    std::array<float, DSP_PITCH_NOTES> t{};
    // Note 69 gives 440 / 48000, about 0.009167, and every 12 notes double it. Entry 128 serves
    // notes clamped to the top.
    for (unsigned k = 0; k < DSP_PITCH_NOTES; ++k)
        t[k] = float(REFERENCE_HZ * dsp_cx::exp2((double(k) - REFERENCE_NOTE) / 12.0) / DSP_ENGINE_RATE);
    return t;
}

constexpr std::array<float, DSP_SUBSEMITONE_STEPS> make_multiplier_subsemitone() {
    std::array<float, DSP_SUBSEMITONE_STEPS> t{};
    // Dividing by 255 makes the last entry a full semitone, 2^(1/12). The reader scales the
    // fraction by 256, so 0.5 picks entry 128, about 0.502 of a semitone.
    for (unsigned k = 0; k < DSP_SUBSEMITONE_STEPS; ++k)
        t[k] = float(dsp_cx::exp2(double(k) / (double(DSP_SUBSEMITONE_STEPS - 1) * 12.0)));
    return t;
}

} // namespace

extern constexpr std::array<float, DSP_PITCH_NOTES> dsp_pitch_frequency = make_pitch_frequency();
extern constexpr std::array<float, DSP_SUBSEMITONE_STEPS> dsp_multiplier_subsemitone = make_multiplier_subsemitone();
