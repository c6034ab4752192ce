#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "osc_model_rig.h"
#include "osc_pitch.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char CLOU = 8, PRTC = 9;
constexpr unsigned BYTE_A = 4, BYTE_B = 5;
constexpr size_t N = 65536;

std::vector<float> settled(unsigned char type, float note, const osc_bytes& bytes) {
    dsp_random_seed(17);
    auto rig = osc_model(type, note, bytes);
    rig->render(200 * SYNTH_CHUNK);
    return rig->render(N);
}

// Share of the power within `hz` of f.
double share_near(const std::vector<float>& x, double f, double hz) {
    const std::vector<double> s = signal_spectrum(x.data(), N);
    double near = 0.0, all = 0.0;
    for (size_t b = 1; b < s.size(); ++b) {
        const double at = double(b) * RATE / double(N), p = s[b] * s[b];
        all += p;
        if (std::fabs(at - f) < hz) near += p;
    }
    return near / all;
}

// Power-weighted mean frequency between f/2 and 2f.
double centre(const std::vector<float>& x, double f) {
    const std::vector<double> s = signal_spectrum(x.data(), N);
    double m = 0.0, w = 0.0;
    for (size_t b = 1; b < s.size(); ++b) {
        const double at = double(b) * RATE / double(N), p = s[b] * s[b];
        if (at > f / 2 && at < 2 * f) m += at * p, w += p;
    }
    return m / w;
}

double crest(const std::vector<float>& x) { return signal_peak(x.data(), x.size()) / signal_rms(x.data(), x.size()); }

// Envelope fluctuation: the spread of the RMS over 5 ms windows against its mean.
double flutter(const std::vector<float>& x) {
    std::vector<double> w;
    for (size_t i = 0; i + 240 <= x.size(); i += 240) w.push_back(signal_rms(x.data() + i, 240));
    double m = 0.0, v = 0.0;
    for (double a : w) m += a;
    m /= double(w.size());
    for (double a : w) v += (a - m) * (a - m);
    return std::sqrt(v / double(w.size())) / m;
}

} // namespace

// Unscattered grains all sing the note (a 40 ms grain is some 50 Hz wide);
// randomization spreads them an octave around it.
TEST(ArtinClou, GrainsSingTheNoteAndScatterWithRandomization) {
    for (unsigned char note : {60, 76}) {
        const double f = note_hz(note);
        const std::vector<float> tight = settled(CLOU, float(note), {{BYTE_B, 0}});
        EXPECT_NEAR(signal_cents(centre(tight, f), f), 0.0, 25.0) << int(note);
        EXPECT_GT(share_near(tight, f, 50.0), 0.9) << int(note);
        const std::vector<float> wide = settled(CLOU, float(note), {{BYTE_B, 127}});
        EXPECT_LT(share_near(wide, f, 50.0), 0.5 * share_near(tight, f, 50.0)) << int(note);
    }
}

// More density, more grains at once: the cloud grows smoother.
TEST(ArtinClou, DensityFillsTheCloud) {
    const std::vector<float> sparse = settled(CLOU, 60.0f, {{BYTE_A, 0}, {BYTE_B, 64}});
    const std::vector<float> dense = settled(CLOU, 60.0f, {{BYTE_A, 127}, {BYTE_B, 64}});
    EXPECT_GT(flutter(sparse), 1.5 * flutter(dense));
    EXPECT_LE(signal_peak(dense.data(), N), 1.0);
}

// The particles ring at the note when unscattered, spread with
// randomization, and fall more often with density: sparse particles are
// single pings, dense ones a steady hiss.
TEST(ArtinPrtc, ParticlesRingAtTheNoteAndDensityFillsIn) {
    const double f = note_hz(72);
    const std::vector<float> tight = settled(PRTC, 72.0f, {{BYTE_A, 64}, {BYTE_B, 0}});
    EXPECT_NEAR(signal_cents(centre(tight, f), f), 0.0, 25.0);
    EXPECT_GT(share_near(tight, f, 30.0), 0.5);
    const std::vector<float> wide = settled(PRTC, 72.0f, {{BYTE_A, 64}, {BYTE_B, 127}});
    EXPECT_LT(share_near(wide, f, 30.0), 0.5 * share_near(tight, f, 30.0));
    const std::vector<float> sparse = settled(PRTC, 72.0f, {{BYTE_A, 0}, {BYTE_B, 0}});
    const std::vector<float> dense = settled(PRTC, 72.0f, {{BYTE_A, 127}, {BYTE_B, 0}});
    EXPECT_GT(crest(sparse), 1.5 * crest(dense));
    EXPECT_GT(signal_rms(sparse.data(), N), 0.01);
    EXPECT_GT(signal_rms(dense.data(), N), 0.1);
}
