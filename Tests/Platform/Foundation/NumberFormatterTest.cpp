/*
 * Checks number formatting in both directions: text to number, number to text, and a round trip
 * through both. Reading accepts a text only as a whole and gives null otherwise, without throwing.
 * Writing rounds to the allowed fraction digits, then pads and groups. Settings stay on a
 * formatter until changed, so the steps of the settings test depend on their order.
 */
#include "NSNumberFormatter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// The decimal style brings thousands grouping and at most three fraction digits, which the cases
// below count on.
Ref<NSNumberFormatter> decimalFormatter()
{
    auto formatter = make<NSNumberFormatter>();
    formatter->setNumberStyle(NSNumberFormatterDecimalStyle);
    return formatter;
}

}

TEST(NumberFormatter, ReadsWholeTextsOnly)
{
    struct Case {
        const char* text;
        bool reads;
        double value;
        char type; // 'q' whole, 'd' otherwise
    };
    // Type 'q' needs digits alone that fit a signed 64-bit integer: "5." and "1e3" are whole
    // values yet come back as 'd', as does "99999999999999999999", which is too large. With
    // commas, the first group has one to three digits and each later one exactly three, so
    // "12,345,678" reads but "1000,000" and "1,00" do not. Space around the number is dropped, the
    // no-break space included, but not space inside it. "1e400" is out of a double's range and is
    // refused, not read as infinity. The literal before "8" is split because the hex escape would
    // otherwise take in that digit.
    const Case cases[] = {
        { "1.5", true, 1.5, 'd' },
        { "-3", true, -3, 'q' },
        { "+7", true, 7, 'q' },
        { "1,000.25", true, 1000.25, 'd' },
        { "1,000", true, 1000, 'q' },
        { "12,345,678", true, 12345678, 'q' },
        { "0.1", true, 0.1, 'd' },
        { ".5", true, 0.5, 'd' },
        { "5.", true, 5, 'd' },
        { "007", true, 7, 'q' },
        { "1e3", true, 1000, 'd' },
        { "2.5E-1", true, 0.25, 'd' },
        { "  42\t", true, 42, 'q' },
        { "\xC2\xA0" "8", true, 8, 'q' },
        { "99999999999999999999", true, 1e20, 'd' },
        { "", false, 0, 0 },
        { "   ", false, 0, 0 },
        { "-", false, 0, 0 },
        { ".", false, 0, 0 },
        { "abc", false, 0, 0 },
        { "1.5x", false, 0, 0 },
        { "x1.5", false, 0, 0 },
        { "1 000", false, 0, 0 },
        { "1,00", false, 0, 0 },
        { "10,00", false, 0, 0 },
        { "1000,000", false, 0, 0 },
        { ",100", false, 0, 0 },
        { "100,", false, 0, 0 },
        { "1,,000", false, 0, 0 },
        { "1.000,5", false, 0, 0 },
        { "1.2.3", false, 0, 0 },
        { "--1", false, 0, 0 },
        { "1e", false, 0, 0 },
        { "1e400", false, 0, 0 },
        { "0x10", false, 0, 0 },
        { "NaN", false, 0, 0 },
        { "inf", false, 0, 0 },
        { "1\n2", false, 0, 0 },
    };
    auto formatter = decimalFormatter();
    for (const auto& c : cases) {
        // Declared inside the loop so that a number read for an earlier case cannot pass for this
        // one.
        Ref<NSNumber> number;
        EXPECT_NO_THROW(number = formatter->numberFromString(c.text));
        if (!c.reads) {
            EXPECT_FALSE(number) << '"' << c.text << '"';
            continue;
        }
        ASSERT_TRUE(number) << '"' << c.text << '"';
        EXPECT_EQ(number->doubleValue(), c.value) << c.text;
        EXPECT_EQ(number->objCType()[0], c.type) << c.text;
    }
}

TEST(NumberFormatter, NoStyleReadsNoGrouping)
{
    auto formatter = make<NSNumberFormatter>();
    // Without a style a comma makes the text unreadable, while a fraction still reads.
    EXPECT_FALSE(formatter->numberFromString("1,000"));
    auto number = formatter->numberFromString("1000.5");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->doubleValue(), 1000.5);
}

TEST(NumberFormatter, WritesDecimalStyle)
{
    struct Case {
        Ref<NSNumber> number;
        const char* text;
    };
    // Grouping has to follow rounding: 999.9996 has three whole digits but becomes "1,000".
    // LLONG_MIN has a magnitude that does not fit a long long, so it cannot simply be negated, and
    // ULLONG_MAX has to be taken as unsigned.
    const Case cases[] = {
        { NSNumber::numberWith(1234567.891), "1,234,567.891" },
        { NSNumber::numberWith(0.1), "0.1" },
        { NSNumber::numberWith(0.1f), "0.1" },
        { NSNumber::numberWith(-0.5), "-0.5" },
        { NSNumber::numberWith(2.0), "2" },
        { NSNumber::numberWith(1.23456), "1.235" },
        // Half-even on the shortest decimal text: 1.0005 keeps the even 0, 1.0015 goes to 2.
        { NSNumber::numberWith(1.0005), "1" },
        { NSNumber::numberWith(1.0015), "1.002" },
        { NSNumber::numberWith(999.9996), "1,000" },
        { NSNumber::numberWith(0.0004), "0" },
        { NSNumber::numberWith(1e21), "1,000,000,000,000,000,000,000" },
        { NSNumber::numberWith(1000L), "1,000" },
        { NSNumber::numberWith(-1234567L), "-1,234,567" },
        { NSNumber::numberWith(LLONG_MIN), "-9,223,372,036,854,775,808" },
        { NSNumber::numberWith(ULLONG_MAX), "18,446,744,073,709,551,615" },
        { NSNumber::numberWith(true), "1" },
        { NSNumber::numberWith(NAN), "NaN" },
        { NSNumber::numberWith(-INFINITY), "-∞" },
    };
    auto formatter = decimalFormatter();
    for (const auto& c : cases)
        EXPECT_EQ(formatter->stringFromNumber(c.number.get()), c.text) << c.number->description();
    EXPECT_EQ(formatter->stringFromNumber(nullptr), "");
}

TEST(NumberFormatter, DigitSettingsAndRoundingModes)
{
    auto formatter = decimalFormatter();
    formatter->setMaximumFractionDigits(2);
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. Rounding the shortest decimal text sees a tie and goes to the even 8; in 0.125 the 2
    // is already even and stays.
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(2.675).get()), "2.68");
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(0.125).get()), "0.12");
    formatter->setRoundingMode(NSNumberFormatterRoundHalfUp);
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(0.125).get()), "0.13");
    // Down cuts toward zero, so -0.129 loses its 9; floor goes toward minus infinity, so even
    // -0.121 becomes -0.13.
    formatter->setRoundingMode(NSNumberFormatterRoundDown);
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(-0.129).get()), "-0.12");
    formatter->setRoundingMode(NSNumberFormatterRoundFloor);
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(-0.121).get()), "-0.13");
    formatter->setRoundingMode(NSNumberFormatterRoundCeiling);
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(0.121).get()), "0.13");

    formatter->setRoundingMode(NSNumberFormatterRoundHalfEven);
    formatter->setMinimumFractionDigits(2);
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(1L).get()), "1.00");
    // A minimum only pads: 0.5 becomes "000.50", while the four whole digits of 1234.5 are all
    // kept.
    formatter->setMinimumIntegerDigits(3);
    formatter->setUsesGroupingSeparator(false);
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(1234.5).get()), "1234.50");
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(0.5).get()), "000.50");

    // A huge setting is bounded, not an allocation of that size.
    formatter->setMaximumFractionDigits(ULONG_MAX);
    formatter->setMinimumFractionDigits(0);
    // The minimum of three whole digits is still in force, hence the leading zeros.
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(0.1).get()), "000.1");

    // Changing the style resets the maximum set above to 0, so 1234.5 is a tie and goes to the
    // even 4.
    formatter->setNumberStyle(NSNumberFormatterNoStyle);
    EXPECT_EQ(formatter->maximumFractionDigits(), 0u);
    EXPECT_EQ(formatter->stringFromNumber(NSNumber::numberWith(1234.5).get()), "1234");
    // The static call works from the style it is given, so none of this formatter's settings show
    // in the result.
    EXPECT_EQ(NSNumberFormatter::localizedStringFromNumber(NSNumber::numberWith(1234.5).get(), NSNumberFormatterDecimalStyle), "1,234.5");
}

TEST(NumberFormatter, WrittenTextReadsBack)
{
    auto formatter = decimalFormatter();
    // None of these has more than three fraction digits, so writing loses nothing and exact
    // equality can be asked for.
    for (double value : { 0.0, 1.5, -3.0, 1000.25, 123456.789, -0.001, 9007199254740992.0 }) {
        std::string text = formatter->stringFromNumber(NSNumber::numberWith(value).get());
        auto back = formatter->numberFromString(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->doubleValue(), value) << text;
    }
}
