#include "synth/dsp_src.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int SRC_CONVERTER_TYPE = SRC_SINC_MEDIUM_QUALITY;
constexpr int SRC_CHANNELS = 2;
// Silence fed per priming call, and how many calls at most: far more than the
// sinc filter's length at any ratio the instrument meets.
constexpr size_t SRC_PRIME_FRAMES = 256;
constexpr int SRC_PRIME_CALLS_MAX = 64;
// libsamplerate's own ratio limits.
constexpr double SRC_RATIO_MIN = 1.0 / 256.0;
constexpr double SRC_RATIO_MAX = 256.0;

} // namespace

samplerate_converter::samplerate_converter() {
    int error = 0;
    state = src_new(SRC_CONVERTER_TYPE, SRC_CHANNELS, &error);
    if (error != 0 && state != nullptr) state = src_delete(state);
}

samplerate_converter::~samplerate_converter() {
    if (state != nullptr) src_delete(state);
}

double samplerate_converter::setup(double from_rate, double to_rate, size_t max_frames) {
    max_input = 0;
    output_capacity = 0;
    conversion_ratio = 0;
    is_converting = false;
    if (!(from_rate > 0) || !(to_rate > 0) || max_frames == 0) return 0;
    const double r = to_rate / from_rate;
    if (!(r >= SRC_RATIO_MIN && r <= SRC_RATIO_MAX)) return 0;

    const size_t max_out = static_cast<size_t>(std::ceil(static_cast<double>(max_frames) * r));
    // Twice the nominal output: a call may yield a frame or two more than the
    // ratio says, never twice as many.
    const size_t capacity = 2 * max_out + 2;
    interleaved_in.reset(new (std::nothrow) float[SRC_CHANNELS * std::max(max_frames, SRC_PRIME_FRAMES)]());
    const size_t prime_capacity = 2 * static_cast<size_t>(std::ceil(static_cast<double>(SRC_PRIME_FRAMES) * r)) + 2;
    interleaved_out.reset(new (std::nothrow) float[SRC_CHANNELS * std::max(capacity, prime_capacity)]());
    out_left.reset(new (std::nothrow) float[capacity]());
    out_right.reset(new (std::nothrow) float[capacity]());
    if (!interleaved_in || !interleaved_out || !out_left || !out_right) return 0;

    is_converting = (r != 1.0);
    if (is_converting) {
        if (state == nullptr) return 0;
        if (src_reset(state) != 0 || src_set_ratio(state, r) != 0) return 0;
        // Fill the filter's history with silence until a call yields as many
        // frames as the ratio promises, so that no later block comes back empty
        // while the filter is still filling.
        bool primed = false;
        for (int call = 0; call < SRC_PRIME_CALLS_MAX && !primed; ++call) {
            SRC_DATA data{};
            data.data_in = interleaved_in.get();
            data.data_out = interleaved_out.get();
            data.input_frames = static_cast<long>(SRC_PRIME_FRAMES);
            data.output_frames = static_cast<long>(prime_capacity);
            data.end_of_input = 0;
            data.src_ratio = r;
            if (src_process(state, &data) != 0) return 0;
            const double expected = static_cast<double>(SRC_PRIME_FRAMES) * r;
            primed = static_cast<double>(data.output_frames_gen) >= std::floor(expected) - 1.0;
        }
        if (!primed) return 0;
    }
    max_input = max_frames;
    output_capacity = capacity;
    conversion_ratio = r;
    return r;
}

size_t samplerate_converter::process(float const* in_left, float const* in_right, size_t frames) {
    if (frames > max_input || output_capacity == 0) return 0;
    if (!is_converting) {
        for (size_t k = 0; k < frames; ++k) {
            out_left[k] = in_left != nullptr ? in_left[k] : 0.0f;
            out_right[k] = in_right != nullptr ? in_right[k] : 0.0f;
        }
        return frames;
    }
    float* in = interleaved_in.get();
    for (size_t k = 0; k < frames; ++k) {
        in[2 * k] = in_left != nullptr ? in_left[k] : 0.0f;
        in[2 * k + 1] = in_right != nullptr ? in_right[k] : 0.0f;
    }
    SRC_DATA data{};
    data.data_in = in;
    data.data_out = interleaved_out.get();
    data.input_frames = static_cast<long>(frames);
    data.output_frames = static_cast<long>(output_capacity);
    data.end_of_input = 0;
    data.src_ratio = conversion_ratio;
    if (src_process(state, &data) != 0 || data.output_frames_gen <= 0) return 0;
    const size_t generated = static_cast<size_t>(data.output_frames_gen);
    const float* out = interleaved_out.get();
    for (size_t k = 0; k < generated; ++k) {
        out_left[k] = out[2 * k];
        out_right[k] = out[2 * k + 1];
    }
    return generated;
}
