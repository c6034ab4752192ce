/*
 * Blurs a JUCE image in place, first along each row and then along each column, one byte channel
 * at a time. ORVApplyStackBlur walks the pixel memory and hands each line to blurLine, which gets
 * the triangle weights from two running box sums instead of weighing every neighbour of every
 * sample. The scratch vectors are sized once for the longer side and reused by all the calls.
 */
#include "editor/components/look/ORVStackBlur.h"

#include <vector>

namespace {

// Blurs `n` samples spaced `stride` bytes apart in place. `ext` and `box`
// are scratch of at least n + 2 * radius entries.
void blurLine(uint8_t* first, int n, int stride, int radius, std::vector<uint32_t>& ext, std::vector<uint32_t>& box) {
    const int m = n + 2 * radius;
    for (int j = 0; j < m; ++j) {
        const int at = std::clamp(j - radius, 0, n - 1);
        ext[static_cast<size_t>(j)] = first[static_cast<ptrdiff_t>(at) * stride];
    }
    // box[k] = ext[k - radius] + ... + ext[k], for k from radius.
    uint32_t sum = 0;
    for (int j = 0; j <= radius; ++j) sum += ext[static_cast<size_t>(j)];
    box[static_cast<size_t>(radius)] = sum;
    for (int k = radius + 1; k < m; ++k) {
        // The difference can be negative; unsigned arithmetic wraps, and the sum still comes out
        // right.
        sum += ext[static_cast<size_t>(k)] - ext[static_cast<size_t>(k - radius - 1)];
        box[static_cast<size_t>(k)] = sum;
    }
    // Output i = box[i + radius] + ... + box[i + 2 radius]: the triangle.
    const uint32_t divisor = static_cast<uint32_t>((radius + 1) * (radius + 1));
    // With radius 1 the boxes overlap to give ext[i] + 2 * ext[i + 1] + ext[i + 2], where ext[i +
    // 1] is sample i, hence the divisor 4.
    uint32_t total = 0;
    for (int k = radius; k <= 2 * radius; ++k) total += box[static_cast<size_t>(k)];
    for (int i = 0; i < n; ++i) {
        first[static_cast<ptrdiff_t>(i) * stride] = static_cast<uint8_t>((total + divisor / 2) / divisor);
        // The last sample takes no step, as that would read box one past index m - 1.
        if (i + 1 < n) total += box[static_cast<size_t>(i + 1 + 2 * radius)] - box[static_cast<size_t>(i + radius)];
    }
}

} // namespace

void ORVApplyStackBlur(juce::Image& image, int radius) {
    if (!image.isValid() || radius < 1) return;
    const int w = image.getWidth(), h = image.getHeight();
    if (w < 1 || h < 1) return;
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    const int channels = data.pixelStride;
    std::vector<uint32_t> ext(static_cast<size_t>(std::max(w, h) + 2 * radius));
    std::vector<uint32_t> box(ext.size());
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < channels; ++c) blurLine(data.getLinePointer(y) + c, w, data.pixelStride, radius, ext, box);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < channels; ++c)
            blurLine(data.getPixelPointer(x, 0) + c, h, data.lineStride, radius, ext, box);
}
