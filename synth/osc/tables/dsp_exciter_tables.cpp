#include "synth/osc/tables/dsp_exciter_tables.h"
#include "synth/dsp_vector_clones.h"

#include <cstdint>
#include <cstring>

#include "synth/tables/dsp_constexpr_math.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RATE = 48000.0;
constexpr double CUTOFF_LOW = 32.0;
constexpr double CUTOFF_HIGH = 16000.0;
constexpr double GAIN_AT_LOWEST = 630.0;
constexpr double GAIN_AT_HIGHEST = 1.467;

constexpr double cx_tan(double x) {
    // Taylor series of sine and cosine; |x| stays below pi / 3 here.
    double s = 0.0, c = 0.0, term_s = x, term_c = 1.0;
    for (int n = 0; n < 20; ++n) {
        s += term_s;
        c += term_c;
        term_s *= -x * x / double((2 * n + 2) * (2 * n + 3));
        term_c *= -x * x / double((2 * n + 1) * (2 * n + 2));
    }
    return s / c;
}

constexpr double svf_g(unsigned k) {
    const double fc = CUTOFF_LOW * dsp_cx::pow(CUTOFF_HIGH / CUTOFF_LOW, double(k) / DSP_SVF_LUT_STEPS);
    return cx_tan(PI * fc / RATE);
}

template <class F>
constexpr std::array<float, DSP_SVF_LUT_SIZE> svf_table(F f) {
    std::array<float, DSP_SVF_LUT_SIZE> t{};
    for (unsigned k = 0; k < DSP_SVF_LUT_SIZE; ++k) t[k] = float(f(k));
    return t;
}

// Peak of the low-pass's answer to a unit impulse: the response rises to
// one maximum and falls, so the first fall ends the search.
constexpr double impulse_peak(unsigned k) {
    const double g = svf_g(k);
    const double h = 1.0 / (1.0 + 2.0 * g + g * g);
    double s1 = 0.0, s2 = 0.0, peak = 0.0, x = 1.0;
    for (;;) {
        const double hpg = h * g * (x - (2.0 + g) * s1 - s2);
        const double bp = s1 + hpg;
        s1 = bp + hpg;
        const double lp = s2 + g * bp;
        s2 = lp + g * bp;
        x = 0.0;
        if (lp < peak) return peak;
        peak = lp;
    }
}

// The gain undoes the impulse peak, so clicks keep their loudness across the
// timbre; a correction moving geometrically between the two ends meets the
// figures there.
constexpr double impulse_gain(unsigned k) {
    const double low = GAIN_AT_LOWEST * impulse_peak(0);
    const double high = GAIN_AT_HIGHEST * impulse_peak(DSP_SVF_LUT_STEPS);
    const double t = double(k) / DSP_SVF_LUT_STEPS;
    return low * dsp_cx::pow(high / low, t) / impulse_peak(k);
}

} // namespace

constinit const std::array<float, DSP_SVF_LUT_SIZE> lut_approx_svf_g = svf_table([](unsigned k) { return svf_g(k); });
constinit const std::array<float, DSP_SVF_LUT_SIZE> lut_approx_svf_h = svf_table([](unsigned k) {
    const double g = svf_g(k);
    return 1.0 / (1.0 + 2.0 * g + g * g);
});
constinit const std::array<float, DSP_SVF_LUT_SIZE> lut_approx_svf_gain = svf_table([](unsigned k) { return impulse_gain(k); });

constinit const std::array<float, DSP_PITCH_RATIO_SIZE> lut_pitch_ratio_high = [] {
    std::array<float, DSP_PITCH_RATIO_SIZE> t{};
    for (unsigned k = 0; k < DSP_PITCH_RATIO_SIZE; ++k) t[k] = float(dsp_cx::exp2((double(k) - 128.0) / 12.0));
    return t;
}();
constinit const std::array<float, DSP_PITCH_RATIO_SIZE> lut_pitch_ratio_low = [] {
    std::array<float, DSP_PITCH_RATIO_SIZE> t{};
    for (unsigned k = 0; k < DSP_PITCH_RATIO_SIZE; ++k) t[k] = float(dsp_cx::exp2(double(k) / (256.0 * 12.0)));
    return t;
}();

namespace {

// One sample of the recursion of dsp_exciter_svf::lowpass, in double.
struct svf_reference {
    double hg, a1, g, g2, z1 = 0.0, z2 = 0.0;
    svf_reference(double g_, double h, double r) : hg(h * g_), a1(h * g_ * (r + g_)), g(g_), g2(2.0 * g_) {}
    double step(double x) {
        const double hpg = hg * x - a1 * z1 - hg * z2;
        const double lp = z2 + g * (z1 + hpg);
        const double n1 = z1 + 2.0 * hpg;
        z2 = z2 + g2 * (z1 + hpg);
        z1 = n1;
        return lp;
    }
};

} // namespace

void dsp_exciter_svf_block::prepare(unsigned k, float damping) {
    if (k == index) return;
    index = k;
    g = lut_approx_svf_g[k];
    h = lut_approx_svf_h[k];
    r = damping;
    for (auto& row : rows)
        for (float& v : row) v = 0.0f;
    // The states' own ring-out, from each unit state with no input.
    for (unsigned s = 0; s < 2; ++s) {
        svf_reference ring(g, h, r);
        (s == 0 ? ring.z1 : ring.z2) = 1.0;
        for (unsigned j = 0; j < N; ++j) rows[N + s][j] = float(ring.step(0.0));
        rows[N + s][N] = float(ring.z1);
        rows[N + s][N + 1] = float(ring.z2);
    }
    // The impulse response: an input i samples into the block has N - i
    // steps left to move the state.
    svf_reference pulse(g, h, r);
    float response[N];
    for (unsigned j = 0; j < N; ++j) {
        response[j] = float(pulse.step(j == 0 ? 1.0 : 0.0));
        rows[N - 1 - j][N] = float(pulse.z1);
        rows[N - 1 - j][N + 1] = float(pulse.z2);
    }
    for (unsigned i = 0; i < N; ++i)
        for (unsigned j = i; j < N; ++j) rows[i][j] = response[j - i];
}

namespace {
typedef float svf_v8 __attribute__((vector_size(32)));
typedef float svf_v4 __attribute__((vector_size(16)));
typedef int32_t svf_i8 __attribute__((vector_size(32)));
} // namespace

// Built twice, and the wider vectors are taken where the processor has them.
DSP_VECTOR_CLONES void dsp_exciter_svf_block::lowpass(float* io, unsigned count,
                                                                                      float& s1, float& s2) const {
    static_assert(N == 8, "one output vector per block");
    float z1 = s1, z2 = s2;
    unsigned b = 0;
    for (; b + N <= count; b += N) {
        svf_v8 out = {}, out_z = {};
        svf_v4 next = {}, next_z = {};
        for (unsigned i = 0; i < N; ++i) {
            svf_v8 o;
            svf_v4 n;
            std::memcpy(&o, rows[i], sizeof o);
            std::memcpy(&n, rows[i] + N, sizeof n);
            out += o * io[b + i];
            next += n * io[b + i];
        }
        // The states' share last: only it waits on the previous block.
        svf_v8 o1, o2;
        svf_v4 n1, n2;
        std::memcpy(&o1, rows[N], sizeof o1);
        std::memcpy(&o2, rows[N + 1], sizeof o2);
        std::memcpy(&n1, rows[N] + N, sizeof n1);
        std::memcpy(&n2, rows[N + 1] + N, sizeof n2);
        out_z = o1 * z1 + o2 * z2;
        next_z = n1 * z1 + n2 * z2;
        out += out_z;
        next += next_z;
        z1 = next[0];
        z2 = next[1];
        const svf_i8 keep = (out > DSP_SVF_FLUSH) | (out < -DSP_SVF_FLUSH);
        out = reinterpret_cast<svf_v8>(reinterpret_cast<svf_i8>(out) & keep);
        std::memcpy(io + b, &out, sizeof out);
    }
    dsp_exciter_svf tail{z1, z2};
    tail.lowpass(io + b, count - b, g, h, r);
    s1 = tail.s1;
    s2 = tail.s2;
}
