/*
 * Renders four kinds of oscillator from one bank of byte waves: two controls become wave numbers
 * and 16-bit blend fractions, and a 32-bit phase, whose top seven bits pick the step in the wave,
 * reads the blend. The synth_dsp_osc classes turn parameters into kernel fields, which must be set
 * before the kernel's process runs. Three kernels mix their waves once into a cache and rebuild it
 * only when a key packed from the controls changes. The WLIN kernel can also fade between waves
 * inside a block, so it has a direct path and a prepared one. Phases carry over from block to
 * block.
 */
#include "synth/osc/macro/synth_dsp_osc_artin_wavetable.h"

// clang-format off
const uint8_t dsp_artin_wtbl_definition[DSP_ARTIN_WTBL_TABLES][DSP_ARTIN_WTBL_RECORD] = {
    {16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15},
    {16, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 31},
    {16, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 47},
    {16, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 63},
    {16, 64, 65, 66, 67, 68, 68, 69, 70, 71, 72, 73, 73, 74, 75, 75, 76, 76},
    {16, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 92},
    {16, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 108},
    {16, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 124},
    {16, 125, 126, 127, 128, 129, 130, 131, 132, 132, 132, 132, 132, 132, 132, 132, 132, 132},
    {16, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 144, 144, 145, 145, 145},
    {16, 146, 147, 148, 149, 150, 151, 151, 151, 152, 152, 152, 152, 153, 153, 153, 153, 153},
    {8, 154, 154, 154, 154, 154, 154, 155, 156, 156, 0, 0, 0, 0, 0, 0, 0, 0},
    {16, 176, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 171},
    {16, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 187},
    {16, 176, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 202},
    {16, 203, 205, 204, 205, 212, 206, 207, 208, 208, 209, 210, 210, 211, 211, 212, 212, 212},
    {8, 213, 213, 213, 214, 215, 216, 217, 218, 219, 0, 0, 0, 0, 0, 0, 0, 0},
    {16, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 235},
    {16, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 251},
    {4, 252, 253, 254, 255, 254, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Read at x * 16 + y.
const uint8_t dsp_artin_wavetable_map[256] = {
    176, 255, 202, 193, 121, 122, 124, 123, 95, 197, 3, 8, 9, 35, 34, 32,
    177, 30, 201, 185, 186, 83, 80, 54, 195, 196, 42, 41, 36, 37, 38, 33,
    178, 31, 199, 184, 165, 82, 79, 86, 78, 45, 46, 47, 43, 44, 40, 39,
    192, 198, 200, 183, 164, 81, 25, 26, 126, 125, 0, 1, 2, 6, 23, 22,
    191, 179, 227, 228, 166, 84, 85, 14, 127, 128, 129, 130, 131, 132, 7, 209,
    190, 134, 226, 229, 253, 204, 55, 12, 15, 10, 11, 163, 162, 167, 171, 208,
    189, 133, 225, 230, 254, 216, 215, 214, 157, 158, 159, 160, 161, 168, 169, 170,
    174, 234, 233, 231, 218, 217, 206, 205, 213, 56, 244, 242, 116, 115, 114, 243,
    188, 235, 238, 232, 219, 207, 210, 211, 194, 145, 203, 245, 111, 112, 113, 108,
    63, 27, 156, 237, 5, 149, 148, 246, 143, 144, 212, 52, 110, 109, 104, 172,
    187, 28, 17, 236, 120, 150, 147, 50, 142, 141, 62, 60, 59, 102, 103, 57,
    182, 29, 13, 239, 119, 151, 135, 138, 139, 140, 248, 99, 98, 100, 101, 61,
    21, 19, 4, 240, 118, 152, 136, 137, 250, 251, 249, 247, 96, 53, 105, 106,
    175, 24, 16, 241, 117, 153, 154, 155, 146, 51, 94, 93, 49, 97, 58, 107,
    181, 252, 18, 220, 221, 64, 89, 90, 92, 91, 88, 87, 65, 66, 67, 68,
    173, 20, 224, 223, 222, 48, 180, 77, 76, 75, 74, 73, 72, 71, 70, 69,
};

// Indexed by the top six bits of a 16-bit position, so 64 entries cover the whole range and no
// guard entry is needed.
const uint8_t dsp_artin_wlin_line[DSP_ARTIN_WLIN_WAVES] = {
    187, 179, 154, 155, 135, 134, 137, 19, 24, 3, 8, 66, 79, 25, 180, 174, 64, 127, 198, 15, 10, 7, 11, 0, 191, 192, 115, 238, 237, 236, 241, 47, 70, 76, 235, 26, 133, 208, 34, 175, 183, 146, 147, 148, 150, 151, 152, 153, 117, 138, 32, 33, 35, 125, 199, 201, 30, 31, 193, 27, 29, 21, 18, 182};

// Thirty-three entries bound 32 morph segments, so the last segment still has a wave to blend
// towards.
const uint8_t dsp_artin_wtx4_line[DSP_ARTIN_WTX4_WAVES] = {
    157, 161, 171, 188, 189, 191, 192, 193, 196, 198, 201, 234, 232, 229, 226, 224, 1, 2, 3, 4, 5, 8, 12, 32, 36, 42, 47, 252, 254, 141, 139, 135, 174};

// Pitch offsets (1/128 semitone) of voices 2, 3 and 4.
const int16_t dsp_artin_wtx4_chords[DSP_ARTIN_WTX4_CHORDS][3] = {
    {2, 4, 6}, {16, 32, 48}, {256, 896, 1536}, {384, 896, 1280}, {384, 896, 1536}, {384, 896, 1792}, {384, 896, 2176}, {896, 1536, 2432}, {896, 1539, 2437}, {512, 896, 2176}, {512, 896, 1792}, {512, 896, 1536}, {512, 896, 1408}, {640, 896, 1536}, {4, 896, 1536}, {4, 1540, 1536}, {4, 1540, 1536}};
// clang-format on

namespace {

constexpr unsigned BYTE_A = SYNTH_DSP_OSC_BYTE_PARAM;
constexpr unsigned BYTE_B = SYNTH_DSP_OSC_BYTE_PARAM + 1;
constexpr int32_t TABLE_HYSTERESIS = 64; // a quarter of a byte step
// Masks for the wave index: clearing one bit holds a value for two of the 128 steps, clearing
// three bits holds it for eight, which leaves 16 values per cycle.
constexpr uint32_t STEP_FINE = ~1u, STEP_COARSE = ~7u;
// Two reads per sample make 96 reads, and 96 * 682 = 65472, so the fade nearly completes in a
// chunk without overflowing its 16-bit fraction.
constexpr uint32_t READ_RAMP = 682;      // per read of a 48-sample chunk

inline int32_t fade(int32_t a, int32_t b, uint32_t c) { return dsp_artin_crossfade(a, b, c); }

} // namespace

// ---- WTBL ----

void dsp_artin_wtbl::set_table(int32_t c) {
    // The distance is measured from the last accepted control, not the last one seen, so a slow
    // drift still adds up to a change while jitter at a border does not flip the table. Control
    // 1638 selects table 0 and 1639 selects table 1, yet a move between the two changes nothing.
    const int32_t moved = c > control ? c - control : control - c;
    if (moved > TABLE_HYSTERESIS) {
        control = c;
        table = dsp_artin_wtbl_index(c);
    }
}

void dsp_artin_wtbl::process(float* __restrict out, size_t count, float increment) {
    const uint8_t* d = dsp_artin_wtbl_definition[table];
    // The integer part is the segment and the low 16 bits are the blend. With 16 segments and a
    // sweep of 65534 the product is 1048544, which is segment 15 with fraction 65504, so 2 +
    // segment reaches at most entry 17, the last of the record. A sweep above 65535 would run past
    // it.
    const uint32_t beta = uint32_t(d[0]) * sweep;
    const uint32_t segment = beta >> 16, c = beta & 65535u;
    // The fraction fits below bit 20 and the segment below bit 40, so the fields cannot overlap.
    // Whatever shapes the blend has to be in the key, or a stale wave would be played.
    if (!cache.fresh(uint64_t(table) << 40 | uint64_t(segment) << 20 | c))
        cache.wave.set(dsp_artin_wave(d[1 + segment]), dsp_artin_wave(d[2 + segment]), c, 0.5f);
    const dsp_artin_wave_blend& wave = cache.wave;
    const uint32_t i = dsp_artin_fix(increment);
    uint32_t ph = phase;
    for (size_t n = 0; n < count; ++n) {
        // Two evenly spaced reads, each at gain 0.5, are averaged into one sample. An odd lowest
        // bit of the increment is dropped to keep the spacing equal: i = 7 reads at +3 and +6.
        const uint32_t half = ph + i / 2;
        ph += 2 * (i >> 1);
        out[n] = wave.read(half) + wave.read(ph);
    }
    phase = ph;
}

void synth_dsp_osc_artin_wtbl::process(synth_dsp_osc_process_param_t& p) {
    // Doubling brings the 15-bit control to the 16-bit range the kernel multiplies by: 32767
    // becomes 65534, which keeps the segment below the record's count.
    kernel_.sweep = uint32_t(2 * dsp_artin_q15(sweep_.unit(p, BYTE_A)));
    kernel_.set_table(dsp_artin_wtbl_control(synth_dsp_osc_value(p, BYTE_B)));
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p));
}

// ---- WMAP ----

void dsp_artin_wmap::process(float* __restrict out, size_t count, float increment) {
    // x and y must not exceed 14, because the far corner is base + 17: for x = y = 14 that is 238
    // + 17 = 255, the last map entry.
    const unsigned base = 16 * x + y;
    // The four corners in one wave, at half level as the two-way crossfade has it.
    if (!cache.fresh(uint64_t(base) << 40 | uint64_t(y_fraction) << 20 | x_fraction))
        cache.wave.set4(dsp_artin_wave(dsp_artin_wavetable_map[base]), dsp_artin_wave(dsp_artin_wavetable_map[base + 1]),
                        dsp_artin_wave(dsp_artin_wavetable_map[base + 16]),
                        dsp_artin_wave(dsp_artin_wavetable_map[base + 17]), y_fraction, x_fraction, 0.5f);
    const dsp_artin_wave_blend& wave = cache.wave;
    const uint32_t i = dsp_artin_fix(increment) & ~1u;
    uint32_t ph = phase;
    for (size_t n = 0; n < count; ++n) {
        ph += i;
        out[n] = wave.read(ph);
    }
    phase = ph;
}

void synth_dsp_osc_artin_wmap::process(synth_dsp_osc_process_param_t& p) {
    // Sixteen map points have fifteen cells between them. Full scale, 32767 * 15 = 491505, shifts
    // down to cell 14, so the neighbour at + 1 is still in the map.
    const int32_t X = dsp_artin_q15(x_.unit(p, BYTE_A)) * 15;
    const int32_t Y = dsp_artin_q15(y_.unit(p, BYTE_B)) * 15;
    kernel_.x = unsigned(X >> 15);
    // Keeps the upper 11 of the 15 fraction bits and scales them to 16 bits: 16384 becomes 1024 *
    // 32 = 32768, one half. Moves smaller than a step leave the cache key unchanged.
    kernel_.x_fraction = uint32_t((X & 32767) >> 4) * 32;
    kernel_.y = unsigned(Y >> 15);
    kernel_.y_fraction = uint32_t((Y & 32767) >> 4) * 32;
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p));
}

// ---- WLIN ----

void dsp_artin_wlin::prepare(unsigned first, unsigned second, uint32_t fraction) {
    const uint8_t* w1 = dsp_artin_wave(first);
    const uint8_t* w2 = dsp_artin_wave(second);
    // Quality has four zones of 8192. The mask drops the zone number, so o climbs from 0 to almost
    // 1 within each: 4096 and 12288 both give 0.5.
    const float o = float((8 * quality) & 0xFFF8) * (1.0f / 65536.0f), r = 1.0f - o;
    const float u = float(fraction) * (1.0f / 65536.0f);
    // Half of 16-bit units: the two reads of a sample are averaged.
    constexpr float scale = 256.0f * DSP_ARTIN_OUTPUT_SCALE * 0.5f;
    moving = false;
    for (unsigned k = 0; k < DSP_ARTIN_WAVE_LENGTH; ++k) {
        const float a1 = (float(w1[k]) - 128.0f) * scale, a2 = (float(w2[k]) - 128.0f) * scale;
        // The slope of the last step reads one byte past the cycle, so a wave has to carry a byte
        // after its end.
        const float d1 = float(int(w1[k + 1]) - int(w1[k])) * scale, d2 = float(int(w2[k + 1]) - int(w2[k])) * scale;
        const float s2a = (float(w1[k & STEP_FINE]) - 128.0f) * scale, s2b = (float(w2[k & STEP_FINE]) - 128.0f) * scale;
        const float s8a = (float(w1[k & STEP_COARSE]) - 128.0f) * scale, s8b = (float(w2[k & STEP_COARSE]) - 128.0f) * scale;
        const float lin_u = a1 + (a2 - a1) * u, slope_u = d1 + (d2 - d1) * u;
        const float st2_u = s2a + (s2b - s2a) * u, st8_u = s8a + (s8b - s8a) * u;
        // Each zone starts with the mix the previous one ended on, so turning quality does not
        // jump. The first goes from steps of two to interpolation, both fading over the block; the
        // second to an interpolated blend fixed at u; the third to steps of two; the last to steps
        // of eight. Stepped parts have no slope and enter only pa and qa. These formulas must
        // match those of value in render_direct, or the sound would change once the controls hold.
        if (quality < 8192) {
            pa[k] = o * a1 + r * s2a, pb[k] = o * d1;
            qa[k] = o * (a2 - a1) + r * (s2b - s2a), qb[k] = o * (d2 - d1);
        } else if (quality < 16384) {
            pa[k] = o * lin_u + r * a1, pb[k] = o * slope_u + r * d1;
            qa[k] = r * (a2 - a1), qb[k] = r * (d2 - d1);
        } else if (quality < 24576) {
            pa[k] = o * st2_u + r * lin_u, pb[k] = r * slope_u;
            qa[k] = qb[k] = 0.0f;
        } else {
            pa[k] = o * st8_u + r * st2_u, pb[k] = 0.0f;
            qa[k] = qb[k] = 0.0f;
        }
        // Q stays zero when both waves are equal and in the two upper zones, and process then
        // leaves out the tau terms.
        moving = moving || qa[k] != 0.0f || qb[k] != 0.0f;
    }
}

void dsp_artin_wlin::render_direct(float* __restrict out, size_t count, uint32_t i, unsigned first, unsigned second,
                                   uint32_t u) {
    const uint8_t* w1 = dsp_artin_wave(first);
    const uint8_t* w2 = dsp_artin_wave(second);
    const int32_t q = quality;
    const int64_t o = (8 * q) & 0xFFF8;
    const auto lin = [&](uint32_t ph, uint32_t c) { return fade(dsp_artin_wave_read(w1, ph), dsp_artin_wave_read(w2, ph), c); };
    const auto stepped = [&](uint32_t ph, uint32_t c, uint32_t m) {
        return fade(dsp_artin_wave_read_stepped(w1, ph, m), dsp_artin_wave_read_stepped(w2, ph, m), c);
    };
    const auto blend = [o](int32_t a, int32_t b) { return int32_t((a * o + b * (65535 - o)) >> 16); };
    // Counts reads, not samples: each call of value uses the current fade and then advances it.
    uint32_t tau = 0;
    const auto value = [&](uint32_t ph) {
        int32_t v;
        if (q < 8192) v = blend(lin(ph, tau), stepped(ph, tau, STEP_FINE));
        else if (q < 16384) v = blend(lin(ph, u), lin(ph, tau));
        else if (q < 24576) v = blend(stepped(ph, u, STEP_FINE), lin(ph, u));
        else v = blend(stepped(ph, u, STEP_COARSE), stepped(ph, u, STEP_FINE));
        tau += READ_RAMP;
        return v;
    };
    for (size_t n = 0; n < count; ++n) {
        // The two calls need separate statements. Both advance tau, and inside one expression
        // their order would be unspecified.
        const int32_t v1 = value(phase);
        const int32_t v2 = value(phase + (i >> 1));
        phase += 2 * (i >> 1);
        out[n] = float((v1 + v2) >> 1) * DSP_ARTIN_OUTPUT_SCALE;
    }
}

void dsp_artin_wlin::process(float* __restrict out, size_t count, float increment, float position) {
    const int32_t z = int16_t(int32_t(position * 32767.0f));
    // A one-pole smoother that moves a quarter of the way towards 2 * z per block, so the position
    // spans 16 bits. From rest with z = 16384 it goes to 8192, then 14336. Rounding down lets a
    // rising position settle up to 3 below its target.
    const int32_t mixed = 3 * smoothed_position + 2 * z;
    // Has to be saved before the update below, since the fade starts where the last block ended.
    const int32_t earlier = previous_position;
    smoothed_position = mixed >> 2;
    // Stored at half scale, hence the shift by 9 instead of 10 when it is read. Both shifts give
    // the same index, so a block starts on the wave the previous one was heading for.
    previous_position = mixed >> 3;
    const unsigned second = dsp_artin_wlin_line[(smoothed_position >> 10) & 63];
    const unsigned first = dsp_artin_wlin_line[(earlier >> 9) & 63];
    // The ten bits below the wave index, widened to 16: a remainder of 512 gives 32768.
    const uint32_t u = uint32_t(smoothed_position << 6) & 65535u;
    const uint64_t k = uint64_t(first) << 48 | uint64_t(second) << 40 | uint64_t(u) << 20 | uint32_t(quality);
    const uint32_t i = dsp_artin_fix(increment);
    // While the controls move, the waves are read directly; once they hold
    // for a second block, P and Q are built and kept.
    if (k != key) {
        // A new key is only remembered at first and rendered directly, which spares building four
        // arrays for a setting that may last a single block.
        const bool held = k == candidate;
        candidate = k;
        if (!held) {
            render_direct(out, count, i, first, second, u);
            return;
        }
        key = k;
        prepare(first, second, u);
    }
    constexpr float FRACTION = 1.0f / 33554432.0f; // 2^-25: the phase below the wave step
    constexpr float READ_TIME = float(READ_RAMP) / 65536.0f;
    uint32_t ph = phase;
    const auto part = [](const float* a, const float* b, uint32_t at) {
        // The top seven bits give the step and the low 25 bits the place within it, so value plus
        // slope needs no second table read.
        const uint32_t s = at >> 25;
        return a[s] + b[s] * (float(int32_t(at & 0x1FFFFFFu)) * FRACTION);
    };
    if (moving) {
        float tau = 0.0f;
        for (size_t n = 0; n < count; ++n) {
            const uint32_t later = ph + (i >> 1);
            const float v1 = part(pa, pb, ph) + tau * part(qa, qb, ph);
            const float v2 = part(pa, pb, later) + (tau + READ_TIME) * part(qa, qb, later);
            tau += 2.0f * READ_TIME;
            ph += 2 * (i >> 1);
            out[n] = v1 + v2;
        }
    } else {
        for (size_t n = 0; n < count; ++n) {
            const uint32_t later = ph + (i >> 1);
            out[n] = part(pa, pb, ph) + part(pa, pb, later);
            ph += 2 * (i >> 1);
        }
    }
    // Both paths read first at the stored phase and advance it by the same amount, so changing
    // from one to the other does not break the waveform.
    phase = ph;
}

void synth_dsp_osc_artin_wlin::process(synth_dsp_osc_process_param_t& p) {
    const float position = position_.unit(p, BYTE_A);
    // Must precede the kernel call, because quality is part of its key.
    kernel_.quality = dsp_artin_q15(quality_.unit(p, BYTE_B));
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_increment(p), position);
}

// ---- WTx4 ----

void dsp_artin_wtx4::process(float* __restrict out, size_t count, float note) {
    const int32_t p = dsp_artin_pitch(note);
    if (!cache.fresh(uint64_t(uint32_t(morph))))
        cache.wave.set(dsp_artin_wave(dsp_artin_wtx4_line[unsigned(morph >> 10)]),
                       dsp_artin_wave(dsp_artin_wtx4_line[unsigned(morph >> 10) + 1]), uint32_t(morph << 6) & 65535u,
                       0.25f);
    const dsp_artin_wave_blend& wave = cache.wave;
    uint32_t inc[4];
    // The root has no offset and is limited only at the top; the other voices are held at both
    // ends after their offset is added.
    inc[0] = dsp_artin_increment(p < DSP_ARTIN_PITCH_TOP ? p : DSP_ARTIN_PITCH_TOP);
    for (unsigned v = 1; v < 4; ++v) {
        const int32_t a = dsp_artin_wtx4_chords[chord][v - 1];
        const int32_t b = dsp_artin_wtx4_chords[chord + 1][v - 1];
        // The cast keeps the product signed. A plain int times the unsigned fraction would turn a
        // falling offset into a huge positive one. Going from 16 to 256 at fraction 32768 gives 16
        // + 120 = 136.
        const int32_t offset = a + int32_t((int64_t(b - a) * chord_fraction) >> 16);
        inc[v] = dsp_artin_increment(dsp_artin_clamp(p + offset, DSP_ARTIN_PITCH_LOW, DSP_ARTIN_PITCH_TOP));
    }
    uint32_t ph[4] = {phase[0], phase[1], phase[2], phase[3]};
    for (size_t n = 0; n < count; ++n) {
        float sum = 0.0f;
        for (unsigned v = 0; v < 4; ++v) {
            ph[v] += inc[v];
            // The cached wave is scaled by 0.25, so four voices peaking together reach the level
            // of one.
            sum += wave.read(ph[v]);
        }
        out[n] = sum;
    }
    for (unsigned v = 0; v < 4; ++v) phase[v] = ph[v];
}

void synth_dsp_osc_artin_wtx4::process(synth_dsp_osc_process_param_t& p) {
    // Full scale 32767 gives wave index 31, and its neighbour 32 is the last entry of the line.
    kernel_.morph = dsp_artin_q15(morph_.unit(p, BYTE_A));
    const int32_t a = int32_t(chord_.unit(p, BYTE_B) * 32767.0f);
    // Sixteen zones of 2048: 32767 gives chord 15, so chord + 1 is still one of the 17 rows.
    kernel_.chord = unsigned(a >> 11);
    const int32_t r = a & 2047;
    // The chord holds over most of its zone and glides only through the middle 128 values: 960
    // gives 0, 1024 gives 32768, and from 1088 on the next chord is used.
    kernel_.chord_fraction = r < 960 ? 0u : (r >= 1088 ? 65535u : uint32_t(r - 960) * 512u);
    kernel_.process(p.output, SYNTH_CHUNK, synth_dsp_osc_note(p));
}
