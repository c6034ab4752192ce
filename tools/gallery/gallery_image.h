// The gallery's pictures: an RGB image written as an uncompressed PNG, a
// spectrogram of a rendering and a plot of a control signal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct gallery_image {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb; // row-major, 3 bytes per pixel

    gallery_image(unsigned w, unsigned h, uint8_t grey) : width(w), height(h), rgb(size_t(w) * h * 3, grey) {}
    void set(unsigned x, unsigned y, uint8_t r, uint8_t g, uint8_t b) {
        if (x >= width || y >= height) return;
        uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
    }
};

// Writes `image` as a PNG file; false when the file cannot be written.
bool gallery_write_png(const std::string& path, const gallery_image& image);

// Short-time spectrum of `x` (48 kHz): time left to right in 10 ms columns,
// 20 Hz at the bottom to 24 kHz at the top on a logarithmic scale, level in a
// heat scale over 100 dB below the loudest bin.
gallery_image gallery_spectrogram(const std::vector<float>& x);

// A control signal in -1..1 over time, one column per stretch of values.
gallery_image gallery_plot(const std::vector<float>& values);

// Writes mono 32-bit float WAV at 48 kHz; false when it cannot be written.
bool gallery_write_wav(const std::string& path, const std::vector<float>& x);
