#include "synth/fx/kernels/dsp_reverb_kernel.h"

#include <cstring>

#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"

namespace {

constexpr uint32_t MASK = DSP_REVERB_BUFFER_FLOATS - 1;
constexpr uint32_t OSCILLATOR_STEP_MASK = 31; // the oscillators step every 32 samples
static_assert(DSP_REVERB_BUFFER_FLOATS % (OSCILLATOR_STEP_MASK + 1) == 0);
// Samples are rendered stage by stage in blocks of at most this many, so
// that a stage's samples do not wait on each other (see process()).
constexpr unsigned BLOCK = OSCILLATOR_STEP_MASK + 1;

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

// A fractional delay, split once for all the samples of a block.
struct tap_t {
    int32_t whole;
    float fraction;
};
inline tap_t tap_at(float t) {
    const int32_t whole = static_cast<int32_t>(t);
    return {whole, t - float(whole)};
}

// A tap over a block: linear interpolation between the word at `base + q +
// whole` and the next, times `gain`, for q = 0..n-1.
inline void tap_run(const float* buffer, uint32_t base, tap_t tap, float gain, float* __restrict out, unsigned n) {
    const uint32_t start = (base + static_cast<uint32_t>(tap.whole)) & MASK;
    if (start + n < DSP_REVERB_BUFFER_FLOATS) {
        const float* const words = buffer + start;
        for (unsigned q = 0; q < n; ++q) out[q] = gain * (words[q] + (words[q + 1] - words[q]) * tap.fraction);
        return;
    }
    for (unsigned q = 0; q < n; ++q) {
        const float a = buffer[(start + q) & MASK];
        const float b = buffer[(start + q + 1) & MASK];
        out[q] = gain * (a + (b - a) * tap.fraction);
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

// A block's samples between its input stages and its loop.
struct block_t {
    uint32_t last;    // write position of the block's last sample
    unsigned n;
    unsigned long at; // index of its first sample in the call
    float x[BLOCK];
};

// The longest block that starts at write position `first`: at most
// `remaining` samples, none past the next oscillator step, none whose plain
// words cross the buffer's end, and no more than the smear tap's delay.
inline unsigned block_length(uint32_t first, unsigned long remaining, int32_t smear_whole) {
    unsigned n = remaining < BLOCK ? static_cast<unsigned>(remaining) : BLOCK;
    const uint32_t to_step = (first & OSCILLATOR_STEP_MASK) == 0 ? OSCILLATOR_STEP_MASK + 1
                                                                  : (first & OSCILLATOR_STEP_MASK);
    if (to_step < n) n = to_step;
    // Far enough from both ends of the buffer, no run can cross its end.
    if (first < BLOCK || first + RUN_OFFSET_MAX >= DSP_REVERB_BUFFER_FLOATS) {
        for (const uint32_t offset : RUN_OFFSETS) {
            const uint32_t to_end = ((first + offset) & MASK) + 1;
            if (to_end < n) n = to_end;
        }
    }
    if (smear_whole < static_cast<int32_t>(n)) n = smear_whole > 1 ? static_cast<unsigned>(smear_whole) : 1;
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

void dsp_reverb_kernel::process(const float* in, float* out, unsigned long count, float time, float diffusion_amount,
                                float damping_amount) {
    if (buffer == nullptr) {
        for (unsigned long i = 0; i < count; ++i) out[i] = 0.0f;
        return;
    }
    step_controls(time, diffusion_amount, damping_amount);
    const float g = diffusion;
    const float d = damping;
    const float k = feedback;
    float* const b = buffer;
    uint32_t w = static_cast<uint32_t>(write) & MASK;
    float f = filter;

    // Every recursion (each all-pass and the loop through the filter) is
    // flushed where it writes, so a decaying tail ends in zeros.
    //
    // A block runs each stage over all its samples before the next stage.
    // That gives the same samples as going sample by sample because every
    // line is longer than a block, so no stage reads a word written in the
    // same block, except the smear tap: it reads the first all-pass' output
    // `smear.whole` samples back, which bounds the block. Sample j of a block
    // sits at q = n - 1 - j: the write position counts down, so the stages
    // walk the buffer upwards.
    //
    // The input stages and the loop tap read nothing the loop wrote within
    // the last thousands of samples, so they run one block ahead of the
    // loop: the filter's chain from sample to sample is then followed by the
    // next block's all-passes, which do not wait for it.
    block_t blocks[2];
    block_t* ahead = &blocks[0];
    block_t* behind = nullptr;
    const auto run_filter = [&](block_t& block) {
        for (unsigned q = block.n; q-- > 0;) {
            f = dsp_fx_flush(f + (block.x[q] - f) * d);
            block.x[q] = f;
        }
    };
    const auto run_loop = [&](block_t& block) {
        const auto run = [b, &block](uint32_t offset) { return b + ((block.last + offset) & MASK); };
        float* const x = block.x;
        const unsigned n = block.n;
        // The first loop all-pass has its signs the other way round.
        allpass_run(run(LOOP_ALLPASS_A.last()), run(LOOP_ALLPASS_A.start), x, n, -g);
        allpass_run(run(LOOP_ALLPASS_B.last()), run(LOOP_ALLPASS_B.start), x, n, g);
        // Two loops: together, the store into the line and the reversed store
        // into the output keep the compiler from vectorising either.
        std::memcpy(run(LOOP_DELAY_START), x, n * sizeof(float));
        float* const o = out + block.at;
        for (unsigned q = 0; q < n; ++q) o[n - 1 - q] = OUTPUT_GAIN * x[q];
    };

    unsigned long i = 0;
    while (i < count) {
        const uint32_t first = (w - 1) & MASK;
        if ((first & OSCILLATOR_STEP_MASK) == 0) {
            oscillator_step(oscillator1);
            oscillator_step(oscillator2);
        }
        const tap_t smear = tap_at(SMEAR_CENTRE + SMEAR_DEPTH * oscillator1.previous);
        const tap_t loop = tap_at(LOOP_TAP_CENTRE + LOOP_TAP_DEPTH * oscillator2.previous);
        const unsigned n = block_length(first, count - i, smear.whole);
        const uint32_t last = first - (n - 1);
        const auto run = [b, last](uint32_t offset) { return b + ((last + offset) & MASK); };
        if (behind != nullptr) run_filter(*behind);
        block_t& block = *ahead;
        block.last = last;
        block.n = n;
        block.at = i;

        float* const x = block.x;
        for (unsigned q = 0; q < n; ++q) x[q] = in[i + n - 1 - q];
        // All the smear taps are read before any is written: a sample's
        // smear write lands on words that only later samples' taps have read.
        float smeared[BLOCK];
        tap_run(b, last, smear, 1.0f, smeared, n);
        std::memcpy(run(SMEAR_WRITE), smeared, n * sizeof(float));
        for (const line_t& line : INPUT_ALLPASS) allpass_run(run(line.last()), run(line.start), x, n, g);
        float tap[BLOCK];
        tap_run(b, last + LOOP_DELAY_START, loop, k, tap, n);
        for (unsigned q = 0; q < n; ++q) x[q] += tap[q];

        if (behind != nullptr) run_loop(*behind);
        behind = ahead;
        ahead = ahead == &blocks[0] ? &blocks[1] : &blocks[0];
        w = last;
        i += n;
    }
    if (behind != nullptr) {
        run_filter(*behind);
        run_loop(*behind);
    }
    write = static_cast<int32_t>(w);
    filter = f;
    prefetch_next(b, w, count, loop_tap_whole(oscillator2));
}
