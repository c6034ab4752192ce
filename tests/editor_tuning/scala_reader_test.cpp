/*
 * Feeds short Scala texts, written inline, to the scale reader and the mapping reader. Refused
 * texts must return false with a message and the number of the line at fault, whether the lines
 * end in LF, CR LF or CR. Accepted texts must fill the scale with its description and its degrees
 * in cents, or the mapping with its header values and key entries.
 */
#include "editor/tuning/scala_reader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A failure names the line it was found on, counted with comments and
// whatever line ends the file uses.
TEST(ScalaReader, ErrorsNameTheirLine) {
    const struct {
        const char* text;
        bool mapping;
        unsigned line;
    } cases[] = {
        {"Desc\n3\n9/8\nfive\n2/1\n", false, 4},
        {"! c\r\nDesc\r\n! c\r\n3\r\n9/8\r\n4/0\r\n", false, 6},
        {"Desc\r3\r9/8\r", false, 3},
        {"Desc\n", false, 1},
        {"0\n0\n127\n60\n69\n0.0\n0\n", true, 6},
        {"1\n0\n127\n60\n69\n440\n0\n-1\n", true, 8},
    };
    for (const auto& c : cases) {
        scala_error_t error;
        bool read;
        if (c.mapping) {
            scala_mapping_t m;
            read = scala_read_mapping(c.text, m, error);
        } else {
            scala_scale_t s;
            read = scala_read_scale(c.text, s, error);
        }
        EXPECT_FALSE(read) << c.text;
        EXPECT_NE(error.what, nullptr) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
    }
}

TEST(ScalaReader, ScaleKeepsDescriptionAndDegreesInCents) {
    scala_scale_t s;
    scala_error_t error;
    // The byte order mark must be skipped for "! bom" to count as a comment. A number with a point
    // is cents, one without is a ratio, so 2 means 2/1 and gives 1200 cents.
    ASSERT_TRUE(scala_read_scale("\xEF\xBB\xBF! bom\n  Three notes  \n 3 ! count\n-10.5\n3/2 fifth\n2\n", s, error));
    EXPECT_EQ(s.description, "  Three notes  ");
    ASSERT_EQ(s.cents.size(), 3u);
    EXPECT_DOUBLE_EQ(s.cents[0], -10.5);
    EXPECT_NEAR(s.cents[1], 1200.0 * std::log2(1.5), 1e-9);
    EXPECT_DOUBLE_EQ(s.cents[2], 1200.0);
}

TEST(ScalaReader, MappingEntriesAndUnmappedKeys) {
    scala_mapping_t m;
    scala_error_t error;
    ASSERT_TRUE(scala_read_mapping("5\n10\n100\n62\n64\n330.5\n7\n0\nx\n2\n", m, error));
    EXPECT_EQ(m.map_size, 5u);
    EXPECT_EQ(m.first_note, 10u);
    EXPECT_EQ(m.last_note, 100u);
    EXPECT_EQ(m.middle_note, 62u);
    EXPECT_EQ(m.reference_note, 64u);
    EXPECT_DOUBLE_EQ(m.reference_hz, 330.5);
    EXPECT_EQ(m.octave_degree, 7u);
    // The size says 5 but three entries follow; keys holds those three and is not padded.
    EXPECT_EQ(m.keys, (std::vector<long>{0, SCALA_UNMAPPED, 2}));
}

} // namespace
