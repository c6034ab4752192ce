/*
 * Reads the controls once per chunk, then passes the kernel to the slot as a callback that runs
 * between its send and dry/wet handling.
 */
#include "synth/fx/time/synth_dsp_fx_reverb.h"

// Has to come before the first `process`, which runs on the bound buffer.
void synth_dsp_fx_reverb::setup(unsigned char* buf) { reverb.reset(buf); }

void synth_dsp_fx_reverb::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    const float time = synth_dsp_fx_unit(p, SYNTH_DSP_FX_REVERB_BYTE_TIME);
    const float diffusion = synth_dsp_fx_unit(p, SYNTH_DSP_FX_REVERB_BYTE_DIFFUSION);
    const float damping = synth_dsp_fx_unit(p, SYNTH_DSP_FX_REVERB_BYTE_DAMPING);
    slot.process(bus, p.scratch[0], bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_REVERB_BYTE_SEND),
                 synth_dsp_fx_unit(p, SYNTH_DSP_FX_REVERB_BYTE_DRY_WET),
                 [this, time, diffusion, damping](float* work, size_t n) {
                     // Input and output are one buffer, so the kernel must work in place.
                     reverb.process(work, work, n, time, diffusion, damping);
                 });
}
