/*
 * Adds a semitone value centred on 64 and a bipolar fine offset to a chosen source pitch, then
 * limits the note to 1..127.
 */
#include "synth/fx/synth_dsp_fx.h"

namespace {
constexpr float NOTE_CENTRE = 64.0f;
constexpr float NOTE_MIN = 1.0f;
constexpr float NOTE_MAX = 127.0f;
} // namespace

float compute_pitch(unsigned char source, const unsigned char& semitone, const unsigned char& fine,
                    synth_dsp_fx_process_param_t& p) {
    // An out-of-range source byte falls back to pitch 0 instead of indexing past the sources.
    const float from = p.pitch[source < SYNTH_DSP_FX_PITCH_SOURCES ? source : 0];
    const float note = from - NOTE_CENTRE + dsp_param_value(semitone, p.mapping_results) +
                       dsp_param_bipolar(fine, p.mapping_results);
    if (!(note >= NOTE_MIN)) return NOTE_MIN; // also NaN
    return note > NOTE_MAX ? NOTE_MAX : note;
}
