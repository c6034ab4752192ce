/*
 * Constant tables indexed by a scaled parameter value: breakpoints for the parameters of the
 * chaotic maps, and the list of selectable automaton rules.
 */
#include "synth/tables/dsp_chaos_tables.h"

// One entry spans 16 parameter values, so 64 lands on position 4. Entries 4 and 5 are equal, which
// holds r at 3.54409 from there up to 80.
extern constexpr std::array<float, 10> dsp_chaos_map_logistic_r_table = {
    2.0f, 2.5f, 3.0f, 3.44949f, 3.54409f, 3.54409f, 3.56995f, 3.82843f, 3.9999f, 3.9999f};
extern constexpr std::array<float, 4> dsp_chaos_map_tent_mu_table = {1.0f, 1.4142135f, 1.999f, 1.999f};
extern constexpr std::array<float, 3> dsp_chaos_map_duffing_b_table = {0.0f, 0.2f, 0.2f};
extern constexpr std::array<float, 3> dsp_chaos_map_henon_a_table = {1.4f, 1.0f, 1.0f};

// Position in this list, not the rule number, is what a parameter value selects: 64 gives 46.5,
// truncated to index 46, rule 58. Inserting or removing an entry shifts the choice for all later
// values.
extern constexpr std::array<unsigned char, DSP_CELLULAR_AUTOMATON_RULES> dsp_chaos_cellular_automaton_rule_table = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  18,  19,  22,  23,  24,  25,  26,  27,
    28,  29,  30,  32,  33,  34,  35,  36,  37,  38,  40,  41,  42,  43,  44,  45,  46,  50,  51,  54,  56,  57,  58,  60,
    62,  72,  73,  74,  76,  77,  78,  90,  94,  102, 104, 105, 106, 108, 110, 122, 126, 128, 130, 132, 134, 136, 138, 140,
    142, 146, 150, 152, 154, 156, 158, 160, 162, 164, 168, 170, 172, 178, 184, 188, 190, 200, 204, 220, 222, 232};
