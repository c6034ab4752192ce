// Random patches as the Randomize command makes them, each played through one
// voice graph: a held note that must sound, then its release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "../graph/graph_rig.h"
#include "patch/catalogue/metapatch_cpu_load.h"
#include "patch/metapatch_random.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/osc/synth_dsp_osc.h"

namespace {

constexpr unsigned PATCHES = 1000;
constexpr unsigned FADE_IN = SYNTH_DSP_FADE_HOLD_CHUNKS + 8; // chunks before the note
constexpr unsigned HELD = 250;                               // chunks of one millisecond
constexpr unsigned RELEASED = 30;
constexpr double AUDIBLE = 1e-3; // -60 dBFS

// Whether the engine builds a model for an oscillator type yet; a patch whose
// every oscillator waits for its model is only checked for finite output.
bool osc_built(unsigned char type) {
    static std::unique_ptr<synth_dsp_osc_block_t> block = std::make_unique<synth_dsp_osc_block_t>();
    static std::unique_ptr<synth_dsp_osc_arena_t> arena = std::make_unique<synth_dsp_osc_arena_t>();
    synth_dsp_osc* osc = synth_dsp_make_osc(type, block->bytes, arena->bytes);
    if (osc) osc->~synth_dsp_osc();
    return osc != nullptr;
}

bool has_built_osc(const patch_t& p) {
    unsigned char previous = 0;
    for (unsigned char slot = 0; slot < 3; ++slot) {
        unsigned char type = metapatch_module_param(p.param, {METAPATCH_SECTION_OSC, slot})[0];
        if (type == metapatch_type_osc_type_replicant) type = previous;
        if (type && osc_built(type)) return true;
        previous = type;
    }
    return false;
}

TEST(random_patch_render, a_thousand_random_patches_stay_below_the_load_limit_and_sound) {
    dsp_random_seed(2027);
    unsigned heard = 0, waiting = 0;
    auto rig = std::make_unique<graph_rig>();
    for (unsigned i = 0; i < PATCHES; ++i) {
        patch_t p = patch_default();
        metapatch_init_random(p.param);
        const float load = metapatch_cpu_load(p.param);
        ASSERT_LT(load, METAPATCH_RANDOM_LOAD_LIMIT) << "patch " << i;

        std::memcpy(rig->patch, p.param, sizeof rig->patch);
        rig->dsp->reset(rig->patch);
        rig->input.held.count = rig->input.slots.count = 0;
        rig->render_left(FADE_IN);
        rig->note_on(static_cast<unsigned char>(48 + i % 25), 100);
        std::vector<float> right;
        std::vector<float> left = rig->render_left(HELD, &right);
        const double peak = std::max(signal_peak(left.data(), left.size()), signal_peak(right.data(), right.size()));
        rig->note_off(rig->input.note);
        const std::vector<float> released = rig->render_left(RELEASED, &right);
        left.insert(left.end(), released.begin(), released.end());
        ASSERT_FALSE(signal_has_bad_float(left.data(), left.size())) << "patch " << i;
        ASSERT_FALSE(signal_has_bad_float(right.data(), right.size())) << "patch " << i;
        if (!has_built_osc(p)) {
            ++waiting;
            continue;
        }
        EXPECT_GT(peak, AUDIBLE) << "patch " << i << " load " << load;
        heard += peak > AUDIBLE;
    }
    // Most patches are judged by ear, not excused by missing models.
    EXPECT_GT(heard, PATCHES * 3 / 4) << waiting << " waiting for their models";
}

} // namespace
