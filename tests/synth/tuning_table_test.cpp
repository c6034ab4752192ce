/*
 * Checks the byte layout of the tuning table and that its identity form is recognised, while a
 * single changed semitone or fraction is enough to lose it.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "synth/tuning_table.h"

// The stored form is 128 semitone bytes, then 128 fractions.
TEST(TuningTable, LayoutIsSemitonesThenFractions) {
    static_assert(offsetof(tuning_table_t, semitone) == 0);
    static_assert(offsetof(tuning_table_t, fraction) == TUNING_NOTES);
    // 128 bytes plus 128 two-byte fractions, with no padding; the byte comparison with the default
    // table relies on that.
    EXPECT_EQ(sizeof(tuning_table_t), 384u);
}

TEST(TuningTable, IdentityPlaysEveryNoteAsItself) {
    const tuning_table_t t = tuning_table_identity();
    for (unsigned k = 0; k < TUNING_NOTES; ++k) {
        EXPECT_EQ(t.semitone[k], k);
        EXPECT_EQ(t.fraction[k], 0u);
    }
    EXPECT_TRUE(tuning_table_is_identity(t));
    EXPECT_EQ(std::memcmp(&t, &tuning_table_default, sizeof t), 0);
}

TEST(TuningTable, AnyChangeIsNotIdentity) {
    tuning_table_t t = tuning_table_identity();
    // The smallest change at the far end of the table must still be noticed.
    t.fraction[127] = 1;
    EXPECT_FALSE(tuning_table_is_identity(t));
    t = tuning_table_identity();
    t.semitone[0] = 1;
    EXPECT_FALSE(tuning_table_is_identity(t));
}
