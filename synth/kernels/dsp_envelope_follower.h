// A three-band level follower: two state-variable filters split the input
// into a low band (around 170 Hz), a middle band (around 1.8 kHz) and the
// highs; each band's power is peak-held and followed by a fast follower with
// the owner's attack and release and a slow one that weighs the timbre.
#pragma once

#include <cstddef>

struct dsp_state_variable_filter_t {
    float s1, s2;  // integrator states
    float g, h, r, k;
    float lp, hp, bp, br;

    void process(float in) {
        hp = (in - (r * s1 + s2)) * h;
        bp = s1 + g * hp;
        lp = s2 + g * bp;
        br = in - k * bp;
        s1 = bp + g * hp;
        s2 = g * bp + lp;
    }
};

// Holds the latest local maximum of a band's power.
struct dsp_peak_tracker_t {
    float older, old, peak;

    float process(float m) {
        if (older < old && old < m && m > peak) peak = m;
        else if (older <= old && old >= m) peak = old;
        older = old;
        old = m;
        return peak;
    }
};

constexpr unsigned DSP_ENVELOPE_FOLLOWER_BANDS = 3;

struct dsp_envelope_follower {
    dsp_state_variable_filter_t low{0.0f, 0.0f, 0.011306921f, 0.97776401f, 2.011307f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    dsp_state_variable_filter_t mid{0.0f, 0.0f, 0.12120319f, 0.7954839f, 2.1212032f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    dsp_peak_tracker_t peaks[DSP_ENVELOPE_FOLLOWER_BANDS]{};
    float fast[DSP_ENVELOPE_FOLLOWER_BANDS]{};
    float slow[DSP_ENVELOPE_FOLLOWER_BANDS]{};

    // One sample: returns the followed level (the root of the three fast
    // followers' sum) and writes the timbre, the high bands' share of the
    // slow followers, into `timbre` when it is given.
    float process_with_timbre(float in, float attack, float release, float* timbre);

    // The sum of the followed levels over a block, as process_with_timbre
    // gives them sample by sample. The slow followers only weigh the timbre,
    // so a block that needs no timbre leaves them alone.
    float process_block_sum(const float* in, size_t n, float attack, float release);
};
