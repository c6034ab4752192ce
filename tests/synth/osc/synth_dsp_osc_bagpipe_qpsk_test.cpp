#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "osc_model_rig.h"
#include "osc_pitch.h"
#include "support/signal_analysis.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned char QPSK = 10, BAGPIPE = 27;

// The carrier phase in quarter turns (0..3) of each symbol of x, taken over
// its last half against a carrier of phase 0 at sample 0.
std::vector<int> demodulate(const std::vector<float>& x, double f, double symbol_samples, unsigned symbols) {
    std::vector<int> out;
    for (unsigned s = 0; s < symbols; ++s) {
        const size_t from = size_t((s + 0.5) * symbol_samples), to = size_t((s + 1.0) * symbol_samples) - 2;
        std::complex<double> sum = 0.0;
        for (size_t i = from; i < to; ++i) sum += double(x[i]) * std::polar(1.0, -2.0 * M_PI * f * double(i) / RATE);
        const double turns = std::arg(sum) / (2.0 * M_PI);
        out.push_back(int(std::lround(turns * 4.0 + 8.0)) % 4);
    }
    return out;
}

} // namespace

// A receiver finds the frame's start pattern, a quarter turn forward per
// symbol, and then the seven data bits of the modulation control and their
// parity, two bits per symbol in Gray code.
TEST(ArtinQpsk, SendsTheModulationBitsByPhaseShifts) {
    const int gray_to_bits[4] = {0, 1, 3, 2}; // quarter turns to the symbol's two bits
    for (unsigned char data : {0, 1, 77, 127}) {
        for (unsigned char baud : {0, 64}) {
            const double f = note_hz(60);
            auto rig = osc_model(QPSK, 60.0f, {{4, baud}, {5, data}, {6, 26}});
            rig->render(300 * SYNTH_CHUNK); // the baud control settles
            rig->record.start = true;       // and the frame starts again
            const double cycles = std::exp2(5.0 * (1.0 - baud / 128.0));
            const double symbol = cycles / f * RATE;
            const std::vector<float> x = rig->render(size_t(symbol * 8) + 64);
            const std::vector<int> q = demodulate(x, f, symbol, 8);
            // The start pattern fixes the phase reference.
            const int ref = q[0];
            for (int s = 0; s < 4; ++s) EXPECT_EQ((q[s] - ref + 4) % 4, s) << int(data) << " symbol " << s;
            unsigned bits = 0;
            for (int s = 4; s < 8; ++s) bits |= unsigned(gray_to_bits[(q[s] - ref + 4) % 4]) << (2 * (s - 4));
            EXPECT_EQ(bits & 127u, data) << int(baud);
            EXPECT_EQ((bits >> 7) & 1u, unsigned(__builtin_popcount(data) & 1)) << int(data);
        }
    }
}

// The chanter plays the note in tune through the engine, at the drones'
// default 0 and with the drones up (they are octaves below it).
TEST(Bagpipe, ChanterInTuneThroughTheEngine) {
    for (unsigned char note : {48, 57, 69, 81, 96}) {
        for (unsigned char drone : {0, 127}) {
            const std::vector<float> x = osc_engine_note(BAGPIPE, {{6, drone}}, note);
            ASSERT_GT(signal_rms(x.data(), x.size()), 1e-3) << int(note);
            const double f = note_hz(note);
            EXPECT_NEAR(signal_cents(osc_harmonic_pitch(x, f, RATE, 1), f), 0.0, 1.0) << int(note) << " drone " << int(drone);
        }
    }
}

// The drones sound an octave and two octaves below; colour and timbre
// change the chanter's spectrum; a trigger plays a grace note above.
TEST(Bagpipe, DronesColourTimbreAndGraceNote) {
    const double f = note_hz(69);
    auto render = [&](const osc_bytes& b) {
        auto rig = osc_model(BAGPIPE, 69.0f, b);
        rig->bytes[7] = 26; // no trigger source: only the note's start
        rig->render(300 * SYNTH_CHUNK);
        return rig->render(32768);
    };
    const std::vector<float> silent = render({{6, 0}}), droning = render({{6, 127}});
    for (double ratio : {0.5, 0.25}) {
        EXPECT_LT(osc_db(osc_level(silent, ratio * f, RATE)), -80.0) << ratio;
        EXPECT_GT(osc_db(osc_level(droning, ratio * f, RATE)), -30.0) << ratio;
    }
    for (unsigned byte : {4u, 5u}) {
        const std::vector<float> lo = render({{byte, 0}}), hi = render({{byte, 127}});
        const double a = signal_spectral_centroid(lo.data(), lo.size(), RATE);
        const double b = signal_spectral_centroid(hi.data(), hi.size(), RATE);
        EXPECT_GT(std::fabs(b / a - 1.0), 0.1) << "byte " << byte << ": " << a << " / " << b;
    }
    auto rig = osc_model(BAGPIPE, 69.0f, {{7, 1}});
    rig->render(300 * SYNTH_CHUNK);
    rig->triggers[1] = 1;
    const std::vector<float> grace = rig->render(960);
    const double up = f * std::exp2(10.0 / 12.0);
    EXPECT_GT(osc_level(grace, up, RATE), 3.0 * osc_level(grace, f, RATE));
}

TEST(Bagpipe, LevelIsTheBagsPressure) {
    auto rig = osc_model(BAGPIPE, 57.0f, {{6, 127}});
    EXPECT_TRUE(rig->osc->uses_level_internally());
    rig->record.level = 0.0f;
    const std::vector<float> x = rig->render(9600);
    EXPECT_EQ(signal_peak(x.data(), x.size()), 0.0);
}
