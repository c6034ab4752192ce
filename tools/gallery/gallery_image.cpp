/*
 * Turns sample data into files a person can open: spectrograms and control plots drawn as RGB
 * pixels, PNG files and mono float WAV files. The two drawing functions build a gallery_image in
 * memory, and the caller hands that image to the PNG writer. The PNG writer assembles the whole
 * file in memory, with checksums and stored deflate blocks made by the helpers here, before it
 * opens the target. Both writers report failure through their return value.
 */
#include "gallery_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/signal_analysis.h"

namespace {

// At 48 kHz a window lasts about 85 ms and gives bins 11.72 Hz apart. Neighbouring windows overlap
// by 3616 samples.
constexpr size_t SPECTRUM_SIZE = 4096;
constexpr size_t SPECTRUM_HOP = 480; // 10 ms at 48 kHz
constexpr unsigned SPECTRUM_ROWS = 360;
constexpr double SPECTRUM_LOW_HZ = 20.0; // the bottom row; the top is half the rate
constexpr double SPECTRUM_RATE = 48000.0;
constexpr double SPECTRUM_RANGE_DB = 100.0;
constexpr unsigned PLOT_WIDTH = 1000;
constexpr unsigned PLOT_HEIGHT = 200;
constexpr uint32_t WAV_RATE = 48000;

// Complementing on entry and exit lets a caller continue a checksum by passing the previous result
// as `crc`. The table is built once, on the first call.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Big-endian, as PNG fields and the zlib checksum need.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// The length counts the data alone, but the CRC covers the type and the data, hence the joined
// body.
void chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
    put32(file, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    put32(file, crc32(body.data(), body.size()));
}

// zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    // Runs once even for empty input, because a deflate stream needs a final block.
    do {
        // A stored block has a 16-bit length: 70000 bytes become blocks of 65535 and 4465.
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the raw bytes, without the block headers. A single byte 1 gives a = 2, b = 2 and
    // so 0x00020002.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    put32(z, b << 16 | a);
    return z;
}

// Black through blue, red and yellow to white.
void heat(double t, uint8_t& r, uint8_t& g, uint8_t& b) {
    // Halfway, t = 0.5 gives red 127, green 0, blue 127.
    t = std::clamp(t, 0.0, 1.0);
    const double rr = std::clamp(3.0 * t - 1.0, 0.0, 1.0);
    const double gg = std::clamp(3.0 * t - 2.0, 0.0, 1.0) * 0.7 + std::clamp(2.0 * t - 1.0, 0.0, 1.0) * 0.3;
    const double bb = std::clamp(t < 0.33 ? 3.0 * t : 2.0 - 3.0 * t, 0.0, 1.0) + std::clamp(3.0 * t - 2.0, 0.0, 1.0);
    r = uint8_t(255.0 * rr), g = uint8_t(255.0 * std::min(gg, 1.0)), b = uint8_t(255.0 * std::min(bb, 1.0));
}

} // namespace

bool gallery_write_png(const std::string& path, const gallery_image& image) {
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, image.width);
    put32(header, image.height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    chunk(file, "IHDR", header);
    std::vector<uint8_t> raw;
    raw.reserve(size_t(image.height) * (image.width * 3 + 1));
    for (unsigned y = 0; y < image.height; ++y) {
        // Filter type 0, which PNG expects ahead of each row; it is the extra byte per row in the
        // reserve.
        raw.push_back(0);
        const uint8_t* row = &image.rgb[size_t(y) * image.width * 3];
        raw.insert(raw.end(), row, row + image.width * 3);
    }
    chunk(file, "IDAT", zlib_stored(raw));
    chunk(file, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // The file is closed even after a short write, and a failing close counts as failure.
    return std::fclose(f) == 0 && ok;
}

gallery_image gallery_spectrogram(const std::vector<float>& x) {
    // One second, 48000 samples, gives 43904 / 480 + 1 = 92 columns. Shorter input than a window
    // gives one column padded with zeros.
    const size_t frames = x.size() >= SPECTRUM_SIZE ? (x.size() - SPECTRUM_SIZE) / SPECTRUM_HOP + 1 : 1;
    const unsigned height = SPECTRUM_SIZE / 2;
    std::vector<std::vector<double>> columns;
    double loudest = 1e-30;
    std::vector<float> frame(SPECTRUM_SIZE, 0.0f);
    for (size_t f = 0; f < frames; ++f) {
        for (size_t i = 0; i < SPECTRUM_SIZE; ++i) {
            const size_t at = f * SPECTRUM_HOP + i;
            frame[i] = at < x.size() ? x[at] : 0.0f;
        }
        columns.push_back(signal_spectrum(frame.data(), SPECTRUM_SIZE));
        // The colours are relative to this maximum, so the whole recording is analysed before a
        // pixel is drawn.
        for (double m : columns.back()) loudest = std::max(loudest, m);
    }
    // Rows on a logarithmic frequency scale, as a musician reads pitch; each
    // row shows the strongest bin it covers.
    gallery_image image(unsigned(frames), SPECTRUM_ROWS, 0);
    const double bin_hz = SPECTRUM_RATE / double(SPECTRUM_SIZE);
    const double span = std::log(SPECTRUM_RATE * 0.5 / SPECTRUM_LOW_HZ);
    for (unsigned row = 0; row < SPECTRUM_ROWS; ++row) {
        const double lo_hz = SPECTRUM_LOW_HZ * std::exp(span * row / SPECTRUM_ROWS);
        const double hi_hz = SPECTRUM_LOW_HZ * std::exp(span * (row + 1) / SPECTRUM_ROWS);
        // Bin 0, the constant offset, is skipped, and a row covers at least one bin. The bottom
        // row spans 20.0 to 20.4 Hz, both in bin 1, so it reads bin 1.
        const size_t lo = std::max<size_t>(1, size_t(lo_hz / bin_hz));
        const size_t hi = std::min<size_t>(height, std::max(lo + 1, size_t(hi_hz / bin_hz)));
        for (size_t f = 0; f < frames; ++f) {
            double m = 0.0;
            for (size_t k = lo; k < hi; ++k) m = std::max(m, columns[f][k]);
            const double db = 20.0 * std::log10(std::max(m, 1e-30) / loudest);
            uint8_t r, g, b;
            heat(1.0 + db / SPECTRUM_RANGE_DB, r, g, b);
            // Image row 0 is at the top, so the lowest frequency goes to the last row.
            image.set(unsigned(f), SPECTRUM_ROWS - 1 - row, r, g, b);
        }
    }
    return image;
}

gallery_image gallery_plot(const std::vector<float>& values) {
    gallery_image image(PLOT_WIDTH, PLOT_HEIGHT, 255);
    auto row = [](double v) {
        v = std::clamp(v, -1.0, 1.0);
        // 1 maps to row 0, 0 to row 100 and -1 to row 199.
        return unsigned(std::lround((1.0 - v) * 0.5 * (PLOT_HEIGHT - 1)));
    };
    for (unsigned x = 0; x < PLOT_WIDTH; ++x) image.set(x, row(0.0), 200, 200, 200);
    if (values.empty()) return image;
    for (unsigned x = 0; x < PLOT_WIDTH; ++x) {
        const size_t from = size_t(x) * values.size() / PLOT_WIDTH;
        // With fewer values than columns a value is repeated: of 500 values, columns 0 and 1 both
        // show the first.
        const size_t to = std::max(from + 1, size_t(x + 1) * values.size() / PLOT_WIDTH);
        float lo = values[from], hi = values[from];
        for (size_t i = from; i < to && i < values.size(); ++i) lo = std::min(lo, values[i]), hi = std::max(hi, values[i]);
        for (unsigned y = row(hi); y <= row(lo); ++y) image.set(x, y, 20, 40, 160);
    }
    return image;
}

bool gallery_write_wav(const std::string& path, const std::vector<float>& x) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t bytes = uint32_t(x.size() * 4);
    // 36 is the rest of the header after the size field: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's head.
    std::fwrite("RIFF", 1, 4, f), u32(36 + bytes), std::fwrite("WAVEfmt ", 1, 8, f);
    // Format 3 is IEEE float; then one channel, the rate, bytes per second, bytes per frame and
    // bits per sample.
    u32(16), u16(3), u16(1), u32(WAV_RATE), u32(WAV_RATE * 4), u16(4), u16(32);
    std::fwrite("data", 1, 4, f), u32(bytes);
    const bool ok = std::fwrite(x.data(), 4, x.size(), f) == x.size();
    return std::fclose(f) == 0 && ok;
}
