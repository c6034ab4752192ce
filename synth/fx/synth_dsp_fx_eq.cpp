/*
 * Runs a bus through up to three state-variable filters in series: a low pass, a high pass and a
 * peak. The signal is sent into a scratch buffer, filtered there in place, and mixed back onto the
 * bus at the end. A band at its neutral setting is skipped and its state reset.
 */
#include "synth/fx/synth_dsp_fx_eq.h"

#include <cmath>

#include "synth/tables/dsp_pitch_tables.h"

namespace {

constexpr float OPEN = 127.0f;
constexpr float CUTOFF_PER_PITCH = 1.5f; // as the filters' cutoff
constexpr float BUTTERWORTH_DAMPING = 1.41421356f;
constexpr float PEAK_Q_MIN = 0.5f;
constexpr float PEAK_Q_OCTAVES = 5.0f;
constexpr float DB_PER_AMPLITUDE_POWER = 40.0f; // A = 10^(dB/40), the gain is A^2

float cutoff_of_note(float note) { return CUTOFF_PER_PITCH * dsp_pitch_increment(note); }

} // namespace

float synth_dsp_fx_eq_low_pass(float v) { return cutoff_of_note(v); }
// Mirrored, so 127 is the lowest cutoff and turning the value down raises it: 100 gives the cutoff
// of note 27.
float synth_dsp_fx_eq_high_pass(float v) { return cutoff_of_note(OPEN - v); }
float synth_dsp_fx_eq_peak(float v) { return cutoff_of_note(v); }
// Runs exponentially from 0.5 to 0.5 * 2^5 = 16; the middle gives about 2.83.
float synth_dsp_fx_eq_peak_q(float v) { return PEAK_Q_MIN * std::exp2(PEAK_Q_OCTAVES * dsp_param_unit_of(v)); }
float synth_dsp_fx_eq_peak_db(float v) { return SYNTH_DSP_FX_EQ_PEAK_DB_MAX * dsp_param_bipolar_of(v); }

void synth_dsp_fx_simple_eq::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float low_v = synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_LOW_PASS);
    const float high_v = synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_HIGH_PASS);
    const float db = synth_dsp_fx_eq_peak_db(synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_PEAK_GAIN));

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_EQ_BYTE_SEND));
    // A band out of the path forgets its state, so it comes back from rest.
    if (low_v < OPEN) {
        const dsp_svf_coefficients c = dsp_svf_coefficients::make(synth_dsp_fx_eq_low_pass(low_v), BUTTERWORTH_DAMPING);
        dsp_svf_block(low, c, 0.0f, 0.0f, 1.0f, work, SYNTH_CHUNK);
    } else {
        low = dsp_svf{};
    }
    if (high_v < OPEN) {
        const dsp_svf_coefficients c = dsp_svf_coefficients::make(synth_dsp_fx_eq_high_pass(high_v), BUTTERWORTH_DAMPING);
        // The weights take the input minus k times the band output minus the low output, which
        // leaves the high pass.
        dsp_svf_block(high, c, 1.0f, -c.k, -1.0f, work, SYNTH_CHUNK);
    } else {
        high = dsp_svf{};
    }
    if (db != 0.0f) {
        const float a = std::pow(10.0f, db / DB_PER_AMPLITUDE_POWER);
        const float q = synth_dsp_fx_eq_peak_q(synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_PEAK_Q));
        const dsp_svf_coefficients c =
            dsp_svf_coefficients::make(synth_dsp_fx_eq_peak(synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_PEAK)), 1.0f / (q * a));
        // At the centre the band output is the input divided by k, so adding m1 times it gives a
        // gain of a * a. For +12 dB, a is about 1.995 and the gain 3.98; for a cut, m1 is
        // negative.
        const float m1 = c.k * (a * a - 1.0f);
        // At -12 dB with a q of 0.5, a is about 0.501 and the damping about 3.99, which takes the
        // second branch.
        if (c.k <= BUTTERWORTH_DAMPING) {
            dsp_svf_block(peak, c, 1.0f, m1, 0.0f, work, SYNTH_CHUNK);
        } else {
            // Sample by sample with its flush: a wide cut damps beyond
            // sqrt 2, where a pole can sit near the origin.
            dsp_svf s = peak;
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                float v1, v2;
                s.tick(c, work[i], v1, v2);
                work[i] += m1 * v1;
            }
            peak = s;
        }
    } else {
        peak = dsp_svf{};
    }
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_EQ_BYTE_DRY_WET));
}
