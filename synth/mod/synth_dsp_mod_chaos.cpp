/*
 * Advances small chaotic systems one step per trigger and outputs their state, which holds between
 * triggers. A process() call handles the reset before the trigger and writes the output last, so a
 * chunk carrying both gives the first step after the starting value. The logistic and tent maps
 * recompute their coefficients only when the watch reports a change.
 */
#include "synth/mod/synth_dsp_mod_chaos.h"

#include <cmath>

#include "synth/tables/dsp_physics_tables.h"

namespace {

enum : unsigned { MAP_RESET = 1, MAP_PARAMETER = 2, MAP_TRIGGER = 3, MAP_BIPOLAR = 4, CIRCLE_OMEGA = 4 };
enum : unsigned { CHAOTIC_EQUATION = 2, CHAOTIC_INITIAL = 4 };
enum : unsigned { CA_RULE = 2, CA_INITIAL = 4, CA_CELL1 = 5 }; // cell k at 5 + 2k, its output after it

constexpr float HALF = 0.5f;
constexpr float DUFFING_A = 2.75f;
constexpr float HENON_B = 0.3f;
constexpr float BERNOULLI_KNEE = 0.25f;
constexpr unsigned CA_SINGLE_CELLS = 32; // initial states below: one live cell
constexpr uint32_t CA_LCG_MUL = 1664525u;
constexpr uint32_t CA_LCG_ADD = 1013904223u;
constexpr unsigned CA_WATCHED = 3;
// The largest float below 1: 32 live cells would otherwise round up to 1.
constexpr float BELOW_ONE = 0.99999994f;

float duffing(float x, float y, float b) { return DUFFING_A * x - x * x * x - b * y; }
float gingerbreadman(float x, float y) { return 1.0f + std::fabs(x) - y; }
float bernoulli(float x) { return x > BERNOULLI_KNEE ? 4.0f * x - 1.0f : 4.0f * x; }
float henon(float x, float y, float a) { return 1.0f - a * x * x + HENON_B * y; }

// Folds a value back and forth into 0..1.
float fold_unit(float w) {
    // A NaN or infinity kept as state would spoil later iterations, so the map continues from 0.
    if (!std::isfinite(w)) return 0.0f;
    const float n = std::floor(w);
    w -= n;
    // An odd floor mirrors the fraction: 1.25 has floor 1 and half 0.5, so 0.25 becomes 0.75,
    // while 2.25 gives 0.25. Testing parity in floating point also works for floors too large for
    // an integer.
    const double half = double(n) * 0.5;
    return half != std::floor(half) ? 1.0f - w : w;
}

} // namespace

void synth_dsp_mod_logistic_map::process(synth_dsp_mod_process_param_t& p) {
    if (synth_dsp_mod_trigger(p, MAP_RESET)) x = HALF;
    if (watch.changed(p.bytes)) {
        r = dsp_chaos_logistic_r(synth_dsp_mod_value(p, MAP_PARAMETER));
        // Solving x = r x (1 - x) gives this point, 0.714 for r = 3.5; r must not be zero.
        bipolar_offset = (r - 1.0f) / r;
    }
    if (synth_dsp_mod_trigger(p, MAP_TRIGGER)) x = r * x * (1.0f - x);
    p.output = p.bytes[MAP_BIPOLAR] != 0 ? x - bipolar_offset : x;
}

void synth_dsp_mod_tent_map::process(synth_dsp_mod_process_param_t& p) {
    if (synth_dsp_mod_trigger(p, MAP_RESET)) x = HALF;
    if (watch.changed(p.bytes)) {
        mu = dsp_chaos_tent_mu(synth_dsp_mod_value(p, MAP_PARAMETER));
        bipolar_offset = mu / (1.0f + mu);
    }
    if (synth_dsp_mod_trigger(p, MAP_TRIGGER)) x = mu * (x < HALF ? x : 1.0f - x);
    p.output = p.bytes[MAP_BIPOLAR] != 0 ? x - bipolar_offset : x;
}

void synth_dsp_mod_circle_map::process(synth_dsp_mod_process_param_t& p) {
    if (synth_dsp_mod_trigger(p, MAP_RESET)) theta = HALF;
    if (synth_dsp_mod_trigger(p, MAP_TRIGGER)) {
        const float f = theta - std::floor(theta);
        float t = theta + synth_dsp_mod_unit(p, CIRCLE_OMEGA) + synth_dsp_mod_unit(p, MAP_PARAMETER) * dsp_sin_2pi(f);
        t -= std::floor(t);
        theta = t < 1.0f ? t : 0.0f; // a tiny negative t rounds up to 1
    }
    p.output = theta;
}

void synth_dsp_mod_chaotic_map::process(synth_dsp_mod_process_param_t& p) {
    // fold_unit never returns a negative, so x below 0 marks only a map not yet started. A new
    // initial value waits for the next reset.
    if (synth_dsp_mod_trigger(p, MAP_RESET) || x < 0.0f) x = y = synth_dsp_mod_unit(p, CHAOTIC_INITIAL);
    if (!synth_dsp_mod_trigger(p, MAP_TRIGGER)) {
        p.output = x;
        return;
    }
    const dsp_chaotic_map_stage_t s = dsp_chaotic_map_stage(synth_dsp_mod_value(p, CHAOTIC_EQUATION));
    const float f = s.blend;
    // Shared end values keep the morph continuous: stage 0 at blend 1 equals stage 1 at blend 0,
    // both using b_full, and a_full joins stage 3 to the last stage.
    const float b_full = dsp_chaotic_map_duffing_b(1.0f);
    const float a_full = dsp_chaotic_map_henon_a(0.0f);
    float w;
    switch (s.stage) {
    case 0: w = duffing(x, y, dsp_chaotic_map_duffing_b(f)); break;
    case 1: {
        const float d = duffing(x, y, b_full);
        w = d + (gingerbreadman(x, y) - d) * f;
        break;
    }
    case 2: {
        const float g = gingerbreadman(x, y);
        w = g + (bernoulli(x) - g) * f;
        break;
    }
    case 3: {
        const float q = bernoulli(x);
        w = q + (henon(x, y, a_full) - q) * f;
        break;
    }
    default: w = henon(x, y, dsp_chaotic_map_henon_a(f)); break;
    }
    // y is the previous x, so it must be saved before x is overwritten.
    y = x;
    x = fold_unit(w);
    p.output = x;
}

void synth_dsp_mod_cellular_automaton::process(synth_dsp_mod_process_param_t& p) {
    // A separate flag is needed because cells can legitimately reach 0.
    if (synth_dsp_mod_trigger(p, MAP_RESET) || started == 0) {
        started = 1;
        const unsigned s = static_cast<unsigned>(synth_dsp_mod_value(p, CA_INITIAL));
        if (s < CA_SINGLE_CELLS) {
            cells = uint32_t(1) << s;
        } else {
            uint32_t seed = s;
            cells = 0;
            for (unsigned i = 0; i < DSP_CELLULAR_AUTOMATON_CELLS; ++i) {
                // Unsigned wraparound makes this repeatable: the same setting gives the same cells
                // at each reset.
                seed = seed * CA_LCG_MUL + CA_LCG_ADD;
                if ((seed & 4u) == 0) cells |= uint32_t(1) << i;
            }
        }
    }
    if (synth_dsp_mod_trigger(p, MAP_TRIGGER)) {
        const unsigned rule =
            dsp_chaos_cellular_automaton_rule_table[dsp_cellular_automaton_rule_index(synth_dsp_mod_value(p, CA_RULE))];
        // Each cell's left neighbour (i - 1) and right neighbour (i + 1), on a ring.
        const uint32_t left = (cells << 1) | (cells >> 31);
        const uint32_t right = (cells >> 1) | (cells << 31);
        uint32_t next = 0;
        // Handles all 32 cells at once: bit l*4 + c*2 + r of the rule says whether that
        // neighbourhood yields a live cell. Under rule 90 (bits 1, 3, 4, 6), live cell 0 alone
        // becomes cells 1 and 31.
        for (unsigned pattern = 0; pattern < 8; ++pattern) {
            if (((rule >> pattern) & 1u) == 0) continue;
            const uint32_t l = (pattern & 4u) ? left : ~left;
            const uint32_t c = (pattern & 2u) ? cells : ~cells;
            const uint32_t r = (pattern & 1u) ? right : ~right;
            next |= l & c & r;
        }
        const uint32_t changed = next ^ cells;
        cells = next;
        for (unsigned w = 0; w < CA_WATCHED; ++w) {
            const unsigned cell = dsp_cellular_automaton_cell_index(synth_dsp_mod_value(p, CA_CELL1 + 2 * w));
            // Fires on a flip in either direction; the index must stay below 32 for the shift to
            // be defined.
            if ((changed >> cell) & 1u) synth_dsp_mod_fire(p.bytes[CA_CELL1 + 2 * w + 1], p.trigger_flags);
        }
    }
    // Reads the cells as a binary fraction: cell 31 is worth 0.5, cell 30 0.25.
    const float out = static_cast<float>(double(cells) * (1.0 / 4294967296.0));
    p.output = out < BELOW_ONE ? out : BELOW_ONE;
}
