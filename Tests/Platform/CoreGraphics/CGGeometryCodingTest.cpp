/*
 * Checks that points, sizes, rectangles and insets pass through a keyed archive as text such as
 * "{10, 20.5}" and come back unchanged. GCShape writes its four values under fixed keys and reads
 * them back under the same ones. The decoders answer a value rather than an error, so a malformed
 * entry shows only in the coder's failure flag. The remaining tests cover the text itself, read
 * and written without an archive.
 */
#include "CGGeometryCoding.h"
#include "ClassBuilder.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "StringFormat.h"

#include <gtest/gtest.h>

#include <cmath>

// Carries one value of each geometry kind through an archive.
class GCShape : public NSObject, public NSCoding {
    OBJC_CLASS(GCShape, NSObject)
public:
    CGPoint point;
    CGSize size;
    CGRect rect;
    UIEdgeInsets insets;
    void encodeWithCoder(NSCoder* coder) const override
    {
        encodeCGPoint(coder, point, "point");
        encodeCGSize(coder, size, "size");
        encodeCGRect(coder, rect, "rect");
        encodeUIEdgeInsets(coder, insets, "insets");
    }
    // A decoder that meets bad text answers a zero value, so the coder's flag is what turns it
    // into a failed init. A key that is absent does not set the flag and leaves zero.
    bool initWithCoder(NSCoder* coder) override
    {
        point = decodeCGPointForKey(coder, "point");
        size = decodeCGSizeForKey(coder, "size");
        rect = decodeCGRectForKey(coder, "rect");
        insets = decodeUIEdgeInsetsForKey(coder, "insets");
        return !coder->hasFailed();
    }
    static void describe(objc::ClassBuilder<GCShape>& b) { b.adopts<NSCoding>(); }
};
OBJC_IMPLEMENT_CLASS(GCShape)

TEST(GeometryCoding, ValuesReadBackExactly)
{
    auto shape = make<GCShape>();
    // Chosen to break a lossy text form: 1/3 has no finite binary value, 1e-300 and 1e20 are far
    // from 1, and 0.30000000000000004 differs from 0.3 only in its 17th digit. The comparisons
    // below are exact for that reason.
    shape->point = { 10.4, 1.0 / 3.0 };
    shape->size = { 1e-300, 320 };
    shape->rect = CGRectMake(-0.1, 2.5, 1e20, 7);
    shape->insets = UIEdgeInsetsMake(1, -2, 0.30000000000000004, 4);
    auto data = NSKeyedArchiver::archivedDataWithRootObject(shape.get());
    // Only the shape's own class is allowed: the texts pass as geometry values.
    Ref<NSError> error;
    auto back = objc_cast<GCShape>(NSKeyedUnarchiver::unarchivedObjectOfClasses({ GCShape::staticClass() }, data.get(), &error));
    ASSERT_TRUE(back) << (error ? error->description() : "");
    EXPECT_EQ(back->point, shape->point);
    EXPECT_EQ(back->size, shape->size);
    EXPECT_EQ(back->rect, shape->rect);
    EXPECT_EQ(back->insets, shape->insets);
}

TEST(GeometryCoding, StoredAsThePlatformText)
{
    auto archiver = make<NSKeyedArchiver>();
    encodeCGPoint(archiver.get(), { 10, 20.5 }, "p");
    // NSString is allowed here because the stored text is read back directly as an object.
    auto unarchiver = NSKeyedUnarchiver::initForReadingWithData(archiver->encodedData().get(), { NSString::staticClass() });
    ASSERT_TRUE(unarchiver);
    EXPECT_EQ(objc_cast<NSString>(unarchiver->decodeObjectForKey("p").get())->UTF8String(), "{10, 20.5}");
    // An absent key is no error: it gives zero and leaves the decoder usable, unlike the malformed
    // texts in the next test.
    EXPECT_EQ(decodeCGPointForKey(unarchiver.get(), "missing"), CGPointZero);
    EXPECT_FALSE(unarchiver->hasFailed());
}

TEST(GeometryCoding, TextOfAnotherFormFailsTheDecoder)
{
    // Near misses of "{x, y}": too few or too many numbers, a surplus brace, a rectangle's form,
    // an empty or non-numeric member, no braces, and trailing text.
    for (const char* text : { "", "{1}", "{1, 2, 3}", "{1, 2}}", "{{1, 2}, {3, 4}}", "{1,, 2}", "{1, x}", "1, 2", "{1, 2} tail" }) {
        auto archiver = make<NSKeyedArchiver>();
        archiver->encodeObject(NSString::create(text), "p");
        // A new decoder for each text, so that one text's failure cannot stand in for the next
        // one's.
        auto unarchiver = NSKeyedUnarchiver::initForReadingWithData(archiver->encodedData().get(), {});
        ASSERT_TRUE(unarchiver);
        EXPECT_EQ(decodeCGPointForKey(unarchiver.get(), "p"), CGPointZero) << text;
        EXPECT_TRUE(unarchiver->hasFailed()) << text;
    }
    // A number where the text belongs.
    auto archiver = make<NSKeyedArchiver>();
    archiver->encodeObject(NSNumber::numberWith(5L), "p");
    auto unarchiver = NSKeyedUnarchiver::initForReadingWithData(archiver->encodedData().get(), {});
    decodeCGPointForKey(unarchiver.get(), "p");
    EXPECT_TRUE(unarchiver->hasFailed());
}

TEST(GeometryCoding, TextReaders)
{
    // Spaces around the text and a missing space after the comma are accepted, but a wrong number
    // of members gives the zero value.
    EXPECT_EQ(CGRectFromString(" {{1, 2}, {3, 4}} "), CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(CGRectFromString("{1, 2}"), CGRectZero);
    EXPECT_EQ(CGSizeFromString("{3,4}"), CGSizeMake(3, 4));
    EXPECT_EQ(UIEdgeInsetsFromString("{1, 2, 3, 4}"), UIEdgeInsetsMake(1, 2, 3, 4));
    EXPECT_TRUE(std::isinf(CGPointFromString(NSStringFromCGPoint({ INFINITY, 0 })).x));
}

// Geometry text is "%.17g" of each member, whole numbers included.
TEST(GeometryCoding, TextIsPrintfGeneralWithSeventeenDigits)
{
    // Covers the turns of the format: -0.0 keeps its sign as "-0", 0.1 becomes
    // 0.10000000000000001, 1e15 is written out in full and 1e17 switches to "1e+17". Each value is
    // paired with its negation.
    for (CGFloat value : { 0.0, -0.0, 10.0, -3.0, 0.1, 2.5, 1e14, 999999999999999.0, 1e15, 1e17, -1e300, 5e-324 }) {
        std::string expected = objc::format("{%.17g, %.17g}", value, -value);
        EXPECT_EQ(NSStringFromCGPoint({ value, -value }), expected) << value;
    }
    EXPECT_EQ(NSStringFromCGRect(CGRectMake(0, 0.5, 320, 568)), "{{0, 0.5}, {320, 568}}");
}
