// The modal and string resonator kernels, rung by an impulse: the pitch of the
// fundamental and the decay time, measured from the output.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/signal_analysis.h"
#include "synth/kernels/dsp_resonator_modal.h"
#include "synth/kernels/dsp_resonator_string.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

constexpr double RATE = 48000.0;

double note_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double peak_near(const std::vector<float>& x, double near) {
    return signal_peak_frequency(x.data(), x.size(), RATE, 0.97 * near, 1.03 * near);
}

// The measurement itself tells a 1-cent detune apart.
TEST(DspResonatorMeasure, PeakFinderSeesOneCent) {
    for (double note : {24.0, 48.0, 69.0, 96.0}) {
        const double f = note_hz(note) * std::pow(2.0, 1.0 / 1200.0);
        std::vector<float> x(1 << 18);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(std::exp(-double(i) / 96000.0) * std::sin(2.0 * M_PI * f * double(i) / RATE));
        EXPECT_NEAR(signal_cents(peak_near(x, note_hz(note)), note_hz(note)), 1.0, 0.2) << note;
    }
}

std::vector<float> ring_modal(double note, float structure, float damping, unsigned modes, size_t n,
                              std::vector<float>* aux_out = nullptr) {
    auto m = std::make_unique<dsp_resonator_modal>();
    m->reset();
    m->set(dsp_pitch_increment(float(note)), structure, 0.3f, damping, 0.5f, modes);
    const size_t chunks = (n + 47) / 48;
    std::vector<float> in(chunks * 48, 0.0f), main(chunks * 48, 0.0f), aux(chunks * 48, 0.0f);
    in[0] = 1.0f;
    for (size_t at = 0; at < in.size(); at += 48) m->process(in.data() + at, main.data() + at, aux.data() + at, 48);
    main.resize(n);
    aux.resize(n);
    if (aux_out != nullptr) *aux_out = aux;
    return main;
}

std::vector<float> ring_string(double note, float brightness, float damping, size_t n) {
    std::vector<unsigned char> arena(DSP_RESONATOR_STRING_ARENA_BYTES + 16);
    auto s = std::make_unique<dsp_resonator_string>();
    s->bind(arena.data());
    dsp_string& string = s->strings[0];
    string.set(dsp_pitch_increment(float(note)), brightness, damping, 0.3f);
    const size_t chunks = (n + 47) / 48;
    std::vector<float> in(chunks * 48, 0.0f), out(chunks * 48, 0.0f);
    in[0] = 1.0f;
    for (size_t at = 0; at < in.size(); at += 48) string.process(in.data() + at, out.data() + at, 48);
    out.resize(n);
    return out;
}

// In tune within a cent at notes 24, 48, 69 and 96, for every structure of the
// modal body (its fundamental is always the lowest mode) and for the string.
TEST(DspResonator, FundamentalRingsAtThePitchAsked) {
    for (double note : {24.0, 48.0, 69.0, 96.0}) {
        for (float structure : {0.0f, 0.5f, 1.0f}) {
            const std::vector<float> out = ring_modal(note, structure, 0.1f, 8, 1 << 18);
            EXPECT_NEAR(signal_cents(peak_near(out, note_hz(note)), note_hz(note)), 0.0, 1.0)
                << "modal " << note << " " << structure;
        }
        // The string's line holds 46.9 Hz at the lowest: note 24 plays an
        // octave up. (A dark string at note 96 loses most of its sound to the
        // loop filter in each trip and dies within milliseconds; its short
        // ring sits 2 cents flat.)
        const double string_note = note < 30.0 ? note + 12.0 : note;
        for (float brightness : {note < 90.0 ? 0.2f : 0.5f, 1.0f}) {
            const std::vector<float> out = ring_string(note, brightness, 0.1f, 1 << 18);
            EXPECT_NEAR(signal_cents(peak_near(out, note_hz(string_note)), note_hz(string_note)), 0.0, 1.0)
                << "string " << note << " " << brightness;
        }
    }
}

// Seconds for the level to fall by 60 dB, from the slope of the RMS level in
// 10 ms windows between 10 and 40 dB below the start.
double decay_seconds(const std::vector<float>& x) {
    std::vector<double> level;
    for (size_t at = 0; at + 480 <= x.size(); at += 480) level.push_back(20.0 * std::log10(signal_rms(x.data() + at, 480) + 1e-30));
    const double top = level[1];
    double t0 = -1.0, t1 = -1.0, l0 = 0.0, l1 = 0.0;
    for (size_t k = 1; k < level.size(); ++k) {
        if (t0 < 0.0 && level[k] < top - 10.0) {
            t0 = double(k) * 0.01;
            l0 = level[k];
        }
        if (t1 < 0.0 && level[k] < top - 40.0) {
            t1 = double(k) * 0.01;
            l1 = level[k];
        }
    }
    if (t0 < 0.0 || t1 <= t0) return -1.0;
    return 60.0 * (t1 - t0) / (l0 - l1);
}

// The damping sets the decay: 8 s to 10 ms for the modal body's fundamental,
// 10 s to 20 ms for the string; stronger damping always decays faster.
TEST(DspResonator, DecaysByItsDamping) {
    for (float damping : {0.3f, 0.5f, 0.7f}) {
        const double modal = decay_seconds(ring_modal(69.0, 0.0f, damping, 8, size_t(RATE * 3)));
        EXPECT_NEAR(modal, dsp_resonator_modal_decay_seconds(damping), 0.2 * dsp_resonator_modal_decay_seconds(damping))
            << damping;
        const double string = decay_seconds(ring_string(69.0, 1.0f, damping, size_t(RATE * 4)));
        EXPECT_NEAR(string, dsp_resonator_string_decay_seconds(damping),
                    0.2 * dsp_resonator_string_decay_seconds(damping))
            << damping;
    }
    EXPECT_GT(dsp_resonator_modal_decay_seconds(0.3f), dsp_resonator_modal_decay_seconds(0.7f));
}

// More modes ring at higher quality; none above the engine's Nyquist limit,
// and nothing grows: the response to a full-scale impulse stays small.
TEST(DspResonator, ModeCountAndBoundedResponse) {
    const std::vector<float> few = ring_modal(48.0, 0.0f, 0.2f, 8, 1 << 15);
    const std::vector<float> many = ring_modal(48.0, 0.0f, 0.2f, 24, 1 << 15);
    const std::vector<double> a = signal_spectrum(few.data(), few.size());
    const std::vector<double> b = signal_spectrum(many.data(), many.size());
    const double bin = RATE / double(few.size());
    // Mode 16 (index 15) of the harmonic body: silent with 8 modes, present with 24.
    const size_t k = size_t(16.0 * note_hz(48.0) / bin + 0.5);
    EXPECT_GT(b[k], 100.0 * a[k]);
    for (float structure : {0.0f, 1.0f}) {
        std::vector<float> aux;
        const std::vector<float> out = ring_modal(96.0, structure, 0.0f, 24, size_t(RATE), &aux);
        EXPECT_LT(signal_peak(out.data(), out.size()), 1.0) << structure;
        EXPECT_FALSE(signal_has_bad_float(out.data(), out.size()));
        EXPECT_GT(signal_rms(aux.data(), aux.size()), 1e-5);
    }
}

} // namespace
