#include "patch/stored/lzss.h"

#include <cstdint>

namespace {

constexpr unsigned LITERAL_BITS = 9;
constexpr unsigned REFERENCE_BITS = 13;
constexpr size_t NO_POSITION = SIZE_MAX;

struct bit_writer {
    unsigned char* out;
    size_t cap;
    size_t size = 0;       // whole bytes written
    unsigned pending = 0;  // bits waiting in `acc`
    unsigned acc = 0;
    bool overflow = false;

    void put(unsigned value, unsigned bits) {
        while (bits--) {
            acc = acc << 1 | ((value >> bits) & 1);
            if (++pending == 8) flush_byte();
        }
    }
    void flush_byte() {
        if (size < cap) out[size++] = static_cast<unsigned char>(acc);
        else overflow = true;
        acc = 0;
        pending = 0;
    }
    void finish() {
        if (pending) {
            acc <<= 8 - pending;
            flush_byte();
        }
    }
};

struct bit_reader {
    const unsigned char* in;
    size_t bits_total;
    size_t pos = 0;

    size_t remaining() const { return bits_total - pos; }
    unsigned get(unsigned bits) {
        unsigned v = 0;
        while (bits--) {
            v = v << 1 | ((in[pos >> 3] >> (7 - (pos & 7))) & 1);
            ++pos;
        }
        return v;
    }
    unsigned peek_bit() const { return (in[pos >> 3] >> (7 - (pos & 7))) & 1; }
};

// Chains of earlier positions holding the same byte, kept only as far back as
// the window reaches, so the encoder needs no memory that grows with n.
struct match_index {
    size_t head[256];
    size_t prev[LZSS_WINDOW];

    match_index() {
        for (size_t& h : head) h = NO_POSITION;
    }
    void insert(const unsigned char* in, size_t pos) {
        prev[pos % LZSS_WINDOW] = head[in[pos]];
        head[in[pos]] = pos;
    }
    // Longest match for `pos`, nearest first; length 0 when none.
    void find(const unsigned char* in, size_t n, size_t pos, size_t& best_len, size_t& best_off) const {
        best_len = 0;
        best_off = 0;
        const size_t limit = n - pos < LZSS_MAX_MATCH ? n - pos : LZSS_MAX_MATCH;
        for (size_t c = head[in[pos]]; c != NO_POSITION && pos - c <= LZSS_WINDOW; c = prev[c % LZSS_WINDOW]) {
            size_t len = 1;
            while (len < limit && in[c + len] == in[pos + len]) ++len;
            if (len > best_len) {
                best_len = len;
                best_off = pos - c;
                if (len == limit) return;
            }
        }
        if (in[pos] != 0) return;
        // The zeros the window starts with lie farther back than any input.
        for (size_t off = pos + 1; off <= LZSS_WINDOW; ++off) {
            size_t len = 1;
            while (len < limit && in[pos + len] == (off > pos + len ? 0 : in[pos + len - off])) ++len;
            if (len > best_len) {
                best_len = len;
                best_off = off;
                if (len == limit) return;
            }
        }
    }
};

} // namespace

size_t lzss_encode(const unsigned char* in, size_t n, unsigned char* out, size_t cap) {
    if (!n || !in || !out) return 0;
    match_index index;
    bit_writer w{out, cap};
    size_t pos = 0;
    while (pos < n) {
        size_t len, off;
        index.find(in, n, pos, len, off);
        if (len >= LZSS_MIN_MATCH) {
            w.put(0, 1);
            w.put(static_cast<unsigned>(off - 1), 8);
            w.put(static_cast<unsigned>(len - 1), 4);
        } else {
            len = 1;
            w.put(1, 1);
            w.put(in[pos], 8);
        }
        for (size_t i = 0; i < len; ++i) index.insert(in, pos + i);
        pos += len;
        if (w.overflow) return 0;
    }
    w.finish();
    return w.overflow ? 0 : w.size;
}

bool lzss_decode(const unsigned char* in, size_t n, unsigned char* out, size_t cap, size_t& produced) {
    produced = 0;
    if (!n) return true;
    if (!in || !out) return false;
    bit_reader r{in, n * 8};
    while (r.remaining() >= LITERAL_BITS) {
        if (r.peek_bit()) {
            r.get(1);
            if (produced >= cap) return false;
            out[produced++] = static_cast<unsigned char>(r.get(8));
            continue;
        }
        if (r.remaining() < REFERENCE_BITS) break;
        r.get(1);
        const size_t offset = r.get(8) + 1;
        const size_t length = r.get(4) + 1;
        // Byte by byte: a reference may overlap the bytes it produces, and
        // one that reaches before the output reads the window's initial zeros.
        for (size_t i = 0; i < length; ++i) {
            if (produced >= cap) return false;
            out[produced] = offset > produced ? 0 : out[produced - offset];
            ++produced;
        }
    }
    // Only the zero padding of the last byte may be left over.
    return r.remaining() < 8;
}
