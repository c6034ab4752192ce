#include "synth/fx/kernels/dsp_reverb_kernel.h"

#include <cmath>
#include <cstring>

#include "synth/dsp_smooth.h"
#include "synth/dsp_hot.h"
#include "synth/dsp_vector_clones.h"
#include "synth/fx/kernels/dsp_fx_flush.h"

namespace {

constexpr uint32_t MASK = DSP_REVERB_BUFFER_FLOATS - 1;
constexpr uint32_t OSCILLATOR_STEP_MASK = 31; // the oscillators step every 32 samples
static_assert(DSP_REVERB_BUFFER_FLOATS % (OSCILLATOR_STEP_MASK + 1) == 0);

// Each line starts one word after the previous one ends; a line of length L
// is written at its start and read at start + L - 1.
struct line_t {
    uint32_t start;
    uint32_t length;
    constexpr uint32_t last() const { return start + length - 1; }
};
constexpr line_t INPUT_ALLPASS[4] = {{0, 150}, {151, 214}, {366, 319}, {686, 527}};
constexpr line_t LOOP_ALLPASS_A = {1214, 2182};
constexpr line_t LOOP_ALLPASS_B = {3397, 2690};
constexpr uint32_t LOOP_DELAY_START = 6088;
static_assert(LOOP_ALLPASS_B.start + LOOP_ALLPASS_B.length + 1 == LOOP_DELAY_START);

constexpr uint32_t SMEAR_WRITE = 100; // inside the first input all-pass
constexpr float SMEAR_CENTRE = 50.0f;
constexpr float SMEAR_DEPTH = 80.0f;
constexpr float LOOP_TAP_CENTRE = 6261.0f;
constexpr float LOOP_TAP_DEPTH = 100.0f;
// The taps' oscillators swing between -0.5 and 0.5.
constexpr float OSCILLATOR_AMPLITUDE = 0.5f;

// Samples are rendered stage by stage in blocks of at most this many, so
// that a stage's samples do not wait on each other (see process()). A stage
// may run over the whole block only where no word it reads is written by an
// earlier sample of the same block in a later stage: the smear write lands
// on words the first all-pass reads this many samples later.
constexpr unsigned BLOCK = 48;
static_assert(BLOCK <= INPUT_ALLPASS[0].last() - SMEAR_WRITE);
// The first all-pass runs before the smear tap over a block; that reads the
// same words as sample by sample only while the tap stays behind the word the
// sample itself writes and ahead of the smear write.
static_assert(SMEAR_CENTRE - SMEAR_DEPTH * OSCILLATOR_AMPLITUDE >= 2.0f);
static_assert(SMEAR_CENTRE + SMEAR_DEPTH * OSCILLATOR_AMPLITUDE + 2.0f < float(SMEAR_WRITE));
// At most this many oscillator steps fall inside a block, so it has one more
// stretch of constant taps.
constexpr unsigned STRETCHES = BLOCK / (OSCILLATOR_STEP_MASK + 1) + 2;

// Every offset from the write position where a stage reads or writes a plain
// word; a block is cut where one of them would cross the buffer's end.
constexpr uint32_t RUN_OFFSETS[] = {
    SMEAR_WRITE,
    INPUT_ALLPASS[0].start, INPUT_ALLPASS[0].last(), INPUT_ALLPASS[1].start, INPUT_ALLPASS[1].last(),
    INPUT_ALLPASS[2].start, INPUT_ALLPASS[2].last(), INPUT_ALLPASS[3].start, INPUT_ALLPASS[3].last(),
    LOOP_ALLPASS_A.start,   LOOP_ALLPASS_A.last(),   LOOP_ALLPASS_B.start,   LOOP_ALLPASS_B.last(),
    LOOP_DELAY_START,
};

constexpr uint32_t run_offset_max() {
    uint32_t m = 0;
    for (const uint32_t offset : RUN_OFFSETS) m = offset > m ? offset : m;
    return m;
}
constexpr uint32_t RUN_OFFSET_MAX = run_offset_max();

constexpr float DIFFUSION_SCALE = 0.625f;
constexpr float FEEDBACK_SCALE = 0.95f;
constexpr float OUTPUT_GAIN = 2.0f;
// A loop filter coefficient of 0 would hold the filter at its last value, and
// the loop would then play that value forever as a DC offset. The floor is
// the coefficient of the strongest damping below full (1 - 126 / 128), so the
// filter always follows its input and the tail always dies away.
constexpr float DAMPING_COEFFICIENT_MIN = 1.0f / 64.0f;

constexpr dsp_reverb_oscillator_t OSCILLATOR1_START = {0.4999991f, 0.5f, 1.9999964f, 0.4999991f};
constexpr dsp_reverb_oscillator_t OSCILLATOR2_START = {0.49999967f, 0.5f, 1.9999987f, 0.49999967f};

inline void oscillator_step(dsp_reverb_oscillator_t& o) {
    const float next = o.coefficient * o.current - o.previous;
    o.previous = o.current;
    o.current = next;
}

// A fractional delay, split once for all the samples of a stretch.
struct tap_t {
    int32_t whole;
    float fraction;
};
inline tap_t tap_at(float t) {
    const int32_t whole = static_cast<int32_t>(t);
    return {whole, t - float(whole)};
}

// A tap over a run: linear interpolation between the word at `base + q +
// whole` and the next, times `gain`, for q = 0..n-1. With Add, the taps are
// added to `out` instead of stored.
template <bool Add>
inline void tap_run(const float* buffer, uint32_t base, tap_t tap, float gain, float* __restrict out, unsigned n) {
    const uint32_t start = (base + static_cast<uint32_t>(tap.whole)) & MASK;
    const auto put = [out](unsigned q, float v) {
        if constexpr (Add) out[q] += v;
        else out[q] = v;
    };
    if (start + n < DSP_REVERB_BUFFER_FLOATS) {
        const float* const words = buffer + start;
        for (unsigned q = 0; q < n; ++q) put(q, gain * (words[q] + (words[q + 1] - words[q]) * tap.fraction));
        return;
    }
    for (unsigned q = 0; q < n; ++q) {
        const float a = buffer[(start + q) & MASK];
        const float b = buffer[(start + q + 1) & MASK];
        put(q, gain * (a + (b - a) * tap.fraction));
    }
}

// One all-pass over a block: `x` runs through it in place. The line's read
// and write runs lie at least a line length apart, so they never overlap.
inline void allpass_run(const float* __restrict delayed, float* __restrict written, float* __restrict x,
                        unsigned n, float g) {
    for (unsigned q = 0; q < n; ++q) {
        const float w = dsp_fx_flush(x[q] + g * delayed[q]);
        written[q] = w;
        x[q] = delayed[q] - g * w;
    }
}

// The loop filter, a one-pole lowpass y += (x - y) d, would be a chain of
// dependent operations from sample to sample, the longest in the kernel. It
// runs as y = (1 - d) y + d x in steps of FILTER_STEP samples aligned on the
// write position: within a step each sample's output is what the step's
// inputs add, a chain that starts afresh in every step, plus the output at
// the step's start times (1 - d) to the power of the samples so far. Only
// the outputs at the steps' ends wait on each other. The steps are aligned
// on the buffer, not on the call, so any call size gives the same samples.
constexpr uint32_t FILTER_STEP = 4;
constexpr uint32_t FILTER_STEP_MASK = FILTER_STEP - 1;
static_assert(DSP_REVERB_BUFFER_FLOATS % FILTER_STEP == 0);

struct filter_state_t {
    float out;  // at the end of the latest whole step
    float sum;  // what the current step's samples so far add
    float keep; // how much of `out` they keep
};

// One sample of the filter at write position `position`, in time order.
inline float filter_sample(filter_state_t& s, uint32_t position, float x, float a, float d) {
    const bool opens = (position & FILTER_STEP_MASK) == FILTER_STEP_MASK;
    s.sum = opens ? d * x : a * s.sum + d * x;
    s.keep = opens ? a : s.keep * a;
    const float y = dsp_fx_flush(s.sum + s.keep * s.out);
    if ((position & FILTER_STEP_MASK) == 0) s.out = y;
    return y;
}

// The filter over a block (q falling is time order); `last` is the write
// position of q = 0.
inline void filter_run(float* __restrict x, unsigned n, uint32_t last, filter_state_t& s, float d) {
    const float a = 1.0f - d;
    unsigned q = n;
    // Up to the first step that starts inside the block.
    while (q > 0 && ((last + q - 1) & FILTER_STEP_MASK) != FILTER_STEP_MASK) {
        --q;
        x[q] = filter_sample(s, last + q, x[q], a, d);
    }
    // Whole steps, with the powers of a as filter_sample() forms them.
    float keep[FILTER_STEP];
    keep[0] = a;
    for (unsigned l = 1; l < FILTER_STEP; ++l) keep[l] = keep[l - 1] * a;
    float out = s.out;
    for (; q >= FILTER_STEP; q -= FILTER_STEP) {
        float* const v = x + q - FILTER_STEP; // lane l at v[FILTER_STEP - 1 - l]
        float sum[FILTER_STEP];
        sum[0] = d * v[FILTER_STEP - 1];
        for (unsigned l = 1; l < FILTER_STEP; ++l) sum[l] = a * sum[l - 1] + d * v[FILTER_STEP - 1 - l];
        for (unsigned l = 0; l < FILTER_STEP; ++l) v[FILTER_STEP - 1 - l] = dsp_fx_flush(sum[l] + keep[l] * out);
        out = v[0];
    }
    s.out = out;
    if (q == 0) return;
    // The start of a step the next call finishes.
    s.sum = 0.0f;
    s.keep = 1.0f;
    while (q > 0) {
        --q;
        x[q] = filter_sample(s, last + q, x[q], a, d);
    }
}

// A stretch of a block between oscillator steps: samples lo..top-1, and the
// taps they read.
struct stretch_t {
    unsigned lo;
    unsigned top;
    tap_t smear;
    tap_t loop;
};

// One block: `n` samples whose write positions run from `last` + n - 1 down
// to `last`, none of whose plain runs crosses the buffer's end. Sample j of
// the block sits at q = n - 1 - j: the write position counts down, so the
// stages walk the buffer upwards.
struct block_args_t {
    float* buffer;
    uint32_t last;
    unsigned n;
    const float* in;
    float* out;
    float g; // diffusion
    float d; // damping
    float k; // feedback
};

// `Fixed` is the block's length where the caller knows it is a whole block
// (nearly every chunk), so that the stages' loops run without remainders;
// 0 takes it from `a`.
template <unsigned Fixed>
__attribute__((always_inline)) inline void render_block_of(const block_args_t& a, const stretch_t* stretches,
                                                           unsigned stretch_count, filter_state_t& filter) {
    float* const b = a.buffer;
    const uint32_t last = a.last;
    const unsigned n = Fixed != 0 ? Fixed : a.n;
    const auto run = [b, last](uint32_t offset) { return b + ((last + offset) & MASK); };
    float x[BLOCK];
    {
        const float* __restrict in = a.in;
        const size_t m = n; // wide indices, so that the reversal vectorises
        for (size_t q = 0; q < m; ++q) x[q] = in[m - 1 - q];
    }
    // Every recursion (each all-pass and the loop through the filter) is
    // flushed where it writes, so a decaying tail ends in zeros.
    allpass_run(run(INPUT_ALLPASS[0].last()), run(INPUT_ALLPASS[0].start), x, n, a.g);
    // The smear tap reads what the first all-pass wrote a few samples back,
    // in this block too, and all its words are read before any is written: a
    // sample's smear write lands on words that only earlier samples' taps read.
    float smeared[BLOCK];
    for (unsigned s = 0; s < stretch_count; ++s) {
        const stretch_t& st = stretches[s];
        tap_run<false>(b, last + st.lo, st.smear, 1.0f, smeared + st.lo, st.top - st.lo);
    }
    std::memcpy(run(SMEAR_WRITE), smeared, n * sizeof(float));
    for (unsigned l = 1; l < 4; ++l)
        allpass_run(run(INPUT_ALLPASS[l].last()), run(INPUT_ALLPASS[l].start), x, n, a.g);
    for (unsigned s = 0; s < stretch_count; ++s) {
        const stretch_t& st = stretches[s];
        tap_run<true>(b, last + LOOP_DELAY_START + st.lo, st.loop, a.k, x + st.lo, st.top - st.lo);
    }
    filter_run(x, n, last, filter, a.d);
    // The first loop all-pass has its signs the other way round.
    allpass_run(run(LOOP_ALLPASS_A.last()), run(LOOP_ALLPASS_A.start), x, n, -a.g);
    allpass_run(run(LOOP_ALLPASS_B.last()), run(LOOP_ALLPASS_B.start), x, n, a.g);
    std::memcpy(run(LOOP_DELAY_START), x, n * sizeof(float));
    float* __restrict out = a.out;
    const size_t m = n;
    for (size_t j = 0; j < m; ++j) out[j] = OUTPUT_GAIN * x[m - 1 - j];
}

DSP_HOT DSP_VECTOR_CLONES void render_whole_block(const block_args_t& a, const stretch_t* stretches,
                                                  unsigned stretch_count, filter_state_t& filter) {
    render_block_of<BLOCK>(a, stretches, stretch_count, filter);
}

// Blocks cut short by the buffer's end or by a short call.
DSP_VECTOR_CLONES void render_block(const block_args_t& a, const stretch_t* stretches, unsigned stretch_count,
                                    filter_state_t& filter) {
    render_block_of<0>(a, stretches, stretch_count, filter);
}

inline int32_t loop_tap_whole(const dsp_reverb_oscillator_t& o) {
    return tap_at(LOOP_TAP_CENTRE + LOOP_TAP_DEPTH * o.previous).whole;
}

// The far reads of the next call were written thousands of samples ago, and
// with many voices their words have long left the cache: they are asked for
// now, while the other voices render. The next call is taken to be as long
// as this one, up to a limit.
inline void prefetch_next(const float* buffer, uint32_t w, unsigned long count, int32_t loop_whole) {
    constexpr uint32_t LINE_FLOATS = 16;
    constexpr uint32_t SPAN_MAX = 2 * BLOCK;
    const uint32_t span = count < SPAN_MAX ? static_cast<uint32_t>(count) : SPAN_MAX;
    const uint32_t next = w - span;
    // Up to and including the word after the last, so that every line the
    // reads touch gets a request however the words fall on lines.
    for (uint32_t q = 0; q <= span; q += LINE_FLOATS) {
        for (const uint32_t offset : RUN_OFFSETS) __builtin_prefetch(buffer + ((next + q + offset) & MASK));
        __builtin_prefetch(buffer + ((next + q + LOOP_DELAY_START + static_cast<uint32_t>(loop_whole)) & MASK));
    }
}

// The longest block that starts at write position `first`: at most
// `remaining` samples, and none whose plain words cross the buffer's end.
inline unsigned block_length(uint32_t first, unsigned long remaining) {
    unsigned n = remaining < BLOCK ? static_cast<unsigned>(remaining) : BLOCK;
    // Far enough from both ends of the buffer, no run can cross its end.
    if (first < BLOCK || first + RUN_OFFSET_MAX >= DSP_REVERB_BUFFER_FLOATS) {
        for (const uint32_t offset : RUN_OFFSETS) {
            const uint32_t to_end = ((first + offset) & MASK) + 1;
            if (to_end < n) n = to_end;
        }
    }
    return n;
}

} // namespace

void dsp_reverb_kernel::reset(unsigned char* buf) {
    buffer = reinterpret_cast<float*>(buf);
    reset();
}

void dsp_reverb_kernel::reset() {
    if (buffer != nullptr) std::memset(buffer, 0, DSP_REVERB_BUFFER_BYTES);
    write = 0;
    oscillator1 = OSCILLATOR1_START;
    oscillator2 = OSCILLATOR2_START;
    diffusion = 0.0f;
    damping = 0.0f;
    feedback = 0.0f;
    filter = 0.0f;
    filter_sum = 0.0f;
    filter_keep = 1.0f;
}

void dsp_reverb_kernel::step_controls(float time, float diffusion_amount, float damping_amount) {
    float damping_target = 1.0f - damping_amount;
    if (!(damping_target >= DAMPING_COEFFICIENT_MIN)) damping_target = DAMPING_COEFFICIENT_MIN;
    if (damping_target > 1.0f) damping_target = 1.0f;
    diffusion = dsp_smooth_step(diffusion, DIFFUSION_SCALE * diffusion_amount, DSP_SMOOTH_CHUNK_SLOWER);
    damping = dsp_smooth_step(damping, damping_target, DSP_SMOOTH_CHUNK_SLOWER);
    feedback = dsp_smooth_step(feedback, FEEDBACK_SCALE * time, DSP_SMOOTH_CHUNK_SLOWER);
}

bool dsp_reverb_kernel::at_rest() const {
    if (buffer == nullptr) return false;
    uint32_t any;
    std::memcpy(&any, &filter, sizeof any);
    uint32_t sum;
    std::memcpy(&sum, &filter_sum, sizeof sum);
    any |= sum;
    for (size_t i = 0; i < DSP_REVERB_BUFFER_FLOATS; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &buffer[i], sizeof bits);
        any |= bits;
    }
    return any == 0;
}

void dsp_reverb_kernel::process_at_rest(float* out, unsigned long count, float time, float diffusion_amount,
                                        float damping_amount) {
    for (unsigned long i = 0; i < count; ++i) out[i] = 0.0f;
    if (buffer == nullptr) return;
    step_controls(time, diffusion_amount, damping_amount);
    // process() steps the oscillators once for every sample whose write
    // position is a multiple of the step. Moving down from w, sample i
    // (1-based) lands on one when i = w modulo the step; the buffer's length
    // is a multiple of the step, so the wrap does not disturb the count.
    const uint32_t w = static_cast<uint32_t>(write) & MASK;
    const uint32_t first = (w & OSCILLATOR_STEP_MASK) != 0 ? (w & OSCILLATOR_STEP_MASK) : OSCILLATOR_STEP_MASK + 1;
    const unsigned long steps = first > count ? 0 : 1 + (count - first) / (OSCILLATOR_STEP_MASK + 1);
    for (unsigned long s = 0; s < steps; ++s) {
        oscillator_step(oscillator1);
        oscillator_step(oscillator2);
    }
    write = static_cast<int32_t>((w - static_cast<uint32_t>(count)) & MASK);
}

DSP_HOT void dsp_reverb_kernel::process(const float* in, float* out, unsigned long count, float time, float diffusion_amount,
                                float damping_amount) {
    if (buffer == nullptr) {
        for (unsigned long i = 0; i < count; ++i) out[i] = 0.0f;
        return;
    }
    step_controls(time, diffusion_amount, damping_amount);
    uint32_t w = static_cast<uint32_t>(write) & MASK;
    filter_state_t f{filter, filter_sum, filter_keep};

    // A block runs each stage over all its samples before the next stage.
    // That gives the same samples as going sample by sample because every
    // line is longer than a block, so no stage reads a word written in the
    // same block by a stage after it; the stages run in the order that makes
    // the one exception, the smear tap, read the first all-pass' fresh words.
    // The oscillators step inside a block, between stretches of fixed taps.
    unsigned long i = 0;
    while (i < count) {
        const uint32_t first = (w - 1) & MASK;
        const unsigned n = block_length(first, count - i);
        const uint32_t last = first - (n - 1);
        stretch_t stretches[STRETCHES];
        unsigned stretch_count = 0;
        for (unsigned top = n; top > 0;) {
            const uint32_t position = last + top - 1;
            if ((position & OSCILLATOR_STEP_MASK) == 0) {
                oscillator_step(oscillator1);
                oscillator_step(oscillator2);
            }
            // Down to the sample before the next step.
            const unsigned to_step = (position & OSCILLATOR_STEP_MASK) == 0 ? OSCILLATOR_STEP_MASK + 1
                                                                             : (position & OSCILLATOR_STEP_MASK);
            const unsigned lo = top > to_step ? top - to_step : 0;
            stretches[stretch_count++] = {lo, top, tap_at(SMEAR_CENTRE + SMEAR_DEPTH * oscillator1.previous),
                                          tap_at(LOOP_TAP_CENTRE + LOOP_TAP_DEPTH * oscillator2.previous)};
            top = lo;
        }
        const block_args_t args{buffer, last, n, in + i, out + i, diffusion, damping, feedback};
        if (n == BLOCK)
            render_whole_block(args, stretches, stretch_count, f);
        else
            render_block(args, stretches, stretch_count, f);
        w = last;
        i += n;
    }
    write = static_cast<int32_t>(w);
    filter = f.out;
    filter_sum = f.sum;
    filter_keep = f.keep;
    prefetch_next(buffer, w, count, loop_tap_whole(oscillator2));
}
