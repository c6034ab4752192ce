#include "editor/tuning/scala_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double CENTS_PER_OCTAVE = 1200.0;
constexpr double CENTS_PER_SEMITONE = 100.0;
constexpr unsigned EQUAL_TEMPERAMENT_DEGREES = 12;
constexpr unsigned A4_NOTE = 69;
constexpr double A4_HZ = 440.0;
constexpr char COMMENT = '!';
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
// Larger counts and indices name nothing a keyboard of 128 keys can reach,
// and keep every degree computation far inside 64 bits.
constexpr uint64_t COUNT_MAX = uint64_t(1) << 31;

// Lines of a text file, whatever the line ends (LF, CR LF or CR).
class line_reader {
  public:
    explicit line_reader(std::string_view text) : text_(text) {
        // A byte order mark would otherwise sit in front of the first line and hide a leading '!'.
        if (text_.substr(0, UTF8_BOM.size()) == UTF8_BOM) text_.remove_prefix(UTF8_BOM.size());
    }
    // The next line that is not a comment; false at the end of the text.
    bool next(std::string_view& line) {
        while (pos_ < text_.size()) {
            const size_t start = pos_;
            size_t end = start;
            while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
            pos_ = end;
            if (pos_ < text_.size()) {
                // CR LF is taken as one line end; counted as two it would yield a blank line and
                // shift the line numbers in errors.
                const bool crlf = text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
                pos_ += crlf ? 2 : 1;
            }
            // Comment lines are counted too, so line() is the position in the whole text.
            ++line_;
            line = text_.substr(start, end - start);
            if (line.empty() || line.front() != COMMENT) return true;
        }
        return false;
    }
    // The next line that holds more than white space.
    bool next_value(std::string_view& token) {
        std::string_view line;
        while (next(line)) {
            // Only the first token counts, so "3/2 fifth" reads as 3/2 and the rest is a remark.
            token = first_token(line);
            if (!token.empty()) return true;
        }
        return false;
    }
    unsigned line() const { return line_; }

    static std::string_view first_token(std::string_view line) {
        size_t b = 0;
        while (b < line.size() && is_space(line[b])) ++b;
        size_t e = b;
        while (e < line.size() && !is_space(line[e])) ++e;
        return line.substr(b, e - b);
    }

  private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
    std::string_view text_;
    size_t pos_ = 0;
    unsigned line_ = 0;
};

// The whole token has to be digits: from_chars takes no sign for an unsigned value, and the end
// check rejects "12a".
bool parse_unsigned(std::string_view token, uint64_t& value, uint64_t max = COUNT_MAX) {
    if (token.empty()) return false;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    return ec == std::errc() && end == token.data() + token.size() && value <= max;
}

bool parse_decimal(std::string_view token, double& value) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty()) return false;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars also parses "inf" and "nan", hence the isfinite check.
    return ec == std::errc() && end == token.data() + token.size() && std::isfinite(value);
}

// A pitch line: cents when it holds a period, otherwise a ratio "n/d" or a
// whole number "n" (n/1). Ratios must be positive: a zero or negative
// frequency has no pitch.
bool parse_pitch(std::string_view token, double& cents) {
    // The period decides first: "701.955" is cents, while "3/2" goes on to 1200 * (log2 3 - log2
    // 2), about the same 701.955, and "2" gives 1200. Cents may be negative, ratios may not.
    if (token.find('.') != std::string_view::npos) return parse_decimal(token, cents);
    const size_t slash = token.find('/');
    uint64_t numerator = 0;
    uint64_t denominator = 1;
    const uint64_t any = std::numeric_limits<uint64_t>::max();
    if (!parse_unsigned(token.substr(0, slash), numerator, any)) return false;
    if (slash != std::string_view::npos && !parse_unsigned(token.substr(slash + 1), denominator, any)) return false;
    if (numerator == 0 || denominator == 0) return false;
    cents = CENTS_PER_OCTAVE * (std::log2(double(numerator)) - std::log2(double(denominator)));
    return true;
}

// Always returns false, so callers can report and leave in one statement. Only the pointer to the
// message is kept.
bool fail(scala_error_t& error, unsigned line, const char* what) {
    error = {line, what};
    return false;
}

// Rounds towards minus infinity, where C++ division rounds towards zero: -1 / 12 is 0, but
// floor_div(-1, 12) is -1. Keys below the middle note depend on this. `b` must not be zero.
int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The pitch of a degree of the scale repeated at its period, any degree index.
double degree_cents(const scala_scale_t& scale, int64_t degree) {
    // Needs a non-empty scale. Degree 0 is not stored, so degree k within a period is cents[k -
    // 1]. In twelve equal steps degree -1 has periods = -1 and within = 11, giving -1200 + 1100 =
    // -100 cents.
    const int64_t count = int64_t(scale.cents.size());
    const int64_t periods = floor_div(degree, count);
    const int64_t within = degree - periods * count;
    const double period = scale.cents.back();
    return double(periods) * period + (within == 0 ? 0.0 : scale.cents[size_t(within - 1)]);
}

} // namespace

scala_scale_t scala_scale_default() {
    scala_scale_t s;
    for (unsigned k = 1; k <= EQUAL_TEMPERAMENT_DEGREES; ++k) s.cents.push_back(k * CENTS_PER_SEMITONE);
    return s;
}

scala_mapping_t scala_mapping_default() { return scala_mapping_t{}; }

bool scala_read_scale(std::string_view text, scala_scale_t& scale, scala_error_t& error) {
    line_reader lines(text);
    std::string_view description;
    // Uses next() and not next_value() because a blank description is valid and still takes up its
    // line.
    if (!lines.next(description)) return fail(error, lines.line(), "the description line is missing");
    std::string_view token;
    if (!lines.next_value(token)) return fail(error, lines.line(), "the number of notes is missing");
    uint64_t count = 0;
    if (!parse_unsigned(token, count)) return fail(error, lines.line(), "the number of notes is not a whole number");
    if (count == 0) return fail(error, lines.line(), "the scale has no notes");

    scala_scale_t s;
    s.description = description;
    // The list grows with the notes actually read; `count` alone may be as high as COUNT_MAX in a
    // tiny file. Lines after the last note are ignored.
    while (s.cents.size() < count) {
        if (!lines.next_value(token)) return fail(error, lines.line(), "the file ends before the last note");
        double cents = 0.0;
        if (!parse_pitch(token, cents)) return fail(error, lines.line(), "a note is neither cents nor a positive ratio");
        s.cents.push_back(cents);
    }
    scale = std::move(s);
    return true;
}

bool scala_read_mapping(std::string_view text, scala_mapping_t& mapping, scala_error_t& error) {
    line_reader lines(text);
    scala_mapping_t m;
    std::string_view token;
    const auto read_count = [&](uint64_t& value, const char* missing, uint64_t max = COUNT_MAX) {
        if (!lines.next_value(token)) return fail(error, lines.line(), missing);
        if (!parse_unsigned(token, value, max)) return fail(error, lines.line(), "a header value is not a whole number in range");
        return true;
    };
    const auto read_note = [&](unsigned& note, const char* missing) {
        uint64_t value = 0;
        if (!read_count(value, missing, TUNING_NOTES - 1)) return false;
        note = static_cast<unsigned>(value);
        return true;
    };
    if (!read_count(m.map_size, "the map size is missing")) return false;
    if (!read_note(m.first_note, "the first note is missing")) return false;
    if (!read_note(m.last_note, "the last note is missing")) return false;
    // Checked before the next read, while line() still points at the last note.
    if (m.first_note > m.last_note) return fail(error, lines.line(), "the last note lies below the first");
    if (!read_note(m.middle_note, "the middle note is missing")) return false;
    if (!read_note(m.reference_note, "the reference note is missing")) return false;
    if (!lines.next_value(token)) return fail(error, lines.line(), "the reference frequency is missing");
    if (!parse_decimal(token, m.reference_hz) || !(m.reference_hz > 0.0))
        return fail(error, lines.line(), "the reference frequency is not a positive number");
    if (!read_count(m.octave_degree, "the formal octave degree is missing")) return false;

    // Running out of text is no error here: scala_tuning_build treats the absent entries as
    // unmapped. A map size of 0 skips the loop.
    while (m.keys.size() < m.map_size && lines.next_value(token)) {
        if (token == "x" || token == "X") {
            m.keys.push_back(SCALA_UNMAPPED);
            continue;
        }
        uint64_t degree = 0;
        if (!parse_unsigned(token, degree)) return fail(error, lines.line(), "a key's degree is neither a whole number nor x");
        m.keys.push_back(long(degree));
    }
    mapping = std::move(m);
    return true;
}

bool scala_tuning_build(const scala_scale_t& scale, const scala_mapping_t& mapping, scala_tuning_t& tuning,
                        scala_error_t& error) {
    if (scale.cents.empty()) return fail(error, 0, "the scale has no notes");
    const int64_t count = int64_t(scale.cents.size());
    const uint64_t octave_degree = mapping.octave_degree == 0 ? uint64_t(count) : mapping.octave_degree;
    // With an octave degree of 0 this is degree `count`, which comes out as the period itself. The
    // cap keeps the 64-bit arithmetic in range for a mapping that was not read from text.
    const double octave_cents = degree_cents(scale, int64_t(octave_degree <= COUNT_MAX ? octave_degree : COUNT_MAX));

    // Each key's pitch in cents above degree 0 on the middle key.
    double cents[TUNING_NOTES];
    bool mapped[TUNING_NOTES];
    int first_mapped = -1;
    int last_mapped = -1;
    for (unsigned n = 0; n < TUNING_NOTES; ++n) {
        const int64_t k = int64_t(n) - int64_t(mapping.middle_note);
        mapped[n] = true;
        if (mapping.map_size == 0) {
            cents[n] = degree_cents(scale, k);
        } else {
            const int64_t size = int64_t(mapping.map_size < COUNT_MAX ? mapping.map_size : COUNT_MAX);
            // With a pattern of 7 keys and middle note 60, key 59 has k = -1, repeat = -1 and
            // entry = 6, so it plays the pattern's last degree one formal octave down.
            const int64_t repeat = floor_div(k, size);
            const uint64_t entry = uint64_t(k - repeat * size);
            const long degree = entry < mapping.keys.size() ? mapping.keys[entry] : SCALA_UNMAPPED;
            mapped[n] = degree >= 0;
            if (mapped[n]) cents[n] = degree_cents(scale, degree) + double(repeat) * octave_cents;
        }
        if (mapped[n]) {
            if (first_mapped < 0) first_mapped = int(n);
            last_mapped = int(n);
        }
    }
    if (first_mapped < 0) return fail(error, 0, "the mapping maps no key");

    for (int n = 0; n < int(TUNING_NOTES); ++n) {
        if (mapped[n]) continue;
        if (n < first_mapped) {
            cents[n] = cents[first_mapped] - CENTS_PER_SEMITONE * (first_mapped - n);
        } else if (n > last_mapped) {
            cents[n] = cents[last_mapped] + CENTS_PER_SEMITONE * (n - last_mapped);
        } else {
            // Here n lies between two mapped keys, so the search for `above` stops at last_mapped
            // at the latest. With key 60 at 0 cents and 63 at 300, key 61 gets t = 1/3 and 100
            // cents; key 62 then starts from 61 with t = 1/2 and gets 200.
            int below = n - 1; // already mapped or filled
            int above = n + 1;
            while (!mapped[above]) ++above;
            const double t = double(n - below) / double(above - below);
            cents[n] = cents[below] + (cents[above] - cents[below]) * t;
        }
    }

    // Written as !(x > 0) so that NaN fails as well.
    if (!(mapping.reference_hz > 0.0) || !std::isfinite(mapping.reference_hz))
        return fail(error, 0, "the reference frequency is not a positive number");
    // The reference key may itself be unmapped; its filled-in pitch then serves, which is why the
    // gaps are closed first.
    const double at_reference = cents[mapping.reference_note < TUNING_NOTES ? mapping.reference_note : A4_NOTE];
    for (unsigned n = 0; n < TUNING_NOTES; ++n) {
        const bool retuned = n >= mapping.first_note && n <= mapping.last_note;
        // Only pitch differences matter: with key 69 at 900 cents and 440 Hz, key 81 at 2100 cents
        // lies 1200 higher and gets 880 Hz. In the other branch double(n) lets notes below 69 go
        // negative instead of wrapping round as unsigned.
        const double f = retuned ? mapping.reference_hz * std::exp2((cents[n] - at_reference) / CENTS_PER_OCTAVE)
                                 : A4_HZ * std::exp2((double(n) - A4_NOTE) / EQUAL_TEMPERAMENT_DEGREES);
        if (!std::isfinite(f) || !(f > 0.0)) return fail(error, 0, "a note's frequency is out of range");
        // Lower notes are already overwritten when a later one fails, so `tuning` is meaningful
        // only after a true result.
        tuning.frequency_hz[n] = f;
    }
    return true;
}
