#pragma once

#include "NSData.h"
#include "NSDate.h"
#include "PropertyListWriter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Keyed archives written entry by entry, as another writer might: shapes no
// archiver writes from objects in memory (a set whose members were distinct
// when written and hash alike, two "$objects" entries for one text), and
// large ones written without first building, hashing or comparing what they
// hold.
class CraftedArchive {
public:
    using Uid = uint64_t;
    using Value = objc::BinaryPropertyListWriter::Index;

    CraftedArchive() { m_entries.push_back(m_writer.text("$null")); }

    // The property list's own values, for keys of records.
    objc::BinaryPropertyListWriter& values() { return m_writer; }
    Value reference(Uid uid) { return m_writer.uid(uid); }

    // Each call is an entry of "$objects" of its own, even for a value
    // another entry holds.
    Uid text(std::string_view utf8) { return entry(m_writer.text(utf8)); }
    Uid integer(int64_t value) { return entry(m_writer.integer(static_cast<uint64_t>(value))); }
    Uid real(double value) { return entry(m_writer.real(value)); }
    Uid date(double seconds) { return record({ "NSDate", "NSObject" }, { { "NS.time", m_writer.real(seconds) } }); }
    Uid array(const std::vector<Uid>& members, const char* cls = "NSArray") { return collection(cls, { { "NS.objects", members } }); }
    Uid set(const std::vector<Uid>& members, const char* cls = "NSSet") { return collection(cls, { { "NS.objects", members } }); }
    Uid dictionary(const std::vector<Uid>& keys, const std::vector<Uid>& objects, const char* cls = "NSDictionary")
    {
        return collection(cls, { { "NS.keys", keys }, { "NS.objects", objects } });
    }
    // An object of the class `classes.front()`, whose superclasses follow.
    Uid record(const std::vector<std::string>& classes, const std::vector<std::pair<std::string, Value>>& keys)
    {
        Uid uid = m_entries.size();
        m_entries.emplace_back();
        std::vector<Value> names, values;
        for (const auto& [key, value] : keys) {
            names.push_back(m_writer.text(key));
            values.push_back(value);
        }
        names.push_back(m_writer.text("$class"));
        values.push_back(m_writer.uid(classRecord(classes)));
        m_entries[uid] = m_writer.dictionary(names, values);
        return uid;
    }

    // The archive with `top` under `key`.
    Ref<NSData> archive(std::string_view key, Uid top)
    {
        Value topRecord = m_writer.dictionary({ m_writer.text(key) }, { m_writer.uid(top) });
        Value objects = m_writer.array(m_entries);
        Value root = m_writer.dictionary({ m_writer.text("$version"), m_writer.text("$archiver"), m_writer.text("$top"), m_writer.text("$objects") },
            { m_writer.integer(100000), m_writer.text("NSKeyedArchiver"), topRecord, objects });
        return NSData::dataWithVector(m_writer.bytes(root));
    }

private:
    Uid entry(Value value)
    {
        m_entries.push_back(value);
        return m_entries.size() - 1;
    }
    Uid collection(const char* cls, const std::vector<std::pair<std::string, std::vector<Uid>>>& lists)
    {
        std::vector<std::pair<std::string, Value>> keys;
        for (const auto& [key, members] : lists) {
            std::vector<Value> refs;
            refs.reserve(members.size());
            for (Uid member : members)
                refs.push_back(m_writer.uid(member));
            keys.emplace_back(key, m_writer.array(std::move(refs)));
        }
        return record({ cls, "NSObject" }, keys);
    }
    Uid classRecord(const std::vector<std::string>& classes)
    {
        auto [it, added] = m_classes.try_emplace(classes.front(), 0);
        if (!added)
            return it->second;
        std::vector<Value> chain;
        for (const std::string& name : classes)
            chain.push_back(m_writer.text(name));
        Value record = m_writer.dictionary({ m_writer.text("$classes"), m_writer.text("$classname") }, { m_writer.array(std::move(chain)), m_writer.text(classes.front()) });
        it->second = entry(record);
        return it->second;
    }

    objc::BinaryPropertyListWriter m_writer;
    std::vector<Value> m_entries;
    std::map<std::string, Uid> m_classes;
};

// Members that reading must not compare with one another all: the shapes a
// set or a dictionary of them took quadratic time to fill while their hashes
// were alike. Each adds its entries to an archive and gives the members.
namespace crafted {

using Uid = CraftedArchive::Uid;
using Members = std::function<std::vector<Uid>(CraftedArchive&)>;

inline constexpr int64_t kNear2To62 = int64_t(1) << 62;

// `count` distinct arrays [2^62 + i % 512, 2^62 + i / 512 % 512]: as
// doubles all their numbers are one. With `lead`, each array starts with
// one of two equal arrays of `lead` references to one text.
inline Members numberArrays(int count, int lead = 0)
{
    return [=](CraftedArchive& archive) {
        std::vector<Uid> leads;
        if (lead > 0) {
            Uid text = archive.text("t");
            for (int k = 0; k < 2; ++k)
                leads.push_back(archive.array(std::vector<Uid>(lead, text)));
        }
        std::vector<Uid> numbers(512);
        auto number = [&](int i) {
            if (!numbers[i])
                numbers[i] = archive.integer(kNear2To62 + i);
            return numbers[i];
        };
        std::vector<Uid> members;
        for (int i = 0; i < count; ++i) {
            std::vector<Uid> member;
            if (lead > 0)
                member.push_back(leads[i % 2]);
            member.push_back(number(i % 512));
            member.push_back(number(i / 512 % 512));
            members.push_back(archive.array(member));
        }
        return members;
    };
}

// The 2^length arrays of `length` members, each the date 2001-01-01 or the
// number 0.
inline Members datesAndZeros(int length)
{
    return [=](CraftedArchive& archive) {
        Uid date = archive.date(0), zero = archive.integer(0);
        std::vector<Uid> members;
        for (int bits = 0; bits < (1 << length); ++bits) {
            std::vector<Uid> member;
            for (int k = 0; k < length; ++k)
                member.push_back(bits >> k & 1 ? date : zero);
            members.push_back(archive.array(member));
        }
        return members;
    };
}

// One array of `count` references to one text of `length` bytes, or with
// `twins` two such arrays, each over its own entry of the text.
inline Members oneTextManyTimes(int count, int length, bool twins = false)
{
    return [=](CraftedArchive& archive) {
        std::vector<Uid> members;
        for (int k = 0; k < (twins ? 2 : 1); ++k) {
            Uid text = archive.text(std::string(length, 'x'));
            members.push_back(archive.array(std::vector<Uid>(count, text)));
        }
        return members;
    };
}

// `count` equal arrays, [A] and [A'] in turn, where A and A' are equal
// arrays of `length` references to one text: each new member is compared
// with the first in full.
inline Members equalArrays(int count, int length)
{
    return [=](CraftedArchive& archive) {
        Uid text = archive.text("t");
        Uid lead[2] = { archive.array(std::vector<Uid>(length, text)), archive.array(std::vector<Uid>(length, text)) };
        std::vector<Uid> members;
        for (int i = 0; i < count; ++i)
            members.push_back(archive.array({ lead[i % 2] }));
        return members;
    };
}

// As equalArrays, but A and A' hold `length` distinct arrays [x] each: each
// comparison of A and A' compares `length` pairs of collections.
inline Members equalNestedArrays(int count, int length)
{
    return [=](CraftedArchive& archive) {
        Uid x = archive.text("x");
        Uid lead[2];
        for (Uid& each : lead) {
            std::vector<Uid> inner;
            for (int j = 0; j < length; ++j)
                inner.push_back(archive.array({ x }));
            each = archive.array(inner);
        }
        std::vector<Uid> members;
        for (int i = 0; i < count; ++i)
            members.push_back(archive.array({ lead[i % 2] }));
        return members;
    };
}

// A set of the members under "root".
inline Ref<NSData> setArchive(const Members& members)
{
    CraftedArchive archive;
    Uid set = archive.set(members(archive));
    return archive.archive("root", set);
}

// A recorded sequence ("touches") of one event whose touch set holds the members.
inline Ref<NSData> touchesArchive(const Members& members)
{
    CraftedArchive archive;
    Uid set = archive.set(members(archive));
    Uid info = archive.record({ "BVTouchesEventInfo", "NSObject" }, { { "touch", archive.reference(set) } });
    return archive.archive("touches", archive.array({ info }));
}

// A fresh launch command from the companion, to reconnect on port 8082,
// whose settings are keyed by the members (each with the value "v").
inline Ref<NSData> launchCommandArchive(const Members& keys)
{
    CraftedArchive archive;
    std::vector<Uid> members = keys(archive);
    Uid value = archive.text("v");
    Uid settings = archive.dictionary(members, std::vector<Uid>(members.size(), value));
    auto& values = archive.values();
    auto text = [&](const char* t) { return archive.reference(archive.text(t)); };
    Uid info = archive.record({ "BVSocketsServerRemoteAutomationProviderConnectionInfo", "NSObject" }, { { "port", values.integer(8082) } });
    Uid command = archive.record({ "BVLaunchForAutomationConnectionCommand", "BVCommand", "NSObject" },
        { { "bvCommandTimestamp", archive.reference(archive.real(NSDate::currentTimeIntervalSinceReferenceDate())) },
            { "bvCommandSender", text("com.example.companion") }, { "bvCommandVersion", text("2.2.0") }, { "bvCommandAppToken", text("corvanta") },
            { "bvCommandSettings", archive.reference(settings) }, { "bvCommandBrevantState", archive.reference(archive.dictionary({}, {})) },
            { "connectionInfo", archive.reference(info) }, { "sharedKey", text("key") }, { "agentId", text("agent") }, { "testerId", text("tester") },
            { "launchMessageId", text("message") }, { "takeScreenshot", values.boolean(false) } });
    return archive.archive("root", command);
}

}
