#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "osc_model_rig.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char NOIS = 5, TWNQ = 6;
constexpr unsigned BYTE_A = 4, BYTE_B = 5;
constexpr size_t N = 32768;

std::vector<float> settled(unsigned char type, float note, const osc_bytes& bytes) {
    dsp_random_seed(21);
    auto rig = osc_model(type, note, bytes);
    rig->render(200 * SYNTH_CHUNK);
    return rig->render(N);
}

// Power of x between lo and hi Hz, from its spectrum.
double band_power(const std::vector<float>& x, double lo, double hi) {
    const std::vector<double> s = signal_spectrum(x.data(), N);
    double p = 0.0;
    for (size_t b = 1; b < s.size(); ++b) {
        const double hz = double(b) * RATE / double(N);
        if (hz >= lo && hz < hi) p += s[b] * s[b];
    }
    return p;
}

} // namespace

// The filter follows the note: the strongest band of the resonant noise is
// at the note at every mode, and the mode moves the power from below the
// note (low-pass) to above it (high-pass).
TEST(ArtinNois, ResonanceSitsAtTheNoteAndTheModeSweepsTheBand) {
    for (unsigned char note : {48, 69, 96}) {
        const double f = note_hz(note);
        double below[3], above[3];
        const unsigned char modes[3] = {0, 64, 127};
        for (int m = 0; m < 3; ++m) {
            const std::vector<float> x = settled(NOIS, float(note), {{BYTE_A, 127}, {BYTE_B, modes[m]}});
            const double peak = signal_peak_frequency(x.data(), N, RATE, 20.0, 20000.0);
            EXPECT_NEAR(signal_cents(peak, f), 0.0, 30.0) << int(note) << " mode " << int(modes[m]);
            const double rms = signal_rms(x.data(), N);
            EXPECT_GT(rms, 0.05) << int(note);
            EXPECT_LT(rms, 0.8) << int(note);
            below[m] = band_power(x, 10.0, f / 2.0);
            above[m] = band_power(x, f * 2.0, 23000.0);
        }
        EXPECT_GT(below[0], 10.0 * below[2]) << int(note);
        EXPECT_GT(above[2], 10.0 * above[0]) << int(note);
    }
}

// Resonance narrows the band: at 0 the noise spreads far around the note.
TEST(ArtinNois, ResonanceNarrowsTheBand) {
    const double f = note_hz(69);
    auto share = [&](unsigned char resonance) {
        const std::vector<float> x = settled(NOIS, 69.0f, {{BYTE_A, resonance}, {BYTE_B, 64}});
        return band_power(x, f / 1.06, f * 1.06) / band_power(x, 10.0, 23000.0);
    };
    EXPECT_GT(share(127), 0.8);
    EXPECT_LT(share(0), 0.3);
}

// Two peaks, each the peak distance away from the note on either side.
TEST(ArtinTwnq, TwoPeaksSpreadAroundTheNote) {
    const double f = note_hz(69);
    for (unsigned char distance : {32, 64, 127}) {
        const double spread = std::exp2(1.5 * distance / 128.0 * (distance == 127 ? 128.0 / 127.0 : 1.0));
        const std::vector<float> x = settled(TWNQ, 69.0f, {{BYTE_A, 127}, {BYTE_B, distance}});
        const double low = signal_peak_frequency(x.data(), N, RATE, f / spread / 1.2, f / spread * 1.2);
        const double high = signal_peak_frequency(x.data(), N, RATE, f * spread / 1.2, f * spread * 1.2);
        EXPECT_NEAR(signal_cents(low, f / spread), 0.0, 30.0) << int(distance);
        EXPECT_NEAR(signal_cents(high, f * spread), 0.0, 30.0) << int(distance);
        // Between the peaks, at the note itself, there is a valley.
        EXPECT_GT(band_power(x, low / 1.03, low * 1.03), 10.0 * band_power(x, f / 1.03, f * 1.03)) << int(distance);
    }
}

// A voice that keeps playing while its note and settings move retunes its
// filters: after the move it sounds as a fresh voice at the new settings,
// not as the old ones (the coefficients are only worked out again when
// something moved).
TEST(ArtinNoise, FiltersFollowANoteAndSettingsMovedWhilePlaying) {
    struct move_case {
        unsigned char type;
        unsigned byte;
        unsigned char from, to;
    };
    for (const move_case c : {move_case{NOIS, BYTE_B, 0, 127}, move_case{NOIS, BYTE_A, 0, 127},
                              move_case{TWNQ, BYTE_B, 32, 127}}) {
        dsp_random_seed(21);
        auto rig = osc_model(c.type, 48.0f, {{BYTE_A, 127}, {c.byte, c.from}});
        rig->render(200 * SYNTH_CHUNK);
        for (float& p : rig->pitch) p = 69.0f;
        rig->bytes[c.byte] = c.to;
        rig->render(200 * SYNTH_CHUNK);
        const std::vector<float> moved = rig->render(N);
        const std::vector<float> fresh =
            settled(c.type, 69.0f, {{BYTE_A, c.byte == BYTE_A ? c.to : 127}, {c.byte, c.to}});
        const double f = note_hz(69);
        // The same spectrum, band by band, within the scatter of two draws
        // through a sharp resonance (a stale filter is off by decades).
        for (const auto& [lo, hi] : {std::pair{10.0, f / 2.0}, std::pair{f / 1.06, f * 1.06}, std::pair{f * 2.0, 23000.0}}) {
            const double a = band_power(moved, lo, hi), b = band_power(fresh, lo, hi);
            EXPECT_NEAR(std::log10(a / b), 0.0, 0.5) << int(c.type) << " byte " << c.byte << " band " << lo;
        }
    }
}
