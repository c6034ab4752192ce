#include "synth/osc/synth_dsp_osc.h"

namespace {

constexpr float SEMITONE_CENTRE = 64.0f; // semitone byte that leaves the pitch alone
constexpr unsigned TUNING_LAST = TUNING_NOTES - 1;

float tuning_entry(const tuning_table_t& table, unsigned k) {
    return float(table.semitone[k]) + float(table.fraction[k]) * (1.0f / float(TUNING_FRACTION_STEPS));
}

// The table has 128 notes; notes outside it read the nearest end so that a
// wild pitch source can never index past the table.
float tuned(const tuning_table_t& table, float note) {
    if (!(note > 0.0f)) return tuning_entry(table, 0);
    if (note >= float(TUNING_LAST)) return tuning_entry(table, TUNING_LAST);
    const unsigned t = unsigned(note);
    const float low = tuning_entry(table, t);
    return low + (note - float(t)) * (tuning_entry(table, t + 1) - low);
}

} // namespace

float synth_dsp_osc_note(const synth_dsp_osc_process_param_t& p) {
    const unsigned char* b = p.replicant_bytes != nullptr ? p.replicant_bytes : p.bytes;
    const unsigned char source = b[SYNTH_DSP_OSC_BYTE_PITCH_SOURCE];
    const float base = p.pitch[source < SYNTH_DSP_OSC_PITCH_SOURCES ? source : 0];
    const float semitone = dsp_param_value(b[SYNTH_DSP_OSC_BYTE_SEMITONE], p.mapping_results);
    const float fine = dsp_param_bipolar(b[SYNTH_DSP_OSC_BYTE_FINE], p.mapping_results);
    float note = base - SEMITONE_CENTRE + semitone + fine;
    if (p.tuning != nullptr) note = tuned(*p.tuning, note);
    // Written so that a NaN pitch plays the lowest note instead of poisoning
    // the phase.
    if (!(note >= SYNTH_DSP_OSC_NOTE_MIN)) return SYNTH_DSP_OSC_NOTE_MIN;
    return note < SYNTH_DSP_OSC_NOTE_MAX ? note : SYNTH_DSP_OSC_NOTE_MAX;
}
