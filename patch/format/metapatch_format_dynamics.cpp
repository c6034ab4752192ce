// Ratios, thresholds and balances of the dynamics and mixing stages.
#include <algorithm>

#include "patch/format/metapatch_format.h"
#include "patch/format/metapatch_format_text.h"
#include "synth/tables/dsp_dynamics_tables.h"

namespace {

// Turns the bytes of the compressor, noise gate and bus balance controls into text. Each formatter
// clamps its byte through metapatch_format_value, hands it to the matching dsp_ helper and prints
// the quantity that comes back. Ratio and threshold also choose among several text forms by its
// size.
constexpr float RATIO_WHOLE_FROM = 10.0f;
constexpr float RATIO_NEUTRAL_BELOW = 1.01f;
constexpr float THRESHOLD_WHOLE_FROM_DB = 10.0f;

} // namespace

METAPATCH_FORMATTER(compressor_ratio) {
    const float ratio = dsp_compressor_ratio(metapatch_format_value(value));
    // The limits are tested from the top down, so each later line may assume a smaller ratio: 12
    // gives "12:1" and 4 gives "4.00:1".
    if (ratio >= DSP_COMPRESSOR_RATIO_LIMIT) return metapatch_format_print(buf, size, "inf:1");
    if (ratio >= RATIO_WHOLE_FROM) return metapatch_format_print(buf, size, "%.0f:1", double(ratio));
    if (ratio >= RATIO_NEUTRAL_BELOW) return metapatch_format_print(buf, size, "%.2f:1", double(ratio));
    return metapatch_format_print(buf, size, "1:1");
}

METAPATCH_FORMATTER(compressor_threshold) {
    const float db = dsp_compressor_threshold_db(metapatch_format_value(value));
    // db counts downwards from 0 dB and the minus sign sits in the format, so zero needs its own
    // text or it would read "-0.00 dB".
    if (db <= 0.0f) return metapatch_format_print(buf, size, "0 dB");
    if (db >= DSP_COMPRESSOR_THRESHOLD_RANGE_DB) return metapatch_format_print(buf, size, "-inf dB");
    if (db >= THRESHOLD_WHOLE_FROM_DB) return metapatch_format_print(buf, size, "-%.0f dB", double(db));
    return metapatch_format_print(buf, size, "-%.2f dB", double(db));
}

METAPATCH_FORMATTER(compressor_knee_width) {
    return metapatch_format_print(buf, size, "%.1f dB", double(dsp_compressor_knee_db(metapatch_format_value(value))));
}

METAPATCH_FORMATTER(noise_gate_hysteresis) {
    return metapatch_format_print(buf, size, "%.1f dB",
                                  double(dsp_noise_gate_hysteresis_db(metapatch_format_value(value))));
}

// Below the centre the aux send fades out, above it the main one.
METAPATCH_FORMATTER(bus_balance) {
    const float c = dsp_param_bipolar_of(metapatch_format_value(value));
    // At c = -0.5 main is 100 and aux 50, at c = 0.5 main is 50 and aux 100; at the centre both
    // are 100.
    const double main = 100.0 - 100.0 * double(std::clamp(c, 0.0f, 1.0f));
    const double aux = 100.0 * double(std::clamp(c + 1.0f, 0.0f, 1.0f));
    return metapatch_format_print(buf, size, "Main %.0f / %.0f Aux", main, aux);
}
