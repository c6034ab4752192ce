// Which point of a voice's signal path the engine plays instead of the voice
// output, for auditioning one module.
#pragma once

enum synth_dsp_monitor_point_t : unsigned {
    SYNTH_DSP_MONITOR_OSC1 = 0, // oscillators 1..3: 0..2
    SYNTH_DSP_MONITOR_FX1 = 3,  // effects 1..5: 3..7, after the effect
    SYNTH_DSP_MONITOR_MAIN = 8, // the main bus before the effects
    SYNTH_DSP_MONITOR_AUX = 9,  // the aux bus before the effects
    SYNTH_DSP_MONITOR_REVERB = 10,
    SYNTH_DSP_MONITOR_NONE = 11,
};
