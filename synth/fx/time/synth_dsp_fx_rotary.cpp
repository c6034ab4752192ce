#include "synth/fx/time/synth_dsp_fx_rotary.h"
#include "synth/fx/kernels/dsp_fx_line_read.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/fx/kernels/dsp_fx_sine.h"
#include "synth/tables/dsp_engine_rate.h"

namespace {
constexpr unsigned BYTE_SPEED = 2, BYTE_AMOUNT = 3;
constexpr float CENTRE = 120.0f;           // samples: the rotor's mean distance
constexpr float HORN_DOPPLER = 60.0f;      // samples either way at full amount
constexpr float DRUM_DOPPLER = 20.0f;
constexpr float HORN_LEVEL_DEPTH = 0.45f;  // level swing at full amount
constexpr float DRUM_LEVEL_DEPTH = 0.3f;
constexpr uint32_t QUARTER_TURN = 0x40000000u;

float chunk_factor(float seconds) { return std::exp(-1.0f / (seconds * float(DSP_CHUNKS_PER_SECOND))); }

inline float read(const float* line, uint32_t write, float delay) {
    float v = float(write) - delay;
    if (v < 0.0f) v += float(DSP_ROTARY_LINE);
    uint32_t a = static_cast<uint32_t>(v);
    const float f = v - float(a);
    if (a >= DSP_ROTARY_LINE) a -= DSP_ROTARY_LINE;
    const uint32_t b = a + 1 < DSP_ROTARY_LINE ? a + 1 : 0;
    return line[a] + (line[b] - line[a]) * f;
}
// read() at four consecutive positions r .. r + 3 (below the line's length),
// each with its own delay: the same sums four at a time.
inline __m128 read4(const float* line, uint32_t r, __m128 delay) {
    return dsp_fx_line_read4(line, DSP_ROTARY_LINE, r, delay);
}

} // namespace

void dsp_rotor::turn(float target_hz, float inertia) {
    hz = dsp_smooth_step(hz, target_hz, inertia);
    angle += dsp_fx_phase_of(double(hz) / DSP_CHUNKS_PER_SECOND);
}

void dsp_rotary::bind(float* buf) {
    horn_line = buf;
    drum_line = buf + DSP_ROTARY_LINE;
    std::memset(buf, 0, 2 * DSP_ROTARY_LINE * sizeof(float));
    write = 0;
    horn.hz = DSP_ROTARY_HORN_SLOW_HZ;
    drum.hz = DSP_ROTARY_DRUM_SLOW_HZ;
    for (unsigned k = 0; k < 2; ++k) {
        horn_delay[k] = drum_delay[k] = CENTRE;
        horn_gain[k] = drum_gain[k] = 1.0f;
    }
}

void dsp_rotary::process(const float* in, float* const* out, unsigned points, float speed, float amount) {
    static const float horn_inertia = chunk_factor(DSP_ROTARY_HORN_INERTIA_S);
    static const float drum_inertia = chunk_factor(DSP_ROTARY_DRUM_INERTIA_S);
    static const float crossover = 1.0f - std::exp(-2.0f * float(M_PI) * DSP_ROTARY_CROSSOVER_HZ / float(DSP_ENGINE_RATE));
    horn.turn(DSP_ROTARY_HORN_SLOW_HZ + (DSP_ROTARY_HORN_FAST_HZ - DSP_ROTARY_HORN_SLOW_HZ) * speed, horn_inertia);
    drum.turn(DSP_ROTARY_DRUM_SLOW_HZ + (DSP_ROTARY_DRUM_FAST_HZ - DSP_ROTARY_DRUM_SLOW_HZ) * speed, drum_inertia);
    depth = dsp_smooth_step(depth, amount, DSP_SMOOTH_CHUNK);

    // Crossover into the two lines.
    // Two stages keep a treble tone out of the drum (and a bass tone out of the
    // horn), so the two rotors' copies of one tone hardly beat against each other.
    // The flush is kept out of the filters' chains: a chunk in which it would
    // have acted (only in the faint tail of a sound) runs again with it.
    float lp1 = low[0], lp2 = low[1];
    alignas(16) float lows[SYNTH_CHUNK];
    bool faint = false;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        lp1 = lp1 + (in[i] - lp1) * crossover;
        lp2 = lp2 + (lp1 - lp2) * crossover;
        faint |= (std::fabs(lp1) < DSP_FX_FLUSH_THRESHOLD && lp1 != 0.0f) |
                 (std::fabs(lp2) < DSP_FX_FLUSH_THRESHOLD && lp2 != 0.0f);
        lows[i] = lp2;
    }
    if (faint) {
        lp1 = low[0];
        lp2 = low[1];
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            lp1 = dsp_fx_flush(lp1 + (in[i] - lp1) * crossover);
            lp2 = dsp_fx_flush(lp2 + (lp1 - lp2) * crossover);
            lows[i] = lp2;
        }
    }
    low[0] = lp1;
    low[1] = lp2;
    uint32_t w = write;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        drum_line[w] = lows[i];
        horn_line[w] = in[i] - lows[i];
        if (++w == DSP_ROTARY_LINE) w = 0;
    }

    // Each listening point sees the rotor a quarter turn later than the last;
    // delay and level move linearly across the chunk.
    const float inv = 1.0f / float(SYNTH_CHUNK);
    for (unsigned k = 0; k < points; ++k) {
        const uint32_t ha = horn.angle + k * QUARTER_TURN, da = drum.angle + k * QUARTER_TURN;
        const float hd = CENTRE + depth * HORN_DOPPLER * dsp_fx_sine(ha);
        const float hg = 1.0f + depth * HORN_LEVEL_DEPTH * dsp_fx_cosine(ha);
        const float dd = CENTRE + depth * DRUM_DOPPLER * dsp_fx_sine(da);
        const float dg = 1.0f + depth * DRUM_LEVEL_DEPTH * dsp_fx_cosine(da);
        const float hds = (hd - horn_delay[k]) * inv, hgs = (hg - horn_gain[k]) * inv;
        const float dds = (dd - drum_delay[k]) * inv, dgs = (dg - drum_gain[k]) * inv;
        // The ramps first, as the running sums they are; then the reads four
        // samples at a time.
        alignas(16) float hdr[SYNTH_CHUNK], hgr[SYNTH_CHUNK], ddr[SYNTH_CHUNK], dgr[SYNTH_CHUNK];
        float hdv = horn_delay[k], hgv = horn_gain[k], ddv = drum_delay[k], dgv = drum_gain[k];
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            hdr[i] = hdv += hds;
            hgr[i] = hgv += hgs;
            ddr[i] = ddv += dds;
            dgr[i] = dgv += dgs;
        }
        uint32_t r = write;
        float* const o = out[k];
        size_t i = 0;
        while (i < SYNTH_CHUNK) {
            for (; i + 4 <= SYNTH_CHUNK && r + 4 <= DSP_ROTARY_LINE; i += 4, r += 4) {
                const __m128 horn4 = _mm_mul_ps(read4(horn_line, r, _mm_load_ps(hdr + i)), _mm_load_ps(hgr + i));
                const __m128 drum4 = _mm_mul_ps(read4(drum_line, r, _mm_load_ps(ddr + i)), _mm_load_ps(dgr + i));
                _mm_storeu_ps(o + i, _mm_add_ps(horn4, drum4));
            }
            if (r == DSP_ROTARY_LINE) r = 0;
            for (; i < SYNTH_CHUNK && (i % 4 != 0 || r + 4 > DSP_ROTARY_LINE); ++i) {
                o[i] = read(horn_line, r, hdr[i]) * hgr[i] + read(drum_line, r, ddr[i]) * dgr[i];
                if (++r == DSP_ROTARY_LINE) r = 0;
            }
        }
        horn_delay[k] = hd;
        horn_gain[k] = hg;
        drum_delay[k] = dd;
        drum_gain[k] = dg;
    }
    write = w;
}

void synth_dsp_fx_rotary_speaker::setup(unsigned char* buf) { rotary.bind(reinterpret_cast<float*>(buf)); }

void synth_dsp_fx_rotary_speaker::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* out[1] = {bus};
    rotary.process(bus, out, 1, synth_dsp_fx_unit(p, BYTE_SPEED), synth_dsp_fx_unit(p, BYTE_AMOUNT));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}

void synth_dsp_fx_rotary_speaker_stereo::setup(unsigned char* buf) { rotary.bind(reinterpret_cast<float*>(buf)); }

void synth_dsp_fx_rotary_speaker_stereo::process(synth_dsp_fx_process_param_t& p) {
    const float bus = synth_dsp_fx_value(p, SYNTH_DSP_FX_BYTE_BUS);
    const float* in = p.main;
    if (bus == float(metapatch_type_bus_with_both_both)) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) p.scratch[0][i] = p.main[i] + p.aux[i];
        in = p.scratch[0];
    } else if (bus != float(metapatch_type_bus_with_both_main)) {
        in = p.aux;
    }
    if (in != p.scratch[0]) {
        std::memcpy(p.scratch[0], in, SYNTH_CHUNK * sizeof(float));
        in = p.scratch[0];
    }
    float* out[2] = {p.main, p.aux};
    rotary.process(in, out, 2, synth_dsp_fx_unit(p, BYTE_SPEED), synth_dsp_fx_unit(p, BYTE_AMOUNT));
    dsp_fx_flush_block(p.main, SYNTH_CHUNK);
    dsp_fx_flush_block(p.aux, SYNTH_CHUNK);
}
