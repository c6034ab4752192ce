// The blur behind the overlay.
#include <gtest/gtest.h>

#include "editor/components/look/ORVStackBlur.h"

namespace {

// The weights of a pixel's neighbours add up to the divisor, so averaging equal values must give
// the value back with no rounding loss, at the edges too.
TEST(StackBlur, ConstantImageIsUnchanged) {
    juce::Image image(juce::Image::ARGB, 90, 50, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), juce::Colour(0xFF3A7BC4));
    ORVApplyStackBlur(image, 16);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) ASSERT_EQ(image.getPixelAt(x, y).getARGB(), 0xFF3A7BC4u);
}

TEST(StackBlur, AnImpulseSpreadsExactlySixteenPixels) {
    // One row: the vertical pass repeats the row and leaves it as it is.
    juce::Image image(juce::Image::ARGB, 101, 1, true, juce::SoftwareImageType());
    image.setPixelAt(50, 0, juce::Colour(0xFFFFFFFF));
    // Weights run from 17 at the centre to 1 at 16 pixels away and add up to 289. The centre gives
    // (255 x 17 + 144) / 289 = 15. At distance 16 it is (255 + 144) / 289 = 1; without the
    // rounding term it would be 0 and the spread would end a pixel early.
    ORVApplyStackBlur(image, 16);
    for (int x = 0; x < image.getWidth(); ++x) {
        const int d = std::abs(x - 50);
        if (d <= 16)
            EXPECT_GT(image.getPixelAt(x, 0).getAlpha(), 0) << x;
        else
            EXPECT_EQ(image.getPixelAt(x, 0).getARGB(), 0u) << x;
    }
    // Triangle weights: the centre is the strongest and the sides fall evenly.
    EXPECT_EQ(image.getPixelAt(50, 0).getAlpha(), (255 * 17 + 144) / 289);
    EXPECT_EQ(image.getPixelAt(42, 0).getAlpha(), image.getPixelAt(58, 0).getAlpha());
    EXPECT_GT(image.getPixelAt(49, 0).getAlpha(), image.getPixelAt(40, 0).getAlpha());
}

TEST(StackBlur, ATwoDimensionalImpulseStaysWithinTheRadius) {
    juce::Image image(juce::Image::ARGB, 81, 81, true, juce::SoftwareImageType());
    image.clear({35, 35, 10, 10}, juce::Colours::white);
    ORVApplyStackBlur(image, 16);
    for (int y = 0; y < 81; ++y)
        for (int x = 0; x < 81; ++x) {
            // The white square covers 35 to 44 on both axes, so 16 pixels of spread reach from 19
            // to 60.
            const bool within = x >= 35 - 16 && x < 45 + 16 && y >= 35 - 16 && y < 45 + 16;
            if (!within) {
                ASSERT_EQ(image.getPixelAt(x, y).getARGB(), 0u) << x << "," << y;
            }
        }
    // Spread out evenly on both axes from the centre of the square.
    EXPECT_GT(image.getPixelAt(40, 40).getAlpha(), 40);
    // The two points mirror each other across the diagonal, so equal values mean that both passes
    // weigh alike.
    EXPECT_EQ(image.getPixelAt(30, 40).getARGB(), image.getPixelAt(40, 30).getARGB());
    EXPECT_GT(image.getPixelAt(40, 40).getAlpha(), image.getPixelAt(30, 40).getAlpha());
}

TEST(StackBlur, EmptyTinyAndNarrowImagesAreSafe) {
    juce::Image none;
    ORVApplyStackBlur(none, 16);
    juce::Image one(juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());
    one.setPixelAt(0, 0, juce::Colour(0x80402010));
    // Read back instead of using the constant, since storing a translucent colour premultiplied
    // can round it.
    const uint32_t before = one.getPixelAt(0, 0).getARGB();
    ORVApplyStackBlur(one, 16);
    EXPECT_EQ(one.getPixelAt(0, 0).getARGB(), before);
    // An image without alpha, far narrower than the radius, then a radius of zero: neither may
    // read outside the pixels.
    juce::Image column(juce::Image::RGB, 1, 300, true, juce::SoftwareImageType());
    ORVApplyStackBlur(column, 16);
    ORVApplyStackBlur(column, 0);
    EXPECT_EQ(column.getPixelAt(0, 150).getARGB(), 0xFF000000u);
}

} // namespace
