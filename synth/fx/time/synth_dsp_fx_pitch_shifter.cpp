#include "synth/fx/time/synth_dsp_fx_pitch_shifter.h"

#include <cmath>
#include <cstring>

#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/tables/dsp_engine_rate.h"
#include "synth/tables/dsp_param_scales.h"

namespace {
constexpr unsigned BYTE_SEND = 2, BYTE_DRY_WET = 3, BYTE_PITCH = 4, BYTE_TIME = 5;
// Each head stays this far behind the newest sample, so it never
// interpolates towards a sample not yet written.
constexpr float HEAD_MARGIN = 1.0f;

// `delay` is positive, so truncation is its floor.
inline float read(const float* line, uint32_t newest, float delay) {
    const uint32_t back = static_cast<uint32_t>(delay);
    const float f = delay - float(back);
    const float a = line[(newest - back) & DSP_PITCH_SHIFTER_MASK];
    const float b = line[(newest - back - 1) & DSP_PITCH_SHIFTER_MASK];
    return a + (b - a) * f;
}
} // namespace

void synth_dsp_fx_pitch_shifter::setup(unsigned char* buf) {
    line = reinterpret_cast<float*>(buf);
    std::memset(line, 0, DSP_PITCH_SHIFTER_LINE * sizeof(float));
    write = 0;
}

void synth_dsp_fx_pitch_shifter::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float ratio = std::exp2(dsp_pitch_octave_semitones(synth_dsp_fx_value(p, BYTE_PITCH)) * (1.0f / 12.0f));
    const float target = dsp_pitch_shifter_time_seconds(synth_dsp_fx_value(p, BYTE_TIME)) * float(DSP_ENGINE_RATE);
    window = window == 0.0f ? target : dsp_smooth_step(window, target, DSP_SMOOTH_CHUNK);
    const float w = window;
    // A head's delay shrinks by ratio - 1 samples per sample: it reads at the
    // shifted rate until it wraps to the other end of the window.
    const float advance = (1.0f - ratio) / w;

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_SEND));
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) line[(write + i) & DSP_PITCH_SHIFTER_MASK] = work[i];
    float ph = position;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        // |advance| is below 1 / 20 ms of samples: one wrap at most.
        ph += advance;
        if (ph < 0.0f) ph += 1.0f;
        if (ph >= 1.0f) ph -= 1.0f;
        float other = ph + 0.5f;
        if (other >= 1.0f) other -= 1.0f;
        const uint32_t newest = write + uint32_t(i);
        const float first = read(line, newest, ph * w + HEAD_MARGIN);
        const float second = read(line, newest, other * w + HEAD_MARGIN);
        // Each head is heard most in the middle of its sweep and not at all
        // where it jumps; the two weights always sum to 1.
        const float tri = ph < 0.5f ? 2.0f * ph : 2.0f - 2.0f * ph;
        const float weight = tri * tri * (3.0f - 2.0f * tri);
        work[i] = second + (first - second) * weight;
    }
    position = ph;
    write = (write + uint32_t(SYNTH_CHUNK)) & DSP_PITCH_SHIFTER_MASK;
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}
