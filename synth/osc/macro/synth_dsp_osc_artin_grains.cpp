#include "synth/osc/macro/synth_dsp_osc_artin_grains.h"

#include <cmath>

#include "synth/dsp_random.h"
#include "synth/osc/macro/dsp_artin_lcg.h"
#include "synth/osc/macro/synth_dsp_osc_artin_percussion.h"

namespace {

constexpr unsigned BYTE_A = SYNTH_DSP_OSC_BYTE_PARAM; // [4]
constexpr unsigned BYTE_B = SYNTH_DSP_OSC_BYTE_PARAM + 1;

constexpr float CLOUD_SCATTER_OCTAVES = 1.0f; // either way at randomization 127
constexpr unsigned CLOUD_LONGEST_WAIT = 20;   // chunks between two grains of a slot
constexpr float CLOUD_GAIN = 0.8f; // shared by the grains of the density; the rare crest above 1 is clipped
constexpr float HIGHEST = 0.45f;              // cycles per sample

constexpr float PARTICLE_LEAST_RATE = 10.0f;    // per second at density 0
constexpr float PARTICLE_RATE_OCTAVES = 9.0f;   // up to 5120 per second at 127
constexpr float PARTICLE_SCATTER_OCTAVES = 2.0f;
constexpr float PARTICLE_DAMPING = 1.0f / 40.0f; // Q 40
constexpr float PARTICLE_LEVEL = 0.25f;
alignas(32) constexpr double PARTICLE_SILENCE[SYNTH_CHUNK] = {}; // the resting resonator's input

inline float unit_random(uint32_t& s) {
    return float(dsp_artin_lcg(s) >> 8) * (1.0f / 16777216.0f);
}

// The grain's envelope, a smooth arch over its length.
inline float arch(float t) { return t <= 0.0f || t >= 1.0f ? 0.0f : 4.0f * t * (1.0f - t); }

} // namespace

// ---- CLOU ----

void synth_dsp_osc_artin_clou::process(synth_dsp_osc_process_param_t& p) {
    const float f = synth_dsp_osc_increment(p);
    const unsigned active = 1u + unsigned(density_.unit(p, BYTE_A) * float(DSP_CLOUD_GRAINS - 1) + 0.5f);
    const float scatter = scatter_.unit(p, BYTE_B) * CLOUD_SCATTER_OCTAVES;
    random_ ^= dsp_random();
    uint32_t r = random_;
    alignas(16) float sum[SYNTH_CHUNK] = {};
    dsp_artin_partial_t bank[DSP_CLOUD_GRAINS];
    unsigned n = 0;
    for (unsigned g = 0; g < DSP_CLOUD_GRAINS; ++g) {
        dsp_cloud_grain& q = grain_[g];
        if (!q.sounding) {
            // A slot beyond the density stays silent; the others begin a
            // new grain after their wait.
            if (g >= active) continue;
            if (q.wait > 0) {
                --q.wait;
                continue;
            }
            q.sounding = true;
            q.age = 0;
            q.phase = uint32_t(unit_random(r) * 4294967040.0f);
            q.ratio = std::exp2(scatter * (2.0f * unit_random(r) - 1.0f));
        }
        const float from = arch(float(q.age) / float(DSP_CLOUD_GRAIN_CHUNKS));
        ++q.age;
        const float to = arch(float(q.age) / float(DSP_CLOUD_GRAIN_CHUNKS));
        float w = f * q.ratio;
        if (w > HIGHEST) w = HIGHEST;
        const float unit = CLOUD_GAIN / (32639.0f * std::sqrt(float(active)));
        bank[n++] = {sum, &q.phase, dsp_artin_fix(w), from * unit, (to - from) * unit / float(SYNTH_CHUNK)};
        if (q.age >= DSP_CLOUD_GRAIN_CHUNKS) {
            q.sounding = false;
            q.wait = unsigned(unit_random(r) * float(CLOUD_LONGEST_WAIT));
        }
    }
    random_ = r;
    dsp_artin_partials_add(bank, n, SYNTH_CHUNK);
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) p.output[i] = sum[i] < -1.0f ? -1.0f : (sum[i] > 1.0f ? 1.0f : sum[i]);
}

// ---- PRTC ----

void synth_dsp_osc_artin_prtc::process(synth_dsp_osc_process_param_t& p) {
    const float f = synth_dsp_osc_increment(p);
    const float rate = PARTICLE_LEAST_RATE * std::exp2(PARTICLE_RATE_OCTAVES * density_.unit(p, BYTE_A));
    const uint32_t threshold = dsp_artin_fix(rate / 48000.0f);
    const float scatter = scatter_.unit(p, BYTE_B) * PARTICLE_SCATTER_OCTAVES;
    noise_.state ^= dsp_random();
    dsp_artin_noise_source n = noise_;
    // The resonator whose turn it is takes this chunk's particles at a new
    // pitch; the other rings on undisturbed.
    turn_ ^= 1u;
    const float pitch = f * std::exp2(scatter * n.next());
    // A lone particle rings with a peak of about twice the level; particles
    // closer than their ring add up to noise of about the level.
    const float spread = float(M_PI) * PARTICLE_DAMPING * (pitch < HIGHEST ? pitch : HIGHEST);
    const float level = PARTICLE_LEVEL / std::sqrt(spread * (rate / 48000.0f + spread));
    resonator_[turn_].set(pitch, PARTICLE_DAMPING, 0.0f, level, 0.0f);
    // The particles first, then both resonators at once.
    alignas(32) double x[SYNTH_CHUNK], ya[SYNTH_CHUNK], yb[SYNTH_CHUNK];
    uint32_t draws[SYNTH_CHUNK];
    dsp_artin_noise_states(draws, n.state);
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const uint32_t u = draws[i];
        // The top bit of the draw is the particle's sign, the rest its chance.
        x[i] = (u & 0x7FFFFFFFu) < (threshold >> 1) ? ((u & 0x80000000u) ? -1.0 : 1.0) : 0.0;
    }
    dsp_artin_resonant_filter* const filters[2] = {&resonator_[turn_], &resonator_[turn_ ^ 1u]};
    const double* const inputs[2] = {x, PARTICLE_SILENCE};
    double* const outputs[2] = {ya, yb};
    dsp_artin_resonant_filters_chunk(filters, inputs, outputs, 2);
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float y = float(ya[i]) + float(yb[i]);
        p.output[i] = y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y);
    }
    noise_ = n;
}
