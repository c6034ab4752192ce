#include "synth/fx/synth_dsp_fx_drive.h"

#include <cmath>
#include <cstdint>

#include "synth/dsp_smooth.h"
#include "synth/dsp_vector_clones.h"

namespace {

constexpr float GAIN_PER_STEP = 1.0f / 32.0f; // a `gain` byte of 32 is unity, 127 almost 4

constexpr float DRIVE_OCTAVES = 4.0f; // drive 127 multiplies the input by 16

constexpr float CRUSH_BITS_MAX = 16.0f;
constexpr float CRUSH_BITS_RANGE = 15.0f;  // depth 127 leaves one bit
constexpr float CRUSH_HOLD_RANGE = 47.0f;  // reduction 127 holds each sample for 48

constexpr float FOLD_RANGE = 7.0f;  // fold 127 drives the folder with 8
constexpr float BOOST_RANGE = 3.0f; // boost 127 multiplies the product by 4
constexpr float ANALOG_SCALE = 0.25f; // (a+b)^2 - (a-b)^2 = 4ab

constexpr float XOR_FULL_SCALE = 32767.0f;
constexpr float XOR_TO_FLOAT = 1.0f / 32768.0f;
constexpr unsigned XOR_BITS = 16;

constexpr unsigned CMP_OPERATORS = 4; // max, min, louder, quieter

// Runs a one-input kernel on `work` in place at the chosen factor.
template <class Kernel>
void run_oversampled(synth_dsp_fx_oversampling_1& c, unsigned factor, float* work, Kernel&& kernel) {
    if (factor == 1)
        kernel(work, SYNTH_CHUNK);
    else if (factor == 2)
        c.x2.process(work, work, kernel);
    else
        c.x4.process(work, work, kernel);
}

// Runs a two-input kernel on `work` (this bus, sent) and `other` at the
// chosen factor, leaving the result in `work`.
template <class Kernel>
void run_oversampled(synth_dsp_fx_oversampling_2& c, unsigned factor, float* work, const float* other,
                     Kernel&& kernel) {
    if (factor == 1)
        kernel(work, other, SYNTH_CHUNK);
    else if (factor == 2)
        c.x2.process(work, other, work, kernel);
    else
        c.x4.process(work, other, work, kernel);
}

// Slot bytes of the one-input effects.
constexpr unsigned DRIVE_BYTE_DRY_WET = 2;
constexpr unsigned DRIVE_BYTE_DRIVE = 3;
constexpr unsigned DRIVE_BYTE_OVERSAMPLING = 4;
constexpr unsigned BITCRUSHER_BYTE_DRY_WET = 2;
constexpr unsigned BITCRUSHER_BYTE_DEPTH = 3;
constexpr unsigned BITCRUSHER_BYTE_REDUCTION = 4;

// Slot bytes of a two-input effect; `control` is its own shaping parameter.
struct two_input_bytes_t {
    unsigned dry_wet, gain, gain2, control, oversampling;
};
constexpr two_input_bytes_t CROSSFADER_DRIVE_BYTES = {4, 2, 3, 5, 6}; // control: mix
constexpr two_input_bytes_t CROSSFOLDER_BYTES = {2, 3, 4, 5, 6};      // control: fold
constexpr two_input_bytes_t RINGMOD_BYTES = {2, 3, 4, 5, 7};          // control: boost
constexpr unsigned RINGMOD_BYTE_ANALOG = 6;
constexpr two_input_bytes_t XORMOD_BYTES = {2, 3, 4, 5, 6};           // control: bits
constexpr two_input_bytes_t CMPMOD_BYTES = {2, 3, 4, 5, 6};           // control: comparison_operator

// A two-input kernel's loop over a block: a[i] = kernel(a[i] gain, b[i]
// gain2, control).
using two_input_loop_t = void (*)(float* a, const float* b, size_t n, float gain, float gain2, float control);

template <class Kernel>
inline void two_input_loop(float* a, const float* b, size_t n, float gain, float gain2, float control) {
    for (size_t i = 0; i < n; ++i) a[i] = Kernel::apply(a[i] * gain, b[i] * gain2, control);
}

// A one-input shaping loop over a block: x[i] = shape(x[i], control).
using shape_loop_t = void (*)(float* x, size_t n, float control);

template <class Kernel> inline void shape_loop(float* x, size_t n, float control) {
    for (size_t i = 0; i < n; ++i) x[i] = Kernel::shape(x[i], control);
}
template <class Kernel>
inline void combine_loop(float* a, const float* b, size_t n, float gain, float gain2, float control) {
    for (size_t i = 0; i < n; ++i) a[i] = Kernel::combine(a[i] * gain, b[i] * gain2, control);
}

// A kernel that combines its inputs linearly before one nonlinear step can
// combine them at the engine rate when oversampled, so that one upsampler
// serves: the converters are linear and the gains and the control hold still
// within a chunk, so only rounding and the gains' ramps across chunk edges
// differ from converting both inputs.
struct linear_split_t {
    two_input_loop_t combine;
    shape_loop_t shape;
};

// The shared frame of the two-input effects: gains and the control smoothed
// once per chunk, this bus through the send stage into the first scratch
// block, the kernel's loop on it and the other bus, then the dry/wet stage.
void two_input_process(synth_dsp_fx_two_input_state& s, synth_dsp_fx_process_param_t& p, const two_input_bytes_t& k,
                       two_input_loop_t loop, const linear_split_t* split = nullptr) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    const float* const other = synth_dsp_fx_other_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    s.gain = dsp_smooth_step(s.gain, synth_dsp_fx_value(p, k.gain) * GAIN_PER_STEP, DSP_SMOOTH_CHUNK_SLOW);
    s.gain2 = dsp_smooth_step(s.gain2, synth_dsp_fx_value(p, k.gain2) * GAIN_PER_STEP, DSP_SMOOTH_CHUNK_SLOW);
    s.control = dsp_smooth_step(s.control, synth_dsp_fx_unit(p, k.control), DSP_SMOOTH_CHUNK);
    const float gain = s.gain;
    const float gain2 = s.gain2;
    const float control = s.control;

    s.slot.send_stage(bus, work, SYNTH_CHUNK, 1.0f);
    const unsigned factor = synth_dsp_fx_oversampling(p, k.oversampling);
    if (split != nullptr && factor != 1) {
        split->combine(work, other, SYNTH_CHUNK, gain, gain2, control);
        const shape_loop_t shape = split->shape;
        const auto kernel = [shape, control](float* x, size_t n) { shape(x, n, control); };
        if (factor == 2)
            s.converters.x2.process_combined(work, work, kernel);
        else
            s.converters.x4.process_combined(work, work, kernel);
    } else {
        run_oversampled(s.converters, factor, work, other, [loop, gain, gain2, control](float* a, const float* b, size_t n) {
            loop(a, b, n, gain, gain2, control);
        });
    }
    s.slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, k.dry_wet));
}

} // namespace

namespace synth_dsp_fx_two_input_loops {
// The drive's own loop, cloned as the two-input ones are.
DSP_VECTOR_CLONES void drive_loop(float* x, size_t n, float pre, float post) {
    for (size_t i = 0; i < n; ++i) x[i] = post * synth_dsp_fx_drive_clip(pre * x[i]);
}
} // namespace synth_dsp_fx_two_input_loops

void synth_dsp_fx_drive::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    drive = dsp_smooth_step(drive, synth_dsp_fx_unit(p, DRIVE_BYTE_DRIVE), DSP_SMOOTH_CHUNK_SLOW);
    // The make-up gain (the square root of the drive) keeps a driven signal
    // from jumping in level as it turns into a square.
    const float pre = std::exp2(DRIVE_OCTAVES * drive);
    const float post = 1.0f / std::sqrt(pre);
    slot.send_stage(bus, work, SYNTH_CHUNK, 1.0f);
    run_oversampled(converters, synth_dsp_fx_oversampling(p, DRIVE_BYTE_OVERSAMPLING), work,
                    [pre, post](float* x, size_t n) { synth_dsp_fx_two_input_loops::drive_loop(x, n, pre, post); });
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, DRIVE_BYTE_DRY_WET));
}

void synth_dsp_fx_bitcrusher::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float bits = CRUSH_BITS_MAX - CRUSH_BITS_RANGE * synth_dsp_fx_unit(p, BITCRUSHER_BYTE_DEPTH);
    const float step = std::exp2(1.0f - bits); // `bits` over -1..1
    const float inverse_step = 1.0f / step;
    const float advance = 1.0f / (1.0f + CRUSH_HOLD_RANGE * synth_dsp_fx_unit(p, BITCRUSHER_BYTE_REDUCTION));
    slot.send_stage(bus, work, SYNTH_CHUNK, 1.0f);
    const auto quantise = [step, inverse_step](float x) {
        const float h = synth_dsp_fx_drive_floor(x * inverse_step + 0.5f) * step;
        return std::isfinite(h) ? h : 0.0f;
    };
    // Locals: the work block might alias the object.
    float ph = phase, h = held;
    size_t i = 0;
    if (advance == 1.0f) {
        // Every sample is held on its own. After the first step the phase is
        // a multiple of 2^-23 (or 1), which adding and taking away 1 leaves
        // exactly as it is, so the rest of the chunk needs no phase at all.
        ph = (ph + 1.0f) - 1.0f;
        for (; i < SYNTH_CHUNK; ++i) work[i] = quantise(work[i]);
        h = work[SYNTH_CHUNK - 1];
    }
    for (; i < SYNTH_CHUNK; ++i) {
        ph += advance;
        if (ph >= 1.0f) {
            ph -= 1.0f;
            h = quantise(work[i]);
        }
        work[i] = h;
    }
    phase = ph;
    held = h;
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, BITCRUSHER_BYTE_DRY_WET));
}

// Each two-input kernel, and its loop with an AVX2 clone: the same
// operations lane by lane, so the same output, on twice the lanes.
namespace synth_dsp_fx_two_input_loops {

struct crossfader_drive {
    static float combine(float a, float b, float mix) { return a + (b - a) * mix; }
    static float shape(float x, float) { return synth_dsp_fx_drive_clip(x); }
    static float apply(float a, float b, float mix) { return shape(combine(a, b, mix), mix); }
};
struct crossfolder {
    static float apply(float a, float b, float fold) {
        return synth_dsp_fx_drive_fold((a + b) * (1.0f + FOLD_RANGE * fold));
    }
};
// Two clipping branches, as a diode ring would: the product for quiet
// inputs, softly limited for loud ones.
struct ringmod_analog {
    static float apply(float a, float b, float boost) {
        const float sum = synth_dsp_fx_drive_clip(a + b);
        const float difference = synth_dsp_fx_drive_clip(a - b);
        return (sum * sum - difference * difference) * ANALOG_SCALE * (1.0f + BOOST_RANGE * boost);
    }
};
struct ringmod {
    static float apply(float a, float b, float boost) { return a * b * (1.0f + BOOST_RANGE * boost); }
};

// A sample as a 16-bit two's-complement word, clipped to full scale.
// Rounds to the nearest integer, ties to even, as lrint does in the default
// rounding mode, for |y| below 2^22: adding and taking away 1.5 x 2^23 leaves
// the rounded value (strict IEEE arithmetic keeps the two steps). Inline,
// unlike the library call.
constexpr float ROUND_MAGIC = 12582912.0f;
inline float round_even(float y) { return (y + ROUND_MAGIC) - ROUND_MAGIC; }
inline uint16_t xor_word(float x) {
    x = x > -1.0f ? x : (x < 0.0f ? -1.0f : 0.0f); // NaN gives 0
    x = x > 1.0f ? 1.0f : x;
    return static_cast<uint16_t>(static_cast<int16_t>(round_even(x * XOR_FULL_SCALE)));
}
struct xormod {
    static float apply(float a, float b, float bits_amount) {
        // `bits` keeps the 1..16 most significant bits of the XOR.
        const unsigned bits = 1 + static_cast<unsigned>(bits_amount * float(XOR_BITS - 1) + 0.5f);
        const uint16_t mask = static_cast<uint16_t>(0xFFFFu << (XOR_BITS - bits));
        const uint16_t word = static_cast<uint16_t>((xor_word(a) ^ xor_word(b)) & mask);
        return float(static_cast<int16_t>(word)) * XOR_TO_FLOAT;
    }
};
// The operator is chosen per chunk; its control is smoothed, so a moved
// knob steps through the operators between it and the new one.
inline unsigned cmp_operator(float which) {
    const unsigned op = static_cast<unsigned>(which * float(CMP_OPERATORS));
    return op < CMP_OPERATORS ? op : CMP_OPERATORS - 1;
}
template <unsigned op> struct cmpmod {
    static float apply(float a, float b, float) {
        if constexpr (op == 0) return a > b ? a : b;
        else if constexpr (op == 1) return a < b ? a : b;
        else if constexpr (op == 2) return std::fabs(a) >= std::fabs(b) ? a : b;
        else return std::fabs(a) < std::fabs(b) ? a : b;
    }
};

#define SYNTH_DSP_FX_TWO_INPUT_LOOP(name)                                                                           \
    DSP_VECTOR_CLONES void name##_loop(float* a, const float* b, size_t n, float gain, float gain2, float control) { \
        two_input_loop<name>(a, b, n, gain, gain2, control);                                                         \
    }
SYNTH_DSP_FX_TWO_INPUT_LOOP(crossfader_drive)
SYNTH_DSP_FX_TWO_INPUT_LOOP(ringmod_analog)
SYNTH_DSP_FX_TWO_INPUT_LOOP(ringmod)
SYNTH_DSP_FX_TWO_INPUT_LOOP(xormod)
#undef SYNTH_DSP_FX_TWO_INPUT_LOOP
// One loop per operator, chosen once for the block.
DSP_VECTOR_CLONES void cmpmod_loop(float* a, const float* b, size_t n, float gain, float gain2, float control) {
    switch (cmp_operator(control)) {
    case 0: two_input_loop<cmpmod<0>>(a, b, n, gain, gain2, control); break;
    case 1: two_input_loop<cmpmod<1>>(a, b, n, gain, gain2, control); break;
    case 2: two_input_loop<cmpmod<2>>(a, b, n, gain, gain2, control); break;
    default: two_input_loop<cmpmod<3>>(a, b, n, gain, gain2, control); break;
    }
}
// The fold's AVX2 clone came out slower than the baseline: none.
void crossfolder_loop(float* a, const float* b, size_t n, float gain, float gain2, float control) {
    two_input_loop<crossfolder>(a, b, n, gain, gain2, control);
}
DSP_VECTOR_CLONES void crossfader_drive_combine(float* a, const float* b, size_t n, float gain, float gain2,
                                                float control) {
    combine_loop<crossfader_drive>(a, b, n, gain, gain2, control);
}
DSP_VECTOR_CLONES void crossfader_drive_shape(float* x, size_t n, float control) {
    shape_loop<crossfader_drive>(x, n, control);
}
constexpr linear_split_t CROSSFADER_DRIVE_SPLIT = {crossfader_drive_combine, crossfader_drive_shape};

} // namespace synth_dsp_fx_two_input_loops

void synth_dsp_fx_crossfader_drive::process(synth_dsp_fx_process_param_t& p) {
    two_input_process(state, p, CROSSFADER_DRIVE_BYTES, synth_dsp_fx_two_input_loops::crossfader_drive_loop,
                      &synth_dsp_fx_two_input_loops::CROSSFADER_DRIVE_SPLIT);
}

void synth_dsp_fx_crossfolder::process(synth_dsp_fx_process_param_t& p) {
    // Not split like the cross-fader: the fold's steep slopes would magnify
    // how the two forms differ while a gain glides.
    two_input_process(state, p, CROSSFOLDER_BYTES, synth_dsp_fx_two_input_loops::crossfolder_loop);
}

void synth_dsp_fx_ringmod::process(synth_dsp_fx_process_param_t& p) {
    const bool analog = synth_dsp_fx_value(p, RINGMOD_BYTE_ANALOG) != 0.0f;
    two_input_process(state, p, RINGMOD_BYTES,
                      analog ? synth_dsp_fx_two_input_loops::ringmod_analog_loop : synth_dsp_fx_two_input_loops::ringmod_loop);
}

void synth_dsp_fx_xormod::process(synth_dsp_fx_process_param_t& p) {
    two_input_process(state, p, XORMOD_BYTES, synth_dsp_fx_two_input_loops::xormod_loop);
}

void synth_dsp_fx_cmpmod::process(synth_dsp_fx_process_param_t& p) {
    two_input_process(state, p, CMPMOD_BYTES, synth_dsp_fx_two_input_loops::cmpmod_loop);
}
