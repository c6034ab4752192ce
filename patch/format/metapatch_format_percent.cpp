// Levels and amounts shown as percentages.
#include "patch/format/metapatch_format.h"
#include "patch/format/metapatch_format_text.h"

namespace {

// b / 128, the unit value every model reads.
int unit_percent(char* buf, size_t size, unsigned char b) {
    // Byte 64 gives 50%. Byte 127 is pinned to 100%, where the bare product would round to 99%.
    return metapatch_format_percent(buf, size, metapatch_format_linear(b, 0.78125f, 0.0f, 100.0f));
}

// b / 64 - 1, the bipolar value.
int bipolar_percent(char* buf, size_t size, unsigned char b) {
    // Byte 64 is 0%, 32 is -50% and 127 is pinned to 100%.
    return metapatch_format_percent(buf, size, metapatch_format_linear(b, 1.5625f, -100.0f, 100.0f));
}

} // namespace

// Each use defines one complete formatter. The raw byte is passed on, since
// metapatch_format_linear clamps it.
#define UNIT_PERCENT(id) \
    METAPATCH_FORMATTER(id) { return unit_percent(buf, size, value); }
#define BIPOLAR_PERCENT(id) \
    METAPATCH_FORMATTER(id) { return bipolar_percent(buf, size, value); }

// The euclidean proportion formatter also calls this one when it cannot read a step count.
UNIT_PERCENT(default)
UNIT_PERCENT(volume)
UNIT_PERCENT(fx_dry_wet)
UNIT_PERCENT(macro)
UNIT_PERCENT(lerp_amount)
UNIT_PERCENT(morph_amount)
UNIT_PERCENT(arpeggiator_swing)
UNIT_PERCENT(compressor_makeup_gain)

BIPOLAR_PERCENT(bidirectional)
BIPOLAR_PERCENT(keyfollow)
BIPOLAR_PERCENT(mapping_amount)
BIPOLAR_PERCENT(envelope_fade)
BIPOLAR_PERCENT(envelope_shape)
BIPOLAR_PERCENT(curve_amount)
BIPOLAR_PERCENT(booster_amount)

#undef UNIT_PERCENT
#undef BIPOLAR_PERCENT

METAPATCH_FORMATTER(25percent) {
    // About five neighbouring bytes share each whole percent: byte 32 gives 6.25 and reads "6%".
    return metapatch_format_percent(buf, size, metapatch_format_linear(value, 0.1953125f, 0.0f, 25.0f));
}

METAPATCH_FORMATTER(gain) {
    // Unity gain sits at byte 32, which gives 100%; 64 gives 200%.
    return metapatch_format_percent(buf, size, metapatch_format_linear(value, 3.125f, 0.0f, 400.0f));
}

// The gate lasts up to two steps.
METAPATCH_FORMATTER(arpeggiator_gate) {
    // Byte 64 gives 100%, a gate of one full step.
    return metapatch_format_percent(buf, size, metapatch_format_linear(value, 1.5625f, 0.0f, 200.0f));
}

// 0 keeps the ball where it is.
METAPATCH_FORMATTER(bouncing_ball_initial_height) {
    // Only byte 0 takes the word; byte 1 already rounds up to "1%", so "0%" is never shown.
    if (metapatch_format_byte(value) == 0) return metapatch_format_print(buf, size, "Current");
    return unit_percent(buf, size, value);
}
