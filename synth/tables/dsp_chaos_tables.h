// Parameter tables of the chaotic maps and the cellular automaton, and the
// readings of their parameter values that the modulators and displays share.
#pragma once

#include <array>

#include "synth/tables/dsp_table_read.h"

extern const std::array<float, 10> dsp_chaos_map_logistic_r_table; // positions 0..8
extern const std::array<float, 4> dsp_chaos_map_tent_mu_table;     // positions 0..2
extern const std::array<float, 3> dsp_chaos_map_duffing_b_table;   // positions 0..1
extern const std::array<float, 3> dsp_chaos_map_henon_a_table;     // positions 0..1

constexpr unsigned DSP_CELLULAR_AUTOMATON_RULES = 94;
// The elementary rules worth hearing, by rule number.
extern const std::array<unsigned char, DSP_CELLULAR_AUTOMATON_RULES> dsp_chaos_cellular_automaton_rule_table;

constexpr unsigned DSP_CELLULAR_AUTOMATON_CELLS = 32;

// Table position of a parameter value: v x step below 127, the top position at 127.
constexpr float dsp_chaos_position(float v, float step, float top) { return v < 127.0f ? v * step : top; }

inline float dsp_chaos_logistic_r(float v) {
    return dsp_table_read(dsp_chaos_map_logistic_r_table, dsp_chaos_position(v, 1.0f / 16.0f, 8.0f));
}
inline float dsp_chaos_tent_mu(float v) {
    return dsp_table_read(dsp_chaos_map_tent_mu_table, dsp_chaos_position(v, 1.0f / 64.0f, 2.0f));
}

// The chaotic map's equation parameter as a stage 0..5 and the blend towards
// the next stage: 0 Duffing (b from 0 to 0.2), 1 Duffing to gingerbreadman,
// 2 gingerbreadman to Bernoulli, 3 Bernoulli to Henon, 4 and 5 Henon (a from
// 1.4 towards 1.0).
struct dsp_chaotic_map_stage_t {
    int stage;
    float blend;
};
constexpr int DSP_CHAOTIC_MAP_STAGES = 5;
inline dsp_chaotic_map_stage_t dsp_chaotic_map_stage(float v) {
    const float p = dsp_chaos_position(v, float(DSP_CHAOTIC_MAP_STAGES) / 128.0f, float(DSP_CHAOTIC_MAP_STAGES));
    const int t = static_cast<int>(p);
    return {t, p - float(t)};
}
// The Duffing b of stage 0 and the Henon a of stages 4 and 5, read at the blend.
inline float dsp_chaotic_map_duffing_b(float blend) { return dsp_table_read(dsp_chaos_map_duffing_b_table, blend); }
inline float dsp_chaotic_map_henon_a(float blend) { return dsp_table_read(dsp_chaos_map_henon_a_table, blend); }

// Index into the rule table of a rule parameter value (0..93).
inline unsigned dsp_cellular_automaton_rule_index(float v) {
    const float p = dsp_chaos_position(v, 0.7265625f, float(DSP_CELLULAR_AUTOMATON_RULES - 1));
    return p > 0.0f ? static_cast<unsigned>(p) : 0u;
}
// The watched cell (0..31) of a cell parameter value.
inline unsigned dsp_cellular_automaton_cell_index(float v) {
    const float p = v * 0.24409449f;
    if (!(p > 0.0f)) return 0;
    const unsigned c = static_cast<unsigned>(p);
    return c < DSP_CELLULAR_AUTOMATON_CELLS ? c : DSP_CELLULAR_AUTOMATON_CELLS - 1;
}
