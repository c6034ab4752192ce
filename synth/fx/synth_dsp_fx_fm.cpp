#include "synth/fx/synth_dsp_fx_fm.h"

#include <cmath>

#include "synth/dsp_smooth.h"
#include "synth/dsp_vector_clones.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

constexpr float SCALE_PER_STEP = 0.7734375f;
constexpr float SCALE_AT_0 = 1.0f;
constexpr float SCALE_AT_127 = 100.0f;
constexpr float SHAPE_SPAN = 4.0f; // sine .. pulse over the waveform position

// The frequency the (undamped) bus sets, clamped, sample by sample.
inline float operator_frequency(float carrier, bool through_zero, float m) {
    float f = carrier * (1.0f + m);
    if (!through_zero && !(f > 0.0f)) f = 0.0f;
    if (!(f >= -SYNTH_DSP_FX_FM_INCREMENT_MAX)) f = -SYNTH_DSP_FX_FM_INCREMENT_MAX; // also NaN
    return f < SYNTH_DSP_FX_FM_INCREMENT_MAX ? f : SYNTH_DSP_FX_FM_INCREMENT_MAX;
}

// The two passes of the plain sine that need no sample before them, cloned.
DSP_VECTOR_CLONES void frequencies(float* x, size_t n, float I, float di, float carrier, bool through_zero) {
    for (size_t i = 0; i < n; ++i) x[i] = operator_frequency(carrier, through_zero, (I + di * float(int(i) + 1)) * x[i]);
}
DSP_VECTOR_CLONES void sine_reads(float* x, size_t n) {
    for (size_t i = 0; i < n; ++i) x[i] = dsp_macro_sine_read(x[i]);
}

} // namespace

float synth_dsp_fx_fm_operator_scale(float v) {
    return v >= 127.0f ? SCALE_AT_127 : SCALE_AT_0 + SCALE_PER_STEP * v;
}

void synth_dsp_fx_fm_operator::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const unsigned factor = synth_dsp_fx_oversampling(p, SYNTH_DSP_FX_FM_BYTE_OVERSAMPLING);
    const float note = compute_pitch(p.bytes[SYNTH_DSP_FX_FM_BYTE_PITCH_SOURCE], p.bytes[SYNTH_DSP_FX_FM_BYTE_SEMITONE],
                                     p.bytes[SYNTH_DSP_FX_FM_BYTE_FINE], p);
    const float carrier = dsp_pitch_increment(note) / float(factor);
    const bool through_zero = synth_dsp_fx_value(p, SYNTH_DSP_FX_FM_BYTE_THROUGH_ZERO) != 0.0f;

    // Controls glide across the chunk from their last values.
    const float index_from = index, selfmod_from = selfmod, position_from = position;
    index = dsp_smooth_step(index, synth_dsp_fx_unit(p, SYNTH_DSP_FX_FM_BYTE_INDEX) *
                                       synth_dsp_fx_fm_operator_scale(synth_dsp_fx_value(p, SYNTH_DSP_FX_FM_BYTE_SCALE)),
                            DSP_SMOOTH_CHUNK);
    selfmod = dsp_smooth_step(selfmod, SYNTH_DSP_FX_FM_SELFMOD_MAX * synth_dsp_fx_unit(p, SYNTH_DSP_FX_FM_BYTE_SELFMOD),
                              DSP_SMOOTH_CHUNK);
    position = dsp_smooth_step(position, synth_dsp_fx_unit(p, SYNTH_DSP_FX_FM_BYTE_WAVEFORM), DSP_SMOOTH_CHUNK);
    // The damping's one-pole keeps its cutoff at every factor.
    const float keep = 1.0f - std::exp2(-SYNTH_DSP_FX_FM_DAMPING_OCTAVES * synth_dsp_fx_unit(p, SYNTH_DSP_FX_FM_BYTE_DAMPING));
    const float alpha = 1.0f - std::pow(keep, 1.0f / float(factor));

    // A plain sine without self-modulation needs neither the other shapes
    // nor the operator's last sample, which would chain every sample to the
    // one before.
    const bool sine_only = position_from == 0.0f && position == 0.0f && selfmod_from == 0.0f && selfmod == 0.0f;
    if (!sine_only && !va_in_step) va.resync();
    va_in_step = !sine_only;

    const auto kernel = [&, this](float* x, size_t n) {
        const float step = 1.0f / float(n);
        const float di = (index - index_from) * step, ds = (selfmod - selfmod_from) * step;
        const float dw = (position - position_from) * step;
        float I = index_from, S = selfmod_from, W = position_from;
        float lp = damped, y = last;
        dsp_va k = va;
        const auto frequency = [&](float m) { return operator_frequency(carrier, through_zero, m); };
        if (sine_only && alpha == 1.0f) {
            // Undamped: the modulation is the bus itself. In passes, so that
            // only the phase's own sum runs sample by sample: the
            // frequencies, the phases, then the sine reads.
            lp = x[n - 1]; // where the damping would start from
            frequencies(x, n, I, di, carrier, through_zero);
            I += di * float(n);
            float ph = k.phase;
            for (size_t i = 0; i < n; ++i) {
                float q = ph + x[i];
                q = q > 1.0f ? q - 1.0f : q;
                q = q < 0.0f ? q + 1.0f : q;
                ph = q;
                x[i] = q;
            }
            k.phase = ph;
            sine_reads(x, n);
        } else if (sine_only) {
            for (size_t i = 0; i < n; ++i) {
                I += di;
                lp = dsp_fx_flush(lp + (x[i] - lp) * alpha);
                x[i] = k.process_sine<true>(frequency(I * lp));
            }
            y = x[n - 1];
        } else {
            for (size_t i = 0; i < n; ++i) {
                I += di;
                S += ds;
                W += dw;
                lp = dsp_fx_flush(lp + (x[i] - lp) * alpha);
                const float w = SHAPE_SPAN * W;
                const int shape = int(w);
                y = k.process<true>(frequency(I * lp + S * y), {shape, w - float(shape)});
                x[i] = y;
            }
        }
        va = k;
        damped = lp;
        last = y;
    };

    slot.send_stage(bus, work, SYNTH_CHUNK, 1.0f);
    if (factor == 1)
        kernel(work, SYNTH_CHUNK);
    else if (factor == 2)
        x2.process(work, work, kernel);
    else
        x4.process(work, work, kernel);
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, 1.0f);
}
