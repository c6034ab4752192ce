#include "synth/kernels/dsp_lfo.h"

#include "synth/tables/dsp_lfo_sine_tables.h"
#include "synth/tables/dsp_lfo_tables.h"
#include "synth/dsp_random.h"

namespace {

constexpr float DSP_LFO_SAMPLE_SCALE = 3.0518509e-5f; // 1 / 32767
constexpr uint32_t DSP_LFO_TOP_BIT = 0x80000000u;
constexpr uint32_t DSP_LFO_QUARTER = 0x40000000u;
constexpr uint32_t DSP_LFO_SLOPE_UNIT = 0x8000000u;

// 10-bit index and 16-bit fraction of a 32-bit position.
int dsp_lfo_table_read(const short* table, uint32_t x) {
    const uint32_t i = x >> 22;
    const int64_t fraction = (x >> 6) & 0xFFFFu;
    const int64_t a = table[i];
    const int64_t b = table[i + 1];
    return static_cast<int>(a + ((fraction * (b - a)) >> 16));
}

float dsp_lfo_clamp(float x, float lo, float hi) {
    if (!(x > lo)) return lo; // also catches NaN
    return x > hi ? hi : x;
}

// The morphing sine, inline where the LFO reads it every chunk.
short dsp_lfo_sine_at(uint32_t phase, short variation) {
    const int s = dsp_lfo_table_read(dsp_lfo_sine_wave, phase);
    const int a = variation;
    if (a <= 0) {
        // A triangle in offset form: middle at phase 0, top at a quarter,
        // bottom at three quarters.
        const uint32_t shifted = phase + DSP_LFO_QUARTER;
        const uint32_t folded = (shifted & DSP_LFO_TOP_BIT) ? ~shifted : shifted;
        const int p = dsp_lfo_table_read(dsp_lfo_sine_fold_power, folded << 1);
        return static_cast<short>(s + (((s - p) * a) >> 15));
    }
    const int g = ((a * 63487) >> 15) + 2048;
    const uint32_t y = static_cast<uint32_t>(g * s);
    const int f = dsp_lfo_table_read(dsp_lfo_sine_fold_sine, y ^ DSP_LFO_TOP_BIT);
    return static_cast<short>(s + (((f - s) * a) >> 15));
}

} // namespace

short dsp_lfo::sine(short variation) const { return dsp_lfo_sine_at(phase, variation); }

float dsp_lfo::noise_value() {
    return static_cast<float>(static_cast<double>(dsp_random()) * (1.0 / 2147483648.0) - 1.0);
}

short dsp_lfo::triangle(int v, short key) {
    if (key != triangle_key) {
        triangle_key = key;
        triangle_breakpoint = static_cast<uint32_t>(v) << 16;
        if (v > 1) {
            triangle_rise = DSP_LFO_SLOPE_UNIT / static_cast<uint32_t>(v);
            triangle_fall = DSP_LFO_SLOPE_UNIT / static_cast<uint32_t>(0x10000 - v);
        } else {
            triangle_rise = DSP_LFO_SLOPE_UNIT;
            triangle_fall = 2048;
        }
    }
    uint32_t m;
    if (phase < triangle_breakpoint)
        m = (phase >> 12) * triangle_rise;
    else
        m = ((phase - triangle_breakpoint) >> 12) * triangle_fall - DSP_LFO_TOP_BIT;
    const uint32_t e = (m & DSP_LFO_TOP_BIT) ? 0x7FFFu - (m >> 15) : (m >> 15) - 0x8000u;
    return static_cast<short>(static_cast<uint16_t>(e));
}

short dsp_lfo::square(int v) const {
    // Each half lasts at least two chunks, whatever the variation.
    const uint64_t twice = 2ull * increment;
    const uint32_t lo = twice < DSP_LFO_TOP_BIT ? static_cast<uint32_t>(twice) : DSP_LFO_TOP_BIT - 1;
    const uint32_t hi = ~lo;
    uint32_t threshold = static_cast<uint32_t>(v) << 16;
    if (threshold < lo) threshold = lo;
    if (threshold > hi) threshold = hi;
    return phase < threshold ? 32767 : -32767;
}

short dsp_lfo::stepped_triangle(int v) const {
    const uint32_t n = (static_cast<uint32_t>(v) * 15u) >> 16;
    const uint32_t doubled = phase << 1;
    const uint32_t t = ((phase & DSP_LFO_TOP_BIT) ? ~doubled : doubled) >> 16;
    const uint32_t e = (0xFFFFu / (n + 1)) * (((n + 2) * t) >> 16);
    return static_cast<short>(static_cast<uint16_t>(e ^ 0x8000u));
}

float dsp_lfo::noise(short key) {
    const uint32_t d = phase << 1;
    if (d < noise_previous_doubled_phase) {
        noise_previous = noise_next;
        noise_next = noise_value();
    }
    noise_previous_doubled_phase = d;
    const float r = dsp_lfo_clamp(static_cast<float>(key) * DSP_LFO_SAMPLE_SCALE, -1.0f, 1.0f);
    const float glide = r * static_cast<float>(static_cast<double>(d) / DSP_LFO_CYCLE);
    return dsp_lfo_clamp(noise_previous + (noise_next - noise_previous) * glide, -1.0f, 1.0f);
}

float dsp_lfo::process(bool reset, bool* wrapped, const unsigned* given_increment) {
    if (reset) {
        const double start = static_cast<double>(dsp_lfo_clamp(reset_phase, 0.0f, 1.0f)) * DSP_LFO_CYCLE;
        phase = static_cast<uint32_t>(static_cast<uint64_t>(start));
        if (wrapped != nullptr) *wrapped = true;
    }
    if (given_increment != nullptr) {
        increment = *given_increment;
    } else {
        if (rate != table_rate) {
            table_rate = rate;
            table_increment = dsp_lfo_increment_at(dsp_lfo_increments, dsp_lfo_position(rate));
        }
        increment = table_increment;
    }
    phase += increment;
    if (phase < increment && wrapped != nullptr) *wrapped = true;

    const int v = static_cast<int>(dsp_lfo_clamp(variation, 0.0f, 1.0f) * 65535.0f);
    const short key = static_cast<short>(static_cast<uint16_t>(v ^ 0x8000));
    short e;
    switch (shape) {
    case dsp_lfo_shape_sine: e = dsp_lfo_sine_at(phase, key); break;
    case dsp_lfo_shape_triangle: e = triangle(v, key); break;
    case dsp_lfo_shape_square: e = square(v); break;
    case dsp_lfo_shape_stepped_triangle: e = stepped_triangle(v); break;
    case dsp_lfo_shape_noise: return noise(key);
    default: return 0.0f;
    }
    // -32768 would read as a hair below -1.
    return static_cast<float>(e > -32767 ? e : -32767) * DSP_LFO_SAMPLE_SCALE;
}
