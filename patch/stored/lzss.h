// The LZSS coder of every compressed stored form (bank records, the
// system-exclusive stream). Stream: bits packed most significant first, no
// header, the last byte padded with zero bits. A literal is a 1 bit and 8 data
// bits; a back-reference is a 0 bit, 8 bits of (offset - 1) and 4 bits of
// (length - 1), so offsets reach 256 bytes back and lengths 1..16. Both sides
// start with a window of 256 zero bytes, so a reference may reach before the
// first byte of the output and read zeros there.
#pragma once

#include <cstddef>

constexpr size_t LZSS_WINDOW = 256;
constexpr size_t LZSS_MAX_MATCH = 16;
// A back-reference costs 13 bits and a literal 9, so any match of two bytes or
// more is shorter than spelling it out.
constexpr size_t LZSS_MIN_MATCH = 2;

// Largest stream lzss_encode can produce for n input bytes (all literals).
constexpr size_t lzss_encoded_max(size_t n) { return (n * 9 + 7) / 8; }

// Compresses n bytes into out (room for cap bytes). Greedy: at each position
// the longest match of at least LZSS_MIN_MATCH bytes in the window (its
// initial zeros included), the nearest one on a tie, else a literal. Returns
// the stream size; 0 when it does not fit in cap (or n is 0).
size_t lzss_encode(const unsigned char* in, size_t n, unsigned char* out, size_t cap);

// Decompresses n stream bytes into out (room for cap bytes); `produced` is
// set to the bytes written, also on failure. Fails when the output would pass
// cap or when the stream stops inside a token (eight or more bits left over).
// Never reads past in[n - 1] nor writes past out[cap - 1].
bool lzss_decode(const unsigned char* in, size_t n, unsigned char* out, size_t cap, size_t& produced);
