#include "synth/osc/synth_dsp_osc_corroboree.h"

#include "synth/dsp_random.h"
#include "synth/osc/kernels/dsp_fast_math.h"

namespace {

constexpr unsigned BYTE_DRIVE = 4;
constexpr unsigned BYTE_RESONANCE = 5;
constexpr float OCTAVES_UP = 24.0f;
constexpr float RATE = 48000.0f;
constexpr float AMPLITUDE_SMOOTH = 0.9305503f;
constexpr float NOISE_SCALE = 2.9802322e-10f; // 1.28 / 2^32
constexpr float NOISE_OFFSET = 0.64f;
constexpr float LOG2_OFFSET = 10.706234f + 1.0f - DSP_FAST_LOG2_PARABOLA_AT_ONE;
constexpr float CUTOFF_BASE = 0.010494791f;
constexpr float CUTOFF_BY_BREATH = 0.0056510414f;
constexpr float CUTOFF_SMOOTH = 0.7078663f;
constexpr float RESONANCE_STEP = 3.125e-4f;
constexpr float RESONANCE_BASE = 0.93670887f;
constexpr float RESONANCE_TOP = 0.9767089f;
constexpr float HALF_PI = 1.5707964f;
constexpr float DRIVE_SPAN = 50.0f;
constexpr float OUTPUT_GAIN = 0.464f;
constexpr float OUTPUT_GAIN_BY_DRIVE = 0.3074f;

float curve_read(const std::array<float, CORROBOREE_CURVE_SIZE>& curve, float x) {
    if (!(x > 0.0f)) return curve[0];
    if (x >= float(CORROBOREE_CURVE_SIZE - 1)) return curve[CORROBOREE_CURVE_SIZE - 1];
    const unsigned i = static_cast<unsigned>(x);
    return curve[i] + (curve[i + 1] - curve[i]) * (x - float(i));
}

// Tangent-like warp of the filter frequency; the second branch keeps it
// finite near the top.
float warp(float x) {
    if (x < 0.5f) return x * (1.0f + x * x * (0.31755f + 0.2033f * x * x));
    const float c = HALF_PI - x;
    return 1.0f / (c * (1.0f + c * c * (0.31755f + 0.2033f * c * c)));
}

} // namespace

// Both are powers of the breath: 2.89 for the noise, 0.748 for the filter.
const std::array<float, CORROBOREE_CURVE_SIZE> synth_dsp_builtin_osc_corroboree_noise_breath_curve = {
    0.0000f, 0.0004f, 0.0030f, 0.0096f, 0.0220f, 0.0418f, 0.0708f, 0.1106f,
    0.1626f, 0.2286f, 0.3099f, 0.4082f, 0.5241f, 0.6614f, 0.8193f, 1.0000f};
const std::array<float, CORROBOREE_CURVE_SIZE> synth_dsp_builtin_osc_corroboree_filter_breath_curve = {
    0.0000f, 0.1318f, 0.2214f, 0.2999f, 0.3719f, 0.4395f, 0.5038f, 0.5653f,
    0.6248f, 0.6823f, 0.7383f, 0.7929f, 0.8462f, 0.8984f, 0.9497f, 1.0000f};

namespace {

struct coefficients_t {
    float w, wk, j; // warped frequency, w + k, 1 / ((w + k) w + 1)
    bool open;      // false: the cutoff has reached the top and the stage is silent
};

coefficients_t coefficients(float cutoff, float resonance) {
    const float x = cutoff * HALF_PI;
    if (x >= HALF_PI) return {0.0f, 0.0f, 0.0f, false};
    const float w = warp(x);
    const float wk = w + 2.0f * (1.0f - 1.02f * resonance);
    return {w, wk, 1.0f / (wk * w + 1.0f), true};
}

} // namespace

// The coefficients are worked out at both ends of the chunk and moved
// linearly between them, sample by sample, as cutoff and resonance move.
void synth_dsp_osc_corroboree::stage_t::begin(float to_cutoff, float to_resonance) {
    const coefficients_t from = coefficients(cutoff, resonance);
    const coefficients_t to = coefficients(to_cutoff, to_resonance);
    silent = !from.open || !to.open;
    constexpr float step = 1.0f / float(SYNTH_CHUNK);
    w = from.w;
    wk = from.wk;
    j = from.j;
    w_step = (to.w - from.w) * step;
    wk_step = (to.wk - from.wk) * step;
    j_step = (to.j - from.j) * step;
}

void synth_dsp_osc_corroboree::stage_t::end(float to_cutoff, float to_resonance) {
    cutoff = to_cutoff;
    resonance = to_resonance;
}

void synth_dsp_osc_corroboree::process(synth_dsp_osc_process_param_t& p) {
    const float breath = p.level;
    float note = synth_dsp_osc_note(p) + OCTAVES_UP;
    if (note > SYNTH_DSP_OSC_NOTE_MAX) note = SYNTH_DSP_OSC_NOTE_MAX;
    const float hz = dsp_pitch_increment(note) * RATE;

    float* const out = p.output;
    const float a = curve_read(synth_dsp_builtin_osc_corroboree_noise_breath_curve, 15.0f * breath);

    const float b2 = breath * breath;
    const float open = curve_read(synth_dsp_builtin_osc_corroboree_filter_breath_curve, 15.0f * b2 * b2);
    float g = dsp_fast_exp2(dsp_fast_log2(hz) - LOG2_OFFSET) * (CUTOFF_BASE + CUTOFF_BY_BREATH * open);
    g = g < 0.0f ? 0.0f : g > 1.0f ? 1.0f : g;
    cutoff_ = (cutoff_ - g) * CUTOFF_SMOOTH + g;

    const float resonance_byte = synth_dsp_osc_value(p, BYTE_RESONANCE);
    const float resonance =
        resonance_byte >= 127.0f ? RESONANCE_TOP : RESONANCE_STEP * resonance_byte + RESONANCE_BASE;

    const float x = synth_dsp_osc_unit(p, BYTE_DRIVE);
    const float d = x * x * x * DRIVE_SPAN;
    const float drive_target = 1.0f + d;
    const float drive_from = drive_;
    drive_ = dsp_smooth_step(drive_, drive_target, DSP_SMOOTH_CHUNK);
    const float gain_target = OUTPUT_GAIN - OUTPUT_GAIN_BY_DRIVE * (d < 1.0f ? d : 1.0f);
    const float gain_from = output_gain_;
    output_gain_ = dsp_smooth_step(output_gain_, gain_target, DSP_SMOOTH_CHUNK);
    const float drive_step = (drive_ - drive_from) * (1.0f / float(SYNTH_CHUNK));
    const float gain_step = (output_gain_ - gain_from) * (1.0f / float(SYNTH_CHUNK));

    // One pass: noise, both stages, the clipper. The stages' recursions are
    // independent chains that overlap within the pass.
    stages_[0].begin(cutoff_, resonance);
    stages_[1].begin(cutoff_, resonance);
    dsp_chunk_noise noise(dsp_random());
    // The stages' state and coefficients in plain scalars: the output might
    // alias the members, and a copied struct would still go through memory.
    // The stages share their coefficients: both are silent or neither.
    stage_t& first = stages_[0];
    stage_t& second = stages_[1];
    const bool silent = first.silent;
    const float w0 = first.w, wk0 = first.wk, j0 = first.j;
    const float w_step0 = first.w_step, wk_step0 = first.wk_step, j_step0 = first.j_step;
    const float w1 = second.w, wk1 = second.wk, j1 = second.j;
    const float w_step1 = second.w_step, wk_step1 = second.wk_step, j_step1 = second.j_step;
    float za1 = first.s1, za2 = first.s2, zb1 = second.s1, zb2 = second.s2;
    float amplitude = amplitude_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        amplitude = (amplitude - a) * AMPLITUDE_SMOOTH + a;
        const float white = amplitude * (float(noise.word()) * NOISE_SCALE - NOISE_OFFSET);
        const float n = float(unsigned(i) + 1);
        float filtered = 0.0f;
        if (!silent) {
            // One sample of each resonant high-pass, the two integrator
            // updates in state-space form: each waits on three multiply-adds.
            const float wa = w0 + w_step0 * n;
            const float ha = (white - (wk0 + wk_step0 * n) * za1 - za2) * (j0 + j_step0 * n);
            const float na = za1 + 2.0f * wa * ha;
            za2 = za2 + 2.0f * wa * (za1 + wa * ha);
            za1 = na;
            const float wb = w1 + w_step1 * n;
            const float hb = (ha - (wk1 + wk_step1 * n) * zb1 - zb2) * (j1 + j_step1 * n);
            const float nb = zb1 + 2.0f * wb * hb;
            zb2 = zb2 + 2.0f * wb * (zb1 + wb * hb);
            zb1 = nb;
            filtered = hb;
        }
        out[i] = dsp_soft_clip(filtered * (drive_from + drive_step * n)) * (gain_from + gain_step * n);
    }
    first.s1 = za1;
    first.s2 = za2;
    second.s1 = zb1;
    second.s2 = zb2;
    amplitude_ = amplitude;
    first.end(cutoff_, resonance);
    second.end(cutoff_, resonance);
}
