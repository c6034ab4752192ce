#include "synth/osc/tables/dsp_artin_physical_tables.h"

#include "synth/osc/kernels/dsp_artin_constexpr.h"

namespace {

using namespace dsp_artin_cx;

// Sticking below a quarter of the range, then the slip's friction falls with
// the fourth power of the velocity.
constexpr std::array<uint16_t, 257> make_friction() {
    std::array<uint16_t, 257> t{};
    for (unsigned k = 0; k < t.size(); ++k) {
        const double x = 0.75 + double(k) / 64.0;
        const double f = 1.0 / (x * x * x * x);
        t[k] = uint16_t(round(32767.0 * (f > 1.0 ? 1.0 : f)));
    }
    return t;
}

// The cutoff rises exponentially by semitone between the two end values'
// cutoffs: 1 - exp(-2 pi fc / rate) = K / 4096.
constexpr unsigned BODY_TOP = 124;
constexpr double BODY_LOW = 30.0, BODY_HIGH = 2867.0;
constexpr double body_cutoff_turns(double k) { return -dsp_cx::log(1.0 - k / 4096.0); }
constexpr std::array<uint16_t, DSP_ARTIN_BODY_FILTER_ENTRIES> make_body_filter() {
    std::array<uint16_t, DSP_ARTIN_BODY_FILTER_ENTRIES> t{};
    const double lo = body_cutoff_turns(BODY_LOW), hi = body_cutoff_turns(BODY_HIGH);
    for (unsigned k = 0; k < t.size(); ++k) {
        const double u = double(k < BODY_TOP ? k : BODY_TOP) / double(BODY_TOP);
        const double w = lo * dsp_cx::exp(u * dsp_cx::log(hi / lo));
        t[k] = uint16_t(round(4096.0 * (1.0 - dsp_cx::exp(-w))));
    }
    return t;
}

// 1.5 x - 0.5 x^3: odd, saturating with zero slope at both ends.
constexpr std::array<int16_t, 257> make_jet() {
    std::array<int16_t, 257> t{};
    for (unsigned k = 0; k < t.size(); ++k) {
        const double x = (double(k) - 128.0) / 128.0;
        t[k] = int16_t(round(32767.0 * (1.5 * x - 0.5 * x * x * x)));
    }
    return t;
}

} // namespace

constinit const std::array<uint16_t, 257> dsp_artin_bowd_friction = make_friction();
constinit const std::array<uint16_t, DSP_ARTIN_BODY_FILTER_ENTRIES> dsp_artin_blow_flute_body_filter = make_body_filter();
constinit const std::array<int16_t, 257> dsp_artin_flut_blowing_jet = make_jet();

static_assert(make_body_filter()[0] == 30);
static_assert(make_body_filter()[124] == 2867 && make_body_filter()[127] == 2867);
static_assert(make_friction()[0] == 32767 && make_friction()[256] < 100);
static_assert(make_jet()[128] == 0 && make_jet()[256] == 32767 && make_jet()[0] == -32767);
