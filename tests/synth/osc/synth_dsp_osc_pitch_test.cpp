#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "synth/osc/synth_dsp_osc.h"
#include "osc_rig.h"

namespace {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr unsigned char MAPPED = 0x80;

// The pitch sources of a voice, each a different note so that a wrong pick
// shows.
struct pitch_fixture {
    std::unique_ptr<osc_rig> rig = make_osc_rig(34);
    // 32 mapping results followed by poison, so that a reader that strays
    // past the results reads a value no valid byte could give.
    float mapping[128];

    pitch_fixture() {
        for (unsigned k = 0; k < SYNTH_DSP_OSC_PITCH_SOURCES; ++k) rig->pitch[k] = 60.0f + 2.0f * float(k);
        for (float& m : mapping) m = 99.0f;
        for (unsigned k = 0; k < SYNTH_MAPPING_RESULTS; ++k) mapping[k] = 0.0f;
        rig->record.mapping_results = mapping;
    }
    float note(unsigned char source, unsigned char semitone, unsigned char fine) {
        rig->bytes[SYNTH_DSP_OSC_BYTE_PITCH_SOURCE] = source;
        rig->bytes[SYNTH_DSP_OSC_BYTE_SEMITONE] = semitone;
        rig->bytes[SYNTH_DSP_OSC_BYTE_FINE] = fine;
        return synth_dsp_osc_note(rig->record);
    }
};

} // namespace

TEST(SynthDspOscPitch, DecodesSourceSemitoneAndFine) {
    struct pitch_case {
        unsigned char source, semitone, fine;
        float note;
    };
    const pitch_case cases[] = {
        {0, 64, 64, 60.0f},        // centred bytes leave the source alone
        {3, 64, 64, 66.0f},        // source 3
        {9, 64, 64, 78.0f},        // the last source
        {10, 64, 64, 60.0f},       // past the sources: source 0
        {200, 64, 64, 60.0f},
        {255, 64, 64, 60.0f},
        {0, 64, 127, 61.0f},       // fine 127 adds exactly one semitone
        {0, 64, 0, 59.0f},         // fine 0 takes one away
        {0, 64, 96, 60.5f},
        {0, 64, 126, 60.96875f},
        {0, 76, 64, 72.0f},        // an octave up
        {0, 52, 64, 48.0f},
        {9, 127, 127, 127.0f},     // 78 + 63 + 1 is past the top: note 127
        {0, 0, 0, 1.0f},           // 60 - 64 - 1 is below the bottom: note 1
        {0, 5, 64, 1.0f},
    };
    for (const pitch_case& c : cases) {
        pitch_fixture f;
        EXPECT_FLOAT_EQ(f.note(c.source, c.semitone, c.fine), c.note)
            << "source " << int(c.source) << " semitone " << int(c.semitone) << " fine " << int(c.fine);
    }
}

// Mapped pitch bytes read the mapping result clamped to 0..127; a byte that
// names a result past the 32 reads 0, never the memory beside the results.
TEST(SynthDspOscPitch, MappedBytesReadClampedResults) {
    struct mapped_case {
        unsigned char semitone, fine;
        float result; // stored in the result the mapped byte names
        float note;
    };
    const mapped_case cases[] = {
        {MAPPED | 5, 64, 70.25f, 66.25f},
        {MAPPED | 5, 64, -3.0f, 1.0f},      // reads 0: 60 - 64
        {MAPPED | 5, 64, 1000.0f, 123.0f},  // reads 127
        {MAPPED | 5, 64, NAN_F, 1.0f},      // reads 0
        {MAPPED | 31, 64, 76.0f, 72.0f},    // the last result
        {64, MAPPED | 7, 127.0f, 61.0f},
        {64, MAPPED | 7, 300.0f, 61.0f},
        {64, MAPPED | 7, -300.0f, 59.0f},
        {64, MAPPED | 7, 32.0f, 59.5f},
    };
    for (const mapped_case& c : cases) {
        pitch_fixture f;
        const unsigned char mapped = (c.semitone & MAPPED) ? c.semitone : c.fine;
        f.mapping[mapped & 0x7F] = c.result;
        EXPECT_FLOAT_EQ(f.note(0, c.semitone, c.fine), c.note)
            << "semitone " << int(c.semitone) << " fine " << int(c.fine) << " result " << c.result;
    }
    // Bytes naming results 32..127 (only a faulty graph writes them): the
    // poison of 99 beside the results would play note 95 or 127.
    for (unsigned index = SYNTH_MAPPING_RESULTS; index < 128; ++index) {
        pitch_fixture f;
        f.rig->pitch[0] = 100.0f;
        EXPECT_FLOAT_EQ(f.note(0, static_cast<unsigned char>(MAPPED | index), 64), 36.0f) << "index " << index;
    }
}

// A replicant's own pitch bytes set its pitch; the slot bytes it plays
// with are its source's.
TEST(SynthDspOscPitch, ReplicantBytesSetThePitch) {
    pitch_fixture f;
    f.rig->replicant[SYNTH_DSP_OSC_BYTE_PITCH_SOURCE] = 2;
    f.rig->replicant[SYNTH_DSP_OSC_BYTE_SEMITONE] = 65;
    f.rig->replicant[SYNTH_DSP_OSC_BYTE_FINE] = 127;
    f.rig->record.replicant_bytes = f.rig->replicant;
    EXPECT_FLOAT_EQ(f.note(0, 100, 0), 64.0f + 1.0f + 1.0f);
}

// A source pitch that is not a number plays the lowest note rather than
// poisoning the phase.
TEST(SynthDspOscPitch, WildSourcePitchStaysInRange) {
    for (float pitch : {NAN_F, -1e30f, 1e30f, std::numeric_limits<float>::infinity()}) {
        pitch_fixture f;
        f.rig->pitch[0] = pitch;
        const float note = f.note(0, 64, 64);
        EXPECT_GE(note, 1.0f) << pitch;
        EXPECT_LE(note, 127.0f) << pitch;
    }
}

// The tuning table, when given, maps the note by linear interpolation between
// neighbouring entries; notes past either end read the end entry.
TEST(SynthDspOscPitch, TuningTableInterpolatesAndStaysInside) {
    tuning_table_t quarter_up = tuning_table_identity();
    for (unsigned k = 0; k < TUNING_NOTES; ++k) quarter_up.fraction[k] = TUNING_FRACTION_STEPS / 4;
    tuning_table_t stretched = tuning_table_identity(); // two semitones per key above 64
    for (unsigned k = 64; k < TUNING_NOTES; ++k) {
        const unsigned s = 64 + 2 * (k - 64);
        stretched.semitone[k] = static_cast<unsigned char>(s > 127 ? 127 : s);
    }
    struct tuning_case {
        const tuning_table_t* table;
        float pitch;
        unsigned char semitone;
        float note;
    };
    const tuning_table_t identity = tuning_table_identity();
    const tuning_case cases[] = {
        {&identity, 60.4f, 64, 60.4f},
        {&quarter_up, 60.0f, 64, 60.25f},
        {&quarter_up, 60.5f, 64, 60.75f},
        {&stretched, 66.5f, 64, 69.0f},   // between 68 and 70
        {&stretched, 126.5f, 64, 127.0f}, // both entries hold 127
        {&stretched, 127.0f, 127, 127.0f}, // note 190: past the table, reads its last entry
        {&quarter_up, 120.0f, 127, 127.0f}, // note 183: 127.25, then clamped
        {&quarter_up, 10.0f, 0, 1.0f},     // note -54: reads entry 0 (0.25), then clamped
    };
    for (const tuning_case& c : cases) {
        pitch_fixture f;
        f.rig->pitch[0] = c.pitch;
        f.rig->record.tuning = c.table;
        EXPECT_NEAR(f.note(0, c.semitone, 64), c.note, 1e-4) << "pitch " << c.pitch << " semitone " << int(c.semitone);
    }
}

// The increment the models play is the tables' cycles per sample.
TEST(SynthDspOscPitch, IncrementIsCyclesPerSample) {
    pitch_fixture f;
    f.rig->pitch[0] = 69.0f;
    f.note(0, 64, 64);
    EXPECT_NEAR(synth_dsp_osc_increment(f.rig->record), 440.0 / 48000.0, 1e-9);
    f.note(0, 76, 64);
    EXPECT_NEAR(synth_dsp_osc_increment(f.rig->record), 880.0 / 48000.0, 1e-8);
}

// Model parameters read as unit values: 127 is exactly 1, 126 is 126/128;
// mapped bytes read the result clamped to 0..127 first.
TEST(SynthDspOscPitch, ModelParametersReadAsUnitValues) {
    struct unit_case {
        unsigned char byte;
        float result; // in mapping result 3, for mapped bytes
        float unit;
    };
    const unit_case cases[] = {
        {0, 0.0f, 0.0f},          {64, 0.0f, 0.5f},          {126, 0.0f, 0.984375f},
        {127, 0.0f, 1.0f},        {MAPPED | 3, 127.0f, 1.0f}, {MAPPED | 3, 500.0f, 1.0f},
        {MAPPED | 3, -2.0f, 0.0f}, {MAPPED | 3, 32.0f, 0.25f}, {MAPPED | 3, NAN_F, 0.0f},
        {MAPPED | 90, 0.0f, 0.0f}, // past the results
    };
    for (const unit_case& c : cases) {
        pitch_fixture f;
        f.mapping[3] = c.result;
        f.rig->bytes[SYNTH_DSP_OSC_BYTE_PARAM] = c.byte;
        EXPECT_FLOAT_EQ(synth_dsp_osc_unit(f.rig->record, SYNTH_DSP_OSC_BYTE_PARAM), c.unit)
            << "byte " << int(c.byte) << " result " << c.result;
    }
}

// A "Trigger" byte fires on the slot's start, and on the named trigger
// source's flag when the byte is a trigger source (0..25).
TEST(SynthDspOscPitch, TriggerByteFiresOnStartOrItsFlag) {
    struct trigger_case {
        bool start;
        unsigned char byte;
        int flag; // trigger source whose flag is set, -1 for none
        bool fires;
    };
    const trigger_case cases[] = {
        {true, 200, -1, true}, {false, 3, 3, true},  {false, 3, 4, false}, {false, 25, 25, true},
        {false, 26, -1, false}, {false, 127, -1, false}, {false, 0, -1, false}, {false, 0, 0, true},
    };
    for (const trigger_case& c : cases) {
        pitch_fixture f;
        f.rig->record.start = c.start;
        if (c.flag >= 0) f.rig->triggers[c.flag] = 1;
        EXPECT_EQ(synth_dsp_osc_triggered(f.rig->record, c.byte), c.fires)
            << "start " << c.start << " byte " << int(c.byte) << " flag " << c.flag;
    }
}
