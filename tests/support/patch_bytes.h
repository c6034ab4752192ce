// Offsets of the general-section bytes that render tests set by hand, written
// out as numbers so that a layout change shows up as a failing test.
#pragma once

namespace patch_bytes {

constexpr unsigned GENERAL_TUNING = 6;
constexpr unsigned MIX_MAIN_OSC1 = 32;
constexpr unsigned MIX_MAIN_NOISE = 35;
constexpr unsigned MIX_MAIN_NOISE_SOURCE = 39;
constexpr unsigned char NOISE_SOURCE_LEFT_INPUT = 1;
constexpr unsigned REVERB_BYPASS = 64;
constexpr unsigned MAPPINGS = 608;
constexpr unsigned MAPPING_STRIDE = 11;

} // namespace patch_bytes
