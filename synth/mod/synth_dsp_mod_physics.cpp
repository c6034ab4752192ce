/*
 * Simulates falling balls and a spring, advancing one step per process call, so speeds are
 * measured in chunks. The parameter bytes are turned into step factors only when a watch reports a
 * change, while triggers and sources are read as they come. The single ball uses a scalar step,
 * and the group of balls uses a vector form of the same rules, so a change to one must be made in
 * the other. Impacts of the group pass through last_impact and last_impact_sum to the next call,
 * which turns them into a trigger and a decaying level.
 */
#include "synth/mod/synth_dsp_mod_physics.h"

#include <cstring>

#include "synth/tables/dsp_physics_tables.h"
#include "synth/tables/dsp_smoother_tables.h"

namespace {

enum : unsigned {
    BALL_DT = 1,
    BALL_RESTITUTION = 2,
    BALL_TRIGGER = 3,
    BALL_HEIGHT = 4,
    BALL_FORCE = 5,
    BALL_TRIG_OUT = 6,
    BALLS_RELEASE = 6,
    BALLS_TRIG_OUT = 7,
};
enum : unsigned { SPRING_INPUT = 1, SPRING_DAMPING = 2, SPRING_STIFFNESS = 3 };

constexpr float BALL_GROUND = 0.001f;
constexpr float BALL_FORCE_PER_STEP = 0.011015625f;
constexpr float BALL_FORCE_TOP = 1.41f;
constexpr float SPRING_MOMENTUM = 0.99548f;
constexpr float RELEASE_PER_STEP = 0.9921875f;

float clamp01(float x) {
    // The negated test also sends NaN to 0.
    if (!(x > 0.0f)) return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

// The top value is set apart to reach 1.41 exactly: 126 gives about 1.388, and 127 by the factor
// alone would stop near 1.399.
float launch_velocity(float force) { return force < 127.0f ? force * BALL_FORCE_PER_STEP : BALL_FORCE_TOP; }

using ball_v4 = float __attribute__((vector_size(16)));
using ball_mask_v4 = int32_t __attribute__((vector_size(16)));

// Picks bits, not numbers, so a mask lane must be all ones or all zeros; a lane holding 1 would
// mix the two floats.
ball_v4 ball_select(ball_mask_v4 mask, ball_v4 yes, ball_v4 no) {
    return reinterpret_cast<ball_v4>((mask & reinterpret_cast<ball_mask_v4>(yes)) |
                                     (~mask & reinterpret_cast<ball_mask_v4>(no)));
}

} // namespace

// Velocity changes first and the new velocity moves the height. From height 0.5 at velocity 0 with
// dt 0.01, velocity becomes -0.01 and height 0.4999.
bool synth_dsp_mod_ball_t::fall(float dt, float restitution) {
    velocity -= dt;
    height += velocity * dt;
    if (height >= BALL_GROUND) {
        bounced = 0;
        return false;
    }
    // Two bounces in consecutive chunks: too little height left to fly.
    height = 0.0f;
    // A ball arriving at -0.5 with restitution 0.8 leaves at 0.4.
    velocity *= -restitution;
    if (bounced != 0) at_rest = 1;
    bounced = 1;
    return true;
}

void synth_dsp_mod_bouncing_ball::process(synth_dsp_mod_process_param_t& p) {
    const bool fired = synth_dsp_mod_trigger(p, BALL_TRIGGER);
    if (!fired && ball.at_rest != 0) {
        p.output = 0.0f;
        return;
    }
    if (fired) {
        // A drop height of 0 throws the ball from where it is.
        const float drop = synth_dsp_mod_unit(p, BALL_HEIGHT);
        if (drop > 0.0f) ball.height = drop;
        ball.velocity = launch_velocity(synth_dsp_mod_value(p, BALL_FORCE));
        // Clearing the flag keeps the first contact after a throw from counting as the second
        // bounce in a row, which would stop the ball at once.
        ball.bounced = 0;
        ball.at_rest = 0;
    }
    if (watch.changed(p.bytes)) {
        dt = dsp_bouncing_ball_dt(synth_dsp_mod_value(p, BALL_DT));
        restitution = dsp_bouncing_ball_restitution(synth_dsp_mod_value(p, BALL_RESTITUTION));
    }
    // The output is the height before this step, so a fresh drop height is heard in full for one
    // chunk.
    const float old_height = ball.height;
    if (ball.fall(dt, restitution)) synth_dsp_mod_fire(p.bytes[BALL_TRIG_OUT], p.trigger_flags);
    p.output = clamp01(old_height);
}

// Inline: the call would cost as much as the step itself.
__attribute__((always_inline)) inline bool synth_dsp_mod_bouncing_balls::fall_all(float& sum) {
    // synth_dsp_mod_ball_t::fall for every ball that flies, masks instead of
    // branches; a resting ball keeps everything it has.
    static_assert(BALLS % 4 == 0);
    const ball_v4 step = {dt, dt, dt, dt};
    const ball_v4 bounce = {-restitution, -restitution, -restitution, -restitution};
    const ball_v4 ground = {BALL_GROUND, BALL_GROUND, BALL_GROUND, BALL_GROUND};
    const ball_v4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    alignas(16) float hit_velocity[BALLS];
    ball_mask_v4 any_hit = {0, 0, 0, 0};
    for (unsigned b = 0; b < BALLS; b += 4) {
        ball_v4 h, v;
        ball_mask_v4 was_bounced, resting;
        std::memcpy(&h, height + b, sizeof h);
        std::memcpy(&v, velocity + b, sizeof v);
        std::memcpy(&was_bounced, bounced + b, sizeof was_bounced);
        std::memcpy(&resting, at_rest + b, sizeof resting);
        const ball_mask_v4 flying = ~resting;
        const ball_v4 v1 = v - step;
        const ball_v4 h1 = h + v1 * step;
        // Negating the comparison matches the scalar code, where whatever fails the ground test is
        // a bounce, NaN included. The flying mask keeps resting balls from being hit.
        const ball_mask_v4 hit = ~(h1 >= ground) & flying;
        const ball_v4 v2 = ball_select(hit, v1 * bounce, v1);
        const ball_v4 h2 = ball_select(hit, zero, h1);
        h = ball_select(flying, h2, h);
        v = ball_select(flying, v2, v);
        // Two bounces in consecutive chunks bring a ball to rest.
        const ball_mask_v4 now_resting = resting | (hit & was_bounced);
        // A flying ball that misses the ground loses its flag, a resting one keeps it. This needs
        // the old resting mask, so it must come before the next assignment.
        was_bounced = hit | (resting & was_bounced);
        resting = now_resting;
        std::memcpy(height + b, &h, sizeof h);
        std::memcpy(velocity + b, &v, sizeof v);
        std::memcpy(bounced + b, &was_bounced, sizeof was_bounced);
        std::memcpy(at_rest + b, &resting, sizeof resting);
        // Lanes without a hit hold 0, so the sum takes in impacts only.
        const ball_v4 hv = ball_select(hit, v2, zero);
        std::memcpy(hit_velocity + b, &hv, sizeof hv);
        any_hit |= hit;
    }
    // Summed in ball order, as one ball after the other would sum them.
    sum = 0.0f;
    for (unsigned b = 0; b < BALLS; ++b) sum += hit_velocity[b];
    return (any_hit[0] | any_hit[1] | any_hit[2] | any_hit[3]) != 0;
}

void synth_dsp_mod_bouncing_balls::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) {
        dt = dsp_bouncing_ball_dt(synth_dsp_mod_value(p, BALL_DT));
        restitution = dsp_bouncing_ball_restitution(synth_dsp_mod_value(p, BALL_RESTITUTION));
        // The top release value reads the very end of the table, which the scaling alone would not
        // reach.
        const float v = synth_dsp_mod_value(p, BALLS_RELEASE);
        fall = dsp_table_read(dsp_smoother_table_exponential_time_constant,
                              v < 127.0f ? v * RELEASE_PER_STEP : DSP_SMOOTHER_POSITION_MAX);
    }
    if (synth_dsp_mod_trigger(p, BALL_TRIGGER)) {
        // Balls are taken in turn, so a ninth throw reuses ball 0 even if it is still flying.
        const uint64_t k = next_ball;
        const float drop = synth_dsp_mod_unit(p, BALL_HEIGHT);
        if (drop > 0.0f) height[k] = drop;
        velocity[k] = launch_velocity(synth_dsp_mod_value(p, BALL_FORCE));
        bounced[k] = 0;
        at_rest[k] = 0;
        next_ball = (next_ball + 1) % BALLS;
    }
    // Last call's impact is reported now, in the same chunk as the level's jump; last_impact must
    // not be overwritten before both have read it.
    if (last_impact != 0) synth_dsp_mod_fire(p.bytes[BALLS_TRIG_OUT], p.trigger_flags);

    bool impact = false;
    float sum = 0.0f;
    // With lane masks the AND stays -1 only while all balls rest, and then the vector step is
    // skipped.
    int32_t all_resting = -1;
    for (int32_t r : at_rest) all_resting &= r;
    if (all_resting == 0) impact = fall_all(sum);
    // The level drops to 0 in the chunk of the impact, so the next chunk's jump starts from
    // silence even if an earlier release was still sounding.
    if (impact) level = 0.0f;

    // An impact shows one chunk later as a jump to its strength, then falls
    // with the release time.
    const float target = last_impact != 0 ? clamp01(last_impact_sum) : 0.0f;
    // At or below the target the level jumps (the factor at time 0 is 0).
    const float c = level <= target ? dsp_smoother_table_exponential_time_constant[0] : fall;
    // With target 0 and factor 0.9, a level of 0.5 falls to 0.45, then to 0.405.
    level = (level - target) * c + target;
    p.output = level;
    last_impact = impact ? 1 : 0;
    last_impact_sum = sum;
}

void synth_dsp_mod_spring_damper::process(synth_dsp_mod_process_param_t& p) {
    const unsigned char index = p.bytes[SPRING_INPUT];
    const float u = synth_dsp_mod_value_source(p, SPRING_INPUT);
    // A new source is taken up where it stands, without a swing.
    if (index != source) {
        source = index;
        // Equal positions mean no momentum and an input equal to the position means no pull, so
        // the spring starts still.
        position = previous_position = previous_input = input_before = u;
    }
    if (watch.changed(p.bytes)) {
        stiffness = dsp_spring_damper_stiffness(synth_dsp_mod_value(p, SPRING_STIFFNESS));
        damping = dsp_spring_damper_damping(synth_dsp_mod_value(p, SPRING_DAMPING));
    }
    const float x = position;
    // The last movement and the pull toward the previous chunk's input are added, then both shrink
    // by the damping. From rest at 0 with input 1, stiffness 0.1 and damping 0.2, the first step
    // is 0.8 * 0.1 = 0.08.
    const float next =
        x + (1.0f - damping) * (SPRING_MOMENTUM * (x - previous_position) + stiffness * (previous_input - x));
    previous_position = x;
    position = next;
    input_before = previous_input;
    previous_input = u;
    // Only the output is limited; the stored position may overshoot 1 and swing back on its own.
    p.output = clamp01(position);
}
