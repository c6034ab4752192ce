// Stereo sample-rate conversion on libsamplerate's medium-quality sinc
// converter. The processor holds two: host rate to the engine's 48 kHz for the
// audio input and 48 kHz back to the host rate for the output.
//
// Buffers are sized by `setup` (preparation time); `process` only copies and
// converts, so it is safe on the audio thread.
#pragma once

#include <cstddef>
#include <memory>

struct SRC_STATE_tag;

class samplerate_converter {
public:
    samplerate_converter();
    ~samplerate_converter();
    samplerate_converter(const samplerate_converter&) = delete;
    samplerate_converter& operator=(const samplerate_converter&) = delete;

    // Prepares a conversion from `from_rate` to `to_rate` for blocks of at
    // most `max_frames` and primes the filter with silence, so that every
    // later block yields about frames x ratio frames at once. Returns the
    // ratio, or 0 when the converter or its buffers could not be made (then
    // `process` yields nothing).
    double setup(double from_rate, double to_rate, size_t max_frames);

    // Converts one block of at most the prepared size; the generated frames
    // are in `left()` and `right()`. Returns how many; 0 on error or when
    // the block is too large. Null inputs read silence.
    size_t process(float const* in_left, float const* in_right, size_t frames);

    float const* left() const { return out_left.get(); }
    float const* right() const { return out_right.get(); }
    double ratio() const { return conversion_ratio; }
    bool converting() const { return is_converting; }
    size_t max_input_frames() const { return max_input; }
    // Room of each output block: no call generates more.
    size_t max_output_frames() const { return output_capacity; }

private:
    SRC_STATE_tag* state = nullptr;
    std::unique_ptr<float[]> interleaved_in;
    std::unique_ptr<float[]> interleaved_out;
    std::unique_ptr<float[]> out_left;
    std::unique_ptr<float[]> out_right;
    size_t max_input = 0;
    size_t output_capacity = 0;
    double conversion_ratio = 0;
    bool is_converting = false;
};
