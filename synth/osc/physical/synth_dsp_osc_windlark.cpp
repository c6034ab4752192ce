/*
 * Turns slot bytes, a note and a level into 48-sample chunks of a breath-driven bore simulation.
 * The oscillator smooths its controls and picks a preset, the layer below maps preset constants
 * and per-note tables to one control record, and the kernel renders from that record. Within the
 * kernel, a first loop writes the breath signal into the output block, a second feeds it through
 * both cores into two scratch blocks, and a third crossfades them back over the output. Setup has
 * to bind the delay lines before the first chunk is rendered, because the bore loop reads and
 * writes them unconditionally. Filters, phases, line contents and fade weights carry over from
 * chunk to chunk.
 */
#include "synth/osc/physical/synth_dsp_osc_windlark.h"

#include <cmath>
#include <cstring>

#include "synth/dsp_random.h"
#include "synth/osc/kernels/dsp_fast_math.h"
#include "synth/osc/tables/dsp_macro_sine_table.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

using kernel_t = dsp_phy_saxofony<dsp_phy_1x>;

constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.2831853f;
// Wrapping by mask works only while the line length is a power of two: 1024 gives the mask 1023.
constexpr unsigned LINE_MASK = WINDLARK_LINE - 1;
constexpr float LOSS_HP_MIX = 0.01f;
constexpr float MIN_FREQUENCY = 0.00048828125f; // 2^-11
constexpr float NOISE_FLOOR = 2.0833333e-5f;
constexpr float COEFFICIENT_CAP = 0.14791666f;
// Equals 2 pi times COEFFICIENT_CAP, so the coefficient has no jump where the fixed value takes
// over.
constexpr float CAPPED_COEFFICIENT = 0.9293878f;
constexpr float BREATH_SMOOTH = 0.9942582f;
constexpr float LENGTH_SMOOTH = 0.9305503f;
constexpr float GATE_SMOOTH = 0.99856144f;
constexpr float WORD_TO_BIPOLAR = 4.656613e-10f;
constexpr unsigned TRIGGER_SOURCE = 1;
constexpr float LOSS_LP_SHARE = 1.0f - LOSS_HP_MIX;

constexpr unsigned BYTE_LOSS = 4;
constexpr unsigned BYTE_PRESET = 8;

inline float clampf(float x, float lo, float hi) { return x < lo ? lo : x > hi ? hi : x; }

// Noise band and high-pass coefficients: 2 pi c, or a fixed value once c
// is high enough for the linear form to overshoot.
inline float angular(float c) { return c >= COEFFICIENT_CAP ? CAPPED_COEFFICIENT : TWO_PI * c; }

// One-pole warp: the prewarped gain of a cutoff u in half-cycles.
inline float warp(float u) {
    // Written as a negated comparison so that a NaN also lands on the lower bound.
    if (!(u > 0.00041666668f)) u = 0.00041666668f;
    if (u > 1.0f / 3.0f) u = 1.0f / 3.0f;
    const float w = PI * u;
    const float w2 = w * w;
    // A polynomial for tan(pi u), good over the clamped range: u = 0.25 gives w = 0.7854 and a
    // gain of 1.0, as the tangent does.
    return w * (1.0f + 0.31755f * w2 + 0.2033f * w2 * w2);
}

// Phase delay in samples at w (radians per sample) of the loss filter of
// `type` with one-pole gains k1 and k2: each pole is k (1 + z^-1) / ((1 + k)
// + (k - 1) z^-1); the first is mixed with a little of its input.
float loss_phase_delay(float k1, float k2, unsigned char type, float w) {
    const float cw = std::cos(w), sw = std::sin(w);
    // One pole at e^-jw: numerator k (1 + cw - j sw), denominator
    // (1 + k) + (k - 1)(cw - j sw).
    auto pole = [&](float k, float& re, float& im) {
        const float nr = k * (1.0f + cw), ni = -k * sw;
        const float dr = (1.0f + k) + (k - 1.0f) * cw, di = -(k - 1.0f) * sw;
        const float d = dr * dr + di * di;
        re = (nr * dr + ni * di) / d;
        im = (ni * dr - nr * di) / d;
    };
    float re, im;
    pole(k1, re, im);
    re = LOSS_LP_SHARE * re + LOSS_HP_MIX;
    im = LOSS_LP_SHARE * im;
    // Only types 3 and 4 run the second pole, so only they multiply in its complex response.
    if (type == 3 || type == 4) {
        float r2, i2;
        pole(k2, r2, i2);
        const float r = re * r2 - im * i2;
        im = re * i2 + im * r2;
        re = r;
    }
    return -std::atan2(im, re) / w;
}

// 4-point Hermite read `delay` samples behind the write index; what lies
// before the line's start reads 0.
inline float read_segment(const kernel_t::core_t::segment_t& s, float delay) {
    float position = float(s.write) - delay;
    // One wrap is enough for delays up to the line length: write 10 and delay 12.25 give -2.25,
    // then 1021.75, so i = 1021 and t = 0.75.
    if (position < 0.0f) position += float(WINDLARK_LINE);
    if (position < 0.0f) return 0.0f;
    const unsigned i = static_cast<unsigned>(position);
    const float t = position - float(i);
    const float x0 = s.line[i & LINE_MASK];
    const float x1 = s.line[(i + 1) & LINE_MASK];
    // At i = 0 the unsigned subtraction wraps round and the mask turns it into 1023, the slot
    // before the start.
    const float xm1 = s.line[(i - 1) & LINE_MASK];
    const float x2 = s.line[(i + 2) & LINE_MASK];
    const float c = (x1 - xm1) * 0.5f;
    const float v = x0 - x1;
    const float w = c + v;
    const float a = w + v + (x2 - x0) * 0.5f;
    // The cubic passes through x0 at t = 0 and x1 at t = 1, which keeps the output continuous as a
    // gliding delay crosses whole samples.
    return ((a * t - (w + a)) * t + c) * t + x0;
}

inline void write_segment(kernel_t::core_t::segment_t& s, float x) {
    s.line[s.write] = x;
    s.write = (s.write + 1) & LINE_MASK;
}

} // namespace

// Indexed by the octave control plus 2, so control 0 selects the factor 1.
const float dsp_phy_growl_octave[5] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
const float dsp_phy_growl_ratio[7] = {0.5f, 0.5625f, 0.625f, 0.6666667f, 0.75f, 0.8333333f, 1.0f};

// Advances the loss filter by one sample. The integrator form (types 2 and 3) and the all-pass
// form (type 4 and the default) have the same response for steady gains, since ap_c is derived
// from the same k1. They keep separate states, lp1_s and ap_s, and the one not selected stands
// still. The parameter f is the share of unfiltered input mixed back in, and must match the mix
// loss_phase_delay assumes.
inline float kernel_t::core_t::commuted_loss_filter(float x, float f, unsigned char type) {
    switch (type) {
    case 2:
    case 3: {
        const float y = (lp1_k * x + lp1_s) * lp1_inv;
        lp1_s += 2.0f * lp1_k * (x - y);
        const float out = y + f * (x - y);
        if (type == 2) return out;
        const float y2 = (lp2_k * out + lp2_s) * lp2_inv;
        lp2_s += 2.0f * lp2_k * (out - y2);
        return y2;
    }
    case 4: {
        const float s = x - ap_s * ap_c;
        const float y = (ap_s + x + ap_c * s) * 0.5f;
        ap_s = s;
        const float in = y + f * (x - y);
        const float y2 = (lp2_k * in + lp2_s) * lp2_inv;
        lp2_s += 2.0f * lp2_k * (in - y2);
        return y2;
    }
    default: {
        const float s = x - ap_s * ap_c;
        const float y = (ap_s + x + ap_c * s) * 0.5f;
        ap_s = s;
        return y + f * (x - y);
    }
    }
}

void kernel_t::process(float* out, size_t count, float* scratch1, float* scratch2, bool audible, bool trigger,
                       const dsp_phy_saxofony_t& controls) {
    const dsp_phy_saxofony_t c = controls; // a local copy no output can alias
    const float g = c.pressure;
    float f = dsp_pitch_increment(c.bore_note);
    if (f < MIN_FREQUENCY) f = MIN_FREQUENCY;
    // One period in samples, less one: an increment of 0.01 gives 99. The floor on f rules out a
    // division by zero and bounds the result at 2047.
    const float target = 1.0f / f - 1.0f;

    // These two coefficients set the upper and lower edge of the noise band. Squaring the controls
    // gives finer steps near zero; a high control of 1 gives 0.0734 cycles per sample before
    // scaling.
    c1 = angular(std::fmax(0.010416667f + 0.125f * c.noise_low * c.noise_low, NOISE_FLOOR));
    c2 = angular(std::fmax(0.00041666668f + 0.072916664f * c.noise_high * c.noise_high, NOISE_FLOOR));

    const float sigma = 0.5f * g * c.reed_slope_by_pressure + c.reed_slope_base;

    const float w = c.aux * PI * 0.5f;
    // The polynomial in w approximates sin(w), so aux from 0 to 1 follows a quarter sine up to 1
    // before the depth scales it.
    const float hp = clampf((w * c.aux_highpass_depth * (1.0f - 0.16605f * w * w + 0.00761f * w * w * w * w) +
                             c.highpass_base) * 0.0020833334f + 0.00010416667f,
                            NOISE_FLOOR, COEFFICIENT_CAP) * TWO_PI;

    if (trigger || pending) {
        // A retrigger during a fade only sets a flag, as swapping cores now would cut off one that
        // is still heard. The first chunk that starts with no fade running serves it, with the
        // controls of that chunk; several such triggers merge into one.
        if (fading) {
            pending = true;
        } else {
            // The idle core becomes the current one and takes the new note. Its line contents and
            // filter states are kept, so it carries on from what it was already doing.
            current ^= 1u;
            core_t& k = cores[current];
            k.note = c.bore_note;
            k.growl_base = dsp_pitch_increment(c.note);
            k.target = target;
            pending = false;
            fade_in = 0.0f;
            fade_out = 1.0f;
            fading = true;
        }
    }

    // The two shaper gains always add up to 2.4: more drive raises the gain into the clipper and
    // lowers the gain after it, from 0.641 and 1.759 at drive 0 to 1.199 and 1.201 at drive 1.
    const float shaper_a = 1.7590001f - 0.558f * c.drive;
    const float shaper_b = 0.64100003f + 0.558f * c.drive;
    const unsigned octave = static_cast<unsigned>(clampf(float(c.growl_octave) + 2.0f, 0.0f, 4.0f));
    const unsigned ratio = c.growl_ratio < 7 ? c.growl_ratio : 6;
    // Held short of -1 and 1, where the square roots below would divide by zero. The in and out
    // gains are reciprocals, so together they leave the level unchanged. A control of 0.5 gives m
    // = 0 and both gains 1.
    const float m = clampf(2.0f * c.reflection_control - 1.0f, -0.999f, 0.999f);
    const float reflection_in = std::sqrt((1.0f - m) / (1.0f + m));
    const float reflection_out = std::sqrt((1.0f + m) / (1.0f - m));
    const float t = (g + c.loss_tracking) * 0.025f;
    // The loss filter's cutoff moves with the breath, and with it its delay
    // at the note: the bore is shortened by that delay, so that the breath
    // does not bend the pitch.
    const float sounding = dsp_pitch_increment(c.note);
    for (core_t& k : cores) {
        // A fading core plays the note it was given.
        const float heard = &k == &cores[current] || !(k.growl_base > 0.0f) ? sounding : k.growl_base;
        k.hp_c = hp;
        const float ck = (k.note / 127.0f + c.loss_cutoff_offset) * (t + 0.10208333f) + t;
        const float u1 = clampf(ck + g * 0.047916666f - 0.012395834f + c.loss_offset * 0.022916667f, 0.0f, 1.0f);
        const float u2 = clampf(ck + g * 0.020833334f - 0.0033333339f, 0.0f, 1.0f);
        const float k1 = warp(u1);
        const float k2 = warp(u2);
        k.lp1_k = k1;
        k.lp1_inv = 1.0f / (1.0f + k1);
        k.ap_c = (k1 - 1.0f) / (k1 + 1.0f);
        k.lp2_k = k2;
        k.lp2_inv = 1.0f / (1.0f + k2);
        // The clamp keeps the angular frequency above zero, as the division in loss_phase_delay
        // needs, and at no more than a quarter cycle per sample.
        k.loss_delay = loss_phase_delay(k1, k2, c.loss_type, TWO_PI * clampf(heard, MIN_FREQUENCY, 0.25f));
        k.reflection_in = reflection_in;
        k.reflection_out = reflection_out;
        k.reflection_m = m;
    }
    // While a fade runs, the bore length stays at the note the fade began with; pitch changes
    // reach the current core once it is over.
    if (!fading) cores[current].target = target;
    // A core that has never had a note takes this one, so that it speaks,
    // unheard, before its first retrigger fades to it.
    for (core_t& k : cores)
        if (k.target == 0.0f) k.target = target;

    // Breath: smoothed pressure, a push on its rises, and band-passed noise.
    dsp_chunk_noise noise(dsp_random());
    // Locals throughout: the output blocks might alias the object.
    float p = pressure, p_before = previous_pressure, a1 = n1, a2 = n2;
    const float cn1 = c1, cn2 = c2;
    for (size_t i = 0; i < count; ++i) {
        // Moves about 0.6 percent of the remaining distance per sample, so a pressure step is
        // spread over some 174 samples.
        p = (p - g) * BREATH_SMOOTH + g;
        const float r = dsp_fast_sqrt(p);
        const float d = p - p_before;
        p_before = p;
        // The extra term acts only while the pressure rises, giving an attack a push that a
        // release does not get.
        float b = clampf(dsp_fast_sqrt(1.4f * p), -1.0f, 1.0f) + (d > 0.0f ? 0.998f * d : 0.0f);
        if (b < 0.0001f) b = 0.0f;
        breath_values[i] = b;
        // Dropping one bit makes the word fit a signed integer without going negative; the scaling
        // then maps it to -1..1.
        const float x = float(int32_t(noise.word() >> 1)) * (2.0f * WORD_TO_BIPOLAR) - 1.0f;
        // Two low-passes in series; their difference a1 - a2 is the band between the edges. The
        // input noise shrinks as the breath grows, by the ducking amount.
        a1 = ((1.0f - r * c.noise_ducking) * x - a1) * cn1 + a1;
        a2 = (a1 - a2) * cn2 + a2;
        // The output block serves as temporary storage for the breath, read by the core loop and
        // overwritten by the final mix. The scratch blocks must therefore not overlap it.
        out[i] = dsp_fast_sqrt(1.4f * b) * c.noise_amount * (a1 - a2) + b * (1.0f - 0.1f * c.noise_amount);
    }
    pressure = p;
    previous_pressure = p_before;
    n1 = a1;
    n2 = a2;

    // The fourth power makes the low part of the range gentle: a depth of 0.5 gives 0.0625.
    const float growl = c.growl_depth * c.growl_depth * c.growl_depth * c.growl_depth;
    const float refl_gain = c.reflection_base - 0.05f * g;
    // Both cores keep sounding, the idle one unheard, so that a retrigger
    // fades into a bore that is already speaking. Each sample of a core
    // waits on a long chain through its bore, so the two cores are worked
    // sample by sample side by side, and their chains overlap.
    {
        float* const outs[2] = {scratch1, scratch2};
        const float growl_step = dsp_phy_growl_octave[octave] * dsp_phy_growl_ratio[ratio];
        const float increments[2] = {cores[0].growl_base * growl_step, cores[1].growl_base * growl_step};
        // The cores' state is worked on in locals: the output blocks could
        // alias the object, which would send every update through memory.
        core_t both[2] = {cores[0], cores[1]};
        const float split = c.split;
        const float depth = c.length_mod_depth;
        const unsigned char source_kind = c.mod_source;
        const unsigned char loss_type = c.loss_type;
        for (size_t i = 0; i < count; ++i) {
            for (unsigned kc = 0; kc < 2; ++kc) {
                core_t& w = both[kc];
                float* const o = outs[kc];
                const float growl_increment = increments[kc];
                w.growl_phase += growl_increment;
                if (w.growl_phase > 1.0f) w.growl_phase -= 1.0f;
                const float s = dsp_macro_sine_read(w.growl_phase);
                const float pin = (growl * s + 1.0f) * out[i];
                // Uses the sample that the previous pass read from the first segment. The result
                // goes both into the second segment and into the junction at the reed.
                const float lf = w.commuted_loss_filter(w.last[0], LOSS_HP_MIX, loss_type) * refl_gain;
                const float delta = lf - w.last[1];
                // The difference between the breath and the wave coming back from the bore; it
                // drives the reed curve, and also the tap and modulation source 1.
                const float e = pin - delta;
                const float x = clampf(e * sigma + c.reed_offset, -1.0f, 1.0f);
                float v = pin - 0.5f * e * (dsp_soft_clip(2.0f * x + 0.5f) + x);
                float q;
                // The two modes place the high-pass differently: here it follows the shaper and lf
                // is subtracted afterwards, while in the other branch lf is subtracted first and
                // the high-pass acts on the difference.
                if (!c.reed_mode) {
                    const float u = dsp_soft_clip(v * shaper_b) * shaper_a;
                    w.hp_s = (u - w.hp_s) * w.hp_c + w.hp_s;
                    v = u - w.hp_s;
                    q = v - lf;
                } else {
                    const float y = v - 0.5f * c.drive;
                    // The cubic reaches -1 and 1 with zero slope at y = -1 and 1, so it joins the
                    // flat parts without a corner.
                    const float kappa = y < -1.0f ? -1.0f : y > 1.0f ? 1.0f : (1.5f - 0.5f * y * y) * y;
                    w.hp_s = ((kappa - lf) - w.hp_s) * w.hp_c + w.hp_s;
                    q = (kappa - lf) - w.hp_s;
                }
                const float ry = q * w.reflection_in;
                // A first-order all-pass with coefficient m: it shifts phase without changing
                // magnitude. At m = 0 rd vanishes and into_first is simply the previous q, a delay
                // of one sample.
                const float rd = (ry - w.reflection_z) * w.reflection_m;
                const float into_first = (rd + w.reflection_z) * w.reflection_out;
                w.reflection_z = ry + rd;
                float modulation = 0.0f;
                switch (source_kind) {
                case 3: modulation = s * s; break;
                case 2: modulation = dsp_soft_clip(2.5f * v); break;
                case 1: modulation = std::fabs(dsp_soft_clip(2.5f * e)); break;
                default: break;
                }
                w.mod = (modulation - w.mod) * w.mod_coefficient + w.mod;
                const float stretch = 1.0f + w.mod * depth;
                // Source 2 can make the modulation negative, so the factor is floored to keep the
                // bore length from reaching zero or changing sign.
                const float factor = stretch > 0.001f ? stretch : 0.001f;
                w.length = (w.length - w.target) * LENGTH_SMOOTH + w.target;
                // Taking off the filter's delay after the stretch leaves that correction unscaled
                // by the modulation.
                const float total = w.length * factor - w.loss_delay;
                const float second = total * split;
                // The remaining length is divided by split: a total of 100 with split 0.3 gives 30
                // here and 70 for the first segment. The floor of 4 keeps the four-point read on
                // samples already written, since it reaches two slots past its base position.
                const float l2 = second > 4.0f ? second : 4.0f;
                const float l1 = total - second > 4.0f ? total - second : 4.0f;
                // Each segment is read before it is written, because the delay counts back from
                // the slot about to be filled. The values in last are used in the next pass, which
                // adds one sample to each segment's delay.
                w.last[1] = read_segment(w.segment[1], l2);
                write_segment(w.segment[1], lf);
                w.last[0] = read_segment(w.segment[0], l1);
                write_segment(w.segment[0], into_first);
                float tap = (e + 1.0f) * delta;
                if (!c.tap_polarity) tap = -tap;
                tap *= c.tap_mix;
                o[i] = c.reed_mode ? (tap + delta) * (breath_values[i] + 0.1f) : 0.5f * (tap + delta);
            }
        }
        cores[0] = both[0];
        cores[1] = both[1];
    }

    const float on = audible ? 1.0f : 0.0f;
    // Scratch blocks belong to a core by index, not by role, so the current index decides which
    // one is fading in.
    const float* const now = current == 0 ? scratch1 : scratch2;
    const float* const before = current == 0 ? scratch2 : scratch1;
    bool xf = fading;
    float in_w = fade_in, out_w = fade_out, gt = gate, go = gain_offset;
    const float step = fade_step, goal = c.output_gain_offset;
    for (size_t i = 0; i < count; ++i) {
        if (xf) {
            out_w -= step;
            in_w += step;
            // The weights start at 0 and 1 and move by equal steps, so they sum to 1 up to
            // rounding. Either limit ends the fade and sets exact end values, so rounding leaves
            // no trace of the old core.
            if (out_w <= 0.00001f || in_w >= 1.0f) {
                xf = false;
                in_w = 1.0f;
                out_w = 0.0f;
            }
        }
        // Audibility and output gain are smoothed per sample to avoid clicks; the cores go on
        // running while the gate is closed.
        gt = (gt - on) * GATE_SMOOTH + on;
        go = (go - goal) * GATE_SMOOTH + goal;
        out[i] = (go + 1.0f) * gt * (now[i] * in_w + before[i] * out_w);
    }
    fading = xf;
    fade_in = in_w;
    fade_out = out_w;
    gate = gt;
    gain_offset = go;
}

// Maps the preset constants P, the tables T0 to T5 and the live controls to the kernel's record,
// then renders one chunk. Clamping the note to 32..104 also keeps the table indices in range.
void dsp_phy_reed_one::process(float* out, float note, bool audible, bool trigger, float level, float a, float loss,
                               float noise, float growl, float am) {
    const float* P = constants;
    const float* T0 = tables;
    const float* T1 = tables + WINDLARK_NOTES;
    const float* T2 = tables + 2 * WINDLARK_NOTES;
    const float* T3 = tables + 3 * WINDLARK_NOTES;
    const float* T4 = tables + 4 * WINDLARK_NOTES;
    const float* T5 = tables + 5 * WINDLARK_NOTES;
    const float n = clampf(note, WINDLARK_NOTE_LOW, WINDLARK_NOTE_HIGH);
    // The pitch table is read at the note rounded down, the other tables at the nearest note: 60.6
    // reads entry 60 of T0 but entry 61 of the rest.
    const unsigned j = static_cast<unsigned>(n + 0.5f) & 127u;
    const unsigned ni = static_cast<unsigned>(n);

    dsp_phy_saxofony_t c{};
    const float mm = P[36] <= 0.01f ? 0.0f : clampf(P[36] * a, -1.0f, 1.0f);
    c.pressure = clampf((1.0f - mm) * level, 0.0f, 1.0f);
    // P[24] = 0.5 cancels the -12, and P[23] adds -12, 0 or 12 semitones. With both at 0.5, no
    // table correction and aux 0, note 60 stays 60.
    c.bore_note = clampf(n - 12.0f + 24.0f * P[24] + T0[ni] + 12.0f * std::round(2.0f * P[23] - 1.0f) +
                             (P[38] < 0.5f ? 2.0f * P[37] * a : 0.0f),
                         32.0f, 116.0f);
    c.aux = a;
    c.aux_highpass_depth = P[38] >= 0.5f ? P[37] : 0.0f;
    const float x = 2.0f * PI * P[0] - PI;
    const float s = dsp_soft_clip(x);
    // The table offset takes the sign of s, so a positive entry strengthens the reflection
    // whichever way it is signed.
    c.reflection_base = clampf(s + (s < 0.0f ? -0.25f : 0.25f) * T1[j], -1.0f, 1.0f);
    c.split = P[1];
    c.noise_amount = clampf(noise + P[16], 0.0f, 1.0f);
    c.noise_ducking = P[41];
    c.reed_slope_base = P[25];
    c.reed_slope_by_pressure = P[40];
    c.reed_offset = 0.75f * P[19] + 0.16f;
    c.growl_depth = clampf(growl + P[2] + T2[j], 0.0f, 1.0f);
    c.note = n;
    // For constants in 0..1, adding 0.5 before the cast rounds to the nearest choice: 0, 0.5 and 1
    // give octaves -2, 0 and 2.
    c.growl_octave = static_cast<signed char>(static_cast<int>(4.0f * P[4] + 0.5f) - 2);
    c.growl_ratio = static_cast<unsigned char>(6.0f * P[3] + 0.5f);
    // A table sum of 0.5 leaves P[5] alone; at full level, sums of 1 and 0 move it by -0.25 and
    // +0.25.
    c.length_mod_depth = clampf(P[5] - 0.25f * level * level * (2.0f * clampf(T3[j] + P[39], 0.0f, 1.0f) - 1.0f),
                                0.0f, 1.0f);
    c.mod_source = static_cast<unsigned char>(3.0f * P[6] + 0.5f);
    c.tap_mix = clampf(2.0f * am - 1.0f + P[11], 0.0f, 1.0f);
    c.tap_polarity = P[12] >= 0.5f;
    c.drive = P[7];
    c.highpass_base = P[14] * P[14];
    c.reed_mode = P[15] >= 0.5f;
    c.loss_tracking = P[9];
    c.loss_offset = P[10];
    c.loss_cutoff_offset = clampf(P[40] * (loss - 0.5f) + 0.25f * T4[j], 0.0f, 1.0f);
    c.loss_type = static_cast<unsigned char>(std::lround(4.0f * P[8] + 1.0f));
    c.reflection_control = clampf(P[22], 0.0f, 1.0f);
    c.noise_low = P[17];
    c.noise_high = P[18];
    c.output_gain_offset = T5[j];

    float scratch1[SYNTH_CHUNK];
    float scratch2[SYNTH_CHUNK];
    kernel.process(out, SYNTH_CHUNK, scratch1, scratch2, audible, trigger, c);
}

// Splits the buffer into four lines of 1024 floats, two per core, 16,384 bytes in all. The buffer
// has to be aligned for floats and outlive the object's use of it, as only pointers are kept.
void synth_dsp_osc_windlark::setup(unsigned char* buf) {
    float* lines = reinterpret_cast<float*>(buf);
    for (unsigned k = 0; k < 2; ++k)
        for (unsigned s = 0; s < 2; ++s) {
            kernel_t::core_t::segment_t& seg = reed_.kernel.cores[k].segment[s];
            seg.line = lines + (2 * k + s) * WINDLARK_LINE;
            seg.length = WINDLARK_LINE;
        }
    clear_lines();
    for (kernel_t::core_t& k : reed_.kernel.cores) k.mod_coefficient = 0.18325957f;
    reed_.kernel.fade_step = 0.00083333330f;
}

// Leaves filter states, fade weights and the last samples read untouched. The null check lets it
// run before setup has bound the lines.
void synth_dsp_osc_windlark::clear_lines() {
    for (kernel_t::core_t& k : reed_.kernel.cores)
        for (kernel_t::core_t::segment_t& s : k.segment) {
            if (s.line != nullptr) std::memset(s.line, 0, WINDLARK_LINE * sizeof(float));
            s.write = 0;
        }
    for (float& b : reed_.kernel.breath_values) b = 0.0f;
}

void synth_dsp_osc_windlark::process(synth_dsp_osc_process_param_t& p) {
    const float note = synth_dsp_osc_note(p);
    for (unsigned k = 0; k < 4; ++k)
        controls_[k] = dsp_smooth_step(controls_[k], synth_dsp_osc_unit(p, BYTE_LOSS + k), DSP_SMOOTH_CHUNK);
    const unsigned char preset = p.bytes[BYTE_PRESET];
    // Clearing happens only when the byte changes, so a held preset keeps its bore ringing. The
    // initial 255 makes any other first value load its preset; 255 itself needs no load, since the
    // members already point at the default preset.
    if (preset != preset_byte_) {
        const dsp_windlark_preset_t* chosen = preset == 1   ? &dsp_windlark_preset_flute
                                              : preset == 2 ? &dsp_windlark_preset_duduk
                                              : preset == 3 ? &dsp_windlark_preset_breezelink
                                                            : &dsp_windlark_preset_reed_one;
        reed_.constants = chosen->constants;
        reed_.tables = &chosen->tables[0][0];
        clear_lines();
        preset_byte_ = preset;
    }
    const bool trigger = !p.builder_input && p.trigger_flags[TRIGGER_SOURCE] != 0;
    // Aux is passed as 0, so the pressure reduction, the bore bend and the high-pass sweep that
    // scale with it contribute nothing here.
    reed_.process(p.output, note, p.level > 0.0f, trigger, p.level, 0.0f, controls_[0], controls_[1], controls_[2],
                  controls_[3]);
}
