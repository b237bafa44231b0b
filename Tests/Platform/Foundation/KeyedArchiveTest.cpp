/*
 * Checks that object graphs written by NSKeyedArchiver have the expected binary layout and come
 * back equal, and that NSKeyedUnarchiver answers bad input with an error. Plain round trips go
 * through archive() and unarchive(), while tests of coder state drive an archiver or unarchiver
 * themselves. Archives that need exact or broken contents are built as libplist trees by
 * sampleRecord, classRecord and handMadeArchive, with BinaryPropertyListWriter, or byte by byte in
 * nestedBinaryPlist. In all of them a UID is a position in "$objects", where 0 is "$null".
 * KACounted keeps its count in a static, so a test that reads it has to reset it first.
 */
#include "ClassBuilder.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSSet.h"
#include "PropertyListWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <plist/plist.h>
#include <random>
#include <stdexcept>

// A coded class with one field of every kind the coder carries.
class KASample : public NSObject, public NSCoding {
    OBJC_CLASS(KASample, NSObject)
public:
    Ref<NSString> name;
    int64_t count { 0 };
    int32_t small { 0 };
    double ratio { 0 };
    float scale { 0 };
    bool flag { false };
    Ref<NSObject> child;

    // The keys here and in initWithCoder must stay the same, since hand-made records in the tests
    // below name them too. "$child" is led by "$" on purpose: the archive's own keys start that
    // way, so it has to be written as "$$child" to stay apart from them.
    void encodeWithCoder(NSCoder* coder) const override
    {
        coder->encodeObject(name.get(), "name");
        coder->encodeInt64(count, "count");
        coder->encodeInt32(small, "small");
        coder->encodeDouble(ratio, "ratio");
        coder->encodeFloat(scale, "scale");
        coder->encodeBool(flag, "flag");
        coder->encodeObject(child.get(), "$child");
    }
    // Fields are looked up by key, so their order does not matter and an absent one keeps the
    // decoder whole. A value of the wrong kind marks the coder as failed, and the return value
    // passes that on so that the object is refused. "name" asks for a string, while "child" takes
    // whatever the unarchiver's class list allows.
    bool initWithCoder(NSCoder* coder) override
    {
        name = coder->decodeObjectOfClass<NSString>("name");
        count = coder->decodeInt64ForKey("count");
        small = coder->decodeInt32ForKey("small");
        ratio = coder->decodeDoubleForKey("ratio");
        scale = coder->decodeFloatForKey("scale");
        flag = coder->decodeBoolForKey("flag");
        child = coder->decodeObjectForKey("$child");
        return !coder->hasFailed();
    }
    static void describe(objc::ClassBuilder<KASample>& b) { b.adopts<NSCoding>(); }
};
OBJC_IMPLEMENT_CLASS(KASample)

class KASampleSubclass : public KASample {
    // Adds nothing of its own and inherits its coding, but is archived under its own class name.
    // That lets the allow-list test ask for the base class and find the subclass.
    OBJC_CLASS(KASampleSubclass, KASample)
};
OBJC_IMPLEMENT_CLASS(KASampleSubclass)

// Runtime class without NSCoding.
class KAPlain : public NSObject {
    OBJC_CLASS(KAPlain, NSObject)
};
OBJC_IMPLEMENT_CLASS(KAPlain)

// Counts the objects made of it; encoding one throws when asked to.
class KACounted : public NSObject, public NSCoding {
    OBJC_CLASS(KACounted, NSObject)
public:
    // Grows with each run of initWithCoder and is shared by the whole process. A value of 0 after
    // a refused decode shows that the refusal came before any instance was filled.
    static inline int s_decoded = 0;
    bool throws { false };

    void encodeWithCoder(NSCoder* coder) const override
    {
        // Written before the throw, so that the record is already partly filled when the exception
        // leaves.
        coder->encodeObject("partly written"_ns.get(), "partial");
        if (throws)
            throw std::runtime_error("encoding failed");
    }
    bool initWithCoder(NSCoder*) override
    {
        ++s_decoded;
        return true;
    }
    static void describe(objc::ClassBuilder<KACounted>& b) { b.adopts<NSCoding>(); }
};
OBJC_IMPLEMENT_CLASS(KACounted)

namespace {

// The classes that unarchive() allows by default. Mutable collections need no entry, because a
// subclass of a listed class is allowed as well.
std::vector<Class*> commonClasses()
{
    return { NSString::staticClass(), NSNumber::staticClass(), NSArray::staticClass(), NSSet::staticClass(),
        NSDictionary::staticClass(), NSData::staticClass(), KASample::staticClass() };
}

// A failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then gets a null Ref.
Ref<NSData> archive(NSObject* root)
{
    Ref<NSError> error;
    auto data = NSKeyedArchiver::archivedDataWithRootObject(root, &error);
    EXPECT_TRUE(data) << (error ? error->description() : "");
    return data;
}

// Gives null on failure and fills `error` only when the caller passes one. Naming `classes`
// replaces the default list rather than adding to it.
Ref<NSObject> unarchive(const NSData* data, Ref<NSError>* error = nullptr, std::vector<Class*> classes = commonClasses())
{
    return NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, data, error);
}

// Owns a libplist tree for hand-made archives.
struct Plist {
    // The root of the tree. Nodes put into a dictionary or array belong to that parent and are
    // freed with it, so only a root may be wrapped here, and only once.
    plist_t node;
    explicit Plist(plist_t n)
        : node(n)
    {
    }
    ~Plist() { plist_free(node); }
    Ref<NSData> binary() const
    {
        char* bytes = nullptr;
        uint32_t length = 0;
        // plist_to_bin allocates the buffer and leaves it to the caller, hence the free below.
        plist_to_bin(node, &bytes, &length);
        auto data = NSData::dataWithBytes(bytes, length);
        free(bytes);
        return data;
    }
};

// The chain runs from the class itself to the root, so `name` stands for a direct subclass of
// NSObject.
plist_t classRecord(const char* name)
{
    plist_t record = plist_new_dict();
    plist_dict_set_item(record, "$classname", plist_new_string(name));
    plist_t chain = plist_new_array();
    plist_array_append_item(chain, plist_new_string(name));
    plist_array_append_item(chain, plist_new_string("NSObject"));
    plist_dict_set_item(record, "$classes", chain);
    return record;
}

// A keyed archive whose "$objects" after "$null" are `objects`, with "root" -> UID 1.
Ref<NSData> handMadeArchive(std::vector<plist_t> objects, plist_t rootReference = nullptr)
{
    // The tree takes over each node in `objects` and also `rootReference`, and frees them on
    // return. A node can therefore go into one archive only.
    Plist root(plist_new_dict());
    plist_dict_set_item(root.node, "$version", plist_new_uint(100000));
    plist_dict_set_item(root.node, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", rootReference ? rootReference : plist_new_uid(1));
    plist_dict_set_item(root.node, "$top", top);
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("$null"));
    // "$null" already holds position 0, so objects[0] gets UID 1, objects[1] gets UID 2, and so
    // on. Callers work out their references from this.
    for (plist_t object : objects)
        plist_array_append_item(list, object);
    plist_dict_set_item(root.node, "$objects", list);
    return root.binary();
}

// Takes over the nodes in `values`. Keys go in as given, without escaping, so a user key such as
// "$child" has to be passed as "$$child".
plist_t sampleRecord(uint64_t classUid, std::vector<std::pair<const char*, plist_t>> values)
{
    plist_t record = plist_new_dict();
    for (auto& [key, value] : values)
        plist_dict_set_item(record, key, value);
    plist_dict_set_item(record, "$class", plist_new_uid(classUid));
    return record;
}

}

TEST(KeyedArchive, LayoutIsThePlatformKeyedArchive)
{
    auto sample = make<KASample>();
    sample->name = "touch"_ns;
    auto data = archive(NSArray::arrayWithObjects({ sample, sample }).get());
    Plist root(nullptr);
    // Parsed with libplist and not with the unarchiver, so that a mistake shared by the writer and
    // the reader cannot hide.
    plist_from_bin(reinterpret_cast<const char*>(data->byteData()), data->length(), &root.node);
    ASSERT_TRUE(root.node);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(data->byteData()), 8), "bplist00");
    EXPECT_EQ(plist_string_val_compare(plist_dict_get_item(root.node, "$archiver"), "NSKeyedArchiver"), 0);
    uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(root.node, "$version"), &version);
    EXPECT_EQ(version, 100000u);
    plist_t objects = plist_dict_get_item(root.node, "$objects");
    EXPECT_EQ(plist_string_val_compare(plist_array_get_item(objects, 0), "$null"), 0);
    plist_t rootRef = plist_dict_get_item(plist_dict_get_item(root.node, "$top"), "root");
    ASSERT_EQ(plist_get_node_type(rootRef), PLIST_UID);
    uint64_t uid = 0;
    plist_get_uid_val(rootRef, &uid);
    // Follows the references by hand: "$top" names the array, its members name the sample's
    // record, and the "$class" of that record names the class entry.
    plist_t array = plist_array_get_item(objects, uid);
    plist_t members = plist_dict_get_item(array, "NS.objects");
    ASSERT_EQ(plist_array_get_size(members), 2u);
    // The object archived twice is stored once.
    uint64_t first = 0, second = 0;
    plist_get_uid_val(plist_array_get_item(members, 0), &first);
    plist_get_uid_val(plist_array_get_item(members, 1), &second);
    EXPECT_EQ(first, second);
    plist_t record = plist_array_get_item(objects, first);
    uint64_t classUid = 0;
    plist_get_uid_val(plist_dict_get_item(record, "$class"), &classUid);
    plist_t cls = plist_array_get_item(objects, classUid);
    EXPECT_EQ(plist_string_val_compare(plist_dict_get_item(cls, "$classname"), "KASample"), 0);
    plist_t chain = plist_dict_get_item(cls, "$classes");
    ASSERT_EQ(plist_array_get_size(chain), 2u);
    EXPECT_EQ(plist_string_val_compare(plist_array_get_item(chain, 1), "NSObject"), 0);
    // Scalars sit in the record itself; "$"-led user keys are escaped.
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(record, "count")), PLIST_UINT);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(record, "ratio")), PLIST_REAL);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(record, "flag")), PLIST_BOOLEAN);
    // The sample's child is null here, so this also shows that a null object still leaves an entry
    // under its key.
    EXPECT_TRUE(plist_dict_get_item(record, "$$child"));
}

TEST(KeyedArchive, RoundTripKeepsEveryValueExactly)
{
    auto inner = make<KASample>();
    inner->name = "inner"_ns;
    auto sample = make<KASample>();
    // One character fits a single UTF-16 unit and the other needs a surrogate pair. Binary
    // property lists store text outside ASCII as UTF-16, so both conversions are used.
    sample->name = "h\u00e9llo \U0001F600"_ns;
    // The lowest 64-bit value has no positive counterpart, so code that negates or goes through a
    // double on the way is caught by it or by the -42 below.
    sample->count = std::numeric_limits<int64_t>::min();
    sample->small = -7;
    // The sum is 0.30000000000000004 and not 0.3, so a writer that rounds to fewer digits fails
    // the exact comparison.
    sample->ratio = 0.1 + 0.2;
    sample->scale = 1.5f;
    sample->flag = true;
    auto dictionary = make<NSMutableDictionary>();
    dictionary->setObject(NSNumber::numberWith(-42L), "negative");
    // The smallest positive double is lost to zero by any path that narrows it to float.
    dictionary->setObject(NSNumber::numberWith(std::numeric_limits<double>::denorm_min()), "tiny");
    dictionary->setObject(NSNumber::numberWithBool(false), "no");
    dictionary->setObject(NSData::dataUsingUTF8("bytes"), "data");
    dictionary->setObject(NSSet::setWithObjects({ "a"_ns, "b"_ns, inner }), "set");
    sample->child = dictionary;

    Ref<NSError> error;
    auto back = objc_cast<KASample>(unarchive(archive(sample.get()).get(), &error));
    ASSERT_TRUE(back) << (error ? error->description() : "");
    EXPECT_EQ(back->name->UTF8String(), sample->name->UTF8String());
    EXPECT_EQ(back->count, sample->count);
    EXPECT_EQ(back->small, -7);
    EXPECT_EQ(back->ratio, sample->ratio);
    EXPECT_EQ(back->scale, 1.5f);
    EXPECT_TRUE(back->flag);
    auto* dict = objc_cast<NSDictionary>(back->child.get());
    ASSERT_TRUE(dict);
    EXPECT_EQ(objc_cast<NSNumber>(dict->objectForKey("negative"))->longLongValue(), -42);
    EXPECT_EQ(objc_cast<NSNumber>(dict->objectForKey("tiny"))->doubleValue(), std::numeric_limits<double>::denorm_min());
    // A false that came back as the integer 0 would have the right value but the wrong type.
    EXPECT_TRUE(objc_cast<NSNumber>(dict->objectForKey("no"))->isBoolean());
    EXPECT_TRUE(objc_cast<NSData>(dict->objectForKey("data"))->isEqualToData(NSData::dataUsingUTF8("bytes").get()));
    auto* set = objc_cast<NSSet>(dict->objectForKey("set"));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->count(), 3u);
    EXPECT_TRUE(set->containsObject("b"_ns.get()));
}

TEST(KeyedArchive, SharedObjectsStayShared)
{
    auto shared = make<KASample>();
    auto back = objc_cast<NSArray>(unarchive(archive(NSArray::arrayWithObjects({ shared, shared }).get()).get()));
    ASSERT_TRUE(back);
    // Compares identity, not equality: two equal copies would not do.
    EXPECT_EQ(back->objectAtIndex(0), back->objectAtIndex(1));
}

TEST(KeyedArchive, MutableCollectionsComeBackMutable)
{
    auto array = NSMutableArray::array();
    array->addObject("x"_ns);
    auto back = unarchive(archive(array.get()).get());
    // The cast succeeds only if the archive recorded the mutable class. The plain array below
    // guards the other direction, where everything would come back mutable.
    EXPECT_TRUE(objc_cast<NSMutableArray>(back.get()));
    auto plain = unarchive(archive(NSArray::arrayWithObjects({ "x"_ns }).get()).get());
    EXPECT_TRUE(plain && !objc_cast<NSMutableArray>(plain.get()));
}

TEST(KeyedArchive, ObjectWithoutCodingIsRefusedByTheArchiver)
{
    Ref<NSError> error;
    // KAPlain has no describe() that adopts NSCoding, so the archiver has nothing to call and must
    // report an error instead of data.
    EXPECT_FALSE(NSKeyedArchiver::archivedDataWithRootObject(make<KAPlain>().get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NSCoderInvalidValueError);
}

TEST(KeyedArchive, OlderFormWritesIntoTheGivenData)
{
    auto data = NSMutableData::data();
    auto archiver = NSKeyedArchiver::initForWritingWithMutableData(data.get());
    archiver->encodeObject("value"_ns, "key");
    archiver->encodeInteger(5, "number");
    // The archive reaches `data` at this call. What is encoded afterwards is dropped without an
    // error, which the check for "ignored" confirms.
    archiver->finishEncoding();
    archiver->encodeObject("late"_ns, "ignored");
    auto unarchiver = NSKeyedUnarchiver::initForReadingWithData(data.get(), { NSString::staticClass() });
    ASSERT_TRUE(unarchiver);
    EXPECT_EQ(objc_cast<NSString>(unarchiver->decodeObjectForKey("key").get())->UTF8String(), "value");
    // Plain numbers are not objects, so they are read although NSString is the only class allowed.
    EXPECT_EQ(unarchiver->decodeIntegerForKey("number"), 5);
    EXPECT_TRUE(unarchiver->containsValueForKey("number"));
    EXPECT_FALSE(unarchiver->containsValueForKey("ignored"));
    // A missing key reads as null and is no failure, as the hasFailed check after it requires.
    // Records that leave fields out depend on this.
    EXPECT_FALSE(unarchiver->decodeObjectForKey("missing"));
    EXPECT_FALSE(unarchiver->hasFailed());
}

TEST(KeyedArchive, AllowListDecidesWhichClassesAreMade)
{
    auto data = archive(NSArray::arrayWithObjects({ make<KASampleSubclass>() }).get());
    Ref<NSError> error;
    EXPECT_TRUE(unarchive(data.get(), &error)) << "a subclass of an allowed class is allowed";
    // With only NSArray allowed the outer array passes but its member does not, and the whole
    // result is refused rather than an array with a gap.
    EXPECT_FALSE(unarchive(data.get(), &error, { NSArray::staticClass() }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), NSCocoaErrorDomain);
    EXPECT_EQ(error->code(), NSCoderReadCorruptError);
    EXPECT_NE(error->localizedFailureReason().find("KASampleSubclass"), std::string::npos);
    // The root must be of one of the requested classes.
    error = nullptr;
    // Strings get no exemption: one at the root is refused when only arrays were asked for. The
    // error was cleared above so that the earlier one cannot satisfy the next check.
    EXPECT_FALSE(unarchive(archive("text"_ns.get()).get(), &error, { NSArray::staticClass() }));
    EXPECT_TRUE(error);
}

TEST(KeyedArchive, WrongKindsFailTheDecoder)
{
    struct Case {
        const char* name;
        const char* key;
        plist_t value;
    };
    // One field of a KASample record replaced by a value of the wrong kind.
    std::vector<Case> cases = {
        { "integer as text", "count", plist_new_string("12") },
        { "integer as fraction", "count", plist_new_real(1.5) },
        { "integer as NaN", "count", plist_new_real(std::nan("")) },
        { "integer beyond range", "count", plist_new_real(1e300) },
        { "int32 beyond range", "small", plist_new_uint(1ULL << 40) },
        { "double as text", "ratio", plist_new_string("0.5") },
        { "bool as text", "flag", plist_new_string("YES") },
        { "object as plain value", "name", plist_new_string("inline") },
        { "object of wrong class", "name", plist_new_uid(3) },
        { "dangling reference", "$$child", plist_new_uid(99) },
    };
    for (auto& c : cases) {
        // UID 1 is the sample, UID 2 its class and UID 3 the number 4. "object of wrong class"
        // points `name` at that number where a string is asked for, and UID 99 points past the
        // list. Each value node is given to its archive here, so a case can be used once only.
        auto data = handMadeArchive({ sampleRecord(2, { { c.key, c.value } }), classRecord("KASample"), plist_new_uint(4) });
        Ref<NSError> error;
        EXPECT_FALSE(unarchive(data.get(), &error)) << c.name;
        EXPECT_TRUE(error) << c.name;
    }
    // The untouched record reads fine, and a whole real reads as an integer.
    auto fine = handMadeArchive({ sampleRecord(2, { { "count", plist_new_real(12.0) } }), classRecord("KASample") });
    auto back = objc_cast<KASample>(unarchive(fine.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count, 12);
}

TEST(KeyedArchive, MalformedArchivesGiveAnErrorNeverACrash)
{
    auto valid = archive(NSArray::arrayWithObjects({ make<KASample>(), "x"_ns }).get());
    // Wraps the node just long enough to write it, then frees it.
    auto plistOf = [](plist_t node) { return Plist(node).binary(); };
    auto noArchiver = [] {
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "$objects", plist_new_array());
        return root;
    };
    auto wrongArchiver = [] {
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "$archiver", plist_new_string("NSArchiver"));
        return root;
    };
    struct Case {
        const char* name;
        Ref<NSData> data;
    };
    // From "root not a reference" on, the outer layout holds and one detail is wrong. Position 1
    // is the root and position 2 its class, so sampleRecord(0, {}) takes "$null" for its class,
    // and a child of UID 1 asks for the very object still being decoded. The unequal dictionary
    // has no keys but one value, the text at UID 3.
    std::vector<Case> cases = {
        { "nil data", nullptr },
        { "empty data", NSData::data() },
        { "text", NSData::dataUsingUTF8("not an archive at all, not even close to one") },
        { "xml property list", NSData::dataUsingUTF8("<?xml version=\"1.0\"?><plist><dict/></plist>") },
        { "array at the root", plistOf(plist_new_array()) },
        { "no archiver", plistOf(noArchiver()) },
        { "wrong archiver", plistOf(wrongArchiver()) },
        { "root not a reference", handMadeArchive({ plist_new_string("x") }, plist_new_string("inline")) },
        { "root out of range", handMadeArchive({}, plist_new_uid(7)) },
        { "record without class", handMadeArchive({ plist_new_dict() }) },
        { "class not a record", handMadeArchive({ sampleRecord(2, {}), plist_new_string("KASample") }) },
        { "class reference to null", handMadeArchive({ sampleRecord(0, {}) }) },
        { "unknown class", handMadeArchive({ sampleRecord(2, {}), classRecord("NoSuchClass") }) },
        { "class without coding", handMadeArchive({ sampleRecord(2, {}), classRecord("KAPlain") }) },
        { "record refers to itself", handMadeArchive({ sampleRecord(2, { { "$$child", plist_new_uid(1) } }), classRecord("KASample") }) },
        { "array without members", handMadeArchive({ sampleRecord(2, {}), classRecord("NSArray") }) },
        { "array holding null", handMadeArchive({ sampleRecord(2, { { "NS.objects", [] { plist_t a = plist_new_array(); plist_array_append_item(a, plist_new_uid(0)); return a; }() } }), classRecord("NSArray") }) },
        { "dictionary with unequal counts", handMadeArchive({ sampleRecord(2, { { "NS.keys", plist_new_array() }, { "NS.objects", [] { plist_t a = plist_new_array(); plist_array_append_item(a, plist_new_uid(3)); return a; }() } }), classRecord("NSDictionary"), plist_new_string("v") }) },
        { "date object", handMadeArchive({ plist_new_date(0, 0) }) },
    };
    for (auto& c : cases) {
        // Declared inside the loop so that each case has to produce its own error.
        Ref<NSError> error;
        EXPECT_FALSE(unarchive(c.data.get(), &error)) << c.name;
        EXPECT_TRUE(error) << c.name;
    }
    // Every prefix of a valid archive.
    for (size_t length = 0; length < valid->length(); ++length) {
        // A binary property list is read from the 32-byte trailer at its end. Cutting even one
        // byte moves the trailer, so no shorter length can pass, from 0 up to one byte less than
        // the whole.
        auto truncated = NSData::dataWithBytes(valid->byteData(), length);
        EXPECT_FALSE(unarchive(truncated.get())) << length;
    }
}

TEST(KeyedArchive, ObjectsNestedBeyondTheLimitAreRefused)
{
    // The records lie side by side in "$objects" and point to each other by UID, so the property
    // list itself stays shallow and only the decoder's own nesting grows. With depth 3, UID 1
    // holds 2, 2 holds 3, 3 is empty, and the shared class is at UID 4.
    auto chain = [](int depth) {
        std::vector<plist_t> objects;
        // Objects 1..depth are arrays, each holding the next; the last is empty.
        for (int i = 1; i <= depth; ++i) {
            plist_t members = plist_new_array();
            if (i < depth)
                plist_array_append_item(members, plist_new_uid(i + 1));
            objects.push_back(sampleRecord(depth + 1, { { "NS.objects", members } }));
        }
        objects.push_back(classRecord("NSArray"));
        return handMadeArchive(objects);
    };
    // Tests both sides of the boundary: the limit itself is allowed, one more is not.
    EXPECT_TRUE(unarchive(chain(NSKeyedUnarchiver::kMaxNesting).get()));
    Ref<NSError> error;
    EXPECT_FALSE(unarchive(chain(NSKeyedUnarchiver::kMaxNesting + 1).get(), &error));
    EXPECT_TRUE(error);
}

namespace {

// A binary property list of `depth` arrays, each holding the next; the last
// refers back to `cycleTo` when given.
std::vector<uint8_t> nestedBinaryPlist(uint32_t depth, int64_t cycleTo = -1)
{
    // Lays out the header, the objects, the offset table and the trailer in that order. For depth
    // 2 the arrays start at bytes 8 and 13, the table at 14, and the whole takes 54 bytes.
    std::vector<uint8_t> out { 'b', 'p', 'l', 'i', 's', 't', '0', '0' };
    std::vector<uint32_t> offsets;
    // Numbers in the format are big-endian, so the highest byte goes out first. Four-byte
    // references leave room for the 200000 objects used below.
    auto put32 = [&out](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<uint8_t>(v >> s));
    };
    for (uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        bool last = i + 1 == depth;
        // `cycleTo` is signed because 0 is a valid target; a negative value means no cycle.
        if (last && cycleTo < 0) {
            // The high half of the byte marks an array and the low half is its count: 0xA0 is
            // empty, while 0xA1 has one member whose reference follows.
            out.push_back(0xA0);
        } else {
            out.push_back(0xA1);
            put32(last ? static_cast<uint32_t>(cycleTo) : i + 1);
        }
    }
    uint32_t table = static_cast<uint32_t>(out.size());
    for (uint32_t offset : offsets)
        put32(offset);
    // The trailer starts with six zero bytes, then gives 4 as the width of both offsets and
    // references. The object count, the root's index 0 and the table's position follow as 64-bit
    // numbers.
    out.insert(out.end(), { 0, 0, 0, 0, 0, 0, 4, 4 });
    for (uint64_t v : { uint64_t(depth), uint64_t(0), uint64_t(table) }) {
        for (int s = 56; s >= 0; s -= 8)
            out.push_back(static_cast<uint8_t>(v >> s));
    }
    return out;
}

}

TEST(KeyedArchive, PropertyListStructureIsCheckedBeforeParsing)
{
    // An empty string means the structure is accepted; anything else is the reason for refusing
    // it. The 16 bounds the nesting, so 10 levels pass and 17 do not.
    auto check = [](const std::vector<uint8_t>& bytes) { return objc::checkBinaryPropertyList(bytes.data(), bytes.size(), { 1 << 20, 16, objc::ObjectsMade::PerArchiveEntry }); };
    EXPECT_EQ(check(nestedBinaryPlist(10)), "");
    EXPECT_NE(check(nestedBinaryPlist(17)), "");
    // The third array refers back to the first; in the next line a single array holds itself.
    // Following either without a check would never end.
    EXPECT_NE(check(nestedBinaryPlist(3, 0)), "");
    EXPECT_NE(check(nestedBinaryPlist(1, 0)), "");
    // A nesting that would exhaust a recursive parser's stack.
    auto deep = nestedBinaryPlist(200000);
    Ref<NSError> error;
    EXPECT_FALSE(unarchive(NSData::dataWithVector(deep).get(), &error));
    EXPECT_TRUE(error);
    // Counts and offsets past the data.
    auto bad = nestedBinaryPlist(2);
    // 0xAF says that the count follows as an integer, and 0x13 announces eight bytes of it. Those
    // are then taken from the old reference, the next array and the offset table, which gives more
    // than a million million members.
    bad[8] = 0xAF;
    bad[9] = 0x13;
    EXPECT_NE(check(bad), "");
    auto hugeCount = nestedBinaryPlist(2);
    // The lowest byte of the object count, so 2 becomes 255. Their offsets would need 1020 bytes,
    // far more than the table has.
    hugeCount[hugeCount.size() - 17] = 0xFF;
    EXPECT_NE(check(hugeCount), "");
}

// The reader makes one object for each entry of "$objects", and many entries
// may name one object of the list: a small archive could otherwise build far
// more than its budget.
TEST(KeyedArchive, EntriesSharingOneObjectCountOnceEach)
{
    auto shared = [](int entries) {
        objc::BinaryPropertyListWriter writer;
        // A text marked ASCII whose every byte reads as U+FFFD, three bytes.
        auto text = writer.text(std::string(1 << 20, 'x'));
        // The text is written once and listed `entries` times. Even 28 entries thus make an
        // archive of little more than 1 MiB.
        std::vector<objc::BinaryPropertyListWriter::Index> objects { writer.text("$null") }, members;
        for (int i = 1; i <= entries; ++i) {
            objects.push_back(text);
            members.push_back(writer.uid(static_cast<uint64_t>(i)));
        }
        auto classes = writer.array({ writer.text("NSArray"), writer.text("NSObject") });
        objects.push_back(writer.dictionary({ writer.text("$classes"), writer.text("$classname") }, { classes, writer.text("NSArray") }));
        // With 4 entries the texts have UIDs 1 to 4, the class UID 5 and this array UID 6, which
        // is the root.
        objects.push_back(writer.dictionary({ writer.text("NS.objects"), writer.text("$class") },
            { writer.array(std::move(members)), writer.uid(static_cast<uint64_t>(entries + 1)) }));
        auto top = writer.dictionary({ writer.text("root") }, { writer.uid(static_cast<uint64_t>(entries + 2)) });
        auto root = writer.dictionary({ writer.text("$version"), writer.text("$archiver"), writer.text("$top"), writer.text("$objects") },
            { writer.integer(100000), writer.text("NSKeyedArchiver"), top, writer.array(std::move(objects)) });
        std::vector<uint8_t> bytes = writer.bytes(root);
        // Done after writing, so that the writer sees plain ASCII and stores one byte for each
        // character. No other string in the archive contains an x.
        std::replace(bytes.begin(), bytes.end(), uint8_t('x'), uint8_t(0xB5));
        return NSData::dataWithVector(std::move(bytes));
    };
    Ref<NSError> error;
    auto few = objc_cast<NSArray>(unarchive(shared(4).get(), &error));
    ASSERT_TRUE(few) << error->description();
    // Each of the 1 << 20 bad bytes has become three, so the text read is 3 MiB long.
    EXPECT_EQ(objc_cast<NSString>(few->objectAtIndex(3))->UTF8String().size(), 3u << 20);
    // 28 entries at 4 MiB each come to 112 MiB, well over the budget.
    EXPECT_FALSE(unarchive(shared(28).get(), &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedFailureReason().find("more than 64 MiB"), std::string::npos) << error->description();
    // Each entry is counted at its 1 MiB in libplist's tree and its 3 MiB
    // repaired: 15 fit in 64 MiB, 16 do not.
    EXPECT_TRUE(unarchive(shared(15).get(), &error)) << error->description();
    EXPECT_FALSE(unarchive(shared(16).get()));
}

// A repaired text takes what it holds: three bytes for each bad byte, and
// no room besides, as the reader's budget counts it.
TEST(KeyedArchive, ARepairedTextTakesNoMoreThanItHolds)
{
    // 0xB5 is a continuation byte with no lead byte before it, so each one is invalid alone and
    // becomes U+FFFD, which is EF BF BD in UTF-8.
    std::string repaired = objc::sanitizeUtf8(std::string(1 << 20, '\xB5'));
    EXPECT_EQ(repaired.size(), 3u << 20);
    // A string grown by appending usually keeps spare room, so this holds only if the size is
    // worked out before the text is built.
    EXPECT_EQ(repaired.capacity(), repaired.size());
}

// An object whose encoding throws leaves the archiver as it was: what is
// encoded afterwards goes into the archive's top, not into the record the
// object was filling.
TEST(KeyedArchive, AnEncodingThatThrowsLeavesTheArchiverWhole)
{
    auto archiver = make<NSKeyedArchiver>();
    auto thrower = make<KACounted>();
    thrower->throws = true;
    // The exception must reach the caller, not be turned into an archiver error, or encodedData()
    // below would have nothing to give.
    EXPECT_THROW(archiver->encodeObject(thrower.get(), "thrower"), std::runtime_error);
    archiver->encodeObject("kept"_ns.get(), "after");
    auto data = archiver->encodedData();
    ASSERT_TRUE(data) << archiver->error()->description();
    auto unarchiver = NSKeyedUnarchiver::initForReadingWithData(data.get(), { NSString::staticClass() });
    ASSERT_TRUE(unarchiver);
    EXPECT_TRUE("kept"_ns->isEqual(unarchiver->decodeObjectForKey("after").get()));
    EXPECT_FALSE(unarchiver->containsValueForKey("partial"));
}

// What a caller asks of an object or of a collection's members is checked on
// the class each entry names, before anything is made of it; a collection
// made before for another caller has its members checked as they are.
TEST(KeyedArchive, ClassesAskedForAreCheckedBeforeObjectsAreMade)
{
    auto counted = make<KACounted>();
    // The same `counted` is archived under its own key and inside this set, and the set again
    // inside "holder". All of these refer to single entries, which the count at the end depends
    // on.
    auto mixed = NSSet::setWithObjects({ "a"_ns, counted });
    auto archiver = make<NSKeyedArchiver>();
    archiver->encodeObject(counted.get(), "counted");
    archiver->encodeObject(mixed.get(), "mixed");
    archiver->encodeObject(NSSet::setWithObjects({ "a"_ns, "b"_ns }).get(), "texts");
    archiver->encodeObject(NSArray::arrayWithObjects({ mixed }).get(), "holder");
    auto data = archiver->encodedData();
    const std::vector<Class*> classes { NSString::staticClass(), NSSet::staticClass(), NSArray::staticClass(), KACounted::staticClass() };
    // The list allows every class in the archive, so the refusals below come from what the single
    // call asks for. A new reader follows each refusal before the next decode, so that no earlier
    // failure colours the result.
    auto reader = [&] { return NSKeyedUnarchiver::initForReadingWithData(data.get(), classes); };

    KACounted::s_decoded = 0;
    auto unarchiver = reader();
    EXPECT_FALSE(unarchiver->decodeObjectOfClasses({ NSString::staticClass() }, "counted"));
    EXPECT_EQ(unarchiver->error()->localizedFailureReason(), "value for key \"counted\" is of unexpected class KACounted");
    unarchiver = reader();
    EXPECT_FALSE(unarchiver->decodeCollectionOf<NSSet>({ NSString::staticClass() }, "mixed"));
    EXPECT_EQ(unarchiver->error()->localizedFailureReason(), "value for key \"mixed\" holds a member of unexpected class KACounted");
    // Neither refusal ran initWithCoder, not even for the set whose other member was acceptable.
    EXPECT_EQ(KACounted::s_decoded, 0);

    unarchiver = reader();
    auto texts = unarchiver->decodeCollectionOf<NSSet>({ NSString::staticClass() }, "texts");
    ASSERT_TRUE(texts) << unarchiver->error()->description();
    EXPECT_EQ(texts->count(), 2u);
    // The members would pass here, but the collection itself is a set and not an array, and the
    // error names that class.
    EXPECT_FALSE(unarchiver->decodeCollectionOf<NSArray>({ NSString::staticClass() }, "texts"));
    EXPECT_EQ(unarchiver->error()->localizedFailureReason(), "value for key \"texts\" is of unexpected class NSSet");

    unarchiver = reader();
    ASSERT_TRUE(unarchiver->decodeObjectForKey("holder"));
    // Decoding the holder makes the set and its member once. The calls below meet the set already
    // made and have to look at its actual members: the wider list accepts it, the narrower one
    // does not.
    EXPECT_EQ(KACounted::s_decoded, 1);
    EXPECT_TRUE(unarchiver->decodeCollectionOf<NSSet>({ NSString::staticClass(), KACounted::staticClass() }, "mixed"));
    EXPECT_FALSE(unarchiver->decodeCollectionOf<NSSet>({ NSString::staticClass() }, "mixed"));
    EXPECT_EQ(unarchiver->error()->localizedFailureReason(), "value for key \"mixed\" holds a member of unexpected class KACounted");
}

TEST(KeyedArchive, RandomCorruptionNeverCrashes)
{
    auto sample = make<KASample>();
    sample->name = "name"_ns;
    sample->child = NSArray::arrayWithObjects({ NSSet::setWithObjects({ "a"_ns, NSNumber::numberWith(3.5) }), make<KASample>() });
    auto valid = archive(sample.get());
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        // A fresh copy each round, so damage does not add up from one round to the next.
        auto bytes = valid->byteVector();
        // One to four bytes are overwritten. The same place may be hit twice or get the value it
        // had, so a round can leave the archive readable.
        int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        Ref<NSError> error;
        auto object = unarchive(NSData::dataWithVector(std::move(bytes)).get(), &error);
        // Either outcome is fine, since some damage only changes a value. A null result without an
        // error is not.
        EXPECT_TRUE(object || error);
    }
}
