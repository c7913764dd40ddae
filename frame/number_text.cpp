#include "frame/number_text.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace pelmora {
namespace {

// ---- a small unsigned big integer ----------------------------------------

// Large enough for every comparison the reader makes: the two sides are
// within a few units of the last place of each other, and the larger holds
// at most 800 decimal digits (2,658 bits) shifted by the distance between
// a double's exponent and the text's, or 5^1123 times a 54-bit halfway
// point: under 2,700 bits.
class big_integer {
public:
    explicit big_integer(std::uint64_t value = 0) {
        for (; value; value >>= 32) limbs_[size_++] = static_cast<std::uint32_t>(value);
    }

    void multiply_add(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry) push(static_cast<std::uint32_t>(carry));
    }

    void multiply_by_power_of_5(int exponent) {
        constexpr std::uint32_t five_13 = 1220703125;  // 5^13, the largest in 32 bits
        for (; exponent >= 13; exponent -= 13) multiply_add(five_13, 0);
        std::uint32_t rest = 1;
        while (exponent-- > 0) rest *= 5;
        if (rest != 1) multiply_add(rest, 0);
    }

    void shift_left(int bits) {
        if (size_ == 0 || bits == 0) return;
        const int limbs = bits / 32;
        const int within = bits % 32;
        if (within) {
            std::uint32_t carry = 0;
            for (int i = 0; i < size_; ++i) {
                const std::uint32_t limb = limbs_[i];
                limbs_[i] = (limb << within) | carry;
                carry = limb >> (32 - within);
            }
            if (carry) push(carry);
        }
        if (limbs) {
            if (size_ + limbs > capacity) overflow();
            for (int i = size_ - 1; i >= 0; --i) limbs_[i + limbs] = limbs_[i];
            for (int i = 0; i < limbs; ++i) limbs_[i] = 0;
            size_ += limbs;
        }
    }

    friend int compare(const big_integer& a, const big_integer& b) {
        if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
        for (int i = a.size_ - 1; i >= 0; --i)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

private:
    static constexpr int capacity = 160;  // 5,120 bits

    void push(std::uint32_t limb) {
        if (size_ == capacity) overflow();
        limbs_[size_++] = limb;
    }
    // Never reached (see above); a wrong number is worse than a stop.
    [[noreturn]] static void overflow() { std::abort(); }

    std::array<std::uint32_t, capacity> limbs_{};
    int size_ = 0;
};

// ---- the text's parts -------------------------------------------------------

bool is_c_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exponents beyond this are as good as infinite either way.
constexpr std::int64_t exponent_limit = 100'000'000;

std::int64_t add_clamped(std::int64_t a, std::int64_t b) {
    const std::int64_t sum = a + b;
    return sum > exponent_limit ? exponent_limit : sum < -exponent_limit ? -exponent_limit : sum;
}

// An optional exponent after the significand: a letter, a sign and at least
// one digit, or nothing at all (then text is left as it was). False when the
// letter is there but no digits follow, which leaves the text unread.
bool read_exponent(std::string_view& text, char lower, std::int64_t& exponent) {
    if (text.empty() || (text.front() != lower && text.front() != lower - 'a' + 'A')) return true;
    std::string_view rest = text.substr(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty() || !is_digit(rest.front())) return false;
    std::int64_t value = 0;
    while (!rest.empty() && is_digit(rest.front())) {
        value = add_clamped(value > exponent_limit / 10 ? exponent_limit : value * 10, rest.front() - '0');
        rest.remove_prefix(1);
    }
    exponent = negative ? -value : value;
    text = rest;
    return true;
}

// ---- rounding -----------------------------------------------------------------

// significand * 2^exponent rounded to the nearest double, ties to even; sticky
// says that something nonzero follows below the significand's last bit.
double round_binary(std::uint64_t significand, std::int64_t exponent, bool sticky) {
    if (significand == 0) return 0.0;
    const int lead = std::countl_zero(significand);
    significand <<= lead;
    exponent -= lead;  // now significand is in [2^63, 2^64)
    if (exponent + 63 > 1023) return std::numeric_limits<double>::infinity();
    // Normal doubles keep 53 of the 64 bits; below 2^-1022 fewer.
    std::int64_t drop = 11;
    if (exponent + 63 < -1022) drop += -1022 - (exponent + 63);
    if (drop > 64) return 0.0;
    std::uint64_t kept = drop == 64 ? 0 : significand >> drop;
    const std::uint64_t rest = drop == 64 ? significand : significand & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
    return std::ldexp(static_cast<double>(kept), static_cast<int>(exponent + drop));
}

// A finite positive double as m * 2^k, m an integer of at most 53 bits.
void split(double value, std::uint64_t& m, int& k) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const auto biased = static_cast<int>(bits >> 52);
    m = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) {
        k = -1074;
    } else {
        m |= std::uint64_t{1} << 52;
        k = biased - 1075;
    }
}

// The significant digits of a decimal, with their count before any cut.
struct decimal {
    static constexpr int kept_digits = 800;
    std::array<char, kept_digits> digits;  // only the first count are read
    int count = 0;            // digits kept
    bool sticky = false;      // a nonzero digit was cut after them
    std::int64_t exponent = 0;  // value = digits * 10^exponent
};

// Compares digits * 10^exponent (with sticky above it) to
// halfway * 2^binary_exponent: -1, 0 or 1.
int compare_with(const decimal& d, std::uint64_t halfway, std::int64_t binary_exponent) {
    big_integer left;
    int i = 0;
    for (; i + 9 <= d.count; i += 9) {
        std::uint32_t chunk = 0;
        for (int j = 0; j < 9; ++j) chunk = chunk * 10 + static_cast<std::uint32_t>(d.digits[i + j] - '0');
        left.multiply_add(1'000'000'000, chunk);
    }
    for (; i < d.count; ++i) left.multiply_add(10, static_cast<std::uint32_t>(d.digits[i] - '0'));
    big_integer right(halfway);
    if (d.exponent >= 0) {
        left.multiply_by_power_of_5(static_cast<int>(d.exponent));
    } else {
        right.multiply_by_power_of_5(static_cast<int>(-d.exponent));
    }
    const std::int64_t shift = binary_exponent - d.exponent;
    if (shift >= 0) {
        right.shift_left(static_cast<int>(shift));
    } else {
        left.shift_left(static_cast<int>(-shift));
    }
    const int order = compare(left, right);
    return order == 0 && d.sticky ? 1 : order;
}

constexpr std::array<double, 23> exact_powers_of_10 = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// value * 10^exponent in double arithmetic, within a few units of the last
// place where neither it nor any step on the way leaves the normal range.
double scaled_by_power_of_10(double value, std::int64_t exponent) {
    for (; exponent > 22; exponent -= 22) value *= 1e22;
    for (; exponent < -22; exponent += 22) value /= 1e22;
    return exponent >= 0 ? value * exact_powers_of_10[static_cast<std::size_t>(exponent)]
                         : value / exact_powers_of_10[static_cast<std::size_t>(-exponent)];
}

double read_decimal_digits(const decimal& d) {
    if (d.count == 0) return 0.0;
    // The value lies in [10^(count+exponent-1), 10^(count+exponent)).
    const std::int64_t magnitude = d.count + d.exponent;
    if (magnitude > 310) return std::numeric_limits<double>::infinity();
    if (magnitude < -324) return 0.0;

    std::uint64_t leading = 0;
    const int leading_count = d.count < 19 ? d.count : 19;
    for (int i = 0; i < leading_count; ++i) leading = leading * 10 + static_cast<std::uint64_t>(d.digits[i] - '0');
    // Exact: an integer of at most 53 bits and a power of ten that a double
    // holds exactly, one rounding (Clinger's fast path).
    if (d.count == leading_count && !d.sticky && leading <= (std::uint64_t{1} << 53)) {
        if (d.exponent >= 0 && d.exponent <= 22)
            return static_cast<double>(leading) * exact_powers_of_10[static_cast<std::size_t>(d.exponent)];
        if (d.exponent < 0 && d.exponent >= -22)
            return static_cast<double>(leading) / exact_powers_of_10[static_cast<std::size_t>(-d.exponent)];
    }

    // A close guess, then the exact comparison with the halfway points on
    // either side of it, one step at a time towards the value.
    const std::int64_t guess_exponent = d.exponent + (d.count - leading_count);
    // Near either end of the range the guess is made in the middle of it and
    // moved there by one multiplication.
    double guess;
    if (magnitude < -290) {
        guess = scaled_by_power_of_10(static_cast<double>(leading), guess_exponent + 300) * 1e-300;
    } else if (magnitude > 290) {
        guess = scaled_by_power_of_10(static_cast<double>(leading), guess_exponent - 100) * 1e100;
    } else {
        guess = scaled_by_power_of_10(static_cast<double>(leading), guess_exponent);
    }
    if (std::isinf(guess)) guess = std::numeric_limits<double>::max();
    for (;;) {
        std::uint64_t m;
        int k;
        split(guess, m, k);
        // The halfway point above: (2m + 1) * 2^(k - 1).
        const int above = compare_with(d, 2 * m + 1, k - 1);
        if (above > 0 || (above == 0 && (m & 1))) {
            if (guess == std::numeric_limits<double>::max()) return std::numeric_limits<double>::infinity();
            guess = std::nextafter(guess, std::numeric_limits<double>::infinity());
            continue;
        }
        if (m == 0) return guess;
        // The halfway point below, half as far where m is the lowest of a
        // binade (but for the lowest normal binade, as wide as the one below).
        const bool narrower_below = m == (std::uint64_t{1} << 52) && k > -1074;
        const int below = narrower_below ? compare_with(d, 4 * m - 1, k - 2) : compare_with(d, 2 * m - 1, k - 1);
        if (below < 0 || (below == 0 && (m & 1))) {
            guess = std::nextafter(guess, 0.0);
            continue;
        }
        return guess;
    }
}

// The whole of text as a number strtod reads, or nothing. Infinity where the
// number is too large for a double.
std::optional<double> read_number(std::string_view text) {
    while (!text.empty() && is_c_blank(text.front())) text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double magnitude;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        (hex_digit(text.size() > 2 ? text[2] : '\0') >= 0 ||
         (text.size() > 3 && text[2] == '.' && hex_digit(text[3]) >= 0))) {
        // Hexadecimal: 16 significant digits fill 64 bits; the rest can only
        // be sticky.
        text.remove_prefix(2);
        std::uint64_t significand = 0;
        int significant = 0;
        std::int64_t exponent = 0;
        bool sticky = false;
        bool point = false;
        for (; !text.empty(); text.remove_prefix(1)) {
            if (text.front() == '.' && !point) {
                point = true;
                continue;
            }
            const int digit = hex_digit(text.front());
            if (digit < 0) break;
            if (significant < 16) {
                if (significant > 0 || digit != 0) {
                    significand = significand * 16 + static_cast<std::uint64_t>(digit);
                    ++significant;
                }
                if (point) exponent -= 4;
            } else {
                sticky = sticky || digit != 0;
                if (!point) exponent += 4;
            }
        }
        std::int64_t binary = 0;
        if (!read_exponent(text, 'p', binary)) return std::nullopt;
        magnitude = round_binary(significand, add_clamped(exponent, binary), sticky);
    } else {
        decimal d;
        bool any_digit = false;
        bool point = false;
        std::int64_t skipped = 0;  // digits after the kept ones, before the point
        for (; !text.empty(); text.remove_prefix(1)) {
            const char c = text.front();
            if (c == '.' && !point) {
                point = true;
                continue;
            }
            if (!is_digit(c)) break;
            any_digit = true;
            if (d.count == 0 && c == '0') {
                if (point) d.exponent = add_clamped(d.exponent, -1);
                continue;
            }
            if (d.count < decimal::kept_digits) {
                d.digits[static_cast<std::size_t>(d.count++)] = c;
                if (point) d.exponent = add_clamped(d.exponent, -1);
            } else {
                d.sticky = d.sticky || c != '0';
                if (!point) ++skipped;
            }
        }
        if (!any_digit) return std::nullopt;
        std::int64_t exponent = 0;
        if (!read_exponent(text, 'e', exponent)) return std::nullopt;
        d.exponent = add_clamped(add_clamped(d.exponent, skipped), exponent);
        // Zeros at the end belong to the exponent.
        while (d.count > 0 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') {
            --d.count;
            d.exponent = add_clamped(d.exponent, 1);
        }
        magnitude = read_decimal_digits(d);
    }
    if (!text.empty()) return std::nullopt;
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::string format_number(double value) {
    char text[40];
    for (int precision : {15, 16, 17}) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        const std::optional<double> back = read_number(text);
        if (back && *back == value) break;
    }
    return text;
}

std::optional<double> parse_number(std::string_view text) {
    const std::optional<double> value = read_number(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace pelmora
