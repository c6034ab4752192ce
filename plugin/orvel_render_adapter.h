// Runs the engine, which renders 48-sample chunks at a fixed 48 kHz, inside
// host blocks of any size at the host's rate: converts the host's input to
// 48 kHz and queues it, delivers MIDI in time, renders a chunk whenever the
// converted output of the last one is used up, converts it back, and mutes and
// fades in the output after preparation.
//
// Plain C++: it holds no framework type, so it is tested without a host. All
// memory is allocated by `setup`; `process` allocates, locks and throws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "synth/dsp_param.h"
#include "synth/dsp_src.h"

class synth_poly;

constexpr double ORVEL_ENGINE_RATE = 48000.0;
constexpr double ORVEL_MUTE_MS = 250.0;       // silent after preparation
constexpr double ORVEL_FADE_END_MS = 500.0;   // full level from here
constexpr double ORVEL_FADE_SLOPE = 0.004;    // 1 / (fade end - mute), per ms
// MIDI held between blocks: events that wait for their chunk.
constexpr size_t ORVEL_MIDI_EVENTS_MAX = 4096;
constexpr size_t ORVEL_MIDI_BYTES_MAX = 65536;

// What the adapter asks of its owner while it renders.
class rendering_adapter_client {
public:
    // The patch bytes of the next chunk; must stay valid and unchanged until
    // the next call.
    virtual unsigned char const* rendering_chunk_patch() = 0;

protected:
    ~rendering_adapter_client() = default;
};

// The host's musical position for one block.
struct rendering_adapter_timing_t {
    bool host_ticks;        // the host transport drives the clock
    double tempo;           // beats per minute
    double quarter_position; // host position at the first sample of the block
};

// A ring of samples between the input converter and the engine.
struct rendering_adapter_queue_t {
    std::unique_ptr<float[]> storage;
    size_t capacity = 0;
    size_t write_index = 0;
    size_t read_index = 0;

    bool allocate(size_t samples);
    size_t fill() const { return write_index >= read_index ? write_index - read_index : write_index + capacity - read_index; }
    size_t space() const { return capacity - 1 - fill(); }
    void push(float x);
    float pop();
    // Whole runs at once: `n` samples of `x`, or of zeros when `x` is null,
    // and `n` samples into `out`; the caller checks space and fill.
    void push(const float* x, size_t n);
    void pop(float* out, size_t n);
};

class rendering_adapter {
public:
    rendering_adapter();

    // Allocates everything for blocks of up to max_block frames at host_rate
    // and restarts the clock, so the next second of audio is muted and faded
    // in again. False when a converter or a buffer could not be made; then
    // `process` outputs silence.
    bool setup(double host_rate, size_t max_block);
    bool ready() const { return is_ready; }

    // Queues one MIDI message of the block about to be processed at the given
    // sample of that block, in time order. False (and dropped) when the queue
    // is full.
    bool add_midi(unsigned char const* data, size_t size, size_t position);
    // The master level of the settings; a volume controller scales it.
    void set_master_level(float level) { master_level = level; }
    float midi_volume() const { return volume_from_midi; }

    // Turns one host block into output. Blocks larger than the prepared size
    // are split. Null inputs read silence; null outputs are not written.
    void process(synth_poly& engine, rendering_adapter_client& client, rendering_adapter_timing_t const& timing,
                 float const* in_left, float const* in_right, float* out_left, float* out_right, size_t frames);

    // Milliseconds of audio processed since setup.
    double clock_ms() const;
    uint64_t samples_processed() const { return processed; }
    // Gain of the last output sample: 0 while muted, 1 once faded in.
    float fade_gain() const { return last_gain; }
    size_t midi_pending() const { return event_count - event_head; }
    uint64_t midi_dropped() const { return dropped_events; }
    double host_rate() const { return rate; }
    size_t max_block() const { return block_max; }

private:
    struct event_t {
        uint64_t position; // host samples since setup
        uint32_t offset;   // into the byte pool
        uint32_t size;
    };

    void process_part(synth_poly& engine, rendering_adapter_client& client, rendering_adapter_timing_t const& timing,
                      uint64_t block_start, float const* in_left, float const* in_right, float* out_left,
                      float* out_right, size_t frames);
    void render_chunk(synth_poly& engine, rendering_adapter_client& client, rendering_adapter_timing_t const& timing,
                      uint64_t block_start, uint64_t sample);
    void deliver_midi(synth_poly& engine, uint64_t up_to);
    void compact_events();
    float gain_at(uint64_t sample) const;
    static bool is_silent(float const* x, size_t frames);

    samplerate_converter input_converter;
    samplerate_converter output_converter;
    rendering_adapter_queue_t queue_left;
    rendering_adapter_queue_t queue_right;
    float engine_in_left[SYNTH_CHUNK];
    float engine_in_right[SYNTH_CHUNK];
    float engine_out_left[SYNTH_CHUNK];
    float engine_out_right[SYNTH_CHUNK];
    size_t output_position = 0;
    size_t output_count = 0;
    // Silent input is not converted once the converter has forgotten the
    // last sound; the phase keeps the count of frames it would have made.
    double input_ratio = 1.0;
    double input_phase = 0.0;
    size_t input_quiet = 0; // host frames of silence heard, up to quiet_after
    size_t quiet_after = 0;
    // Chunks tried for one host sample before it is given up as silence: a
    // converter that yields nothing must not stall or overrun the block.
    unsigned chunks_per_sample_max = 0;

    std::unique_ptr<event_t[]> events;
    std::unique_ptr<unsigned char[]> event_bytes;
    size_t event_head = 0;  // first event not yet delivered
    size_t event_count = 0;
    size_t event_bytes_used = 0;
    uint64_t dropped_events = 0;

    double rate = ORVEL_ENGINE_RATE;
    size_t block_max = 0;
    uint64_t processed = 0; // host samples since setup
    uint64_t mute_end = 0;  // first sample that may sound
    uint64_t fade_end = 0;  // first sample at full level
    float master_level = 1.0f;
    float volume_from_midi = 1.0f;
    float last_gain = 0.0f;
    bool is_ready = false;
};
