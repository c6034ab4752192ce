// Every factory patch played through the whole engine as a musician first
// meets it: a chord, a held A, the mod wheel and the velocity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "patch/metapatch.h"
#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/fx/synth_dsp_fx.h"
#include "synth/mod/synth_dsp_mod.h"
#include "synth/osc/synth_dsp_osc.h"
#include "synth/synth_poly.h"

namespace {

constexpr double RATE = 48000.0;
constexpr unsigned SHARDS = 10;
constexpr size_t ANALYSIS = 32768; // samples of a held note analysed, a power of two // slices of the bank, each its own test so they run side by side

// Model types that are not built yet: a patch that uses one waits for its
// model and is listed by name instead of being rendered. A model that arrives
// takes its row off this table (the test says which rows have become stale);
// a type missing from the engine but not listed here fails.
struct waiting_type_t {
    unsigned char section;
    const char* id;
};
const std::vector<waiting_type_t> WAITING_TYPES = {}; // every oscillator and effect is built
// Every modulator type is built; a modulator missing from the engine fails.
constexpr bool ALL_MODULATORS_WAIT = false;

bool listed_as_waiting(unsigned char section, const char* id) {
    if (section == METAPATCH_SECTION_MOD) return ALL_MODULATORS_WAIT;
    return std::any_of(std::begin(WAITING_TYPES), std::end(WAITING_TYPES), [&](const waiting_type_t& w) {
        return w.section == section && !std::strcmp(w.id, id);
    });
}

// Whether the engine builds a model for `type` of `section`, asked of its factories.
bool built(unsigned char section, unsigned char type) {
    if (type == 0) return true;
    if (section == METAPATCH_SECTION_OSC) {
        if (!std::strcmp(metapatch_section[section].modules[type].id, "replicant")) return true;
        auto block = std::make_unique<synth_dsp_osc_block_t>();
        auto arena = std::make_unique<synth_dsp_osc_arena_t>();
        synth_dsp_osc* osc = synth_dsp_make_osc(type, block->bytes, arena->bytes);
        if (osc) osc->~synth_dsp_osc();
        return osc != nullptr;
    }
    if (section == METAPATCH_SECTION_FX) {
        auto block = std::make_unique<synth_dsp_fx_block_t>();
        auto arena = std::make_unique<synth_dsp_fx_arena_t>();
        unsigned char* obj = synth_dsp_make_fx(static_cast<metapatch_type_fx_type_t>(type), block->bytes, arena->bytes);
        if (obj) synth_dsp_fx_object(obj)->~synth_dsp_fx();
        return obj != nullptr;
    }
    auto block = std::make_unique<synth_dsp_mod_block_t>();
    auto arena = std::make_unique<synth_dsp_mod_arena_t>();
    unsigned char* obj = synth_dsp_make_mod(static_cast<metapatch_type_mod_type_t>(type), block->bytes, arena->bytes);
    if (obj) synth_dsp_mod_object(obj)->~synth_dsp_mod();
    return obj != nullptr;
}

// The module types of a patch whose models the engine does not build.
std::vector<std::string> missing_models(const patch_t& p) {
    std::vector<std::string> missing;
    for (unsigned char s : {METAPATCH_SECTION_OSC, METAPATCH_SECTION_FX, METAPATCH_SECTION_MOD})
        for (unsigned char slot = 0; slot < metapatch_section[s].slot_count; ++slot) {
            const unsigned char type = metapatch_module_param(p.param, {s, slot})[0];
            if (type && type < metapatch_section[s].type_count && !built(s, type))
                missing.push_back(std::string(metapatch_section[s].id) + " " + metapatch_section[s].modules[type].id);
        }
    return missing;
}

// What was heard of one render.
struct take {
    std::vector<float> left, right;
    double peak() const {
        double m = 0.0;
        for (size_t i = 0; i < left.size(); ++i) m = std::max({m, double(std::fabs(left[i])), double(std::fabs(right[i]))});
        return m;
    }
    bool bad() const {
        return signal_has_bad_float(left.data(), left.size()) || signal_has_bad_float(right.data(), right.size());
    }
    std::vector<float> mono(size_t from, size_t to) const {
        std::vector<float> m;
        for (size_t i = from; i < std::min(to, left.size()); ++i) m.push_back(0.5f * (left[i] + right[i]));
        return m;
    }
};

// The engine on one patch, driven chunk by chunk with one millisecond per chunk.
struct player {
    synth_mapping_t mapping = synth_mapping_default;
    std::unique_ptr<synth_poly> poly = std::make_unique<synth_poly>(mapping);
    patch_t patch{};
    unsigned now_ms = 0;
    float silence[SYNTH_CHUNK] = {};

    player() { poly->cfg.limiter = 0; } // the peaks are measured before the limiter would act

    void start(const patch_t& p) {
        patch = p;
        dsp_random_seed(19);
        poly->reset();
        now_ms = 0;
        render(300, nullptr); // past the start-up reset and fade-in
    }
    void midi(std::initializer_list<unsigned char> bytes) {
        poly->process_midi(bytes.begin(), static_cast<unsigned long>(bytes.size()), now_ms);
    }
    void render(unsigned ms, take* t) {
        float l[SYNTH_CHUNK], r[SYNTH_CHUNK];
        for (unsigned c = 0; c < ms; ++c, ++now_ms) {
            poly->process(patch.param, now_ms, now_ms, nullptr, 0, silence, silence, l, r);
            if (t) {
                t->left.insert(t->left.end(), l, l + SYNTH_CHUNK);
                t->right.insert(t->right.end(), r, r + SYNTH_CHUNK);
            }
        }
    }
    // Renders until a quarter second stays below -80 dBFS or `limit_ms` pass;
    // returns the milliseconds until that quiet quarter second began.
    unsigned render_until_silent(unsigned limit_ms, take& t) {
        unsigned quiet = 0;
        for (unsigned ms = 0; ms < limit_ms; ++ms) {
            const size_t at = t.left.size();
            render(1, &t);
            float peak = 0.0f;
            for (size_t i = at; i < t.left.size(); ++i) peak = std::max({peak, std::fabs(t.left[i]), std::fabs(t.right[i])});
            quiet = peak < 1e-4f ? quiet + 1 : 0;
            if (quiet == 250) return ms + 1 - quiet;
        }
        return limit_ms;
    }
};

double db(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

// The A of a patch: A4 moved by the patch's own transposition.
double expected_a(const patch_t& p) {
    const unsigned char* general = metapatch_module_param(p.param, {METAPATCH_SECTION_GENERAL, 0});
    return 440.0 * std::pow(2.0, (int(general[2]) - 64) / 12.0);
}

// Patches without one pitch to be in tune with, and why.
struct unpitched_t {
    const char* name;
    const char* why;
};
const unpitched_t UNPITCHED[] = {
    {"Closed Hat", "metallic noise"},     {"Ride Cymbal", "metallic noise"},
    {"Noise Hat", "filtered noise"},      {"Hand Clap", "noise bursts"},
    {"Shaker Particles", "noise particles"}, {"Tambourine", "noise through two peaks"},
    {"Analog Snare", "noise with two bodies"}, {"Snare Head", "a drum head and snares"},
    {"Gated Snare", "noise with two bodies"},  {"Electro Tribal", "driven noise"},
    {"Tribal Noise Bed", "driven noise"}, {"Particle Rain", "noise particles"},
    {"Modem Chatter", "phase-keyed data"}, {"Desert Wind", "noise swept by a random LFO"},
    {"Noise Riser", "noise through a sweeping filter"}, {"XOR Grit", "bitwise products of two waves"},
    {"Clocked Loops", "a loop of random samples"}, {"Church Bell", "inharmonic partials"},
    {"Gamelan Gong", "inharmonic partials"}, {"Bell Tines", "inharmonic partials"},
    {"Steel Pan", "inharmonic partials"}, {"Metal Tom", "inharmonic partials"},
    {"Follow Drum", "inharmonic partials"}, {"Ring Mod Bell", "sum and difference tones"},
    {"Ring Lead", "sum and difference tones"}, {"Ring Drone", "sum and difference tones"},
    {"Compare Lead", "switches between two waves at a fifth"}, {"Chaos Arp Bells", "random notes of a drum"},
    {"Wood Block", "inharmonic modes"},  {"Tubular Bells", "inharmonic modes"},
    {"Cross Fold Bass", "folded sum of two waves"}, {"Bouncing Ball", "FM swept by the ball"},
    {"Bowed Glass Pad", "inharmonic modes of a bowed bell"}, {"Singing Bowl", "inharmonic modes of a bowl"},
    {"Timpani", "drum modes"}, {"Filtered Noise", "noise through a band-pass"},
    {"Cellular Life", "an FM ratio stepped by an automaton"}, {"Sitar Strings", "sympathetic strings around the note"},
    {"Comb Drone", "noise through a comb"}, {"Euclid Pulse", "a note chopped at 1/16"},
    {"Analog Kick", "a kick: its body's pitch rides on its own level"},
    {"Boom Kick", "a kick: its body's pitch rides on its own level"},
    {"Crushed Kick", "a kick: its body's pitch rides on its own level"},
    {"Sine Grain Cloud", "sine grains scattered in pitch around the note"},
    {"Tremolo Mandolin", "a pluck restarted every 1/16: the restarts move the peak by up to 14 cents"},
};
// Pitched patches whose model plays out of tune today, each with what was
// measured; the check holds them out of tune so the row goes once the model
// is mended.
const std::vector<unpitched_t> OUT_OF_TUNE = {}; // every pitched patch is in tune
// Patches whose model never falls silent after its hit, each with what was
// measured; the check holds them sounding so the row goes once the model is
// mended.
const std::vector<unpitched_t> NEVER_SILENT = {}; // every patch falls silent
bool known_never_silent(const char* name) {
    return std::any_of(std::begin(NEVER_SILENT), std::end(NEVER_SILENT),
                       [&](const unpitched_t& u) { return !std::strcmp(u.name, name); });
}
bool known_out_of_tune(const char* name) {
    return std::any_of(std::begin(OUT_OF_TUNE), std::end(OUT_OF_TUNE),
                       [&](const unpitched_t& u) { return !std::strcmp(u.name, name); });
}
const char* unpitched_reason(const char* name) {
    for (const unpitched_t& u : UNPITCHED)
        if (!std::strcmp(u.name, name)) return u.why;
    return nullptr;
}

patch_t generators_only(const patch_t& patch) {
    patch_t dry = patch;
    metapatch_module_param(dry.param, {METAPATCH_SECTION_GENERAL, 4})[0] = 1; // reverb bypass
    metapatch_module_param(dry.param, {METAPATCH_SECTION_GENERAL, 5})[7] = 0; // arpeggiator off
    for (unsigned char slot = 0; slot < metapatch_section[METAPATCH_SECTION_FX].slot_count; ++slot) {
        unsigned char* fx = metapatch_module_param(dry.param, {METAPATCH_SECTION_FX, slot});
        const char* id = metapatch_section[METAPATCH_SECTION_FX].modules[fx[0]].id;
        for (const char* moving : {"chorus", "rotary_speaker", "rotary_speaker_stereo", "pitch_shifter",
                                   "granular_processor", "delay", "delay_sync", "pingpong_delay",
                                   "pingpong_delay_sync"})
            if (!std::strcmp(id, moving)) fx[0] = 0; // a skipped slot
    }
    return dry;
}

struct figures {
    double chord_peak_db, release_ms, a_cents, wheel_centroid_pct, wheel_level_db, velocity_level_db;
};

class FactoryBankRender : public testing::TestWithParam<unsigned> {
protected:
    static std::vector<patch_t>& bank() {
        static std::vector<patch_t> b = [] {
            std::vector<patch_t> v(PATCH_BANK_SIZE);
            factory_bank_copy(v.data());
            return v;
        }();
        return b;
    }
};

TEST_P(FactoryBankRender, EveryPatchPlaysCleanlyInTuneAndAnswersTheWheelAndTheTouch) {
    const unsigned shard = GetParam();
    const size_t per = (PATCH_BANK_SIZE + SHARDS - 1) / SHARDS;
    auto p = std::make_unique<player>();
    std::vector<std::string> waiting;
    for (size_t i = shard * per; i < std::min<size_t>(PATCH_BANK_SIZE, (shard + 1) * per); ++i) {
        const patch_t& patch = bank()[i];
        const std::string name = patch.name;
        SCOPED_TRACE("patch " + std::to_string(i + 1) + " \"" + name + "\"");
        const std::vector<std::string> missing = missing_models(patch);
        if (!missing.empty()) {
            std::string models;
            for (const std::string& m : missing) {
                models += (models.empty() ? "" : ", ") + m;
                const unsigned char s = m.rfind("osc ", 0) == 0 ? METAPATCH_SECTION_OSC
                                        : m.rfind("fx ", 0) == 0 ? METAPATCH_SECTION_FX
                                                                  : METAPATCH_SECTION_MOD;
                EXPECT_TRUE(listed_as_waiting(s, m.substr(m.find(' ') + 1).c_str()))
                    << m << " is not built and not listed as waiting";
            }
            waiting.push_back(name + " (" + models + ")");
            continue;
        }
        figures f{};

        // A four-note chord at velocity 100 for three seconds, then released.
        p->start(patch);
        take chord;
        p->midi({0x90, 60, 100, 0x90, 64, 100, 0x90, 67, 100, 0x90, 72, 100});
        p->render(3000, &chord);
        p->midi({0x80, 60, 0, 0x80, 64, 0, 0x80, 67, 0, 0x80, 72, 0});
        f.release_ms = p->render_until_silent(10000, chord);
        f.chord_peak_db = db(chord.peak());

        // A held A4, at rest and with the wheel up; then softly. The pitch is
        // heard from the generators: without the reverb and the effects whose
        // moving delays shift the pitch of their wet sound (a delay's time
        // glides in from zero when it is built), and with the
        // arpeggiator off (it plays the held note, gated).
        auto note = [&](const patch_t& q, unsigned char velocity, unsigned char wheel) {
            p->start(q);
            p->midi({0xB0, 1, wheel});
            p->render(20, nullptr);
            take t;
            p->midi({0x90, 69, velocity});
            p->render(1000, &t);
            const size_t from = size_t(0.3 * RATE); // plucks still ring
            return t.mono(from, from + ANALYSIS);
        };
        const patch_t dry = generators_only(patch);
        const std::vector<float> pitch = note(dry, 100, 0);
        const std::vector<float> rest = note(patch, 100, 0), wheel = note(patch, 100, 127), soft = note(patch, 40, 0);
        const bool pitched = unpitched_reason(patch.name) == nullptr;
        double hz = 0.0;
        if (pitched) {
            const double a = expected_a(patch), step = std::pow(2.0, 0.5 / 12.0); // half a semitone either way
            hz = signal_peak_frequency(pitch.data(), pitch.size(), RATE, a / step, a * step);
            f.a_cents = signal_cents(hz, a);
        }
        const double c0 = signal_spectral_centroid(rest.data(), rest.size(), RATE);
        const double c1 = signal_spectral_centroid(wheel.data(), wheel.size(), RATE);
        f.wheel_centroid_pct = 100.0 * (c1 - c0) / std::max(c0, 1.0);
        f.wheel_level_db = db(signal_rms(wheel.data(), wheel.size()) / std::max(signal_rms(rest.data(), rest.size()), 1e-12));
        f.velocity_level_db = db(signal_rms(rest.data(), rest.size()) / std::max(signal_rms(soft.data(), soft.size()), 1e-12));
        std::printf("%3zu %-16s peak %6.1f dBFS  silent %5.0f ms  A %+5.1f c  wheel %+6.1f %% %+5.1f dB  vel %+5.1f dB\n",
                    i + 1, patch.name, f.chord_peak_db, f.release_ms, f.a_cents, f.wheel_centroid_pct,
                    f.wheel_level_db, f.velocity_level_db);

        EXPECT_FALSE(chord.bad() || signal_has_bad_float(rest.data(), rest.size()) ||
                     signal_has_bad_float(wheel.data(), wheel.size()));
        EXPECT_GT(f.chord_peak_db, -24.0) << "too quiet";
        EXPECT_LE(f.chord_peak_db, -1.0) << "clips";
        if (known_never_silent(patch.name)) {
            EXPECT_GE(f.release_ms, 10000.0) << "silent now: its row in NEVER_SILENT can go";
        } else {
            EXPECT_LT(f.release_ms, 10000.0) << "still sounding 10 s after the release";
        }
        if (pitched && known_out_of_tune(patch.name)) {
            EXPECT_GT(std::fabs(f.a_cents), 5.0) << "in tune now: its row in OUT_OF_TUNE can go";
        } else if (pitched) {
            EXPECT_LE(std::fabs(f.a_cents), 5.0) << "A4 out of tune: " << hz << " Hz";
        }
        EXPECT_TRUE(std::fabs(f.wheel_centroid_pct) >= 5.0 || std::fabs(f.wheel_level_db) >= 1.0)
            << "the mod wheel changes too little";
        EXPECT_GE(f.velocity_level_db, 1.0) << "velocity 40 is not softer than 100";
    }
    for (const std::string& w : waiting) std::printf("waiting for its model: %s\n", w.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, FactoryBankRender, testing::Range(0u, SHARDS));

// The table of waiting types names only types the catalogue has; rows whose
// model has arrived are reported so the table can shrink.
TEST(FactoryBankRenderTable, WaitingTypesAreCatalogueTypes) {
    for (const waiting_type_t& w : WAITING_TYPES) {
        const metapatch_section_t& s = metapatch_section[w.section];
        unsigned t = 0;
        while (t < s.type_count && std::strcmp(s.modules[t].id, w.id)) ++t;
        ASSERT_LT(t, s.type_count) << w.id;
        if (built(w.section, static_cast<unsigned char>(t)))
            std::printf("built now, its row can go: %s %s\n", s.id, w.id);
    }
}

} // namespace
