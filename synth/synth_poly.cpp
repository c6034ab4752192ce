/*
 * Parses MIDI bytes into messages, routes them to channel state and to the inputs of individual
 * voices, and renders one chunk from those inputs. Handlers write to the long-lived inputs array
 * and to the voice table; process copies what the renderer will read into chunk_inputs, where MPE
 * master values and the clock position are merged in. The settings in cfg may be written at any
 * time, but voice count and mode act only through their in-force copies, refreshed by
 * take_over_settings before a channel message or a chunk. Note lists, voice table and renderer
 * describe the same voices, so code that clears one usually has to clear or refresh the others.
 */
#include "synth/synth_poly.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float MIDI_VALUE_SCALE = 1.0f / 127.0f;
constexpr int BEND_CENTRE = 8192;
constexpr float BEND_SCALE = 1.0f / 8192.0f;
constexpr unsigned MPE_MASTER_CHANNEL = 0; // channel 1 carries the zone's global messages
constexpr uint32_t DEFAULT_TEMPO = 120;
constexpr uint32_t TICK_INTERVAL_STOPPED = 0xFFFFFFFF;
// One minute is 60,000,000 us, or 600,000,000 units of 0.1 us. At 120 bpm and 24 ticks per beat
// that gives 600000000 / 2880 = 208333 units, about 20.8 ms per tick.
constexpr double TICK_INTERVAL_NUMERATOR = 600000000.0; // 0.1 us per minute, over ticks per beat
constexpr double TICK_INTERVAL_UNIT_US = 0.1;
constexpr uint32_t MIDI_CLOCK_TIMEOUT_MS = 1000;
constexpr double CLOCK_RESTART_GAP_US = 1000000.0;
constexpr unsigned char HOLD_PEDAL_DOWN = 64;
// A mapping channel of 15 or more accepts all channels; 0 to 14 select a single one.
constexpr unsigned MIDI_CHANNEL_OMNI_FROM = 15;
constexpr uint32_t MAX_BEND_RANGE = 127;

// Controller numbers handled by the voice layer itself.
constexpr unsigned CC_SLIDE = 74;
constexpr unsigned CC_ALL_SOUND_OFF = 120;
constexpr unsigned CC_RESET_ALL_CONTROLLERS = 121;
constexpr unsigned CC_ALL_NOTES_OFF = 123;
constexpr unsigned CC_MONO_ON = 126;
constexpr unsigned CC_POLY_ON = 127;
constexpr unsigned CC_PRESSURE = SYNTH_MAPPING_CC_PRESSURE;

// The MPE configuration message is registered parameter 0/6.
constexpr unsigned char RPN_MPE_MSB = 0;
constexpr unsigned char RPN_MPE_LSB = 6;

// Universal system-exclusive bodies: sub-id, device, sub-id 1, sub-id 2, program.
constexpr unsigned char SYSEX_START = 0xF0;
constexpr unsigned char SYSEX_END = 0xF7;
constexpr unsigned char SYSEX_NON_REALTIME = 0x7E;
constexpr unsigned char SYSEX_REALTIME = 0x7F;
constexpr unsigned char SYSEX_TUNING = 0x08;
constexpr unsigned char SYSEX_TUNING_BULK_DUMP = 0x01;
constexpr unsigned char SYSEX_TUNING_NOTE_CHANGE = 0x02;
// Counts the five bytes listed above, program included; the tuning data starts right behind them.
constexpr unsigned long SYSEX_TUNING_HEADER = 5;
constexpr unsigned long SYSEX_TUNING_NAME = 16;
// Body length without F0 and F7. After the 5 header bytes and the 16 name bytes at least 385 bytes
// remain, which the dump callback relies on because it gets no length.
constexpr unsigned long SYSEX_BULK_DUMP_MIN = 406;

constexpr unsigned char MIDI_NOTE_OFF = 0x80;
constexpr unsigned char MIDI_NOTE_ON = 0x90;
constexpr unsigned char MIDI_POLY_PRESSURE = 0xA0;
constexpr unsigned char MIDI_CONTROLLER = 0xB0;
constexpr unsigned char MIDI_PROGRAM_CHANGE = 0xC0;
constexpr unsigned char MIDI_CHANNEL_PRESSURE = 0xD0;
constexpr unsigned char MIDI_PITCH_BEND = 0xE0;
constexpr unsigned char MIDI_SYSTEM = 0xF0;
constexpr unsigned char MIDI_CLOCK = 0xF8;
constexpr unsigned char MIDI_START = 0xFA;
constexpr unsigned char MIDI_CONTINUE = 0xFB;
constexpr unsigned char MIDI_STOP = 0xFC;
// Status bytes from here up are single-byte messages that may arrive in the middle of another
// message.
constexpr unsigned char MIDI_REALTIME_FIRST = 0xF8;

// True for 0x80 to 0xEF, the statuses that running status applies to.
bool is_channel_status(unsigned char status) { return status >= MIDI_NOTE_OFF && status < MIDI_SYSTEM; }

float clampf(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Ticks of a host position as the voices read them; a position before the
// start or no number at all reads 0.
uint32_t host_ticks_to_position(double ticks) {
    // Written as a negated comparison so that NaN, which compares false with everything, ends up
    // here too.
    if (!(ticks > 0.0)) return 0;
    // Converting a double beyond the integer's range is undefined in C++, so large positions stop
    // at the maximum.
    if (ticks >= 4294967295.0) return 0xFFFFFFFF;
    return static_cast<uint32_t>(ticks);
}

} // namespace

// Touches the controller values and nothing else: note lists, pedal and retrigger of the voice
// stay as they are. A note-on uses it to give a voice its channel's state, and a note-off in mono
// MPE to return to an earlier channel.
void synth_poly::input_state_t::apply_to(synth_input_t& input) const {
    input.expression = expression;
    input.bend = bend;
    for (unsigned k = 0; k < SYNTH_INPUT_CTRLS; ++k) input.ctrl[k] = ctrl[k];
}

// Keeps a reference to the mapping, which must outlive this object and may change between calls.
synth_poly::synth_poly(synth_mapping_t& mapping_ref)
    : cfg(synth_cfg_default), renderer(), midi_count(0), midi_expected(0), realtime_byte(0),
      voice_count_in_force(synth_cfg_default.voice_count), mapping(mapping_ref), previous_chunk_time(-1.0),
      clock_ticks(0.0), chunk_counter(0), tick_interval(0), midi_clock_time(0), tempo_in_force(0),
      mpe_in_force(synth_cfg_default.mpe), poly_in_force(synth_cfg_default.poly), restart_pending(false),
      external_clock(false), host_position(false), hold_down(false) {
    std::memset(midi_buffer, 0, sizeof midi_buffer);
    std::memset(note_storage, 0, sizeof note_storage);
    // Has to come before the binding loop: the lists in inputs are pointed at note_storage there,
    // and zeroing afterwards would wipe that out.
    std::memset(inputs, 0, sizeof inputs);
    std::memset(chunk_inputs, 0, sizeof chunk_inputs);
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) {
        synth_note_storage_bind(note_storage[v], inputs[v]);
        inputs[v].note = SYNTH_NOTE_AT_START;
        managers[v].bind(inputs[v]);
    }
    clear_channels();
    voice_table.reset_all();
    for (auto& parser : rpn) parser.clear();
    // Gives tick_interval a usable value before the first chunk; process replaces it once
    // cfg.tempo differs.
    set_tempo(DEFAULT_TEMPO);
    renderer.set_snapshot_voice_index(0);
}

// ---------------------------------------------------------------- MIDI bytes

void synth_poly::process_midi(unsigned char const* bytes, unsigned long length, unsigned int time_ms) {
    // The partial message lives in midi_buffer between calls, so a message may be split at any
    // byte.
    if (bytes == nullptr) return;
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char b = bytes[i];
        realtime_byte = 0;
        if (b < 0x80) {
            // Data without a preceding status byte is dropped. The upper limit keeps the last
            // buffer byte free for the closing F7, so an overlong system-exclusive message loses
            // its surplus data instead of overrunning the buffer.
            if (midi_count < 1 || midi_count > SYNTH_MIDI_BUFFER_BYTES - 2) continue;
            // Running status: data after a complete channel message starts the
            // next message of the same status.
            const uint64_t position =
                is_channel_status(midi_buffer[0]) && midi_count >= midi_expected ? 1 : midi_count;
            // With 90 3C 64 3E 64, the first three bytes complete a note-on. 3E then goes to index
            // 1 again and 64 to index 2, which completes a second note-on under the kept status
            // 90.
            midi_buffer[position] = b;
            midi_count = position + 1;
            if (midi_count == midi_expected) dispatch_complete_message(time_ms);
        } else if (b >= MIDI_REALTIME_FIRST) {
            // Handled without touching midi_buffer, so a clock byte between the data bytes of a
            // note leaves that note intact.
            realtime_byte = b;
            process_midi_msg(midi_msg_pack(realtime_byte), time_ms);
        } else if (b == SYSEX_END && midi_count > 0 && midi_buffer[0] == SYSEX_START) {
            // The count now includes F0 and F7, hence the body starts at index 1 and is count - 2
            // bytes long.
            midi_buffer[midi_count++] = b;
            const unsigned long count = static_cast<unsigned long>(midi_count);
            // A finished message is consumed, so that stray bytes and a second
            // F7 cannot hand it on again.
            midi_count = 0;
            midi_expected = 0;
            if (count >= 3 && (midi_buffer[1] == SYSEX_NON_REALTIME || midi_buffer[1] == SYSEX_REALTIME))
                process_universal_sysex(midi_buffer + 1, count - 2, time_ms);
        } else {
            // A new status byte abandons whatever was unfinished, including a system-exclusive
            // message that never got its F7.
            midi_buffer[0] = b;
            midi_count = 1;
            midi_expected = midi_msg_size(b);
            if (midi_expected == 1) dispatch_complete_message(time_ms);
        }
    }
}

// Leaves the buffer as it is, because the status byte must survive for running status. An F0
// message can reach its expected count by accident of length, so it is turned away here and waits
// for F7.
void synth_poly::dispatch_complete_message(uint32_t time_ms) {
    if (midi_count == 0 || midi_buffer[0] == SYSEX_START) return;
    const unsigned char status = midi_buffer[0];
    if (midi_msg_size(status) == 0) return;
    process_midi_msg(midi_msg_pack(status, midi_count > 1 ? midi_buffer[1] : 0, midi_count > 2 ? midi_buffer[2] : 0),
                     time_ms);
}

// Works on the caller's bytes and leaves midi_buffer alone, so a message half received through
// process_midi is not disturbed.
void synth_poly::process_midi_sysex(unsigned char const* message, unsigned long length, unsigned int time_ms) {
    if (message == nullptr || length < 3 || message[0] != SYSEX_START) return;
    if (message[1] != SYSEX_NON_REALTIME && message[1] != SYSEX_REALTIME) return;
    // The closing F7 is optional here: with it two framing bytes are taken off, without it only
    // F0.
    const unsigned long body = message[length - 1] == SYSEX_END ? length - 2 : length - 1;
    process_universal_sysex(message + 1, body, time_ms);
}

void synth_poly::process_universal_sysex(unsigned char const* body, unsigned long length, unsigned int) {
    if (body == nullptr || length < 4) return;
    const unsigned char device = body[1];
    // The message passes if either side uses the all-devices id or both ids match.
    if (cfg.device_id != SYNTH_CFG_DEVICE_ID_ALL && device != SYNTH_CFG_DEVICE_ID_ALL && device != cfg.device_id)
        return;
    // The length test comes first so that the program byte at index 4 exists when it is read.
    if (length < SYSEX_TUNING_HEADER || body[2] != SYSEX_TUNING) return;
    const unsigned long program = body[4];
    if (body[3] == SYSEX_TUNING_BULK_DUMP) {
        if (body[0] != SYSEX_NON_REALTIME || length < SYSEX_BULK_DUMP_MIN) return;
        // Zero-filled and one byte longer than the name field, so the name is terminated even when
        // all 16 characters are used. It is a local array: a callback that wants to keep the name
        // has to copy it.
        char name[SYSEX_TUNING_NAME + 1] = {};
        for (unsigned long i = 0; i < SYSEX_TUNING_NAME && body[SYSEX_TUNING_HEADER + i] != 0; ++i)
            name[i] = static_cast<char>(body[SYSEX_TUNING_HEADER + i]);
        if (on_tuning_dump) on_tuning_dump(program, name, body + SYSEX_TUNING_HEADER + SYSEX_TUNING_NAME);
    } else if (body[3] == SYSEX_TUNING_NOTE_CHANGE) {
        if (body[0] != SYSEX_REALTIME) return;
        // The length passed on covers just the data behind the program byte and can be 0, so the
        // receiver has to check it.
        if (on_tuning_note) on_tuning_note(program, body + SYSEX_TUNING_HEADER, length - SYSEX_TUNING_HEADER);
    }
}

// ------------------------------------------------------------ short messages

void synth_poly::process_midi_msg(midi_msg_t message, unsigned int time_ms) {
    const unsigned char status = midi_msg_status(message);
    if (status < MIDI_NOTE_OFF) return;
    // System messages carry no channel, so they are dealt with before the channel filter.
    if (status >= MIDI_SYSTEM) {
        switch (status) {
        case MIDI_CLOCK: on_clock_byte(time_ms); break;
        // These only arm the restart. The position goes to 0 at the next clock byte or the next
        // chunk, whichever comes first.
        case MIDI_START:
        case MIDI_CONTINUE:
        case MIDI_STOP: restart_pending = true; break;
        default: break;
        }
        return;
    }
    // Settings written since the last chunk count from now on, so that the
    // change they bring does not throw away the notes that follow them.
    take_over_settings();
    const unsigned channel = status & 0x0F;
    // MPE spreads its notes over several channels, so the single-channel filter is out of force in
    // that mode.
    if (!is_mpe() && mapping.channel < MIDI_CHANNEL_OMNI_FROM && mapping.channel != channel) return;
    const unsigned char d1 = midi_msg_data1(message) & 0x7F;
    const unsigned char d2 = midi_msg_data2(message) & 0x7F;
    switch (status & 0xF0) {
    // A note-on with velocity 0 counts as a note-off.
    case MIDI_NOTE_ON:
        if (d2 != 0)
            on_noteon(d1, d2, time_ms, channel);
        else
            on_noteoff(d1, 0, time_ms, channel);
        break;
    case MIDI_NOTE_OFF: on_noteoff(d1, d2, time_ms, channel); break;
    case MIDI_PITCH_BEND: on_pitch_bend(channel, d1, d2); break;
    case MIDI_PROGRAM_CHANGE:
        if ((!is_mpe() || channel == MPE_MASTER_CHANNEL) && on_program_change) on_program_change(d1);
        break;
    case MIDI_CONTROLLER: on_controller(channel, d1, d2, time_ms); break;
    // Channel pressure is passed on under a controller number of its own, so the mapping can
    // assign it like any controller.
    case MIDI_CHANNEL_PRESSURE: on_controller(channel, CC_PRESSURE, d1, time_ms); break;
    case MIDI_POLY_PRESSURE: on_poly_pressure(channel, d1, d2, time_ms); break;
    default: break;
    }
}

unsigned synth_poly::handler_voices() const {
    return is_poly() ? static_cast<unsigned>(voice_count_in_force) : 1;
}

// In MPE a master-channel message therefore misses voices playing on other channels; process adds
// the master's bend and controls to those when it builds the chunk.
bool synth_poly::voice_listens(unsigned voice, unsigned channel) const {
    return !is_mpe() || voice_table.channel[voice] == channel;
}

void synth_poly::on_pitch_bend(unsigned channel, unsigned char lsb, unsigned char msb) {
    // Seven bits from each byte give 0 to 16383. Centre 8192 becomes 0 and raw 0 becomes -1; msb
    // 96 with lsb 0 is 12288, which becomes 4096 / 8192 = 0.5.
    const int raw = int(msb) << 7 | int(lsb);
    const float bend = clampf(float(raw - BEND_CENTRE) * BEND_SCALE, -1.0f, 1.0f);
    // Stored for the channel as well, so that a note started later picks the value up through
    // apply_to.
    channels[channel].bend = bend;
    for (unsigned v = 0; v < handler_voices(); ++v)
        if (voice_listens(v, channel)) inputs[v].bend = bend;
}

// The first match wins, in the order MPE slide and pressure, expression, ctrl, volume, pedal, then
// the fixed numbers. A controller number assigned in the mapping therefore loses its fixed
// meaning: with 123 mapped to a ctrl it no longer turns notes off.
void synth_poly::on_controller(unsigned channel, unsigned controller, unsigned char value, uint32_t time_ms) {
    if (is_mpe()) {
        // Returns whatever the destination is, so in MPE a slide mapped to nothing is swallowed
        // and not looked up in the lists below.
        if (controller == CC_SLIDE) return to_destination(mapping.mpe_slide, channel, value, time_ms);
        if (controller == CC_PRESSURE) return to_destination(mapping.mpe_pressure, channel, value, time_ms);
    }
    for (unsigned k = 0; k < SYNTH_MAPPING_EXPRESSION_CCS; ++k)
        if (mapping.expression_cc[k] == controller) return on_expression(channel, value, time_ms);
    for (unsigned c = 0; c < SYNTH_MAPPING_CTRLS; ++c)
        for (unsigned k = 0; k < SYNTH_MAPPING_CTRL_CCS; ++k)
            if (mapping.ctrl_cc[c][k] == controller) return on_ctrl(channel, c, value);
    if (mapping.volume_cc == controller) {
        // In MPE a volume message on another channel is consumed without effect.
        if (!is_mpe() || channel == MPE_MASTER_CHANNEL) cfg.level = float(value) * MIDI_VALUE_SCALE;
        return;
    }
    if (mapping.hold_pedal_cc == controller) return on_hold_pedal(channel, value >= HOLD_PEDAL_DOWN, time_ms);
    switch (controller) {
    case CC_ALL_SOUND_OFF: return on_all_sound_off(channel);
    case CC_RESET_ALL_CONTROLLERS: return on_reset_all_controllers(channel);
    case CC_ALL_NOTES_OFF: return on_all_notes_off(channel);
    // Clears the notes and asks for the mode through the callback; the mode itself changes when
    // cfg.poly is written and taken over.
    case CC_MONO_ON:
        on_all_notes_off(channel);
        if (on_poly_request) on_poly_request(false);
        return;
    case CC_POLY_ON:
        on_all_notes_off(channel);
        if (on_poly_request) on_poly_request(true);
        return;
    default: break;
    }
    // There is one parser for each channel, so parameter selections on different channels cannot
    // mix. The pressure number is kept away from it.
    if (controller < CC_PRESSURE && rpn[channel].process(static_cast<unsigned char>(controller), value))
        on_registered_parameter(channel);
}

void synth_poly::to_destination(unsigned destination, unsigned channel, unsigned char value, uint32_t time_ms) {
    if (destination == SYNTH_MAPPING_DEST_EXPRESSION) return on_expression(channel, value, time_ms);
    if (destination >= SYNTH_MAPPING_DEST_CTRL1 && destination < SYNTH_MAPPING_DEST_CTRL1 + SYNTH_INPUT_CTRLS)
        on_ctrl(channel, destination - SYNTH_MAPPING_DEST_CTRL1, value);
}

// Searches the mapping in the same priority as on_controller, expression before the ctrls and
// lower ctrls first, so key pressure lands where channel pressure would.
void synth_poly::on_poly_pressure(unsigned channel, unsigned char note, unsigned char value, uint32_t time_ms) {
    unsigned destination = SYNTH_MAPPING_DEST_NONE;
    if (is_mpe()) {
        destination = mapping.mpe_pressure;
    } else {
        for (unsigned k = 0; k < SYNTH_MAPPING_EXPRESSION_CCS && destination == SYNTH_MAPPING_DEST_NONE; ++k)
            if (mapping.expression_cc[k] == CC_PRESSURE) destination = SYNTH_MAPPING_DEST_EXPRESSION;
        for (unsigned c = 0; c < SYNTH_MAPPING_CTRLS && destination == SYNTH_MAPPING_DEST_NONE; ++c)
            for (unsigned k = 0; k < SYNTH_MAPPING_CTRL_CCS; ++k)
                if (mapping.ctrl_cc[c][k] == CC_PRESSURE) destination = SYNTH_MAPPING_DEST_CTRL1 + c;
    }
    if (destination == SYNTH_MAPPING_DEST_EXPRESSION)
        on_poly_expression(channel, note, value, time_ms);
    else if (destination >= SYNTH_MAPPING_DEST_CTRL1 && destination < SYNTH_MAPPING_DEST_CTRL1 + SYNTH_INPUT_CTRLS)
        on_poly_ctrl(channel, note, destination - SYNTH_MAPPING_DEST_CTRL1, value);
}

// Each manager is bound to the input of the same index, so the new value is written before the
// manager is told of the change.
void synth_poly::on_expression(unsigned channel, unsigned char value, uint32_t time_ms) {
    const float x = float(value) * MIDI_VALUE_SCALE;
    channels[channel].expression = x;
    for (unsigned v = 0; v < handler_voices(); ++v) {
        if (!voice_listens(v, channel)) continue;
        inputs[v].expression = x;
        managers[v].on_expression(time_ms);
    }
}

void synth_poly::on_ctrl(unsigned channel, unsigned ctrl, unsigned char value) {
    const float x = float(value) * MIDI_VALUE_SCALE;
    channels[channel].ctrl[ctrl] = x;
    for (unsigned v = 0; v < handler_voices(); ++v)
        if (voice_listens(v, channel)) inputs[v].ctrl[ctrl] = x;
}

// Picks voices by note number and leaves the channel's stored value alone. The pressure thus
// belongs to the voices playing that note, and the next note-on starts from the channel value
// again.
void synth_poly::on_poly_expression(unsigned channel, unsigned char note, unsigned char value, uint32_t time_ms) {
    if (is_mpe() && channel != MPE_MASTER_CHANNEL) return;
    const float x = float(value) * MIDI_VALUE_SCALE;
    for (unsigned v = 0; v < handler_voices(); ++v) {
        if (voice_table.note[v] != note) continue;
        inputs[v].expression = x;
        managers[v].on_expression(time_ms);
    }
}

void synth_poly::on_poly_ctrl(unsigned channel, unsigned char note, unsigned ctrl, unsigned char value) {
    if (is_mpe() && channel != MPE_MASTER_CHANNEL) return;
    const float x = float(value) * MIDI_VALUE_SCALE;
    for (unsigned v = 0; v < handler_voices(); ++v)
        if (voice_table.note[v] == note) inputs[v].ctrl[ctrl] = x;
}

void synth_poly::on_hold_pedal(unsigned channel, bool down, uint32_t time_ms) {
    if (is_mpe() && channel != MPE_MASTER_CHANNEL) return;
    hold_down = down;
    // Covers all voices, not just those in use, so none is left with an old pedal state.
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) managers[v].set_hold(down);
    if (down) return;
    for (unsigned v = 0; v < SYNTH_VOICES; ++v)
        if (managers[v].release_pedal_notes(time_ms) && !managers[v].holds_notes()) voice_table.reset_voice_stats(v);
    update_snapshot_voice_index();
}

// Clears the manager's notes and the table entry together; a table entry left behind would make
// the voice look taken.
void synth_poly::clear_voice_notes(unsigned voice) {
    managers[voice].clear_notes();
    voice_table.reset_voice_stats(voice);
}

void synth_poly::on_all_notes_off(unsigned channel) {
    if (is_mpe() && channel != MPE_MASTER_CHANNEL) return;
    std::memset(channel_note_on_time, 0, sizeof channel_note_on_time);
    // Voices under the pedal keep their notes, which go when the pedal is lifted.
    for (unsigned v = 0; v < SYNTH_VOICES; ++v)
        if (!inputs[v].hold) clear_voice_notes(v);
    update_snapshot_voice_index();
}

// Lifts the pedal as well, so in contrast to all notes off no voice is spared.
void synth_poly::on_all_sound_off(unsigned channel) {
    if (is_mpe() && channel != MPE_MASTER_CHANNEL) return;
    std::memset(channel_note_on_time, 0, sizeof channel_note_on_time);
    hold_down = false;
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) {
        managers[v].set_hold(false);
        clear_voice_notes(v);
    }
    update_snapshot_voice_index();
}

// Zeroing the pedal works like lifting it: notes held by the pedal alone are released here, while
// notes still held stay.
void synth_poly::on_reset_all_controllers(unsigned channel) {
    if (is_mpe() && channel != MPE_MASTER_CHANNEL) return;
    clear_channels();
    // The pedal is up for every voice now, so the pedal state is too.
    hold_down = false;
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) {
        synth_input_t& in = inputs[v];
        managers[v].set_hold(false);
        for (float& c : in.ctrl) c = 0.0f;
        in.bend = 0.0f;
        if (managers[v].release_pedal_notes(0) && !managers[v].holds_notes()) voice_table.reset_voice_stats(v);
    }
    update_snapshot_voice_index();
}

// Reacts to parameter 0/6 on the master channel alone. Notes are cleared even if the mode does not
// change.
void synth_poly::on_registered_parameter(unsigned channel) {
    const auto& parser = rpn[channel];
    if (parser.msb != RPN_MPE_MSB || parser.lsb != RPN_MPE_LSB || channel != MPE_MASTER_CHANNEL) return;
    on_all_notes_off(channel);
    // Any nonzero data value turns MPE on. This writes the setting; mpe_in_force follows at the
    // next take_over_settings, so the current message is finished in the old mode.
    const unsigned char mpe = parser.data_value() != 0 ? 1 : 0;
    if (mpe == cfg.mpe) return;
    cfg.mpe = mpe;
    if (on_mpe_request) on_mpe_request(mpe != 0);
}

void synth_poly::clear_channels() {
    std::memset(channels, 0, sizeof channels);
    std::memset(channel_note_on_time, 0, sizeof channel_note_on_time);
}

// Time 0 marks a channel without a held note. On equal times the lower channel wins, and
// SYNTH_NO_CHANNEL comes back when no channel holds one.
unsigned synth_poly::most_recent_channel() const {
    unsigned best = SYNTH_NO_CHANNEL;
    for (unsigned c = 0; c < SYNTH_MIDI_CHANNELS; ++c) {
        if (channel_note_on_time[c] == 0) continue;
        if (best == SYNTH_NO_CHANNEL || channel_note_on_time[c] > channel_note_on_time[best]) best = c;
    }
    return best;
}

// --------------------------------------------------------------- notes

unsigned synth_poly::voice_index_for_next_note() const {
    bool busy[SYNTH_VOICES];
    // A voice counts as busy while it sounds or is marked as used, so one that is still fading out
    // is not taken for free.
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) busy[v] = renderer.is_voice_sounding(v) || renderer.is_voice_used(v);
    return synth_voice_for_next_note(voice_table, busy, static_cast<unsigned>(voice_count_in_force));
}

unsigned synth_poly::voice_index_for_next_note_without_stealing() const {
    bool busy[SYNTH_VOICES];
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) busy[v] = renderer.is_voice_sounding(v) || renderer.is_voice_used(v);
    return synth_voice_without_stealing(voice_table, busy, static_cast<unsigned>(voice_count_in_force));
}

void synth_poly::update_snapshot_voice_index() {
    bool busy[SYNTH_VOICES];
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) busy[v] = renderer.is_voice_sounding(v) || renderer.is_voice_used(v);
    const unsigned v = synth_voice_for_snapshot(voice_table, busy, static_cast<unsigned>(voice_count_in_force));
    // An index out of range means no suitable voice was found, and the current snapshot voice then
    // stays.
    if (v < SYNTH_VOICES) renderer.set_snapshot_voice_index(v);
}

// Channel values, pedal and retrigger go into the input before the manager sees the note, and the
// table is completed after it.
void synth_poly::on_noteon(unsigned char note, unsigned char velocity, uint32_t time_ms, unsigned channel) {
    const unsigned v = is_poly() ? voice_index_for_next_note() : 0;
    // Without a voice in range the note is dropped before any state has changed.
    if (v >= voice_count_in_force) return;
    synth_input_t& in = inputs[v];
    // Saved before it is overwritten, because a stolen voice releases it at the very end. By then
    // the manager already has the new note, so the voice does not run empty in between.
    const unsigned char previous = voice_table.note[v];
    voice_table.note[v] = note;

    bool fresh_start = false;
    // In MPE a voice that holds nothing starts afresh. Expression still pending from an earlier
    // note is cancelled when the new note's channel has none.
    if (is_mpe() && !managers[v].holds_notes()) {
        if (channels[channel].expression == 0.0f) {
            in.expression = 0.0f;
            in.expression_pending = 0;
        }
        fresh_start = true;
    }
    channels[channel].apply_to(in);
    // Since 0 in this array means no held note, the time is converted before it is stored.
    channel_note_on_time[channel] = synth_held_time(time_ms);
    in.hold = hold_down ? 1 : 0;
    // In poly each note retriggers. In mono this line does so only for a fresh MPE start and
    // otherwise leaves the flag as it is.
    if (is_poly() || fresh_start) in.retrigger = 1;

    managers[v].on_note_on(note, velocity, time_ms);
    renderer.use_voice(v, true);
    voice_table.note_on_time[v] = synth_voice_time(time_ms);
    voice_table.channel[v] = static_cast<unsigned char>(channel);
    renderer.set_snapshot_voice_index(v);

    // A stolen voice drops the note it played.
    if (is_poly() && previous != SYNTH_NOTE_NONE && previous != note) managers[v].on_note_off(previous, 0, time_ms, true);
}

void synth_poly::on_noteoff(unsigned char note, unsigned char velocity, uint32_t time_ms, unsigned channel) {
    // The managers need the current pedal state before the note-off, as it bears on whether the
    // note is kept.
    for (unsigned v = 0; v < voice_count_in_force; ++v) managers[v].set_hold(hold_down);
    if (!is_poly()) {
        managers[0].on_note_off(note, velocity, time_ms, false);
        if (is_mpe()) {
            // The voice falls back to the channel pressed last among those still held. With
            // channel 1 pressed at 1000 ms and channel 2 at 2000 ms, releasing channel 2 gives
            // voice 0 the bend and controls of channel 1. With none left the voice stays on its
            // channel.
            channel_note_on_time[channel] = 0;
            const unsigned latest = most_recent_channel();
            if (latest < SYNTH_MIDI_CHANNELS) {
                voice_table.channel[0] = static_cast<unsigned char>(latest);
                channels[latest].apply_to(inputs[0]);
            }
        }
    } else {
        for (unsigned v = 0; v < voice_count_in_force; ++v) {
            // In MPE the same note can sound on two channels, so the channel must match too.
            if (voice_table.note[v] != note || (is_mpe() && voice_table.channel[v] != channel)) continue;
            // The table entry is freed only when the manager reports true. Otherwise it stays, so
            // that the voice can still be found by its note.
            if (managers[v].on_note_off(note, velocity, time_ms, false)) {
                voice_table.note[v] = SYNTH_NOTE_NONE;
                voice_table.channel[v] = SYNTH_CHANNEL_NONE;
            }
        }
    }
    update_snapshot_voice_index();
}

// --------------------------------------------------------------- clock

void synth_poly::set_tempo(uint32_t tempo) {
    // Keeps the whole setting, including bits outside the mask, because process compares it with
    // cfg.tempo to detect a change.
    tempo_in_force = tempo;
    const uint32_t bpm = tempo & SYNTH_CFG_TEMPO_MASK;
    // A tempo of 0 would divide by zero. The largest interval is used instead, about 429 seconds
    // per tick.
    tick_interval = bpm == 0 ? TICK_INTERVAL_STOPPED
                             : static_cast<uint32_t>(TICK_INTERVAL_NUMERATOR / double(bpm * SYNTH_CLOCK_TICKS_PER_QUARTER));
}

// The first byte after a pause of more than 1000 ms, or after a pending restart, is tick 0; later
// bytes add one each. The subtraction is unsigned, so a time earlier than the last byte's wraps to
// a huge gap and also starts again at 0.
void synth_poly::on_clock_byte(uint32_t time_ms) {
    if (time_ms - midi_clock_time <= MIDI_CLOCK_TIMEOUT_MS && external_clock) {
        if (restart_pending) {
            restart_pending = false;
            clock_ticks = 0.0;
        } else {
            clock_ticks += 1.0;
        }
    } else {
        restart_pending = false;
        clock_ticks = 0.0;
    }
    midi_clock_time = time_ms;
    external_clock = true;
}

void synth_poly::advance_clock(unsigned time_ms, double time_ms_exact) {
    // The processor's clock restarts at 0 when playback is prepared: a chunk
    // earlier than the one before is no step back in time.
    double elapsed = previous_chunk_time < 0.0 ? 0.0 : time_ms_exact - previous_chunk_time;
    if (!(elapsed > 0.0)) elapsed = 0.0;
    previous_chunk_time = time_ms_exact;
    const double elapsed_us = elapsed * 1000.0;
    // Keeps the unsigned subtraction below from wrapping when the chunk time is behind the last
    // clock byte.
    if (midi_clock_time > time_ms) midi_clock_time = time_ms;
    // A restart that no clock byte has picked up yet takes effect here, so Start also works while
    // the internal clock runs.
    if (restart_pending || elapsed_us > CLOCK_RESTART_GAP_US) {
        restart_pending = false;
        clock_ticks = 0.0;
    }
    // With an external clock the position moves in on_clock_byte alone. Once the bytes stop for
    // over a second the internal clock carries on from the position reached; at 120 bpm, 1 ms then
    // adds 1000 / 20833.3 = 0.048 ticks.
    if (time_ms - midi_clock_time > MIDI_CLOCK_TIMEOUT_MS) external_clock = false;
    // Until a clock byte arrives the internal clock runs from the start.
    if (!external_clock && tick_interval != 0)
        clock_ticks += elapsed_us / (double(tick_interval) * TICK_INTERVAL_UNIT_US);
}

// --------------------------------------------------------------- chunk

void synth_poly::take_over_settings() {
    // Cheap to call for each message, since nothing happens while the settings equal their
    // in-force copies. A count of 0 is raised to 1, so voice 0 exists in mono and poly alike.
    const uint64_t voice_count = std::clamp<uint64_t>(cfg.voice_count, 1, SYNTH_VOICES);
    if (voice_count != voice_count_in_force) {
        voice_count_in_force = voice_count;
        renderer.needs_hard_reset();
        // A changed voice count drops everything, pedal and channel controllers included, because
        // voices may have left the range that the handlers loop over.
        hold_down = false;
        for (unsigned v = 0; v < SYNTH_VOICES; ++v) {
            managers[v].set_hold(false);
            clear_voice_notes(v);
        }
        renderer.set_snapshot_voice_index(0);
        clear_channels();
    }
    // Reduced to 0 or 1 so that two different nonzero values do not pass for a mode change.
    const unsigned char mpe = cfg.mpe ? 1 : 0, poly = cfg.poly ? 1 : 0;
    if (mpe != mpe_in_force || poly != poly_in_force) {
        mpe_in_force = mpe;
        poly_in_force = poly;
        renderer.needs_reset();
        for (unsigned v = 0; v < SYNTH_VOICES; ++v)
            if (!inputs[v].hold) managers[v].clear_notes();
        voice_table.reset_all();
        renderer.set_snapshot_voice_index(0);
        clear_channels();
    }
}

// Settings, tempo and clock are brought up to date first, in that order, since the chunk records
// below depend on all three.
uint32_t synth_poly::process(unsigned char const* patch, unsigned int time_ms, double time_ms_exact,
                             double const* host_ticks, int, float const* in_left, float const* in_right,
                             float* out_left, float* out_right) {
    take_over_settings();
    if (cfg.tempo != tempo_in_force) set_tempo(cfg.tempo);
    advance_clock(time_ms, time_ms_exact);
    const uint32_t position = host_ticks ? host_ticks_to_position(*host_ticks) : host_ticks_to_position(clock_ticks);
    // Is 1 just for the chunk in which the host position appears or disappears.
    const unsigned char transport_change = (host_ticks != nullptr) != host_position ? 1 : 0;
    host_position = host_ticks != nullptr;

    const float r1 = float(std::min(mapping.bend_range, MAX_BEND_RANGE));
    const float r2 = float(std::min(mapping.mpe_bend_range, MAX_BEND_RANGE));
    // At least 1, so that the division by r below is valid when both ranges are 0.
    const float r = std::clamp(std::max(r1, r2), 1.0f, float(MAX_BEND_RANGE));
    const input_state_t& master = channels[MPE_MASTER_CHANNEL];
    // The free voice the next note would get; its input is filled as well if the renderer reads
    // it.
    const unsigned long preview = is_poly() ? voice_index_for_next_note_without_stealing() : 0;
    for (unsigned v = 0; v < voice_count_in_force; ++v) {
        // Only the voices the renderer reads get this chunk's record.
        if (!renderer.reads_input(v, preview)) continue;
        synth_input_t& rec = chunk_inputs[v];
        // Works on a copy. Adding the master values to inputs directly would add them again with
        // each chunk.
        rec = inputs[v];
        rec.clock_position = position;
        rec.transport_change = transport_change;
        if (is_mpe() && voice_table.channel[v] != MPE_MASTER_CHANNEL) {
            // With ranges 2 and 48, master bend 0.5 and voice bend 0.25 the sum is 1 + 12 = 13
            // semitones, and rec.bend becomes 13 / 48 = 0.27. A voice on the master channel
            // already carries the master's bend and takes the other branch.
            const float semitones = clampf(r1 * master.bend + r2 * rec.bend, -r, r);
            rec.bend_semitones = semitones;
            rec.bend = clampf(semitones / r, -1.0f, 1.0f);
            for (unsigned k = 0; k < SYNTH_INPUT_CTRLS; ++k) rec.ctrl[k] = clampf(rec.ctrl[k] + master.ctrl[k], 0.0f, 1.0f);
        } else {
            rec.bend_semitones = clampf(r1 * rec.bend, -r1, r1);
        }
    }

    // With an external tuner the default table is passed along, and cfg.tuning is not read.
    const tuning_table_t& tuning =
        cfg.external_tuner != nullptr || cfg.tuning == nullptr ? tuning_table_default : *cfg.tuning;
    // Limits the time before the cast in the way host_ticks_to_position does; NaN fails both
    // comparisons and gives 0.
    const unsigned chunk_time = time_ms_exact > 0.0 && time_ms_exact < 4294967295.0
                                    ? static_cast<unsigned>(time_ms_exact)
                                    : (time_ms_exact > 0.0 ? 0xFFFFFFFFu : 0u);
    const bool rendered =
        renderer.process(patch, chunk_inputs, voice_count_in_force, cfg.level, cfg.limiter != 0, preview, tuning,
                         chunk_time, in_left, in_right, out_left, out_right, cfg.external_tuner);

    // A chunk in which the voices were not rendered (a reset) leaves the
    // retrigger for the chunk that plays the note.
    if (rendered)
        for (auto& in : inputs) in.retrigger = 0;
    // Returns the value before the increment, so the first chunk yields 0.
    return chunk_counter++;
}

// Clears notes, pedal and times but keeps the stored channel controllers, so the next note starts
// with the bend and expression last received.
void synth_poly::reset() {
    renderer.needs_hard_reset();
    hold_down = false;
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) {
        managers[v].set_hold(false);
        clear_voice_notes(v);
        managers[v].expression_time = 0;
    }
    // Times restart with the processor's clock; times from before would
    // compare as later than every new one.
    std::memset(channel_note_on_time, 0, sizeof channel_note_on_time);
    // Marks the next chunk as the first, for which advance_clock counts no elapsed time.
    previous_chunk_time = -1.0;
    renderer.set_snapshot_voice_index(0);
}

// Acts on note state in every mode without a channel check. The renderer gets no reset request,
// and the channel controllers stay.
void synth_poly::all_sound_off() {
    hold_down = false;
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) {
        managers[v].set_hold(false);
        clear_voice_notes(v);
    }
    renderer.set_snapshot_voice_index(0);
}
