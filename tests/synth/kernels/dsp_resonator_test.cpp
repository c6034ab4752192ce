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

// The textbook trapezoidal band-pass, one sample at a time, on the kernel's own
// coefficients: v3 = x - s2, v1 = a1 s1 + a2 v3, v2 = s2 + a2 s1 + a3 v3,
// s1 = 2 v1 - s1, s2 = 2 v2 - s2; the main pickup adds main v1. In float, as
// the kernel computed it before, or in double, as near exact.
template <class T>
struct modal_reference {
    T s1[DSP_RESONATOR_MODAL_MODES_MAX] = {}, s2[DSP_RESONATOR_MODAL_MODES_MAX] = {};
    void process(const dsp_resonator_modal& m, const float* in, float* out, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            T sum = 0;
            for (unsigned b = 0; b < m.batches; ++b)
                for (unsigned j = 0; j < DSP_RESONATOR_MODAL_BATCH; ++j) {
                    const dsp_resonator_modal_batch& c = m.batch[b];
                    T& t1 = s1[b * DSP_RESONATOR_MODAL_BATCH + j];
                    T& t2 = s2[b * DSP_RESONATOR_MODAL_BATCH + j];
                    const T v3 = T(in[i]) - t2;
                    const T v1 = T(c.a1[j]) * t1 + T(c.a2[j]) * v3;
                    const T v2 = t2 + (T(c.a2[j]) * t1 + T(c.a3[j]) * v3);
                    t1 = T(2) * v1 - t1;
                    t2 = T(2) * v2 - t2;
                    sum += T(c.main[j]) * v1;
                }
            out[i] += float(sum);
        }
        for (T& v : s1) v = std::fabs(v) < T(1e-20) ? T(0) : v;
        for (T& v : s2) v = std::fabs(v) < T(1e-20) ? T(0) : v;
    }
};

struct modal_case {
    float from, to; // note, gliding over the render
    float structure, damping;
    size_t block;
};

// The kernel and the references over n samples of a full-scale impulse and
// noise: {kernel, float textbook, double textbook}.
std::vector<std::vector<float>> modal_against_references(const modal_case& c, size_t n) {
    std::vector<float> in(n);
    uint32_t noise = 1;
    for (size_t i = 0; i < n; ++i) {
        noise = noise * 1664525u + 1013904223u;
        in[i] = 0.25f * (float(noise >> 8) / 8388608.0f - 1.0f);
    }
    in[0] = 1.0f;
    auto m = std::make_unique<dsp_resonator_modal>();
    m->reset();
    auto single = std::make_unique<modal_reference<float>>();
    auto exact = std::make_unique<modal_reference<double>>();
    std::vector<std::vector<float>> out(3, std::vector<float>(n, 0.0f));
    for (size_t at = 0; at < n; at += c.block) {
        const size_t len = n - at < c.block ? n - at : c.block;
        const float note = c.from + (c.to - c.from) * float(at) / float(n);
        m->set(dsp_pitch_increment(note), c.structure, 0.7f, c.damping, 0.3f, DSP_RESONATOR_MODAL_MODES_MAX);
        single->process(*m, in.data() + at, out[1].data() + at, len);
        exact->process(*m, in.data() + at, out[2].data() + at, len);
        m->process(in.data() + at, out[0].data() + at, nullptr, len);
    }
    return out;
}

double peak_difference(const std::vector<float>& a, const std::vector<float>& b) {
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::fmax(worst, std::fabs(double(a[i]) - double(b[i])));
    return worst;
}

// The kernel steps its modes two samples at a time; against the textbook form
// it stays within -100 dB of full scale over half a second, rung by a
// full-scale impulse and driven by noise, from note 1 to 127, at the longest
// and shortest decays, through glides and in blocks of odd lengths. Over
// seconds of the longest ring the two-sample coefficients, rounded to float,
// drift in phase by a few billionths of the frequency (about -90 dB, far below
// a thousandth of a cent): within -85 dB of a double-precision render, as the
// textbook form is.
TEST(DspResonator, ModalTwoSampleStepMatchesTheTextbookForm) {
    std::vector<modal_case> cases;
    for (float note : {1.0f, 12.0f, 24.0f, 36.0f, 48.0f, 60.0f, 72.0f, 84.0f, 96.0f, 108.0f, 120.0f, 127.0f})
        for (float structure : {0.0f, 1.0f})
            for (float damping : {0.0f, 1.0f}) cases.push_back({note, note, structure, damping, 48});
    cases.push_back({30.0f, 96.0f, 0.5f, 0.0f, 48});
    cases.push_back({100.0f, 20.0f, 0.2f, 0.3f, 33});
    cases.push_back({60.0f, 60.0f, 0.7f, 0.1f, 15});
    for (const modal_case& c : cases) {
        const auto out = modal_against_references(c, size_t(RATE / 2));
        EXPECT_LT(peak_difference(out[0], out[1]), 1e-5) << "note " << c.from << ".." << c.to << " structure "
                                                          << c.structure << " damping " << c.damping << " block " << c.block;
        EXPECT_FALSE(signal_has_bad_float(out[0].data(), out[0].size()));
        EXPECT_GT(signal_rms(out[1].data(), out[1].size()), 1e-4) << c.from;
    }
    for (float note : {72.0f, 96.0f}) {
        const auto out = modal_against_references({note, note, 0.0f, 0.0f, 48}, size_t(RATE * 4));
        EXPECT_LT(peak_difference(out[0], out[2]), 5.6e-5) << note;
        EXPECT_LT(peak_difference(out[1], out[2]), 5.6e-5) << note;
    }
}

} // namespace
