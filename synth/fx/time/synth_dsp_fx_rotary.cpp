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

// The line read at four consecutive positions r .. r + 3 (below the line's
// length), each with its own delay, linearly interpolated.
inline __m128 read4(const float* line, uint32_t r, __m128 delay) {
    return dsp_fx_line_read4(line, DSP_ROTARY_LINE, r, delay);
}

// The reads of `Points` listening points from lines written up to `w`, their
// ramps stepping from `ramp` by `step` (see dsp_rotary::process).
template <unsigned Points>
inline void listen(const float* horn_line, const float* drum_line, uint32_t w, float* const* out, __m128* ramp,
                   const __m128* step) {
    float* o[Points];
    __m128 v[Points];
    for (unsigned k = 0; k < Points; ++k) {
        o[k] = out[k];
        v[k] = ramp[k];
    }
    for (size_t i = 0; i < SYNTH_CHUNK; i += 4) {
        for (unsigned k = 0; k < Points; ++k) {
            __m128 r0 = v[k] = _mm_add_ps(v[k], step[k]);
            __m128 r1 = v[k] = _mm_add_ps(v[k], step[k]);
            __m128 r2 = v[k] = _mm_add_ps(v[k], step[k]);
            __m128 r3 = v[k] = _mm_add_ps(v[k], step[k]);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3); // now horn delay, horn gain, drum delay, drum gain
            const uint32_t r = w + uint32_t(i);
            const __m128 horn4 = _mm_mul_ps(read4(horn_line, r, r0), r1);
            const __m128 drum4 = _mm_mul_ps(read4(drum_line, r, r2), r3);
            _mm_storeu_ps(o[k] + i, _mm_add_ps(horn4, drum4));
        }
    }
    for (unsigned k = 0; k < Points; ++k) ramp[k] = v[k];
}

} // namespace

void dsp_rotor::turn(float target_hz, float inertia) {
    hz = dsp_smooth_step(hz, target_hz, inertia);
    // Well under a turn a chunk, and never backwards: the cycles are their
    // own fraction, so the phase needs no whole turns taken off.
    const double cycles = double(hz) / DSP_CHUNKS_PER_SECOND;
    angle += uint32_t(int64_t(cycles * 4294967296.0));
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

namespace {
// The block form of one stage: the response of its four outputs to the state
// (`state`) and to each of its four inputs (`input[i]`).
struct crossover_block {
    __m128 state;
    __m128 input[4];
    crossover_block() {
        const double k = 1.0 - std::exp(-2.0 * M_PI * double(DSP_ROTARY_CROSSOVER_HZ) / double(DSP_ENGINE_RATE));
        const double a = 1.0 - k;
        alignas(16) float s[4], in[4][4];
        for (unsigned j = 0; j < 4; ++j) {
            s[j] = float(std::pow(a, double(j + 1)));
            for (unsigned i = 0; i < 4; ++i) in[i][j] = j >= i ? float(k * std::pow(a, double(j - i))) : 0.0f;
        }
        state = _mm_load_ps(s);
        for (unsigned i = 0; i < 4; ++i) input[i] = _mm_load_ps(in[i]);
    }
    // Four outputs from the last one `y` (in every lane) and four inputs.
    __m128 step(__m128 y, __m128 x) const {
        const __m128 x01 = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(x, x, 0x00), input[0]),
                                      _mm_mul_ps(_mm_shuffle_ps(x, x, 0x55), input[1]));
        const __m128 x23 = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(x, x, 0xAA), input[2]),
                                      _mm_mul_ps(_mm_shuffle_ps(x, x, 0xFF), input[3]));
        return _mm_add_ps(_mm_add_ps(x01, x23), _mm_mul_ps(y, state));
    }
};

// True in the lanes where a stage's value would be flushed.
inline __m128 faint4(__m128 v) {
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    return _mm_and_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(DSP_FX_FLUSH_THRESHOLD)),
                      _mm_cmpneq_ps(v, _mm_setzero_ps()));
}
} // namespace

void dsp_rotary_crossover::process(const float* in, float* lows) {
    static const crossover_block block;
    __m128 y1 = _mm_set1_ps(low[0]), y2 = _mm_set1_ps(low[1]);
    for (size_t i = 0; i < SYNTH_CHUNK; i += 4) {
        const __m128 l1 = block.step(y1, _mm_loadu_ps(in + i));
        const __m128 l2 = block.step(y2, l1);
        _mm_store_ps(lows + i, l2);
        y1 = _mm_shuffle_ps(l1, l1, 0xFF);
        y2 = _mm_shuffle_ps(l2, l2, 0xFF);
    }
    // A decaying tail is faintest at the chunk's end, so the states there
    // tell when it sinks towards subnormal values; a faint value on the way
    // (a swing through zero) is left as it is, a difference below 1e-20.
    if (_mm_movemask_ps(_mm_or_ps(faint4(y1), faint4(y2))) == 0) {
        low[0] = _mm_cvtss_f32(y1);
        low[1] = _mm_cvtss_f32(y2);
        return;
    }
    static const float k = 1.0f - std::exp(-2.0f * float(M_PI) * DSP_ROTARY_CROSSOVER_HZ / float(DSP_ENGINE_RATE));
    float lp1 = low[0], lp2 = low[1];
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        lp1 = dsp_fx_flush(lp1 + (in[i] - lp1) * k);
        lp2 = dsp_fx_flush(lp2 + (lp1 - lp2) * k);
        lows[i] = lp2;
    }
    low[0] = lp1;
    low[1] = lp2;
}

void dsp_rotary::process(const float* in, float* const* out, unsigned points, float speed, float amount) {
    static const float horn_inertia = chunk_factor(DSP_ROTARY_HORN_INERTIA_S);
    static const float drum_inertia = chunk_factor(DSP_ROTARY_DRUM_INERTIA_S);
    horn.turn(DSP_ROTARY_HORN_SLOW_HZ + (DSP_ROTARY_HORN_FAST_HZ - DSP_ROTARY_HORN_SLOW_HZ) * speed, horn_inertia);
    drum.turn(DSP_ROTARY_DRUM_SLOW_HZ + (DSP_ROTARY_DRUM_FAST_HZ - DSP_ROTARY_DRUM_SLOW_HZ) * speed, drum_inertia);
    depth = dsp_smooth_step(depth, amount, DSP_SMOOTH_CHUNK);

    // Crossover into the two lines.
    // Two stages keep a treble tone out of the drum (and a bass tone out of the
    // horn), so the two rotors' copies of one tone hardly beat against each other.
    alignas(16) float lows[SYNTH_CHUNK];
    crossover.process(in, lows);
    // The line holds whole chunks, so a chunk's writes and reads never wrap.
    static_assert(DSP_ROTARY_LINE % SYNTH_CHUNK == 0);
    const uint32_t w = write;
    for (size_t i = 0; i < SYNTH_CHUNK; i += 4) {
        const __m128 l = _mm_load_ps(lows + i);
        _mm_storeu_ps(drum_line + w + i, l);
        _mm_storeu_ps(horn_line + w + i, _mm_sub_ps(_mm_loadu_ps(in + i), l));
    }

    // Each listening point sees the rotor a quarter turn later than the last;
    // delay and level move linearly across the chunk, as running sums. A
    // point's four ramps (horn delay and gain, drum delay and gain) step
    // together in one vector, turned into four samples of each for the reads.
    const __m128 inv = _mm_set1_ps(1.0f / float(SYNTH_CHUNK));
    __m128 ramp[2], step[2], to[2];
    for (unsigned k = 0; k < points; ++k) {
        const uint32_t ha = horn.angle + k * QUARTER_TURN, da = drum.angle + k * QUARTER_TURN;
        to[k] = _mm_setr_ps(CENTRE + depth * HORN_DOPPLER * dsp_fx_sine(ha),
                            1.0f + depth * HORN_LEVEL_DEPTH * dsp_fx_cosine(ha),
                            CENTRE + depth * DRUM_DOPPLER * dsp_fx_sine(da),
                            1.0f + depth * DRUM_LEVEL_DEPTH * dsp_fx_cosine(da));
        ramp[k] = _mm_setr_ps(horn_delay[k], horn_gain[k], drum_delay[k], drum_gain[k]);
        step[k] = _mm_mul_ps(_mm_sub_ps(to[k], ramp[k]), inv);
    }
    if (points == 2) {
        listen<2>(horn_line, drum_line, w, out, ramp, step);
    } else {
        listen<1>(horn_line, drum_line, w, out, ramp, step);
    }
    for (unsigned k = 0; k < points; ++k) {
        alignas(16) float v[4];
        _mm_store_ps(v, to[k]);
        horn_delay[k] = v[0];
        horn_gain[k] = v[1];
        drum_delay[k] = v[2];
        drum_gain[k] = v[3];
    }
    uint32_t next = w + SYNTH_CHUNK;
    if (next == DSP_ROTARY_LINE) next = 0;
    write = next;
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
    float* out[2] = {p.main, p.aux};
    rotary.process(in, out, 2, synth_dsp_fx_unit(p, BYTE_SPEED), synth_dsp_fx_unit(p, BYTE_AMOUNT));
    dsp_fx_flush_block(p.main, SYNTH_CHUNK);
    dsp_fx_flush_block(p.aux, SYNTH_CHUNK);
}
