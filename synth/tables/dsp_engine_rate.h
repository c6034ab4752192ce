// The fixed rates every engine table is computed for.
#pragma once

constexpr double DSP_ENGINE_RATE = 48000.0;      // samples per second
constexpr double DSP_CHUNKS_PER_SECOND = 1000.0; // one 48-sample chunk per millisecond
