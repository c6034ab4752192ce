// The engine settings that the processor writes field by field before every
// block; the voice layer takes changes over at the next chunk.
#pragma once

#include <cstdint>

#include "synth/orvel_external_tuner.h"
#include "synth/tuning_table.h"

constexpr uint32_t SYNTH_CFG_TEMPO_MASK = 0x3FF; // beats per minute; 0 stops the internal clock
constexpr uint32_t SYNTH_CFG_DEVICE_ID_ALL = 127;

struct synth_cfg_t {
    OrvelExternalTuner const* external_tuner; // null unless a tuning master retunes notes
    tuning_table_t const* tuning;
    unsigned char poly;    // 1 = polyphonic
    unsigned char mpe;     // 1 = MPE mode
    float level;           // master level before the renderer's level curve
    uint32_t tempo;
    uint32_t device_id;    // system-exclusive device id answered to; 127 = all
    uint64_t voice_count;  // 1..16
    unsigned char limiter; // 1 = soft limiter on
};

extern const synth_cfg_t synth_cfg_default;
