// The engine's top object: turns time-stamped MIDI and MPE into per-voice
// input, keeps the channels, the hold pedal and the clocks, answers tuning
// messages and renders one 48-sample chunk at a time through the renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "synth/midi_msg.h"
#include "synth/midi_rpn_parser.h"
#include "synth/synth_cfg.h"
#include "synth/synth_input.h"
#include "synth/synth_mapping.h"
#include "synth/synth_note_list.h"
#include "synth/synth_poly_renderer.h"
#include "synth/synth_voice_alloc.h"

constexpr unsigned SYNTH_MIDI_CHANNELS = 16;
constexpr unsigned SYNTH_NO_CHANNEL = SYNTH_MIDI_CHANNELS;
constexpr size_t SYNTH_MIDI_BUFFER_BYTES = 8192;
constexpr uint32_t SYNTH_CLOCK_TICKS_PER_QUARTER = 24;

class synth_poly {
public:
    using program_change_fn = std::function<void(unsigned long program)>;
    using tuning_dump_fn = std::function<void(unsigned long tuning_program, char const* name, unsigned char const* data)>;
    using tuning_note_fn =
        std::function<void(unsigned long tuning_program, unsigned char const* data, unsigned long length)>;
    using poly_request_fn = std::function<void(bool poly)>;
    using mpe_request_fn = std::function<void(bool mpe)>;

    // One MIDI channel's controllers.
    struct input_state_t {
        float expression; // 0..1
        float bend;       // -1..1
        float ctrl[SYNTH_INPUT_CTRLS];

        void apply_to(synth_input_t& input) const;
    };

    explicit synth_poly(synth_mapping_t& mapping);
    synth_poly(const synth_poly&) = delete;
    synth_poly& operator=(const synth_poly&) = delete;

    // Bytes are joined across calls; every complete message is handled at
    // once with the given time.
    void process_midi(unsigned char const* bytes, unsigned long length, unsigned int time_ms);
    // One complete system-exclusive message, F0 .. F7.
    void process_midi_sysex(unsigned char const* message, unsigned long length, unsigned int time_ms);
    void process_midi_msg(midi_msg_t message, unsigned int time_ms);
    // The body of a universal system-exclusive message, without F0 and F7.
    void process_universal_sysex(unsigned char const* body, unsigned long length, unsigned int time_ms);

    // Renders SYNTH_CHUNK samples; returns the chunk counter before this chunk.
    uint32_t process(unsigned char const* patch, unsigned int time_ms, double time_ms_exact, double const* host_ticks,
                     int, float const* in_left, float const* in_right, float* out_left, float* out_right);

    void reset();
    void all_sound_off();
    void needs_reset() { renderer.needs_reset(); }
    void set_monitor_point(synth_dsp_monitor_point_t point) { renderer.set_monitor_point(point); }
    void set_silence_skipping(bool on) { renderer.set_silence_skipping(on); }
    patch_snapshot_t const& snapshot() const { return renderer.snapshot(); }
    bool is_using_external_clock() const { return external_clock; }
    void on_renderer_reset() {}
    unsigned most_recent_channel() const;

    // Read access for the processor's displays and for tests.
    synth_input_t const& voice_input(unsigned voice) const { return inputs[voice]; }
    synth_voice_table_t const& voices() const { return voice_table; }
    synth_poly_renderer const& voice_renderer() const { return renderer; }
    double clock_position() const { return clock_ticks; }
    bool hold_pedal() const { return hold_down; }

    // Callbacks; empty ones are skipped.
    program_change_fn on_program_change;
    tuning_dump_fn on_tuning_dump;
    tuning_note_fn on_tuning_note;
    poly_request_fn on_poly_request;
    mpe_request_fn on_mpe_request;

    synth_cfg_t cfg;

private:
    void on_noteon(unsigned char note, unsigned char velocity, uint32_t time_ms, unsigned channel);
    void on_noteoff(unsigned char note, unsigned char velocity, uint32_t time_ms, unsigned channel);
    unsigned voice_index_for_next_note() const;
    unsigned voice_index_for_next_note_without_stealing() const;
    void update_snapshot_voice_index();

    void dispatch_complete_message(uint32_t time_ms);
    void on_controller(unsigned channel, unsigned controller, unsigned char value, uint32_t time_ms);
    void on_pitch_bend(unsigned channel, unsigned char lsb, unsigned char msb);
    void on_poly_pressure(unsigned channel, unsigned char note, unsigned char value, uint32_t time_ms);
    // destination: 1 expression, 2..5 ctrl1..ctrl4, anything else nothing.
    void to_destination(unsigned destination, unsigned channel, unsigned char value, uint32_t time_ms);
    void on_expression(unsigned channel, unsigned char value, uint32_t time_ms);
    void on_ctrl(unsigned channel, unsigned ctrl, unsigned char value);
    void on_poly_expression(unsigned channel, unsigned char note, unsigned char value, uint32_t time_ms);
    void on_poly_ctrl(unsigned channel, unsigned char note, unsigned ctrl, unsigned char value);
    void on_hold_pedal(unsigned channel, bool down, uint32_t time_ms);
    void on_all_notes_off(unsigned channel);
    void on_all_sound_off(unsigned channel);
    void on_reset_all_controllers(unsigned channel);
    void on_registered_parameter(unsigned channel);
    void on_clock_byte(uint32_t time_ms);

    // Voices that a channel handler acts on: all in use (poly), voice 0 (mono).
    unsigned handler_voices() const;
    bool voice_listens(unsigned voice, unsigned channel) const;
    bool is_mpe() const { return mpe_in_force != 0; }
    bool is_poly() const { return poly_in_force != 0; }
    void clear_voice_notes(unsigned voice);
    void clear_channels();
    void advance_clock(unsigned time_ms, double time_ms_exact);
    // Takes over a changed voice count or mode from the settings.
    void take_over_settings();
    void set_tempo(uint32_t tempo);

    synth_poly_renderer renderer;

    unsigned char midi_buffer[SYNTH_MIDI_BUFFER_BYTES];
    uint64_t midi_count;
    uint64_t midi_expected;
    unsigned char realtime_byte; // 0 when none

    synth_note_storage_t note_storage[SYNTH_VOICES];
    synth_input_t inputs[SYNTH_VOICES];
    synth_input_t chunk_inputs[SYNTH_VOICES];
    input_state_t channels[SYNTH_MIDI_CHANNELS];
    uint32_t channel_note_on_time[SYNTH_MIDI_CHANNELS]; // 0 = no note held on the channel
    synth_input_manager managers[SYNTH_VOICES];
    synth_voice_table_t voice_table;
    midi_rpn_parser_generic<false, false> rpn[SYNTH_MIDI_CHANNELS];
    uint64_t voice_count_in_force;
    synth_mapping_t& mapping;

    double previous_chunk_time; // -1 before the first chunk
    double clock_ticks;
    uint32_t chunk_counter;
    uint32_t tick_interval; // 0.1 us per tick
    uint32_t midi_clock_time;
    uint32_t tempo_in_force;
    unsigned char mpe_in_force;
    unsigned char poly_in_force;
    bool restart_pending;
    bool external_clock;
    bool host_position;
    bool hold_down;
};
