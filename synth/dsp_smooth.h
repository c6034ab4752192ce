// One-pole smoothing of controls: y = (y_prev - x) * c + x. Smoothers start at
// 0 when a model is built, so a rebuilt model fades in.
#pragma once

constexpr float DSP_SMOOTH_SAMPLE = 0.99856144f; // per sample
constexpr float DSP_SMOOTH_CHUNK = 0.8709245f;   // per 48-sample chunk, most parameters
constexpr float DSP_SMOOTH_CHUNK_SLOW = 0.9332334f;
constexpr float DSP_SMOOTH_CHUNK_SLOWER = 0.9727385f;

inline float dsp_smooth_step(float y, float target, float c) { return (y - target) * c + target; }
