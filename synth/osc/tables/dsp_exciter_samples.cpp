/*
 * Holds the strike boundaries and the two pointers through which the exciters read their material,
 * and switches both between plain tables and decoded copies.
 */
#include "synth/osc/tables/dsp_exciter_samples.h"

namespace {

// Decoded copies: nothing in this system fills them.
int8_t decoded_copy[DSP_DECODED_BYTES];

} // namespace

constinit const std::array<uint64_t, DSP_STRIKE_SAMPLES + 1> sample_boundaries = {0,     8193,  9730,  14851, 30724,
                                                                                   40965, 46598, 50951, 55560, 62729};

std::atomic<const int8_t*> sample_data{sample_data_impl.data()};
std::atomic<const int8_t*> noise_sample{noise_sample_impl.data()};

void dsp_compressed_data_use(bool decoded) {
    // The two stores are separate, so a concurrent reader may briefly see one pointer switched and
    // the other not.
    sample_data.store(decoded ? decoded_copy : sample_data_impl.data(), std::memory_order_relaxed);
    noise_sample.store(decoded ? decoded_copy + DSP_DECODED_NOISE_OFFSET : noise_sample_impl.data(),
                       std::memory_order_relaxed);
}
