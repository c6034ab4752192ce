#include "synth/mod/synth_dsp_mod_physics.h"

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
    if (!(x > 0.0f)) return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

float launch_velocity(float force) { return force < 127.0f ? force * BALL_FORCE_PER_STEP : BALL_FORCE_TOP; }

} // namespace

bool synth_dsp_mod_ball_t::fall(float dt, float restitution) {
    velocity -= dt;
    height += velocity * dt;
    if (height >= BALL_GROUND) {
        bounced = 0;
        return false;
    }
    // Two bounces in consecutive chunks: too little height left to fly.
    height = 0.0f;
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
        ball.bounced = 0;
        ball.at_rest = 0;
    }
    if (watch.changed(p.bytes)) {
        dt = dsp_bouncing_ball_dt(synth_dsp_mod_value(p, BALL_DT));
        restitution = dsp_bouncing_ball_restitution(synth_dsp_mod_value(p, BALL_RESTITUTION));
    }
    const float old_height = ball.height;
    if (ball.fall(dt, restitution)) synth_dsp_mod_fire(p.bytes[BALL_TRIG_OUT], p.trigger_flags);
    p.output = clamp01(old_height);
}

void synth_dsp_mod_bouncing_balls::process(synth_dsp_mod_process_param_t& p) {
    if (watch.changed(p.bytes)) {
        dt = dsp_bouncing_ball_dt(synth_dsp_mod_value(p, BALL_DT));
        restitution = dsp_bouncing_ball_restitution(synth_dsp_mod_value(p, BALL_RESTITUTION));
        const float v = synth_dsp_mod_value(p, BALLS_RELEASE);
        fall = dsp_table_read(dsp_smoother_table_exponential_time_constant,
                              v < 127.0f ? v * RELEASE_PER_STEP : DSP_SMOOTHER_POSITION_MAX);
    }
    if (synth_dsp_mod_trigger(p, BALL_TRIGGER)) {
        synth_dsp_mod_ball_t& ball = balls[next_ball];
        const float drop = synth_dsp_mod_unit(p, BALL_HEIGHT);
        if (drop > 0.0f) ball.height = drop;
        ball.velocity = launch_velocity(synth_dsp_mod_value(p, BALL_FORCE));
        ball.bounced = 0;
        ball.at_rest = 0;
        next_ball = (next_ball + 1) % BALLS;
    }
    if (last_impact != 0) synth_dsp_mod_fire(p.bytes[BALLS_TRIG_OUT], p.trigger_flags);

    bool impact = false;
    float sum = 0.0f;
    for (synth_dsp_mod_ball_t& ball : balls) {
        if (ball.at_rest != 0) continue;
        if (ball.fall(dt, restitution)) {
            impact = true;
            sum += ball.velocity;
        }
    }
    if (impact) level = 0.0f;

    // An impact shows one chunk later as a jump to its strength, then falls
    // with the release time.
    const float target = last_impact != 0 ? clamp01(last_impact_sum) : 0.0f;
    // At or below the target the level jumps (the factor at time 0 is 0).
    const float c = level <= target ? dsp_smoother_table_exponential_time_constant[0] : fall;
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
        position = previous_position = previous_input = input_before = u;
    }
    if (watch.changed(p.bytes)) {
        stiffness = dsp_spring_damper_stiffness(synth_dsp_mod_value(p, SPRING_STIFFNESS));
        damping = dsp_spring_damper_damping(synth_dsp_mod_value(p, SPRING_DAMPING));
    }
    const float x = position;
    const float next =
        x + (1.0f - damping) * (SPRING_MOMENTUM * (x - previous_position) + stiffness * (previous_input - x));
    previous_position = x;
    position = next;
    input_before = previous_input;
    previous_input = u;
    p.output = clamp01(position);
}
