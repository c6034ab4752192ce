/*
 * Checks the pitch, level, ringing and stability of the SVF and ladder filters, the comb filter
 * and the filter bank. Most tests write parameter bytes and a played note into a rig, build it,
 * record its impulse response and search that response for a peak, dip or crossing near the
 * expected frequency. Expected values come from the editor's own text formatter or from
 * equal-tempered note frequencies. Bytes and pitch go in before the build whose response is
 * measured. The sweep test feeds the effect chunk by chunk instead, and the short-period comb test
 * calls the comb routine directly against a local reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fx_response.h"
#include "patch/format/metapatch_format.h"
#include "support/signal_analysis.h"
#include "synth/fx/filters/synth_dsp_fx_filter.h"

namespace {

// Half power in decibels, 10 * log10(1/2). Cascaded one-pole stages add up in dB, so four of them
// give 4 * -3.0103 = -12.04 dB at the cutoff.
constexpr double BUTTERWORTH_CORNER_DB = -3.0103;

// The cutoff the editor shows for a byte.
double shown_cutoff_hz(unsigned char b) {
    char text[64];
    // The expected frequency is parsed back from the displayed text, so a change to either the
    // formatter or the filter's cutoff curve shows up as a mismatch. Any rounding in the text
    // counts against the tolerances below.
    metapatch_type_filter_cutoff_format(text, sizeof text, b, metapatch_param_coords_t{}, nullptr);
    return fx_parse_hz(text);
}

// Fully wet, so the measured response is the filter's own with no dry signal mixed in. Key follow
// sits at its centre, 64, where the played note does not shift the cutoff. The rig comes back
// already built.
std::unique_ptr<fx_rig> filter_rig(unsigned char type, unsigned char mode, unsigned char cutoff, unsigned char resonance) {
    auto rig = make_fx_rig(type);
    rig->bytes[SYNTH_DSP_FX_FILTER_BYTE_DRY_WET] = 127;
    rig->bytes[SYNTH_DSP_FX_FILTER_BYTE_MODE] = mode;
    rig->bytes[SYNTH_DSP_FX_FILTER_BYTE_CUTOFF] = cutoff;
    rig->bytes[SYNTH_DSP_FX_FILTER_BYTE_RESONANCE] = resonance;
    rig->bytes[SYNTH_DSP_FX_FILTER_BYTE_KEYFOLLOW] = 64;
    rig->build();
    return rig;
}

const unsigned char CUTOFFS[] = {30, 64, 100, 124};

// Where the response is measured to cross, peak or dip, for each mode.
enum class measure_t { crossing, peak, dip };
// For peak and dip cases db is not read; only the frequency of the extreme is compared.
struct mode_case_t {
    unsigned char mode;
    const char* name;
    measure_t measure;
    double db; // the level at the cutoff, for crossings
};

// Each response at resonance 0 passes the cutoff where the formatter says.
void expect_cutoffs(unsigned char type, const std::vector<mode_case_t>& modes, float amplitude) {
    for (const mode_case_t& m : modes) {
        for (unsigned char b : CUTOFFS) {
            auto rig = filter_rig(type, m.mode, b, 0);
            // 32,768 samples are about 0.68 s at 48 kHz, which puts the spectrum lines roughly 1.5
            // Hz apart.
            const std::vector<float> h = fx_impulse_response(*rig, 1 << 15, amplitude);
            const double fc = shown_cutoff_hz(b);
            // The search stays within a factor of three of the cutoff so that a distant feature is
            // not picked up. The cap keeps it under the 24 kHz Nyquist limit and takes effect for
            // cutoffs above about 7.8 kHz.
            const double lo = fc / 3.0, hi = std::fmin(fc * 3.0, 23500.0);
            double measured;
            if (m.measure == measure_t::crossing)
                measured = fx_crossing_hz(h, m.db, lo, hi);
            else
                measured = fx_extreme_hz(h, lo, hi, m.measure == measure_t::peak);
            // Comparing the ratio makes the tolerance relative: 2% is 20 Hz at 1 kHz and 200 Hz at
            // 10 kHz.
            EXPECT_NEAR(measured / fc, 1.0, 0.02) << m.name << " cutoff byte " << int(b) << " shown " << fc;
        }
    }
}

TEST(SynthDspFxFilterSvf, EveryModeMeetsTheCutoffTheEditorShows) {
    expect_cutoffs(metapatch_type_fx_type_filter_svf,
                   {{0, "low-pass", measure_t::crossing, BUTTERWORTH_CORNER_DB},
                    {1, "band-pass", measure_t::peak, 0.0},
                    {2, "high-pass", measure_t::crossing, BUTTERWORTH_CORNER_DB},
                    {3, "notch", measure_t::dip, 0.0}},
                   1.0f);
}

TEST(SynthDspFxFilterLadder, EveryModeMeetsTheCutoffTheEditorShows) {
    // Each of the ladder's one-pole stages is 3 dB down at the cutoff. The
    // loop's soft clip is linear for a small impulse.
    expect_cutoffs(metapatch_type_fx_type_filter_ladder,
                   {{0, "lp6", measure_t::crossing, BUTTERWORTH_CORNER_DB},
                    {1, "lp12", measure_t::crossing, 2 * BUTTERWORTH_CORNER_DB},
                    {3, "lp24", measure_t::crossing, 4 * BUTTERWORTH_CORNER_DB},
                    {4, "hp6", measure_t::crossing, BUTTERWORTH_CORNER_DB},
                    {7, "hp24", measure_t::crossing, 4 * BUTTERWORTH_CORNER_DB},
                    {8, "bp12", measure_t::peak, 0.0},
                    {10, "notch", measure_t::dip, 0.0}},
                   1e-3f);
}

TEST(SynthDspFxFilterSvf, ResonanceRaisesAPeakAtTheCutoff) {
    struct case_t {
        unsigned char resonance;
        double min_db, max_db; // peak over the pass band
    };
    // At resonance 0 the pass band must be flat within 0.01 dB, so both limits sit around zero.
    for (const case_t c : {case_t{0, -0.01, 0.01}, case_t{64, 2.0, 4.0}, case_t{127, 26.0, 30.0}}) {
        auto rig = filter_rig(metapatch_type_fx_type_filter_svf, 0, 64, c.resonance);
        const std::vector<float> h = fx_impulse_response(*rig, 1 << 15);
        const double fc = shown_cutoff_hz(64);
        const double peak = fx_extreme_hz(h, 20.0, fc * 3.0);
        // The level at 20 Hz stands for the pass band, so an overall gain cancels out and only the
        // height of the peak is left.
        const double over = fx_response_db(h, peak) - fx_response_db(h, 20.0);
        EXPECT_GE(over, c.min_db) << int(c.resonance);
        EXPECT_LE(over, c.max_db) << int(c.resonance);
        // A two-pole low-pass peaks below its cutoff by an amount that shrinks as resonance grows.
        // At a peak near 28 dB the shift is well under 0.1%, so only this case can be held to the
        // cutoff itself.
        if (c.resonance == 127) {
            EXPECT_NEAR(peak / fc, 1.0, 0.02);
        }
    }
}

TEST(SynthDspFxFilterLadder, ResonanceRaisesAPeakAndSelfOscillatesAtTheTop) {
    const double fc = shown_cutoff_hz(64);
    for (unsigned char resonance : {0, 64, 110}) {
        // Mode 3 is the lp24 response. The small impulse on the next line keeps the loop in its
        // linear range, so the measured peak does not depend on the clip.
        auto rig = filter_rig(metapatch_type_fx_type_filter_ladder, 3, 64, resonance);
        const std::vector<float> h = fx_impulse_response(*rig, 1 << 15, 1e-3f);
        const double peak = fx_extreme_hz(h, 20.0, fc * 3.0);
        const double over = fx_response_db(h, peak) - fx_response_db(h, 20.0);
        if (resonance == 0) {
            EXPECT_LT(over, 0.01);
        } else if (resonance == 64) {
            // A moderate loop gain peaks below the cutoff, as an analog ladder does.
            EXPECT_GT(over, 1.0);
            EXPECT_GT(peak / fc, 0.75);
            EXPECT_LT(peak / fc, 1.0);
        } else {
            EXPECT_GT(over, 8.0);
            EXPECT_NEAR(peak / fc, 1.0, 0.05);
        }
    }
    // At the top it rings on after a kick, bounded by the loop's clip, near
    // the cutoff.
    auto rig = filter_rig(metapatch_type_fx_type_filter_ladder, 3, 64, 127);
    // One second of input with a single impulse halfway. The same rig then runs two seconds of
    // silence, so whatever comes out is the filter's own state carrying on.
    std::vector<float> kick(48000, 0.0f);
    kick[24000] = 0.5f;
    rig->run(kick);
    const std::vector<float> ring = rig->run(std::vector<float>(96000, 0.0f));
    // The first second of silence is skipped to let the kick's transient pass. A ring that merely
    // decays slowly would have faded further by the last second, while the peak check covers the
    // whole stretch.
    EXPECT_GT(signal_rms(ring.data() + 48000, 48000), 0.05);
    EXPECT_LT(signal_peak(ring.data(), ring.size()), 2.0);
    EXPECT_NEAR(signal_crossing_frequency(ring.data() + 48000, 48000, FX_RATE) / fc, 1.0, 0.1);
}

TEST(SynthDspFxFilter, KeyFollowMovesTheCutoffWithThePlayedNote) {
    struct case_t {
        unsigned char keyfollow;
        float played;
        double octaves; // of the cutoff, from where the byte puts it
    };
    // The expected shift follows the key-follow amount, from -1 at byte 0 to +1 at byte 127, times
    // the distance from note 60 in octaves. Byte 96 is about half, and note 84 is two octaves up,
    // giving one octave.
    const case_t cases[] = {{64, 72.0f, 0.0}, {127, 72.0f, 1.0}, {127, 48.0f, -1.0}, {96, 84.0f, 1.0}, {0, 72.0f, -1.0}};
    for (const case_t& c : cases) {
        auto rig = filter_rig(metapatch_type_fx_type_filter_svf, 0, 64, 0);
        rig->bytes[SYNTH_DSP_FX_FILTER_BYTE_KEYFOLLOW] = c.keyfollow;
        rig->pitch[metapatch_type_pitch_source_pitch] = c.played;
        // filter_rig has already built with key follow at its centre, so the rig is built again
        // after the byte and the note change.
        rig->build();
        const std::vector<float> h = fx_impulse_response(*rig, 1 << 15);
        const double fc = shown_cutoff_hz(64) * std::exp2(c.octaves);
        EXPECT_NEAR(fx_crossing_hz(h, BUTTERWORTH_CORNER_DB, fc / 3.0, fc * 3.0) / fc, 1.0, 0.02) << int(c.keyfollow);
    }
}

// Every filter, at the settings that ring most, under a minute of loud
// noise with its cutoff (or pitch) thrown about by a fast LFO through a
// mapping: finite, bounded, no subnormals.
TEST(SynthDspFxFilter, StableUnderAFastSweptCutoffAtTheWorstSettings) {
    struct case_t {
        unsigned char type;
        std::vector<unsigned char> modes; // byte 3 values to try
        unsigned seconds;
        double bound;
    };
    // The two ladder rows together cover modes 0 to 11. Four of them run the full minute and the
    // other eight run five seconds each.
    const case_t cases[] = {
        {metapatch_type_fx_type_filter_svf, {0, 1, 2, 3}, 60, 40.0},
        {metapatch_type_fx_type_filter_ladder, {3, 7, 9, 11}, 60, 40.0},
        {metapatch_type_fx_type_filter_ladder, {0, 1, 2, 4, 5, 6, 8, 10}, 5, 40.0},
    };
    // One minute of samples equals 60,000 chunks at 1,000 chunks per second. The modulo in the
    // copy below relies on that to stay inside the buffer.
    const std::vector<float> noise = fx_noise(48000 * 60);
    for (const case_t& c : cases) {
        for (unsigned char mode : c.modes) {
            auto rig = filter_rig(c.type, mode, 0x80, 127); // cutoff read from mapping result 0
            rig->bytes[SYNTH_DSP_FX_FILTER_BYTE_KEYFOLLOW] = 127;
            // Note 127 is 67 semitones above note 60, so full key follow pushes the swept cutoff
            // up by a further 5.6 octaves.
            rig->pitch[metapatch_type_pitch_source_pitch] = 127.0f;
            double peak = 0.0;
            bool bad = false;
            for (unsigned chunk = 0; chunk < c.seconds * 1000; ++chunk) {
                // 40 Hz across the whole range, faster than any mapping moves.
                rig->mapping[0] = float(63.5 + 63.5 * std::sin(2.0 * FX_PI * 40.0 * chunk / 1000.0));
                // The effect works in place on main, so fresh noise has to overwrite the previous
                // output before each call.
                std::copy(noise.begin() + (chunk % 60000) * SYNTH_CHUNK, noise.begin() + (chunk % 60000 + 1) * SYNTH_CHUNK,
                          rig->main);
                rig->fx->process(rig->record);
                peak = std::fmax(peak, signal_peak(rig->main, SYNTH_CHUNK));
                // fmax ignores a NaN operand, so the peak alone could hide one. This flag catches
                // it and stays set once raised.
                bad = bad || signal_has_bad_float(rig->main, SYNTH_CHUNK);
            }
            EXPECT_FALSE(bad) << int(c.type) << " mode " << int(mode);
            EXPECT_LT(peak, c.bound) << int(c.type) << " mode " << int(mode);
        }
    }
}

// ---- comb filter ----

std::unique_ptr<fx_rig> comb_rig(float note, unsigned char feedback) {
    // Pitch source 2 reads the note stored in pitch[2], and the centred semitone and fine bytes
    // add no offset, so the comb is tuned to the note passed in.
    auto rig = make_fx_rig(metapatch_type_fx_type_comb_filter);
    rig->bytes[SYNTH_DSP_FX_COMB_BYTE_SEND] = 127;
    rig->bytes[SYNTH_DSP_FX_COMB_BYTE_DRY_WET] = 127;
    rig->bytes[SYNTH_DSP_FX_COMB_BYTE_FEEDBACK] = feedback;
    rig->bytes[SYNTH_DSP_FX_COMB_BYTE_PITCH_SOURCE] = 2;
    rig->bytes[SYNTH_DSP_FX_COMB_BYTE_SEMITONE] = 64;
    rig->bytes[SYNTH_DSP_FX_COMB_BYTE_FINE] = 64;
    rig->pitch[2] = note;
    rig->build();
    return rig;
}

// Equal temperament with note 69 at 440 Hz: note 81 gives 880 Hz and note 60 gives 261.63 Hz.
double note_hz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

TEST(SynthDspFxCombFilter, RingsInTuneAtItsPitch) {
    // These notes give periods that fall between whole samples, such as about 17.68 samples at
    // note 100.5, so tuning within a cent depends on the fractional part of the delay.
    for (float note : {24.0f, 48.0f, 69.0f, 96.0f, 100.5f}) {
        auto rig = comb_rig(note, 127);
        const std::vector<float> h = fx_impulse_response(*rig, 1 << 15);
        const double f = note_hz(note);
        // The window reaches about half a semitone either way, too narrow to take in a
        // neighbouring harmonic.
        const double peak = fx_extreme_hz(h, f * 0.97, f * 1.03);
        EXPECT_NEAR(signal_cents(peak, f), 0.0, 1.0) << note;
        // The harmonics ring too.
        EXPECT_NEAR(signal_cents(fx_extreme_hz(h, 2.94 * f, 3.06 * f), 3.0 * f), 0.0, 2.0) << note;
    }
}

TEST(SynthDspFxCombFilter, FeedbackSetsHowLongItRings) {
    double previous = 0.0;
    // The values must rise, since each tail is compared with the one before it.
    for (unsigned char feedback : {0, 32, 64, 96, 127}) {
        auto rig = comb_rig(60.0f, feedback);
        const std::vector<float> h = fx_impulse_response(*rig, 48000);
        // Note 60 has a period of about 183.5 samples, so skipping 4,800 samples starts the
        // measurement after some 26 repeats.
        const double tail = signal_rms(h.data() + 4800, h.size() - 4800);
        if (feedback == 0) {
            EXPECT_EQ(tail, 0.0);
            EXPECT_NEAR(h[0], 1.0, 1e-4); // the bus alone
        } else {
            EXPECT_GT(tail, previous) << int(feedback);
        }
        previous = tail;
    }
}

TEST(SynthDspFxCombFilter, LowNotesStopAtTheLongestPeriodTheLineHolds) {
    // Note 1 would need 5,543 samples of delay; the line holds 4,096.
    for (float note : {1.0f, 3.0f, 6.0f}) {
        auto rig = comb_rig(note, 127);
        const std::vector<float> h = fx_impulse_response(*rig, 9000);
        // The search starts at 1 to step over the direct impulse at index 0. If no echo is found
        // it ends at 9,000, far from the expected period, and the check fails.
        size_t first = 1;
        while (first < h.size() && std::fabs(h[first]) < 0.1f) ++first;
        // Notes 3 and 6 would need about 4,937 and 4,151 samples, so all three notes exceed the
        // line and the maximum period is the expected value each time.
        const double expected = std::fmin(48000.0 / note_hz(note), double(SYNTH_DSP_FX_COMB_PERIOD_MAX));
        EXPECT_NEAR(double(first), expected, 2.0) << note;
        EXPECT_FALSE(signal_has_bad_float(h.data(), h.size())) << note;
    }
}

// The shortest periods run a reordered sum; against the sample-by-sample
// form it replaced (kept here as the reference), at every feedback, on
// noise and on a tone at the comb's own pitch, which the feedback builds up
// most, the two stay within -100 dB of full scale.
TEST(SynthDspFxCombFilter, ShortPeriodsMatchTheSampleBySampleSumWithinRounding) {
    // Masking replaces a modulo only because the line length is a power of two.
    constexpr unsigned mask = SYNTH_DSP_FX_COMB_LINE - 1;
    // The length must be a multiple of SYNTH_CHUNK, since both forms process whole chunks.
    constexpr size_t length = 48000;
    constexpr double limit = 1e-5; // -100 dB
    const auto noise = [](size_t count) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        std::vector<float> v(count);
        for (float& e : v) e = d(rng);
        return v;
    };
    for (float period : {3.0f, 3.17f, 3.5f, 3.83f, 4.0f, 4.41f, 4.999f}) {
        const synth_dsp_fx_comb_taps_t t = synth_dsp_fx_comb_taps(period);
        // Checks that each period really belongs to the range the short routine serves before
        // comparing anything.
        ASSERT_LT(t.whole, SYNTH_DSP_FX_COMB_SHORT_WHOLE);
        for (float g : {0.0f, 0.5f, 0.9f, SYNTH_DSP_FX_COMB_FEEDBACK_MAX}) {
            // Feedback g raises the power of noise by 1 / (1 - g * g), and this factor undoes it:
            // about 0.436 at g = 0.9.
            const float norm = std::sqrt(1.0f - g * g);
            for (bool tone : {false, true}) {
                // A tone on the comb's pitch builds up by as much as 1 / (1 - g), so its input
                // shrinks as g grows. At g = 0.9 it enters at 0.19, can reach 1.9 in the line and
                // leaves at about 0.83 after norm.
                std::vector<float> x = tone ? fx_sine(48000.0 / period, length, 1.0 - 0.9 * double(g)) : noise(length);
                std::vector<float> line(SYNTH_DSP_FX_COMB_LINE, 0.0f), reference_line = line;
                std::vector<float> out = x, expected = x;
                unsigned position = 0, n = 0;
                for (size_t at = 0; at < length; at += SYNTH_CHUNK) {
                    synth_dsp_fx_comb_short(line.data(), position, t, g, norm, out.data() + at, SYNTH_CHUNK);
                    for (size_t i = at; i < at + SYNTH_CHUNK; ++i) {
                        const float* y = reference_line.data();
                        // Unsigned wrap-around is intended. With n = 0 and whole = 3 the masked
                        // index becomes the line length minus 3, the third sample from the end.
                        const unsigned from = n - t.whole;
                        const float delayed = t.c0 * y[(from + 1) & mask] + t.c1 * y[from & mask] +
                                              t.c2 * y[(from - 1) & mask] + t.c3 * y[(from - 2) & mask];
                        const float v = std::fabs(expected[i] + g * delayed) < DSP_FX_FLUSH_THRESHOLD
                                            ? 0.0f
                                            : expected[i] + g * delayed;
                        // The line keeps the value before norm is applied, so the gain around the
                        // loop stays g; only the output is scaled.
                        reference_line[n & mask] = v;
                        n = (n + 1) & mask;
                        expected[i] = v * norm;
                    }
                }
                double worst = 0.0;
                for (size_t i = 0; i < length; ++i) worst = std::fmax(worst, std::fabs(double(out[i]) - double(expected[i])));
                EXPECT_LT(worst, limit) << period << " " << g << " " << tone;
                // Two silent outputs would agree perfectly, so the reference must also have a real
                // level.
                EXPECT_GT(signal_peak(expected.data(), length), 0.05) << period << " " << g << " " << tone;
                EXPECT_FALSE(signal_has_bad_float(out.data(), length));
                // Both forms must leave the write position at the same place, or the next chunk
                // would read its delay from the wrong samples.
                EXPECT_EQ(position, n);
            }
        }
    }
}

// ---- filter bank ----

std::unique_ptr<fx_rig> bank_rig(float note) {
    // Returned without a build, unlike the other rigs, so each test can set its bands first and
    // must then build. Every band starts at level 0, which leaves only the bands a test raises
    // audible.
    auto rig = make_fx_rig(metapatch_type_fx_type_filter_bank);
    rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_PITCH_SOURCE] = 2;
    rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_DRY_WET] = 127;
    for (unsigned b = 0; b < SYNTH_DSP_FX_FILTER_BANK_BANDS; ++b) {
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_SEMITONE + b] = 64;
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_FINE + b] = 64;
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_RESONANCE + b] = 64;
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_LEVEL + b] = 0;
    }
    rig->pitch[2] = note;
    return rig;
}

TEST(SynthDspFxFilterBank, EachBandPeaksInTuneAtUnityGain) {
    struct case_t {
        unsigned band;
        unsigned char semitone, fine;
        float note;
        double offset; // semitones from the note
    };
    // The offset is the semitone byte minus 64 plus (fine - 64) / 64: byte 76 gives +12, fine 96
    // gives +0.5 and fine 0 gives -1.
    const case_t cases[] = {
        {0, 64, 64, 24.0f, 0.0}, {1, 76, 64, 48.0f, 12.0}, {2, 64, 96, 69.0f, 0.5}, {3, 57, 64, 96.0f, -7.0},
        {0, 64, 0, 60.0f, -1.0},
    };
    for (const case_t& c : cases) {
        auto rig = bank_rig(c.note);
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_SEMITONE + c.band] = c.semitone;
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_FINE + c.band] = c.fine;
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_LEVEL + c.band] = 32;
        rig->build();
        const std::vector<float> h = fx_impulse_response(*rig, 1 << 15);
        const double f = note_hz(c.note + c.offset);
        const double peak = fx_extreme_hz(h, f * 0.8, f * 1.25);
        EXPECT_NEAR(signal_cents(peak, f), 0.0, 1.0) << c.band << " " << c.note;
        EXPECT_NEAR(fx_response_db(h, peak), 0.0, 0.05) << c.band;
    }
}

TEST(SynthDspFxFilterBank, ResonanceNarrowsTheBandAndLevelScalesIt) {
    struct case_t {
        unsigned char resonance, level;
        double gain_db;
    };
    // Gain is the level byte over 32: 32 is unity, 64 doubles to 6.02 dB, and 127 gives 3.97
    // times, close to 11.98 dB. It must hold whatever the resonance.
    for (const case_t c : {case_t{0, 32, 0.0}, case_t{64, 64, 6.02}, case_t{127, 127, 11.98}}) {
        auto rig = bank_rig(60.0f);
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_RESONANCE + 1] = c.resonance;
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_LEVEL + 1] = c.level;
        rig->build();
        const std::vector<float> h = fx_impulse_response(*rig, 1 << 15);
        const double f = note_hz(60.0);
        EXPECT_NEAR(fx_response_db(h, f), c.gain_db, 0.1) << int(c.resonance);
        // The band is 3 dB down at f (sqrt(1 + 1/4Q^2) +- 1/2Q).
        const double q = synth_dsp_fx_filter_bank_q(dsp_param_unit_of(c.resonance));
        // At Q = 1 the upper edge lies at 1.618 f, and at Q = 10 at about 1.051 f. The search
        // below starts at f, so it finds this edge and not the lower one.
        const double upper = f * (std::sqrt(1.0 + 1.0 / (4.0 * q * q)) + 1.0 / (2.0 * q));
        EXPECT_NEAR(fx_crossing_hz(h, c.gain_db + BUTTERWORTH_CORNER_DB, f, std::fmin(f * 8.0, 20000.0)) / upper, 1.0, 0.02)
            << int(c.resonance);
    }
}

TEST(SynthDspFxFilterBank, BandsAddUp) {
    auto rig = bank_rig(48.0f);
    for (unsigned b = 0; b < SYNTH_DSP_FX_FILTER_BANK_BANDS; ++b) {
        // The bands sit an octave apart, with bytes 64, 76, 88 and so on, which puts band b at
        // note 48 + 12 * b.
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_SEMITONE + b] = static_cast<unsigned char>(64 + 12 * b);
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_RESONANCE + b] = 127;
        rig->bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_LEVEL + b] = 32;
    }
    rig->build();
    // Bands at full resonance ring longer, so this response is four times as long as the others,
    // about 2.7 s.
    const std::vector<float> h = fx_impulse_response(*rig, 1 << 17);
    for (unsigned b = 0; b < SYNTH_DSP_FX_FILTER_BANK_BANDS; ++b)
        EXPECT_NEAR(fx_response_db(h, note_hz(48.0 + 12.0 * b)), 0.0, 0.1) << b;
    // Between two sharp bands little passes.
    EXPECT_LT(fx_response_db(h, note_hz(54.0)), -30.0);
}

} // namespace
