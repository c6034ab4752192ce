// The four players of the shared wave bank: a sweep through one of twenty
// wavetables (WTBL), a two-dimensional map (WMAP), a line through the whole
// bank with a choice of interpolation (WLIN) and four voices in a chord (WTx4).
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/osc/kernels/dsp_artin_fixed.h"
#include "synth/osc/tables/dsp_artin_wavetable_waves.h"
#include "synth/osc/macro/synth_dsp_osc_artin_va.h"

constexpr unsigned DSP_ARTIN_WTBL_RECORD = 18;
constexpr unsigned DSP_ARTIN_WTBL_TABLES = 20;
constexpr unsigned DSP_ARTIN_WLIN_WAVES = 64;
constexpr unsigned DSP_ARTIN_WTX4_WAVES = 33;
constexpr unsigned DSP_ARTIN_WTX4_CHORDS = 17;

// [0] the number of segments the sweep crosses, [1..17] the waves.
extern const uint8_t dsp_artin_wtbl_definition[DSP_ARTIN_WTBL_TABLES][DSP_ARTIN_WTBL_RECORD];
extern const uint8_t dsp_artin_wavetable_map[256];
extern const uint8_t dsp_artin_wlin_line[DSP_ARTIN_WLIN_WAVES];
extern const uint8_t dsp_artin_wtx4_line[DSP_ARTIN_WTX4_WAVES];
extern const int16_t dsp_artin_wtx4_chords[DSP_ARTIN_WTX4_CHORDS][3];

// A wave sample at a phase, interpolated, as a signed 16-bit value.
inline int32_t dsp_artin_wave_read(const uint8_t* w, uint32_t phase) {
    const uint32_t k = phase >> 25;
    const uint32_t f = (phase >> 1) & 0xFFFFFFu;
    const int32_t u = int32_t(w[k]) * 256 + int32_t((int64_t(int32_t(w[k + 1]) - int32_t(w[k])) * f) >> 16);
    return u - 32768;
}
// The same without interpolation, on every m + 1-th byte (m = ~1 or ~7).
inline int32_t dsp_artin_wave_read_stepped(const uint8_t* w, uint32_t phase, uint32_t mask) {
    return (int32_t(w[(phase >> 25) & mask]) - 128) * 256;
}

// Two waves crossfaded once for a whole block and read with interpolation,
// in output units: the same as crossfading two reads of each, within the
// rounding of the last bit of 16.
struct dsp_artin_wave_blend {
    static constexpr float FRACTION = 1.0f / 33554432.0f; // 2^-25: the phase below the index
    float v[DSP_ARTIN_WAVE_STRIDE];

    // a crossfaded towards b by the 16-bit fraction, scaled by gain.
    void set(const uint8_t* a, const uint8_t* b, uint32_t fraction, float gain = 1.0f) {
        const float u = float(fraction) * (1.0f / 65536.0f);
        const float scale = 256.0f * DSP_ARTIN_OUTPUT_SCALE * gain;
        for (unsigned k = 0; k < DSP_ARTIN_WAVE_STRIDE; ++k)
            v[k] = (float(a[k]) + float(int(b[k]) - int(a[k])) * u - 128.0f) * scale;
    }
    // Four waves: a to b and c to d by the first fraction, then the first
    // pair to the second by the other.
    void set4(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d, uint32_t first,
              uint32_t second, float gain) {
        const float u = float(first) * (1.0f / 65536.0f), w = float(second) * (1.0f / 65536.0f);
        const float scale = 256.0f * DSP_ARTIN_OUTPUT_SCALE * gain;
        for (unsigned k = 0; k < DSP_ARTIN_WAVE_STRIDE; ++k) {
            const float ab = float(a[k]) + float(int(b[k]) - int(a[k])) * u;
            const float cd = float(c[k]) + float(int(d[k]) - int(c[k])) * u;
            v[k] = (ab + (cd - ab) * w - 128.0f) * scale;
        }
    }
    float read(uint32_t phase) const {
        const uint32_t k = phase >> 25;
        return v[k] + (v[k + 1] - v[k]) * (float(int32_t(phase & 0x1FFFFFFu)) * FRACTION);
    }
};

// The wavetable (0..19) a table control of 0..32767 selects.
inline unsigned dsp_artin_wtbl_index(int32_t control) { return unsigned((20 * control) >> 15); }
// The table control of a decoded byte.
inline int32_t dsp_artin_wtbl_control(float byte) { return int32_t(byte * 255.99219f); }

// The blended wave of the last block and what it was blended from, so that a
// block whose controls hold reuses it.
struct dsp_artin_wave_cache {
    uint64_t key = ~uint64_t(0);
    dsp_artin_wave_blend wave;
    bool fresh(uint64_t k) {
        if (k == key) return true;
        key = k;
        return false;
    }
};

struct dsp_artin_wtbl {
    uint32_t phase = 0;
    uint32_t sweep = 0;
    unsigned table = 0;
    int32_t control = 0; // the last control that moved the table
    dsp_artin_wave_cache cache;

    void set_table(int32_t control);
    void process(float* out, size_t count, float increment);
};

class synth_dsp_osc_artin_wtbl final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_wtbl kernel_;
    dsp_artin_control sweep_;
};

struct dsp_artin_wmap {
    uint32_t phase = 0;
    unsigned x = 0, y = 0;
    uint32_t x_fraction = 0, y_fraction = 0;
    dsp_artin_wave_cache cache;
    void process(float* out, size_t count, float increment);
};

class synth_dsp_osc_artin_wmap final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_wmap kernel_;
    dsp_artin_control x_, y_;
};

struct dsp_artin_wlin {
    uint32_t phase = 0;
    int32_t smoothed_position = 0, previous_position = 0;
    int32_t quality = 0;
    // Every read is P(phase) + tau Q(phase), tau the read's time in the
    // block, with P and Q piecewise linear in the phase: their values and
    // slopes per wave step, kept while the waves, position and quality hold.
    uint64_t key = ~uint64_t(0), candidate = ~uint64_t(0);
    bool moving = false; // Q is not zero
    float pa[DSP_ARTIN_WAVE_LENGTH], pb[DSP_ARTIN_WAVE_LENGTH];
    float qa[DSP_ARTIN_WAVE_LENGTH], qb[DSP_ARTIN_WAVE_LENGTH];
    void prepare(unsigned first, unsigned second, uint32_t u);
    void render_direct(float* out, size_t count, uint32_t increment, unsigned first, unsigned second, uint32_t u);
    void process(float* out, size_t count, float increment, float position);
};

class synth_dsp_osc_artin_wlin final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_wlin kernel_;
    dsp_artin_control position_, quality_;
};

struct dsp_artin_wtx4 {
    uint32_t phase[4] = {};
    int32_t morph = 0;
    unsigned chord = 0;
    uint32_t chord_fraction = 0;
    dsp_artin_wave_cache cache;
    void process(float* out, size_t count, float note);
};

class synth_dsp_osc_artin_wtx4 final : public synth_dsp_osc {
public:
    void process(synth_dsp_osc_process_param_t& p) override;

private:
    dsp_artin_wtx4 kernel_;
    dsp_artin_control morph_, chord_;
};
