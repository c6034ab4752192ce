#include "synth/fx/filters/synth_dsp_fx_eq.h"

#include <cmath>

#include "synth/fx/kernels/dsp_fx_flush.h"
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
float synth_dsp_fx_eq_high_pass(float v) { return cutoff_of_note(OPEN - v); }
float synth_dsp_fx_eq_peak(float v) { return cutoff_of_note(v); }
float synth_dsp_fx_eq_peak_q(float v) { return PEAK_Q_MIN * std::exp2(PEAK_Q_OCTAVES * dsp_param_unit_of(v)); }
float synth_dsp_fx_eq_peak_db(float v) { return SYNTH_DSP_FX_EQ_PEAK_DB_MAX * dsp_param_bipolar_of(v); }

void synth_dsp_fx_simple_eq::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float low_v = synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_LOW_PASS);
    const float high_v = synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_HIGH_PASS);
    const float db = synth_dsp_fx_eq_peak_db(synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_PEAK_GAIN));

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_EQ_BYTE_SEND));
    // The coefficients cost tangents and powers; most chunks reuse them.
    if (low_v != tuned_low) {
        tuned_low = low_v;
        low_c = dsp_svf_coefficients::make(synth_dsp_fx_eq_low_pass(low_v), BUTTERWORTH_DAMPING);
    }
    if (high_v != tuned_high) {
        tuned_high = high_v;
        high_c = dsp_svf_coefficients::make(synth_dsp_fx_eq_high_pass(high_v), BUTTERWORTH_DAMPING);
    }
    // A band out of the path forgets its state, so it comes back from rest.
    // The bands in the path run in series, side by side when there are more.
    dsp_svf* states[3];
    dsp_svf_coefficients coefficients[3];
    float mix[3][3];
    unsigned bands = 0;
    const auto add = [&](dsp_svf& s, const dsp_svf_coefficients& c, float m0, float m1, float m2) {
        states[bands] = &s;
        coefficients[bands] = c;
        mix[bands][0] = m0;
        mix[bands][1] = m1;
        mix[bands][2] = m2;
        ++bands;
    };
    if (low_v < OPEN)
        add(low, low_c, 0.0f, 0.0f, 1.0f);
    else
        low = dsp_svf{};
    if (high_v < OPEN)
        add(high, high_c, 1.0f, -high_c.k, -1.0f);
    else
        high = dsp_svf{};
    if (db != 0.0f) {
        const float q_v = synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_PEAK_Q);
        const float peak_v = synth_dsp_fx_value(p, SYNTH_DSP_FX_EQ_BYTE_PEAK);
        if (db != tuned_db || q_v != tuned_q || peak_v != tuned_peak) {
            tuned_db = db;
            tuned_q = q_v;
            tuned_peak = peak_v;
            const float a = std::pow(10.0f, db / DB_PER_AMPLITUDE_POWER);
            const float q = synth_dsp_fx_eq_peak_q(q_v);
            peak_c = dsp_svf_coefficients::make(synth_dsp_fx_eq_peak(peak_v), 1.0f / (q * a));
            peak_m1 = peak_c.k * (a * a - 1.0f);
        }
        // A wide cut damps beyond sqrt 2, where a pole can sit near the
        // origin and a state can pass through subnormal values within a
        // chunk before the block's flush: harmless with the engine's
        // flush-to-zero; the same filter up to rounding.
        add(peak, peak_c, 1.0f, peak_m1, 0.0f);
    } else {
        peak = dsp_svf{};
    }
    if (bands == 1)
        dsp_svf_block(*states[0], coefficients[0], mix[0][0], mix[0][1], mix[0][2], work, SYNTH_CHUNK);
    else if (bands > 1)
        dsp_svf_cascade(states, coefficients, mix, bands, work, SYNTH_CHUNK);
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_EQ_BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}
