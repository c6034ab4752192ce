/*
 * Defines the settings for an engine that nobody has configured yet.
 */
#include "synth/synth_cfg.h"

#include "synth/synth_input.h"

const synth_cfg_t synth_cfg_default = {
    nullptr, &tuning_table_default, 1, 0, 1.0f, 120, SYNTH_CFG_DEVICE_ID_ALL, SYNTH_VOICES, 0,
};
