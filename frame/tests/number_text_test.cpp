// Numbers read exactly as the C library's strtod reads them, and the save
// file's numbers written exactly as before, byte for byte: the reader is checked
// against strtod itself on hand-picked texts, on every form of random
// doubles, on the halfway points between neighbouring doubles (where one
// digit decides the rounding) and on texts longer than the digits it keeps.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "frame/number_text.hpp"

namespace pelmora {
namespace {

// How the store read a number before: the C library's strtod over the
// whole text.
std::optional<double> c_library_reading(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// How the store wrote a number before.
std::string c_library_format(double value) {
    char text[40];
    for (int precision : {15, 16, 17}) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

std::string describe(const std::optional<double>& value) {
    if (!value) return "nothing";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (%a)", *value, *value);
    return text;
}

bool same(const std::optional<double>& a, const std::optional<double>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || std::memcmp(&*a, &*b, sizeof(double)) == 0;  // tells -0 from 0
}

// Counts the texts read differently, showing the first few.
class reading_check {
public:
    void operator()(const std::string& text) {
        ++checked_;
        const auto expected = c_library_reading(text);
        const auto got = parse_number(text);
        if (same(expected, got)) return;
        if (++wrong_ <= 10)
            ADD_FAILURE() << '"' << text << "\" reads as " << describe(got) << ", strtod reads "
                          << describe(expected);
    }
    int checked() const { return checked_; }

private:
    int checked_ = 0;
    int wrong_ = 0;
};

std::string printed(const char* format, double value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double random_double(std::mt19937_64& random) {
    for (;;) {
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) return value;
    }
}

TEST(NumberText, HandPickedTextsReadAsStrtodReadsThem) {
    const std::string many_zeros(900, '0');
    const std::vector<std::string> texts = {
        // What the app writes, and what a hand edit brings.
        "0", "111", "833", "-5", "46012.538194444445", "1e+300", "0.1", "  42", "\t\n\v\f\r7", "+3",
        "-0", "+0", "00012", "1.", ".5", "-.5e1", "5 ", "5;", "1,5", "1_000", "", " ", "+", "-", ".",
        "+.", "e5", "1e", "1e+", "1E-", "1e5", "1E+05", "2e-0", "12e00000000000000000000003",
        // Hexadecimal, as strtod takes it.
        "0x10", "0X1P3", "0x.8", "0x1.8p1", "-0x1p-1074", "0x1p-1075", "0x1.0000000000001p-1075",
        "0x1.fffffffffffff8p1023", "0x1.fffffffffffff7ffp1023", "0x123456789abcdef0123p-70",
        "0x", "0x.", "0xg", "0x1p", "0x1p+", "0x1.p1", "0x.p1", "0x1q", "0x00000000000000000000001",
        // Neither numbers nor finite.
        "inf", "-INFINITY", "infinity", "info", "nan", "NaN(123)", "nanx", "1e400", "-1e309",
        "0e999999999999999999999", "1e-99999999999999999999", "abc", "12abc", "\xEF\xBB\xBF" "5",
        "\xD9\xA1",
        // The ends of the range.
        "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308",
        "1.7976931348623159e308", "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792",
        "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
        "2.47032822920623272088e-324", "2.2250738585072011e-308", "2.2250738585072012e-308",
        "2.2250738585072014e-308", "1e-320", "1e-400",
        // More digits than the reader keeps.
        "1" + many_zeros, "1" + many_zeros + "e-900", "0." + many_zeros + "1e901",
        "9007199254740993", "9007199254740993" + many_zeros + "1e-900", "9007199254740992.5",
        "9007199254740992.50000000000000000000001", "123456789012345678901234567890",
    };
    reading_check check;
    for (const std::string& text : texts) check(text);
    check(std::string("5\0", 2));
}

TEST(NumberText, RandomDoublesInEveryFormReadAsStrtodReadsThem) {
    std::mt19937_64 random(20261223);
    reading_check check;
    const char* formats[] = {"%.17g", "%.16g", "%.15g", "%.6g", "%.25e", "%a", "%.3a", "%.40f"};
    for (int i = 0; i < 20000; ++i) {
        // Bit patterns reach every binade; values near the app's own reach
        // the dates and totals.
        const double value = i % 2 ? random_double(random)
                                   : std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 80) - 60);
        for (const char* format : formats) {
            if (std::strcmp(format, "%.40f") == 0 && std::fabs(value) > 1e30) continue;
            check(printed(format, value));
        }
    }
    // Decimals of any length and exponent, with their zeros.
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> exponent(-360, 330);
    for (int i = 0; i < 20000; ++i) {
        std::string text = i % 3 == 0 ? "0.000" : "";
        const int digits = length(random);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && i % 3 != 0) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        text += 'e' + std::to_string(exponent(random));
        check(text);
    }
    EXPECT_GT(check.checked(), 150000);
}

// The halfway point between a double and the next is where one digit, however
// far out, decides the rounding. Long double holds such a point exactly on
// machines whose long double has at least 64 bits of significand.
TEST(NumberText, HalfwayPointsAndTheirNeighboursReadAsStrtodReadsThem) {
    if (LDBL_MANT_DIG < 64) GTEST_SKIP() << "long double cannot hold a halfway point here";
    std::mt19937_64 random(46012);
    reading_check check;
    for (int i = 0; i < 4000; ++i) {
        double low = std::fabs(random_double(random));
        if (i % 4 == 0) low = std::ldexp(static_cast<double>(random() >> 12), -1074);  // subnormal
        if (i % 4 == 1) low = std::ldexp(1.0, static_cast<int>(random() % 2000) - 1000);  // a binade's edge
        if (low == std::numeric_limits<double>::max()) continue;
        const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
        const long double halfway = (static_cast<long double>(low) + high) / 2;
        char exact[1200];
        std::snprintf(exact, sizeof exact, "%.1000Le", halfway);
        std::string digits(exact, std::strchr(exact, 'e'));
        const std::string power(std::strchr(exact, 'e'));
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
        check(digits + power);
        // Just above: a one far beyond the digits the reader keeps.
        check(digits + (digits.find('.') == std::string::npos ? "." : "") + std::string(900, '0') + "1" + power);
        // Just below.
        std::string below = digits;
        if (below.back() != '.') {
            --below.back();
            check(below + "99999" + power);
        }
    }
}

TEST(NumberText, NumbersAreWrittenAsBeforeAndReadBackEqual) {
    std::mt19937_64 random(111);
    std::vector<double> values = {0.0, -0.0, 1.0, 111, 833, 46012.538194444445, 46013.5, 0.1, 1e300,
                                  5e-324, std::numeric_limits<double>::max(), 2.2250738585072014e-308,
                                  std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 30000; ++i) {
        values.push_back(i % 3 == 0 ? random_double(random)
                         : i % 3 == 1 ? 45000 + static_cast<double>(random() % 10'000'000) / 86400.0
                                      : static_cast<double>(random() % 1'000'000));
    }
    int wrong = 0;
    for (const double value : values) {
        const std::string text = format_number(value);
        if (text != c_library_format(value) && ++wrong <= 10)
            ADD_FAILURE() << describe(value) << " is written " << text << ", before " << c_library_format(value);
        if (std::isfinite(value) && !same(parse_number(text), value) && ++wrong <= 10)
            ADD_FAILURE() << text << " does not read back as " << describe(value);
    }
    EXPECT_EQ(format_number(std::nan("")), c_library_format(std::nan("")));
}

}  // namespace
}  // namespace pelmora
