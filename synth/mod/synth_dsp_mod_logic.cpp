/*
 * Turns gate and trigger flags, and one value input, into new flags and a control value, once per
 * process call. Operation codes and source numbers come straight from the parameter bytes, so they
 * are range-checked before they index a table or a flag array. The combinators and the comparator
 * share one truth-table lookup and start from what the output flag already holds, so the order in
 * which modules run changes the result. Edge detection and hysteresis rest on state kept from the
 * previous call.
 */
#include "synth/mod/synth_dsp_mod_logic.h"

namespace {

enum : unsigned { COMBINE_OUT = 1, COMBINE_OP1 = 2 }; // stage k: op at 2 + 2k, input after it
constexpr unsigned COMBINE_STAGES = 3;
constexpr unsigned char TRIGGER_OPERATIONS = 5; // set, or, and, xor, imply

enum : unsigned { G2T_GATE = 1, G2T_RISING = 2, G2T_FALLING = 3 };
enum : unsigned {
    CMP_INPUT = 1,
    CMP_HIGH = 2,
    CMP_LOW = 3,
    CMP_GATE_OUT = 4,
    CMP_GATE_OP = 5,
    CMP_TRIG_HIGH = 6,
    CMP_TRIG_LOW = 7,
};

enum : unsigned char { OP_SET, OP_OR, OP_AND, OP_XOR, OP_IMPLY, OP_NOR, OP_NAND, OP_XNOR, OP_NIMPLY };

// Each operation's truth table, bit (2a + g) holding op(a, g): one lookup
// instead of a branch per stage.
constexpr unsigned char truth_table(bool (*op)(bool, bool)) {
    unsigned char t = 0;
    // For "and", only a = 1, g = 1 holds, which is bit 3, so the table is 8; "or" sets bits 1, 2
    // and 3 and gives 14.
    for (unsigned a = 0; a < 2; ++a)
        for (unsigned g = 0; g < 2; ++g)
            if (op(a != 0, g != 0)) t = static_cast<unsigned char>(t | (1u << (2 * a + g)));
    return t;
}
// The operation code is the index here, so the entries must stay in the order of the OP_ values.
constexpr unsigned char LOGIC_TRUTH[] = {
    truth_table([](bool, bool g) { return g; }),
    truth_table([](bool a, bool g) { return a || g; }),
    truth_table([](bool a, bool g) { return a && g; }),
    truth_table([](bool a, bool g) { return a != g; }),
    truth_table([](bool a, bool g) { return !a || g; }),
    truth_table([](bool a, bool g) { return !(a || g); }),
    truth_table([](bool a, bool g) { return !(a && g); }),
    truth_table([](bool a, bool g) { return a == g; }),
    truth_table([](bool a, bool g) { return a && !g; }),
};
// Catches a missing or extra entry, but not two entries in the wrong order.
static_assert(sizeof LOGIC_TRUTH == OP_NIMPLY + 1);

bool logic_apply(unsigned char op, bool a, bool g) {
    const unsigned t = op <= OP_NIMPLY ? LOGIC_TRUTH[op] : LOGIC_TRUTH[OP_SET];
    // Imply has the table 1011 in binary; a = 1, g = 0 selects bit 2, which is 0, so the result is
    // false.
    return ((t >> (2u * unsigned(a) + unsigned(g))) & 1u) != 0;
}

} // namespace

bool synth_dsp_mod_logic_apply(unsigned char op, bool a, bool g) { return logic_apply(op, a, g); }

void synth_dsp_mod_gate_combinator::process(synth_dsp_mod_process_param_t& p) {
    unsigned char* out = synth_dsp_mod_gate_output(p.bytes[COMBINE_OUT], p.gate_flags);
    if (out == nullptr) {
        p.output = 0.0f;
        return;
    }
    // The flag's present value is the first operand: "or" in the first stage adds to it, while
    // "set" discards it.
    bool a = *out != 0;
    for (unsigned k = 0; k < COMBINE_STAGES; ++k) {
        const unsigned char input = p.bytes[COMBINE_OP1 + 2 * k + 1];
        // An input outside the range leaves the accumulated value alone and keeps the index inside
        // gate_flags.
        if (input < 1 || input >= SYNTH_GATE_SOURCES) continue;
        a = logic_apply(p.bytes[COMBINE_OP1 + 2 * k], a, p.gate_flags[input] != 0);
    }
    *out = a ? 1 : 0;
    p.output = a ? 1.0f : 0.0f;
}

void synth_dsp_mod_trigger_combinator::process(synth_dsp_mod_process_param_t& p) {
    unsigned char* out = synth_dsp_mod_trigger_output(p.bytes[COMBINE_OUT], p.trigger_flags);
    if (out == nullptr) {
        // The pulse is still advanced without an output, so one already begun is not frozen.
        pulse = synth_dsp_mod_pulse(pulse, false);
        p.output = pulse;
        return;
    }
    bool a = *out != 0;
    for (unsigned k = 0; k < COMBINE_STAGES; ++k) {
        const unsigned char input = p.bytes[COMBINE_OP1 + 2 * k + 1];
        if (input < 1 || input >= SYNTH_TRIGGER_SOURCES) continue;
        const unsigned char op = p.bytes[COMBINE_OP1 + 2 * k];
        // Codes 5 to 8 are valid for gates but act as set here, so a nor (5) simply takes over the
        // input.
        a = logic_apply(op < TRIGGER_OPERATIONS ? op : static_cast<unsigned char>(OP_SET), a, p.trigger_flags[input] != 0);
    }
    *out = a ? 1 : 0;
    pulse = synth_dsp_mod_pulse(pulse, a);
    p.output = pulse;
}

void synth_dsp_mod_gate2trig::process(synth_dsp_mod_process_param_t& p) {
    const bool g = synth_dsp_mod_gate(p, G2T_GATE);
    const bool was = previous != 0;
    previous = g ? 1 : 0;
    if (g && !was) synth_dsp_mod_fire(p.bytes[G2T_RISING], p.trigger_flags);
    if (!g && was) synth_dsp_mod_fire(p.bytes[G2T_FALLING], p.trigger_flags);
    // Either edge starts the pulse, whatever the two trigger output bytes select.
    pulse = synth_dsp_mod_pulse(pulse, g != was);
    p.output = pulse;
}

void synth_dsp_mod_compare::process(synth_dsp_mod_process_param_t& p) {
    const float x = synth_dsp_mod_value_source(p, CMP_INPUT);
    if (watch.changed(p.bytes)) {
        const float hi = synth_dsp_mod_unit(p, CMP_HIGH);
        const float lo = synth_dsp_mod_unit(p, CMP_LOW);
        // Sorting lets the two thresholds be given in either order: high 0.3 and low 0.7 still
        // yield upper 0.7 and lower 0.3.
        upper = hi > lo ? hi : lo;
        lower = hi < lo ? hi : lo;
    }
    // Between the thresholds the state is kept. With 0.7 and 0.3, an input of 0.5 stays high after
    // 0.8 and stays low after 0.2, so small wobbles fire nothing.
    if (above != 0) {
        if (!(x > lower)) {
            above = 0;
            synth_dsp_mod_fire(p.bytes[CMP_TRIG_LOW], p.trigger_flags);
        }
    } else if (x > upper) {
        above = 1;
        synth_dsp_mod_fire(p.bytes[CMP_TRIG_HIGH], p.trigger_flags);
    }
    if (unsigned char* gate = synth_dsp_mod_gate_output(p.bytes[CMP_GATE_OUT], p.gate_flags))
        *gate = logic_apply(p.bytes[CMP_GATE_OP], *gate != 0, above != 0) ? 1 : 0;
    p.output = above != 0 ? 1.0f : 0.0f;
}
