/*
 * Tests the client side of MTS-ESP, from turning a frequency into a retuning up to registering
 * with a master. The pure conversion and the missing library need no master. The remaining tests
 * load the fake one, change its table through fake_mts_t and read the result through
 * OrvelMTSClient. A detune other than zero needs both an enabled client and a master that is
 * present.
 */
#include "plugin/tuning/orvel_mts_esp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_mts.h"

namespace {

class OrvelMTSFake : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The path has to be set before the tests in this suite ask for the shared library. The
        // fake is then opened from the same path, so its controls act on the copy the client
        // reads.
        OrvelMTSSetLibraryPath(ORVEL_FAKE_MTS_MASTER);
        ASSERT_TRUE(fake.open(ORVEL_FAKE_MTS_MASTER));
    }
    // The fake's table and master flag outlive each test, so they are put back here. Its set of
    // registered clients is not cleared.
    void SetUp() override { fake.reset(); }
    static inline fake_mts_t fake;
};

TEST(OrvelMTSRetuning, FromFrequencies) {
    EXPECT_NEAR(OrvelMTSRetuning(69, 440.0), 0.0, 1e-12);
    // The result is the distance from the note's equal-tempered pitch in semitones: 880 Hz is
    // twice the 440 Hz of note 69, one octave or 12.
    EXPECT_NEAR(OrvelMTSRetuning(69, 880.0), 12.0, 1e-12);
    EXPECT_NEAR(OrvelMTSRetuning(60, 261.6255653005986), 0.0, 1e-9);
    // Zero, negative, NaN and infinite frequencies give no usable ratio, so they count as no
    // retuning.
    EXPECT_EQ(OrvelMTSRetuning(60, 0.0), 0.0);
    EXPECT_EQ(OrvelMTSRetuning(60, -5.0), 0.0);
    EXPECT_EQ(OrvelMTSRetuning(60, std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(OrvelMTSRetuning(60, std::numeric_limits<double>::infinity()), 0.0);
}

TEST(OrvelMTSWithoutLibrary, EveryAnswerIsNeutral) {
    const OrvelMTSLibrary missing("/nonexistent/libMTS.so");
    EXPECT_FALSE(missing.loaded());
    EXPECT_FALSE(missing.hasMaster());
    EXPECT_STREQ(missing.scaleName(), "");
    EXPECT_EQ(missing.tuningTable(), nullptr);
    OrvelMTSClient client(&missing);
    client.enable();
    // enabled records only that the client was switched on, while connected also needs a master.
    EXPECT_TRUE(client.enabled());
    EXPECT_FALSE(client.connected());
    for (unsigned note = 0; note < 128; ++note) EXPECT_EQ(client.detuneCents(static_cast<uint8_t>(note)), 0);
    client.disable();
    EXPECT_FALSE(client.enabled());
}

TEST_F(OrvelMTSFake, MasterRetuningReachesTheQueriedNote) {
    const OrvelMTSLibrary& library = OrvelMTSLibrary::shared();
    ASSERT_TRUE(library.loaded());
    OrvelMTSClient client;
    client.enable();
    fake.set_master(true);
    fake.retune(60, 0.37);
    EXPECT_TRUE(client.connected());
    EXPECT_STREQ(client.scaleName(), "Fake scale");
    EXPECT_NEAR(client.retuningInSemitones(60), 0.37, 1e-9);
    // The tolerance of one allows for truncation: 0.37 semitones may come out a hair below 37
    // cents and give 36.
    EXPECT_NEAR(client.detuneCents(60), 37, 1);
    EXPECT_EQ(client.detuneCents(61), 0);
    fake.retune(60, 0.257);
    EXPECT_EQ(client.detuneCents(60), 25); // truncated to whole cents
    fake.retune(60, -0.257);
    // Truncation goes towards zero, so -25.7 cents gives -25, where rounding down would give -26.
    EXPECT_EQ(client.detuneCents(60), -25);
}

TEST_F(OrvelMTSFake, NoMasterOrNoClientMeansNoRetuning) {
    OrvelMTSClient client;
    fake.retune(60, 1.0);
    EXPECT_EQ(client.detuneCents(60), 0) << "not registered";
    client.enable();
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.detuneCents(60), 0) << "no master";
    fake.set_master(true);
    EXPECT_EQ(client.detuneCents(60), 100);
    client.disable();
    EXPECT_EQ(client.detuneCents(60), 0) << "disabled";
}

TEST_F(OrvelMTSFake, FarRetuningsAreClampedToTheNoteRange) {
    OrvelMTSClient client;
    client.enable();
    fake.set_master(true);
    // Against note 0 this is roughly 1.19 million cents, far outside the limit, so it shows the
    // clamp at work. The tiny value for note 127 does the same on the negative side.
    fake.set_frequency(0, 1e300);
    fake.set_frequency(127, 1e-300);
    fake.set_frequency(5, 0.0);
    EXPECT_EQ(client.detuneCents(0), ORVEL_MTS_DETUNE_CENTS_MAX);
    EXPECT_EQ(client.detuneCents(127), -ORVEL_MTS_DETUNE_CENTS_MAX);
    EXPECT_EQ(client.detuneCents(5), 0);
    // The master's table has 128 entries, so a note number of 200 must be answered without looking
    // it up.
    EXPECT_EQ(client.detuneCents(200), 0);
}

TEST_F(OrvelMTSFake, RegistrationFollowsEnableDisableAndDestruction) {
    // Counts are compared with this starting value because the fake's reset keeps its registered
    // clients.
    const int before = fake.client_count();
    {
        OrvelMTSClient a, b;
        a.enable();
        a.enable(); // registered afresh, still once
        EXPECT_EQ(fake.client_count(), before + 1);
        b.enable();
        EXPECT_EQ(fake.client_count(), before + 2);
        a.disable();
        a.disable();
        EXPECT_EQ(fake.client_count(), before + 1);
    }
    // b was still enabled when the block ended, so the count returns to its start only if the
    // destructor deregisters it.
    EXPECT_EQ(fake.client_count(), before);
}

} // namespace
