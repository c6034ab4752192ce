// Measured pitch corrections of the builder models that need them (cents by
// note offset and breath column).
#pragma once

#include "synth/osc/physical/dsp_phybuilder.h"

extern const dsp_phybuilder_pitch_keyscale_t dsp_phybuilder_pitch_keyscale_flute;
extern const dsp_phybuilder_pitch_keyscale_t dsp_phybuilder_pitch_keyscale_pocketsax;
extern const dsp_phybuilder_pitch_keyscale_t dsp_phybuilder_pitch_keyscale_cylysax;
