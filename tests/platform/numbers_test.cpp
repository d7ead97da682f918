/*
 * Checks the conversion between numbers and text, and rounding. Formatting a float gives the
 * shortest digits that identify it, and parsing must return the same value. Parsers yield an empty
 * optional for text they refuse, and neither direction may depend on the locale.
 */
#include "platform/core/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace Numbers;

TEST(Numbers, FloatTextIsShortestRoundTripInTheSerialiserForm) {
    const float inf = std::numeric_limits<float>::infinity();
    // The rows surround the switch to exponents: 0.0001 and 123456789 stay plain, 1e-5 and 1e9 do
    // not. Exponents have a sign and at least two digits. 123456790 is padded: eight digits
    // already identify the float, and a zero fills the last place.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.33f, "0.33"},
        {1.125f, "1.125"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {-60.0f, "-60"},
        {100.0f, "100"},
        {1e-5f, "1E-05"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {1.5e-7f, "1.5E-07"},
        {123456789.0f, "123456790"},
        {1e9f, "1E+09"},
        {1.5e10f, "1.5E+10"},
        {3.4028235e38f, "3.4028235E+38"},
        {1.4e-45f, "1E-45"},
        {0.1f, "0.1"},
        {0.92091495f, "0.92091495"},
        {0.920915f, "0.920915"},
        {-40.0f, "-40"},
        {inf, "INF"},
        {-inf, "-INF"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
    }
}

TEST(Numbers, EveryFormattedFloatReadsBackToTheSameBits) {
    const float samples[] = {0.6f,           1.1f,       0.15f,   1234.5678f, 5909760.0f, 1e-38f,
                             7.0064923e-45f, 0.9444444f, 2.5e25f, -1.0e-4f,   16777217.0f};
    // 16777217 cannot be held by a float and is stored as 16777216 before the test begins. As no
    // sample is zero or NaN, equal values here mean equal bits.
    for (float v : samples) {
        auto back = ParseFloat(FormatFloat(v));
        ASSERT_TRUE(back.has_value()) << FormatFloat(v);
        EXPECT_EQ(*back, v) << FormatFloat(v);
    }
}

TEST(Numbers, ParsingAcceptsTheStoredFormsAndRefusesOthers) {
    EXPECT_EQ(ParseFloat("1E-05"), 1e-5f);
    EXPECT_EQ(ParseFloat("1e-05"), 1e-5f);
    EXPECT_EQ(ParseFloat("  0.33\n"), 0.33f);
    EXPECT_EQ(ParseFloat("+2.5"), 2.5f);
    EXPECT_EQ(ParseFloat("-.5"), -0.5f);
    EXPECT_EQ(ParseFloat("INF"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ParseFloat("-INF"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
    // Too large becomes infinity and too small becomes zero; neither is refused.
    EXPECT_EQ(ParseFloat("1e50"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ParseFloat("1e-80"), 0.0f);

    // Case counts for the special words: "INF" is read above, "inf" is not. The whole text must be
    // used up, so "1e" and "5 6" fail as well.
    for (const char* bad : {"", " ", "abc", "1.2.3", "1,5", "0x10", "inf", "nan", "1e", "--1", "5 6"}) {
        EXPECT_FALSE(ParseFloat(bad).has_value()) << bad;
    }

    EXPECT_EQ(ParseInt32(" -12 "), -12);
    EXPECT_EQ(ParseInt32("+7"), 7);
    // One more than the largest 32-bit value, 2147483647; it must be refused, not wrapped.
    EXPECT_FALSE(ParseInt32("2147483648").has_value());
    EXPECT_FALSE(ParseInt32("1.5").has_value());
    EXPECT_FALSE(ParseInt32("").has_value());

    EXPECT_EQ(ParseBool("true"), true);
    EXPECT_EQ(ParseBool(" 0 "), false);
    EXPECT_FALSE(ParseBool("True").has_value());
}

TEST(Numbers, TextDoesNotFollowTheLocale) {
    // A decimal-comma locale must not change what is written or read, when one is installed.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the text behind the pointer.
    std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no decimal-comma locale here";
    EXPECT_EQ(FormatFloat(0.5f), "0.5");
    EXPECT_EQ(FormatFixed(0.25, 2), "0.25");
    EXPECT_EQ(ParseFloat("0.5"), 0.5f);
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // skip above needs no such step, as a failed setlocale changes nothing.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Numbers, FixedDecimalsAndRounding) {
    EXPECT_EQ(FormatFixed(0.5, 3), "0.500");
    EXPECT_EQ(FormatFixed(0.5004, 3), "0.500");
    EXPECT_EQ(FormatFixed(0.5006, 3), "0.501");
    EXPECT_EQ(FormatFixed(1.0, 0), "1");
    EXPECT_EQ(FormatFixed(0.0625, 3), "0.062");  // exact tie: even digit
    EXPECT_EQ(FormatFixed(-0.0004, 3), "-0.000");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "INF");

    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(3.5), 4.0);
    EXPECT_EQ(RoundHalfEven(-2.5), -2.0);
    // To two decimals 1.125 is 112.5 hundredths, which goes to the even 112; 113.5 in the next
    // line goes to 114.
    EXPECT_DOUBLE_EQ(RoundHalfEven(1.125, 2), 1.12);
    EXPECT_DOUBLE_EQ(RoundHalfEven(1.135, 2), 1.14);

    // Without a digit count seven significant digits are kept: 1234.5678 becomes 1234.568.
    EXPECT_EQ(RoundToSignificant(1234.5678f), 1234.568f);
    EXPECT_EQ(RoundToSignificant(0.5f), 0.5f);

    EXPECT_EQ(FormatDouble(4.888889), "4.888889");
    EXPECT_EQ(FormatDouble(1e-7), "1E-07");
    EXPECT_EQ(FormatInt(-2147483648LL), "-2147483648");
}
