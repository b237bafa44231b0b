/*
 * Checks the names and masks of comparison kinds and the behaviour BVValue passes on to its
 * subclasses. Class operations such as tryWrapObject take the receiving class as their first
 * argument, and that class decides what is made. Comparing depends on the receiver's class and on
 * the kinds it supports; a refusal is logged and answered with false. The typed accessors and
 * access by key are tried on string and integer values.
 */
#include "BVBooleanValue.h"
#include "BVNumberValue.h"
#include "BVStringValue.h"
#include "BVValue+BVComparison.h"
#include "BVProperty.h"
#include "BVValueTestSupport.h"
#include "ClassBuilder.h"
#include "NSException.h"
#include "NSLog.h"

#include <gtest/gtest.h>

using namespace BVComparison;

TEST(BVComparison, NamesBothWaysOverAllSevenRows)
{
    struct Case {
        const char* name;
        BVComparisonType kind;
    };
    // Apart from None the kinds are single bits, so several fit into one mask. The bits 1 and 8
    // have no name, as the checks below show.
    for (const Case& c : {
             Case { "None", 0 },
             Case { "IsEqualTo", 2 },
             Case { "IsNotEqualTo", 4 },
             Case { "IsGreaterThan", 16 },
             Case { "IsLessThan", 32 },
             Case { "Contains", 64 },
             Case { "Like", 128 },
         }) {
        EXPECT_EQ(comparisonForString(c.name), c.kind) << c.name;
        EXPECT_EQ(stringForComparison(c.kind), c.name) << c.kind;
    }
    // Case-sensitive; unknown names and values.
    EXPECT_EQ(comparisonForString("like"), 0u);
    EXPECT_EQ(comparisonForString(""), 0u);
    EXPECT_EQ(stringForComparison(8), "Undefined");
    EXPECT_EQ(stringForComparison(1), "Undefined");
    // 6 is 2 + 4, a mask of two kinds, and so has no name as a single kind.
    EXPECT_EQ(stringForComparison(6), "Undefined");
}

TEST(BVComparison, NamesOfAMaskInTableOrderWithoutNone)
{
    using Names = std::vector<std::string>;
    // 54 is 2 + 4 + 16 + 32.
    EXPECT_EQ(stringsForComparisons(54), (Names { "IsEqualTo", "IsNotEqualTo", "IsGreaterThan", "IsLessThan" }));
    EXPECT_EQ(stringsForComparisons(0), Names {});
    EXPECT_EQ(stringsForComparisons(1), Names {});
    EXPECT_EQ(stringsForComparisons(8), Names {});
    // With 255 the low eight bits are set; the unnamed 1 and 8 are dropped without a trace in the
    // list.
    EXPECT_EQ(stringsForComparisons(255), (Names { "IsEqualTo", "IsNotEqualTo", "IsGreaterThan", "IsLessThan", "Contains", "Like" }));
    EXPECT_EQ(stringsForComparisons(6), (Names { "IsEqualTo", "IsNotEqualTo" }));
}

TEST(BVValue, BaseClassHoldsNothingAndParsesNothing)
{
    auto base = make<BVValue>();
    // The base class does not keep the object it is given, so the text below is "Undefined" and
    // not "text".
    base->initWithObject("text"_ns.get());
    EXPECT_EQ(base->stringValue(), "Undefined");
    EXPECT_TRUE(base->jsonValue().is_null());
    EXPECT_EQ(base->supportedComparisons(), 0u);
    {
        ScopedLogCapture log;
        EXPECT_FALSE(base->compare(make<BVValue>().get(), BVComparisonTypeIsEqualTo));
    }

    Ref<BVValue> out;
    EXPECT_FALSE(BVValue::tryWrapObject(BVValue::staticClass(), "text"_ns.get(), &out));
    auto subject = make<BVValueTestSubject>();
    auto property = BVProperty::propertyWithName("text", std::string_view("@\"NSString\""));
    EXPECT_FALSE(BVValue::tryWrapValueOfProperty(BVValue::staticClass(), property.get(), subject.get(), &out));
    EXPECT_FALSE(out);
    // The base class explains why it cannot parse, and the plain attempt after it just answers
    // false.
    EXPECT_EQ(parseFailure(BVValue::staticClass(), "anything"), "BVValue base class cannot parse values.");
    EXPECT_FALSE(BVValue::tryParseString(BVValue::staticClass(), "anything", &out));
}

TEST(BVValue, ComparisonWithAnotherClassOrKindIsLoggedAndFalse)
{
    ScopedLogCapture log;
    auto text = BVValue::valueWithString("5"_ns.get());
    auto number = BVValue::valueWithInteger(5);
    EXPECT_FALSE(text->compare(number.get(), BVComparisonTypeIsEqualTo));
    // A missing other value counts as a mismatch. It gives false even for IsNotEqualTo, so false
    // here does not mean that the two are equal.
    EXPECT_FALSE(text->compare(nullptr, BVComparisonTypeIsNotEqualTo));
    EXPECT_EQ(log.lines(), (std::vector<std::string>(2, "otherValue does not match this value wrappers type for comparison.")));
    // Cleared so that the count of five below covers the loop alone.
    log.clear();

    // The last kind, 6, joins IsEqualTo and IsNotEqualTo. It is refused as well, because compare
    // takes one kind and not a mask.
    for (BVComparisonType kind : { BVComparisonTypeNone, BVComparisonTypeIsGreaterThan, BVComparisonTypeContains, BVComparisonTypeLike, BVComparisonType(6) })
        EXPECT_FALSE(text->compare(BVValue::valueWithString("5"_ns.get()).get(), kind)) << kind;
    EXPECT_EQ(log.lines(), (std::vector<std::string>(5, "Specified comparison not supported by this value wrapper.")));
}

// A subclass inherits the class operations and makes values of its own class.
class BVValueTestTaggedString : public BVStringValue {
    // Adds no behaviour. Its separate class identity is what the test below looks at.
    OBJC_CLASS(BVValueTestTaggedString, BVStringValue)
public:
    BVValueTestTaggedString() = default;
};
OBJC_IMPLEMENT_CLASS(BVValueTestTaggedString)

TEST(BVValue, ClassOperationsAreSentToTheReceivingClass)
{
    Ref<BVValue> out;
    ASSERT_TRUE(BVValue::tryWrapObject(BVValueTestTaggedString::staticClass(), "x"_ns.get(), &out));
    EXPECT_TRUE(out->isMemberOfClass(BVValueTestTaggedString::staticClass()));
    EXPECT_EQ(out->stringValue(), "x");
    // A copy keeps the subclass as well.
    auto copied = out->copy();
    EXPECT_TRUE(copied->isMemberOfClass(BVValueTestTaggedString::staticClass()));
    // A subclass value compares with its superclass's values, not the reverse.
    auto plain = BVValue::valueWithString("x"_ns.get());
    EXPECT_TRUE(plain->compare(out.get(), BVComparisonTypeIsEqualTo));
    ScopedLogCapture log;
    // Both sides hold "x", but the plain value is not of the receiver's subclass, so swapping the
    // sides changes the answer.
    EXPECT_FALSE(out->compare(plain.get(), BVComparisonTypeIsEqualTo));
}

TEST(BVValue, TypedAccessorsOfAnotherClass)
{
    // Asked for a type it does not hold, a value answers in two ways: the struct accessors give
    // zeros and the date and font accessors null, while boolValue and colorValue raise. A caller
    // has to know the class before using those two.
    auto text = BVValue::valueWithString("x"_ns.get());
    EXPECT_EQ(text->pointValue(), CGPointZero);
    EXPECT_EQ(text->rectValue(), CGRectZero);
    EXPECT_EQ(text->sizeValue(), CGSizeZero);
    EXPECT_EQ(text->edgeInsetsValue(), UIEdgeInsetsZero);
    EXPECT_EQ(text->dateValue(), nullptr);
    EXPECT_EQ(text->fontValue(), nullptr);
    try {
        text->boolValue();
        // Reached only if boolValue returns normally, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "boolValue of a string value must raise";
    } catch (const NSException& exception) {
        EXPECT_EQ(exception.name(), NSInternalInconsistencyException);
        EXPECT_EQ(exception.reason(), "Non-Boolean BVValue received -boolValue message");
    }
    try {
        text->colorValue();
        ADD_FAILURE() << "colorValue of a string value must raise";
    } catch (const NSException& exception) {
        EXPECT_EQ(exception.name(), NSInternalInconsistencyException);
        EXPECT_EQ(exception.reason(), "Non-UIColor BVValue received -colorValue message");
    }
}

TEST(BVValue, StringAndJSONFormsAreReadableByKey)
{
    auto value = BVValue::valueWithInteger(7);
    // Access by key hands back objects, so the text arrives as an NSString and the mask below as
    // an NSNumber. A result of another class would leave the cast null and stop the test at the
    // assertion.
    auto text = objc_cast<NSString>(value->valueForKey("stringValue"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->UTF8String(), "7");
    auto number = objc_cast<NSNumber>(value->valueForKey("supportedComparisons"));
    ASSERT_TRUE(number);
    // 54 is 2 + 4 + 16 + 32: a number supports equality and order, but not Contains (64) or Like
    // (128).
    EXPECT_EQ(number->integerValue(), 54);
}
