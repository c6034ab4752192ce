// The physics modulators: a bouncing ball (its height), eight balls thrown in
// turn (the strength of their impacts) and a damped spring that follows a
// value source.
#pragma once

#include <cstdint>

#include "synth/mod/synth_dsp_mod.h"

struct synth_dsp_mod_ball_t {
    float height;
    float velocity;
    unsigned char bounced;
    unsigned char at_rest;

    // One step of gravity; returns true on a bounce.
    bool fall(float dt, float restitution);
};

class synth_dsp_mod_bouncing_ball final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    synth_dsp_mod_ball_t ball{0.0f, 0.0f, 0, 1};
    synth_dsp_mod_watch<1, 2> watch; // dt and restitution
    float dt = 0.0f, restitution = 0.0f;
};

class synth_dsp_mod_bouncing_balls final : public synth_dsp_mod {
public:
    static constexpr unsigned BALLS = 8;
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    // One step of every flying ball; true when any bounced, with the sum of
    // their new velocities.
    bool fall_all(float& sum);

    // The balls side by side, so that all eight fall in a few vector steps;
    // the flags are lane masks (all bits set = true). All start at rest.
    alignas(16) float height[BALLS] = {};
    alignas(16) float velocity[BALLS] = {};
    alignas(16) int32_t bounced[BALLS] = {};
    alignas(16) int32_t at_rest[BALLS] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float level = 0.0f;
    uint64_t next_ball = 0;
    float last_impact_sum = 0.0f;
    unsigned char last_impact = 0;
    synth_dsp_mod_watch<1, 6> watch; // dt .. release
    float dt = 0.0f, restitution = 0.0f, fall = 0.0f;
};

class synth_dsp_mod_spring_damper final : public synth_dsp_mod {
public:
    void process(synth_dsp_mod_process_param_t& p) override;

private:
    float position = 0.0f;
    float previous_position = 0.0f;
    float previous_input = 0.0f;
    float input_before = 0.0f;
    unsigned char source = 0;
    // Damping and stiffness bytes and the factors read for them.
    synth_dsp_mod_watch<2, 2> watch;
    float stiffness = 0.0f;
    float damping = 0.0f;
};
