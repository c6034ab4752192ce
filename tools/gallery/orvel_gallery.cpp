// Renders every model the factories build to a WAV file and a PNG picture in
// one folder, for listening to and looking at a whole family at once:
// oscillators at note 48 with their main parameter swept from its lowest to
// its highest value; effects the same way on a sawtooth and on noise;
// modulators as a plot of their output and as a sine whose pitch they move.
//   orvel_gallery [folder] [name-filter]
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "gallery_image.h"
#include "support/model_slots.h"
#include "synth/dsp_random.h"
#include "synth/fx/fx_rig.h"
#include "synth/mod/mod_rig.h"
#include "synth/osc/osc_rig.h"

namespace {

constexpr float GALLERY_NOTE = 48.0f;
constexpr unsigned SWEEP_CHUNKS = 4000;     // 4 s
constexpr unsigned MOD_CHUNKS = 8000;       // 8 s
constexpr unsigned RETRIGGER_CHUNKS = 500;  // triggers fire twice a second
constexpr float MOD_PITCH_RANGE = 12.0f;    // semitones either way
constexpr float MOD_PITCH_CENTRE = 60.0f;
constexpr float SAW_LEVEL = 0.5f;

// The byte of the swept parameter at chunk c of n.
unsigned char sweep_byte(const metapatch_param_t& param, unsigned c, unsigned n) {
    const unsigned lo = model_param_min(param), hi = model_param_max(param);
    return static_cast<unsigned char>(lo + (hi - lo) * c / (n - 1));
}

// Trigger 1 fires twice a second; every other trigger source at its own
// steady rate, from eight times a second down, so that classes listening to
// clock divisions or module triggers move too.
void fire_triggers(unsigned char* triggers, unsigned chunk) {
    triggers[1] = chunk % RETRIGGER_CHUNKS == 0;
    for (unsigned k = 2; k < SYNTH_TRIGGER_SOURCES; ++k) triggers[k] = chunk % (125 + 25 * (k - 2)) == 0;
}

bool save(const std::string& folder, const std::string& name, const std::vector<float>& audio) {
    return gallery_write_wav(folder + "/" + name + ".wav", audio) &&
           gallery_write_png(folder + "/" + name + ".png", gallery_spectrogram(audio));
}

std::vector<float> render_osc(unsigned type) {
    auto rig = make_osc_rig(static_cast<unsigned char>(type), GALLERY_NOTE);
    model_fill_slot(METAPATCH_SECTION_OSC, type, model_setting::defaults, rig->bytes);
    const metapatch_param_t* main = model_main_param(METAPATCH_SECTION_OSC, type);
    std::vector<float> out;
    for (unsigned c = 0; c < SWEEP_CHUNKS; ++c) {
        if (main != nullptr) rig->bytes[main->index] = sweep_byte(*main, c, SWEEP_CHUNKS);
        rig->triggers[1] = c % RETRIGGER_CHUNKS == 0;
        rig->osc->process(rig->record);
        rig->record.start = false;
        out.insert(out.end(), rig->output, rig->output + SYNTH_CHUNK);
    }
    return out;
}

std::vector<float> render_fx(unsigned type, bool on_noise) {
    auto rig = make_fx_rig(static_cast<unsigned char>(type));
    model_fill_slot(METAPATCH_SECTION_FX, type, model_setting::defaults, rig->bytes);
    for (float& l : rig->levels) l = 1.0f;
    for (float& p : rig->pitch) p = GALLERY_NOTE;
    rig->build();
    auto saw = make_osc_rig(37, GALLERY_NOTE); // the band-limited sawtooth
    saw->bytes[SYNTH_DSP_OSC_BYTE_PITCH_SOURCE] = 0;
    std::mt19937 rng(type);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    const metapatch_param_t* main = model_main_param(METAPATCH_SECTION_FX, type);
    std::vector<float> out;
    for (unsigned c = 0; c < SWEEP_CHUNKS; ++c) {
        if (main != nullptr) rig->bytes[main->index] = sweep_byte(*main, c, SWEEP_CHUNKS);
        saw->osc->process(saw->record);
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            rig->main[i] = on_noise ? noise(rng) : SAW_LEVEL * saw->output[i];
            rig->aux[i] = rig->main[i];
        }
        rig->triggers[1] = c % RETRIGGER_CHUNKS == 0;
        rig->gates[1] = c % RETRIGGER_CHUNKS < RETRIGGER_CHUNKS / 2;
        rig->record.clock = uint32_t(uint64_t(c) * 24u / 500u);
        rig->fx->process(rig->record);
        out.insert(out.end(), rig->main, rig->main + SYNTH_CHUNK);
    }
    return out;
}

void render_mod(unsigned type, std::vector<float>& values, std::vector<float>& audio) {
    auto rig = make_mod_rig(static_cast<unsigned char>(type));
    model_fill_slot(METAPATCH_SECTION_MOD, type, model_setting::defaults, rig->bytes);
    rig->build();
    auto sine = make_osc_rig(34, MOD_PITCH_CENTRE);
    sine->bytes[SYNTH_DSP_OSC_BYTE_PITCH_SOURCE] = 0;
    const metapatch_param_t* main = model_main_param(METAPATCH_SECTION_MOD, type);
    std::mt19937 rng(type);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (unsigned c = 0; c < MOD_CHUNKS; ++c) {
        if (main != nullptr) rig->bytes[main->index] = sweep_byte(*main, c, MOD_CHUNKS);
        // A slow sine and noise as inputs, for the classes that follow or shape one.
        const float slow = std::sin(2.0f * 3.14159265f * float(c) / 2000.0f);
        for (float& v : rig->value_sources) v = slow;
        for (unsigned b = 1; b < SYNTH_DSP_MOD_AUDIO_BLOCKS; ++b)
            for (float& x : rig->audio[b]) x = 0.5f * slow + 0.1f * noise(rng);
        fire_triggers(rig->triggers, c);
        rig->gates[1] = c % RETRIGGER_CHUNKS < RETRIGGER_CHUNKS / 2;
        const float v = rig->step();
        values.push_back(v);
        for (float& p : sine->pitch) p = MOD_PITCH_CENTRE + MOD_PITCH_RANGE * v;
        sine->osc->process(sine->record);
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) audio.push_back(0.5f * sine->output[i]);
    }
}

bool wanted(const std::string& name, const std::string& filter) {
    return filter.empty() || name.find(filter) != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "gallery";
    const std::string filter = argc > 2 ? argv[2] : "";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    dsp_random_seed(1);
    unsigned written = 0, failed = 0;
    auto count = [&](bool ok, const std::string& name) {
        ok ? ++written : ++failed;
        if (!ok) std::fprintf(stderr, "cannot write %s\n", name.c_str());
    };
    for (unsigned type = 1; type <= SYNTH_DSP_OSC_TYPE_LAST_MODEL; ++type) {
        const std::string name = std::string("osc_") + model_module(METAPATCH_SECTION_OSC, type).id;
        if (!wanted(name, filter) || make_osc_rig(static_cast<unsigned char>(type))->osc == nullptr) continue;
        count(save(folder, name, render_osc(type)), name);
    }
    for (unsigned type = 1; type <= SYNTH_DSP_FX_TYPE_LAST; ++type) {
        const std::string name = std::string("fx_") + model_module(METAPATCH_SECTION_FX, type).id;
        if (!wanted(name, filter) || !make_fx_rig(static_cast<unsigned char>(type))->build()) continue;
        count(save(folder, name + "_saw", render_fx(type, false)), name);
        count(save(folder, name + "_noise", render_fx(type, true)), name);
    }
    for (unsigned type = 1; type <= SYNTH_DSP_MOD_TYPE_COUNT; ++type) {
        const std::string name = std::string("mod_") + model_module(METAPATCH_SECTION_MOD, type).id;
        if (!wanted(name, filter) || !make_mod_rig(static_cast<unsigned char>(type))->build()) continue;
        std::vector<float> values, audio;
        render_mod(type, values, audio);
        count(gallery_write_png(folder + "/" + name + "_output.png", gallery_plot(values)) &&
                  save(folder, name, audio),
              name);
    }
    std::printf("%u renderings written into %s\n", written, folder.c_str());
    return failed == 0 ? 0 : 1;
}
