// The Windlark presets: 48 shaping constants each (those the model does not
// read are 0) and six per-note tables. T0 is measured by
// tools/osc_data/tune_windlark.cpp and lives in dsp_windlark_tuning.h.
#include "synth/osc/physical/dsp_windlark_tuning.h"
#include "synth/osc/physical/synth_dsp_osc_windlark.h"

namespace {

constexpr unsigned T0 = 0, T1 = 1, T2 = 2, T3 = 3, T4 = 4, T5 = 5;

// Smooth 0..1 step between two notes.
constexpr float smoothstep(float a, float b, float n) {
    // The outer cases also cover a == b, so the division is never by zero.
    const float t = n <= a ? 0.0f : n >= b ? 1.0f : (n - a) / (b - a);
    // A cubic with zero slope at both ends, so the curve joins its flat parts without a kink:
    // smoothstep(32, 37, 34) has t = 0.4 and gives 0.16 * 2.2 = 0.352.
    return t * t * (3.0f - 2.0f * t);
}

// Output-gain offset: -1 (silent) at both ends of the playing range,
// rising within a few notes to a plateau.
constexpr float gain_offset(float plateau, float n) {
    // The product of a rise over notes 32 to 37 and a fall over 98 to 104. Both factors are 1 from
    // 37 to 98, which makes the plateau.
    const float inside = smoothstep(32.0f, 37.0f, n) * (1.0f - smoothstep(98.0f, 104.0f, n));
    // Maps inside = 0 to -1 and inside = 1 to the plateau. With a plateau of -0.45, note 34 gives
    // -1 + 0.55 * 0.352 = -0.806.
    return -1.0f + (plateau + 1.0f) * inside;
}

// Both arrays are taken by reference with their size, so an array of the wrong length does not
// compile. A short initialiser list does compile and leaves zeros at the end.
constexpr dsp_windlark_preset_t make_preset(const float (&constants)[WINDLARK_CONSTANTS],
                                            const float (&tuning)[WINDLARK_NOTES], float gain_plateau,
                                            float loss_slope) {
    dsp_windlark_preset_t p{};
    for (unsigned k = 0; k < WINDLARK_CONSTANTS; ++k) p.constants[k] = constants[k];
    for (unsigned n = 0; n < WINDLARK_NOTES; ++n) {
        const float note = float(n);
        p.tables[T0][n] = tuning[n];
        p.tables[T1][n] = 0.0f;
        p.tables[T2][n] = 0.0f;
        p.tables[T3][n] = 0.0f;
        // High notes open the loss filter a little, low ones close it.
        const float clamped = note < 32.0f ? 32.0f : note > 104.0f ? 104.0f : note;
        // 68 is the middle of 32 to 104 and 36 is half its width, so the value runs from
        // -loss_slope to +loss_slope and holds beyond the ends. With a slope of 0.1, note 60 gives
        // 0.1 * -8 / 36 = -0.022.
        p.tables[T4][n] = loss_slope * (clamped - 68.0f) / 36.0f;
        p.tables[T5][n] = gain_offset(gain_plateau, clamped);
    }
    return p;
}

// Copied index by index into the preset, so a value is known by its position; inserting one shifts
// those that follow.
constexpr float REED_ONE_constants[WINDLARK_CONSTANTS] = {
    0.283955f, 0.328357f, 0.0f, 1.0f, 0.221532f, 0.170355f, 0.722523f, 0.254385f,
    0.577501f, 0.0f, 0.0f, 0.64601f, 0.0f, 0.0f, 0.010191f, 0.0f,
    0.410903f, 0.402938f, 0.259479f, 0.64276f, 0.059972f, 0.01796f, 0.193925f, 0.502065f,
    0.632972f, 0.148845f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.4f, 0.570025f, 0.0f, 0.36263f,
    0.298538f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
};
constexpr float FLUTE_constants[WINDLARK_CONSTANTS] = {
    0.665802f, 0.374361f, 0.0f, 0.401187f, 0.636403f, 0.155709f, 0.793305f, 1.0f,
    0.709138f, 0.472915f, 0.0f, 0.256014f, 1.0f, 0.0f, 0.415448f, 1.0f,
    0.131675f, 0.614569f, 0.127976f, 0.403856f, 0.059528f, 0.056418f, 0.174183f, 0.610668f,
    0.32812f, 0.315289f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 0.229671f, 0.500579f, 1.0f, 0.540865f,
    0.4247f, 0.75029f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
};
constexpr float DUDUK_constants[WINDLARK_CONSTANTS] = {
    0.695065f, 0.684392f, 0.0f, 0.395022f, 0.792524f, 0.22457f, 0.793305f, 0.5f,
    0.696923f, 0.495067f, 0.547197f, 0.570975f, 0.704922f, 0.0f, 0.471999f, 0.358088f,
    0.017375f, 0.724434f, 0.260793f, 0.012737f, 0.059528f, 0.056418f, 0.5f, 0.851447f,
    0.551066f, 0.352222f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.091132f, 0.691732f,
    0.502117f, 0.3773f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
};
constexpr float BREEZELINK_constants[WINDLARK_CONSTANTS] = {
    0.29223f, 1.0f, 0.0f, 0.512549f, 0.780579f, 0.038211f, 0.671017f, 1.0f,
    0.798036f, 0.0f, 0.0f, 0.51407f, 0.729366f, 0.0f, 0.0f, 1.0f,
    0.0f, 0.382875f, 1.0f, 0.0f, 0.0f, 0.155189f, 0.0f, 0.811223f,
    0.614701f, 0.481039f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.235385f, 0.5f,
    0.557637f, 0.878755f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
};

} // namespace

// Reed One passes through -0.2396 at note 60.
extern constexpr dsp_windlark_preset_t dsp_windlark_preset_reed_one =
    make_preset(REED_ONE_constants, windlark_tuning_reed_one, -0.2396f, 0.1f);
// The four presets share the loss slope of 0.1, so their T4 tables are equal; the constants, the
// tuning and the gain plateau set them apart.
extern constexpr dsp_windlark_preset_t dsp_windlark_preset_flute =
    make_preset(FLUTE_constants, windlark_tuning_flute, -0.45f, 0.1f);
extern constexpr dsp_windlark_preset_t dsp_windlark_preset_duduk =
    make_preset(DUDUK_constants, windlark_tuning_duduk, -0.6f, 0.1f);
extern constexpr dsp_windlark_preset_t dsp_windlark_preset_breezelink =
    make_preset(BREEZELINK_constants, windlark_tuning_breezelink, -0.7f, 0.1f);
