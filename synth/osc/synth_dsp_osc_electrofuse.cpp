#include "synth/osc/synth_dsp_osc_electrofuse.h"

#include <cmath>

namespace {

constexpr unsigned BYTE_TIMBRE = SYNTH_DSP_OSC_BYTE_PARAM; // [4]
constexpr unsigned BYTE_DAMPEN = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr unsigned BYTE_FEEDBACK = SYNTH_DSP_OSC_BYTE_PARAM + 2;
constexpr unsigned BYTE_FEEDBACK_PITCH = SYNTH_DSP_OSC_BYTE_PARAM + 3;

constexpr int32_t COMB_NONE = 16384;      // the feedback control's middle: no feedback
constexpr int32_t COMB_RING = 15800;      // added for an open string
constexpr float OPEN_DECAY = 0.99885f;    // per chunk: 60 dB in about 6 s
constexpr float MUTED_DECAY = 0.985f;     // about 0.45 s
constexpr float DARKEST_HZ = 700.0f, TONE_OCTAVES = 4.0f;
constexpr float SWELL_PER_CHUNK = 0.002f; // the feedback takes half a second to build
// The harmonics the feedback may settle on, in semitones above the note.
constexpr float HARMONICS[] = {0.0f, 12.0f, 19.0f, 24.0f, 28.0f};
constexpr unsigned HARMONIC_COUNT = sizeof HARMONICS / sizeof HARMONICS[0];
constexpr float LEAST_DRIVE = 1.0f, MOST_DRIVE = 4.0f;
constexpr float OUTPUT_GAIN = 0.7f;
constexpr float FLOOR = 1e-6f;

inline float saturate(float x) {
    x = x > 3.0f ? 3.0f : x;
    x = x < -3.0f ? -3.0f : x;
    return x * (x * x + 27.0f) / (9.0f * x * x + 27.0f);
}
inline float flush(float v) { return std::fabs(v) < FLOOR ? 0.0f : v; }
inline float clamp_note(float n) { return n < 1.0f ? 1.0f : (n > 127.0f ? 127.0f : n); }

} // namespace

synth_dsp_osc_electrofuse::synth_dsp_osc_electrofuse() {
    string_.tuning = 0.0f; // the comb at the note itself
    // The amplifier is fully in from the start: the pick's level sets the
    // sound, and no dry signal leaks past it.
    amp_.send = 1.0f;
    amp_.wet = 1.0f;
    howl_.offset[0] = 12.0f;
    howl_.offset[1] = 19.0f;
}

void synth_dsp_osc_electrofuse::process(synth_dsp_osc_process_param_t& p) {
    const float note = synth_dsp_osc_note(p);
    const float dampen = dampen_.unit(p, BYTE_DAMPEN);
    if (p.start) {
        pluck_ = 1.0f;
        swell_ = 0.0f;
        // The string is at the note from the pick on; its comb does not
        // glide there from wherever it last was.
        string_.delay_pitch = dsp_artin_wrap16(int32_t((string_.tuning + note) * 128.0f));
    }
    string_.set_feedback(COMB_NONE + int32_t(float(COMB_RING) * (1.0f - dampen)));
    float* strum = p.scratch[0];
    float* howl = p.scratch[1];
    float* work = p.scratch[2];
    string_.process(line_, strum, SYNTH_CHUNK, note);
    unsigned h = unsigned(synth_dsp_osc_value(p, BYTE_FEEDBACK_PITCH)) * HARMONIC_COUNT / 128u;
    if (h >= HARMONIC_COUNT) h = HARMONIC_COUNT - 1;
    howl_.process(howl, SYNTH_CHUNK, clamp_note(note + HARMONICS[h]));

    // The string dies away, sooner under the palm; the feedback builds up
    // and then holds the note for as long as it sounds.
    const float pluck_from = pluck_;
    pluck_ = flush(pluck_ * (OPEN_DECAY + (MUTED_DECAY - OPEN_DECAY) * dampen));
    const float swell_from = swell_;
    swell_ = swell_ + SWELL_PER_CHUNK > 1.0f ? 1.0f : swell_ + SWELL_PER_CHUNK;
    const float fb = feedback_.unit(p, BYTE_FEEDBACK);
    const float tone_hz = DARKEST_HZ * std::exp2(TONE_OCTAVES * timbre_.unit(p, BYTE_TIMBRE));
    const float a = 1.0f - std::exp(-2.0f * float(M_PI) * tone_hz / 48000.0f);
    const float step = 1.0f / float(SYNTH_CHUNK);
    float lp = tone_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float t = float(i + 1) * step;
        const float env = pluck_from + (pluck_ - pluck_from) * t;
        const float swell = swell_from + (swell_ - swell_from) * t;
        lp += a * (strum[i] * env - lp);
        work[i] = lp + fb * swell * howl[i];
    }
    tone_ = flush(lp);

    // The amplifier: a harder pick drives it further into overdrive.
    const float pick_from = pick_;
    pick_ = flush(dsp_smooth_step(pick_, p.level, DSP_SMOOTH_CHUNK));
    const float drive = LEAST_DRIVE + (MOST_DRIVE - LEAST_DRIVE) * pick_;
    const float makeup = OUTPUT_GAIN / saturate(drive);
    amp_.process(work, p.scratch[3], p.output, SYNTH_CHUNK, 1.0f, 1.0f, [&](float* x, size_t n) {
        float level = pick_from;
        const float level_step = (pick_ - pick_from) / float(n);
        for (size_t i = 0; i < n; ++i) {
            level += level_step;
            x[i] = level * makeup * saturate(drive * x[i]);
        }
    });
}
