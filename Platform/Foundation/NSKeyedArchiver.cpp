#include "NSKeyedArchiver.h"

#include "ClassBuilder.h"
#include "NSKeyedUnarchiver.h"
#include "NSSet.h"
#include "PropertyListReader.h"
#include "PropertyListWriter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <span>
#include <utility>

OBJC_IMPLEMENT_CLASS(NSKeyedArchiver)

namespace {

// Looked up by name once it is registered, rather than for every object.
const Protocol* codingProtocol()
{
    static std::atomic<const Protocol*> cached { nullptr };
    const Protocol* protocol = cached.load(std::memory_order_acquire);
    if (!protocol) {
        protocol = NSCoding::protocol();
        cached.store(protocol, std::memory_order_release);
    }
    return protocol;
}

}

std::string objc::escapeArchiveKey(std::string_view key)
{
    return key.starts_with('$') ? "$" + std::string(key) : std::string(key);
}

NSKeyedArchiver::NSKeyedArchiver()
    : m_current(&m_top)
{
    m_objects.push_back(m_writer.text("$null"));
}

NSKeyedArchiver::~NSKeyedArchiver() = default;

Ref<NSKeyedArchiver> NSKeyedArchiver::initForWritingWithMutableData(NSMutableData* data)
{
    auto archiver = make<NSKeyedArchiver>();
    archiver->m_output = data;
    return archiver;
}

Ref<NSData> NSKeyedArchiver::archivedDataWithRootObject(NSObject* root, Ref<NSError>* error)
{
    auto archiver = make<NSKeyedArchiver>();
    archiver->encodeObject(root, "root");
    auto data = archiver->encodedData();
    if (archiver->error()) {
        if (error)
            *error = archiver->error();
        return nullptr;
    }
    return data;
}

void NSKeyedArchiver::Record::add(std::string_view key, Index value, bool escape)
{
    entries.push_back({ keys.size(), key.size() + (escape ? 1 : 0), value });
    if (escape)
        keys += '$';
    keys += key;
}

void NSKeyedArchiver::Record::clear()
{
    keys.clear();
    entries.clear();
    members.clear();
}

void NSKeyedArchiver::setValue(std::string_view key, Index value)
{
    if (m_finished)
        return;
    // escapeArchiveKey's "$", without building the key.
    bool escape = key.starts_with('$');
    size_t mark = escape ? 1 : 0;
    // A key encoded again takes its new value, in its first place.
    for (auto& entry : m_current->entries) {
        if (entry.keyLength != mark + key.size())
            continue;
        std::string_view existing = m_current->keyOf(entry);
        if ((!escape || existing.front() == '$') && existing.substr(mark) == key) {
            entry.value = value;
            return;
        }
    }
    m_current->add(key, value, escape);
}

void NSKeyedArchiver::encodeObject(NSObject* object, std::string_view key)
{
    if (m_finished)
        return;
    setValue(key, m_writer.uid(encodeObjectReference(object)));
}

void NSKeyedArchiver::encodeBool(bool value, std::string_view key)
{
    setValue(key, m_writer.boolean(value));
}

void NSKeyedArchiver::encodeInt64(int64_t value, std::string_view key)
{
    // Eight bytes read back signed, so a negative value keeps its bits.
    setValue(key, m_writer.integer(static_cast<uint64_t>(value)));
}

void NSKeyedArchiver::encodeDouble(double value, std::string_view key)
{
    setValue(key, m_writer.real(value));
}

NSKeyedArchiver::IdSlot& NSKeyedArchiver::idSlot(const NSObject* object)
{
    // The table holds every retained object.
    if (2 * (m_retained.size() + 1) > m_objectIds.size()) {
        std::vector<IdSlot> old = std::exchange(m_objectIds, std::vector<IdSlot>(std::max<size_t>(64, 2 * m_objectIds.size())));
        m_objectIdShift = 64 - std::countr_zero(m_objectIds.size());
        for (const IdSlot& slot : old) {
            if (slot.object)
                idSlot(slot.object) = slot;
        }
    }
    size_t mask = m_objectIds.size() - 1;
    // Fibonacci hashing spreads addresses whose low bits are all alike.
    for (size_t at = (reinterpret_cast<uintptr_t>(object) * 0x9E3779B97F4A7C15ull) >> m_objectIdShift;; at = (at + 1) & mask) {
        if (m_objectIds[at].object == object || !m_objectIds[at].object)
            return m_objectIds[at];
    }
}

uint64_t NSKeyedArchiver::encodeObjectReference(NSObject* object)
{
    if (!object)
        return 0;
    IdSlot& slot = idSlot(object);
    if (slot.object)
        return slot.id;
    // The id is taken before the contents are written, so an object that
    // refers back to itself gets a reference rather than endless recursion.
    uint64_t id = m_objects.size();
    slot = { object, id };
    m_retained.emplace_back(object);
    m_objects.emplace_back();
    Index node = encodeObjectNode(object);
    m_objects[id] = node;
    return id;
}

NSKeyedArchiver::Index NSKeyedArchiver::recordNode(const Record& record)
{
    size_t count = record.entries.size();
    m_dictionaryRefs.resize(2 * count);
    for (size_t i = 0; i < count; ++i) {
        std::string_view key = record.keyOf(record.entries[i]);
        auto known = m_keyTexts.find(key);
        if (known == m_keyTexts.end())
            known = m_keyTexts.emplace(key, m_writer.text(key)).first;
        m_dictionaryRefs[i] = known->second;
        m_dictionaryRefs[count + i] = record.entries[i].value;
    }
    std::span<const Index> refs(m_dictionaryRefs);
    return m_writer.dictionary(refs.first(count), refs.subspan(count));
}

NSKeyedArchiver::Index NSKeyedArchiver::encodeObjectNode(NSObject* object)
{
    if (auto* string = objc_cast<NSString>(object)) {
        if (const char* problem = objc::plistTextProblem(string->UTF8String())) {
            failWithError(NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderInvalidValueError, "A string cannot be archived.", problem));
            return m_writer.text("$null");
        }
        return m_writer.text(string->UTF8String());
    }
    if (auto* number = objc_cast<NSNumber>(object)) {
        if (number->isBoolean())
            return m_writer.boolean(number->boolValue());
        if (number->isFloatingPoint())
            return m_writer.real(number->doubleValue());
        if (number->objCType()[0] == 'Q' || number->objCType()[0] == 'I' || number->objCType()[0] == 'S' || number->objCType()[0] == 'C')
            return m_writer.integer(number->unsignedLongLongValue());
        return m_writer.integer(static_cast<uint64_t>(number->longLongValue()));
    }
    if (auto* data = objc_cast<NSData>(object))
        return m_writer.data(data->byteData(), data->length());

    if (m_openRecords == m_records.size())
        m_records.emplace_back();
    Record& record = m_records[m_openRecords++];
    record.clear();
    // Closes the record, and makes the outer one current again, however the
    // object's encoding ends.
    struct Close {
        NSKeyedArchiver& archiver;
        Record* outer;
        ~Close()
        {
            --archiver.m_openRecords;
            archiver.m_current = outer;
        }
    } close { *this, m_current };
    auto referenceArray = [this, &record](const std::vector<Ref<NSObject>>& members) {
        record.members.clear();
        for (auto& member : members)
            record.members.push_back(m_writer.uid(encodeObjectReference(member.get())));
        return m_writer.array(record.members);
    };
    if (auto* array = objc_cast<NSArray>(object)) {
        record.add("NS.objects", referenceArray(array->objects()));
    } else if (auto* set = objc_cast<NSSet>(object)) {
        record.add("NS.objects", referenceArray(set->objects()));
    } else if (auto* dictionary = objc_cast<NSDictionary>(object)) {
        std::vector<Ref<NSObject>> keys, values;
        for (auto& [key, value] : dictionary->entries()) {
            keys.push_back(key);
            values.push_back(value);
        }
        record.add("NS.keys", referenceArray(keys));
        record.add("NS.objects", referenceArray(values));
    } else if (auto* coding = dynamic_cast<NSCoding*>(object); coding && object->conformsToProtocol(codingProtocol())) {
        m_current = &record;
        coding->encodeWithCoder(this);
    } else {
        failWithError(NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderInvalidValueError,
            objc::format("The object of class %s does not adopt NSCoding.", object->isa()->name().c_str())));
        return m_writer.text("$null");
    }
    record.add("$class", m_writer.uid(classReference(object->isa())));
    return recordNode(record);
}

uint64_t NSKeyedArchiver::classReference(const Class* cls)
{
    if (auto it = m_classIds.find(cls); it != m_classIds.end())
        return it->second;
    std::vector<Index> chain;
    for (const Class* c = cls; c; c = c->superclass())
        chain.push_back(m_writer.text(c->name()));
    Record record;
    record.add("$classes", m_writer.array(chain));
    record.add("$classname", m_writer.text(cls->name()));
    uint64_t id = m_objects.size();
    m_objects.push_back(recordNode(record));
    m_classIds.emplace(cls, id);
    return id;
}

void NSKeyedArchiver::finishEncoding()
{
    if (m_finished)
        return;
    m_finished = true;
    Record root;
    root.add("$version", m_writer.integer(100000));
    root.add("$archiver", m_writer.text("NSKeyedArchiver"));
    root.add("$top", recordNode(m_top));
    root.add("$objects", m_writer.array(m_objects));
    std::vector<uint8_t> out = m_writer.bytes(recordNode(root));
    m_writer = {};
    m_objects = {};
    m_retained.clear();
    m_objectIds = {};
    m_keyTexts.clear();
    if (std::string problem = NSKeyedUnarchiver::checkArchiveBytes(out.data(), out.size()); !problem.empty()) {
        failWithError(NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderInvalidValueError, "The archive would not read.", problem));
        return;
    }
    if (m_output)
        m_output->appendBytes(out.data(), out.size());
    m_encoded = NSData::dataWithVector(std::move(out));
}

Ref<NSData> NSKeyedArchiver::encodedData()
{
    finishEncoding();
    return m_encoded;
}
