#include "NSKeyedArchiver.h"

#include "ClassBuilder.h"
#include "NSKeyedUnarchiver.h"
#include "NSSet.h"
#include "PropertyListReader.h"

#include <cstdlib>
#include <plist/plist.h>

OBJC_IMPLEMENT_CLASS(NSKeyedArchiver)

std::string objc::escapeArchiveKey(std::string_view key)
{
    return key.starts_with('$') ? "$" + std::string(key) : std::string(key);
}

NSKeyedArchiver::NSKeyedArchiver()
    : m_objects(plist_new_array())
    , m_top(plist_new_dict())
    , m_current(m_top)
{
    plist_array_append_item(m_objects, plist_new_string("$null"));
}

NSKeyedArchiver::~NSKeyedArchiver()
{
    plist_free(m_objects);
    plist_free(m_top);
}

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

void NSKeyedArchiver::setValue(std::string_view key, plist_t node)
{
    if (m_finished) {
        plist_free(node);
        return;
    }
    plist_dict_set_item(m_current, objc::escapeArchiveKey(key).c_str(), node);
}

void NSKeyedArchiver::encodeObject(NSObject* object, std::string_view key)
{
    if (m_finished)
        return;
    setValue(key, plist_new_uid(encodeObjectReference(object)));
}

void NSKeyedArchiver::encodeBool(bool value, std::string_view key)
{
    setValue(key, plist_new_bool(value));
}

void NSKeyedArchiver::encodeInt64(int64_t value, std::string_view key)
{
    // libplist keeps the bits; a negative value is written as the signed
    // eight-byte integer the platform writes.
    setValue(key, plist_new_uint(static_cast<uint64_t>(value)));
}

void NSKeyedArchiver::encodeDouble(double value, std::string_view key)
{
    setValue(key, plist_new_real(value));
}

uint64_t NSKeyedArchiver::encodeObjectReference(NSObject* object)
{
    if (!object)
        return 0;
    if (auto it = m_objectIds.find(object); it != m_objectIds.end())
        return it->second;
    // The id is taken before the contents are written, so an object that
    // refers back to itself gets a reference rather than endless recursion.
    uint64_t id = plist_array_get_size(m_objects);
    m_objectIds.emplace(object, id);
    m_retained.emplace_back(object);
    plist_array_append_item(m_objects, plist_new_string("$null"));
    plist_t node = encodeObjectNode(object);
    plist_array_set_item(m_objects, node, static_cast<uint32_t>(id));
    return id;
}

plist_t NSKeyedArchiver::encodeObjectNode(NSObject* object)
{
    if (auto* string = objc_cast<NSString>(object)) {
        if (const char* problem = objc::plistTextProblem(string->UTF8String())) {
            failWithError(NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderInvalidValueError, "A string cannot be archived.", problem));
            return plist_new_string("$null");
        }
        return plist_new_string(string->UTF8String().c_str());
    }
    if (auto* number = objc_cast<NSNumber>(object)) {
        if (number->isBoolean())
            return plist_new_bool(number->boolValue());
        if (number->isFloatingPoint())
            return plist_new_real(number->doubleValue());
        if (number->objCType()[0] == 'Q' || number->objCType()[0] == 'I' || number->objCType()[0] == 'S' || number->objCType()[0] == 'C')
            return plist_new_uint(number->unsignedLongLongValue());
        return plist_new_uint(static_cast<uint64_t>(number->longLongValue()));
    }
    if (auto* data = objc_cast<NSData>(object))
        return plist_new_data(reinterpret_cast<const char*>(data->byteData()), data->length());

    auto referenceArray = [this](const std::vector<Ref<NSObject>>& members) {
        plist_t refs = plist_new_array();
        for (auto& member : members)
            plist_array_append_item(refs, plist_new_uid(encodeObjectReference(member.get())));
        return refs;
    };
    plist_t record = plist_new_dict();
    if (auto* array = objc_cast<NSArray>(object)) {
        plist_dict_set_item(record, "NS.objects", referenceArray(array->objects()));
    } else if (auto* set = objc_cast<NSSet>(object)) {
        plist_dict_set_item(record, "NS.objects", referenceArray(set->objects()));
    } else if (auto* dictionary = objc_cast<NSDictionary>(object)) {
        std::vector<Ref<NSObject>> keys, values;
        for (auto& [key, value] : dictionary->entries()) {
            keys.push_back(key);
            values.push_back(value);
        }
        plist_dict_set_item(record, "NS.keys", referenceArray(keys));
        plist_dict_set_item(record, "NS.objects", referenceArray(values));
    } else if (auto* coding = dynamic_cast<NSCoding*>(object); coding && object->conformsToProtocol(NSCoding::protocol())) {
        plist_t outer = m_current;
        m_current = record;
        coding->encodeWithCoder(this);
        m_current = outer;
    } else {
        plist_free(record);
        failWithError(NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderInvalidValueError,
            objc::format("The object of class %s does not adopt NSCoding.", object->isa()->name().c_str())));
        return plist_new_string("$null");
    }
    plist_dict_set_item(record, "$class", plist_new_uid(classReference(object->isa())));
    return record;
}

uint64_t NSKeyedArchiver::classReference(const Class* cls)
{
    if (auto it = m_classIds.find(cls); it != m_classIds.end())
        return it->second;
    plist_t chain = plist_new_array();
    for (const Class* c = cls; c; c = c->superclass())
        plist_array_append_item(chain, plist_new_string(c->name().c_str()));
    plist_t record = plist_new_dict();
    plist_dict_set_item(record, "$classes", chain);
    plist_dict_set_item(record, "$classname", plist_new_string(cls->name().c_str()));
    uint64_t id = plist_array_get_size(m_objects);
    plist_array_append_item(m_objects, record);
    m_classIds.emplace(cls, id);
    return id;
}

void NSKeyedArchiver::finishEncoding()
{
    if (m_finished)
        return;
    m_finished = true;
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$top", plist_copy(m_top));
    plist_dict_set_item(root, "$objects", plist_copy(m_objects));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    std::vector<uint8_t> out(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + length);
    free(bytes);
    m_retained.clear();
    m_objectIds.clear();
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
