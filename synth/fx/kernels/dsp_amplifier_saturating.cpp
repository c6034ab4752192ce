#include "synth/fx/kernels/dsp_amplifier_saturating.h"

#include "synth/dsp_smooth.h"
#include "synth/dsp_vector_clones.h"

// The drive rises linearly from silence, then about one decibel per step up
// to 24; the make-up gain falls to unity as the curve saturates. Between the
// shaping points the tables follow a monotone cubic (of the logarithm, for the
// drive).
const std::array<float, DSP_AMPLIFIER_SATURATING_TABLE_SIZE> dsp_amplifier_saturating_pre_gain = {
    0.0f,       0.0079f,    0.0159f,    0.0238f,    0.02864083f, 0.03399594f, 0.03983463f, 0.04611537f,
    0.05278871f, 0.05980066f, 0.06709649f, 0.07462452f, 0.08233993f, 0.09020815f, 0.09820793f, 0.106334f,
    0.1145991f, 0.1230364f, 0.1317008f, 0.1406709f, 0.1500517f, 0.1599769f, 0.1706132f, 0.1821654f,
    0.1948842f, 0.2090758f, 0.225116f,  0.2434692f, 0.2647132f, 0.2895745f, 0.3189755f, 0.3541f,
    0.3978f,    0.4497f,    0.5109293f, 0.581691f,  0.6634967f, 0.7580907f, 0.8674829f, 0.9939836f,
    1.140243f,  1.309292f,  1.504588f,  1.730065f,  1.990178f,  2.289957f,  2.635057f,  3.031803f,
    3.487239f,  4.009158f,  4.606137f,  5.287543f,  6.063529f,  6.94501f,   7.9436f,    9.071521f,
    10.34147f,  11.76645f,  13.35951f,  15.13347f,  17.1006f,   19.1788f,   21.4725f,   24.0f,
};

const std::array<float, DSP_AMPLIFIER_SATURATING_TABLE_SIZE> dsp_amplifier_saturating_post_gain = {
    3.1395125f, 3.2323f,   3.3247f,   3.324556f, 3.324087f, 3.323239f, 3.321958f, 3.320188f,
    3.317876f,  3.314966f, 3.311405f, 3.307138f, 3.30211f,  3.296268f, 3.289555f, 3.281919f,
    3.273304f,  3.263656f, 3.252921f, 3.241043f, 3.227969f, 3.213644f, 3.198014f, 3.181023f,
    3.162618f,  3.142744f, 3.121347f, 3.098371f, 3.073763f, 3.047468f, 3.019432f, 2.9896f,
    2.748f,     2.5057f,   2.395384f, 2.289328f, 2.187522f, 2.08996f,  1.996634f, 1.907537f,
    1.822662f,  1.741999f, 1.665543f, 1.593286f, 1.525219f, 1.461336f, 1.401629f, 1.346091f,
    1.294714f,  1.24749f,  1.204411f, 1.165472f, 1.130663f, 1.099977f, 1.073408f, 1.050946f,
    1.032585f,  1.018318f, 1.008136f, 1.002033f, 1.0f,      1.0f,      1.0f,      1.0f,
};

namespace {
// The settled loop, with an AVX2 clone (the same operations lane by lane).
DSP_VECTOR_CLONES void saturate_settled(const float* in, float* out, unsigned long count, float a, float b) {
    for (unsigned long i = 0; i < count; ++i) out[i] = b * dsp_amplifier_saturating_curve(a * in[i]);
}
} // namespace

void dsp_amplifier_saturating::process(const float* in, float* out, unsigned long count, float gain) {
    float pre_target;
    float post_target;
    if (!(gain >= 0.0f)) { // also NaN
        pre_target = dsp_amplifier_saturating_pre_gain.front();
        post_target = dsp_amplifier_saturating_post_gain.front();
    } else if (gain >= 1.0f) {
        pre_target = dsp_amplifier_saturating_pre_gain.back();
        post_target = dsp_amplifier_saturating_post_gain.back();
    } else {
        const float position = gain * DSP_AMPLIFIER_SATURATING_TABLE_SCALE;
        const unsigned i = static_cast<unsigned>(position);
        const float t = position - float(i);
        pre_target = dsp_amplifier_saturating_pre_gain[i] +
                     (dsp_amplifier_saturating_pre_gain[i + 1] - dsp_amplifier_saturating_pre_gain[i]) * t;
        post_target = dsp_amplifier_saturating_post_gain[i] +
                      (dsp_amplifier_saturating_post_gain[i + 1] - dsp_amplifier_saturating_post_gain[i]) * t;
    }
    // Both smoothers settled (a step leaves each where it is): the same
    // output without the sample-to-sample chains.
    if (dsp_smooth_step(pre, pre_target, DSP_SMOOTH_SAMPLE) == pre &&
        dsp_smooth_step(post, post_target, DSP_SMOOTH_SAMPLE) == post) {
        saturate_settled(in, out, count, pre, post);
        return;
    }
    for (unsigned long i = 0; i < count; ++i) {
        pre = dsp_smooth_step(pre, pre_target, DSP_SMOOTH_SAMPLE);
        const float y = dsp_amplifier_saturating_curve(pre * in[i]);
        post = dsp_smooth_step(post, post_target, DSP_SMOOTH_SAMPLE);
        out[i] = post * y;
    }
}
