/*
 * Checks the tables of the patch format's ordinal types, whose values carry two numbers: an order,
 * the index used in memory, and a uid, the byte kept in a stored patch. Two hand-written tables
 * drive much of this: ordinal_types holds a type's expected size and family, golden_uids the exact
 * id and uid at each order. Further tests tie the lists to the module tables, section slots and
 * event indexes, and the last ones run the formatter that turns a value source into text. The
 * tests share constant tables and pass no state to one another.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "patch/format/metapatch_format.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch.h"
#include "patch_offsets.h"

using namespace patch_offsets;

namespace {

// One row of hand-written expectations. The tests follow the type pointer to the real table and
// compare it with the other fields.
struct ordinal_case {
    const metapatch_type_t* type;
    // Repeats the id that the table itself carries, so a row pointing at the wrong table fails. It
    // also labels failures through SCOPED_TRACE.
    const char* id;
    // Valid orders run from 0 to count - 1, so 61 for osc_type means orders 0 to 60. Adding a
    // value to a type means raising this number and extending its text in golden_uids.
    unsigned count;
    unsigned char sub_kind;
};

// Every ordinal value type, with the number of values the engine indexes and
// the family the editor tells it apart by.
const ordinal_case ordinal_types[] = {
    {&metapatch_type_osc_type, "osc_type", 61, METAPATCH_SUB_MODULE_TYPE},
    {&metapatch_type_fx_type, "fx_type", 36, METAPATCH_SUB_MODULE_TYPE},
    {&metapatch_type_mod_type, "mod_type", 48, METAPATCH_SUB_MODULE_TYPE},
    {&metapatch_type_module_list, "module_list", 64, METAPATCH_SUB_MODULE_LIST},
    {&metapatch_type_value_source, "value_source", 47, METAPATCH_SUB_VALUE_SOURCE},
    {&metapatch_type_trigger_source, "trigger_source", 26, METAPATCH_SUB_TRIGGER_SOURCE},
    {&metapatch_type_gate_source, "gate_source", 11, METAPATCH_SUB_GATE_SOURCE},
    {&metapatch_type_pitch_source, "pitch_source", 10, METAPATCH_SUB_PITCH_SOURCE},
    {&metapatch_type_audio_source, "audio_source", 5, METAPATCH_SUB_NONE},
    {&metapatch_type_trigger_output, "trigger_output", 7, METAPATCH_SUB_NONE},
    {&metapatch_type_gate_output, "gate_output", 5, METAPATCH_SUB_NONE},
    {&metapatch_type_time_sync, "time_sync", 14, METAPATCH_SUB_NONE},
    {&metapatch_type_arpeggiator_time, "arpeggiator_time", 15, METAPATCH_SUB_NONE},
    {&metapatch_type_color, "color", 9, METAPATCH_SUB_COLOUR},
    {&metapatch_type_glide_type, "glide_type", 2, METAPATCH_SUB_NONE},
    {&metapatch_type_tuning, "tuning", 10, METAPATCH_SUB_NONE},
    {&metapatch_type_polyphony_mode, "polyphony_mode", 3, METAPATCH_SUB_POLYPHONY},
    {&metapatch_type_velenv_follow, "velenv_follow", 3, METAPATCH_SUB_NONE},
    {&metapatch_type_arpeggiator_mode, "arpeggiator_mode", 15, METAPATCH_SUB_NONE},
    {&metapatch_type_arpeggiator_enabled, "arpeggiator_enabled", 3, METAPATCH_SUB_NONE},
    {&metapatch_type_noise_source, "noise_source", 4, METAPATCH_SUB_NONE},
    {&metapatch_type_boolean, "boolean", 2, METAPATCH_SUB_TOGGLE},
    {&metapatch_type_bus, "bus", 2, METAPATCH_SUB_NONE},
    {&metapatch_type_bus_with_both, "bus_with_both", 3, METAPATCH_SUB_NONE},
    {&metapatch_type_lfo_shape, "lfo_shape", 5, METAPATCH_SUB_NONE},
    {&metapatch_type_curve_type, "curve_type", 2, METAPATCH_SUB_NONE},
    {&metapatch_type_smooth_shape, "smooth_shape", 2, METAPATCH_SUB_NONE},
    {&metapatch_type_overflow_behavior, "overflow_behavior", 4, METAPATCH_SUB_NONE},
    {&metapatch_type_polarity_change, "polarity_change", 2, METAPATCH_SUB_NONE},
    {&metapatch_type_logical_operation, "logical_operation", 9, METAPATCH_SUB_NONE},
    {&metapatch_type_trigger_operation, "trigger_operation", 5, METAPATCH_SUB_NONE},
    {&metapatch_type_calculate_operation, "calculate_operation", 5, METAPATCH_SUB_NONE},
    {&metapatch_type_oversampling, "oversampling", 3, METAPATCH_SUB_NONE},
    {&metapatch_type_filter_svf_mode, "filter_svf_mode", 4, METAPATCH_SUB_NONE},
    {&metapatch_type_filter_ladder_mode, "filter_ladder_mode", 12, METAPATCH_SUB_NONE},
    {&metapatch_type_compressor_lookahead, "compressor_lookahead", 6, METAPATCH_SUB_NONE},
    {&metapatch_type_noise_gate_lookahead, "noise_gate_lookahead", 6, METAPATCH_SUB_NONE},
    {&metapatch_type_artin_sub_waveform, "artin_sub_waveform", 2, METAPATCH_SUB_NONE},
    {&metapatch_type_artin_sync_waveform, "artin_sync_waveform", 2, METAPATCH_SUB_NONE},
    {&metapatch_type_artin_x3_waveform, "artin_x3_waveform", 5, METAPATCH_SUB_NONE},
    {&metapatch_type_artin_zpdf_mode, "artin_zpdf_mode", 4, METAPATCH_SUB_NONE},
    {&metapatch_type_artin_fm_topology, "artin_fm_topology", 3, METAPATCH_SUB_NONE},
    {&metapatch_type_windlark_preset, "windlark_preset", 4, METAPATCH_SUB_NONE},
    {&metapatch_type_modal_resonator_quality, "modal_resonator_quality", 5, METAPATCH_SUB_NONE},
};

// Compares addresses, not ids, so a second table with the same id and contents would not count as
// listed.
bool is_listed(const metapatch_type_t* type) {
    for (const ordinal_case& c : ordinal_types)
        if (c.type == type) return true;
    return false;
}

// Accepts a lower-case letter followed by lower-case letters, digits or underscores. "x2" and
// "div1_48" pass, while "2x", "_a", "Sine" and an empty string fail.
bool is_identifier(const char* s) {
    // The null and empty tests must come before the character test, which reads *s. The casts to
    // unsigned char are needed because the cctype functions are undefined for negative values,
    // which a plain char can hold.
    if (!s || !*s || !std::islower(static_cast<unsigned char>(*s))) return false;
    for (; *s; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (!std::islower(c) && !std::isdigit(c) && c != '_') return false;
    }
    return true;
}

// "id=uid id=uid ..." in order.
std::string stored_form(const metapatch_type_t& type) {
    std::string out;
    // The position of a pair in the text is its order. Moving a value inside the table therefore
    // changes the text even when its uid stays the same.
    for (unsigned i = 0; i < type.value_count; ++i) {
        // The space goes before each pair except the first, leaving none at the end. The result is
        // compared exactly with the golden text, so spacing counts.
        if (i) out += ' ';
        out += type.values[i].id;
        out += '=';
        // std::to_string turns a uid of 30 into the two characters "30". Appending the uid
        // directly would add a single character with that code.
        out += std::to_string(type.values[i].uid);
    }
    return out;
}

// Compares the fields that describe a type as a whole. The per-value checks are left to the tests
// that follow, which loop over value_count and so depend on the count confirmed here.
TEST(OrdinalTypes, CountsAndFamiliesMatchTheEngine) {
    for (const ordinal_case& c : ordinal_types) {
        // Adds the type's id to the messages of failures in this pass of the loop; otherwise they
        // would show only the values compared and not which table they came from.
        SCOPED_TRACE(c.id);
        const metapatch_type_t& t = *c.type;
        EXPECT_STREQ(t.id, c.id);
        EXPECT_EQ(t.kind, METAPATCH_KIND_ORDINAL);
        EXPECT_EQ(t.value_count, c.count);
        EXPECT_EQ(t.sub_kind, c.sub_kind);
        EXPECT_EQ(t.min, 0);
        // The maximum is an inclusive order, one below the count: boolean has 2 values, so min is
        // 0 and max is 1.
        EXPECT_EQ(t.max, c.count - 1);
        EXPECT_EQ(t.mappable, 0) << "an ordinal byte is an index, never modulated";
        // ASSERT leaves the whole test at the first null pointer, so the rows after it are not
        // checked in that run. The EXPECT lines above let the loop carry on.
        ASSERT_NE(t.values, nullptr);
        ASSERT_NE(t.uid2order, nullptr);
    }
}

// Checks both directions of the conversion: order to uid through values and
// metapatch_type_to_stored, and uid to order through uid2order. For fx_type, order 3 is snare_drum
// with uid 21, so uid2order[21] has to be 3.
TEST(OrdinalTypes, UidAndOrderAreInverse) {
    for (const ordinal_case& c : ordinal_types) {
        SCOPED_TRACE(c.id);
        const metapatch_type_t& t = *c.type;
        std::set<unsigned> uids;
        for (unsigned order = 0; order < t.value_count; ++order) {
            const unsigned char uid = t.values[order].uid;
            // METAPATCH_ABSENT is what metapatch_type_to_stored returns for a value past the list,
            // so a real uid must stay below it to be told apart.
            EXPECT_LT(uid, METAPATCH_ABSENT) << "order " << order;
            // insert reports false in second when the uid is already in the set. Two values
            // sharing a uid could not both be found again from the stored byte. The set is used
            // again below to find the unused bytes.
            EXPECT_TRUE(uids.insert(uid).second) << "uid " << unsigned(uid) << " twice";
            // Each entry also holds its own index, so code that has just the entry still knows its
            // order. Inserting a value in the middle of a table shifts this number for the ones
            // after it.
            EXPECT_EQ(t.values[order].order, order);
            EXPECT_EQ(metapatch_type_to_stored(t, static_cast<unsigned char>(order)), uid);
            // uid2order is read here for indexes 0 to 127. A failed EXPECT_LT above does not stop
            // the loop, so this condition keeps a larger uid from being used as an index.
            if (uid < 128) {
                EXPECT_EQ(t.uid2order[uid], order);
            }
        }
        // Every other stored byte belongs to no value.
        for (unsigned uid = 0; uid < 128; ++uid) {
            // uids now holds the uids that belong to a value, and those were checked above. For
            // boolean, 0 and 1 are skipped and 2 to 127 must give METAPATCH_UNKNOWN_UID.
            if (uids.count(uid)) continue;
            EXPECT_EQ(t.uid2order[uid], METAPATCH_UNKNOWN_UID) << "uid " << uid;
        }
        // An in-memory value past the list is stored as absent.
        EXPECT_EQ(metapatch_type_to_stored(t, t.value_count), METAPATCH_ABSENT);
        // 255 is the largest value a byte can hold. Together with value_count, the first order
        // past the list, it covers both ends of the invalid range.
        EXPECT_EQ(metapatch_type_to_stored(t, 255), METAPATCH_ABSENT);
    }
}

// Checks the texts attached to each value. Ids and names must be unique within one type but may
// recur in another: "none" is an id in osc_type and in fx_type.
TEST(OrdinalTypes, ValuesAreNamed) {
    for (const ordinal_case& c : ordinal_types) {
        SCOPED_TRACE(c.id);
        const metapatch_type_t& t = *c.type;
        // Both sets are created anew for each type, which limits the uniqueness checks to one
        // list.
        std::set<std::string> ids, names;
        for (unsigned order = 0; order < t.value_count; ++order) {
            const metapatch_type_ordinal_value_t& v = t.values[order];
            // Nested inside the trace of the type id, so a failure message shows both the type and
            // the order.
            SCOPED_TRACE(order);
            EXPECT_TRUE(is_identifier(v.id)) << v.id;
            EXPECT_TRUE(ids.insert(v.id).second) << v.id << " twice";
            // The null check has to be an ASSERT placed before strlen, which must not be given a
            // null pointer. The short name and the description follow the same pattern.
            ASSERT_NE(v.name, nullptr);
            EXPECT_GT(std::strlen(v.name), 0u);
            // A menu or the host's text tells values apart by their names.
            EXPECT_TRUE(names.insert(v.name).second) << v.name << " twice";
            ASSERT_NE(v.short_name, nullptr);
            EXPECT_GT(std::strlen(v.short_name), 0u);
            // Ten characters is the longest short name accepted, not counting the terminating
            // null.
            EXPECT_LE(std::strlen(v.short_name), 10u) << v.short_name;
            ASSERT_NE(v.description, nullptr);
            EXPECT_GT(std::strlen(v.description), 0u);
        }
    }
}

// Checks that the groups divide the values without overlap or gap, and that the link holds both
// ways: a group lists its members and each member names its group.
TEST(OrdinalTypes, GroupsHoldEachValueOnce) {
    for (const ordinal_case& c : ordinal_types) {
        SCOPED_TRACE(c.id);
        const metapatch_type_t& t = *c.type;
        // A type without groups needs no groups array, so the pointer is not looked at. Its values
        // must still carry METAPATCH_NO_GROUP, not a leftover group number.
        if (!t.group_count) {
            for (unsigned order = 0; order < t.value_count; ++order)
                EXPECT_EQ(t.values[order].group, METAPATCH_NO_GROUP);
            continue;
        }
        ASSERT_NE(t.groups, nullptr);
        // Shared by the groups of one type, so a value listed in two groups is caught as well as
        // one listed twice in the same group.
        std::set<unsigned> seen;
        for (unsigned g = 0; g < t.group_count; ++g) {
            const metapatch_type_group_t& group = t.groups[g];
            EXPECT_TRUE(is_identifier(group.id));
            // An empty group would add nothing to seen and pass the total at the end unnoticed, so
            // it is rejected here.
            EXPECT_GT(group.count, 0u);
            for (unsigned m = 0; m < group.count; ++m) {
                const unsigned order = group.members[m];
                // Must stop the test before order is used as an index into values. It also
                // supports the final count: if the members are below value_count and distinct, an
                // equal number of them means that none is missing.
                ASSERT_LT(order, t.value_count);
                EXPECT_TRUE(seen.insert(order).second) << order;
                EXPECT_EQ(t.values[order].group, g) << order;
            }
        }
        // Grouped menus show every value.
        EXPECT_EQ(seen.size(), t.value_count);
    }
}

TEST(OrdinalTypes, LongListsHaveMenuGroups) {
    // GroupsHoldEachValueOnce accepts a type with no groups at all. This list names the types that
    // need at least two.
    for (const metapatch_type_t* t : {&metapatch_type_osc_type, &metapatch_type_fx_type, &metapatch_type_mod_type,
                                      &metapatch_type_module_list, &metapatch_type_value_source,
                                      &metapatch_type_trigger_source, &metapatch_type_gate_source})
        EXPECT_GT(t->group_count, 1u) << t->id;
}

// Every ordinal type that a parameter of the catalogue uses is one of the
// types above, so the checks here cover all that a stored patch holds.
TEST(OrdinalTypes, EveryOrdinalParameterTypeIsChecked) {
    // Walks sections, their modules and the modules' parameters. For a section without a choice of
    // module types, the count comes from the same field, type_count, so one loop serves them all.
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const metapatch_section_t& section = metapatch_section[s];
        for (unsigned m = 0; m < section.type_count; ++m) {
            const metapatch_module_t& module = section.modules[m];
            for (unsigned p = 0; p < module.param_count; ++p) {
                const metapatch_type_t* type = module.params[p].type;
                ASSERT_NE(type, nullptr);
                // Parameters of other kinds are passed over. An ordinal parameter must point at
                // one of the tables in ordinal_types itself, because is_listed goes by address.
                if (type->kind == METAPATCH_KIND_ORDINAL) {
                    EXPECT_TRUE(is_listed(type)) << module.id << "." << module.params[p].id << ": " << type->id;
                }
            }
        }
    }
}

// What stored patches hold for each value. A failure here means that patches
// saved before the change would load with other values: give a new value a new
// uid instead of renumbering.
struct golden_case {
    // The table whose present contents are turned into text by stored_form and compared with the
    // field below.
    const metapatch_type_t* type;
    // The expected text in exactly the layout stored_form produces: "id=uid" pairs in order, one
    // space between them. In literals split over several lines, the space at the start of a
    // continuation keeps two pairs apart.
    const char* stored;
};
// Position is the order and the number is the uid; the two may differ. In osc_type, bow stands at
// order 1 with uid 30. The uids there fill 0 to 60, so a new oscillator could take 61 and still be
// placed anywhere in the list. Its pair is then added at that position and the existing numbers
// stay as they are.
const golden_case golden_uids[] = {
    {&metapatch_type_osc_type,
     "none=0 bow=30 wind=31 strike=32 noise=23 artin_nois=24 artin_twnq=25 artin_clkn=26"
     " artin_clou=27 artin_prtc=28 artin_qpsk=29 artin_toy=36 corroboree=55 modal_resonator=1 string_resonator=2 windlark=4"
     " brass=52 bass_brass=57 flute=58 pocketsax=59 cylysax=60 artin_pluk=5 artin_bowd=6 artin_blow=7"
     " artin_flut=8 tonewheel_organ=34 melodica=53 bagpipe=54 electrofuse=56 artin_bell=9 artin_drum=10 artin_kick=11"
     " artin_cymb=12 artin_snar=13 sine=14 triangle=15 square=16 sawtooth=17 va=33 artin_sub=3"
     " artin_csaw=45 artin_morph=46 artin_sawsqr=47 artin_fold=37 artin_sync=38 artin_x3=39 artin_sawswarm=40 artin_sawcomb=48"
     " artin_buzz=18 artin_vosm=19 artin_vowl=20 artin_vfof=21 artin_harm=22 artin_fm=49 meow=50 artin_zpdf=51"
     " artin_wtbl=41 artin_wmap=42 artin_wlin=43 artin_wtx4=44 replicant=35"},
    {&metapatch_type_fx_type,
     "none=0 modal_resonator=1 string_resonator=2 snare_drum=21 formant_filter=30 comb_filter=34 filter_bank=35 filter_svf=3"
     " filter_ladder=4 simple_eq=5 vca=17 tremolo=26 noise_gate=29 compressor=28 booster=27 crossfader=15"
     " crossfader_drive=16 rotary_speaker_stereo=24 saturating_amplifier=18 drive=19 bitcrusher=31 crossfolder=11 ringmod=12 xormod=13"
     " cmpmod=14 chorus=6 phaser=7 pitch_shifter=8 rotary_speaker=25 fm_operator=23 delay=9 delay_sync=22"
     " pingpong_delay=32 pingpong_delay_sync=33 reverb=10 granular_processor=20"},
    {&metapatch_type_mod_type,
     "none=0 lfo_simple=3 lfo=4 slow_lfo=24 lfo_sync=26 env_simple=1 env=2 slow_env=47"
     " stepsequencer=27 euclidean_sequencer=41 hexadecimal_sequencer=42 envelope_follower=8 timbre_follower=28 drum_trigger=29 xform=5 curve=6"
     " quantize=7 polarize=36 smooth=15 accumulate=16 lut16=46 bouncing_ball=43 bouncing_balls=44 spring_damper=45"
     " logistic_map=35 tent_map=38 circle_map=37 chaotic_map=39 cellular_automaton=40 gate_combinator=30 trigger_combinator=31 gate2trig=32"
     " gate_delay=33 trigger_delay=34 impulse=17 count=18 time=19 delay=23 latch=20 min=21"
     " max=22 compare=25 clamp=9 wrap=10 fold=11 lerp=12 morph=13 calculate=14"},
    {&metapatch_type_module_list,
     "general=0 velocity_envelope=1 mix_main=2 mix_aux=3 reverb=4 macros=5 macros2=6 arp=7"
     " osc1=8 osc2=9 osc3=10 fx1=11 fx2=12 fx3=13 fx4=14 fx5=15"
     " mod1=16 mod2=17 mod3=18 mod4=19 mod5=20 mod6=21 mod7=22 mod8=23"
     " mod9=24 mod10=25 mod11=26 mod12=27 mod13=28 mod14=29 mod15=30 mod16=31"
     " mapping1=32 mapping2=33 mapping3=34 mapping4=35 mapping5=36 mapping6=37 mapping7=38 mapping8=39"
     " mapping9=40 mapping10=41 mapping11=42 mapping12=43 mapping13=44 mapping14=45 mapping15=46 mapping16=47"
     " mapping17=48 mapping18=49 mapping19=50 mapping20=51 mapping21=52 mapping22=53 mapping23=54 mapping24=55"
     " mapping25=56 mapping26=57 mapping27=58 mapping28=59 mapping29=60 mapping30=61 mapping31=62 mapping32=63"},
    {&metapatch_type_value_source,
     "none=0 expression=1 ctrl1=2 ctrl2=3 ctrl3=4 ctrl4=5 pitch=6 bend=7"
     " hold_pedal=25 pitch_class=27 arp=26 velenv=8 mod1=9 mod2=10 mod3=11 mod4=12"
     " mod5=13 mod6=14 mod7=15 mod8=16 mod9=17 mod10=18 mod11=19 mod12=20"
     " mod13=21 mod14=22 mod15=23 mod16=24 macro1=28 macro2=29 macro3=30 macro4=31"
     " macro5=32 macro6=33 macro7=34 macro8=35 macro9=36 macro10=37 macro11=38 macro12=39"
     " macro13=40 macro14=41 poly1=42 poly2=43 poly3=44 constant=45 random=46"},
    {&metapatch_type_trigger_source,
     "none=0 mono=1 legato=2 note_on=3 legato_end=4 note_change=5 div4_1=6 div3_1=7"
     " div2_1=8 div1_1=9 div1_2=10 div1_3=11 div1_4=12 div1_6=13 div1_8=14 div1_12=15"
     " div1_16=16 div1_24=17 div1_32=18 div1_48=19 trig1=20 trig2=21 trig3=22 trig4=23"
     " arp_step=24 sync_reset=25"},
    {&metapatch_type_gate_source,
     "none=0 controller=1 arp=2 hold_pedal=3 poly1=4 poly2=5 poly3=6 gate1=7"
     " gate2=8 gate3=9 gate4=10"},
    {&metapatch_type_pitch_source,
     "none=0 pitch=1 arp=2 poly_first=3 poly_second=4 poly_third=5 poly_lowest=6 poly_highest=7"
     " previous=8 previous2=9"},
    {&metapatch_type_audio_source,
     "none=0 input_left=1 input_right=2 main_bus=3 aux_bus=4"},
    {&metapatch_type_trigger_output,
     "none=0 trig1=1 trig2=2 trig3=3 trig4=4 arp_step=5 sync_reset=6"},
    {&metapatch_type_gate_output,
     "none=0 gate1=1 gate2=2 gate3=3 gate4=4"},
    {&metapatch_type_time_sync,
     "div4_1=0 div3_1=1 div2_1=2 div1_1=3 div1_2=4 div1_3=5 div1_4=6 div1_6=7"
     " div1_8=8 div1_12=9 div1_16=10 div1_24=11 div1_32=12 div1_48=13"},
    {&metapatch_type_arpeggiator_time,
     "div4_1=0 div3_1=1 div2_1=2 div1_1=3 div1_2=4 div1_3=5 div1_4=6 div1_6=7"
     " div1_8=8 div1_12=9 div1_16=10 div1_24=11 div1_32=12 div1_48=13 external=14"},
    {&metapatch_type_color,
     "grey=0 red=1 orange=2 yellow=3 green=4 teal=5 blue=6 violet=7"
     " pink=8"},
    {&metapatch_type_glide_type,
     "constant_rate=0 constant_time=1"},
    {&metapatch_type_tuning,
     "global=0 slot1=1 slot2=2 slot3=3 slot4=4 slot5=5 slot6=6 slot7=7"
     " slot8=8 none=9"},
    {&metapatch_type_polyphony_mode,
     "global=0 poly=1 mono=2"},
    {&metapatch_type_velenv_follow,
     "controller=0 min=1 max=2"},
    {&metapatch_type_arpeggiator_mode,
     "up=0 down=1 up_down=2 down_up=3 up_and_down=4 down_and_up=5 converge=6 diverge=7"
     " converge_diverge=8 thumb_up=9 thumb_up_down=10 pinky_up=11 pinky_up_down=12 order=13 random=14"},
    {&metapatch_type_arpeggiator_enabled,
     "off=0 on=1 latch=2"},
    {&metapatch_type_noise_source,
     "white_noise=0 input_left=1 input_right=2 input_mix=3"},
    {&metapatch_type_boolean,
     "off=0 on=1"},
    {&metapatch_type_bus,
     "main=0 aux=1"},
    {&metapatch_type_bus_with_both,
     "both=0 main=1 aux=2"},
    {&metapatch_type_lfo_shape,
     "sine=0 triangle=1 square=2 stepped_triangle=3 noise=4"},
    {&metapatch_type_curve_type,
     "log_exp=0 sigmoid=1"},
    {&metapatch_type_smooth_shape,
     "exponential=0 linear=1"},
    {&metapatch_type_overflow_behavior,
     "saturate=0 reset=1 wrap=2 fold=3"},
    {&metapatch_type_polarity_change,
     "to_bipolar=0 to_unipolar=1"},
    {&metapatch_type_logical_operation,
     "set=0 or=1 and=2 xor=3 imply=4 nor=5 nand=6 xnor=7"
     " nimply=8"},
    {&metapatch_type_trigger_operation,
     "set=0 or=1 and=2 xor=3 imply=4"},
    {&metapatch_type_calculate_operation,
     "add=0 subtract=1 multiply=2 min=3 max=4"},
    {&metapatch_type_oversampling,
     "x1=0 x2=1 x4=2"},
    {&metapatch_type_filter_svf_mode,
     "low_pass=0 band_pass=1 high_pass=2 notch=3"},
    {&metapatch_type_filter_ladder_mode,
     "lp6=0 lp12=1 lp18=2 lp24=3 hp6=4 hp12=5 hp18=6 hp24=7"
     " bp12=8 bp24=9 notch=10 phaser=11"},
    {&metapatch_type_compressor_lookahead,
     "off=0 ms1=1 ms2=2 ms5=3 ms10=4 ms20=5"},
    {&metapatch_type_noise_gate_lookahead,
     "off=0 ms1=1 ms2=2 ms5=3 ms10=4 ms20=5"},
    {&metapatch_type_artin_sub_waveform,
     "square=0 variable_saw=1"},
    {&metapatch_type_artin_sync_waveform,
     "square=0 variable_saw=1"},
    {&metapatch_type_artin_x3_waveform,
     "square=0 saw=1 triangle=2 sine=3 ring=4"},
    {&metapatch_type_artin_zpdf_mode,
     "low_pass=0 peaking=1 band_pass=2 high_pass=3"},
    {&metapatch_type_artin_fm_topology,
     "classic=0 feedback=1 chaotic_feedback=2"},
    {&metapatch_type_windlark_preset,
     "reed_one=0 flute=1 duduk=2 breezelink=3"},
    {&metapatch_type_modal_resonator_quality,
     "low=0 medium=1 high=2 very_high=3 ultra=4"},
};

TEST(StoredUids, NeverChange) {
    // A type added to ordinal_types without a matching row in golden_uids makes the lengths differ
    // and stops the test here.
    ASSERT_EQ(std::size(golden_uids), std::size(ordinal_types));
    // Compares the whole list as one string, so a failure prints the old and the new form in full
    // and shows which pair moved or changed.
    for (const golden_case& g : golden_uids) EXPECT_EQ(stored_form(*g.type), g.stored) << g.type->id;
}

// Works through one value where order and uid differ. Stored byte 9 leads to order 12, mod1, and
// back to 9. Using the byte directly as an index would give order 9 instead, which is pitch_class
// with uid 27.
TEST(StoredUids, ValueSourceNineIsTheFirstModulator) {
    const metapatch_type_t& t = metapatch_type_value_source;
    EXPECT_EQ(t.uid2order[9], metapatch_type_value_source_mod1);
    EXPECT_EQ(metapatch_type_value_source_mod1, 12);
    EXPECT_STREQ(t.values[t.uid2order[9]].id, "mod1");
    EXPECT_EQ(metapatch_type_to_stored(t, metapatch_type_value_source_mod1), 9);
    // The first modulator is also available as a separate constant. It has to follow the
    // enumerator if values are inserted before mod1.
    EXPECT_EQ(METAPATCH_VALUE_SOURCE_FIRST_MODULATOR, metapatch_type_value_source_mod1);
}

// The colour of a stored record is read without converting it.
TEST(StoredUids, ColoursAreStoredAsTheirOrder) {
    // Stronger than the inverse test, which would accept any one-to-one numbering. Here uid and
    // order must be the same number, so a new colour can only go at the end of the list.
    for (unsigned order = 0; order < metapatch_type_color.value_count; ++order)
        EXPECT_EQ(metapatch_type_color.values[order].uid, order);
}

TEST(StoredUids, ClockDivisionsShareTheirUidsWithTheArpeggiatorRate) {
    const metapatch_type_t& sync = metapatch_type_time_sync;
    const metapatch_type_t& arp = metapatch_type_arpeggiator_time;
    // Must hold before the loop, which indexes both tables with orders of the shorter one. The
    // arpeggiator list has 15 values, the 14 clock divisions plus external.
    ASSERT_EQ(arp.value_count, sync.value_count + 1);
    for (unsigned order = 0; order < sync.value_count; ++order) {
        EXPECT_STREQ(arp.values[order].id, sync.values[order].id);
        EXPECT_EQ(arp.values[order].uid, sync.values[order].uid);
    }
    // The additional value comes directly after the shared ones, at order 14. Adding a division to
    // time_sync therefore moves it.
    EXPECT_EQ(METAPATCH_ARPEGGIATOR_TIME_EXTERNAL, sync.value_count);
}

// The values of each module-type list are the section's module table, in order.
TEST(ModuleTypes, ValuesNameTheModuleTables) {
    // The sections whose modules are chosen by a type value, each paired with the list that names
    // the choices.
    const struct {
        const metapatch_type_t* type;
        unsigned char section;
    } cases[] = {
        {&metapatch_type_osc_type, METAPATCH_SECTION_OSC},
        {&metapatch_type_fx_type, METAPATCH_SECTION_FX},
        {&metapatch_type_mod_type, METAPATCH_SECTION_MOD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type->id);
        const metapatch_section_t& section = metapatch_section[c.section];
        // The loop uses one order for both tables, so their lengths have to agree first.
        ASSERT_EQ(c.type->value_count, section.type_count);
        for (unsigned order = 0; order < section.type_count; ++order) {
            const metapatch_module_t& module = section.modules[order];
            const metapatch_type_ordinal_value_t& v = c.type->values[order];
            EXPECT_STREQ(v.id, module.id) << order;
            EXPECT_STREQ(v.name, module.name) << order;
            // The uid is kept in two places, the value list and the module table. They must agree,
            // or the same module would have two stored numbers.
            EXPECT_EQ(v.uid, module.uid) << module.id;
            // Parameter 0 of every typed module is its type.
            ASSERT_GT(module.param_count, 0u);
            // Ties the module table back to the list by address: the parameter that selects the
            // module must use this very type.
            EXPECT_EQ(module.params[0].type, c.type) << module.id;
        }
    }
}

// An enumerator is just a number, and it can drift from its table when a value is inserted.
// Looking up the id at that number shows that the two still match; the samples include last values
// such as replicant and calculate, which shift with any insertion before them.
TEST(ModuleTypes, EnumeratorsNameTheirValues) {
    const struct {
        const metapatch_type_t* type;
        unsigned order;
        const char* id;
    } cases[] = {
        {&metapatch_type_osc_type, metapatch_type_osc_type_sine, "sine"},
        {&metapatch_type_osc_type, metapatch_type_osc_type_artin_csaw, "artin_csaw"},
        {&metapatch_type_osc_type, metapatch_type_osc_type_replicant, "replicant"},
        {&metapatch_type_fx_type, metapatch_type_fx_type_filter_ladder, "filter_ladder"},
        {&metapatch_type_fx_type, metapatch_type_fx_type_granular_processor, "granular_processor"},
        {&metapatch_type_mod_type, metapatch_type_mod_type_time, "time"},
        {&metapatch_type_mod_type, metapatch_type_mod_type_calculate, "calculate"},
        {&metapatch_type_module_list, metapatch_type_module_list_macros, "macros"},
        {&metapatch_type_module_list, metapatch_type_module_list_arp, "arp"},
        {&metapatch_type_module_list, metapatch_type_module_list_mapping32, "mapping32"},
        {&metapatch_type_value_source, metapatch_type_value_source_velenv, "velenv"},
        {&metapatch_type_value_source, metapatch_type_value_source_macro14, "macro14"},
        {&metapatch_type_value_source, metapatch_type_value_source_random, "random"},
        {&metapatch_type_trigger_source, metapatch_type_trigger_source_div1_48, "div1_48"},
        {&metapatch_type_trigger_source, metapatch_type_trigger_source_sync_reset, "sync_reset"},
        {&metapatch_type_gate_source, metapatch_type_gate_source_gate4, "gate4"},
        {&metapatch_type_pitch_source, metapatch_type_pitch_source_previous2, "previous2"},
        {&metapatch_type_audio_source, metapatch_type_audio_source_aux_bus, "aux_bus"},
        {&metapatch_type_time_sync, metapatch_type_time_sync_div1_4, "div1_4"},
        {&metapatch_type_tuning, metapatch_type_tuning_none, "none"},
        {&metapatch_type_arpeggiator_mode, metapatch_type_arpeggiator_mode_random, "random"},
        {&metapatch_type_filter_ladder_mode, metapatch_type_filter_ladder_mode_phaser, "phaser"},
        {&metapatch_type_compressor_lookahead, metapatch_type_lookahead_ms20, "ms20"},
        {&metapatch_type_artin_sync_waveform, metapatch_type_artin_square_saw_variable_saw, "variable_saw"},
        {&metapatch_type_modal_resonator_quality, metapatch_type_modal_resonator_quality_ultra, "ultra"},
    };
    for (const auto& c : cases) {
        // Keeps an enumerator past the end of the list from being used as an index on the next
        // line.
        ASSERT_LT(c.order, c.type->value_count) << c.type->id << " " << c.id;
        EXPECT_STREQ(c.type->values[c.order].id, c.id) << c.type->id;
    }
}

// The engine indexes its tables by these orders (trigger and gate flags, pitch
// table); the modulators' outputs address the same flags by offset.
TEST(EventSources, OrdersAreTheEngineIndexes) {
    // The position in the array is the index: trig1 is element 20 and sync_reset element 25. A new
    // source placed anywhere but at the end would shift the later ones.
    const char* triggers[] = {"none",    "mono",    "legato",  "note_on", "legato_end", "note_change", "div4_1",
                              "div3_1",  "div2_1",  "div1_1",  "div1_2",  "div1_3",     "div1_4",      "div1_6",
                              "div1_8",  "div1_12", "div1_16", "div1_24", "div1_32",    "div1_48",     "trig1",
                              "trig2",   "trig3",   "trig4",   "arp_step", "sync_reset"};
    const char* gates[] = {"none",  "controller", "arp",   "hold_pedal", "poly1", "poly2",
                           "poly3", "gate1",      "gate2", "gate3",      "gate4"};
    const char* pitches[] = {"none",        "pitch",        "arp",      "poly_first", "poly_second",
                             "poly_third",  "poly_lowest",  "poly_highest", "previous", "previous2"};
    const char* audio[] = {"none", "input_left", "input_right", "main_bus", "aux_bus"};
    // The arrays differ in length, so each row carries a pointer to the first id and the element
    // count.
    const struct {
        const metapatch_type_t* type;
        const char* const* ids;
        size_t count;
    } cases[] = {
        {&metapatch_type_trigger_source, triggers, std::size(triggers)},
        {&metapatch_type_gate_source, gates, std::size(gates)},
        {&metapatch_type_pitch_source, pitches, std::size(pitches)},
        {&metapatch_type_audio_source, audio, std::size(audio)},
    };
    for (const auto& c : cases) {
        // Needed before the loop over values, and again for the fixed offsets further down: 19 + 6
        // = 25 is the last trigger source and 6 + 4 = 10 the last gate source.
        ASSERT_EQ(c.type->value_count, c.count) << c.type->id;
        for (size_t i = 0; i < c.count; ++i) EXPECT_STREQ(c.type->values[i].id, c.ids[i]) << c.type->id;
    }

    // Trigger output v raises trigger source 19 + v, gate output v writes gate source 6 + v.
    const metapatch_type_t& trig_out = metapatch_type_trigger_output;
    // Starts at 1 because output 0 is none and raises nothing. Output 1, trig1, corresponds to
    // source 20; output 5, arp_step, to source 24; output 6, sync_reset, to source 25.
    for (unsigned v = 1; v < trig_out.value_count; ++v) {
        EXPECT_STREQ(trig_out.values[v].id, metapatch_type_trigger_source.values[19 + v].id);
        EXPECT_STREQ(trig_out.values[v].name, metapatch_type_trigger_source.values[19 + v].name);
    }
    const metapatch_type_t& gate_out = metapatch_type_gate_output;
    for (unsigned v = 1; v < gate_out.value_count; ++v)
        EXPECT_STREQ(gate_out.values[v].id, metapatch_type_gate_source.values[6 + v].id);
}

// A modulator writes value source 12 + slot; the matrix writes 27 + k for macro k.
TEST(ValueSources, ModuleSourcesCarryTheirSlot) {
    const metapatch_type_t& t = metapatch_type_value_source;
    for (unsigned order = 0; order < t.value_count; ++order) {
        const metapatch_type_ordinal_value_t& v = t.values[order];
        SCOPED_TRACE(v.id);
        // Orders 12 to 27 are mod1 to mod16 and slots count from 0, so mod3 at order 14 belongs to
        // slot 2.
        if (order >= 12 && order <= 27) {
            EXPECT_EQ(v.module_section, METAPATCH_SECTION_MOD);
            EXPECT_EQ(v.module_slot, order - 12);
        } else if (order >= 28 && order <= 41) {
            // The fourteen macros at orders 28 to 41 share a single slot, the general module
            // "macros". The slot alone cannot tell which macro is meant; that takes the order.
            EXPECT_EQ(v.module_section, METAPATCH_SECTION_GENERAL);
            EXPECT_STREQ(metapatch_section_general_module[v.module_slot].id, "macros");
        } else if (order == metapatch_type_value_source_velenv) {
            // velenv at order 11 and arp at order 10 lie just below the modulator range, so they
            // need branches of their own. Their slot is checked through the module's id instead of
            // a fixed number.
            EXPECT_EQ(v.module_section, METAPATCH_SECTION_GENERAL);
            EXPECT_STREQ(metapatch_section_general_module[v.module_slot].id, "velocity_envelope");
        } else if (order == metapatch_type_value_source_arp) {
            EXPECT_EQ(v.module_section, METAPATCH_SECTION_GENERAL);
            EXPECT_STREQ(metapatch_section_general_module[v.module_slot].id, "arp");
        } else {
            // Sources such as pitch, poly1 or constant come from no module. Section and slot must
            // both say so, which lets a reader test either of them.
            EXPECT_EQ(v.module_section, METAPATCH_NO_MODULE);
            EXPECT_EQ(v.module_slot, METAPATCH_NO_MODULE);
        }
    }
}

// The module list numbers the general section's arp, macros and macros2 as 7,
// 5 and 6; each value names the slot the coordinates table gives it.
TEST(ModuleList, ValuesNameTheirSlots) {
    const metapatch_type_t& t = metapatch_type_module_list;
    EXPECT_STREQ(t.values[LIST_ARP].id, "arp");
    EXPECT_STREQ(t.values[LIST_MACROS].id, "macros");
    EXPECT_STREQ(t.values[LIST_MACROS2].id, "macros2");
    // Indexed by section number. The general section has no prefix because its modules have
    // individual ids; its null entry must not reach the string concatenation below.
    const char* prefixes[METAPATCH_SECTION_COUNT] = {nullptr, "osc", "fx", "mod", "mapping"};
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s)
        for (unsigned slot = 0; slot < section_slots[s]; ++slot) {
            // Goes from section and slot to the list value here and back again below, so a mistake
            // in either direction shows up.
            const unsigned char value = list_value(s, slot);
            ASSERT_LT(value, t.value_count);
            // Slots count from 0 and the ids from 1: slot 2 of the mod section has to be "mod3".
            const std::string expected = s == METAPATCH_SECTION_GENERAL
                                             ? std::string(metapatch_section_general_module[slot].id)
                                             : prefixes[s] + std::to_string(slot + 1);
            EXPECT_EQ(t.values[value].id, expected);
            const metapatch_module_coords_t back = metapatch_module_list_value_to_coords[value];
            EXPECT_EQ(back.section, s) << expected;
            EXPECT_EQ(back.slot, slot) << expected;
        }
}

// Formats into a buffer large enough for the expected texts. The formatter returns the full length
// even when it cuts the text, so a return value equal to strlen also shows that nothing was cut.
// patch may be null.
std::string source_text(unsigned char value, const unsigned char* patch) {
    char buf[64];
    const int n = metapatch_type_value_source_ordinal_value_format(buf, sizeof buf, value, patch);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
    return buf;
}

TEST(ValueSourceFormat, NamesSourcesAfterTheirModules) {
    // The type must offer this function as its own formatter, so that code going through
    // ordinal_format gets the texts tested here.
    EXPECT_EQ(metapatch_type_value_source.ordinal_format, &metapatch_type_value_source_ordinal_value_format);
    patch_t p{};
    // The braces above zero the patch, so untouched modulator slots have type 0, none. The bytes
    // set here are in-memory orders, not uids: calculate is order 47 although its stored uid is
    // 14. Slot 2 is the modulator shown as 3.
    p.param[offset(METAPATCH_SECTION_MOD, 2)] = metapatch_type_mod_type_lfo;
    p.param[offset(METAPATCH_SECTION_MOD, 15)] = metapatch_type_mod_type_calculate;
    const struct {
        unsigned char value;
        // With a patch, a modulator is shown as its number and the name of the module in its slot.
        // With a null pointer, or with type none in the slot, the value's own name is used.
        const unsigned char* patch;
        const char* text;
    } cases[] = {
        {metapatch_type_value_source_mod3, p.param, "3: Advanced LFO"},
        {metapatch_type_value_source_mod16, p.param, "16: Calculate"},
        {metapatch_type_value_source_mod3, nullptr, "Modulator 3"},
        {metapatch_type_value_source_mod1, p.param, "Modulator 1"}, // an empty slot
        {metapatch_type_value_source_velenv, p.param, "Velocity envelope"},
        {metapatch_type_value_source_arp, p.param, "Arpeggiator"},
        {metapatch_type_value_source_macro5, p.param, "Macro 5"}, // fourteen sources of one slot
        {metapatch_type_value_source_none, p.param, "None"},
        {metapatch_type_value_source_ctrl2, p.param, "Controller 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(source_text(c.value, c.patch), c.text) << unsigned(c.value);
}

TEST(ValueSourceFormat, OutOfRangeAndShortBuffers) {
    // Filled with other characters first, so that the empty string expected below proves that the
    // formatter wrote the terminator.
    char buf[8] = "xxxxxxx";
    // The count is the first value past the list. The result must be length 0 and an empty string,
    // with no lookup in the table.
    EXPECT_EQ(metapatch_type_value_source_ordinal_value_format(buf, sizeof buf, METAPATCH_VALUE_SOURCE_COUNT, nullptr), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(metapatch_type_value_source_ordinal_value_format(buf, sizeof buf, 255, nullptr), 0);

    // Cut to the buffer, reporting the whole length as formatted printing does.
    patch_t p{};
    p.param[offset(METAPATCH_SECTION_MOD, 0)] = metapatch_type_mod_type_lfo;
    char small[6];
    // "1: Advanced LFO" is 15 characters long. The buffer of 6 holds the first 5 and the
    // terminating null, which gives "1: Ad", while the return value stays 15.
    EXPECT_EQ(metapatch_type_value_source_ordinal_value_format(small, sizeof small, metapatch_type_value_source_mod1,
                                                               p.param),
              15);
    EXPECT_STREQ(small, "1: Ad");
    // A null buffer of size 0 gets the length without writing anything, so a caller can measure
    // first and allocate afterwards.
    EXPECT_EQ(metapatch_type_value_source_ordinal_value_format(nullptr, 0, metapatch_type_value_source_mod1, p.param),
              15);

    // A type byte past the table names no module.
    p.param[offset(METAPATCH_SECTION_MOD, 0)] = METAPATCH_MOD_TYPE_COUNT;
    // METAPATCH_MOD_TYPE_COUNT is one past the last module type. The formatter must check the byte
    // before using it as an index and fall back to the plain name, as it does for an empty slot.
    EXPECT_EQ(source_text(metapatch_type_value_source_mod1, p.param), "Modulator 1");
}

} // namespace
