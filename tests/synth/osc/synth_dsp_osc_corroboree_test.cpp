/*
 * Renders the corroboree oscillator and checks levels only: exact silence without breath, a
 * bounded peak once the drive is high enough, and noise that grows with the breath. One helper
 * sets up every case from a fixed random seed and a new rig, so the cases can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "osc_rig.h"
#include "patch/types/metapatch_types.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"

namespace {

constexpr unsigned BYTE_DRIVE = 4, BYTE_RESONANCE = 5;

std::vector<float> corroboree(float level, unsigned char drive, unsigned char resonance, float note, size_t n) {
    // Seeded before the rig is built, so that random draws during building or rendering repeat
    // from run to run.
    dsp_random_seed(11);
    auto rig = make_osc_rig(metapatch_type_osc_type_corroboree, note);
    rig->bytes[BYTE_DRIVE] = drive;
    rig->bytes[BYTE_RESONANCE] = resonance;
    rig->record.level = level;
    rig->record.audible = level > 0.0f;
    return rig->render(n);
}

TEST(osc_corroboree, level_zero_is_silent) {
    for (unsigned char drive : {0, 64, 127}) {
        const std::vector<float> x = corroboree(0.0f, drive, 127, 60.0f, 9600);
        EXPECT_EQ(signal_peak(x.data(), x.size()), 0.0) << int(drive);
    }
}

TEST(osc_corroboree, drive_35_and_above_stays_within_0_157) {
    for (unsigned char drive : {35, 64, 100, 127})
        for (unsigned char resonance : {0, 64, 127})
            for (float note : {24.0f, 60.0f, 100.0f}) {
                const std::vector<float> x = corroboree(1.0f, drive, resonance, note, 48000);
                EXPECT_LE(signal_peak(x.data(), x.size()), 0.157)
                    << "drive " << int(drive) << " resonance " << int(resonance) << " note " << note;
            }
    // Below it the gain is higher: the figure is the clipper's, not silence.
    const std::vector<float> soft = corroboree(1.0f, 0, 127, 60.0f, 48000);
    EXPECT_GT(signal_peak(soft.data(), soft.size()), 0.157);
}

TEST(osc_corroboree, the_noise_swells_with_the_breath) {
    double previous = 0.0;
    for (float level : {0.2f, 0.5f, 1.0f}) {
        const std::vector<float> x = corroboree(level, 0, 64, 60.0f, 24000);
        // Measures the second quarter of a second, leaving out the onset.
        const double rms = signal_rms(x.data() + 12000, 12000);
        // The first pass compares with 0 and only asks for some sound; after that each level must
        // be 1.5 times the last, so full breath ends at least 2.25 times as loud as 0.2.
        EXPECT_GT(rms, 1.5 * previous) << level;
        previous = rms;
    }
}

} // namespace
