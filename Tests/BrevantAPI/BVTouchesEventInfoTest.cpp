/*
 * Checks how touch events are recorded, written as base64 text and read back, and how bad input is
 * turned down. Helpers build events from plain values; the tests archive them, give the text to
 * touchesFromArchivedText and compare the result with the events they began with. For many of the
 * bad inputs a good archive is opened as a plist, one thing is changed in it and it is packed
 * again, so that the reader gets past the outer layers and meets just that change. The size limit
 * is tried from both sides, at its edge and one past it.
 */
#include "BVError.h"
#include "BVTouchesEventInfo.h"
#include "NSData.h"
#include "NSKeyedArchiver.h"
#include "NSString+MD5Addition.h"
#include "UIEvent.h"
#include "UIGestureRecognizer.h"
#include "UITouch.h"
#include "UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <plist/plist.h>

namespace {

Ref<BVTouch> touch(const char* id, double timestamp, NSInteger phase, CGPoint location)
{
    auto t = BVTouch::touch();
    t->setUiTouchId(NSString::create(id).get());
    t->setTimestamp(timestamp);
    t->setPhase(phase);
    t->setLocationInWindow(location);
    return t;
}

// Takes any object, not just touches, so that the failure cases can put a string into the set; an
// empty vector makes an event without touches.
Ref<BVTouchesEventInfo> info(std::vector<Ref<NSObject>> touches)
{
    auto i = make<BVTouchesEventInfo>();
    i->setTouchSet(NSSet::setWithObjects(touches));
    return i;
}

// A set has no order, so touches are matched by id instead. A touch without an id goes under the
// empty key, and equal ids fall together, leaving the map smaller than the set. The pointers
// belong to the set, which must outlive the map.
std::map<std::string, BVTouch*> byId(const NSSet* set)
{
    std::map<std::string, BVTouch*> out;
    for (auto& member : *set) {
        auto* t = objc_cast<BVTouch>(member.get());
        out[t->uiTouchId() ? t->uiTouchId()->UTF8String() : ""] = t;
    }
    return out;
}

// As a runner may send it: archived without the class's own checks.
std::string archivedByHand(const NSArray* events)
{
    auto archiver = make<NSKeyedArchiver>();
    // The key has to be "touches", or the reader would stop at a missing root and not come as far
    // as the counts under test.
    archiver->encodeObject(const_cast<NSArray*>(events), "touches");
    return archiver->encodedData()->base64EncodedString();
}

// `count` events of one finger each, a fresh touch and texts for each as the
// recorder makes them; `longest` gives each the longest id the class reads
// and locations whose texts are as long as a number gets.
Ref<NSArray> oneFingerEvents(NSUInteger count, bool longest = false)
{
    std::vector<Ref<NSObject>> events;
    events.reserve(count);
    for (NSUInteger i = 0; i < count; ++i) {
        std::string id = longest ? std::string(BVTouch::kMaxIdLength, 'f') : "0x55d5c8a1b2c0";
        // The third in x needs all its digits in every event, and the division by 3.0e-300 makes y
        // about -6.7e299. The plain kind keeps x between 0 and 319.
        CGPoint location = longest ? CGPoint { 1.0 / 3.0 + static_cast<double>(i), -2.0 / 3.0e-300 } : CGPoint { static_cast<double>(i % 320), 0.5 };
        // Events are 0.008 seconds apart and form one drag: with a count of 300, event 0 has phase
        // 0, event 299 has phase 3 and those between have phase 1. A count of 1 gives phase 0,
        // since the first test wins.
        events.push_back(info({ touch(id.c_str(), 1000 + 0.008 * static_cast<double>(i), i == 0 ? 0 : i + 1 == count ? 3 : 1, location) }));
    }
    return NSArray::arrayWithObjects(std::move(events));
}

// Thirds and 10.1 have no exact binary form, so they come back equal only if enough digits are
// written. The second event ends one finger and moves the other, so phases differ within an event.
Ref<NSArray> twoEvents()
{
    return NSArray::arrayWithObjects({
        info({ touch("0x10", 100.125, 0, { 10.1, 1.0 / 3.0 }), touch("0x20", 100.125, 0, { 200, 300.75 }) }),
        info({ touch("0x10", 100.5, 3, { 10.1, 2.0 / 3.0 }), touch("0x20", 100.5, 1, { 201, 299 }) }),
    });
}

// Archives the two events, lets `edit` change the plist records of one
// class, and answers the base64 text.
std::string editedArchive(const char* className, const std::function<void(plist_t record)>& edit, const NSArray* events = twoEvents().get())
{
    // The default events are a temporary, which lives until the caller's whole expression ends and
    // so covers this use.
    auto data = NSData::initWithBase64EncodedString(BVTouchesEventInfo::archivedTouchesText(events));
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(data->byteData()), data->length(), &root);
    plist_t objects = plist_dict_get_item(root, "$objects");
    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
        plist_t record = plist_array_get_item(objects, i);
        // The object list is flat and also holds strings and numbers; only a dictionary with a
        // class reference can be an archived object.
        plist_t cls = plist_get_node_type(record) == PLIST_DICT ? plist_dict_get_item(record, "$class") : nullptr;
        if (!cls)
            continue;
        uint64_t uid = 0;
        // A class reference is an index into that same list, and the record found there carries
        // the class name.
        plist_get_uid_val(cls, &uid);
        plist_t name = plist_dict_get_item(plist_array_get_item(objects, uid), "$classname");
        // Runs for every record of the class, so with the two default events an edit to BVTouch is
        // made four times.
        if (plist_string_val_compare(name, className) == 0)
            edit(record);
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    // The bytes were allocated by the plist library. They are copied here, so they can be freed
    // before the text is made.
    auto edited = NSData::dataWithBytes(bytes, length);
    free(bytes);
    return edited->base64EncodedString();
}

}

TEST(BVTouchesEventInfo, SnapshotsEveryTouchOfAnEvent)
{
    auto first = make<UITouch>();
    auto second = make<UITouch>();
    first->setLocationInWindow({ 1, 2 }, true);
    second->setLocationInWindow({ 3, 4 }, true);
    auto event = make<UIEvent>();
    event->addTouch(first.get(), false);
    event->addTouch(second.get(), false);
    auto began = BVTouchesEventInfo::touchesEventWithEvent(event.get());
    ASSERT_EQ(began->touchSet()->count(), 2u);
    auto ids = byId(began->touchSet());
    EXPECT_EQ(ids.size(), 2u) << "two fingers, two ids";

    first->setPhase(UITouchPhaseMoved);
    second->setPhase(UITouchPhaseMoved);
    auto moved = BVTouchesEventInfo::touchesEventWithEvent(event.get());
    auto movedIds = byId(moved->touchSet());
    for (auto& [id, t] : ids) {
        ASSERT_TRUE(movedIds.contains(id)) << id;
        EXPECT_EQ(movedIds[id]->phase(), UITouchPhaseMoved);
        EXPECT_EQ(movedIds[id]->locationInWindow(), t->locationInWindow());
    }
}

TEST(BVTouchesEventInfo, ArchiveRoundTripKeepsExactValues)
{
    auto events = twoEvents();
    auto text = BVTouchesEventInfo::archivedTouchesText(events.get());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    Ref<NSError> error;
    auto back = BVTouchesEventInfo::touchesFromArchivedText(text, &error);
    ASSERT_TRUE(back) << (error ? error->description() : "");
    ASSERT_EQ(back->count(), 2u);
    for (NSUInteger i = 0; i < 2; ++i) {
        auto original = byId(objc_cast<BVTouchesEventInfo>(events->objectAtIndex(i))->touchSet());
        auto read = byId(objc_cast<BVTouchesEventInfo>(back->objectAtIndex(i))->touchSet());
        ASSERT_EQ(read.size(), original.size());
        for (auto& [id, t] : original) {
            ASSERT_TRUE(read.contains(id));
            EXPECT_EQ(read[id]->timestamp(), t->timestamp());
            EXPECT_EQ(read[id]->phase(), t->phase());
            EXPECT_EQ(read[id]->locationInWindow(), t->locationInWindow()) << id;
        }
    }
}

TEST(BVTouchesEventInfo, ArchiveLayoutNamesTheClassesAndKeys)
{
    std::vector<std::string> classes;
    bool versionWritten = false;
    editedArchive("BVTouch", [&](plist_t record) {
        classes.push_back("BVTouch");
        uint64_t version = 0;
        plist_get_uint_val(plist_dict_get_item(record, "version"), &version);
        versionWritten = version == 1;
        EXPECT_TRUE(plist_dict_get_item(record, "locationInWindow"));
    });
    editedArchive("BVTouchesEventInfo", [&](plist_t record) {
        classes.push_back("BVTouchesEventInfo");
        EXPECT_TRUE(plist_dict_get_item(record, "touch"));
    });
    // Two events of two touches give four touch records and two event records.
    EXPECT_EQ(classes.size(), 6u);
    EXPECT_TRUE(versionWritten);
    // The version is not read: another value changes nothing.
    auto text = editedArchive("BVTouch", [](plist_t record) { plist_dict_set_item(record, "version", plist_new_uint(7)); });
    EXPECT_TRUE(BVTouchesEventInfo::touchesFromArchivedText(text));
}

// Runners keep the wire form and send it back: a recording is archived to the
// byte as it always was, with references and offsets of one byte and, for a
// drag of a few seconds, of two.
TEST(BVTouchesEventInfo, TheWireFormIsWrittenToTheByte)
{
    // The whole text is compared, so a change in the order of objects or keys, or in the width of
    // a number, fails even when the archive would still read back the same.
    EXPECT_EQ(BVTouchesEventInfo::archivedTouchesText(twoEvents().get()),
        "YnBsaXN0MDBVJG51bGwQAVQweDEwgAUjQFkIAAAAAAAQAF8QG3sxMC4xLCAwLjMzMzMzMzMzMzMzMzMzMzMxfYAGV0JWVG91Y2hY"
        "TlNPYmplY3SiCAlYJGNsYXNzZXNaJGNsYXNzbmFtZdILDAoIgAdXdmVyc2lvbll1aVRvdWNoSWRZdGltZXN0YW1wVXBoYXNlXxAQ"
        "bG9jYXRpb25JbldpbmRvd1YkY2xhc3PWDxAREhMUAQMEBQcOgARUMHgyMIAJXXsyMDAsIDMwMC43NX2ACtYPEBESExQBGAQFGg6A"
        "CKIWHFVOU1NldKIeCdILDB8egAtaTlMub2JqZWN0c9IiFB0hgANfEBJCVlRvdWNoZXNFdmVudEluZm+iJQnSCwwmJYAMVXRvdWNo"
        "0ikUJCiAAoAQI0BZIAAAAAAAEANfEBt7MTAuMSwgMC42NjY2NjY2NjY2NjY2NjY2M32AEdYPEBESExQBLC0uMA6AD4ATWnsyMDEs"
        "IDI5OX2AFNYPEBESExQBMy0BNQ6AEqIyN9IiFDghgA7SKRQ6KIANois8V05TQXJyYXmiPgnSCww/PoAV0iIUPUGAARIAAYagXxAP"
        "TlNLZXllZEFyY2hpdmVyV3RvdWNoZXPRRkOvEBYAQiojFQIGDRsXGSAnOzkxAi82FzRAWCR2ZXJzaW9uWSRhcmNoaXZlclQkdG9w"
        "WCRvYmplY3Rz1ElKS0xERUdIAAgADgAQABUAFwAgACIAQABCAEoAUwBWAF8AagBvAHEAeQCDAI0AkwCmAK0AugC8AMEAwwDRANMA"
        "4ADiAOUA6wDuAPMA9QEAAQUBBwEcAR8BJAEmASwBMQEzATUBPgFAAV4BYAFtAW8BcQF8AX4BiwGNAZABlQGXAZwBngGhAakBrAGx"
        "AbMBuAG6Ab8B0QHZAdwB9QH+AggCDQIWAAAAAAAAAgEAAAAAAAAATgAAAAAAAABNAAAAAAAAAh8=");
    // Three hundred events make a text too long to write out, so its MD5 digest is compared; a
    // mismatch tells that a byte differs but not where.
    std::string drag = BVTouchesEventInfo::archivedTouchesText(oneFingerEvents(300).get());
    EXPECT_EQ(bvMD5Hex(drag.data(), drag.size()), "eda0ac395157695ad9ff43537ae4c82f");
}

TEST(BVTouchesEventInfo, MissingValuesReadAsDefaults)
{
    auto text = editedArchive("BVTouch", [](plist_t record) {
        plist_dict_remove_item(record, "uiTouchId");
        plist_dict_remove_item(record, "timestamp");
        plist_dict_remove_item(record, "phase");
        plist_dict_remove_item(record, "locationInWindow");
    });
    Ref<NSError> error;
    auto back = BVTouchesEventInfo::touchesFromArchivedText(text, &error);
    ASSERT_TRUE(back) << (error ? error->description() : "");
    auto* t = objc_cast<BVTouch>(objc_cast<BVTouchesEventInfo>(back->objectAtIndex(0))->touchSet()->anyObject());
    EXPECT_FALSE(t->uiTouchId());
    EXPECT_EQ(t->timestamp(), 0);
    EXPECT_EQ(t->phase(), 0);
    EXPECT_EQ(t->locationInWindow(), CGPointZero);
}

TEST(BVTouchesEventInfo, CopySharesTheTouches)
{
    // The set is new but its member is the same object, so changing a touch through the copy also
    // changes it in the original.
    auto original = info({ touch("0x1", 1, 0, {}) });
    auto copy = original->copy();
    EXPECT_NE(copy.get(), original.get());
    EXPECT_NE(copy->touchSet(), original->touchSet());
    EXPECT_EQ(copy->touchSet()->anyObject(), original->touchSet()->anyObject());
}

TEST(BVTouchesEventInfo, BadTouchesTextIsAFailureNeverACrash)
{
    // The value comes from a function because each of the four records needs a node of its own: a
    // plist dictionary takes over the node it is given and frees it with the tree.
    auto replaceInTouch = [](const char* key, std::function<plist_t()> value) {
        return editedArchive("BVTouch", [&](plist_t record) { plist_dict_set_item(record, key, value()); });
    };
    auto text = [](const char* s) { return NSData::dataUsingUTF8(s)->base64EncodedString(); };
    std::vector<Ref<NSObject>> tooManyTouches;
    for (NSUInteger i = 0; i <= BVTouchesEventInfo::kMaxTouches; ++i)
        tooManyTouches.push_back(touch(objc::format("0x%lu", i).c_str(), 1, 0, {}));
    // This vector repeats one and the same event, so the archive refers to a single event record
    // many times; the limit has to count the references.
    std::vector<Ref<NSObject>> tooManyEvents(BVTouchesEventInfo::kMaxTouches + 1, info({ touch("0x1", 1, 0, {}) }));
    // Events count against the limit even when they hold no touches, or this list would add up to
    // zero and pass.
    std::vector<Ref<NSObject>> tooManyEmptyEvents(BVTouchesEventInfo::kMaxTouches + 1, info({}));
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        { "empty text", "" },
        { "not base64", "@@not base64@@" },
        { "base64 of text", text("hello, not an archive") },
        { "root is a string", [] {
             auto archiver = make<NSKeyedArchiver>();
             archiver->encodeObject("text"_ns, "touches");
             return archiver->encodedData()->base64EncodedString();
         }() },
        { "no touches key", [] {
             auto archiver = make<NSKeyedArchiver>();
             archiver->encodeObject(NSArray::array(), "other");
             return archiver->encodedData()->base64EncodedString();
         }() },
        { "event is a string", BVTouchesEventInfo::archivedTouchesText(NSArray::arrayWithObjects({ "event"_ns }).get()) },
        { "class not allowed", BVTouchesEventInfo::archivedTouchesText(NSArray::arrayWithObjects({ NSDictionary::dictionary() }).get()) },
        { "set holds a string", BVTouchesEventInfo::archivedTouchesText(NSArray::arrayWithObjects({ info({ "x"_ns }) }).get()) },
        { "touch set is inline text", editedArchive("BVTouchesEventInfo", [](plist_t record) { plist_dict_set_item(record, "touch", plist_new_string("inline")); }) },
        { "touch set is an array", editedArchive("NSSet", [](plist_t record) {
             // The root array's class record comes right after the root array.
             plist_dict_set_item(record, "$class", plist_new_uid(2));
         }) },
        { "phase 5", replaceInTouch("phase", [] { return plist_new_uint(5); }) },
        { "phase -1", replaceInTouch("phase", [] { return plist_new_uint(static_cast<uint64_t>(-1)); }) },
        { "phase as text", replaceInTouch("phase", [] { return plist_new_string("3"); }) },
        { "timestamp as text", replaceInTouch("timestamp", [] { return plist_new_string("1.0"); }) },
        { "timestamp NaN", replaceInTouch("timestamp", [] { return plist_new_real(std::nan("")); }) },
        { "id as inline number", replaceInTouch("uiTouchId", [] { return plist_new_uint(5); }) },
        { "location as number", replaceInTouch("locationInWindow", [] { return plist_new_real(1.0); }) },
        { "too many touches in one event", archivedByHand(NSArray::arrayWithObjects({ info(tooManyTouches) }).get()) },
        { "too many events", archivedByHand(NSArray::arrayWithObjects(tooManyEvents).get()) },
        { "too many events without touches", archivedByHand(NSArray::arrayWithObjects(tooManyEmptyEvents).get()) },
    };
    for (const auto& c : cases) {
        Ref<NSError> error;
        EXPECT_FALSE(BVTouchesEventInfo::touchesFromArchivedText(c.text, &error)) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), BVErrorDomain) << c.name;
        // rfind with position 0 matches only at the start, so the reason must begin with this
        // prefix; what follows may differ by case.
        EXPECT_EQ(error->localizedFailureReason().rfind("Invalid touches archive: ", 0), 0u) << c.name << ": " << error->localizedFailureReason();
    }
}

// The longest recording the limit lets through archives and reads back
// whole, at its usual size and at the largest the class reads: the
// unarchiver's budget holds it.
TEST(BVTouchesEventInfo, TheLongestRecordingArchivesAndReadsBackEqual)
{
    for (bool longest : { false, true }) {
        SCOPED_TRACE(longest ? "longest texts" : "recorded texts");
        // One touch in each event, and as many events as the limit allows, so this lies exactly on
        // the edge.
        auto events = oneFingerEvents(BVTouchesEventInfo::kMaxTouches, longest);
        Ref<NSError> error;
        std::string text = BVTouchesEventInfo::archivedTouchesText(events.get(), &error);
        ASSERT_FALSE(text.empty()) << error->localizedFailureReason();
        auto back = BVTouchesEventInfo::touchesFromArchivedText(text, &error);
        ASSERT_TRUE(back) << error->localizedFailureReason();
        ASSERT_EQ(back->count(), events->count());
        for (NSUInteger i = 0; i < events->count(); ++i) {
            auto* original = objc_cast<BVTouch>(objc_cast<BVTouchesEventInfo>(events->objectAtIndex(i))->touchSet()->anyObject());
            auto* read = objc_cast<BVTouch>(objc_cast<BVTouchesEventInfo>(back->objectAtIndex(i))->touchSet()->anyObject());
            ASSERT_TRUE(read);
            // ASSERT rather than EXPECT stops at the first mismatch instead of reporting it
            // thousands of times.
            ASSERT_EQ(read->uiTouchId()->UTF8String(), original->uiTouchId()->UTF8String()) << i;
            ASSERT_EQ(read->timestamp(), original->timestamp()) << i;
            ASSERT_EQ(read->phase(), original->phase()) << i;
            ASSERT_EQ(read->locationInWindow(), original->locationInWindow()) << i;
        }
    }
}

// Past the limit, archiving answers why rather than a text that replays as
// nothing.
TEST(BVTouchesEventInfo, MoreThanTheLimitIsRefusedWhereItIsArchived)
{
    std::vector<Ref<NSObject>> fingers;
    for (NSUInteger i = 0; i <= BVTouchesEventInfo::kMaxTouches; ++i)
        fingers.push_back(touch(objc::format("0x%lu", i).c_str(), 1, 0, {}));
    // The limit can be passed in two ways, by 10001 events of one touch or by one event of 10001
    // touches, and both give the same reason.
    for (const auto& events : { oneFingerEvents(BVTouchesEventInfo::kMaxTouches + 1), NSArray::arrayWithObjects({ info(fingers) }) }) {
        Ref<NSError> error;
        EXPECT_EQ(BVTouchesEventInfo::archivedTouchesText(events.get(), &error), "");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedFailureReason(), "Cannot archive touches: more than 10000 touches.");
    }
}
