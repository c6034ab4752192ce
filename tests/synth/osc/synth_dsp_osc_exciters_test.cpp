/*
 * Checks the strike, wind and bow exciters as rendered sound, and the sample data, filter tables
 * and low-pass code directly. The strikes lie end to end in one array of signed bytes, with a
 * boundary table marking where each begins, and several tests compare output or loudness against
 * those bytes. Tests that involve noise set the random seed before building their rig. The last
 * test switches the shared sample pointers to decoded copies and has to switch them back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "osc_rig.h"
#include "patch/types/metapatch_types.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/osc/tables/dsp_exciter_samples.h"
#include "synth/osc/tables/dsp_exciter_tables.h"

namespace {

constexpr unsigned STRIKE_TIMBRE = 1, STRIKE_MALLET = 2, STRIKE_TRIGGER = 3;
// Length in samples of the strike at index 8; the table of lengths further down has to agree with
// it.
constexpr size_t NINTH_STRIKE = 7169;

// Share of the power above `hz`: unlike a magnitude-weighted centroid it is
// not swayed by the flat floor of 8-bit quantisation.
double power_above(const std::vector<float>& x, double hz) {
    const std::vector<double> mag = signal_spectrum(x.data(), x.size());
    const double bin_hz = 48000.0 / double(x.size());
    double above = 0.0, total = 0.0;
    // Bin 0 is left out, so an offset in the recorded bytes counts neither as low nor as high.
    for (size_t k = 1; k < mag.size(); ++k) {
        total += mag[k] * mag[k];
        if (double(k) * bin_hz >= hz) above += mag[k] * mag[k];
    }
    return above / total;
}

// Reads entry k + 1, so the boundary table needs one entry more than there are strikes: k = 8 uses
// entry 9, the end of the data.
size_t strike_length(unsigned k) { return size_t(sample_boundaries[k + 1] - sample_boundaries[k]); }

// Renders from the very first sample of a new rig, so index 0 of the result is the onset of the
// strike. The bytes and level are set before that first render because the strike begins there.
std::vector<float> strike(unsigned char mallet, unsigned char timbre, size_t samples, float level = 1.0f) {
    auto rig = make_osc_rig(metapatch_type_osc_type_strike);
    rig->bytes[STRIKE_TIMBRE] = timbre;
    rig->bytes[STRIKE_MALLET] = mallet;
    rig->bytes[STRIKE_TRIGGER] = 26; // no trigger source: only the start strikes
    rig->record.level = level;
    return rig->render(samples);
}

TEST(osc_strike, mallet_zero_plays_the_ninth_strike_alone_then_falls_silent) {
    const std::vector<float> x = strike(0, 64, NINTH_STRIKE + 4800);
    const int8_t* ninth = sample_data_impl.data() + sample_boundaries[8];
    // Timbre 64 plays the sample at its own speed, so the output is the
    // sample itself under a constant gain.
    const double gain = x[100] / (double(ninth[100]) / 128.0);
    // The gain was taken from sample 100 alone, whose byte must not be zero as it is the divisor,
    // and now has to hold at every 97th sample.
    for (size_t i = 0; i + 1 < NINTH_STRIKE; i += 97)
        ASSERT_NEAR(x[i], gain * double(ninth[i]) / 128.0, 1e-5) << "sample " << i;
    // Silent output would give a gain of 0 and pass the loop above, so the loudness is checked
    // separately.
    EXPECT_GT(signal_rms(x.data(), 2000), 0.05);
    // Exact zeros show that playback stops at the end of the strike and does not run on into other
    // data.
    for (size_t i = NINTH_STRIKE; i < x.size(); ++i) ASSERT_EQ(x[i], 0.0f) << "sample " << i;
}

TEST(osc_strike, mallet_64_clicks_twice_1129_samples_apart) {
    const std::vector<float> x = strike(64, 64, 4800);
    // Index of the largest magnitude in from..to, with to excluded; on a tie the earliest wins.
    auto loudest = [&](size_t from, size_t to) {
        size_t best = from;
        for (size_t i = from; i < to; ++i)
            if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
        return best;
    };
    // Splitting at 800 gives each click its own window: with the first before 800, a second 1129
    // later falls between 1129 and 1928.
    const size_t first = loudest(0, 800);
    const size_t second = loudest(800, x.size());
    EXPECT_EQ(second - first, 1129u);
    // Some sample is always the loudest in its window, so this makes sure that it is a real click.
    EXPECT_GT(std::fabs(x[second]), 0.1);
}

// Each regime: silent at level 0, and sounding within full scale at level 1.
TEST(osc_strike, every_regime_follows_the_level) {
    for (unsigned char mallet : {0, 20, 42, 43, 64, 84, 85, 110, 127}) {
        const std::vector<float> loud = strike(mallet, 64, 48000);
        const double peak = signal_peak(loud.data(), loud.size());
        EXPECT_GT(peak, 0.01) << "mallet " << int(mallet);
        EXPECT_LE(peak, 1.5) << "mallet " << int(mallet);
        // Same bytes and length as the loud render, so the level alone accounts for the silence.
        const std::vector<float> quiet = strike(mallet, 64, 48000, 0.0f);
        EXPECT_EQ(signal_peak(quiet.data(), quiet.size()), 0.0) << "mallet " << int(mallet);
    }
}

TEST(osc_strike, a_trigger_byte_above_25_leaves_only_the_start) {
    auto rig = make_osc_rig(metapatch_type_osc_type_strike);
    rig->bytes[STRIKE_MALLET] = 64;
    rig->bytes[STRIKE_TRIGGER] = 26;
    // Every trigger is raised, so the quiet that follows can only come from byte 26 selecting none
    // of them.
    for (unsigned char& t : rig->triggers) t = 1;
    rig->render(4800); // the start's two clicks
    const std::vector<float> later = rig->render(4800);
    EXPECT_LT(signal_peak(later.data(), later.size()), 1e-4);
    // The triggers are not raised again: changing this byte alone lets them through, which shows
    // that they were still pending during the quiet render.
    rig->bytes[STRIKE_TRIGGER] = 5;
    const std::vector<float> struck = rig->render(4800);
    EXPECT_GT(signal_peak(struck.data(), struck.size()), 0.1);
}

// From the hardest stick (the first) to the softest mallet (the last): every
// strike is an impact that dies away to nothing, and hard ones are brighter.
TEST(osc_strike, the_strikes_are_impacts_from_stick_to_soft_mallet) {
    EXPECT_EQ(sample_boundaries[DSP_STRIKE_SAMPLES], DSP_STRIKE_SAMPLE_BYTES);
    // These add up to 62729 bytes. The shortest, 1537, still leaves room for the 1024 samples
    // analysed below.
    const size_t lengths[DSP_STRIKE_SAMPLES] = {8193, 1537, 5121, 15873, 10241, 5633, 4353, 4609, 7169};
    std::vector<double> bright;
    for (unsigned k = 0; k < DSP_STRIKE_SAMPLES; ++k) {
        ASSERT_EQ(strike_length(k), lengths[k]);
        const int8_t* s = sample_data_impl.data() + sample_boundaries[k];
        const size_t n = strike_length(k);
        std::vector<float> x(n);
        for (size_t i = 0; i < n; ++i) x[i] = float(s[i]) / 128.0f;
        // Head and tail scale with the strike: 153 samples each for the shortest, 1587 for the
        // longest.
        const size_t tenth = n / 10;
        const double head = signal_rms(x.data(), tenth);
        const double tail = signal_rms(x.data() + n - tenth, tenth);
        EXPECT_GT(signal_peak(x.data(), tenth), 0.8) << "strike " << k;
        // -25 dB means that the last tenth has less than about 6% of the amplitude of the first.
        EXPECT_LT(signal_db(tail / head), -25.0) << "strike " << k;
        // Ending on zero lets playback stop without a step, which would be heard as a click.
        EXPECT_EQ(s[n - 1], 0) << "strike " << k;
        // Equal windows for all strikes keep the shares comparable; at 1024 samples a bin is
        // 46.875 Hz wide, so 1500 Hz is bin 32.
        std::vector<float> start(x.begin(), x.begin() + 1024);
        bright.push_back(power_above(start, 1500.0));
    }
    // The first three strikes are each compared with the last three; the middle three may fall
    // anywhere in between.
    for (unsigned k = 0; k < 3; ++k)
        for (unsigned soft = 6; soft < DSP_STRIKE_SAMPLES; ++soft)
            EXPECT_GT(bright[k], 3.0 * bright[soft]) << "strike " << k << " against " << soft;
}

TEST(osc_wind, breath_noise_is_broadband_and_the_level_fades_it_out) {
    std::vector<float> noise(DSP_NOISE_SAMPLE_BYTES);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = float(noise_sample_impl[i]) / 128.0f;
    // An RMS of 30 byte steps, about 0.234, with a tolerance of roughly 2.6 steps either way.
    EXPECT_NEAR(signal_rms(noise.data(), noise.size()), 30.0 / 128.0, 0.02);
    // A broad band: much above 500 Hz, little above 8 kHz.
    const std::vector<float> head(noise.begin(), noise.begin() + 32768);
    EXPECT_GT(power_above(head, 500.0), 0.7);
    // Together with the line above, this leaves more than half of the power between 500 Hz and 8
    // kHz.
    EXPECT_LT(power_above(head, 8000.0), 0.2);

    dsp_random_seed(7);
    auto rig = make_osc_rig(metapatch_type_osc_type_wind);
    rig->bytes[1] = 64;
    rig->bytes[2] = 64;
    rig->bytes[3] = 64;
    const std::vector<float> on = rig->render(24000);
    EXPECT_GT(signal_rms(on.data() + 12000, 12000), 0.02);
    rig->record.level = 0.0f;
    rig->render(24000); // the gain and the diffuser die away
    const std::vector<float> off = rig->render(4800);
    // The sound decays towards zero and is not cut, so the test uses a tiny bound where the strike
    // tests ask for exact zeros.
    EXPECT_LT(signal_peak(off.data(), off.size()), 1e-6);
}

// Timbre brightens both noise exciters.
TEST(osc_exciters, timbre_brightens_bow_and_wind) {
    for (unsigned char type : {metapatch_type_osc_type_bow, metapatch_type_osc_type_wind}) {
        auto bright = [&](unsigned char timbre) {
            // Reseeding on each call starts both timbres from the same random sequence, so the
            // noise itself does not favour one of them.
            dsp_random_seed(3);
            auto rig = make_osc_rig(type);
            rig->bytes[1] = timbre;
            rig->bytes[2] = 89;
            rig->bytes[3] = 64;
            const std::vector<float> x = rig->render(24000 + 16384);
            return power_above(std::vector<float>(x.begin() + 24000, x.end()), 2000.0);
        };
        EXPECT_GT(bright(120), 2.0 * bright(20)) << int(type);
    }
}

TEST(osc_exciters, filter_tables_meet_their_endpoints) {
    EXPECT_NEAR(lut_approx_svf_g[0], 0.0021f, 0.0001f);
    EXPECT_NEAR(lut_approx_svf_g[256], 1.742f, 0.02f);
    // The h figures fit 1 / (1 + g * (g + 2)): at the top, g = 1.742 gives 1 / 7.52, about 0.133.
    // The g and h tables therefore have to change together.
    EXPECT_NEAR(lut_approx_svf_h[0], 0.9958f, 0.0001f);
    EXPECT_NEAR(lut_approx_svf_h[256], 0.133f, 0.002f);
    EXPECT_NEAR(lut_approx_svf_gain[0], 630.0f, 0.01f);
    EXPECT_NEAR(lut_approx_svf_gain[256], 1.467f, 0.001f);
    // Strict comparisons: a flat step between neighbouring entries fails too.
    for (unsigned k = 1; k < DSP_SVF_LUT_SIZE; ++k) {
        EXPECT_GT(lut_approx_svf_g[k], lut_approx_svf_g[k - 1]);
        EXPECT_LT(lut_approx_svf_gain[k], lut_approx_svf_gain[k - 1]);
    }
    // Index 128 means no transposition and each index is a semitone, so 140 is an octave up. The
    // 128.5 below checks that fractions are honoured.
    EXPECT_FLOAT_EQ(lut_pitch_ratio_high[128], 1.0f);
    EXPECT_NEAR(lut_pitch_ratio_high[140], 2.0f, 1e-5f);
    EXPECT_NEAR(dsp_pitch_ratio(128.5f), std::exp2(0.5 / 12.0), 1e-5);
}

// The block form of the exciters' low-pass regroups the sums, so it may
// differ from the sample-by-sample recursion by rounding: it must stay below
// -100 dB of full scale at every cutoff, with the state carried across
// chunks and calls that do not end on a whole block.
TEST(osc_exciters, the_block_low_pass_follows_the_recursion_within_rounding) {
    constexpr float TOLERANCE = 1e-5f;
    constexpr unsigned CHUNKS = 400;
    const struct {
        unsigned index;
        unsigned count; // samples per call
    } cases[] = {{0, 48}, {1, 48}, {64, 48}, {128, 48}, {200, 48}, {256, 48}, {0, 45}, {170, 13}};
    for (const auto& c : cases) {
        std::mt19937 rng(c.index);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        dsp_exciter_svf_block block;
        block.prepare(c.index, 2.0f);
        dsp_exciter_svf reference;
        // The block filter's state lives here with the caller, while the reference keeps its own.
        // Both are declared outside the chunk loop so that they carry over from call to call.
        float s1 = 0.0f, s2 = 0.0f, worst = 0.0f, peak = 0.0f;
        std::vector<float> a(c.count), b(c.count);
        for (unsigned k = 0; k < CHUNKS; ++k) {
            // A held offset, as the bow's polarity gives, then silence.
            const float offset = k < CHUNKS / 2 ? (k / 40 % 2 ? 0.5f : -0.5f) : 0.0f;
            // Both filters work in place, so each gets its own copy of the same input. Chunks 0 to
            // 199 add an offset that flips sign every 40, 200 to 299 are noise alone, and from 300
            // on the input is zero while the states decay.
            for (unsigned i = 0; i < c.count; ++i) a[i] = b[i] = k < CHUNKS * 3 / 4 ? offset + 0.5f * d(rng) : 0.0f;
            reference.lowpass(a.data(), c.count, lut_approx_svf_g[c.index], lut_approx_svf_h[c.index], 2.0f);
            block.lowpass(b.data(), c.count, s1, s2);
            for (unsigned i = 0; i < c.count; ++i) {
                worst = std::max(worst, std::fabs(a[i] - b[i]));
                peak = std::max(peak, std::fabs(a[i]));
            }
        }
        EXPECT_LE(worst, TOLERANCE) << c.index << " " << c.count;
        // Two silent outputs would agree perfectly, so the reference must have produced a signal.
        EXPECT_GT(peak, 0.1f) << c.index;
    }
}

TEST(osc_exciters, the_decoded_copies_are_selected_and_released) {
    // Requires the built-in data to be selected at the start, so an earlier test must not leave
    // the decoded copies in use.
    EXPECT_EQ(sample_data.load(), sample_data_impl.data());
    dsp_compressed_data_use(true);
    EXPECT_NE(sample_data.load(), sample_data_impl.data());
    // The decoded noise shares one buffer with the decoded strikes, at a fixed offset, so both
    // pointers have to move together.
    EXPECT_EQ(noise_sample.load(), sample_data.load() + DSP_DECODED_NOISE_OFFSET);
    dsp_compressed_data_use(false);
    EXPECT_EQ(sample_data.load(), sample_data_impl.data());
    EXPECT_EQ(noise_sample.load(), noise_sample_impl.data());
}

} // namespace
