#include "synth/fx/dsp_reverb_kernel.h"

#include <cstring>

#include "synth/dsp_smooth.h"
#include "synth/fx/dsp_fx_flush.h"

namespace {

constexpr uint32_t MASK = DSP_REVERB_BUFFER_FLOATS - 1;
constexpr uint32_t OSCILLATOR_STEP_MASK = 31; // the oscillators step every 32 samples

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

// Linear interpolation between the words at `base + trunc(t)` and the next.
inline float read_fraction(const float* buffer, uint32_t base, float t) {
    const int32_t whole = static_cast<int32_t>(t);
    const float fraction = t - float(whole);
    const uint32_t at = base + static_cast<uint32_t>(whole);
    const float a = buffer[at & MASK];
    const float b = buffer[(at + 1) & MASK];
    return a + (b - a) * fraction;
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

void dsp_reverb_kernel::process(const float* in, float* out, unsigned long count, float time, float diffusion_amount,
                                float damping_amount) {
    if (buffer == nullptr) {
        for (unsigned long i = 0; i < count; ++i) out[i] = 0.0f;
        return;
    }
    float damping_target = 1.0f - damping_amount;
    if (!(damping_target >= DAMPING_COEFFICIENT_MIN)) damping_target = DAMPING_COEFFICIENT_MIN;
    if (damping_target > 1.0f) damping_target = 1.0f;
    diffusion = dsp_smooth_step(diffusion, DIFFUSION_SCALE * diffusion_amount, DSP_SMOOTH_CHUNK_SLOWER);
    damping = dsp_smooth_step(damping, damping_target, DSP_SMOOTH_CHUNK_SLOWER);
    feedback = dsp_smooth_step(feedback, FEEDBACK_SCALE * time, DSP_SMOOTH_CHUNK_SLOWER);
    const float g = diffusion;
    const float d = damping;
    const float k = feedback;
    float* const b = buffer;
    uint32_t w = static_cast<uint32_t>(write) & MASK;
    float f = filter;

    // Every recursion (each all-pass and the loop through the filter) is
    // flushed where it writes, so a decaying tail ends in zeros.
    for (unsigned long i = 0; i < count; ++i) {
        w = (w - 1) & MASK;
        if ((w & OSCILLATOR_STEP_MASK) == 0) {
            oscillator_step(oscillator1);
            oscillator_step(oscillator2);
        }

        const float smear = read_fraction(b, w, SMEAR_CENTRE + SMEAR_DEPTH * oscillator1.previous);
        b[(w + SMEAR_WRITE) & MASK] = smear;

        float x = in[i];
        for (const line_t& line : INPUT_ALLPASS) {
            const float delayed = b[(w + line.last()) & MASK];
            const float written = dsp_fx_flush(x + g * delayed);
            b[(w + line.start) & MASK] = written;
            x = delayed - g * written;
        }

        const float tap =
            k * read_fraction(b, w + LOOP_DELAY_START, LOOP_TAP_CENTRE + LOOP_TAP_DEPTH * oscillator2.previous);
        f = dsp_fx_flush(f + (x + tap - f) * d);

        const float da = b[(w + LOOP_ALLPASS_A.last()) & MASK];
        const float wa = dsp_fx_flush(f - g * da);
        b[(w + LOOP_ALLPASS_A.start) & MASK] = wa;
        const float ya = da + g * wa;

        const float db = b[(w + LOOP_ALLPASS_B.last()) & MASK];
        const float wb = dsp_fx_flush(ya + g * db);
        b[(w + LOOP_ALLPASS_B.start) & MASK] = wb;
        const float yb = db - g * wb;

        b[(w + LOOP_DELAY_START) & MASK] = yb;
        out[i] = OUTPUT_GAIN * yb;
    }
    write = static_cast<int32_t>(w);
    filter = f;
}
