/*
 * Checks how BVJSONCoder reads and writes JSON values, how it converts between kinds, and how it
 * builds and writes objects that adopt BVJSONCoding. Values under a key go through the decode and
 * encode methods; whole objects go through objectOfType() and jsonForObject(), which reach
 * JCSample's two protocol methods. The sample classes cover direct adoption, adoption through a
 * superclass, and none. A coder constructed on a JSON object writes into that object, while one
 * from coderReadingJSON() leaves it unchanged.
 */
#include "BVJSONCoder.h"
#include "BVJSONCoding.h"

#include "ClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;

// A small codable class: reads and writes one key of each kind.
class JCSample : public NSObject, public BVJSONCoding {
    OBJC_CLASS(JCSample, NSObject)
public:
    void initWithJSONCoder(BVJSONCoder* coder) override
    {
        count = coder->decodeIntegerForKey("count");
        name = coder->decodeObjectForKey("name");
        point = coder->decodeCGPointForKey("point");
    }
    void encodeWithJSONCoder(BVJSONCoder* coder) override
    {
        coder->encodeInteger(count, "count");
        coder->encodeObject(name.get(), "name");
        coder->encodeCGPoint(point, "point");
    }
    // Declares the protocol to the runtime class. JCPlain has no such declaration and is refused.
    static void describe(objc::ClassBuilder<JCSample>& builder) { builder.adopts<BVJSONCoding>(); }

    // The -1 defaults, here and in `point`, differ from what an absent key decodes to. A test that
    // finds 0 therefore knows that initWithJSONCoder() ran.
    long count { -1 };
    Ref<NSString> name;
    CGPoint point { -1, -1 };
};
OBJC_IMPLEMENT_CLASS(JCSample)

// Adopts the protocol only through its superclass.
class JCSampleSubclass : public JCSample {
    OBJC_CLASS(JCSampleSubclass, JCSample)
};
OBJC_IMPLEMENT_CLASS(JCSampleSubclass)

class JCPlain : public NSObject {
    OBJC_CLASS(JCPlain, NSObject)
};
OBJC_IMPLEMENT_CLASS(JCPlain)

namespace {

// What every decode gives for one stored value.
struct Decoded {
    long integer;
    double number;
    float single;
    bool boolean;
    // Whether decodeObjectForKey() gave a string. Only stored JSON text does; a number is not
    // turned into text.
    bool isText;
};

// Reads one stored value in all five ways. The object is a local that outlives the coder, which
// works on it through a pointer.
Decoded decodeAll(const json& stored)
{
    json object = { { "k", stored } };
    BVJSONCoder coder(&object);
    return { coder.decodeIntegerForKey("k"), coder.decodeDoubleForKey("k"), coder.decodeFloatForKey("k"), coder.decodeBoolForKey("k"), bool(coder.decodeObjectForKey("k")) };
}

TEST(BVJSONCoder, DecodesEachKindAndItsAbsentValue)
{
    // Fractions are cut toward zero, so " -12.5" gives -12, and leading space is skipped. Text is
    // read up to its first non-numeric character: "42abc" gives 42 and "0x10" gives 0. Booleans
    // follow rules of their own, as "YES" is true although its number is 0. Values out of range
    // stop at LONG_MAX for integers and become infinity for floats.
    struct Case {
        const char* name;
        json stored;
        Decoded expected;
    } cases[] = {
        { "integer", 2500, { 2500, 2500, 2500, true, false } },
        { "negative", -3, { -3, -3, -3, true, false } },
        { "fraction", 2.75, { 2, 2.75, 2.75f, true, false } },
        { "zero", 0, { 0, 0, 0, false, false } },
        { "true", true, { 1, 1, 1, true, false } },
        { "false", false, { 0, 0, 0, false, false } },
        { "number as text", "2500", { 2500, 2500, 2500, true, true } },
        { "signed fraction as text", " -12.5", { -12, -12.5, -12.5f, true, true } },
        { "text with a numeric prefix", "42abc", { 42, 42, 42, true, true } },
        { "yes as text", "YES", { 0, 0, 0, true, true } },
        { "zero as text", "0", { 0, 0, 0, false, true } },
        { "plain text", "abc", { 0, 0, 0, false, true } },
        { "hexadecimal text", "0x10", { 0, 0, 0, false, true } },
        { "infinity as text", "inf", { 0, 0, 0, false, true } },
        { "null", nullptr, { 0, 0, 0, false, false } },
        { "array", json::array({ 1, 2 }), { 0, 0, 0, false, false } },
        { "object", json { { "x", 1 } }, { 0, 0, 0, false, false } },
        { "huge integer text", "99999999999999999999999", { LONG_MAX, 1e23, 1e23f, true, true } },
        { "huge float", 1e300, { LONG_MAX, 1e300, HUGE_VALF, true, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded decoded = decodeAll(c.stored);
        EXPECT_EQ(decoded.integer, c.expected.integer);
        // Allows a few units in the last place, because the 23 nines are parsed from text and may
        // round to a neighbour of the literal 1e23.
        EXPECT_DOUBLE_EQ(decoded.number, c.expected.number);
        EXPECT_FLOAT_EQ(decoded.single, c.expected.single);
        EXPECT_EQ(decoded.boolean, c.expected.boolean);
        EXPECT_EQ(decoded.isText, c.expected.isText);
    }
}

// A missing key gives the same zeros and nulls as a stored null, so only containsValueForKey() and
// decodeJsonForKey() can tell the two apart.
TEST(BVJSONCoder, MissingKeysDecodeAsAbsentValues)
{
    json object = json::object();
    BVJSONCoder coder(&object);
    EXPECT_EQ(coder.decodeIntegerForKey("k"), 0);
    EXPECT_EQ(coder.decodeDoubleForKey("k"), 0);
    EXPECT_EQ(coder.decodeFloatForKey("k"), 0);
    EXPECT_FALSE(coder.decodeBoolForKey("k"));
    EXPECT_FALSE(coder.decodeObjectForKey("k"));
    EXPECT_FALSE(coder.decodeJsonForKey("k"));
    EXPECT_FALSE(coder.containsValueForKey("k"));
    CGPoint point = coder.decodeCGPointForKey("k");
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
}

TEST(BVJSONCoder, CoderOverANonObjectReadsAsEmpty)
{
    // Two of these hold "k" as an array element or as the text itself. Neither may be mistaken for
    // a key.
    json values[] = { json(), json::array({ "k" }), json("k"), json(5) };
    for (auto& value : values) {
        SCOPED_TRACE(value.dump());
        BVJSONCoder coder(&value);
        EXPECT_FALSE(coder.containsValueForKey("k"));
        EXPECT_EQ(coder.decodeIntegerForKey("k"), 0);
    }
    // A null pointer is accepted and reads like a JSON null.
    auto overNothing = BVJSONCoder::coderReadingJSON(nullptr);
    EXPECT_FALSE(overNothing->containsValueForKey("k"));
    EXPECT_TRUE(overNothing->json().is_null());
}

TEST(BVJSONCoder, PointsReadMissingOrWrongMembersAsZero)
{
    // Members convert like single values: "7" gives 7 and true gives 1. Coordinates are found by
    // name only, so [1, 2] gives (0, 0) and not (1, 2).
    struct Case {
        json stored;
        double x;
        double y;
    } cases[] = {
        { { { "x", 10 } }, 10, 0 },
        { { { "y", 2.5 } }, 0, 2.5 },
        { { { "x", "7" }, { "y", true } }, 7, 1 },
        { { { "x", nullptr }, { "y", json::array() } }, 0, 0 },
        { json::array({ 1, 2 }), 0, 0 },
        { "1,2", 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        json object = { { "p", c.stored } };
        CGPoint point = BVJSONCoder(&object).decodeCGPointForKey("p");
        EXPECT_EQ(point.x, c.x);
        EXPECT_EQ(point.y, c.y);
    }
}

// A stored null counts as present: the returned optional is filled and holds null, where a missing
// key leaves it empty.
TEST(BVJSONCoder, NullIsAValue)
{
    json object = { { "k", nullptr } };
    BVJSONCoder coder(&object);
    EXPECT_TRUE(coder.containsValueForKey("k"));
    auto value = coder.decodeJsonForKey("k");
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->is_null());
}

TEST(BVJSONCoder, EncodesEachKind)
{
    auto coder = make<BVJSONCoder>();
    coder->encodeInteger(7, "integer");
    coder->encodeCGPoint({ 1.5, -2 }, "point");
    coder->encodeObject("text"_ns.get(), "text");
    // Neither this NSNumber nor the null object below leaves a key behind, so "number" and
    // "nothing" are missing from the expected JSON.
    coder->encodeObject(NSNumber::numberWith(5).get(), "number");
    coder->encodeObject(nullptr, "nothing");
    coder->encodeBool(true, "bool");
    coder->encodeJson(json::array({ 1, nullptr }), "raw");
    coder->encodeDouble(0.25, "double");
    // Must be stored as the double 0.1. Plain widening of 0.1f gives about 0.100000001, which
    // would not equal the parsed 0.1.
    coder->encodeFloat(0.1f, "float");
    json expected = json::parse(R"({"integer": 7, "point": {"x": 1.5, "y": -2.0}, "text": "text", "bool": true,
        "raw": [1, null], "double": 0.25, "float": 0.1})");
    EXPECT_EQ(coder->json(), expected);
    // Checked apart, because the JSON library treats 7 and 7.0 as equal and the comparison above
    // would accept either.
    EXPECT_TRUE(coder->json()["integer"].is_number_integer());
    EXPECT_TRUE(coder->json()["bool"].is_boolean());
    EXPECT_EQ(coder->decodeFloatForKey("float"), 0.1f);
}

TEST(BVJSONCoder, SharesTheObjectItWasGiven)
{
    json object = json::object();
    BVJSONCoder coder(&object);
    // Written through the pointer, so the caller's object changes at once.
    coder.encodeInteger(3, "n");
    EXPECT_EQ(object, (json { { "n", 3 } }));

    auto reader = BVJSONCoder::coderReadingJSON(&object);
    // This coder has its own copy: "n" stays 3 in the caller's object.
    reader->encodeInteger(4, "n");
    EXPECT_EQ(object, (json { { "n", 3 } }));
}

TEST(BVJSONCoder, BuildsAndWritesCodableObjects)
{
    // The count is text and the point has no "y", so writing the object back gives a normalized
    // form: the number 12 and a "y" of 0.
    json params = json::parse(R"({"count": "12", "name": "switch", "point": {"x": 3}})");
    for (Class* cls : { JCSample::staticClass(), JCSampleSubclass::staticClass() }) {
        SCOPED_TRACE(cls->name());
        Ref<NSObject> object = BVJSONCoder::objectOfType(cls, &params);
        ASSERT_TRUE(object);
        // Exact class, so asking for the subclass may not produce a plain JCSample.
        EXPECT_TRUE(object->isMemberOfClass(cls));
        auto* sample = static_cast<JCSample*>(object.get());
        EXPECT_EQ(sample->count, 12);
        EXPECT_EQ(sample->name->UTF8String(), "switch");
        EXPECT_EQ(sample->point.x, 3);
        EXPECT_EQ(sample->point.y, 0);

        auto written = BVJSONCoder::jsonForObject(object.get());
        ASSERT_TRUE(written);
        EXPECT_EQ(*written, json::parse(R"({"count": 12, "name": "switch", "point": {"x": 3.0, "y": 0.0}})"));
    }
}

TEST(BVJSONCoder, BuildsFromNothingWithAbsentValues)
{
    // A null pointer is no error: the object is still built, with each field decoded as if its key
    // were missing.
    Ref<NSObject> object = BVJSONCoder::objectOfType(JCSample::staticClass(), nullptr);
    ASSERT_TRUE(object);
    auto* sample = static_cast<JCSample*>(object.get());
    EXPECT_EQ(sample->count, 0);
    EXPECT_FALSE(sample->name);
    EXPECT_EQ(sample->point.x, 0);
}

TEST(BVJSONCoder, RefusesWhatDoesNotAdoptTheProtocol)
{
    json params = json::object();
    EXPECT_FALSE(BVJSONCoder::objectOfType(JCPlain::staticClass(), &params));
    EXPECT_FALSE(BVJSONCoder::objectOfType(nullptr, &params));
    EXPECT_FALSE(BVJSONCoder::jsonForObject(make<JCPlain>().get()));
    EXPECT_FALSE(BVJSONCoder::jsonForObject(nullptr));

    auto coder = make<BVJSONCoder>();
    // Encoding a refused object as the root writes nothing, and the coder still holds an empty
    // object rather than null.
    coder->encodeRootObject(make<JCPlain>().get());
    EXPECT_EQ(coder->json(), json::object());
}

}
