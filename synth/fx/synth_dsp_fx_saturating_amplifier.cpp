#include "synth/fx/synth_dsp_fx_saturating_amplifier.h"

void synth_dsp_fx_saturating_amplifier::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float gain = synth_dsp_fx_unit(p, SYNTH_DSP_FX_SATURATING_AMPLIFIER_BYTE_GAIN);
    const float wet = synth_dsp_fx_unit(p, SYNTH_DSP_FX_SATURATING_AMPLIFIER_BYTE_DRY_WET);
    const unsigned factor = synth_dsp_fx_oversampling(p, SYNTH_DSP_FX_SATURATING_AMPLIFIER_BYTE_OVERSAMPLING);
    const auto saturate = [this, gain](float* block, size_t n) { amplifier.process(block, block, n, gain); };

    slot.send_stage(bus, work, SYNTH_CHUNK, 1.0f);
    if (factor == 1) {
        saturate(work, SYNTH_CHUNK);
    } else if (factor == 2) {
        x2.process(work, work, saturate);
    } else {
        // 4x reads the bus itself; with a send of 1 the two differ only while
        // the send smoother rises after a rebuild.
        x4.process(bus, work, saturate);
    }
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, wet);
}
