#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "osc_pitch.h"
#include "osc_rig.h"
#include "patch/metapatch.h"
#include "patch/format/metapatch_format.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/osc/kernels/dsp_artin_kernels.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"
#include "synth/tables/dsp_param_scales.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned SETTLE = 200; // chunks for the smoothed controls to arrive

enum : unsigned char {
    SUB = 39, CSAW = 40, MORPH = 41, SYNC = 44, X3 = 45, SAWSWARM = 46, BUZZ = 48, VOSM = 49, VOWL = 50,
    HARM = 52, WTBL = 56,
};

// A rig at the catalogue defaults of its type, with `bytes` (index, value) on top.
std::unique_ptr<osc_rig> model(unsigned char type, float note, std::vector<std::pair<unsigned, unsigned char>> bytes = {}) {
    auto rig = make_osc_rig(type, note);
    const metapatch_module_t& m = metapatch_section_osc_module[type];
    for (unsigned k = 0; k < m.param_count; ++k) rig->bytes[m.params[k].index] = m.params[k].default_value;
    rig->bytes[0] = type;
    for (auto [k, v] : bytes) rig->bytes[k] = v;
    return rig;
}

// The settled output of a rig, `seconds` long.
std::vector<float> settled(osc_rig& rig, double seconds = 1.0) {
    rig.render(SETTLE * SYNTH_CHUNK);
    return rig.render(size_t(seconds * RATE));
}

double level_db(const std::vector<float>& x, double hz, double reference_hz) {
    return osc_db(osc_level(x, hz, RATE) / osc_level(x, reference_hz, RATE));
}

// The strongest component that is no harmonic of f, in dB below the
// strongest component of all (bins within `guard` of a harmonic or DC count
// as harmonic).
double stray_db(const std::vector<float>& x, double f, size_t guard = 8) {
    const size_t n = 32768;
    const std::vector<double> s = signal_spectrum(x.data() + x.size() - n, n);
    const double bin_hz = RATE / double(n);
    double all = 0.0, stray = 0.0;
    for (size_t b = 0; b < s.size(); ++b) {
        all = std::max(all, s[b]);
        const double h = double(b) * bin_hz / f;
        const double nearest = std::round(h);
        if (std::abs(h - nearest) * f / bin_hz <= double(guard)) continue;
        stray = std::max(stray, s[b]);
    }
    return osc_db(stray / all);
}

double mean(const std::vector<float>& x) {
    double s = 0.0;
    for (float v : x) s += v;
    return s / double(x.size());
}

} // namespace

// Byte 0 of the sub-oscillator control mixes a square two octaves down, the
// middle none, the top one octave down; the main wave stays.
TEST(ArtinVa, SubOscillatorByteChoosesTheOctaveBelow) {
    struct case_t {
        unsigned char sub;
        bool two_down, one_down;
    };
    const double f = note_hz(60);
    for (unsigned char waveform : {0, 1}) {
        for (const case_t& c : {case_t{0, true, false}, case_t{64, false, false}, case_t{127, false, true}}) {
            auto rig = model(SUB, 60, {{5, c.sub}, {6, waveform}});
            const std::vector<float> x = settled(*rig);
            const double two = level_db(x, f / 4, f), one = level_db(x, f / 2, f);
            if (c.two_down) EXPECT_GT(two, -12.0) << int(c.sub); else EXPECT_LT(two, -50.0) << int(c.sub);
            if (c.one_down) EXPECT_GT(one, -12.0) << int(c.sub); else EXPECT_LT(one, -50.0) << int(c.sub);
        }
    }
}

// At its defaults the three oscillators play equal parts an octave below,
// at and an octave above the note.
TEST(ArtinVa, X3DefaultsPlayEqualOctaves) {
    const double f = note_hz(57);
    for (unsigned char waveform : {0, 3}) {
        auto rig = model(X3, 57, {{6, waveform}});
        const std::vector<float> x = settled(*rig);
        EXPECT_NEAR(level_db(x, f / 2, f), 0.0, 0.5) << int(waveform);
        EXPECT_NEAR(level_db(x, 2 * f, f), 0.0, 0.5) << int(waveform);
    }
}

// Whatever the slave's pitch, it restarts with the master: every component
// is a harmonic of the note, but for the aliases of the restarts (-26 dB at
// the top of the range), and the mix never exceeds 0.75.
TEST(ArtinVa, SyncStaysHarmonicAndWithinThreeQuarters) {
    const double f = note_hz(50);
    for (unsigned char waveform : {0, 1})
        for (unsigned char sync : {0, 32, 64, 96, 127})
            for (unsigned char balance : {0, 64, 127}) {
                auto rig = model(SYNC, 50, {{4, sync}, {5, balance}, {6, waveform}});
                const std::vector<float> x = settled(*rig);
                EXPECT_LE(signal_peak(x.data(), x.size()), 0.75);
                EXPECT_LT(stray_db(x, f), -25.0) << "waveform " << int(waveform) << " sync " << int(sync) << " balance "
                                        << int(balance);
            }
}

// The measurement of stray components sees a slave left free-running.
TEST(ArtinVa, StrayComponentMeasureSeesAFreeSlave) {
    const double f = note_hz(50);
    std::vector<float> x(32768);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = float(0.1 * std::sin(2 * M_PI * f * double(i) / RATE) + 0.3 * std::sin(2 * M_PI * f * 6.37 * double(i) / RATE));
    EXPECT_GT(stray_db(x, f), -3.0);
    for (size_t i = 0; i < x.size(); ++i) x[i] = float(0.1 * std::sin(2 * M_PI * f * double(i) / RATE));
    EXPECT_LT(stray_db(x, f), -90.0);
}

// Twelve harmonics and nothing above; above a quarter of the rate a
// harmonic falls silent, so at note 105 only the first three remain.
TEST(ArtinHarm, TwelveHarmonicsAndNoneAboveAQuarterOfTheRate) {
    for (unsigned char centre : {0, 64, 127})
        for (unsigned char width : {0, 64, 127}) {
            const double f = note_hz(45);
            auto rig = model(HARM, 45, {{4, centre}, {5, width}});
            const std::vector<float> x = settled(*rig);
            double strongest = 0.0;
            for (unsigned n = 1; n <= 12; ++n) strongest = std::max(strongest, osc_level(x, n * f, RATE));
            for (unsigned n = 13; n <= 40; ++n)
                EXPECT_LT(osc_db(osc_level(x, n * f, RATE) / strongest), -60.0)
                    << "centre " << int(centre) << " width " << int(width) << " harmonic " << n;
        }
    for (unsigned char centre : {0, 30, 64}) {
        const double f = note_hz(105);
        auto rig = model(HARM, 105, {{4, centre}});
        const std::vector<float> x = settled(*rig);
        double low = 0.0;
        for (unsigned n = 1; n <= 3; ++n) low = std::max(low, osc_level(x, n * f, RATE));
        EXPECT_GT(signal_rms(x.data(), x.size()), 1e-3) << int(centre);
        for (unsigned n = 4; n <= 6; ++n) EXPECT_LT(osc_db(osc_level(x, n * f, RATE) / low), -60.0) << int(centre);
    }
}

// The morph at its default waveform blends a square and a saw about zero,
// not half a saw on a constant high level; the triangle alike.
TEST(ArtinVa, MorphCarriesNoOffset) {
    for (unsigned char waveform : {0, 64})
        for (unsigned char tone : {0, 64, 127}) {
            auto rig = model(MORPH, 57, {{4, waveform}, {5, tone}});
            const std::vector<float> x = settled(*rig);
            EXPECT_LT(std::abs(mean(x)), 0.05) << int(waveform) << " " << int(tone);
            EXPECT_GT(signal_rms(x.data(), x.size()), 0.2) << int(waveform) << " " << int(tone);
        }
}

// With the greatest detune the seven saws lie on both sides of the note.
TEST(ArtinVa, SwarmDetunesBothWays) {
    const double f = note_hz(48);
    auto rig = model(SAWSWARM, 48, {{4, 127}, {5, 0}});
    const std::vector<float> x = settled(*rig, 2.0);
    double below = 0.0, above = 0.0;
    for (double c = 0.90; c < 0.995; c += 0.0025) below = std::max(below, osc_level(x, f * c, RATE));
    for (double c = 1.005; c < 1.10; c += 0.0025) above = std::max(above, osc_level(x, f * c, RATE));
    EXPECT_GT(osc_db(below / above), -10.0);
    EXPECT_GT(osc_db(above / below), -10.0);
}

// At its widest detune and either end of the high-pass the swarm stays
// within its gain of 1.75 and finite.
TEST(ArtinVa, SwarmStaysWithinItsGain) {
    for (float note : {1.0f, 30.0f, 90.0f, 127.0f})
        for (unsigned char filter : {0, 127}) {
            auto rig = model(SAWSWARM, note, {{4, 127}, {5, filter}});
            const std::vector<float> x = settled(*rig, 0.5);
            EXPECT_FALSE(signal_has_bad_float(x.data(), x.size()));
            EXPECT_LE(signal_peak(x.data(), x.size()), 1.75) << note << " " << int(filter);
        }
}

// The notch keeps at least eight samples even where that is more than a
// period: the top notes still sound, at their pitch.
TEST(ArtinVa, CsawSoundsUpToTheTopNote) {
    for (float note : {100.0f, 114.0f, 115.0f, 120.0f, 127.0f}) {
        auto rig = model(CSAW, note, {{4, 0}});
        const std::vector<float> x = settled(*rig);
        EXPECT_FALSE(signal_has_bad_float(x.data(), x.size()));
        EXPECT_GT(signal_rms(x.data(), x.size()), 0.05) << note;
    }
}

// A block at a held increment gives the samples and the state of stepping,
// also at the top notes where the notch spans the whole cycle and a phase
// landing on the top value ends it.
TEST(ArtinVa, CsawBlockMatchesItsSteps) {
    std::mt19937 rng(11);
    for (float increment : {0.0005f, 0.01f, 0.05f, 0.2f, 0.26f, 0.5f, 0.99f}) {
        const uint32_t fixed = dsp_artin_fix(increment);
        for (unsigned trial = 0; trial < 200; ++trial) {
            dsp_artin_csaw block;
            block.threshold = uint32_t(rng() % 32768u) * 49152u;
            block.reset_level = int32_t(rng() % 8192u) - 2048;
            block.offset = int32_t(rng() % 2048u);
            block.level = int32_t(rng() % 16384u);
            block.high = (trial & 2) != 0;
            // Half the trials put a phase of the first chunks on the top value.
            block.phase = (trial & 1) ? 0xFFFFFFFFu - (rng() % 100u) * fixed : uint32_t(rng());
            dsp_artin_csaw stepped = block;
            int32_t block_next = int32_t(rng() % 32768u), stepped_next = block_next;
            for (unsigned chunk = 0; chunk < 3; ++chunk) {
                float a[SYNTH_CHUNK], b[SYNTH_CHUNK];
                block.run(a, SYNTH_CHUNK, block_next, fixed);
                for (float& v : b) v = stepped.process(stepped_next, increment);
                ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << increment << " trial " << trial << " chunk " << chunk;
                ASSERT_EQ(block_next, stepped_next);
                ASSERT_EQ(block.phase, stepped.phase);
                ASSERT_EQ(block.high, stepped.high);
                ASSERT_EQ(block.level, stepped.level);
            }
        }
    }
}

// The detune is shown as cents around the middle and played so: the second
// oscillator sits where the display says.
TEST(ArtinVa, BuzzDetuneIsPlayedAsShown) {
    const double f = note_hz(45);
    for (unsigned char b : {0, 32, 96, 127}) {
        char text[32];
        metapatch_type_pitch_fine_format(text, sizeof text, b, {}, nullptr);
        const double cents = std::atof(text);
        auto rig = model(BUZZ, 45, {{4, 127}, {5, b}});
        const std::vector<float> x = settled(*rig, 2.0);
        EXPECT_NEAR(level_db(x, f * std::exp2(cents / 1200.0), f), 0.0, 3.0) << text;
    }
}

// A comb delay that comes out as zero reads the newest sample of the line,
// never the oldest one (8,192 samples, 171 ms ago).
TEST(ArtinVa, CombDelayOfZeroReadsTheNewestSample) {
    EXPECT_EQ(dsp_artin_comb_delay(-9000), 0u);
    const auto run = [](int16_t oldest) {
        std::vector<int16_t> line(dsp_artin_saw_comb::LINE, 0);
        line[0] = oldest; // the oldest sample while the write index is 0
        dsp_artin_saw_comb comb;
        comb.tuning = -63.0f; // far below the lowest note: no delay fits the line
        comb.set_feedback(16384);
        std::vector<float> out(SYNTH_CHUNK);
        comb.process(line.data(), out.data(), SYNTH_CHUNK, 1.0f);
        return out;
    };
    EXPECT_EQ(run(30000), run(0));
}

// The level the graph applies follows the slot level through a slew: slowly
// down (so the pulses' offset never clicks), faster up; silent slots too.
TEST(ArtinVosm, LevelIsSlewedIntoTheRecord) {
    auto rig = model(VOSM, 57);
    rig->record.level = 1.0f;
    rig->osc->process(rig->record);
    EXPECT_NEAR(rig->record.level, 1.0 - 0.98627508 * 0.88, 1e-5);
    for (int c = 0; c < 400; ++c) {
        rig->record.level = 1.0f;
        rig->osc->process(rig->record);
    }
    EXPECT_NEAR(rig->record.level, 1.0, 1e-4);
    rig->record.level = 0.0f;
    rig->record.audible = false;
    rig->osc->process(rig->record);
    EXPECT_NEAR(rig->record.level, 0.98627508 * 0.988, 1e-4);
}

namespace {

// The chunks of two renders that differ.
std::vector<unsigned> differing_chunks(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<unsigned> d;
    for (size_t c = 0; c * SYNTH_CHUNK < a.size(); ++c)
        if (!std::equal(a.begin() + c * SYNTH_CHUNK, a.begin() + (c + 1) * SYNTH_CHUNK, b.begin() + c * SYNTH_CHUNK))
            d.push_back(unsigned(c));
    return d;
}

} // namespace

// A new speaker says a consonant for its first 320 chunks; a trigger plays
// one for the length its byte gives (320 chunks at 127, none at 0). After it
// the vowel is the same as a speaker that never said one.
TEST(ArtinVowl, ConsonantsLastTheirLength) {
    struct case_t {
        bool trigger;
        unsigned char length;
        unsigned chunks;
    };
    for (uint64_t seed : {1u, 2u, 3u}) {
        for (const case_t& c : {case_t{false, 0, 320}, case_t{true, 127, 320}, case_t{true, 40, 100}, case_t{true, 0, 0}}) {
            dsp_random_seed(seed);
            auto speaker = model(VOWL, 57, {{6, 64}, {7, c.length}});
            auto vowel_only = model(VOWL, 57, {{7, 0}});
            speaker->record.start = c.trigger;
            const std::vector<float> a = speaker->render(400 * SYNTH_CHUNK);
            const std::vector<float> b = vowel_only->render(400 * SYNTH_CHUNK);
            const std::vector<unsigned> d = differing_chunks(a, b);
            if (c.chunks == 0) {
                EXPECT_TRUE(d.empty()) << "length " << int(c.length);
                continue;
            }
            ASSERT_FALSE(d.empty()) << "length " << int(c.length);
            // The vowel takes over in the chunk after the consonant; the old
            // formant phases last until the period ends.
            EXPECT_GE(d.back(), c.chunks - 10) << "length " << int(c.length);
            EXPECT_LE(d.back(), c.chunks + 3) << "length " << int(c.length);
        }
    }
}

// Consonant 0 picks a random consonant at every trigger, also after the knob
// has been moved away and back.
TEST(ArtinVowl, RandomConsonantIsReachableAgain) {
    dsp_random_seed(7);
    auto speaker = model(VOWL, 57, {{6, 100}, {7, 127}});
    speaker->render(50 * SYNTH_CHUNK);
    speaker->bytes[6] = 0;
    speaker->render(100 * SYNTH_CHUNK);
    // References triggered at the same moment with each fixed consonant:
    // consonant j of the byte that selects it.
    std::set<int> heard;
    for (int trigger = 0; trigger < 16; ++trigger) {
        std::vector<std::unique_ptr<osc_rig>> refs;
        for (unsigned j = 0; j < 6; ++j) {
            refs.push_back(model(VOWL, 57, {{6, j == 0 ? 1 : static_cast<unsigned char>((j * 128 + 6) / 7)}, {7, 127}}));
            refs.back()->render(size_t(150 + 10 * trigger) * SYNTH_CHUNK);
        }
        speaker->triggers[1] = 1;
        std::vector<float> s = speaker->render(SYNTH_CHUNK);
        speaker->triggers[1] = 0;
        s = speaker->render(9 * SYNTH_CHUNK);
        int match = -1;
        for (unsigned j = 0; j < refs.size(); ++j) {
            refs[j]->triggers[1] = 1;
            std::vector<float> r = refs[j]->render(SYNTH_CHUNK);
            refs[j]->triggers[1] = 0;
            r = refs[j]->render(9 * SYNTH_CHUNK);
            if (std::equal(s.begin() + 3 * SYNTH_CHUNK, s.end(), r.begin() + 3 * SYNTH_CHUNK)) match = int(j);
        }
        heard.insert(match);
    }
    EXPECT_GE(heard.size(), 3u);
}

// The wavetable a byte plays is the one the display names: bytes 0..6 the
// first, 127 the last, and every byte the table of its name.
TEST(ArtinWtbl, TableByteSelectsTheNamedTable) {
    std::vector<std::vector<float>> renders;
    for (unsigned b = 0; b < 128; ++b) {
        auto rig = model(WTBL, 57, {{4, 64}, {5, static_cast<unsigned char>(b)}});
        renders.push_back(settled(*rig, 0.05));
    }
    EXPECT_EQ(dsp_artin_wtbl_definition_index(6.0f), 0);
    EXPECT_EQ(dsp_artin_wtbl_definition_index(127.0f), 19);
    for (unsigned a = 0; a < 128; ++a)
        for (unsigned b = a + 1; b < 128; ++b) {
            const bool same_name = dsp_artin_wtbl_definition_index(float(a)) == dsp_artin_wtbl_definition_index(float(b));
            EXPECT_EQ(renders[a] == renders[b], same_name) << a << " " << b;
        }
    char first[32], last[32];
    metapatch_type_artin_wtbl_wavetable_format(first, sizeof first, 6, {}, nullptr);
    metapatch_type_artin_wtbl_wavetable_format(last, sizeof last, 127, {}, nullptr);
    EXPECT_EQ(std::string(first), "01. Male");
    EXPECT_EQ(std::string(last), "20. Bell");
}

// None of these models applies the level itself: the graph does (the
// two-formant oscillator only slews the level it hands back).
TEST(ArtinVa, ModelsLeaveTheLevelToTheGraph) {
    for (unsigned t = 39; t <= 59; ++t) {
        if (t == 54) continue; // a model of another family
        auto rig = make_osc_rig(static_cast<unsigned char>(t));
        ASSERT_NE(rig->osc, nullptr) << t;
        rig->render(SYNTH_CHUNK);
        EXPECT_FALSE(rig->osc->uses_level_internally()) << t;
    }
}
