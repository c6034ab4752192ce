/*
 * Each chunk is synthesised in two stages: the wheels are queued as partials and summed into a
 * buffer, then that sum goes through a level-dependent saturator and the key click is added beside
 * it. Drawbar gains, percussion and level ramp across the chunk from their previous values, so
 * wheel phases, gains, click envelope and noise seed persist between calls. A note start only
 * reloads the percussion and click envelopes; the wheels keep turning.
 */
#include "synth/osc/synth_dsp_osc_tonewheel_organ.h"

#include <cmath>

#include "synth/dsp_random.h"

namespace {

constexpr unsigned BYTE_GAIN = SYNTH_DSP_OSC_BYTE_PARAM; // [4]
constexpr unsigned BYTE_CLICK = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_PERCUSSION = SYNTH_DSP_OSC_BYTE_PARAM + 2;
constexpr unsigned BYTE_PRESET = SYNTH_DSP_OSC_BYTE_PARAM + 3;
constexpr unsigned BYTE_MIX = SYNTH_DSP_OSC_BYTE_PARAM + 4;
constexpr unsigned BYTE_DRAWBAR = SYNTH_DSP_OSC_BYTE_PARAM + 5;

constexpr float DRAWBAR_STEPS = 8.0f;
constexpr float DB_PER_STEP = 3.0f;
constexpr float TOP_WHEEL = 11000.0f / 48000.0f; // cycles per sample of the highest wheel
constexpr float PERCUSSION_DECAY = 0.99667222f;   // per chunk: a time constant of 0.3 s
constexpr float PERCUSSION_RATIO_SECOND = 2.0f, PERCUSSION_RATIO_THIRD = 3.0f;
constexpr float CLICK_DECAY = 0.995f;            // per sample: a few milliseconds
constexpr float CLICK_PEAK = 0.6f;
constexpr float SUM_SCALE = 0.25f;               // nine full drawbars stay near full scale
constexpr float LEAST_DRIVE = 0.3f, MOST_DRIVE = 4.0f;

// The saturation of the amplifier: linear for small signals, flat beyond 3.
inline float saturate(float x) {
    // The limits join without a jump: at x = 3 the quotient below is 3 * 36 / 108 = 1.
    if (x < -3.0f) return -1.0f;
    if (x > 3.0f) return 1.0f;
    return x * (x * x + 27.0f) / (9.0f * x * x + 27.0f);
}

// Faint tails end at zero instead of turning subnormal.
constexpr float FLOOR = 1e-6f;
inline float flush(float v) { return std::fabs(v) < FLOOR ? 0.0f : v; }

inline float drawbar_steps(const synth_dsp_osc_process_param_t& p, unsigned k) {
    const float v = synth_dsp_osc_value(p, k);
    // The largest byte value would otherwise stop at 127 / 16 = 7.94 steps; 64 gives 4.
    return v >= 127.0f ? DRAWBAR_STEPS : v * (1.0f / 16.0f);
}

} // namespace

// Index j means the same wheel here, in the preset columns, in the drawbar bytes and in the phase
// and gain arrays, so reordering one means reordering all.
const float dsp_organ_footage_ratio[DSP_ORGAN_DRAWBARS] = {0.5f, 1.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f};

const unsigned char dsp_organ_presets[DSP_ORGAN_PRESETS][DSP_ORGAN_DRAWBARS] = {
    {0, 0, 8, 0, 0, 0, 0, 0, 0}, // flute
    {8, 8, 8, 0, 0, 0, 0, 0, 0}, // the ballad's three
    {8, 8, 8, 8, 0, 0, 0, 0, 0},
    {8, 3, 8, 0, 0, 0, 0, 0, 3},
    {6, 8, 8, 6, 0, 0, 0, 0, 0},
    {8, 0, 0, 0, 0, 0, 0, 0, 8}, // hollow
    {0, 0, 8, 8, 8, 0, 0, 0, 0},
    {8, 8, 8, 8, 8, 8, 8, 8, 8}, // full organ
};

float dsp_organ_drawbar_gain(float steps) {
    // Zero needs its own case, since the formula would still give about 0.063 there. Seven steps
    // give 0.708.
    if (!(steps > 0.0f)) return 0.0f;
    return std::pow(10.0f, -DB_PER_STEP * (DRAWBAR_STEPS - steps) / 20.0f);
}

void synth_dsp_osc_tonewheel_organ::process(synth_dsp_osc_process_param_t& p) {
    const float f = synth_dsp_osc_increment(p);
    const float mix = synth_dsp_osc_unit(p, BYTE_MIX);
    // Sixteen neighbouring values share a preset: 40 * 8 / 128 selects index 2.
    unsigned preset = unsigned(synth_dsp_osc_value(p, BYTE_PRESET)) * DSP_ORGAN_PRESETS / 128u;
    if (preset >= DSP_ORGAN_PRESETS) preset = DSP_ORGAN_PRESETS - 1;
    if (p.start) {
        // A new note: the percussion wheel sounds and the contacts click.
        percussion_ = std::fabs(dsp_param_bipolar_of(synth_dsp_osc_value(p, BYTE_PERCUSSION)));
        click_ = CLICK_PEAK * synth_dsp_osc_unit(p, BYTE_CLICK);
    }
    // The sign is read every chunk, so it can change the percussion's harmonic during a note,
    // while its strength is taken only at note start.
    const float second = dsp_param_bipolar_of(synth_dsp_osc_value(p, BYTE_PERCUSSION)) < 0.0f;

    alignas(16) float sum[SYNTH_CHUNK] = {};
    dsp_artin_partial_t bank[DSP_ORGAN_DRAWBARS + 1];
    constexpr float TO_UNIT = SUM_SCALE / 32639.0f; // the partials come at the sine table's peak
    constexpr float RAMP = 1.0f / float(SYNTH_CHUNK);
    unsigned n = 0;
    auto wheel = [&](unsigned j, float ratio, float from, float to) {
        float w = f * ratio;
        while (w > TOP_WHEEL) w *= 0.5f;
        const uint32_t increment = dsp_artin_fix(w);
        if (from == 0.0f && to == 0.0f) {
            // A silent wheel skips the bank but still turns by a whole chunk, so it comes back at
            // the phase it would have reached; unsigned wraparound is a completed cycle.
            phase_[j] += uint32_t(SYNTH_CHUNK) * increment;
            return;
        }
        bank[n++] = {sum, &phase_[j], increment, from * TO_UNIT, (to - from) * RAMP * TO_UNIT};
    };
    for (unsigned j = 0; j < DSP_ORGAN_DRAWBARS; ++j) {
        // The blend is in steps, hence in decibels: halfway between 8 and 0 is 4 steps, a gain of
        // about 0.25.
        const float steps = (1.0f - mix) * drawbar_steps(p, BYTE_DRAWBAR + j) + mix * float(dsp_organ_presets[preset][j]);
        const float target = dsp_organ_drawbar_gain(steps);
        const float from = gain_[j];
        gain_[j] = flush(dsp_smooth_step(gain_[j], target, DSP_SMOOTH_CHUNK));
        wheel(j, dsp_organ_footage_ratio[j], from, gain_[j]);
    }
    const float perc_from = percussion_gain_;
    // The gain is taken before the decay, so the first chunk of a note ramps up to the full strike
    // level.
    percussion_gain_ = percussion_;
    percussion_ = flush(percussion_ * PERCUSSION_DECAY);
    wheel(DSP_ORGAN_DRAWBARS, second ? PERCUSSION_RATIO_SECOND : PERCUSSION_RATIO_THIRD, perc_from, percussion_gain_);
    dsp_artin_partials_add(bank, n, SYNTH_CHUNK);

    // The swell pedal sits before the amplifier: a louder organ also drives
    // it harder. The drive is made up for at small signals.
    const float drive = LEAST_DRIVE + (MOST_DRIVE - LEAST_DRIVE) * drive_.unit(p, BYTE_GAIN);
    // Small signals keep their gain, but the saturated peak falls to 1 / drive: 0.25 at the
    // highest drive.
    const float makeup = 1.0f / drive;
    const float level_from = level_;
    level_ = flush(dsp_smooth_step(level_, p.level, DSP_SMOOTH_CHUNK));
    const float level_step = (level_ - level_from) * RAMP;
    // The seed starts at zero in every instance, so without this mixing they would all click with
    // identical noise.
    noise_ ^= dsp_random();
    uint32_t seed = noise_;
    float click = click_, last = click_last_, level = level_from;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float white = float(int32_t(seed)) * (1.0f / 2147483648.0f) * click;
        const float crackle = white - last;
        last = white;
        click *= CLICK_DECAY;
        level += level_step;
        p.output[i] = makeup * saturate(drive * level * sum[i]) + level * crackle;
    }
    click_ = flush(click);
    // Clearing the last sample with the envelope keeps a leftover difference out of the next
    // chunk.
    click_last_ = click_ == 0.0f ? 0.0f : last;
    noise_ = seed;
}
