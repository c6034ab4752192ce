// The exciters' recorded material: nine strikes, from the softest mallet
// (the last) to the hardest stick (the first), and a stretch of breath noise,
// all signed 8-bit at 48 kHz.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr unsigned DSP_STRIKE_SAMPLES = 9;
constexpr size_t DSP_STRIKE_SAMPLE_BYTES = 62729;
constexpr size_t DSP_NOISE_SAMPLE_BYTES = 41020;
// Where the noise starts in the decoded copy, after the strikes.
constexpr size_t DSP_DECODED_NOISE_OFFSET = 62730;
constexpr size_t DSP_DECODED_BYTES = 103750;

// Sample k spans [boundary k, boundary k + 1).
extern const std::array<uint64_t, DSP_STRIKE_SAMPLES + 1> sample_boundaries;
extern const std::array<int8_t, DSP_STRIKE_SAMPLE_BYTES> sample_data_impl;
extern const std::array<int8_t, DSP_NOISE_SAMPLE_BYTES> noise_sample_impl;

// What the exciters read: the plain tables, or the decoded copies.
extern std::atomic<const int8_t*> sample_data;
extern std::atomic<const int8_t*> noise_sample;

// Points the selectors at the plain tables (false) or at the decoded copies
// (true). Nothing decodes into the copies, so they stay silent.
void dsp_compressed_data_use(bool decoded);
