// Stereo sample-rate conversion by a polyphase windowed-sinc filter. The
// processor holds two: host rate to the engine's 48 kHz for the audio input and
// 48 kHz back to the host rate for the output.
//
// The ratio is held as a fraction L/M (exact for every common pair of rates,
// within 1e-9 otherwise); each of the L phases has its own Kaiser-windowed
// sinc of an even tap count, normalised to unit gain at DC. The filter is flat
// to 0.84 of the lower Nyquist frequency (18.5 kHz at 44.1 kHz) and stops at
// that Nyquist frequency by 100 dB, so neither images nor aliases reach the
// audible band. Latency: half the taps, about 1 ms.
//
// Buffers and tables are made by `setup` (preparation time); `process` only
// copies and filters, so it is safe on the audio thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class samplerate_converter {
public:
    samplerate_converter() = default;
    samplerate_converter(const samplerate_converter&) = delete;
    samplerate_converter& operator=(const samplerate_converter&) = delete;

    // Prepares a conversion from `from_rate` to `to_rate` for blocks of at
    // most `max_frames` and primes the filter with silence, so that every
    // later block yields about frames x ratio frames at once. Returns the
    // ratio, or 0 when the rates are out of range or the buffers could not be
    // made (then `process` yields nothing).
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
    // Input frames between a sample going in and its filtered self coming out.
    size_t latency_input_frames() const { return half_taps; }
    // Once everything the filter holds is zero its output is zero, and it
    // writes zeros without filtering until sound comes back: the same output
    // as filtering all along. Off only to show that sameness.
    void set_skip_silence(bool on) { skip_silence = on; }
    // Frames the last call wrote as silence without filtering.
    size_t skipped_frames() const { return last_skipped; }

private:
    // Moves an output position (a history index and the phase past it) on
    // by one output frame. The caller keeps it in locals: stores into the
    // output could alias the members and would hold every step up.
    void step_position(size_t& at, uint32_t& fraction) const {
        at += step_whole;
        fraction += step_rest;
        if (fraction >= phases) {
            fraction -= phases;
            ++at;
        }
    }
    // Writes the zeros that a history of nothing but zeros yields and drops
    // what is no longer needed; returns the frames written.
    size_t advance_silent();

    std::unique_ptr<float[]> taps;      // phases x tap_count
    std::unique_ptr<float[]> history_l; // input still needed, then the block
    std::unique_ptr<float[]> history_r;
    std::unique_ptr<float[]> out_left;
    std::unique_ptr<float[]> out_right;
    size_t tap_count = 0;
    size_t half_taps = 0;
    uint32_t phases = 1;     // L: output positions per input frame, in steps
    uint32_t phase_step = 1; // M: input advance per output frame, in 1/L
    size_t step_whole = 1;   // M / L: whole frames per output, and the rest,
    uint32_t step_rest = 0;  // so that an output moves on without a division
    uint32_t phase = 0;      // position of the next output past `centre`, in 1/L
    size_t centre = 0;       // history index at or before the next output
    size_t filled = 0;       // history frames held
    size_t history_capacity = 0;
    size_t zero_run = 0;     // trailing history frames that are zero
    // Every held frame is zero; the memory past the last one really cleared
    // may hold old frames, so it is cleared before sound is stored again.
    bool history_zero = false;
    size_t last_skipped = 0;
    bool skip_silence = true;
    size_t max_input = 0;
    size_t output_capacity = 0;
    double conversion_ratio = 0;
    bool is_converting = false;
};
