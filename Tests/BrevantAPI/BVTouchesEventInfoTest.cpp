#include "BVError.h"
#include "BVTouchesEventInfo.h"
#include "NSData.h"
#include "NSKeyedArchiver.h"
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

Ref<BVTouchesEventInfo> info(std::vector<Ref<NSObject>> touches)
{
    auto i = make<BVTouchesEventInfo>();
    i->setTouchSet(NSSet::setWithObjects(touches));
    return i;
}

std::map<std::string, BVTouch*> byId(const NSSet* set)
{
    std::map<std::string, BVTouch*> out;
    for (auto& member : *set) {
        auto* t = objc_cast<BVTouch>(member.get());
        out[t->uiTouchId() ? t->uiTouchId()->UTF8String() : ""] = t;
    }
    return out;
}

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
    auto data = NSData::initWithBase64EncodedString(BVTouchesEventInfo::archivedTouchesText(events));
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(data->byteData()), data->length(), &root);
    plist_t objects = plist_dict_get_item(root, "$objects");
    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
        plist_t record = plist_array_get_item(objects, i);
        plist_t cls = plist_get_node_type(record) == PLIST_DICT ? plist_dict_get_item(record, "$class") : nullptr;
        if (!cls)
            continue;
        uint64_t uid = 0;
        plist_get_uid_val(cls, &uid);
        plist_t name = plist_dict_get_item(plist_array_get_item(objects, uid), "$classname");
        if (plist_string_val_compare(name, className) == 0)
            edit(record);
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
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
    EXPECT_EQ(classes.size(), 6u);
    EXPECT_TRUE(versionWritten);
    // The version is not read: another value changes nothing.
    auto text = editedArchive("BVTouch", [](plist_t record) { plist_dict_set_item(record, "version", plist_new_uint(7)); });
    EXPECT_TRUE(BVTouchesEventInfo::touchesFromArchivedText(text));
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
    auto original = info({ touch("0x1", 1, 0, {}) });
    auto copy = original->copy();
    EXPECT_NE(copy.get(), original.get());
    EXPECT_NE(copy->touchSet(), original->touchSet());
    EXPECT_EQ(copy->touchSet()->anyObject(), original->touchSet()->anyObject());
}

TEST(BVTouchesEventInfo, BadTouchesTextIsAFailureNeverACrash)
{
    auto replaceInTouch = [](const char* key, std::function<plist_t()> value) {
        return editedArchive("BVTouch", [&](plist_t record) { plist_dict_set_item(record, key, value()); });
    };
    auto text = [](const char* s) { return NSData::dataUsingUTF8(s)->base64EncodedString(); };
    std::vector<Ref<NSObject>> tooManyTouches;
    for (int i = 0; i < 21; ++i)
        tooManyTouches.push_back(touch(objc::format("0x%d", i).c_str(), 1, 0, {}));
    std::vector<Ref<NSObject>> tooManyEvents(BVTouchesEventInfo::kMaxEvents + 1, info({ touch("0x1", 1, 0, {}) }));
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
        { "too many touches", BVTouchesEventInfo::archivedTouchesText(NSArray::arrayWithObjects({ info(tooManyTouches) }).get()) },
        { "too many events", BVTouchesEventInfo::archivedTouchesText(NSArray::arrayWithObjects(tooManyEvents).get()) },
    };
    for (const auto& c : cases) {
        Ref<NSError> error;
        EXPECT_FALSE(BVTouchesEventInfo::touchesFromArchivedText(c.text, &error)) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), BVErrorDomain) << c.name;
        EXPECT_EQ(error->localizedFailureReason().rfind("Invalid touches archive: ", 0), 0u) << c.name << ": " << error->localizedFailureReason();
    }
}
