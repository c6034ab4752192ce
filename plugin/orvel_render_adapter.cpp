#include "plugin/orvel_render_adapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "synth/dsp_silence.h"
#include "synth/synth_poly.h"

namespace {

// Queued input per sample of the largest block, beyond what one block and a
// chunk can leave behind.
constexpr size_t QUEUE_BLOCKS = 10;
// Written into the engine's level before MIDI is delivered: a volume
// controller among the events replaces it, which tells the adapter to take
// the controller's value over.
constexpr float LEVEL_UNTOUCHED = -1.0f;
constexpr double MS_PER_SECOND = 1000.0;
// Host frames of silence after which the input converter's filter holds
// nothing but silence, at least; the filter's own length counts too.
constexpr size_t INPUT_FILTER_REACH = 8192;
constexpr double TICKS_PER_QUARTER = 24.0;
constexpr double MS_PER_MINUTE = 60000.0;

} // namespace

bool rendering_adapter_queue_t::allocate(size_t samples) {
    storage.reset(new (std::nothrow) float[samples]());
    capacity = storage ? samples : 0;
    write_index = 0;
    read_index = 0;
    return capacity > 1;
}

void rendering_adapter_queue_t::push(float x) {
    storage[write_index] = x;
    if (++write_index == capacity) write_index = 0;
}

float rendering_adapter_queue_t::pop() {
    const float x = storage[read_index];
    if (++read_index == capacity) read_index = 0;
    return x;
}

void rendering_adapter_queue_t::push(const float* x, size_t n) {
    while (n > 0) {
        const size_t run = std::min(n, capacity - write_index);
        if (x != nullptr) {
            std::memcpy(&storage[write_index], x, run * sizeof(float));
            x += run;
        } else {
            std::memset(&storage[write_index], 0, run * sizeof(float));
        }
        write_index += run;
        if (write_index == capacity) write_index = 0;
        n -= run;
    }
}

void rendering_adapter_queue_t::pop(float* out, size_t n) {
    while (n > 0) {
        const size_t run = std::min(n, capacity - read_index);
        std::memcpy(out, &storage[read_index], run * sizeof(float));
        out += run;
        read_index += run;
        if (read_index == capacity) read_index = 0;
        n -= run;
    }
}

rendering_adapter::rendering_adapter() {
    std::memset(engine_in_left, 0, sizeof engine_in_left);
    std::memset(engine_in_right, 0, sizeof engine_in_right);
    std::memset(engine_out_left, 0, sizeof engine_out_left);
    std::memset(engine_out_right, 0, sizeof engine_out_right);
}

bool rendering_adapter::setup(double host_rate, size_t max_block) {
    is_ready = false;
    if (!(host_rate > 0) || max_block == 0) return false;
    rate = host_rate;
    block_max = max_block;

    const double r1 = input_converter.setup(host_rate, ORVEL_ENGINE_RATE, max_block);
    const double r2 = output_converter.setup(ORVEL_ENGINE_RATE, host_rate, SYNTH_CHUNK);
    if (r1 <= 0 || r2 <= 0) return false;
    // A queue must hold a whole chunk even when blocks are tiny.
    const size_t per_block = static_cast<size_t>(std::ceil(std::max(r1, r2) * static_cast<double>(max_block)));
    const size_t capacity = (per_block + 2 * SYNTH_CHUNK) * QUEUE_BLOCKS;
    if (!queue_left.allocate(capacity) || !queue_right.allocate(capacity)) return false;

    if (!events) events.reset(new (std::nothrow) event_t[ORVEL_MIDI_EVENTS_MAX]);
    if (!event_bytes) event_bytes.reset(new (std::nothrow) unsigned char[ORVEL_MIDI_BYTES_MAX]);
    if (!events || !event_bytes) return false;
    event_head = event_count = event_bytes_used = 0;
    dropped_events = 0;

    std::memset(engine_out_left, 0, sizeof engine_out_left);
    std::memset(engine_out_right, 0, sizeof engine_out_right);
    output_position = output_count = 0;
    // Priming filled the input converter with silence.
    input_ratio = r1;
    input_phase = 0.0;
    quiet_after = std::max({INPUT_FILTER_REACH, 2 * max_block, 2 * input_converter.latency_input_frames()});
    input_quiet = quiet_after;
    // One chunk yields about 48 x r2 frames; at low host rates a chunk may
    // yield none, so allow as many chunks as one frame can need, and two more.
    chunks_per_sample_max = 2 + static_cast<unsigned>(std::ceil(1.0 / (static_cast<double>(SYNTH_CHUNK) * r2)));

    processed = 0;
    mute_end = static_cast<uint64_t>(std::ceil(ORVEL_MUTE_MS * host_rate / MS_PER_SECOND));
    fade_end = static_cast<uint64_t>(std::ceil(ORVEL_FADE_END_MS * host_rate / MS_PER_SECOND));
    volume_from_midi = 1.0f;
    last_gain = 0.0f;
    is_ready = true;
    return true;
}

double rendering_adapter::clock_ms() const {
    return static_cast<double>(processed) * MS_PER_SECOND / rate;
}

void rendering_adapter::compact_events() {
    if (event_head == 0) return;
    const size_t remaining = event_count - event_head;
    if (remaining == 0) {
        event_head = event_count = event_bytes_used = 0;
        return;
    }
    const uint32_t first_byte = events[event_head].offset;
    std::memmove(event_bytes.get(), event_bytes.get() + first_byte, event_bytes_used - first_byte);
    event_bytes_used -= first_byte;
    for (size_t k = 0; k < remaining; ++k) {
        events[k] = events[event_head + k];
        events[k].offset -= first_byte;
    }
    event_head = 0;
    event_count = remaining;
}

bool rendering_adapter::add_midi(unsigned char const* data, size_t size, size_t position) {
    if (!is_ready || data == nullptr || size == 0) return false;
    if (event_count == ORVEL_MIDI_EVENTS_MAX || event_bytes_used + size > ORVEL_MIDI_BYTES_MAX) compact_events();
    if (event_count == ORVEL_MIDI_EVENTS_MAX || event_bytes_used + size > ORVEL_MIDI_BYTES_MAX) {
        ++dropped_events;
        return false;
    }
    // Events are delivered in the order they came; one that claims an earlier
    // time than its predecessor plays with it.
    uint64_t at = processed + position;
    if (event_count > event_head) at = std::max(at, events[event_count - 1].position);
    event_t& e = events[event_count++];
    e.position = at;
    e.offset = static_cast<uint32_t>(event_bytes_used);
    e.size = static_cast<uint32_t>(size);
    std::memcpy(event_bytes.get() + event_bytes_used, data, size);
    event_bytes_used += size;
    return true;
}

void rendering_adapter::deliver_midi(synth_poly& engine, uint64_t up_to) {
    if (event_head == event_count || events[event_head].position > up_to) return;
    engine.cfg.level = LEVEL_UNTOUCHED;
    while (event_head < event_count && events[event_head].position <= up_to) {
        const event_t& e = events[event_head++];
        const double time = static_cast<double>(e.position) * MS_PER_SECOND / rate;
        engine.process_midi(event_bytes.get() + e.offset, e.size, static_cast<unsigned int>(time));
    }
    if (engine.cfg.level >= 0.0f) volume_from_midi = std::clamp(engine.cfg.level, 0.0f, 1.0f);
    engine.cfg.level = master_level * volume_from_midi;
}

bool rendering_adapter::is_silent(float const* x, size_t frames) {
    return x == nullptr || dsp_block_is_zero(x, frames);
}

float rendering_adapter::gain_at(uint64_t sample) const {
    if (sample < mute_end) return 0.0f;
    if (sample >= fade_end) return 1.0f;
    const double elapsed = static_cast<double>(sample) * MS_PER_SECOND / rate - ORVEL_MUTE_MS;
    const double g = std::clamp(elapsed * ORVEL_FADE_SLOPE, 0.0, 1.0);
    return static_cast<float>(g * g);
}

void rendering_adapter::render_chunk(synth_poly& engine, rendering_adapter_client& client,
                                     rendering_adapter_timing_t const& timing, uint64_t block_start,
                                     uint64_t sample) {
    if (queue_left.fill() >= SYNTH_CHUNK) {
        queue_left.pop(engine_in_left, SYNTH_CHUNK);
        const size_t right = std::min(queue_right.fill(), SYNTH_CHUNK);
        queue_right.pop(engine_in_right, right);
        for (size_t k = right; k < SYNTH_CHUNK; ++k) engine_in_right[k] = 0.0f;
    } else {
        std::memset(engine_in_left, 0, sizeof engine_in_left);
        std::memset(engine_in_right, 0, sizeof engine_in_right);
    }

    // Events up to the chunk's first sample play in it; later ones wait for
    // the next chunk. Waiting never depends on where the host's blocks end,
    // so every block size renders the same audio.
    deliver_midi(engine, sample);

    const double t = static_cast<double>(sample) * MS_PER_SECOND / rate;
    double ticks = 0;
    double const* host_ticks = nullptr;
    if (timing.host_ticks) {
        const double offset_ms = static_cast<double>(sample - block_start) * MS_PER_SECOND / rate;
        ticks = (timing.tempo / MS_PER_MINUTE * offset_ms + timing.quarter_position) * TICKS_PER_QUARTER;
        host_ticks = &ticks;
    }
    unsigned char const* patch = client.rendering_chunk_patch();
    engine.process(patch, static_cast<unsigned int>(t), t, host_ticks, 0, engine_in_left, engine_in_right,
                   engine_out_left, engine_out_right);
    output_count = output_converter.process(engine_out_left, engine_out_right, SYNTH_CHUNK);
    output_position = 0;
}

void rendering_adapter::process_part(synth_poly& engine, rendering_adapter_client& client,
                                     rendering_adapter_timing_t const& timing, uint64_t block_start,
                                     float const* in_left, float const* in_right, float* out_left,
                                     float* out_right, size_t frames) {
    const bool silent = is_silent(in_left, frames) && is_silent(in_right, frames);
    if (silent && input_quiet >= quiet_after) {
        // The converter has heard nothing but silence for longer than its
        // filter reaches, so it would yield silence: queue as many zeros as
        // it would have made, and spare the conversion.
        input_phase += static_cast<double>(frames) * input_ratio;
        const double whole = std::floor(input_phase);
        input_phase -= whole;
        const size_t fits = std::min(static_cast<size_t>(whole), std::min(queue_left.space(), queue_right.space()));
        queue_left.push(nullptr, fits);
        queue_right.push(nullptr, fits);
    } else {
        const size_t generated = input_converter.process(in_left, in_right, frames);
        const size_t fits = std::min(generated, std::min(queue_left.space(), queue_right.space()));
        queue_left.push(input_converter.left(), fits);
        queue_right.push(input_converter.right(), fits);
    }
    input_quiet = silent ? std::min(input_quiet + frames, quiet_after) : 0;

    for (size_t i = 0; i < frames;) {
        const uint64_t sample = processed + i;
        for (unsigned tries = 0; output_position >= output_count && tries < chunks_per_sample_max; ++tries)
            render_chunk(engine, client, timing, block_start, sample);
        if (output_position >= output_count) {
            // The converter yielded nothing: silence for this sample.
            const float g = gain_at(sample);
            if (out_left != nullptr) out_left[i] = 0.0f * g;
            if (out_right != nullptr) out_right[i] = 0.0f * g;
            last_gain = g;
            ++i;
            continue;
        }
        // The frames the converter holds, up to the next chunk, at once.
        const size_t run = std::min(output_count - output_position, frames - i);
        const float* l = output_converter.left() + output_position;
        const float* r = output_converter.right() + output_position;
        output_position += run;
        if (sample >= fade_end) {
            if (out_left != nullptr) std::memcpy(out_left + i, l, run * sizeof(float));
            if (out_right != nullptr) std::memcpy(out_right + i, r, run * sizeof(float));
            last_gain = 1.0f;
        } else {
            // A silent sample is its own product with any gain of 0..1: the
            // gain of the fade is worked out only where it acts.
            for (size_t k = 0; k < run; ++k) {
                const bool quiet = l[k] == 0.0f && r[k] == 0.0f;
                const float g = quiet ? 1.0f : gain_at(sample + k);
                if (out_left != nullptr) out_left[i + k] = l[k] * g;
                if (out_right != nullptr) out_right[i + k] = r[k] * g;
            }
            last_gain = gain_at(sample + run - 1);
        }
        i += run;
    }
    processed += frames;
}

void rendering_adapter::process(synth_poly& engine, rendering_adapter_client& client,
                                rendering_adapter_timing_t const& timing, float const* in_left,
                                float const* in_right, float* out_left, float* out_right, size_t frames) {
    if (!is_ready) {
        if (out_left != nullptr) std::fill(out_left, out_left + frames, 0.0f);
        if (out_right != nullptr) std::fill(out_right, out_right + frames, 0.0f);
        return;
    }
    engine.cfg.level = master_level * volume_from_midi;
    const uint64_t block_start = processed;
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(block_max, frames - done);
        process_part(engine, client, timing, block_start, in_left ? in_left + done : nullptr,
                     in_right ? in_right + done : nullptr, out_left ? out_left + done : nullptr,
                     out_right ? out_right + done : nullptr, n);
        done += n;
    }
    compact_events();
}
