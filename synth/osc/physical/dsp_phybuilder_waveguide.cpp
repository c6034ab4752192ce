// The builder's waveguide engine: a reed (or lips) closing one end of a bore
// whose open end reflects the wave back inverted through a loss low-pass.
// The loop's phase at the note's frequency is held at a whole number of
// turns: the delay is half the period less the loss filter's phase delay
// there, and the excitation is memoryless. So the engine plays in tune by
// construction; the pitch keyscales only correct what the reed pulls. The
// models differ in their bore losses, reed, breath noise, growl, the even
// harmonics a bell adds, and their body filters. The second line is bound
// but this engine needs only the first.
#include <cmath>

#include "synth/dsp_param.h"
#include "synth/dsp_random.h"
#include "synth/osc/kernels/dsp_fast_math.h"
#include "synth/osc/tables/dsp_macro_sine_table.h"
#include "synth/osc/physical/dsp_phybuilder.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

constexpr float TWO_PI = 6.2831853f;
constexpr float MIN_DELAY = 2.0f;
constexpr float MAX_DELAY = float(DSP_PHYBUILDER_LINE) - 4.0f;
constexpr float LENGTH_GLIDE = 0.02f;      // per sample, towards a new length
constexpr float BREATH_GLIDE = 0.004f;     // per sample, towards a new pressure
constexpr float MAX_LOSS_CUTOFF = 0.45f;   // cycles per sample
constexpr float VIBRATO_SEMITONES = 0.5f;
constexpr float BREATH_OPENS = 0.25f;
constexpr float STIFFNESS_OPENS = 0.4f;
constexpr float DC_POLE = 0.9995f;
constexpr float FLUSH = 1e-18f;

inline float clamp(float x, float lo, float hi) { return x < lo ? lo : x > hi ? hi : x; }
inline float flush(float x) { return (x + FLUSH) - FLUSH; }

// 4-point Hermite read `delay` samples behind the write position.
inline float read_line(const float* line, unsigned write, float delay) {
    float pos = float(write) - delay;
    if (pos < 0.0f) pos += float(DSP_PHYBUILDER_LINE);
    const unsigned i = static_cast<unsigned>(pos);
    const float t = pos - float(i);
    const float xm1 = line[(i - 1) & DSP_PHYBUILDER_LINE_MASK];
    const float x0 = line[i & DSP_PHYBUILDER_LINE_MASK];
    const float x1 = line[(i + 1) & DSP_PHYBUILDER_LINE_MASK];
    const float x2 = line[(i + 2) & DSP_PHYBUILDER_LINE_MASK];
    const float c = (x1 - xm1) * 0.5f;
    const float v = x0 - x1;
    const float w = c + v;
    const float a = w + v + (x2 - x0) * 0.5f;
    return ((a * t - (w + a)) * t + c) * t + x0;
}

// Phase delay in samples of the one-pole low-pass y = (1 - a) x + a y1 at
// angular frequency w.
inline float lowpass_phase_delay(float a, float w) {
    return std::atan2(a * std::sin(w), 1.0f - a * std::cos(w)) / w;
}

} // namespace

void dsp_phybuilder_core::process(const dsp_phybuilder_model_t& model, const dsp_phybuilder_in_t& in, bool start,
                                  float pitch_offset, const float* p, float* out) {
    (void)start;
    dsp_phybuilder_waveguide_t& g = guide;

    // Pitch of this block.
    const float vibrato = p[PB_VIBRATO] * VIBRATO_SEMITONES * sines[0].value;
    const float note = clamp(in.note + pitch_offset + in.bend * 12.0f * p[PB_BEND_RANGE] + vibrato, 1.0f, 127.0f);
    const float f = dsp_pitch_increment(note);
    const float w = TWO_PI * f;

    // Bore loss: a low-pass whose cutoff follows the note, and the share of
    // the wave the bell sends back.
    // Harder blowing opens the bore's losses: every model brightens with it.
    // A stiffer reed or lip keeps more of the upper partials too.
    const float bright = clamp(p[PB_BRIGHTNESS] + p[PB_BREATH_BRIGHT] + BREATH_OPENS * in.breath +
                                   STIFFNESS_OPENS * (p[PB_STIFFNESS] - 0.5f),
                               0.0f, 1.0f);
    const float cutoff = clamp(f * (1.5f + 30.0f * bright * bright), 0.0f, MAX_LOSS_CUTOFF);
    const float a = std::exp(-TWO_PI * cutoff);
    const float keep = 0.80f + 0.195f * clamp(p[PB_LOSS] + p[PB_REFLECTION], 0.0f, 1.0f);
    const float loss_delay = lowpass_phase_delay(a, w);
    // The reed closes one end of the bore: the loop inverts, and half a
    // period of delay sounds the note.
    const float period = 0.5f / f;
    const float target = clamp(period - loss_delay, MIN_DELAY + 1.0f, MAX_DELAY);
    if (g.length == 0.0f) g.length = target;

    // Breath and what roughens it.
    const float tremolo = 1.0f + 0.3f * p[PB_TREMOLO] * sines[1].value;
    const float pressure = in.breath * tremolo;
    const float noise_amount = p[PB_NOISE] + p[PB_ATTACK_NOISE] * (ramps[0].active && !ramps[0].falling ? 1.0f : 0.0f);
    const float noise_lp = 1.0f - std::exp(-TWO_PI * (0.01f + 0.3f * p[PB_NOISE_COLOR]));
    unsigned ratio_index = static_cast<unsigned>(p[PB_GROWL_RATIO] * float(DSP_PHYBUILDER_GROWL_RATIOS - 1) + 0.5f);
    if (ratio_index == 0) ratio_index = model.model_bytes[3];
    if (ratio_index >= DSP_PHYBUILDER_GROWL_RATIOS) ratio_index = DSP_PHYBUILDER_GROWL_RATIOS - 1;
    const float growl_increment = f * growl_ratio[ratio_index];
    const float rough = p[PB_ROUGHNESS] * p[PB_ROUGHNESS];
    const float growl_noise = p[PB_GROWL_NOISE];

    // Reed: the opening falls with the pressure across it; the mouth
    // pressure stays inside the band where the loop speaks at every note, and
    // the breath sets the loudness on top.
    const float offset = 0.7f + 0.06f * (p[PB_OFFSET] - 0.5f);
    const float slope = -(0.3f + 0.08f * (p[PB_STIFFNESS] - 0.5f)) * (1.0f + 0.25f * p[PB_DRIVE]);
    const float mouth = in.breath > 0.0f ? 0.6f + 0.3f * clamp(in.breath * (0.5f + p[PB_PRESSURE]), 0.0f, 1.0f) : 0.0f;
    // Even harmonics: the bell of a cone or a brass bore answers both halves
    // of the wave differently; a cylinder does not.
    // It grows with the breath: a brass bore turns brassy when blown hard.
    const float asymmetry = p[PB_ASYMMETRY] * (0.3f + 0.7f * in.breath);

    // A smooth reed rounds the wave's corners and a soft breath leaves the
    // upper partials weak: the output darkens with both.
    const float open = p[PB_OUT_BRIGHT] * (1.0f - 0.7f * p[PB_SMOOTHNESS]) * (0.4f + 0.6f * in.breath);
    const float out_lp = 1.0f - std::exp(-TWO_PI * (0.02f + 0.45f * open * open));
    const float level = 0.2f + 1.8f * p[PB_LEVEL];

    float* const l0 = g.line[0];
    dsp_chunk_noise random(dsp_random());
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        g.length += (target - g.length) * LENGTH_GLIDE;
        g.breath += (mouth - g.breath) * BREATH_GLIDE;
        g.loudness += (pressure - g.loudness) * BREATH_GLIDE;
        const float white = random.bipolar();
        g.noise_state += noise_lp * (white - g.noise_state);
        g.growl_phase += growl_increment;
        if (g.growl_phase >= 1.0f) {
            g.growl_phase -= 1.0f;
            g.growl_noise = random.bipolar();
        }
        const float growl_sine = dsp_macro_sine_read(g.growl_phase);
        const float growl = growl_sine + (g.growl_noise - growl_sine) * growl_noise;
        const float breath = g.breath * (1.0f + 0.2f * rough * growl) * (1.0f + noise_amount * 0.3f * g.noise_state);

        const float x = read_line(l0, g.write, g.length);
        g.loss_state = flush((1.0f - a) * x + a * g.loss_state);
        const float bore = -keep * g.loss_state;
        const float d = bore - breath;
        float reed = offset + slope * d;
        reed = clamp(reed, -1.0f, 1.0f);
        const float v = breath + d * reed;
        l0[g.write] = v;
        const float y = (v + asymmetry * v * v) * g.loudness * (1.0f + noise_amount * g.noise_state);
        g.write = (g.write + 1) & DSP_PHYBUILDER_LINE_MASK;

        // Out: DC blocked, the body's filters, a brightness low-pass.
        const float dc = y - g.dc_in + DC_POLE * g.dc_out;
        g.dc_in = y;
        g.dc_out = flush(dc);
        float s = dc;
        for (unsigned k = 0; k < model.biquad_count && k < 3; ++k) {
            const dsp_phybuilder_biquad_t& q = model.biquads[k];
            float* e = g.eq[k];
            const float r = q.b0 * s + q.b1 * e[0] + q.b2 * e[1] - q.a1 * e[2] - q.a2 * e[3];
            e[1] = e[0];
            e[0] = s;
            e[3] = e[2];
            e[2] = flush(r);
            s = r;
        }
        g.out_state = flush(g.out_state + out_lp * (s - g.out_state));
        // The soft clipper keeps overblown settings within full scale.
        out[i] = dsp_soft_clip(g.out_state * level);
    }
}
